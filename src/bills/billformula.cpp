/*
 * Computes a whole BillState in one pass from BillInputs, with no steps, no observers and no
 * snapshot, following the formulas the BillCalculation steps apply. The bill amount first decides
 * the declaration and the three switches with their mirrors; then the copies of the amount, the
 * definition's rates, the contractor's social part, revenue, costs, tax base and tax, health, the
 * advance tax, the employer's part and the amount to pay are filled in that order, each from
 * values computed before it.
 */
#include "bills/billformula.h"

#include "bills/billmath.h"
#include "core/numround.h"

namespace bills {

using namespace math;
using B = Box;
using F = Flag;

BillState ComputeBill(const BillInputs& in) {
    BillState s;
    const DefinitionTerms& d = in.definition;
    const Amount w = in.WartBrutto;
    const auto or0 = [](Amount a) { return a.value_or(Currency{}); };

    // declaration and switches: above the PIT-8A limit the definition's, else none
    const bool pit4 = w && *w > in.params.ParUmoKwota8A;
    s.pit = pit4 ? kPit4 : kPit8A;
    s[F::cbUbSpoPraLicz] = s[F::cbUbSpoPraLicz2] = pit4 && d.UbSpoPraLicz;
    s[F::cbUbZdPraLicz] = s[F::cbUbZdPraLicz2] = pit4 && d.UbZdPraLicz;
    s[F::cbUbSpoFirLicz] = s[F::cbUbSpoFirLicz2] = pit4 && d.UbSpoFirLicz;
    const bool social = s[F::cbUbSpoPraLicz];
    const bool health = s[F::cbUbZdPraLicz];
    const bool employer = s[F::cbUbSpoFirLicz];

    // the contract and the copies of the bill amount
    s[B::txtWartUmowy] = in.WartUmowy;
    s[B::txtZaplacono] = in.Zaplacono;
    s[B::txtWartBrutto] = w;
    s[B::txtPozostalo] = Sub(Sub(in.WartUmowy, in.Zaplacono), w);
    s[B::txtKwotaRach] = s[B::txtKwotaRach2] = w;
    s[B::txtUbSpoPraPodst] = s[B::txtUbSpoFirPodst] = w;

    // every rate as the definition gives it
    s.rate(B::txtUbEmPraProc) = d.UbEmPraProc;
    s.rate(B::txtUbRePraProc) = d.UbRePraProc;
    s.rate(B::txtUbChPraProc) = d.UbChPraProc;
    s.rate(B::txtUbEmFirProc) = d.UbEmFirProc;
    s.rate(B::txtUbReFirProc) = d.UbReFirProc;
    s.rate(B::txtUbWyFirProc) = d.UbWyFirProc;
    s.rate(B::txtUbFPFirProc) = d.UbFPFirProc;
    s.rate(B::txtUbFGFirProc) = d.UbFGFirProc;
    s.rate(B::txtPodKoszProc) = d.PodKoszProc;
    s.rate(B::txtPodStawProc) = d.PodStawProc;
    s.rate(B::txtUbZdPraProc) = d.UbZdPraProc;
    s.rate(B::txtPodZdroProc) = d.PodZdroProc;

    // contractor's social insurance
    Amount socialSum;
    // With the social switch off, socialSum stays empty, so the social boxes stay empty and the
    // revenue is the whole amount.
    if (social) {
        s[B::txtUbEmPraWart] = Part(w, d.UbEmPraProc);
        s[B::txtUbRePraWart] = Part(w, d.UbRePraProc);
        s[B::txtUbChPraWart] = Part(w, d.UbChPraProc);
        socialSum = or0(s[B::txtUbEmPraWart]) + or0(s[B::txtUbRePraWart]) + or0(s[B::txtUbChPraWart]);
    }
    s[B::txtUbSpoPraWart] = s[B::txtKwotaUbBiorca] = socialSum;

    // revenue, costs, tax base, tax
    const Amount revenue = Sub(w, or0(socialSum));
    s[B::txtPodPrzychod] = revenue;
    s[B::txtPodKoszWart] = Part(or0(revenue), d.PodKoszProc);
    // Never empty: an empty revenue or cost counts as zero.
    Currency base = or0(revenue) - or0(s[B::txtPodKoszWart]);
    if (in.params.ParUmoZaoPodst) base = core::NumRound(base, 0);
    if (WholeZlotyYear(in.year)) base = core::NumRound(base, 0);
    s[B::txtPodPodstawa] = base;
    s[B::txtPodWartosc] = Part(base, d.PodStawProc);

    // health: its base is the social base less the social contributions
    const Amount healthBase = Sub(w, or0(socialSum));
    s[B::txtUbZdPraPodst] = healthBase;
    Amount deductible;
    // With health off, the health amount, txtKwotaZdro and the deductible stay empty.
    if (health) {
        s[B::txtUbZdPraWart] = s[B::txtKwotaZdro] = Part(healthBase, d.UbZdPraProc);
        deductible = Part(healthBase, d.PodZdroProc);
    }

    // advance tax, less the health deducted, which is what the deductible box shows
    const Amount counted = HealthCounted(s[B::txtPodWartosc], deductible);
    s[B::txtPodZdroWart] = counted;
    s[B::txtPodZaliczka] = s[B::txtKwotaPod] =
        core::NumRound(TaxLessHealth(s[B::txtPodWartosc], counted), AdvanceTaxDecimals(in.year));

    // employer's social insurance
    if (employer) {
        s[B::txtUbEmFirWart] = Part(w, d.UbEmFirProc);
        s[B::txtUbReFirWart] = Part(w, d.UbReFirProc);
        s[B::txtUbWyFirWart] = Part(w, d.UbWyFirProc);
        s[B::txtUbFPFirWart] = Part(w, d.UbFPFirProc);
        s[B::txtUbFGFirWart] = Part(w, d.UbFGFirProc);
        s[B::txtUbSpoFirWart] = s[B::txtKwotaUbDawca] =
            or0(s[B::txtUbEmFirWart]) + or0(s[B::txtUbReFirWart]) + or0(s[B::txtUbWyFirWart]) +
            or0(s[B::txtUbFPFirWart]) + or0(s[B::txtUbFGFirWart]);
    }

    // amount to pay
    if (w)
        s[B::txtDoWyplaty] = *w - or0(socialSum) - or0(s[B::txtKwotaZdro]) - or0(s[B::txtPodZaliczka]);
    // Without a bill amount, txtDoWyplaty stays empty.
    return s;
}

}  // namespace bills
