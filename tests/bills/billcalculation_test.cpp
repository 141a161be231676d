// What the step chain does beyond a freshly loaded bill: typed amounts, switches and their
// mirrors, rate and date changes, a stored bill opened for correction, the reset, and what the
// form is told.
#include "bills/billtest.h"

#include <functional>
#include <ostream>

namespace {

using namespace billtest;

class BillCalculationTest : public ::testing::Test {
protected:
    void SetUp() override { LoadNewBill(calc, in); }

    // The names one operation tells the form; it tells them at most once.
    static QStringList NamesOf(BillCalculation& c, const std::function<void()>& operation) {
        QList<QStringList> told;
        const auto connection =
            QObject::connect(&c, &BillCalculation::changed, [&](const QStringList& names) { told << names; });
        operation();
        QObject::disconnect(connection);
        EXPECT_LE(told.size(), 1);
        return told.isEmpty() ? QStringList() : told.first();
    }
    QStringList NamesOf(const std::function<void()>& operation) { return NamesOf(calc, operation); }

    BillInputs in = ExampleInputs();
    BillCalculation calc;
};

TEST_F(BillCalculationTest, TypedCostMovesTheTaxUntilTheRevenueChanges) {
    calc.setValue(Box::txtPodKoszWart, 300.00);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodPodstawa), 1426));  // 1725.80 - 300 in whole złoty
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodWartosc), 256.68));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZaliczka), 123));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1447.48));

    // the tax rate works on the base as it stands; the typed cost stays
    calc.setValue(Box::txtPodStawProc, 18);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodKoszWart), 300.00));

    // a rate given again, even unchanged, recomputes its part down to the costs
    calc.setValue(Box::txtUbChPraProc, 2.45);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

TEST_F(BillCalculationTest, TickRunsOnlyOnARealChangeNumberBoxOnEverySet) {
    calc.setValue(Box::txtUbEmPraWart, 100.00);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbSpoPraWart), 179.00));

    calc.setFlag(Flag::cbUbSpoPraLicz, true);  // already ticked
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbEmPraWart), 100.00));

    calc.setValue(Box::txtUbEmPraProc, 9.76);  // the rate it already holds
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

struct SwitchCase {
    Flag clicked;                  // the switch or its mirror
    bool DefinitionTerms::*terms;  // the definition switch that would give the same bill
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << FlagName(c.clicked).toStdString(); }

class BillSwitches : public BillCalculationTest, public ::testing::WithParamInterface<SwitchCase> {};

// Unticking a switch (or its mirror) gives the bill of a definition without it; ticking it again
// gives the bill back. Switch and mirror stay equal throughout.
TEST_P(BillSwitches, UntickAndTickAgain) {
    const SwitchCase c = GetParam();
    BillInputs without = in;
    without.definition.*c.terms = false;
    const Amount before = calc.value(Box::txtDoWyplaty);

    calc.setFlag(c.clicked, false);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(without)));
    if (c.terms != &DefinitionTerms::UbSpoFirLicz)
        EXPECT_GT(*calc.value(Box::txtDoWyplaty), *before);
    else
        EXPECT_EQ(calc.value(Box::txtDoWyplaty), before);

    calc.setFlag(c.clicked, true);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

INSTANTIATE_TEST_SUITE_P(
    FlagsAndMirrors, BillSwitches,
    ::testing::Values(SwitchCase{Flag::cbUbSpoPraLicz, &DefinitionTerms::UbSpoPraLicz},
                      SwitchCase{Flag::cbUbSpoPraLicz2, &DefinitionTerms::UbSpoPraLicz},
                      SwitchCase{Flag::cbUbZdPraLicz, &DefinitionTerms::UbZdPraLicz},
                      SwitchCase{Flag::cbUbZdPraLicz2, &DefinitionTerms::UbZdPraLicz},
                      SwitchCase{Flag::cbUbSpoFirLicz, &DefinitionTerms::UbSpoFirLicz},
                      SwitchCase{Flag::cbUbSpoFirLicz2, &DefinitionTerms::UbSpoFirLicz}));

TEST_F(BillCalculationTest, EmployerRateChangesOnlyTheEmployerBoxes) {
    const QStringList names = NamesOf([&] { calc.setValue(Box::txtUbWyFirProc, 2.00); });
    EXPECT_EQ(names, (QStringList{"txtKwotaUbDawca", "txtUbWyFirWart", "txtUbSpoFirWart"}));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbWyFirWart), 40.00));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbSpoFirWart), 416.20));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1455.48));

    // the same value again recomputes the same amounts: nothing to tell
    EXPECT_TRUE(NamesOf([&] { calc.setValue(Box::txtUbWyFirProc, 2.00); }).isEmpty());
}

TEST_F(BillCalculationTest, SocialContributionChangeMovesTheHealthBase) {
    calc.setValue(Box::txtUbChPraProc, 0.0);
    BillInputs changed = in;
    changed.definition.UbChPraProc = 0.0;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(changed)));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraPodst), 1774.80));  // 2000 - 195.20 - 30.00

    // an amount typed over a computed one counts as well
    calc.setValue(Box::txtUbChPraWart, 10.00);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraPodst), 1764.80));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraWart), 158.83));  // 1764.80 × 9 %
}

TEST_F(BillCalculationTest, HealthSwitchedOffDeductsNoHealth) {
    calc.setFlag(Flag::cbUbZdPraLicz, false);
    const BillState off = calc.state();

    calc.setValue(Box::txtUbZdPraProc, 12.00);
    EXPECT_EQ(calc.value(Box::txtUbZdPraWart), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtKwotaZdro), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtPodZdroWart), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtDoWyplaty), off[Box::txtDoWyplaty]);

    calc.setValue(Box::txtUbZdPraWart, 50.00);  // typed: shown, not deducted
    EXPECT_EQ(calc.value(Box::txtKwotaZdro), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtDoWyplaty), off[Box::txtDoWyplaty]);

    // ticking it again computes health from the rate as it now stands
    calc.setFlag(Flag::cbUbZdPraLicz2, true);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraWart), 207.10));  // 1725.80 × 12 %
    EXPECT_TRUE(IsAmount(calc.value(Box::txtKwotaZdro), 207.10));
}

TEST_F(BillCalculationTest, DateChangeRecomputesNothingUntilTheNextAmount) {
    const BillState before = calc.state();
    calc.setYear(2005);
    EXPECT_TRUE(SameState(calc.state(), before));

    calc.setValue(Box::txtWartBrutto, 2000.00);
    BillInputs in2005 = in;
    in2005.year = 2005;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in2005)));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1455.68));
}

TEST_F(BillCalculationTest, ParameterChangeAppliesFromTheNextStep) {
    calc.setParams({2500.00, false});
    EXPECT_EQ(calc.pit(), kPit4);

    calc.setValue(Box::txtWartBrutto, 2000.00);
    EXPECT_EQ(calc.pit(), kPit8A);
    EXPECT_FALSE(calc.flag(Flag::cbUbSpoPraLicz2));
    EXPECT_EQ(calc.value(Box::txtKwotaUbBiorca), std::nullopt);
}

// The stored values of a bill, as the bill save wrote them from a calculation.
// An amount as the bill save stores it.
std::optional<dao::Currency> Stored(const Amount& a) {
    return a ? std::optional(dao::Currency::fromDouble(*a)) : std::nullopt;
}

StoredBill StoredFrom(const BillState& s) {
    StoredBill b;
    b.WartBrutto = Stored(s[Box::txtWartBrutto]);
    b.UbSpoPraLicz = s[Flag::cbUbSpoPraLicz];
    b.UbSpoPraPodst = Stored(s[Box::txtUbSpoPraPodst]);
    b.UbEmPraProc = s[Box::txtUbEmPraProc];
    b.UbEmPraWart = Stored(s[Box::txtUbEmPraWart]);
    b.UbRePraProc = s[Box::txtUbRePraProc];
    b.UbRePraWart = Stored(s[Box::txtUbRePraWart]);
    b.UbChPraProc = s[Box::txtUbChPraProc];
    b.UbChPraWart = Stored(s[Box::txtUbChPraWart]);
    b.UbSpoPraWart = Stored(s[Box::txtUbSpoPraWart]);
    b.PodPrzychod = Stored(s[Box::txtPodPrzychod]);
    b.PodPodstawa = Stored(s[Box::txtPodPodstawa]);
    b.PodKoszProc = s[Box::txtPodKoszProc];
    b.PodKoszWart = Stored(s[Box::txtPodKoszWart]);
    b.PodStawProc = s[Box::txtPodStawProc];
    b.PodWartosc = Stored(s[Box::txtPodWartosc]);
    b.PodZdroProc = s[Box::txtPodZdroProc];
    b.PodZdroWart = Stored(s[Box::txtPodZdroWart]);
    b.PodZaliczka = Stored(s[Box::txtPodZaliczka]);
    b.UbSpoFirLicz = s[Flag::cbUbSpoFirLicz];
    b.UbSpoFirPodst = Stored(s[Box::txtUbSpoFirPodst]);
    b.UbEmFirProc = s[Box::txtUbEmFirProc];
    b.UbEmFirWart = Stored(s[Box::txtUbEmFirWart]);
    b.UbReFirProc = s[Box::txtUbReFirProc];
    b.UbReFirWart = Stored(s[Box::txtUbReFirWart]);
    b.UbWyFirProc = s[Box::txtUbWyFirProc];
    b.UbWyFirWart = Stored(s[Box::txtUbWyFirWart]);
    b.UbFPFirProc = s[Box::txtUbFPFirProc];
    b.UbFPFirWart = Stored(s[Box::txtUbFPFirWart]);
    b.UbFGFirProc = s[Box::txtUbFGFirProc];
    b.UbFGFirWart = Stored(s[Box::txtUbFGFirWart]);
    b.UbSpoFirWart = Stored(s[Box::txtUbSpoFirWart]);
    b.UbZdPraLicz = s[Flag::cbUbZdPraLicz];
    b.UbZdPraPodst = Stored(s[Box::txtUbZdPraPodst]);
    b.UbZdPraProc = s[Box::txtUbZdPraProc];
    b.UbZdPraWart = Stored(s[Box::txtUbZdPraWart]);
    b.WartNetto = Stored(s[Box::txtDoWyplaty]);
    b.PIT = s.pit;
    return b;
}

TEST_F(BillCalculationTest, CorrectionShowsTheStoredBillUnchanged) {
    // saved when the definition still had other rates and without employer's contributions
    BillInputs old = in;
    old.definition.PodKoszProc = 50;
    old.definition.UbZdPraProc = 7.75;
    old.definition.UbSpoFirLicz = false;
    old.WartBrutto = 1500.00;
    old.Zaplacono = 1000.00;
    const BillState saved = ComputeBill(old);

    // the contract now has two other bills; the definition's rates changed since
    BillCalculation form;
    form.setParams(in.params);
    form.setYear(in.year);
    ContractTerms terms = TermsOf(in);
    terms.Zaplacono = 1200.00;
    const QStringList names = NamesOf(form, [&] { form.loadStored(terms, StoredFrom(saved)); });

    BillState shown = saved;
    shown[Box::txtZaplacono] = 1200.00;
    shown[Box::txtPozostalo] = 3000.00 - 1200.00 - 1500.00;
    shown[Flag::cbUbSpoFirLicz2] = false;
    EXPECT_TRUE(SameState(form.state(), shown));
    EXPECT_FALSE(form.blokadaLiczenia());
    EXPECT_EQ(form.flagiDefinicji(), (FlagiDefinicji{true, true, true}));
    EXPECT_TRUE(names.contains("txtDoWyplaty"));
    EXPECT_TRUE(names.contains("cmbPIT"));

    // the first change of the amount recalculates with the rates shown and the switches of
    // today's definition
    form.setValue(Box::txtWartBrutto, 1500.00);
    BillInputs now = old;
    now.Zaplacono = 1200.00;
    now.definition.UbSpoFirLicz = true;
    EXPECT_TRUE(SameState(form.state(), ComputeBill(now)));
}

TEST_F(BillCalculationTest, StoppedCalculationChangesOnlyWhatIsSetAndMirrorsStillPass) {
    calc.setBlokadaLiczenia(true);
    BillState expected = calc.state();

    calc.setValue(Box::txtWartBrutto, 500.00);
    calc.setValue(Box::txtUbEmPraProc, 1.00);
    calc.loadContractTerms(TermsOf(in));  // fills the rates again and proposes 2000.00 again
    expected[Box::txtWartBrutto] = 2000.00;
    expected[Box::txtUbEmPraProc] = 9.76;
    EXPECT_TRUE(SameState(calc.state(), expected));

    calc.setFlag(Flag::cbUbSpoFirLicz, false);  // its mirror does not follow
    calc.setFlag(Flag::cbUbZdPraLicz2, false);  // a mirror passes its value to its switch
    expected[Flag::cbUbSpoFirLicz] = false;
    expected[Flag::cbUbZdPraLicz2] = false;
    expected[Flag::cbUbZdPraLicz] = false;
    EXPECT_TRUE(SameState(calc.state(), expected));
}

TEST_F(BillCalculationTest, ResetEmptiesTheBillAndTheNextContractStartsClean) {
    calc.setValue(Box::txtPodKoszWart, 1.00);
    calc.reset();
    const BillState& s = calc.state();
    for (int i = 0; i < kBoxCount; ++i)
        EXPECT_EQ(s.boxes[i], std::nullopt) << BoxName(static_cast<Box>(i)).toStdString();
    for (int i = 0; i < kFlagCount; ++i) EXPECT_FALSE(s.flags[i]) << FlagName(static_cast<Flag>(i)).toStdString();
    EXPECT_TRUE(s.pit.isEmpty());

    BillInputs next = in;
    next.WartUmowy = 800.00;
    next.Zaplacono = 0;
    next.WartBrutto = 800.00;
    next.definition.UbSpoFirLicz = false;
    next.definition.PodKoszProc = 50;
    LoadNewBill(calc, next);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(next)));
}

TEST_F(BillCalculationTest, ContractOrDefinitionNotFoundKeepsWhatTheBillHeld) {
    ContractTerms lost;  // neither the contract nor its definition found
    lost.Zaplacono = 500.00;
    calc.loadContractTerms(lost);

    BillInputs kept = in;
    kept.Zaplacono = 500.00;
    kept.WartBrutto = 2500.00;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(kept)));
    EXPECT_EQ(calc.flagiDefinicji(), (FlagiDefinicji{true, true, true}));
}

TEST_F(BillCalculationTest, FormIsToldEveryChangedControlButTheOneItSet) {
    const QStringList names = NamesOf([&] { calc.setValue(Box::txtWartBrutto, 150.00); });
    EXPECT_FALSE(names.contains("txtWartBrutto"));
    for (const char* name : {"txtPozostalo", "txtKwotaRach", "txtKwotaRach2", "txtUbEmPraWart", "txtUbSpoPraWart",
                             "txtPodPodstawa", "txtPodZaliczka", "txtDoWyplaty", "txtUbSpoFirWart",
                             "cbUbSpoPraLicz", "cbUbSpoPraLicz2", "cbUbZdPraLicz", "cbUbSpoFirLicz2", "cmbPIT"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_FALSE(names.contains("txtUbEmPraProc"));  // rates do not move
    for (const QString& name : names)
        EXPECT_TRUE(BoxFromName(name) || FlagFromName(name) || name == kCmbPIT) << name.toStdString();

    // a mirror ticked by the user: its switch is told, the mirror is not
    calc.setValue(Box::txtWartBrutto, 2000.00);
    const QStringList fromMirror = NamesOf([&] { calc.setFlag(Flag::cbUbZdPraLicz2, false); });
    EXPECT_TRUE(fromMirror.contains("cbUbZdPraLicz"));
    EXPECT_FALSE(fromMirror.contains("cbUbZdPraLicz2"));
}

// A form that writes the values it is told back into the model (as a box bound both ways would)
// settles: it is told once, and writing the same values again changes nothing.
TEST_F(BillCalculationTest, BindingBothWaysSettles) {
    int told = 0;
    QObject::connect(&calc, &BillCalculation::changed, [&](const QStringList& names) {
        ++told;
        if (told > 1) return;
        for (const QString& name : names)
            if (const auto box = BoxFromName(name)) calc.setValue(*box, calc.value(*box));
    });
    calc.setValue(Box::txtWartBrutto, 1500.00);
    EXPECT_GE(told, 1);
    in.WartBrutto = 1500.00;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

}  // namespace
