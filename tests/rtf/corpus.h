// The template corpus of the RTF suites and a description of a document that two documents which
// show the same compare equal by.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

class QTextDocument;

// Readable failures: texts as UTF-8 rather than bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testrtf {

// File names of the corpus templates ("rachunek.rtf", ...).
QStringList CorpusNames();
QByteArray LoadCorpus(const QString& name);

// One line per paragraph, table, cell and run: text, fonts, sizes, styles, colours, alignment,
// indents, spacing, tabs, lists, page breaks, pictures.
QStringList Describe(const QTextDocument& doc);

}  // namespace testrtf
