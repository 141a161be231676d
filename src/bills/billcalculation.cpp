/*
 * Keeps one bill's BillState and recomputes it through a chain of steps instead of one central
 * routine. A public setter opens an Operation and stores its value with set, setR or setTick;
 * these dispatch through runStep or clickStep to a step method, and that step calls set on the
 * boxes that depend on it, so the change spreads until no step has more to write. While
 * blokadaLiczenia_ is on, the steps return at once and only store values. The outermost Operation
 * snapshots the state; when it ends it either puts the snapshot back after a throw or emits
 * changed with the controls whose values differ.
 */
#include "bills/billcalculation.h"

#include "bills/billmath.h"
#include "core/numround.h"
#include "session/session.h"

#include <QMetaMethod>

#include <exception>

namespace bills {

using namespace math;
using B = Box;
using F = Flag;

// Spans one public operation; when the outermost one ends, observers hear what it changed. One
// that fails (an amount out of range) puts the bill back as it was.
class BillCalculation::Operation {
public:
    // depth_ counts nested operations, so only the outermost takes the snapshot; whether anyone is
    // connected to changed is read once here, and uncaught_ lets the destructor tell a throw from
    // inside this operation from one already in flight when it began.
    explicit Operation(BillCalculation& calc) : calc_(calc) {
        if (calc_.depth_++ == 0) {
            calc_.watching_ = calc_.isSignalConnected(QMetaMethod::fromSignal(&BillCalculation::changed));
            calc_.before_ = {calc_.state_, calc_.podZdroPelne_, calc_.flagiDefinicji_, calc_.blokadaLiczenia_};
            calc_.uncaught_ = std::uncaught_exceptions();
            // Cleared so the boxes named by an earlier operation do not exclude or force names in
            // this one.
            calc_.originBox_.reset();
            calc_.overruledBox_.reset();
            calc_.originFlag_.reset();
        }
    }
    ~Operation() {
        // Inner operations end silently; only the outermost restores or reports.
        if (--calc_.depth_ != 0) return;
        // More exceptions in flight than at the start means this operation's own work threw; all
        // four snapshot parts are put back, no names are sent and the exception goes on to the
        // caller.
        if (std::uncaught_exceptions() > calc_.uncaught_) {
            calc_.state_ = calc_.before_.state;
            calc_.podZdroPelne_ = calc_.before_.podZdroPelne;
            calc_.flagiDefinicji_ = calc_.before_.flagiDefinicji;
            calc_.blokadaLiczenia_ = calc_.before_.blokadaLiczenia;
            calc_.watching_ = false;
            return;
        }
        if (!calc_.watching_) return;
        QStringList names;
        const BillState& now = calc_.state_;
        const BillState& was = calc_.before_.state;
        for (int i = 0; i < kBoxCount; ++i) {
            const auto box = static_cast<Box>(i);
            const bool differs = now[box] != was[box] || now.rate(box) != was.rate(box);
            // The caller's own box is left out unless it was overruled. Example:
            // setValue(txtUbZdPraWart, 50) with health off empties the box again, so it equals the
            // snapshot and does not differ, yet it is listed because the caller still shows 50.
            if ((differs && calc_.originBox_ != box) || calc_.overruledBox_ == box) names << BoxName(box);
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
    // Only the outermost call's box is the one its caller already shows.
    if (depth_ == 1) originBox_ = box;
    set(box, value);
    // Compared after the chain ran: a step that rewrote the box's own value leaves the caller
    // showing a stale value.
    if (depth_ == 1 && state_[box] != value) overruledBox_ = box;  // it shows another value: tell it
}

void BillCalculation::setRate(Box box, Rate value) {
    Operation op(*this);
    if (depth_ == 1) originBox_ = box;
    // No step writes a rate, so a rate box always keeps what it is given and is never overruled.
    setR(box, value);
}

void BillCalculation::setFlag(Flag flag, bool ticked) {
    Operation op(*this);
    if (depth_ == 1) originFlag_ = flag;
    setTick(flag, ticked);
}

void BillCalculation::setPit(const QString& pit) { state_.pit = pit; }

void BillCalculation::setYear(std::optional<int> year) { year_ = year; }

void BillCalculation::setParams(const ContractParams& params) { params_ = params; }

void BillCalculation::followSession() {
    // Used both at once and on every parameter notice.
    const auto take = [this] {
        const session::State& s = session::state();
        setParams({s.ParUmoKwota8A, s.ParUmoZaoPodst});
    };
    take();
    // Dropping the earlier link keeps a second call from connecting twice; with this as the
    // context object the link ends with this model.
    disconnect(sessionLink_);
    sessionLink_ = connect(&session::zmiany(), &session::Zmiany::ParametryUmowZmienione, this, take);
}

void BillCalculation::setBlokadaLiczenia(bool on) { blokadaLiczenia_ = on; }

void BillCalculation::loadContractTerms(const ContractTerms& terms) {
    // The braces make the Operation end, restoring or emitting changed, while incomplete() still
    // reports true; a throw skips the line that clears it.
    incomplete_ = true;  // stays so when the load throws
    {
        Operation op(*this);
        takeContractTerms(terms);
    }
    incomplete_ = false;
}

void BillCalculation::takeContractTerms(const ContractTerms& terms) {
    // Without a found contract, txtWartUmowy keeps whatever it held; the paid amount is taken
    // either way.
    if (terms.contractFound) set(B::txtWartUmowy, terms.WartBrutto);
    set(B::txtZaplacono, terms.Zaplacono);
    // Each switch and rate runs its step at once with the bases of the moment, so a switch ticked
    // before its rates computes with the old rates until each rate's own step runs.
    if (terms.definition) {
        const DefinitionTerms& d = *terms.definition;
        setTick(F::cbUbSpoPraLicz, d.UbSpoPraLicz);
        setR(B::txtUbEmPraProc, d.UbEmPraProc);
        setR(B::txtUbRePraProc, d.UbRePraProc);
        setR(B::txtUbChPraProc, d.UbChPraProc);
        setTick(F::cbUbSpoFirLicz, d.UbSpoFirLicz);
        setR(B::txtUbEmFirProc, d.UbEmFirProc);
        setR(B::txtUbReFirProc, d.UbReFirProc);
        setR(B::txtUbWyFirProc, d.UbWyFirProc);
        setR(B::txtUbFPFirProc, d.UbFPFirProc);
        setR(B::txtUbFGFirProc, d.UbFGFirProc);
        setR(B::txtPodKoszProc, d.PodKoszProc);
        setR(B::txtPodStawProc, d.PodStawProc);
        setTick(F::cbUbZdPraLicz, d.UbZdPraLicz);
        setR(B::txtUbZdPraProc, d.UbZdPraProc);
        setR(B::txtPodZdroProc, d.PodZdroProc);
        // Read back after the ticks; a tick sets exactly the value given and its mirror sets it
        // back unchanged, so these are the definition's switches. amountStep uses them as the
        // switches to turn on above the PIT-8A limit.
        flagiDefinicji_ = {state_[F::cbUbSpoFirLicz], state_[F::cbUbZdPraLicz],
                           state_[F::cbUbSpoPraLicz]};
    }
    set(B::txtWartBrutto, Sub(v(B::txtWartUmowy), v(B::txtZaplacono)));
    // set above already ran amountStep through the bill amount's step; this runs it a second time.
    amountStep();
}

void BillCalculation::loadStored(const ContractTerms& terms, const StoredBill& s) {
    incomplete_ = true;
    {
        Operation op(*this);
        loadStoredBill(terms, s);
    }
    incomplete_ = false;
}

void BillCalculation::loadStoredBill(const ContractTerms& terms, const StoredBill& s) {
    // With the block on, every step returns at once, so the values below are stored as saved and
    // not recomputed over each other. A throw restores the block's earlier value through the
    // snapshot.
    blokadaLiczenia_ = true;
    takeContractTerms(terms);

    set(B::txtWartBrutto, s.WartBrutto);
    set(B::txtKwotaRach, s.WartBrutto);
    set(B::txtKwotaRach2, s.WartBrutto);
    // The switch's own step is blocked, so its mirror does not follow here; the mirrors are set at
    // the end.
    setTick(F::cbUbSpoPraLicz, s.UbSpoPraLicz);
    set(B::txtUbSpoPraPodst, s.UbSpoPraPodst);
    setR(B::txtUbEmPraProc, s.UbEmPraProc);
    set(B::txtUbEmPraWart, s.UbEmPraWart);
    setR(B::txtUbRePraProc, s.UbRePraProc);
    set(B::txtUbRePraWart, s.UbRePraWart);
    setR(B::txtUbChPraProc, s.UbChPraProc);
    set(B::txtUbChPraWart, s.UbChPraWart);
    set(B::txtUbSpoPraWart, s.UbSpoPraWart);
    set(B::txtKwotaUbBiorca, s.UbSpoPraWart);
    set(B::txtPodPrzychod, s.PodPrzychod);
    set(B::txtPodPodstawa, s.PodPodstawa);
    setR(B::txtPodKoszProc, s.PodKoszProc);
    set(B::txtPodKoszWart, s.PodKoszWart);
    setR(B::txtPodStawProc, s.PodStawProc);
    set(B::txtPodWartosc, s.PodWartosc);
    setR(B::txtPodZdroProc, s.PodZdroProc);
    set(B::txtPodZdroWart, s.PodZdroWart);
    set(B::txtPodZaliczka, s.PodZaliczka);
    set(B::txtKwotaPod, s.PodZaliczka);
    setTick(F::cbUbSpoFirLicz, s.UbSpoFirLicz);
    set(B::txtUbSpoFirPodst, s.UbSpoFirPodst);
    setR(B::txtUbEmFirProc, s.UbEmFirProc);
    set(B::txtUbEmFirWart, s.UbEmFirWart);
    setR(B::txtUbReFirProc, s.UbReFirProc);
    set(B::txtUbReFirWart, s.UbReFirWart);
    setR(B::txtUbWyFirProc, s.UbWyFirProc);
    set(B::txtUbWyFirWart, s.UbWyFirWart);
    setR(B::txtUbFPFirProc, s.UbFPFirProc);
    set(B::txtUbFPFirWart, s.UbFPFirWart);
    setR(B::txtUbFGFirProc, s.UbFGFirProc);
    set(B::txtUbFGFirWart, s.UbFGFirWart);
    set(B::txtUbSpoFirWart, s.UbSpoFirWart);
    set(B::txtKwotaUbDawca, s.UbSpoFirWart);
    setTick(F::cbUbZdPraLicz, s.UbZdPraLicz);
    set(B::txtUbZdPraPodst, s.UbZdPraPodst);
    setR(B::txtUbZdPraProc, s.UbZdPraProc);
    set(B::txtUbZdPraWart, s.UbZdPraWart);
    set(B::txtKwotaZdro, s.UbZdPraWart);
    set(B::txtDoWyplaty, s.WartNetto);
    state_.pit = s.PIT;
    // Each mirror's step sets its switch to the value it already has, which stops at once.
    setTick(F::cbUbZdPraLicz2, state_[F::cbUbZdPraLicz]);
    setTick(F::cbUbSpoPraLicz2, state_[F::cbUbSpoPraLicz]);
    setTick(F::cbUbSpoFirLicz2, state_[F::cbUbSpoFirLicz]);

    // The block is lifted before the rest is set; txtPozostalo has no step of its own, so this
    // recomputes nothing else.
    blokadaLiczenia_ = false;
    set(B::txtPozostalo, Sub(Sub(v(B::txtWartUmowy), v(B::txtZaplacono)), v(B::txtWartBrutto)));
}

void BillCalculation::reset() {
    {
        Operation op(*this);
        // Amounts and rates live in separate arrays, hence set or setR by box kind; each emptying
        // runs its step, so later boxes are recomputed from the emptied earlier ones.
        for (int i = 0; i < kBoxCount; ++i) {
            const auto box = static_cast<Box>(i);
            if (IsRate(box)) setR(box, std::nullopt);
            else set(box, std::nullopt);
        }
        state_.pit.clear();
        // Ticks already clear stop in setTick; flagiDefinicji_ is not touched.
        for (int i = 0; i < kFlagCount; ++i) setTick(static_cast<Flag>(i), false);
    }
    // Reached only when the reset went through, so a failed load stays marked until then.
    incomplete_ = false;
}

// ---- the chain ------------------------------------------------------------------------------

void BillCalculation::set(Box box, Amount value) {
    // Stored and stepped even when the value is unchanged.
    state_[box] = value;
    // Any value the deductible box is given is kept as the full deductible, before advanceTaxStep
    // shows only what the tax takes.
    if (box == B::txtPodZdroWart) podZdroPelne_ = value;
    runStep(box);
}

void BillCalculation::setR(Box box, Rate value) {
    state_.rate(box) = value;
    runStep(box);
}

void BillCalculation::setTick(Flag flag, bool ticked) {
    // Stops the switch and its mirror from setting each other without end: the second set finds
    // the value already there.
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
    // Every step begins with this check, which is how the block stops the whole chain.
    if (blokadaLiczenia_) return;
    const Amount amount = v(B::txtWartBrutto);
    // Strictly above the limit: with a limit of 200, an amount of 200 gives PIT-8A with all three
    // switches off, and 200.01 gives PIT-4 with the definition's switches.
    const bool pit4 = amount && *amount > params_.ParUmoKwota8A;
    // The switches move first, so their steps run on the old bases; the copies below then rerun
    // the social and employer parts on the new amount.
    setTick(F::cbUbSpoFirLicz, pit4 && flagiDefinicji_.UbSpoFirLicz);
    setTick(F::cbUbZdPraLicz, pit4 && flagiDefinicji_.UbZdPraLicz);
    setTick(F::cbUbSpoPraLicz, pit4 && flagiDefinicji_.UbSpoPraLicz);
    state_.pit = pit4 ? kPit4 : kPit8A;
    set(B::txtPozostalo, Sub(Sub(v(B::txtWartUmowy), v(B::txtZaplacono)), v(B::txtWartBrutto)));
    set(B::txtKwotaRach, v(B::txtWartBrutto));
    set(B::txtUbSpoPraPodst, v(B::txtKwotaRach));
    set(B::txtUbSpoFirPodst, v(B::txtKwotaRach));
    set(B::txtKwotaRach2, v(B::txtKwotaRach));
    // txtKwotaRach has no step of its own, so the amount to pay is recomputed here explicitly.
    toPayStep();
}

// The contractor's social base.
void BillCalculation::socialBaseStep() {
    if (blokadaLiczenia_) return;
    // With the switch off all four social amounts are emptied; emptying the sum runs
    // socialTotalStep already, before the explicit call below.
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
    set(amount, Part(v(B::txtUbSpoPraPodst), r(rate)));
    socialSumStep();
}

// The contractor's social sum and its deduction.
void BillCalculation::socialSumStep() {
    if (blokadaLiczenia_) return;
    // Empty parts count as zero: 97.60 + 15.00 + empty gives 112.60.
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
    // Shared by the steps that fill txtKwotaZdro, so the summary never deducts health while the
    // switch is off.
    return state_[F::cbUbZdPraLicz] ? v(B::txtUbZdPraWart) : std::nullopt;
}

// The health base.
void BillCalculation::healthBaseStep() {
    if (blokadaLiczenia_) return;
    // Off, both health boxes are emptied; emptying the deductible also runs the advance tax step.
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
    // Setting txtKwotaZdro runs toPayStep.
    if (blokadaLiczenia_) return;
    set(B::txtUbZdPraWart, state_[F::cbUbZdPraLicz] ? Part(v(B::txtUbZdPraPodst), r(B::txtUbZdPraProc))
                                                     : std::nullopt);
    set(B::txtKwotaZdro, healthDeducted());
}

// The health amount; with health switched off nothing may stand there, typed or not.
void BillCalculation::healthAmountStep() {
    if (blokadaLiczenia_) return;
    // The return keeps the summary and the deductible from being computed twice, once here and
    // once in the rerun.
    if (!state_[F::cbUbZdPraLicz] && v(B::txtUbZdPraWart)) {
        set(B::txtUbZdPraWart, std::nullopt);  // its step runs again with the box empty
        return;
    }
    set(B::txtKwotaZdro, healthDeducted());
    healthDeductibleStep();
}

// The health deductible from the tax.
void BillCalculation::healthDeductibleStep() {
    if (blokadaLiczenia_) return;
    // Setting the deductible records it as the full deductible and runs advanceTaxStep.
    if (!state_[F::cbUbZdPraLicz])
        set(B::txtPodZdroWart, std::nullopt);
    else
        set(B::txtPodZdroWart, Part(v(B::txtUbZdPraPodst), r(B::txtPodZdroProc)));
}

// The costs from the revenue.
void BillCalculation::costRateStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodKoszWart, Part(or0(B::txtPodPrzychod), r(B::txtPodKoszProc)));
    costAmountStep();
}

// The tax base, in whole złoty when the parameter says so or from 2006.
void BillCalculation::costAmountStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodPodstawa, or0(B::txtPodPrzychod) - or0(B::txtPodKoszWart));
    // Both rounding rules may apply; each set of the base runs taxStep, so the tax ends computed
    // from the last base.
    if (params_.ParUmoZaoPodst) set(B::txtPodPodstawa, core::NumRound(v(B::txtPodPodstawa), 0));
    if (WholeZlotyYear(year_)) set(B::txtPodPodstawa, core::NumRound(v(B::txtPodPodstawa), 0));
}

// The tax.
void BillCalculation::taxStep() {
    if (blokadaLiczenia_) return;
    set(B::txtPodWartosc, Part(v(B::txtPodPodstawa), r(B::txtPodStawProc)));
}

// The advance tax. The deductible box shows (and the bill stores) the health the tax actually
// takes: nothing while health is switched off, at most the tax itself.
void BillCalculation::advanceTaxStep() {
    if (blokadaLiczenia_) return;
    // With health off, the full deductible is dropped, so an earlier one cannot lower the advance
    // tax.
    if (!state_[F::cbUbZdPraLicz]) podZdroPelne_.reset();
    const Amount counted = HealthCounted(v(B::txtPodWartosc), podZdroPelne_);
    // set would overwrite podZdroPelne_ with the capped value, losing the full deductible for the
    // next tax change.
    state_[B::txtPodZdroWart] = counted;  // this is the box's own step: nothing more to run
    set(B::txtPodZaliczka, TaxLessHealth(v(B::txtPodWartosc), counted));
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
    // costRateStep starts from the revenue, not from txtKwotaRach2 itself.
    costRateStep();
    taxStep();
    healthDeductibleStep();
}

// The employer's base.
void BillCalculation::employerBaseStep() {
    if (blokadaLiczenia_) return;
    // The same pattern as the contractor's social base.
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
    set(amount, Part(v(B::txtUbSpoFirPodst), r(rate)));
}

// The employer's sum; never deducted from the amount to pay.
void BillCalculation::employerSumStep() {
    if (blokadaLiczenia_) return;
    // txtKwotaUbDawca has no step of its own, so the employer's sum never reaches the amount to
    // pay.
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
    // An empty bill amount gives an empty amount to pay; otherwise empty deductions count as zero:
    // 1000 − 137.10 − 77.60 − 45.00 = 740.30.
    const Amount bill = v(B::txtKwotaRach);
    set(B::txtDoWyplaty, bill ? Amount(*bill - or0(B::txtKwotaUbBiorca) - or0(B::txtKwotaZdro) - or0(B::txtKwotaPod))
                              : std::nullopt);
}

// A switch recomputes its part and moves its mirror; a mirror moves its switch, also while
// the calculation is stopped.
void BillCalculation::clickStep(Flag flag) {
    switch (flag) {
    case F::cbUbSpoPraLicz:
        // The block stops a switch's part and its mirror; the mirror cases below have no check, so
        // a mirror still moves its switch.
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
