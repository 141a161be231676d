// A page laid out and written as PDF from a logic library: what the report engine will do with
// Qt Gui alone (QPainter, QPdfWriter, QTextDocument), proven here before it is written.
#pragma once

#include <QString>

namespace wallprobe {

// Writes one A4 page with a heading and a table of `rows` lines to `path`; false when it cannot.
bool WritePage(const QString& path, int rows);

}  // namespace wallprobe
