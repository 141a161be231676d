// The calculation of one bill: contributions, health, costs, tax base, tax, advance tax, amount to
// pay and the monthly declaration, held without any window so that the bill form only binds its
// boxes to it.
//
// There is no central routine: every box has a change step that recomputes what depends on it, and
// a box given a value by a step runs its own step in turn, as a bound box raises its change event
// whoever sets it. A number box runs its step on every set, also with the value it already
// holds, so that a new contract with the same amount still recomputes everything; a tick runs its
// step only on a real change, because a switch and its mirror set each other.
//
// Amounts are exact; an operation whose amounts leave the money range throws std::overflow_error
// and leaves the bill as it was before it, so no half-computed bill is ever shown.
#pragma once

#include "bills/billboxes.h"
#include "bills/billterms.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace bills {

class BillCalculation : public QObject {
    Q_OBJECT

public:
    explicit BillCalculation(QObject* parent = nullptr);

    const BillState& state() const { return state_; }
    Amount value(Box box) const { return state_[box]; }
    Rate rate(Box box) const { return state_.rate(box); }
    bool flag(Flag flag) const { return state_[flag]; }
    QString pit() const { return state_.pit; }
    std::optional<int> year() const { return year_; }
    const ContractParams& params() const { return params_; }
    const FlagiDefinicji& flagiDefinicji() const { return flagiDefinicji_; }
    bool blokadaLiczenia() const { return blokadaLiczenia_; }
    // The last load of a contract's terms or of a stored bill failed: the boxes are not the
    // chosen contract's, whatever is typed afterwards, until a load or a reset goes through.
    bool incomplete() const { return incomplete_; }

    // An amount box, a rate box or a tick changed by the user (or by the form): runs its step.
    // A box that ends up showing another value than the one given (a deduction capped, a health
    // amount while health is off) is told to the form like any other.
    void setValue(Box box, Amount value);
    void setRate(Box box, Rate value);
    void setFlag(Flag flag, bool ticked);
    // The declaration choice; starts nothing.
    void setPit(const QString& pit);
    // The year of the bill date; recomputes nothing now, the year rules apply at their next run.
    void setYear(std::optional<int> year);
    // Takes effect with the next step that reads them.
    void setParams(const ContractParams& params);
    // Takes the session's contract parameters now and again whenever they change, for as long as
    // this model lives (the bill form's model follows the open database's parameters).
    void followSession();
    // While set, no step runs; a mirror still passes its value to its switch.
    void setBlokadaLiczenia(bool on);

    // A contract chosen for the bill: its amount, the other bills, the definition's switches and
    // rates (each running its step with the bases of the moment), the definition's switches kept,
    // the unbilled rest proposed as the bill amount, and the bill amount step once more.
    void loadContractTerms(const ContractTerms& terms);

    // A stored bill opened for correction: the contract's terms are loaded with the calculation
    // stopped, then the stored values, switches and declaration shown as they were saved.
    void loadStored(const ContractTerms& terms, const StoredBill& bill);

    // A new, empty bill: every box emptied in form order with the steps running, the declaration
    // emptied and the ticks cleared. The definition's switches are kept.
    void reset();

signals:
    // After each operation, the controls (box and tick names, kCmbPIT) whose value it changed. The
    // box or tick handed to setValue or setFlag is not listed: its owner already shows it.
    void changed(const QStringList& names);

private:
    class Operation;
    friend class Operation;

    Amount v(Box box) const { return state_[box]; }
    Rate r(Box box) const { return state_.rate(box); }
    dao::Currency or0(Box box) const { return state_[box].value_or(dao::Currency{}); }
    void set(Box box, Amount value);
    void setR(Box box, Rate value);
    void setTick(Flag flag, bool ticked);
    void runStep(Box box);
    void clickStep(Flag flag);
    void takeContractTerms(const ContractTerms& terms);
    void loadStoredBill(const ContractTerms& terms, const StoredBill& bill);

    void amountStep();
    void socialBaseStep();
    void socialRateStep(Box rate, Box amount);
    void socialSumStep();
    void socialTotalStep();
    void healthBaseStep();
    void healthRateStep();
    void healthAmountStep();
    void healthDeductibleStep();
    void costRateStep();
    void costAmountStep();
    void taxStep();
    void advanceTaxStep();
    void summaryTaxStep();
    void taxTabAmountStep();
    void employerBaseStep();
    void employerRateStep(Box rate, Box amount);
    void employerSumStep();
    void toPayStep();
    Amount healthDeducted() const;

    BillState state_;
    // The deductible health as computed from its rate or typed; the box shows what the tax takes.
    Amount podZdroPelne_;
    std::optional<int> year_;
    ContractParams params_;
    QMetaObject::Connection sessionLink_;  // to the session's parameter notices, once followed
    FlagiDefinicji flagiDefinicji_;
    bool blokadaLiczenia_ = false;
    bool incomplete_ = false;

    // for telling observers what an operation changed
    int depth_ = 0;
    bool watching_ = false;
    struct Snapshot {
        BillState state;
        Amount podZdroPelne;
        FlagiDefinicji flagiDefinicji;
        bool blokadaLiczenia = false;
    };
    Snapshot before_;  // put back when an operation fails
    int uncaught_ = 0;
    std::optional<Box> originBox_;
    std::optional<Box> overruledBox_;  // the box given a value it does not keep
    std::optional<Flag> originFlag_;
};

}  // namespace bills
