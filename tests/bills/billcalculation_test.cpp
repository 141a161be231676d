// What the step chain does beyond a freshly loaded bill: typed amounts, switches and their
// mirrors, rate and date changes, a stored bill opened for correction, the reset, and what the
// form is told.
#include "bills/billtest.h"
#include "bills/rachunek.h"
#include "session/session.h"

#include <functional>
#include <stdexcept>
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

TEST(BillSessionTest, FollowsTheSessionsContractParameters) {
    session::ResetState();
    session::UstawParametryUmow({200.00_zl, false});
    BillCalculation followed, alone;
    followed.followSession();
    EXPECT_EQ(followed.params().ParUmoKwota8A, 200.00_zl);
    session::UstawParametryUmow({250.00_zl, true});
    EXPECT_EQ(followed.params().ParUmoKwota8A, 250.00_zl);
    EXPECT_TRUE(followed.params().ParUmoZaoPodst);
    EXPECT_EQ(alone.params().ParUmoKwota8A, dao::Currency());
    session::ResetState();
}

TEST_F(BillCalculationTest, TypedCostMovesTheTaxUntilTheRevenueChanges) {
    calc.setValue(Box::txtPodKoszWart, 300.00_zl);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodPodstawa), 1426_zl));  // 1725.80 - 300 in whole złoty
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodWartosc), 256.68_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZaliczka), 123_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1447.48_zl));

    // the tax rate works on the base as it stands; the typed cost stays
    calc.setRate(Box::txtPodStawProc, 18);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodKoszWart), 300.00_zl));

    // a rate given again, even unchanged, recomputes its part down to the costs
    calc.setRate(Box::txtUbChPraProc, 2.45);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

TEST_F(BillCalculationTest, TickRunsOnlyOnARealChangeNumberBoxOnEverySet) {
    calc.setValue(Box::txtUbEmPraWart, 100.00_zl);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbSpoPraWart), 179.00_zl));

    calc.setFlag(Flag::cbUbSpoPraLicz, true);  // already ticked
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbEmPraWart), 100.00_zl));

    calc.setRate(Box::txtUbEmPraProc, 9.76);  // the rate it already holds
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
    const QStringList names = NamesOf([&] { calc.setRate(Box::txtUbWyFirProc, 2.00); });
    EXPECT_EQ(names, (QStringList{"txtKwotaUbDawca", "txtUbWyFirWart", "txtUbSpoFirWart"}));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbWyFirWart), 40.00_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbSpoFirWart), 416.20_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1455.48_zl));

    // the same value again recomputes the same amounts: nothing to tell
    EXPECT_TRUE(NamesOf([&] { calc.setRate(Box::txtUbWyFirProc, 2.00); }).isEmpty());
}

TEST_F(BillCalculationTest, SocialContributionChangeMovesTheHealthBase) {
    calc.setRate(Box::txtUbChPraProc, 0.0);
    BillInputs changed = in;
    changed.definition.UbChPraProc = 0.0;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(changed)));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraPodst), 1774.80_zl));  // 2000 - 195.20 - 30.00

    // an amount typed over a computed one counts as well
    calc.setValue(Box::txtUbChPraWart, 10.00_zl);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraPodst), 1764.80_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraWart), 158.83_zl));  // 1764.80 × 9 %
}

TEST_F(BillCalculationTest, HealthSwitchedOffDeductsNoHealth) {
    calc.setFlag(Flag::cbUbZdPraLicz, false);
    const BillState off = calc.state();

    calc.setRate(Box::txtUbZdPraProc, 12.00);
    EXPECT_EQ(calc.value(Box::txtUbZdPraWart), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtKwotaZdro), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtPodZdroWart), std::nullopt);
    EXPECT_EQ(calc.value(Box::txtDoWyplaty), off[Box::txtDoWyplaty]);

    // typed while health is off: cleared, neither deducted nor left to be stored, and the form
    // is told the box is empty again
    for (const Box box : {Box::txtUbZdPraWart, Box::txtPodZdroWart}) {
        const QStringList names = NamesOf([&] { calc.setValue(box, 50.00_zl); });
        EXPECT_EQ(calc.value(box), std::nullopt) << BoxName(box).toStdString();
        EXPECT_TRUE(names.contains(BoxName(box))) << BoxName(box).toStdString();
        EXPECT_EQ(calc.value(Box::txtKwotaZdro), std::nullopt);
        EXPECT_EQ(calc.value(Box::txtPodZaliczka), off[Box::txtPodZaliczka]);
        EXPECT_EQ(calc.value(Box::txtDoWyplaty), off[Box::txtDoWyplaty]);
    }

    // ticking it again computes health from the rate as it now stands
    calc.setFlag(Flag::cbUbZdPraLicz2, true);
    EXPECT_TRUE(IsAmount(calc.value(Box::txtUbZdPraWart), 207.10_zl));  // 1725.80 × 12 %
    EXPECT_TRUE(IsAmount(calc.value(Box::txtKwotaZdro), 207.10_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZdroWart), 133.75_zl));
}

// The deductible box shows what the tax takes; the deductible itself is kept, so a higher tax
// later takes more of it.
TEST_F(BillCalculationTest, DeductibleAboveTheTaxShowsWhatIsDeducted) {
    const QStringList names = NamesOf([&] { calc.setValue(Box::txtPodZdroWart, 300.00_zl); });
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZdroWart), 248.58_zl));  // the tax
    EXPECT_TRUE(names.contains("txtPodZdroWart"));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZaliczka), 0_zl));

    calc.setRate(Box::txtPodStawProc, 40);  // tax 552.40
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZdroWart), 300.00_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZaliczka), 252_zl));

    calc.setRate(Box::txtPodStawProc, 5);  // tax 69.05
    EXPECT_TRUE(IsAmount(calc.value(Box::txtPodZdroWart), 69.05_zl));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1570.48_zl));
}

// An amount the money type cannot hold is an error, and the bill stays as it was shown.
TEST_F(BillCalculationTest, AmountBeyondTheRangeLeavesTheBillAsItWas) {
    const BillState before = calc.state();
    int told = 0;
    QObject::connect(&calc, &BillCalculation::changed, [&](const QStringList&) { ++told; });
    EXPECT_THROW(calc.setValue(Box::txtWartBrutto, Currency::min()), std::overflow_error);
    EXPECT_THROW(calc.setRate(Box::txtUbEmPraProc, 1e300), std::overflow_error);
    EXPECT_TRUE(SameState(calc.state(), before));
    EXPECT_FALSE(calc.blokadaLiczenia());
    EXPECT_EQ(told, 0);
    calc.setValue(Box::txtWartBrutto, 2000.00_zl);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

TEST_F(BillCalculationTest, DateChangeRecomputesNothingUntilTheNextAmount) {
    const BillState before = calc.state();
    calc.setYear(2005);
    EXPECT_TRUE(SameState(calc.state(), before));

    calc.setValue(Box::txtWartBrutto, 2000.00_zl);
    BillInputs in2005 = in;
    in2005.year = 2005;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in2005)));
    EXPECT_TRUE(IsAmount(calc.value(Box::txtDoWyplaty), 1455.68_zl));
}

TEST_F(BillCalculationTest, ParameterChangeAppliesFromTheNextStep) {
    calc.setParams({2500.00_zl, false});
    EXPECT_EQ(calc.pit(), kPit4);

    calc.setValue(Box::txtWartBrutto, 2000.00_zl);
    EXPECT_EQ(calc.pit(), kPit8A);
    EXPECT_FALSE(calc.flag(Flag::cbUbSpoPraLicz2));
    EXPECT_EQ(calc.value(Box::txtKwotaUbBiorca), std::nullopt);
}

// The stored values of a bill, as the bill save wrote them from a calculation.
StoredBill StoredFrom(const BillState& s) {
    StoredBill b;
    KalkulacjaDoWiersza(s, b);
    return b;
}

TEST_F(BillCalculationTest, CorrectionShowsTheStoredBillUnchanged) {
    // saved when the definition still had other rates and without employer's contributions
    BillInputs old = in;
    old.definition.PodKoszProc = 50;
    old.definition.UbZdPraProc = 7.75;
    old.definition.UbSpoFirLicz = false;
    old.WartBrutto = 1500.00_zl;
    old.Zaplacono = 1000.00_zl;
    const BillState saved = ComputeBill(old);

    // the contract now has two other bills; the definition's rates changed since
    BillCalculation form;
    form.setParams(in.params);
    form.setYear(in.year);
    ContractTerms terms = TermsOf(in);
    terms.Zaplacono = 1200.00_zl;
    const QStringList names = NamesOf(form, [&] { form.loadStored(terms, StoredFrom(saved)); });

    BillState shown = saved;
    shown[Box::txtZaplacono] = 1200.00_zl;
    shown[Box::txtPozostalo] = 3000.00_zl - 1200.00_zl - 1500.00_zl;
    shown[Flag::cbUbSpoFirLicz2] = false;
    EXPECT_TRUE(SameState(form.state(), shown));
    EXPECT_FALSE(form.blokadaLiczenia());
    EXPECT_EQ(form.flagiDefinicji(), (FlagiDefinicji{true, true, true}));
    EXPECT_TRUE(names.contains("txtDoWyplaty"));
    EXPECT_TRUE(names.contains("cmbPIT"));

    // the first change of the amount recalculates with the rates shown and the switches of
    // today's definition
    form.setValue(Box::txtWartBrutto, 1500.00_zl);
    BillInputs now = old;
    now.Zaplacono = 1200.00_zl;
    now.definition.UbSpoFirLicz = true;
    EXPECT_TRUE(SameState(form.state(), ComputeBill(now)));
}

TEST_F(BillCalculationTest, StoppedCalculationChangesOnlyWhatIsSetAndMirrorsStillPass) {
    calc.setBlokadaLiczenia(true);
    BillState expected = calc.state();

    calc.setValue(Box::txtWartBrutto, 500.00_zl);
    calc.setRate(Box::txtUbEmPraProc, 1.00);
    calc.loadContractTerms(TermsOf(in));  // fills the rates again and proposes 2000.00 again
    expected[Box::txtWartBrutto] = 2000.00_zl;
    expected.rate(Box::txtUbEmPraProc) = 9.76;
    EXPECT_TRUE(SameState(calc.state(), expected));

    calc.setFlag(Flag::cbUbSpoFirLicz, false);  // its mirror does not follow
    calc.setFlag(Flag::cbUbZdPraLicz2, false);  // a mirror passes its value to its switch
    expected[Flag::cbUbSpoFirLicz] = false;
    expected[Flag::cbUbZdPraLicz2] = false;
    expected[Flag::cbUbZdPraLicz] = false;
    EXPECT_TRUE(SameState(calc.state(), expected));
}

TEST_F(BillCalculationTest, ResetEmptiesTheBillAndTheNextContractStartsClean) {
    calc.setValue(Box::txtPodKoszWart, 1.00_zl);
    calc.reset();
    const BillState& s = calc.state();
    for (int i = 0; i < kBoxCount; ++i) {
        EXPECT_EQ(s.boxes[i], std::nullopt) << BoxName(static_cast<Box>(i)).toStdString();
        EXPECT_EQ(s.rates[i], std::nullopt) << BoxName(static_cast<Box>(i)).toStdString();
    }
    for (int i = 0; i < kFlagCount; ++i) EXPECT_FALSE(s.flags[i]) << FlagName(static_cast<Flag>(i)).toStdString();
    EXPECT_TRUE(s.pit.isEmpty());

    BillInputs next = in;
    next.WartUmowy = 800.00_zl;
    next.Zaplacono = 0_zl;
    next.WartBrutto = 800.00_zl;
    next.definition.UbSpoFirLicz = false;
    next.definition.PodKoszProc = 50;
    LoadNewBill(calc, next);
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(next)));
}

TEST_F(BillCalculationTest, ContractOrDefinitionNotFoundKeepsWhatTheBillHeld) {
    ContractTerms lost;  // neither the contract nor its definition found
    lost.Zaplacono = 500.00_zl;
    calc.loadContractTerms(lost);

    BillInputs kept = in;
    kept.Zaplacono = 500.00_zl;
    kept.WartBrutto = 2500.00_zl;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(kept)));
    EXPECT_EQ(calc.flagiDefinicji(), (FlagiDefinicji{true, true, true}));
}

TEST_F(BillCalculationTest, FormIsToldEveryChangedControlButTheOneItSet) {
    const QStringList names = NamesOf([&] { calc.setValue(Box::txtWartBrutto, 150.00_zl); });
    EXPECT_FALSE(names.contains("txtWartBrutto"));
    for (const char* name : {"txtPozostalo", "txtKwotaRach", "txtKwotaRach2", "txtUbEmPraWart", "txtUbSpoPraWart",
                             "txtPodPodstawa", "txtPodZaliczka", "txtDoWyplaty", "txtUbSpoFirWart",
                             "cbUbSpoPraLicz", "cbUbSpoPraLicz2", "cbUbZdPraLicz", "cbUbSpoFirLicz2", "cmbPIT"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_FALSE(names.contains("txtUbEmPraProc"));  // rates do not move
    for (const QString& name : names)
        EXPECT_TRUE(BoxFromName(name) || FlagFromName(name) || name == kCmbPIT) << name.toStdString();

    // a mirror ticked by the user: its switch is told, the mirror is not
    calc.setValue(Box::txtWartBrutto, 2000.00_zl);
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
            if (const auto box = BoxFromName(name)) {
                if (IsRate(*box)) calc.setRate(*box, calc.rate(*box));
                else calc.setValue(*box, calc.value(*box));
            }
    });
    calc.setValue(Box::txtWartBrutto, 1500.00_zl);
    EXPECT_GE(told, 1);
    in.WartBrutto = 1500.00_zl;
    EXPECT_TRUE(SameState(calc.state(), ComputeBill(in)));
}

}  // namespace
