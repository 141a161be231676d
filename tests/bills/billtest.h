// Shared by the bill calculation suites: the worked bill (billsample.h) and comparisons that name
// the boxes that differ.
#pragma once

#include "bills/billcalculation.h"
#include "bills/billformula.h"
#include "bills/billsample.h"

#include <gtest/gtest.h>

#include <string>

namespace billtest {

using namespace bills;

// Amounts print in the shortest currency text, and an amount with no value prints as "empty", so a
// missing amount and a zero look different in a failure message.
inline std::string Text(const Amount& a) {
    return a ? a->toText(Currency::TextForm::C, Currency::kShortest).toStdString() : std::string("empty");
}
// Rates print with 17 significant digits, so two rates that differ only in their last bits still
// print differently.
inline std::string Text(const Rate& r) { return r ? QString::number(*r, 'g', 17).toStdString() : std::string("empty"); }

// Every box, tick and the declaration that differ, by name.
inline std::string Differences(const BillState& got, const BillState& want) {
    std::string out;
    // Each box is checked twice, once for its amount and once for its rate, so one box can add two
    // lines.
    for (int i = 0; i < kBoxCount; ++i) {
        const auto box = static_cast<Box>(i);
        if (got[box] != want[box])
            out += BoxName(box).toStdString() + ": " + Text(got[box]) + " instead of " + Text(want[box]) + "\n";
        if (got.rate(box) != want.rate(box))
            out += BoxName(box).toStdString() + ": " + Text(got.rate(box)) + " instead of " + Text(want.rate(box)) + "\n";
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
    // The full difference list is built only when the states are unequal.
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Differences(got, want);
}

// An amount, exactly.
inline ::testing::AssertionResult IsAmount(const Amount& got, const Amount& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(got) << " instead of " << Text(want);
}

}  // namespace billtest
