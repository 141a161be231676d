// A bill loaded from its contract settles, through the step chain, to what the closed form
// computes; the worked bills pin the figures themselves.
#include "bills/billtest.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace billtest;

// These are the figures the closed form must give. Every amount is compared with IsAmount; when
// pit is kPit4 and doWyplaty is empty, the three amounts are not checked, so such a case checks
// the declaration alone.
struct Expected {
    Amount doWyplaty;
    Amount zaliczka;
    Amount podstawa;
    // Amount() here is a present value, so the box must be empty; std::nullopt skips the check.
    std::optional<Amount> odliczone{};  // txtPodZdroWart, when checked
    // Empty means the declaration is not checked.
    QString pit{};                       // when checked
};

// Describes one case: the chain must equal ComputeBill on both a fresh and a reused form.
// expected, when given, also pins the closed form's figures.
struct FormulaCase {
    const char* name;
    BillInputs in;       // in.WartBrutto: the proposed rest, or the amount typed after the load
    // When set, the amount is typed with setValue after the load instead of keeping the proposal.
    bool typed = false;
    std::optional<Expected> expected;
    // boxes typed after the amount, which the closed form does not know of: the bill must settle as
    // if they had not been typed
    std::vector<std::pair<Box, Amount>> typedOver{};
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.name; }

// The worked bill with some inputs changed.
template <typename Change>
BillInputs Example(Change change) {
    BillInputs in = ExampleInputs();
    change(in);
    // The proposal is computed after the change so that contract changes flow into it. Unchanged
    // it is 3000.00 − 1000.00 = 2000.00; with Zaplacono 3500.00 it is −500.00; an empty contract
    // amount leaves WartBrutto empty.
    if (in.WartUmowy) in.WartBrutto = *in.WartUmowy - in.Zaplacono;  // as the contract load proposes
    else in.WartBrutto.reset();
    return in;
}
BillInputs Example() {
    return Example([](BillInputs&) {});
}
// The load still proposes 2000.00 from the contract; the case's typed flag replaces that with
// amount.
BillInputs ExampleTyped(Amount amount, Currency limit = 200.00_zl) {
    BillInputs in = ExampleInputs();
    in.WartBrutto = amount;
    in.params.ParUmoKwota8A = limit;
    return in;
}

// Contract 1000.00, nothing billed, no limit, 2019, with the given switches and every rate one
// value unless changed.
BillInputs Plain(bool social, bool health, bool employer, Rate rate) {
    // Rate is optional: std::nullopt leaves every rate empty, as in the "empty rates" case.
    BillInputs in;
    in.WartUmowy = 1000.00_zl;
    in.WartBrutto = 1000.00_zl;
    in.year = 2019;
    DefinitionTerms& d = in.definition;
    d.UbSpoPraLicz = social;
    d.UbZdPraLicz = health;
    d.UbSpoFirLicz = employer;
    d.UbEmPraProc = d.UbRePraProc = d.UbChPraProc = rate;
    d.UbEmFirProc = d.UbReFirProc = d.UbWyFirProc = d.UbFPFirProc = d.UbFGFirProc = rate;
    d.PodKoszProc = d.PodStawProc = d.UbZdPraProc = d.PodZdroProc = rate;
    return in;
}

// Every rate 1 % except costs 20, tax 18, health 9 and 7.75: 12.50 × 1 % = 0.125 is a tie.
BillInputs Ties(Currency amount, Currency limit) {
    // The tie cases pass a limit below the amount, so the bill is PIT-4 and the contributions are
    // computed: 12.50 > 0 and −12.50 > −100.
    BillInputs in = Plain(true, true, true, 1.0);
    in.definition.PodKoszProc = 20;
    in.definition.PodStawProc = 18;
    in.definition.UbZdPraProc = 9;
    in.definition.PodZdroProc = 7.75;
    in.WartBrutto = amount;
    in.params.ParUmoKwota8A = limit;
    return in;
}

// The contract's other bills, summed as the bill list sums them.
Currency Billed(int count, Currency each) {
    Currency sum;
    // Summed by repeated addition so the rest is what the list leaves. For example, 1000 × 0.01
    // gives 10.00, and 10.01 − 10.00 proposes 0.01.
    for (int i = 0; i < count; ++i) sum += each;
    return sum;
}

// A contract whose rest after `billed` is proposed, at the given PIT-8A limit.
BillInputs Rest(Currency contract, Currency billed, Currency limit) {
    // Example runs the lambda at once, so capturing by reference is enough. For example, 256.04 −
    // 56.04 proposes 200.00, which equals a 200.00 limit.
    return Example([&](BillInputs& in) {
        in.WartUmowy = contract;
        in.Zaplacono = billed;
        in.params.ParUmoKwota8A = limit;
    });
}

// Typed 150.00 at limit 200.00 is PIT-8A with no contributions: costs 20 % = 30.00, base 120, tax
// 18 % = 21.60 rounded to 22, so the pay is 150.00 − 22 = 128.00. The 2005 and undated cases keep
// the base 1380.64 and the advance 114.80 unrounded; 2006 and later round them to 1381 and 115.
const FormulaCase kCases[] = {
    {"worked bill 2019", Example(), false, Expected{1455.48_zl, 115_zl, 1381_zl}},
    {"worked bill 2005", Example([](BillInputs& in) { in.year = 2005; }), false,
     Expected{1455.68_zl, 114.8_zl, 1380.64_zl}},
    {"worked bill typed 150.00 is PIT-8A", ExampleTyped(150.00_zl), true, Expected{128.00_zl, 22_zl, 120_zl}},
    {"year 2006 rounds like later years", Example([](BillInputs& in) { in.year = 2006; }), false,
     Expected{1455.48_zl, 115_zl, 1381_zl}},
    {"no date keeps the grosze", Example([](BillInputs& in) { in.year.reset(); }), false,
     Expected{1455.68_zl, 114.8_zl, 1380.64_zl}},
    {"whole-zloty switch on in 2005", Example([](BillInputs& in) {
         in.year = 2005;
         // In 2005 the switch changes only the base, 1381 against 1380.64, while the advance stays
         // 114.80.
         in.params.ParUmoZaoPodst = true;
     }),
     false, Expected{1455.68_zl, 114.8_zl, 1381_zl}},
    {"whole-zloty switch on in 2019", Example([](BillInputs& in) { in.params.ParUmoZaoPodst = true; }),
     false, Expected{1455.48_zl, 115_zl, 1381_zl}},
    {"amount equal to the limit is PIT-8A", ExampleTyped(200.50_zl, 200.50_zl), true, Expected{171.50_zl, 29_zl, 160_zl}},
    {"one grosz above the limit is PIT-4", ExampleTyped(200.51_zl, 200.50_zl), true, Expected{146.45_zl, 11_zl, 138_zl}},
    {"proposed amount equal to the limit", Example([](BillInputs& in) { in.params.ParUmoKwota8A = 2000.00_zl; }),
     false, std::nullopt},
    {"empty contract amount", Example([](BillInputs& in) { in.WartUmowy.reset(); }), false,
     Expected{std::nullopt, 0_zl, 0_zl}},
    {"fully billed contract proposes 0", Example([](BillInputs& in) { in.Zaplacono = 3000.00_zl; }), false,
     Expected{0_zl, 0_zl, 0_zl}},
    {"typed 0 with limit 0", ExampleTyped(0_zl, 0_zl), true, Expected{0_zl, 0_zl, 0_zl}},
    {"overbilled contract proposes a negative amount", Example([](BillInputs& in) { in.Zaplacono = 3500.00_zl; }),
     false, std::nullopt},
    {"negative bill above a negative limit mirrors the worked bill", ExampleTyped(-2000.00_zl, -5000.00_zl), true,
     Expected{-1455.48_zl, -115_zl, -1381_zl}},
    {"empty rates", Plain(true, true, true, std::nullopt), false, Expected{1000_zl, std::nullopt, 1000_zl}},
    {"zero rates", Plain(true, true, true, 0.0), false, Expected{1000_zl, 0_zl, 1000_zl}},
    {"switches off above the limit", Example([](BillInputs& in) {
         // With all three switches off, the chain is compared to the closed form and no figures
         // are pinned.
         in.definition.UbSpoPraLicz = in.definition.UbZdPraLicz = in.definition.UbSpoFirLicz = false;
     }),
     false, std::nullopt},
    {"health only, advance tax tie 66.5", [] {
         // Health only on 1000.00: costs 200.00, base 800, tax 18 % = 144.00, and deductible 7.75
         // % = 77.50. The advance is 144.00 − 77.50 = 66.50, rounded to 67, so the pay is 1000.00
         // − 90.00 health − 67 = 843.00.
         BillInputs in = Ties(1000.00_zl, 0_zl);
         in.definition.UbSpoPraLicz = in.definition.UbSpoFirLicz = false;
         return in;
     }(),
     true, Expected{843.00_zl, 67_zl, 800_zl}},
    {"contribution ties 0.125", Ties(12.50_zl, 0_zl), true, Expected{10.02_zl, 1_zl, 10_zl}},
    {"contribution ties -0.125", Ties(-12.50_zl, -100_zl), true, Expected{-10.02_zl, -1_zl, -10_zl}},
    {"deductible health above the tax leaves no advance tax",
     Example([](BillInputs& in) { in.definition.PodZdroProc = 50; }), false,
     Expected{1570.48_zl, 0_zl, 1381_zl, 248.58_zl}},
    // 1381 × 5 % = 69.05 takes only 69.05 of the 133.75 deductible: that is what is stored
    {"tax below the deductible health deducts and stores the tax",
     Example([](BillInputs& in) { in.definition.PodStawProc = 5; }), false,
     Expected{1570.48_zl, 0_zl, 1381_zl, 69.05_zl}},
    {"worked bill deducts the whole deductible health", Example(), false,
     Expected{1455.48_zl, 115_zl, 1381_zl, 133.75_zl, kPit4}},
    // health switched off: what is typed into its boxes is cleared, nothing deducted or stored
    {"health off clears typed health amounts",
     Example([](BillInputs& in) { in.definition.UbZdPraLicz = false; }), false,
     Expected{1476.80_zl, 249_zl, 1381_zl, Amount(), kPit4},
     {{Box::txtUbZdPraWart, 50.00_zl}, {Box::txtPodZdroWart, 40.00_zl}}},
    {"PIT-8A bill clears a typed health amount", ExampleTyped(150.00_zl), true, Expected{128.00_zl, 22_zl, 120_zl, Amount(), kPit8A},
     {{Box::txtUbZdPraWart, 13.50_zl}, {Box::txtPodZdroWart, 11.63_zl}}},
    // amounts that binary fractions cannot hold
    {"256.04 with 56.04 billed proposes 200.00, PIT-8A at a limit of 200.00",
     Rest(256.04_zl, 56.04_zl, 200.00_zl), false, Expected{171.00_zl, 29_zl, 160_zl, Amount(), kPit8A}},
    {"0.30 with two bills of 0.10 proposes 0.10, PIT-8A at a limit of 0.10",
     Rest(0.30_zl, Billed(2, 0.10_zl), 0.10_zl), false, Expected{0.10_zl, 0_zl, 0_zl, Amount(), kPit8A}},
    {"0.30 with three bills of 0.10 proposes 0.00", Rest(0.30_zl, Billed(3, 0.10_zl), 0_zl), false,
     Expected{0_zl, 0_zl, 0_zl, Amount(), kPit8A}},
    {"1000 bills of 0.01 leave 0.01 of 10.01, PIT-8A at a limit of 0.01",
     Rest(10.01_zl, Billed(1000, 0.01_zl), 0.01_zl), false, Expected{0.01_zl, 0_zl, 0_zl, Amount(), kPit8A}},
    {"limit one grosz below a computed rest is PIT-4",
     Rest(200.30_zl, 0.10_zl + 0.20_zl, 199.99_zl), false, Expected{std::nullopt, std::nullopt, std::nullopt, std::nullopt, kPit4}},
    {"limit equal to a computed rest is PIT-8A",
     Rest(200.30_zl, 0.10_zl + 0.20_zl, 200.00_zl), false, Expected{171.00_zl, 29_zl, 160_zl, Amount(), kPit8A}},
    {"limit one grosz above a computed rest is PIT-8A",
     Rest(200.30_zl, 0.10_zl + 0.20_zl, 200.01_zl), false, Expected{171.00_zl, 29_zl, 160_zl, Amount(), kPit8A}},
    {"empty tax rate", Example([](BillInputs& in) { in.definition.PodStawProc.reset(); }), false,
     Expected{1570.48_zl, std::nullopt, 1381_zl}},
    {"social switch off, health on", Example([](BillInputs& in) { in.definition.UbSpoPraLicz = false; }),
     false, std::nullopt},
    {"employer switch only", Example([](BillInputs& in) {
         // Employer contributions alone, with neither contractor switch on; no figures are pinned.
         in.definition.UbSpoPraLicz = in.definition.UbZdPraLicz = false;
     }),
     false, std::nullopt},
};

class BillFormula : public ::testing::TestWithParam<FormulaCase> {};

// Both forms must reach the closed form exactly as SameState compares. The expected figures are
// then checked on that closed form only.
TEST_P(BillFormula, ChainSettlesToTheClosedForm) {
    const FormulaCase& c = GetParam();
    const BillState want = ComputeBill(c.in);

    // a fresh form
    BillCalculation fresh;
    LoadNewBill(fresh, c.in);
    // The typed amount comes first, then the typedOver boxes that the closed form never sees.
    if (c.typed) fresh.setValue(Box::txtWartBrutto, c.in.WartBrutto);
    for (const auto& [box, value] : c.typedOver) fresh.setValue(box, value);
    EXPECT_TRUE(SameState(fresh.state(), want)) << "fresh form";

    // a form that showed another bill: the new contract replaces everything it computed
    BillCalculation reused;
    // A bill with other rates and a cost typed over, so anything the reload leaves behind shows up
    // as a difference.
    BillInputs other = ExampleInputs();
    other.definition.UbEmPraProc = 20;
    other.definition.UbZdPraProc = 3;
    LoadNewBill(reused, other);
    reused.setValue(Box::txtPodKoszWart, 1.23_zl);  // typed over a computed cost
    LoadNewBill(reused, c.in);
    if (c.typed) reused.setValue(Box::txtWartBrutto, c.in.WartBrutto);
    for (const auto& [box, value] : c.typedOver) reused.setValue(box, value);
    EXPECT_TRUE(SameState(reused.state(), want)) << "form that held another bill";

    if (c.expected) {
        const Expected& e = *c.expected;
        if (!e.pit.isEmpty()) {
            EXPECT_EQ(want.pit, e.pit);
        }
        if (e.pit != kPit4 || e.doWyplaty) {  // a PIT-4 case may check the declaration alone
            EXPECT_TRUE(IsAmount(want[Box::txtDoWyplaty], e.doWyplaty)) << "txtDoWyplaty";
            EXPECT_TRUE(IsAmount(want[Box::txtPodZaliczka], e.zaliczka)) << "txtPodZaliczka";
            EXPECT_TRUE(IsAmount(want[Box::txtPodPodstawa], e.podstawa)) << "txtPodPodstawa";
        }
        if (e.odliczone) {
            EXPECT_TRUE(IsAmount(want[Box::txtPodZdroWart], *e.odliczone)) << "txtPodZdroWart";
        }
        // A PIT-8A bill must show no contribution totals at all, not zeros.
        if (e.pit == kPit8A) {
            for (const Box box : {Box::txtUbSpoPraWart, Box::txtUbZdPraWart, Box::txtUbSpoFirWart})
                EXPECT_EQ(want[box], std::nullopt) << BoxName(box).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BillFormula, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormulaCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The worked bill box by box, as it is printed.
TEST(BillFormula, WorkedBillInEveryBox) {
    // Social contributions are 2000.00 × 9.76 % = 195.20, plus 30.00 and 49.00, giving 274.20, so
    // income is 1725.80. Costs 20 % = 345.16, base 1380.64 rounds to 1381, and tax 18 % = 248.58.
    // Health 9 % of 1725.80 = 155.32 and deductible 7.75 % = 133.75, so the advance is 114.83
    // rounded to 115. Pay is 2000.00 − 274.20 − 155.32 − 115 = 1455.48. The employer pays 195.20 +
    // 130.00 + 33.40 + 49.00 + 2.00 = 409.60.
    const BillState s = ComputeBill(ExampleInputs());
    const std::pair<Box, Currency> boxes[] = {
        {Box::txtPozostalo, 0.00_zl},       {Box::txtKwotaRach, 2000.00_zl},    {Box::txtUbSpoPraPodst, 2000.00_zl},
        {Box::txtUbSpoFirPodst, 2000.00_zl}, {Box::txtKwotaRach2, 2000.00_zl},  {Box::txtUbEmPraWart, 195.20_zl},
        {Box::txtUbRePraWart, 30.00_zl},    {Box::txtUbChPraWart, 49.00_zl},    {Box::txtUbSpoPraWart, 274.20_zl},
        {Box::txtKwotaUbBiorca, 274.20_zl}, {Box::txtPodPrzychod, 1725.80_zl},  {Box::txtPodKoszWart, 345.16_zl},
        {Box::txtPodPodstawa, 1381_zl},     {Box::txtPodWartosc, 248.58_zl},    {Box::txtUbZdPraPodst, 1725.80_zl},
        {Box::txtUbZdPraWart, 155.32_zl},   {Box::txtKwotaZdro, 155.32_zl},     {Box::txtPodZdroWart, 133.75_zl},
        {Box::txtPodZaliczka, 115_zl},      {Box::txtKwotaPod, 115_zl},         {Box::txtUbEmFirWart, 195.20_zl},
        {Box::txtUbReFirWart, 130.00_zl},   {Box::txtUbWyFirWart, 33.40_zl},    {Box::txtUbFPFirWart, 49.00_zl},
        {Box::txtUbFGFirWart, 2.00_zl},     {Box::txtUbSpoFirWart, 409.60_zl},  {Box::txtKwotaUbDawca, 409.60_zl},
        {Box::txtDoWyplaty, 1455.48_zl},
    };
    for (const auto& [box, value] : boxes) EXPECT_TRUE(IsAmount(s[box], value)) << BoxName(box).toStdString();
    EXPECT_EQ(s.pit, kPit4);
    // Every flag must be set for the worked bill.
    for (int i = 0; i < kFlagCount; ++i) EXPECT_TRUE(s.flags[i]) << FlagName(static_cast<Flag>(i)).toStdString();
}

// A PIT-8A bill has no contribution at all, and an empty amount leaves only zeros in the tax.
TEST(BillFormula, Pit8ABillsAndEmptyAmountsShowNoContributions) {
    // Both 150.00 under the 200.00 limit and an empty amount are PIT-8A, and neither may show a
    // contribution or set a flag.
    for (const Amount amount : {Amount(150.00_zl), Amount()}) {
        BillInputs in = ExampleInputs();
        in.WartBrutto = amount;
        const BillState s = ComputeBill(in);
        EXPECT_EQ(s.pit, kPit8A);
        for (const Box box : {Box::txtUbEmPraWart, Box::txtUbRePraWart, Box::txtUbChPraWart, Box::txtUbSpoPraWart,
                              Box::txtKwotaUbBiorca, Box::txtUbZdPraWart, Box::txtKwotaZdro, Box::txtPodZdroWart,
                              Box::txtUbEmFirWart, Box::txtUbReFirWart, Box::txtUbWyFirWart, Box::txtUbFPFirWart,
                              Box::txtUbFGFirWart, Box::txtUbSpoFirWart, Box::txtKwotaUbDawca})
            EXPECT_EQ(s[box], std::nullopt) << BoxName(box).toStdString();
        for (int i = 0; i < kFlagCount; ++i) EXPECT_FALSE(s.flags[i]);
    }
    // An empty amount leaves the amount boxes empty but the tax boxes at 0.
    BillInputs in = ExampleInputs();
    in.WartBrutto.reset();
    const BillState s = ComputeBill(in);
    for (const Box box : {Box::txtPozostalo, Box::txtKwotaRach, Box::txtUbSpoPraPodst, Box::txtPodPrzychod,
                          Box::txtUbZdPraPodst, Box::txtDoWyplaty})
        EXPECT_EQ(s[box], std::nullopt) << BoxName(box).toStdString();
    for (const Box box : {Box::txtPodKoszWart, Box::txtPodPodstawa, Box::txtPodWartosc, Box::txtPodZaliczka})
        EXPECT_EQ(s[box], 0_zl) << BoxName(box).toStdString();
}

}  // namespace
