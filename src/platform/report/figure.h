// Figures in a printout: an amount, a count, a date, a document's number. Cut short at its box's
// edge, or wrapped and cut below it, a figure reads as another; so it is drawn whole on one line,
// in a smaller size where its box is too narrow.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace report {

// Whether a text is a figure: a line with a digit and no letter, or one word with a digit.
bool IsFigure(const QString& text);

// The widest advance in `metrics` of the characters amounts, counts and dates are made of.
double WidestFigureChar(const QFontMetricsF& metrics);

// `font` (pixel size in twips, measured by `metrics`, whose WidestFigureChar is `widest`), made
// smaller where `text` is wider than `width` twips, so the line fits it whole.
QFont FittedFont(const QFont& font, const QFontMetricsF& metrics, double widest, const QString& text, double width);

}  // namespace report
