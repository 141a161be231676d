// One small report for every writer: Polish letters, a quote, delimiters, a tab, a line break,
// markup and RTF characters, a negative amount, a date and a Null; and the small readers the tests
// read the formats back with.
#pragma once

#include "platform/dao/currency.h"
#include "platform/export/model.h"
#include "platform/export/writers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace exporttest {

// Each name carries characters a writer has to escape or keep. kName1 has Polish letters, a double
// quote, a comma and a semicolon. kName2 has a CRLF, a bare LF and a tab. kName3 has HTML markup,
// an entity and RTF braces and backslashes.
inline const QString kName1 = QStringLiteral("Żółć \"Gęś\", ąę; x");
inline const QString kName2 = QStringLiteral("Linia1\r\nLinia2\nLinia3\tpo tabulatorze");
inline const QString kName3 = QStringLiteral("<b>&amp;</b> {\\rtf1} ŁÓDŹ");

// The report has three columns (text, number with a format, date with a format), three records and
// two pages. The second record's date is a null QVariant with empty text, which is the Null case.
inline exporter::ExportSource Source() {
    using namespace exporter;
    ExportSource s;
    s.title = QStringLiteral("Lista umów & rachunków");
    s.data.columns = {{QStringLiteral("kolNazwisko"), QStringLiteral("Nazwisko, imię"), ColumnKind::Text, {}, 2880},
                      {QStringLiteral("kolKwota"), QStringLiteral("Kwota"), ColumnKind::Number, QStringLiteral("#,##0.00"), 1440},
                      {QStringLiteral("kolData"), QStringLiteral("Data"), ColumnKind::Date, QStringLiteral("dd.mm.yyyy"), 1200}};
    // Amounts go through dao::Currency::fromText, so the cells hold currency values rather than
    // doubles. The literals are plain ASCII digits, so fromLatin1 is enough.
    const auto amount = [](const char* text) { return QVariant::fromValue(dao::Currency::fromText(QString::fromLatin1(text))); };
    // Each Cell pairs a value with its display text. The texts use space grouping and a decimal
    // comma, and are written out here rather than derived from the value.
    s.data.records = {
        {Cell{kName1, kName1}, Cell{amount("-1234.56"), QStringLiteral("-1 234,56")},
         Cell{QDate(2024, 3, 31), QStringLiteral("31.03.2024")}},
        {Cell{kName2, kName2}, Cell{amount("0.5"), QStringLiteral("0,50")}, Cell{QVariant(), QString()}},
        {Cell{kName3, kName3}, Cell{amount("898777777788777.73"), QStringLiteral("898 777 777 788 777,73")},
         Cell{QDate(2024, 1, 1), QStringLiteral("01.01.2024")}},
    };
    // The page has a bold heading at (1440, 720), then the name and the amount side by side on one
    // line at y 1200, at x 1440 and 4320.
    auto page = [](const QString& heading, const QString& name, const QString& amountText) {
        return PageView{{{1440, 720, heading, true}, {1440, 1200, name, false}, {4320, 1200, amountText, false}}};
    };
    // The pages are separate from the records: the second page shows kName3 with "100,00", an
    // amount no record has.
    s.pages = {page(QStringLiteral("Strona pierwsza"), kName1, QStringLiteral("-1 234,56")),
               page(QStringLiteral("Strona druga"), kName3, QStringLiteral("100,00"))};
    return s;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // An unopenable or missing file gives an empty array, so a comparison fails instead of the
    // test aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Separated values: a field in `quote` may hold anything, a doubled quote stands for one.
inline QList<QStringList> ReadSeparated(const QString& text, const QString& delimiter, const QString& quote) {
    // Rows end only at "\r\n" outside quotes, so a bare LF or a tab outside quotes stays in the
    // field. Text after the last "\r\n" is not returned. For example, a,"b""c" followed by "\r\n",
    // with "," and a double quote, gives one row {a, b"c}.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.mid(i, quote.size()) == quote) {
            i += quote.size();
            // Inside quotes everything is copied as is, including delimiters and line breaks,
            // until a quote that is not doubled.
            for (;;) {
                if (text.mid(i, quote.size()) == quote) {
                    if (text.mid(i + quote.size(), quote.size()) == quote) {
                        field += quote;
                        i += 2 * quote.size();
                        continue;
                    }
                    i += quote.size();
                    break;
                }
                field += text[i++];
            }
        } else if (text.mid(i, delimiter.size()) == delimiter) {
            row << field;
            field.clear();
            i += delimiter.size();
        } else if (text.mid(i, 2) == QLatin1String("\r\n")) {
            rows << (row << field);
            row.clear();
            field.clear();
            i += 2;
        } else {
            field += text[i++];
        }
    }
    return rows;
}

// The texts of the table cells, markup removed and entities read.
inline QStringList Cells(const QString& html) {
    QStringList out;
    // '.' does not cross line breaks here, so a cell's line breaks are expected as <br>, which are
    // turned back into "\n" below.
    static const QRegularExpression cell(QStringLiteral("<td(?: colspan=\"\\d+\")?>(.*?)</td>"));
    for (const auto& m : cell.globalMatch(html)) {
        QString t = m.captured(1);
        t.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")).replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        // &amp; is replaced last so each entity is read only once. For example, "&amp;lt;" becomes
        // "&lt;" and not "<". This is how kName3's literal "&amp;" survives the round trip.
        t.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << t;
    }
    return out;
}

// xlrd's view of the workbook: per sheet its name and rows of [type, value] (dates as "y-m-d").
inline std::optional<QJsonArray> Xlrd(const QString& path) {
    const QString python = QStringLiteral("/usr/bin/python3");
    // A missing python3 or xlrd gives nullopt, so callers can skip instead of failing.
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0) return std::nullopt;
    // Each sheet's ctype codes are xlrd's own. Sheets with more than six rows keep only the first
    // three and the last two, with nrows giving the full count.
    const char* script = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in sh.row(r):
            v = c.value
            if c.ctype == xlrd.XL_CELL_DATE:
                t = xlrd.xldate_as_tuple(v, book.datemode)
                v = '%04d-%02d-%02d' % t[:3]
            row.append([c.ctype, v])
        rows.append(row)
    out.append({'name': sh.name, 'nrows': sh.nrows, 'rows': rows if len(rows) <= 6 else rows[:3] + rows[-2:]})
json.dump(out, sys.stdout)
)";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    p.waitForFinished(120000);
    // A failing script is a non-fatal expectation. Output that is not a JSON array then yields an
    // empty array, not nullopt.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

}  // namespace exporttest
