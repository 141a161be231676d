// The text that copying rows puts on the clipboard: one line per row, cells separated by tabs.
#pragma once

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

namespace lists {

// A cell: the value's standard text with every line break (CR LF, LF CR, a lone CR or LF) and
// every tab turned into one space, so a row stays one line; nothing else of the text changes. In
// a column of amount format `format`, an exact sum, which comes as a text, is copied as the
// column's other amounts are.
QString CopyCellText(const dao::Value& value, const QString& format = QString());

// One line: each cell followed by a tab, then CR LF.
QString CopyLine(const QStringList& cells);

}  // namespace lists
