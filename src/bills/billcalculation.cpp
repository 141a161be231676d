#include "bills/billcalculation.h"

#include "bills/billmath.h"
#include "core/numround.h"

#include <QMetaMethod>

namespace bills {

using namespace math;
using B = Box;
using F = Flag;

namespace {

// A stored bill's column as the boxes hold it.
Amount stored(const std::optional<dao::Currency>& amount) {
    return amount ? Amount(amount->toDouble()) : std::nullopt;
}

}  // namespace

// Spans one public operation; when the outermost one ends, observers hear what it changed.
class BillCalculation::Operation {
public:
    explicit Operation(BillCalculation& calc) : calc_(calc) {
        if (calc_.depth_++ == 0) {
            calc_.watching_ = calc_.isSignalConnected(QMetaMethod::fromSignal(&BillCalculation::changed));
            if (calc_.watching_) calc_.before_ = calc_.state_;
            calc_.originBox_.reset();
            calc_.originFlag_.reset();
        }
    }
    ~Operation() {
        if (--calc_.depth_ != 0 || !calc_.watching_) return;
        QStringList names;
        const BillState& now = calc_.state_;
        const BillState& was = calc_.before_;
        for (int i = 0; i < kBoxCount; ++i) {
            const auto box = static_cast<Box>(i);
            if (now[box] != was[box] && calc_.originBox_ != box) names << BoxName(box);
        }
        for (int i = 0; i < kFlagCount; ++i) {
            const auto flag = static_cast<Flag>(i);
            if (now[flag] != was[flag] && calc_.originFlag_ != flag) names << FlagName(flag);
        }
        if (now.pit != was.pit) names << kCmbPIT;
        calc_.watching_ = false;
        if (!names.isEmpty()) emit calc_.changed(names);
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    BillCalculation& calc_;
};

BillCalculation::BillCalculation(QObject* parent) : QObject(parent) {}

// ---- public operations ----------------------------------------------------------------------

void BillCalculation::setValue(Box box, Amount value) {
    Operation op(*this);
    if (depth_ == 1) originBox_ = box;
    set(box, value);
}

void BillCalculation::setFlag(Flag flag, bool ticked) {
    Operation op(*this);
    if (depth_ == 1) originFlag_ = flag;
    setTick(flag, ticked);
}

void BillCalculation::setPit(const QString& pit) { state_.pit = pit; }

void BillCalculation::setYear(std::optional<int> year) { year_ = year; }

void BillCalculation::setParams(const ContractParams& params) { params_ = params; }

void BillCalculation::setBlokadaLiczenia(bool on) { blokadaLiczenia_ = on; }

void BillCalculation::loadContractTerms(const ContractTerms& terms) {
    Operation op(*this);
    if (terms.contractFound) set(B::txtWartUmowy, terms.WartBrutto);
    set(B::txtZaplacono, terms.Zaplacono);
    if (terms.definition) {
        const DefinitionTerms& d = *terms.definition;
        setTick(F::cbUbSpoPraLicz, d.UbSpoPraLicz);
        set(B::txtUbEmPraProc, d.UbEmPraProc);
        set(B::txtUbRePraProc, d.UbRePraProc);
        set(B::txtUbChPraProc, d.UbChPraProc);
        setTick(F::cbUbSpoFirLicz, d.UbSpoFirLicz);
        set(B::txtUbEmFirProc, d.UbEmFirProc);
        set(B::txtUbReFirProc, d.UbReFirProc);
        set(B::txtUbWyFirProc, d.UbWyFirProc);
        set(B::txtUbFPFirProc, d.UbFPFirProc);
        set(B::txtUbFGFirProc, d.UbFGFirProc);
        set(B::txtPodKoszProc, d.PodKoszProc);
        set(B::txtPodStawProc, d.PodStawProc);
        setTick(F::cbUbZdPraLicz, d.UbZdPraLicz);
        set(B::txtUbZdPraProc, d.UbZdPraProc);
        set(B::txtPodZdroProc, d.PodZdroProc);
        flagiDefinicji_ = {state_[F::cbUbSpoFirLicz], state_[F::cbUbZdPraLicz],
                           state_[F::cbUbSpoPraLicz]};
    }
    set(B::txtWartBrutto, Sub(v(B::txtWartUmowy), v(B::txtZaplacono)));
    amountStep();
}

void BillCalculation::loadStored(const ContractTerms& terms, const StoredBill& s) {
    Operation op(*this);
    blokadaLiczenia_ = true;
    loadContractTerms(terms);

    set(B::txtWartBrutto, stored(s.WartBrutto));
    set(B::txtKwotaRach, stored(s.WartBrutto));
    set(B::txtKwotaRach2, stored(s.WartBrutto));
    setTick(F::cbUbSpoPraLicz, s.UbSpoPraLicz);
    set(B::txtUbSpoPraPodst, stored(s.UbSpoPraPodst));
    set(B::txtUbEmPraProc, s.UbEmPraProc);
    set(B::txtUbEmPraWart, stored(s.UbEmPraWart));
    set(B::txtUbRePraProc, s.UbRePraProc);
    set(B::txtUbRePraWart, stored(s.UbRePraWart));
    set(B::txtUbChPraProc, s.UbChPraProc);
    set(B::txtUbChPraWart, stored(s.UbChPraWart));
    set(B::txtUbSpoPraWart, stored(s.UbSpoPraWart));
    set(B::txtKwotaUbBiorca, stored(s.UbSpoPraWart));
    set(B::txtPodPrzychod, stored(s.PodPrzychod));
    set(B::txtPodPodstawa, stored(s.PodPodstawa));
    set(B::txtPodKoszProc, s.PodKoszProc);
    set(B::txtPodKoszWart, stored(s.PodKoszWart));
    set(B::txtPodStawProc, s.PodStawProc);
    set(B::txtPodWartosc, stored(s.PodWartosc));
    set(B::txtPodZdroProc, s.PodZdroProc);
    set(B::txtPodZdroWart, stored(s.PodZdroWart));
    set(B::txtPodZaliczka, stored(s.PodZaliczka));
    set(B::txtKwotaPod, stored(s.PodZaliczka));
    setTick(F::cbUbSpoFirLicz, s.UbSpoFirLicz);
    set(B::txtUbSpoFirPodst, stored(s.UbSpoFirPodst));
    set(B::txtUbEmFirProc, s.UbEmFirProc);
    set(B::txtUbEmFirWart, stored(s.UbEmFirWart));
    set(B::txtUbReFirProc, s.UbReFirProc);
    set(B::txtUbReFirWart, stored(s.UbReFirWart));
    set(B::txtUbWyFirProc, s.UbWyFirProc);
    set(B::txtUbWyFirWart, stored(s.UbWyFirWart));
    set(B::txtUbFPFirProc, s.UbFPFirProc);
    set(B::txtUbFPFirWart, stored(s.UbFPFirWart));
    set(B::txtUbFGFirProc, s.UbFGFirProc);
    set(B::txtUbFGFirWart, stored(s.UbFGFirWart));
    set(B::txtUbSpoFirWart, stored(s.UbSpoFirWart));
    set(B::txtKwotaUbDawca, stored(s.UbSpoFirWart));
    setTick(F::cbUbZdPraLicz, s.UbZdPraLicz);
    set(B::txtUbZdPraPodst, stored(s.UbZdPraPodst));
    set(B::txtUbZdPraProc, s.UbZdPraProc);
    set(B::txtUbZdPraWart, stored(s.UbZdPraWart));
    set(B::txtKwotaZdro, stored(s.UbZdPraWart));
    set(B::txtDoWyplaty, stored(s.WartNetto));
    state_.pit = s.PIT;
    setTick(F::cbUbZdPraLicz2, state_[F::cbUbZdPraLicz]);
    setTick(F::cbUbSpoPraLicz2, state_[F::cbUbSpoPraLicz]);
    setTick(F::cbUbSpoFirLicz2, state_[F::cbUbSpoFirLicz]);

    blokadaLiczenia_ = false;
    set(B::txtPozostalo, Sub(Sub(v(B::txtWartUmowy), v(B::txtZaplacono)), v(B::txtWartBrutto)));
}

void BillCalculation::reset() {
    Operation op(*this);
    for (int i = 0; i < kBoxCount; ++i) set(static_cast<Box>(i), std::nullopt);
    state_.pit.clear();
    for (int i = 0; i < kFlagCount; ++i) setTick(static_cast<Flag>(i), false);
}

// ---- the chain ------------------------------------------------------------------------------

void BillCalculation::set(Box box, Amount value) {
    state_[box] = value;
    runStep(box);
}

void BillCalculation::setTick(Flag flag, bool ticked) {
    if (state_[flag] == ticked) return;
    state_[flag] = ticked;
    clickStep(flag);
}

void BillCalculation::runStep(Box box) {
    switch (box) {
    case B::txtWartBrutto: amountStep(); break;
    case B::txtUbSpoPraPodst: socialBaseStep(); break;
    case B::txtUbEmPraProc: socialRateStep(B::txtUbEmPraProc, B::txtUbEmPraWart); break;
    case B::txtUbRePraProc: socialRateStep(B::txtUbRePraProc, B::txtUbRePraWart); break;
    case B::txtUbChPraProc: socialRateStep(B::txtUbChPraProc, B::txtUbChPraWart); break;
    case B::txtUbEmPraWart:
    case B::txtUbRePraWart:
    case B::txtUbChPraWart: socialSumStep(); break;
    case B::txtUbSpoPraWart: socialTotalStep(); break;
    case B::txtUbZdPraPodst: healthBaseStep(); break;
    case B::txtUbZdPraProc: healthRateStep(); break;
    case B::txtUbZdPraWart: healthAmountStep(); break;
    case B::txtPodZdroProc: healthDeductibleStep(); break;
    case B::txtPodKoszProc: costRateStep(); break;
    case B::txtPodKoszWart: costAmountStep(); break;
    case B::txtPodPodstawa:
    case B::txtPodStawProc: taxStep(); break;
    case B::txtPodWartosc:
    case B::txtPodZdroWart: advanceTaxStep(); break;
    case B::txtPodZaliczka: summaryTaxStep(); break;
    case B::txtKwotaRach2: taxTabAmountStep(); break;
    case B::txtUbSpoFirPodst: employerBaseStep(); break;
    case B::txtUbEmFirProc: employerRateStep(B::txtUbEmFirProc, B::txtUbEmFirWart); break;
    case B::txtUbReFirProc: employerRateStep(B::txtUbReFirProc, B::txtUbReFirWart); break;
    case B::txtUbWyFirProc: employerRateStep(B::txtUbWyFirProc, B::txtUbWyFirWart); break;
    case B::txtUbFPFirProc: employerRateStep(B::txtUbFPFirProc, B::txtUbFPFirWart); break;
    case B::txtUbFGFirProc: employerRateStep(B::txtUbFGFirProc, B::txtUbFGFirWart); break;
    case B::txtUbEmFirWart:
    case B::txtUbReFirWart:
    case B::txtUbWyFirWart:
    case B::txtUbFPFirWart:
    case B::txtUbFGFirWart: employerSumStep(); break;
    case B::txtKwotaUbBiorca:
    case B::txtKwotaZdro:
    case B::txtKwotaPod: toPayStep(); break;
    default: break;  // boxes that only show a result
    }
}

// The bill amount decides the declaration and the switches, then feeds every part.
void BillCalculation::amountStep() {
    if (blokadaLiczenia_) return;
    const Amount amount = v(B::txtWartBrutto);
    const bool pit4 = amount && *amount > params_.ParUmoKwota8A;
    setTick(F::cbUbSpoFirLicz, pit4 && flagiDefinicji_.UbSpoFirLicz);
    setTick(F::cbUbZdPraLicz, pit4 && flagiDefinicji_.UbZdPraLicz);
    setTick(F::cbUbSpoPraLicz, pit4 && flagiDefinicji_.UbSpoPraLicz);
    state_.pit = pit4 ? kPit4 : kPit8A;
    set(B::txtPozostalo, Sub(Sub(v(B::txtWartUmowy), v(B::txtZaplacono)), v(B::txtWartBrutto)));
    set(B::txtKwotaRach, v(B::txtWartBrutto));
    set(B::txtUbSpoPraPodst, v(B::txtKwotaRach));
    set(B::txtUbSpoFirPodst, v(B::txtKwotaRach));
    set(B::txtKwotaRach2, v(B::txtKwotaRach));
    toPayStep();
}

// The contractor's social base.
void BillCalculation::socialBaseStep() {
    if (blokadaLiczenia_) return;
    if (state_[F::cbUbSpoPraLicz]) {
        socialRateStep(B::txtUbEmPraProc, B::txtUbEmPraWart);
        socialRateStep(B::txtUbRePraProc, B::txtUbRePraWart);
        socialRateStep(B::txtUbChPraProc, B::txtUbChPraWart);
    } else {
        set(B::txtUbSpoPraWart, std::nullopt);
        set(B::txtUbEmPraWart, std::nullopt);
        set(B::txtUbRePraWart, std::nullopt);
        set(B::txtUbChPraWart, std::nullopt);
    }
    // the health base and the health part follow from the social total
    socialTotalStep();
}

// One contractor rate gives its amount, whatever the switch; the switch decides the sum.
void BillCalculation::socialRateStep(Box rate, Box amount) {
    if (blokadaLiczenia_) return;
    set(amount, Part(v(B::txtUbSpoPraPodst), v(rate)));
    socialSumStep();
}

// The contractor's social sum and its deduction.
void BillCalculation::socialSumStep() {
    if (blokadaLiczenia_) return;
    if (state_[F::cbUbSpoPraLicz])
        set(B::txtUbSpoPraWart, or0(B::txtUbEmPraWart) + or0(B::txtUbRePraWart) + or0(B::txtUbChPraWart));
    else
        set(B::txtUbSpoPraWart, std::nullopt);
    set(B::txtKwotaUbBiorca, v(B::txtUbSpoPraWart));
}

// The social sum moves the revenue and with it the tax, and the health base, so that the
// health base is always the social base less the social contributions.
void BillCalculation::socialTotalStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodPrzychod, Sub(v(B::txtWartBrutto), or0(B::txtUbSpoPraWart)));
    costRateStep();
    set(B::txtUbZdPraPodst, Sub(v(B::txtUbSpoPraPodst), or0(B::txtUbSpoPraWart)));
}

// The health amount is deducted from the amount to pay only while health is switched on.
Amount BillCalculation::healthDeducted() const {
    return state_[F::cbUbZdPraLicz] ? v(B::txtUbZdPraWart) : std::nullopt;
}

// The health base.
void BillCalculation::healthBaseStep() {
    if (blokadaLiczenia_) return;
    if (state_[F::cbUbZdPraLicz]) {
        healthRateStep();
        healthDeductibleStep();
    } else {
        set(B::txtUbZdPraWart, std::nullopt);
        set(B::txtPodZdroWart, std::nullopt);
    }
}

// The health rate; with health switched off it fills nothing that would be deducted or
// declared.
void BillCalculation::healthRateStep() {
    if (blokadaLiczenia_) return;
    set(B::txtUbZdPraWart, state_[F::cbUbZdPraLicz] ? Part(v(B::txtUbZdPraPodst), v(B::txtUbZdPraProc))
                                                     : std::nullopt);
    set(B::txtKwotaZdro, healthDeducted());
}

// The health amount.
void BillCalculation::healthAmountStep() {
    if (blokadaLiczenia_) return;
    set(B::txtKwotaZdro, healthDeducted());
    healthDeductibleStep();
}

// The health deductible from the tax.
void BillCalculation::healthDeductibleStep() {
    if (blokadaLiczenia_) return;
    if (!state_[F::cbUbZdPraLicz])
        set(B::txtPodZdroWart, std::nullopt);
    else
        set(B::txtPodZdroWart, Part(v(B::txtUbZdPraPodst), v(B::txtPodZdroProc)));
}

// The costs from the revenue.
void BillCalculation::costRateStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodKoszWart, Part(or0(B::txtPodPrzychod), v(B::txtPodKoszProc)));
    costAmountStep();
}

// The tax base, in whole złoty when the parameter says so or from 2006.
void BillCalculation::costAmountStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodPodstawa, or0(B::txtPodPrzychod) - or0(B::txtPodKoszWart));
    if (params_.ParUmoZaoPodst) set(B::txtPodPodstawa, core::NumRound(v(B::txtPodPodstawa), 0));
    if (WholeZlotyYear(year_)) set(B::txtPodPodstawa, core::NumRound(v(B::txtPodPodstawa), 0));
}

// The tax.
void BillCalculation::taxStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodWartosc, Part(v(B::txtPodPodstawa), v(B::txtPodStawProc)));
}

// The advance tax.
void BillCalculation::advanceTaxStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodZaliczka, TaxLessHealth(v(B::txtPodWartosc), or0(B::txtPodZdroWart)));
    set(B::txtPodZaliczka, core::NumRound(v(B::txtPodZaliczka), AdvanceTaxDecimals(year_)));
}

// The deductions of the summary.
void BillCalculation::summaryTaxStep() {
    if (blokadaLiczenia_) return;
    set(B::txtKwotaZdro, healthDeducted());
    set(B::txtKwotaPod, v(B::txtPodZaliczka));
}

// A new bill amount on the tax tab.
void BillCalculation::taxTabAmountStep() {
    if (blokadaLiczenia_) return;
    costRateStep();
    taxStep();
    healthDeductibleStep();
}

// The employer's base.
void BillCalculation::employerBaseStep() {
    if (blokadaLiczenia_) return;
    if (state_[F::cbUbSpoFirLicz]) {
        employerRateStep(B::txtUbEmFirProc, B::txtUbEmFirWart);
        employerRateStep(B::txtUbReFirProc, B::txtUbReFirWart);
        employerRateStep(B::txtUbWyFirProc, B::txtUbWyFirWart);
        employerRateStep(B::txtUbFPFirProc, B::txtUbFPFirWart);
        employerRateStep(B::txtUbFGFirProc, B::txtUbFGFirWart);
    } else {
        set(B::txtUbSpoFirWart, std::nullopt);
        set(B::txtUbEmFirWart, std::nullopt);
        set(B::txtUbReFirWart, std::nullopt);
        set(B::txtUbWyFirWart, std::nullopt);
        set(B::txtUbFPFirWart, std::nullopt);
        set(B::txtUbFGFirWart, std::nullopt);
    }
}

// One employer rate gives its amount, whatever the switch.
void BillCalculation::employerRateStep(Box rate, Box amount) {
    if (blokadaLiczenia_) return;
    set(amount, Part(v(B::txtUbSpoFirPodst), v(rate)));
}

// The employer's sum; never deducted from the amount to pay.
void BillCalculation::employerSumStep() {
    if (blokadaLiczenia_) return;
    if (state_[F::cbUbSpoFirLicz])
        set(B::txtUbSpoFirWart, or0(B::txtUbEmFirWart) + or0(B::txtUbReFirWart) + or0(B::txtUbWyFirWart) +
                                    or0(B::txtUbFPFirWart) + or0(B::txtUbFGFirWart));
    else
        set(B::txtUbSpoFirWart, std::nullopt);
    set(B::txtKwotaUbDawca, v(B::txtUbSpoFirWart));
}

// The amount to pay.
void BillCalculation::toPayStep() {
    if (blokadaLiczenia_) return;
    const Amount bill = v(B::txtKwotaRach);
    set(B::txtDoWyplaty, bill ? Amount(*bill - or0(B::txtKwotaUbBiorca) - or0(B::txtKwotaZdro) -
                                       or0(B::txtKwotaPod))
                              : std::nullopt);
}

// A switch recomputes its part and moves its mirror; a mirror moves its switch, also while
// the calculation is stopped.
void BillCalculation::clickStep(Flag flag) {
    switch (flag) {
    case F::cbUbSpoPraLicz:
        if (blokadaLiczenia_) return;
        socialBaseStep();
        setTick(F::cbUbSpoPraLicz2, state_[F::cbUbSpoPraLicz]);
        break;
    case F::cbUbZdPraLicz:
        if (blokadaLiczenia_) return;
        healthBaseStep();
        setTick(F::cbUbZdPraLicz2, state_[F::cbUbZdPraLicz]);
        break;
    case F::cbUbSpoFirLicz:
        if (blokadaLiczenia_) return;
        employerBaseStep();
        setTick(F::cbUbSpoFirLicz2, state_[F::cbUbSpoFirLicz]);
        break;
    case F::cbUbSpoPraLicz2: setTick(F::cbUbSpoPraLicz, state_[F::cbUbSpoPraLicz2]); break;
    case F::cbUbZdPraLicz2: setTick(F::cbUbZdPraLicz, state_[F::cbUbZdPraLicz2]); break;
    case F::cbUbSpoFirLicz2: setTick(F::cbUbSpoFirLicz, state_[F::cbUbSpoFirLicz2]); break;
    }
}

}  // namespace bills
