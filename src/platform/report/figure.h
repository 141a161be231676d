// Figures in a printout: an amount, a count, a date, a document's number. Cut short at its box's
// edge, or wrapped and cut below it, a figure reads as another; so it is drawn whole on one line,
// in a smaller size where its box is too narrow, down to a size still read on paper.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <functional>

namespace report {

// Whether a text is a figure: a line with a digit and no letter, or one word with a digit.
bool IsFigure(const QString& text);

// The widest advance in `metrics` of the characters amounts, counts and dates are made of.
double WidestFigureChar(const QFontMetricsF& metrics);

// The smallest size a figure is drawn at, in points: the smallest the templates set any figure in
// (the accounting note's and the tax forms' columns), so that a figure made smaller is never
// harder to read than the printouts' own; below it (the forms' 4.5-5.5 pt notes are prose) the
// digits 3, 6, 8 and 9 are no longer told apart safely on paper. A figure set smaller by its
// template keeps its size.
inline constexpr double kFigureFloorPoints = 6;

// A figure as drawn: its font (pixel size in twips) and its text, broken into lines between its
// digit groups where even the floor's size is too wide for its box; the box then grows to hold them.
struct FittedFigure {
    QFont font;
    QString text;
    int lines = 1;
};

// How far a figure's text keeps from a neighbour's on its line, in ems of its own size: a reader of
// the text layer (as pdftotext) joins texts nearer than about an em into one, and "1" beside
// "9 999 999 999,99" would read as 19 999 999 999,99.
inline constexpr double kFigureGapEms = 1.1;

// `text` in `font` (pixel size in twips, measured by `metrics`, whose WidestFigureChar is `widest`)
// for a box `width` twips wide, whose neighbour's text on the side its alignment leaves free (both
// sides, when `centred`) stands `clearance` twips beyond the box's edge. It is made smaller where
// wider than its box, or nearer that text than kFigureGapEms, to kFigureFloorPoints at the least.
// `advance`, where given, measures a text in `font` as `metrics` does (a caller that keeps the
// measures it took).
FittedFigure FitFigure(const QFont& font, const QFontMetricsF& metrics, double widest, const QString& text, double width,
                       double clearance, bool centred, const std::function<double(const QString&)>& advance = {});

}  // namespace report
