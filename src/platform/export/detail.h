// Helpers the writers share.
#pragma once

#include "platform/export/model.h"
#include "platform/export/writers.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace exporter::detail {

// Writes every file to a temporary file beside it, then puts them in place, the first path last:
// until everything is written no target is touched.
Result SaveFiles(const QList<QPair<QString, QByteArray>>& files);
inline Result SaveFile(const QString& path, const QByteArray& bytes) { return SaveFiles({{path, bytes}}); }

// A value as plain data: Null empty, a number with a decimal point and no grouping (an amount with
// its two decimals), a date as yyyy-mm-dd, anything else as its text.
QString PlainValue(const QVariant& value);
// The text of a cell: what the report shows, or the plain value when `asReport` is false for its
// kind (numbers with `numbers`, dates with `dates`).
QString CellText(const Column& column, const Cell& cell, bool numbers, bool dates);
// The significant digits every decimal of at most as many keeps through a double and back.
inline constexpr int kExactDigits = 15;
// A number cell's value as a double; false for Null, a value that is no number, or an amount of
// more than kExactDigits significant digits, which no double holds exactly (a cell writes its text).
bool NumberValue(const QVariant& value, double* out);
// An amount (the money type, or a text that reads as one) as its exact decimal, "-1234.5"; false
// for anything else.
bool AmountText(const QVariant& value, QString* out);

// The texts of a page in lines, top to bottom, each line left to right: texts less than 120 twips
// (a line of 6 to the inch) below a line's first text belong to that line.
QList<QList<PositionedText>> Lines(const PageView& page);

// The pages `first` to `last` (1-based) clamped to the pages there are; all of them with `all`.
QList<PageView> PageRange(const QList<PageView>& pages, bool all, int first, int last);

}  // namespace exporter::detail
