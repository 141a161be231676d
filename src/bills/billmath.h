// Arithmetic on nullable amounts shared by the step chain and the closed form, so that both make
// the same operations in the same order and agree to the last bit.
#pragma once

#include "bills/billboxes.h"
#include "core/numround.h"

#include <algorithm>

namespace bills::math {

// A difference with an empty operand is empty.
inline Amount Sub(Amount a, Amount b) {
    if (!a || !b) return std::nullopt;
    return *a - *b;
}

// base × rate / 100, rounded to grosze; empty when either is empty.
inline Amount Part(Amount base, Amount rate) {
    if (!base || !rate) return std::nullopt;
    return core::NumRound(*base * *rate / 100, 2);
}

// The year rules look at years after 2005; an unknown year is not one.
inline bool WholeZlotyYear(std::optional<int> year) { return year && *year > 2005; }

// Tax less the deductible health, the deduction counted only up to the tax itself, so that the
// advance tax never changes sign (never below zero for an ordinary bill).
inline Amount TaxLessHealth(Amount tax, double deductible) {
    if (!tax) return std::nullopt;
    const double counted = *tax >= 0 ? std::min(deductible, *tax) : std::max(deductible, *tax);
    return *tax - counted;
}

// Advance tax: whole złoty from 2006, tens of grosze before.
inline int AdvanceTaxDecimals(std::optional<int> year) { return WholeZlotyYear(year) ? 0 : 1; }

}  // namespace bills::math
