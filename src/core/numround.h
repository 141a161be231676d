// Rounding of amounts. Every contribution, cost and tax amount goes through here, so that an amount
// typed as 1.005 rounds as the user reads it (1.01) and not as its binary neighbour (1.00499...):
// the value is first written with 15 significant digits, and that decimal is rounded half away from
// zero. The result never depends on the user's locale.
#pragma once

#include "platform/dao/currency.h"

#include <QVariant>

#include <optional>

namespace core {

// decimals may be negative (-1 rounds to tens). NaN and infinities come back unchanged.
double NumRound(double value, int decimals);

// Null (no value) stays Null.
std::optional<double> NumRound(std::optional<double> value, int decimals);

// An amount, exactly: half away from zero at the given places (4 or more leave it as it is). A
// result beyond the range throws std::overflow_error.
inline dao::Currency NumRound(dao::Currency value, int decimals) { return value.rounded(decimals); }
inline std::optional<dao::Currency> NumRound(std::optional<dao::Currency> value, int decimals) {
    if (!value) return std::nullopt;
    return value->rounded(decimals);
}

// A field or control value: Null stays Null, an empty text counts as 0, a number, an amount or a
// text holding a number (C notation) is rounded. Anything else throws std::invalid_argument, which
// the caller's own error handling reports.
std::optional<double> NumRound(const QVariant& value, int decimals);

}  // namespace core
