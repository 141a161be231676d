// A bill loaded from its contract settles, through the step chain, to what the closed form
// computes; the worked bills pin the figures themselves.
#include "bills/billtest.h"

#include <cctype>
#include <ostream>
#include <string>

namespace {

using namespace billtest;

struct Expected {
    Amount doWyplaty;
    Amount zaliczka;
    Amount podstawa;
};

struct FormulaCase {
    const char* name;
    BillInputs in;       // in.WartBrutto: the proposed rest, or the amount typed after the load
    bool typed = false;
    std::optional<Expected> expected;
};

void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.name; }

// The worked bill with some inputs changed.
template <typename Change>
BillInputs Example(Change change) {
    BillInputs in = ExampleInputs();
    change(in);
    if (in.WartUmowy) in.WartBrutto = *in.WartUmowy - in.Zaplacono;
    else in.WartBrutto.reset();
    return in;
}
BillInputs Example() {
    return Example([](BillInputs&) {});
}
BillInputs ExampleTyped(Amount amount, double limit = 200.00) {
    BillInputs in = ExampleInputs();
    in.WartBrutto = amount;
    in.params.ParUmoKwota8A = limit;
    return in;
}

// Contract 1000.00, nothing billed, no limit, 2019, with the given switches and every rate one
// value unless changed.
BillInputs Plain(bool social, bool health, bool employer, Amount rate) {
    BillInputs in;
    in.WartUmowy = 1000.00;
    in.WartBrutto = 1000.00;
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
BillInputs Ties(double amount, double limit) {
    BillInputs in = Plain(true, true, true, 1.0);
    in.definition.PodKoszProc = 20;
    in.definition.PodStawProc = 18;
    in.definition.UbZdPraProc = 9;
    in.definition.PodZdroProc = 7.75;
    in.WartBrutto = amount;
    in.params.ParUmoKwota8A = limit;
    return in;
}

const FormulaCase kCases[] = {
    {"worked bill 2019", Example(), false, Expected{1455.48, 115, 1381}},
    {"worked bill 2005", Example([](BillInputs& in) { in.year = 2005; }), false,
     Expected{1455.68, 114.8, 1380.64}},
    {"worked bill typed 150.00 is PIT-8A", ExampleTyped(150.00), true, Expected{128.00, 22, 120}},
    {"year 2006 rounds like later years", Example([](BillInputs& in) { in.year = 2006; }), false,
     Expected{1455.48, 115, 1381}},
    {"no date keeps the grosze", Example([](BillInputs& in) { in.year.reset(); }), false,
     Expected{1455.68, 114.8, 1380.64}},
    {"whole-zloty switch on in 2005", Example([](BillInputs& in) {
         in.year = 2005;
         in.params.ParUmoZaoPodst = true;
     }),
     false, Expected{1455.68, 114.8, 1381}},
    {"whole-zloty switch on in 2019", Example([](BillInputs& in) { in.params.ParUmoZaoPodst = true; }),
     false, Expected{1455.48, 115, 1381}},
    {"amount equal to the limit is PIT-8A", ExampleTyped(200.50, 200.50), true, Expected{171.50, 29, 160}},
    {"one grosz above the limit is PIT-4", ExampleTyped(200.51, 200.50), true, Expected{146.45, 11, 138}},
    {"proposed amount equal to the limit", Example([](BillInputs& in) { in.params.ParUmoKwota8A = 2000.00; }),
     false, std::nullopt},
    {"empty contract amount", Example([](BillInputs& in) { in.WartUmowy.reset(); }), false,
     Expected{std::nullopt, 0, 0}},
    {"fully billed contract proposes 0", Example([](BillInputs& in) { in.Zaplacono = 3000.00; }), false,
     Expected{0, 0, 0}},
    {"typed 0 with limit 0", ExampleTyped(0.0, 0.0), true, Expected{0, 0, 0}},
    {"overbilled contract proposes a negative amount", Example([](BillInputs& in) { in.Zaplacono = 3500.00; }),
     false, std::nullopt},
    {"negative bill above a negative limit mirrors the worked bill", ExampleTyped(-2000.00, -5000.00), true,
     Expected{-1455.48, -115, -1381}},
    {"empty rates", Plain(true, true, true, std::nullopt), false, Expected{1000, std::nullopt, 1000}},
    {"zero rates", Plain(true, true, true, 0.0), false, Expected{1000, 0, 1000}},
    {"switches off above the limit", Example([](BillInputs& in) {
         in.definition.UbSpoPraLicz = in.definition.UbZdPraLicz = in.definition.UbSpoFirLicz = false;
     }),
     false, std::nullopt},
    {"health only, advance tax tie 66.5", [] {
         BillInputs in = Ties(1000.00, 0);
         in.definition.UbSpoPraLicz = in.definition.UbSpoFirLicz = false;
         return in;
     }(),
     true, Expected{843.00, 67, 800}},
    {"contribution ties 0.125", Ties(12.50, 0), true, Expected{10.02, 1, 10}},
    {"contribution ties -0.125", Ties(-12.50, -100), true, Expected{-10.02, -1, -10}},
    {"deductible health above the tax leaves no advance tax",
     Example([](BillInputs& in) { in.definition.PodZdroProc = 50; }), false, Expected{1570.48, 0, 1381}},
    {"empty tax rate", Example([](BillInputs& in) { in.definition.PodStawProc.reset(); }), false,
     Expected{1570.48, std::nullopt, 1381}},
    {"social switch off, health on", Example([](BillInputs& in) { in.definition.UbSpoPraLicz = false; }),
     false, std::nullopt},
    {"employer switch only", Example([](BillInputs& in) {
         in.definition.UbSpoPraLicz = in.definition.UbZdPraLicz = false;
     }),
     false, std::nullopt},
};

class BillFormula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(BillFormula, ChainSettlesToTheClosedForm) {
    const FormulaCase& c = GetParam();
    const BillState want = ComputeBill(c.in);

    // a fresh form
    BillCalculation fresh;
    LoadNewBill(fresh, c.in);
    if (c.typed) fresh.setValue(Box::txtWartBrutto, c.in.WartBrutto);
    EXPECT_TRUE(SameState(fresh.state(), want)) << "fresh form";

    // a form that showed another bill: the new contract replaces everything it computed
    BillCalculation reused;
    BillInputs other = ExampleInputs();
    other.definition.UbEmPraProc = 20;
    other.definition.UbZdPraProc = 3;
    LoadNewBill(reused, other);
    reused.setValue(Box::txtPodKoszWart, 1.23);  // typed over a computed cost
    LoadNewBill(reused, c.in);
    if (c.typed) reused.setValue(Box::txtWartBrutto, c.in.WartBrutto);
    EXPECT_TRUE(SameState(reused.state(), want)) << "form that held another bill";

    if (c.expected) {
        EXPECT_TRUE(IsAmount(want[Box::txtDoWyplaty], c.expected->doWyplaty)) << "txtDoWyplaty";
        EXPECT_TRUE(IsAmount(want[Box::txtPodZaliczka], c.expected->zaliczka)) << "txtPodZaliczka";
        EXPECT_TRUE(IsAmount(want[Box::txtPodPodstawa], c.expected->podstawa)) << "txtPodPodstawa";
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
    const BillState s = ComputeBill(ExampleInputs());
    const std::pair<Box, double> boxes[] = {
        {Box::txtPozostalo, 0.00},       {Box::txtKwotaRach, 2000.00},    {Box::txtUbSpoPraPodst, 2000.00},
        {Box::txtUbSpoFirPodst, 2000.00}, {Box::txtKwotaRach2, 2000.00},  {Box::txtUbEmPraWart, 195.20},
        {Box::txtUbRePraWart, 30.00},    {Box::txtUbChPraWart, 49.00},    {Box::txtUbSpoPraWart, 274.20},
        {Box::txtKwotaUbBiorca, 274.20}, {Box::txtPodPrzychod, 1725.80},  {Box::txtPodKoszWart, 345.16},
        {Box::txtPodPodstawa, 1381},     {Box::txtPodWartosc, 248.58},    {Box::txtUbZdPraPodst, 1725.80},
        {Box::txtUbZdPraWart, 155.32},   {Box::txtKwotaZdro, 155.32},     {Box::txtPodZdroWart, 133.75},
        {Box::txtPodZaliczka, 115},      {Box::txtKwotaPod, 115},         {Box::txtUbEmFirWart, 195.20},
        {Box::txtUbReFirWart, 130.00},   {Box::txtUbWyFirWart, 33.40},    {Box::txtUbFPFirWart, 49.00},
        {Box::txtUbFGFirWart, 2.00},     {Box::txtUbSpoFirWart, 409.60},  {Box::txtKwotaUbDawca, 409.60},
        {Box::txtDoWyplaty, 1455.48},
    };
    for (const auto& [box, value] : boxes) EXPECT_TRUE(IsAmount(s[box], value)) << BoxName(box).toStdString();
    EXPECT_EQ(s.pit, kPit4);
    for (int i = 0; i < kFlagCount; ++i) EXPECT_TRUE(s.flags[i]) << FlagName(static_cast<Flag>(i)).toStdString();
}

// A PIT-8A bill has no contribution at all, and an empty amount leaves only zeros in the tax.
TEST(BillFormula, Pit8ABillsAndEmptyAmountsShowNoContributions) {
    for (const Amount amount : {Amount(150.00), Amount()}) {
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
    BillInputs in = ExampleInputs();
    in.WartBrutto.reset();
    const BillState s = ComputeBill(in);
    for (const Box box : {Box::txtPozostalo, Box::txtKwotaRach, Box::txtUbSpoPraPodst, Box::txtPodPrzychod,
                          Box::txtUbZdPraPodst, Box::txtDoWyplaty})
        EXPECT_EQ(s[box], std::nullopt) << BoxName(box).toStdString();
    for (const Box box : {Box::txtPodKoszWart, Box::txtPodPodstawa, Box::txtPodWartosc, Box::txtPodZaliczka})
        EXPECT_EQ(s[box], 0.0) << BoxName(box).toStdString();
}

}  // namespace
