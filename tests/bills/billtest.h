// Shared by the bill calculation suites: the definition of the worked bill and comparisons that
// name the boxes that differ.
#pragma once

#include "bills/billcalculation.h"
#include "bills/billformula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace billtest {

using namespace bills;

// All three switches and the rates of the worked bill.
inline DefinitionTerms ExampleDefinition() {
    DefinitionTerms d;
    d.UbSpoPraLicz = d.UbZdPraLicz = d.UbSpoFirLicz = true;
    d.UbEmPraProc = 9.76;
    d.UbRePraProc = 1.50;
    d.UbChPraProc = 2.45;
    d.UbZdPraProc = 9.00;
    d.PodZdroProc = 7.75;
    d.PodKoszProc = 20;
    d.PodStawProc = 18;
    d.UbEmFirProc = 9.76;
    d.UbReFirProc = 6.50;
    d.UbWyFirProc = 1.67;
    d.UbFPFirProc = 2.45;
    d.UbFGFirProc = 0.10;
    return d;
}

// Contract 3000.00 with 1000.00 billed, PIT-8A limit 200.00, dated 2019.
inline BillInputs ExampleInputs() {
    BillInputs in;
    in.WartUmowy = 3000.00;
    in.Zaplacono = 1000.00;
    in.WartBrutto = 2000.00;
    in.definition = ExampleDefinition();
    in.params.ParUmoKwota8A = 200.00;
    in.year = 2019;
    return in;
}

inline ContractTerms TermsOf(const BillInputs& in) {
    return ContractTerms{true, in.WartUmowy, in.Zaplacono, in.definition};
}

// What the bill form does for a new bill: parameters and date first, then the contract.
inline void LoadNewBill(BillCalculation& calc, const BillInputs& in) {
    calc.setParams(in.params);
    calc.setYear(in.year);
    calc.loadContractTerms(TermsOf(in));
}

inline std::string Text(const Amount& a) {
    return a ? QString::number(*a, 'g', 17).toStdString() : std::string("empty");
}

// Every box, tick and the declaration that differ, by name.
inline std::string Differences(const BillState& got, const BillState& want) {
    std::string out;
    for (int i = 0; i < kBoxCount; ++i) {
        const auto box = static_cast<Box>(i);
        if (got[box] != want[box])
            out += BoxName(box).toStdString() + ": " + Text(got[box]) + " instead of " + Text(want[box]) + "\n";
    }
    for (int i = 0; i < kFlagCount; ++i) {
        const auto flag = static_cast<Flag>(i);
        if (got[flag] != want[flag])
            out += FlagName(flag).toStdString() + ": " + (got[flag] ? "ticked" : "unticked") + "\n";
    }
    if (got.pit != want.pit) out += "cmbPIT: " + got.pit.toStdString() + " instead of " + want.pit.toStdString() + "\n";
    return out;
}

inline ::testing::AssertionResult SameState(const BillState& got, const BillState& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Differences(got, want);
}

// An amount to the grosz (differences carry binary noise that the boxes do not show).
inline ::testing::AssertionResult IsAmount(const Amount& got, const Amount& want) {
    if (!got && !want) return ::testing::AssertionSuccess();
    if (got && want && std::fabs(*got - *want) < 1e-9) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(got) << " instead of " << Text(want);
}

}  // namespace billtest
