// The text formats: separated values (5, 6, 7, 9), DIF (2), XML (36), MS-DOS and paginated text
// (8, 10).
#include "platform/export/detail.h"

#include <QXmlStreamWriter>

namespace exporter {

namespace {

bool NeedsQuotes(const QString& text, const QString& delimiter, const QString& quote) {
    return text.contains(delimiter) || text.contains(quote) || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\t'));
}

QString Quoted(const QString& text, const QString& quote) {
    QString doubled = text;
    doubled.replace(quote, quote + quote);
    return quote + doubled + quote;
}

// A spreadsheet runs a cell beginning with one of these as a formula. A text cell so beginning is
// written after an apostrophe, which a spreadsheet reads as "text follows" (the common guard
// against formula injection); numbers and dates are never touched.
QString JakoTekst(const QString& text) {
    static const QString kFormula = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && kFormula.contains(text.front()) ? QLatin1Char('\'') + text : text;
}

// XML 1.0 allows no control characters other than tab and line breaks.
QString XmlSafe(QString text) {
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) ||
               c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
    });
    return text;
}

}  // namespace

Result WriteSeparated(const RapEksportOpcje& o, const ExportSource& source) {
    const qint16 code = o.FormatType;
    const bool tabs = code == kTsv || code == kTabText;
    const QString delimiter = tabs ? QStringLiteral("\t")
                              : o.CharFieldDelimiter.isEmpty() ? QStringLiteral(",")
                                                                : o.CharFieldDelimiter;
    const QString quote = code == kTabText || o.CharStringDelimiter.isEmpty() ? QStringLiteral("\"") : o.CharStringDelimiter;
    // CSV and TSV write plain values unless asked for the report's format; 7 and 9 are the
    // report's formatted text.
    const bool formatted = code == kCharSeparated || code == kTabText;
    const bool numbers = formatted || o.UseReportNumberFormat;
    const bool dates = formatted || o.UseReportDateFormat;
    const bool quoteTexts = code == kCsv || code == kCharSeparated;
    const DataView& data = source.data;

    QString out;
    auto field = [&](int column, const QString& value, bool isText) {
        if (column > 0) out += delimiter;
        const QString text = isText ? JakoTekst(value) : value;
        out += (isText && quoteTexts) || NeedsQuotes(text, delimiter, quote) ? Quoted(text, quote) : text;
    };
    for (int c = 0; c < data.columns.size(); ++c) field(c, data.columns[c].heading, true);
    out += QLatin1String("\r\n");
    for (const QList<Cell>& record : data.records) {
        for (int c = 0; c < data.columns.size(); ++c) {
            const Column& column = data.columns[c];
            const Cell cell = c < record.size() ? record[c] : Cell{};
            field(c, detail::CellText(column, cell, numbers, dates), column.kind == ColumnKind::Text);
        }
        out += QLatin1String("\r\n");
    }
    // The byte-order mark makes spreadsheets read the file as UTF-8 rather than in the system's
    // code page, which would garble the Polish letters.
    return detail::SaveFile(o.DiskFileName, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

Result WriteDif(const RapEksportOpcje& o, const ExportSource& source) {
    const DataView& data = source.data;
    QString out;
    auto item = [&](const QString& topic, int vector, int value, const QString& text) {
        out += topic + QStringLiteral("\r\n%1,%2\r\n").arg(vector).arg(value) + Quoted(text, QStringLiteral("\"")) +
               QLatin1String("\r\n");
    };
    item(QStringLiteral("TABLE"), 0, 1, source.title);
    item(QStringLiteral("VECTORS"), 0, int(data.columns.size()), QString());
    item(QStringLiteral("TUPLES"), 0, int(data.records.size()), QString());
    for (int c = 0; c < data.columns.size(); ++c) item(QStringLiteral("LABEL"), c + 1, 0, data.columns[c].heading);
    item(QStringLiteral("DATA"), 0, 0, QString());
    for (const QList<Cell>& record : data.records) {
        out += QLatin1String("-1,0\r\nBOT\r\n");
        for (int c = 0; c < data.columns.size(); ++c) {
            const Column& column = data.columns[c];
            const Cell cell = c < record.size() ? record[c] : Cell{};
            double number = 0;
            QString amount;
            if (column.kind == ColumnKind::Number && !o.UseReportNumberFormat && detail::AmountText(cell.value, &amount)) {
                // Every digit of an amount, where a double written to 15 of them would lose grosze.
                out += QStringLiteral("0,%1\r\nV\r\n").arg(amount);
            } else if (column.kind == ColumnKind::Number && !o.UseReportNumberFormat && detail::NumberValue(cell.value, &number)) {
                out += QStringLiteral("0,%1\r\nV\r\n").arg(QString::number(number, 'g', 15));
            } else if (cell.value.isNull() || !cell.value.isValid()) {
                out += QLatin1String("1,0\r\n\"\"\r\n");
            } else {
                const QString text = detail::CellText(column, cell, o.UseReportNumberFormat, o.UseReportDateFormat);
                out += QLatin1String("1,0\r\n") + Quoted(text, QStringLiteral("\"")) + QLatin1String("\r\n");
            }
        }
    }
    out += QLatin1String("-1,0\r\nEOD\r\n");
    return detail::SaveFile(o.DiskFileName, out.toUtf8());
}

Result WriteXml(const RapEksportOpcje& o, const ExportSource& source) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Raport"));
    xml.writeAttribute(QStringLiteral("tytul"), XmlSafe(source.title));
    const DataView& data = source.data;
    for (const QList<Cell>& record : data.records) {
        xml.writeStartElement(QStringLiteral("Rekord"));
        for (int c = 0; c < data.columns.size(); ++c) {
            const Column& column = data.columns[c];
            const Cell cell = c < record.size() ? record[c] : Cell{};
            xml.writeStartElement(QStringLiteral("Pole"));
            xml.writeAttribute(QStringLiteral("nazwa"), XmlSafe(column.name));
            // A reader turns a literal CR into a line feed: CR goes as a character reference.
            const QStringList pieces = XmlSafe(detail::CellText(column, cell, false, false)).split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
                xml.writeCharacters(pieces[i]);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return detail::SaveFile(o.DiskFileName, bytes);
}

Result WritePageText(const RapEksportOpcje& o, const ExportSource& source) {
    const bool dos = o.FormatType == kDosText;
    const QString lineEnd = dos ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (int p = 0; p < source.pages.size(); ++p) {
        // MS-DOS text runs the pages on with an empty line between; paginated text starts each
        // page after a form feed.
        if (p > 0) out += dos ? lineEnd : QStringLiteral("\f");
        for (const QString& line : PageLines(source.pages[p])) out += line + lineEnd;
    }
    return detail::SaveFile(o.DiskFileName, dos ? ToCp852(out) : out.toUtf8());
}

}  // namespace exporter
