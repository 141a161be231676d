// RTF text from plain text, shared by the writer and the fill.
#pragma once

#include <QByteArray>
#include <QStringView>

namespace rtf::detail {

enum class Escape {
    Document,  // Windows-1250 letters as \'hh, the rest as \uN? (the document declares \uc1)
    Value,     // every letter beyond ASCII as \uN followed by its Windows-1250 \'hh or '?'
};

// Appends `text` so that it reads back as exactly that text. Control words it writes end with a
// space, so whatever follows cannot run into them.
void AppendEscaped(QByteArray& out, QStringView text, Escape mode);

}  // namespace rtf::detail
