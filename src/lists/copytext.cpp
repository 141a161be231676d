/*
 * Turns cell values into clipboard text. CopyCellText flattens each value to a single line.
 * CopyLine joins those cells into one row.
 */
#include "lists/copytext.h"

#include "lists/formats.h"

namespace lists {

QString CopyCellText(const dao::Value& value, const QString& format) {
    std::optional<dao::Currency> amount;
    // Only a text value in an amount-format column is reparsed; when tryFromText gives nothing,
    // the value goes to StandardText unchanged.
    if (IsAmountFormat(format) && value.typeId() == QMetaType::QString)
        amount = dao::Currency::tryFromText(value.toString());
    const QString text = StandardText(amount ? QVariant::fromValue(*amount) : value);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Example: "a\r\nb" gives "a b", but "a\n\nb" gives "a  b", because two equal break
        // characters count as two breaks.
        if (c == u'\r' || c == u'\n') {
            // A pair of different break characters is one break.
            if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) ++i;
            out += QLatin1Char(' ');
        } else if (c == u'\t') {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString CopyLine(const QStringList& cells) {
    QString line;
    for (const QString& c : cells) {
        line += c;
        // The last cell gets a tab too, so cells a, b give "a\tb\t\r\n".
        line += QLatin1Char('\t');
    }
    line += QStringLiteral("\r\n");
    return line;
}

}  // namespace lists
