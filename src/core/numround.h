// Rounding of amounts. Every contribution, cost and tax amount goes through here, so that an amount
// typed as 1.005 rounds as the user reads it (1.01) and not as its binary neighbour (1.00499...):
// the value is first written with 15 significant digits, and that decimal is rounded half away from
// zero. The result never depends on the user's locale.
#pragma once

#include <QVariant>

#include <optional>

namespace core {

// decimals may be negative (-1 rounds to tens). NaN and infinities come back unchanged.
double NumRound(double value, int decimals);

// Null (no value) stays Null.
std::optional<double> NumRound(std::optional<double> value, int decimals);

// A field or control value: Null stays Null, an empty text counts as 0, a number or a text holding
// a number (C notation) is rounded. Anything else throws std::invalid_argument, which the caller's
// own error handling reports.
std::optional<double> NumRound(const QVariant& value, int decimals);

}  // namespace core
