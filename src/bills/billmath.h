// Arithmetic on nullable amounts shared by the step chain and the closed form, so that both make
// the same operations in the same order and agree to the last unit.
#pragma once

#include "bills/billboxes.h"
#include "core/numround.h"

#include <algorithm>

namespace bills::math {

using dao::Currency;

// A difference with an empty operand is empty.
inline Amount Sub(Amount a, Amount b) {
    if (!a || !b) return std::nullopt;
    return *a - *b;
}

// base × rate / 100, rounded once to grosze; empty when either is empty.
inline Amount Part(Amount base, Rate rate) {
    if (!base || !rate) return std::nullopt;
    return base->percent(*rate, 2);
}

// The year rules look at years after 2005; an unknown year is not one.
inline bool WholeZlotyYear(std::optional<int> year) { return year && *year > 2005; }

// The deductible health as far as the tax takes it: never more than the tax itself, so that the
// advance tax never changes sign (never below zero for an ordinary bill). Nothing is deducted
// without a deductible or without a tax.
inline Amount HealthCounted(Amount tax, Amount deductible) {
    if (!tax || !deductible) return std::nullopt;
    return *tax >= Currency{} ? std::min(*deductible, *tax) : std::max(*deductible, *tax);
}

// Tax less the health deducted from it.
inline Amount TaxLessHealth(Amount tax, Amount counted) {
    if (!tax) return std::nullopt;
    return *tax - counted.value_or(Currency{});
}

// Advance tax: whole złoty from 2006, tens of grosze before.
inline int AdvanceTaxDecimals(std::optional<int> year) { return WholeZlotyYear(year) ? 0 : 1; }

}  // namespace bills::math
