// The text formats read back: separated values, DIF, XML, MS-DOS and paginated text.
#include "export/fixture.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using namespace exporter;
using exporttest::kName1;
using exporttest::kName2;
using exporttest::kName3;
using exporttest::ReadSeparated;

namespace {

// Keeps the temporary directory alive alongside the file's path and bytes. QTemporaryDir removes
// its directory when destroyed, so the written file lasts only as long as this struct.
struct Written {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

// Copies the options and points them at a file named name in a fresh temporary directory. It then
// runs Export on the shared test source and reads the file back. It is returned through unique_ptr
// so the directory lives as long as the caller holds it.
std::unique_ptr<Written> Write(RapEksportOpcje o, const QString& name) {
    auto w = std::make_unique<Written>();
    w->path = w->dir.filePath(name);
    o.DiskFileName = w->path;
    const Result r = Export(o, exporttest::Source());
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. A failed export is recorded, and whatever was written is still read back.
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    w->bytes = exporttest::ReadAll(w->path);
    return w;
}

}  // namespace

TEST(ExportSeparated, EveryValueReadsBackUnderItsFormatsRule) {
    // Pairs the delimiter and quote typed into the options with the ones the output must really be
    // read with. They differ where a format fixes its own, e.g. kTsv set to a comma still
    // separates by tab.
    struct Case {
        qint16 code;
        QString delimiter, quote;      // as set in the options
        QString readDelimiter, readQuote;
        bool reportFormat;
    };
    const QString tab = QStringLiteral("\t"), dq = QStringLiteral("\"");
    // The kTabText case sets a semicolon and an apostrophe yet reads back with tab and double
    // quote, so that format ignores both boxes.
    const QList<Case> cases = {
        {kCsv, QStringLiteral(","), dq, QStringLiteral(","), dq, false},
        {kCsv, {}, {}, QStringLiteral(","), dq, true},  // empty boxes: the defaults
        {kTsv, QStringLiteral(","), dq, tab, dq, false},
        {kCharSeparated, QStringLiteral(";"), QStringLiteral("'"), QStringLiteral(";"), QStringLiteral("'"), false},
        {kCharSeparated, QStringLiteral("|"), dq, QStringLiteral("|"), dq, true},
        {kTabText, QStringLiteral(";"), QStringLiteral("'"), tab, dq, false},
    };
    for (const Case& c : cases) {
        // The same assertions run for every case, so the format code and delimiter label each
        // failure.
        SCOPED_TRACE(testing::Message() << c.code << " " << qPrintable(c.delimiter));
        RapEksportOpcje o;
        o.FormatType = c.code;
        o.CharFieldDelimiter = c.delimiter;
        o.CharStringDelimiter = c.quote;
        // The chained assignment sets both the number and the date flag to the case's
        // reportFormat.
        o.UseReportNumberFormat = o.UseReportDateFormat = c.reportFormat;
        const auto w = Write(o, QStringLiteral("r.txt"));
        // UTF-8 with a byte-order mark, which tells spreadsheets the encoding.
        ASSERT_TRUE(w->bytes.startsWith("\xEF\xBB\xBF"));
        // mid(3) drops the three-byte mark before decoding, so the first header cell does not
        // begin with U+FEFF.
        const QList<QStringList> rows = ReadSeparated(QString::fromUtf8(w->bytes.mid(3)), c.readDelimiter, c.readQuote);
        // One header row plus the three records of the shared source.
        ASSERT_EQ(rows.size(), 4);
        // The first heading holds a comma, so in the comma cases it only comes back whole if the
        // writer quoted it.
        EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Nazwisko, imię"), QStringLiteral("Kwota"), QStringLiteral("Data")}));
        // 7 and 9 are formatted text: the report's texts. CSV and TSV: plain values unless asked.
        const bool formatted = c.reportFormat || c.code == kCharSeparated || c.code == kTabText;
        EXPECT_EQ(rows[1], (QStringList{kName1, formatted ? QStringLiteral("-1 234,56") : QStringLiteral("-1234.56"),
                                        formatted ? QStringLiteral("31.03.2024") : QStringLiteral("2024-03-31")}));
        // The second record has no date; it must stay an empty third field, not a missing one.
        EXPECT_EQ(rows[2], (QStringList{kName2, formatted ? QStringLiteral("0,50") : QStringLiteral("0.50"), QString()}));
        EXPECT_EQ(rows[3][0], kName3);
    }
}

// A text cell that a spreadsheet would run as a formula goes after an apostrophe; numbers, dates
// and other texts stay as they are.
TEST(ExportSeparated, ATextCellThatLooksLikeAFormulaIsWrittenAsText) {
    ExportSource zrodlo;
    // A text column and a number column with format "0.00", so every row has a value that must
    // never gain an apostrophe.
    zrodlo.data.columns = {{QStringLiteral("kolUwagi"), QStringLiteral("Uwagi"), ColumnKind::Text, {}, 2880},
                           {QStringLiteral("kolKwota"), QStringLiteral("Kwota"), ColumnKind::Number, QStringLiteral("0.00"), 1440}};
    // Each source text is paired with the cell expected back. Texts starting with =, +, -, @, tab
    // or carriage return gain an apostrophe. An = later in the text, an empty text, or a text
    // already starting with an apostrophe is left unchanged.
    const struct {
        const char* tekst;
        const char* zapisany;
    } komorki[] = {{"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"}, {"+48 600 100 200", "'+48 600 100 200"},
                   {"-", "'-"}, {"@SUM(A1)", "'@SUM(A1)"}, {"\t=1", "'\t=1"}, {"\r=1", "'\r=1"},
                   {"Nowak", "Nowak"}, {"a=b", "a=b"}, {"", ""}, {"'=1", "'=1"}};
    // Each record carries the text as both value and displayed text, next to the number -5
    // displayed as "-5,00".
    for (const auto& k : komorki)
        zrodlo.data.records.append({Cell{QString::fromUtf8(k.tekst), QString::fromUtf8(k.tekst)},
                                    Cell{QVariant::fromValue(dao::Currency::fromInteger(-5)), QStringLiteral("-5,00")}});
    for (const qint16 code : {kCsv, kTsv, kCharSeparated, kTabText}) {
        SCOPED_TRACE(code);
        QTemporaryDir dir;
        RapEksportOpcje o;
        o.FormatType = code;
        o.DiskFileName = dir.filePath(QStringLiteral("r.csv"));
        ASSERT_TRUE(Export(o, zrodlo).ok);
        // kTsv and kTabText are read with tabs; the other two with the comma they use when no
        // delimiter is set.
        const bool tabs = code == kTsv || code == kTabText;
        const QList<QStringList> rows =
            ReadSeparated(QString::fromUtf8(exporttest::ReadAll(o.DiskFileName).mid(3)),
                          tabs ? QStringLiteral("\t") : QStringLiteral(","), QStringLiteral("\""));
        // One header row plus one row per entry of komorki.
        ASSERT_EQ(rows.size(), std::size(komorki) + 1);
        for (size_t i = 0; i < std::size(komorki); ++i) {
            EXPECT_EQ(rows[i + 1][0], QString::fromUtf8(komorki[i].zapisany)) << komorki[i].tekst;
            EXPECT_TRUE(rows[i + 1][1].startsWith(QLatin1Char('-'))) << "a number stays a number";
        }
    }
}

TEST(ExportSeparated, PythonsCsvModuleReadsEveryValueBackWhole) {
    // Read as a program no one here wrote reads it: Python's csv module, the encoding taken from
    // the byte-order mark ("utf-8-sig").
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python)) GTEST_SKIP() << "python3 is not installed";
    // utf-8-sig strips the mark, newline='' leaves line ends inside quoted fields to the csv
    // reader, and the rows go to stdout as JSON.
    const char* script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    json.dump(list(csv.reader(f, delimiter=sys.argv[2])), sys.stdout)
)";
    for (const qint16 code : {kCsv, kTsv, kCharSeparated, kTabText}) {
        SCOPED_TRACE(code);
        RapEksportOpcje o;
        o.FormatType = code;
        const auto w = Write(o, QStringLiteral("r.csv"));
        const bool tabs = code == kTsv || code == kTabText;
        QProcess p;
        // After -c and the script, the path and the delimiter become sys.argv[1] and sys.argv[2].
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), w->path, tabs ? QStringLiteral("\t") : QStringLiteral(",")});
        // A hung interpreter fails the case after a minute instead of blocking the run.
        ASSERT_TRUE(p.waitForFinished(60000));
        // The interpreter's error output, such as a traceback, is attached to the failure.
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        // Output that is not JSON gives an empty array, so the row count below fails rather than
        // the indexing.
        const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("Nazwisko, imię"));
        EXPECT_EQ(rows[1].toArray()[0].toString(), kName1);
        EXPECT_EQ(rows[2].toArray()[0].toString(), kName2);
        EXPECT_EQ(rows[3].toArray()[0].toString(), kName3);
    }
}

TEST(ExportDif, HeaderItemsAndOneTuplePerRecord) {
    RapEksportOpcje o;
    SetFormatDefaults(o, kDif, {});
    const auto w = Write(o, QStringLiteral("r.dif"));
    const QString text = QString::fromUtf8(w->bytes);
    // Items are a topic line, a "vector,value" line and a string line; data values are pairs.
    QStringList lines;
    {
        QString line;
        bool quoted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch == QLatin1Char('"')) quoted = !quoted;
            // A lone carriage return, or one inside quotes, is kept as an ordinary character.
            if (!quoted && ch == QLatin1Char('\r') && text.mid(i, 2) == QLatin1String("\r\n")) {
                lines << line;
                line.clear();
                // Skips the '\n' of the pair just consumed.
                ++i;
            } else {
                line += ch;
            }
        }
    }
    // Strips the outer quotes and collapses doubled ones: "a""b" becomes a"b.
    auto unquote = [](QString s) { return s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")); };
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("TABLE"));
    EXPECT_EQ(unquote(lines[2]), QStringLiteral("Lista umów & rachunków"));
    EXPECT_EQ(lines[4], QStringLiteral("0,3"));  // vectors
    EXPECT_EQ(lines[7], QStringLiteral("0,3"));  // tuples
    EXPECT_EQ(lines[9], QStringLiteral("LABEL"));
    EXPECT_EQ(unquote(lines[11]), QStringLiteral("Nazwisko, imię"));
    QList<QStringList> tuples;
    // Data values start three lines after DATA, once that item's own value lines are passed.
    const qsizetype data = lines.indexOf(QStringLiteral("DATA"));
    ASSERT_GT(data, 0);
    // Walks two lines at a time. A "-1,0" pair opens a tuple, or ends the data when followed by
    // EOD. A "0,n" pair is a number whose second line is V, kept as "N:n". Any other pair takes
    // the string from its second line: "0,-1234.56" then "V" gives "N:-1234.56".
    for (qsizetype i = data + 3; i + 1 < lines.size(); i += 2) {
        if (lines[i] == QLatin1String("-1,0")) {
            if (lines[i + 1] == QLatin1String("EOD")) break;
            tuples << QStringList();
            continue;
        }
        if (lines[i].startsWith(QLatin1String("0,"))) {
            EXPECT_EQ(lines[i + 1], QStringLiteral("V"));
            tuples.back() << QStringLiteral("N:") + lines[i].mid(2);
        } else {
            tuples.back() << unquote(lines[i + 1]);
        }
    }
    ASSERT_EQ(tuples.size(), 3);
    // The date is written as a string in yyyy-mm-dd, not as a number.
    EXPECT_EQ(tuples[0], (QStringList{kName1, QStringLiteral("N:-1234.56"), QStringLiteral("2024-03-31")}));
    // 0.50 is written as 0.5; the missing date is an empty string value.
    EXPECT_EQ(tuples[1], (QStringList{kName2, QStringLiteral("N:0.5"), QString()}));
    // Every digit of a fifteen-digit amount, where fifteen significant digits would round its grosze.
    EXPECT_EQ(tuples[2].mid(0, 2), (QStringList{kName3, QStringLiteral("N:898777777788777.73")}));
}

TEST(ExportXml, OneElementPerRecordAndPerField) {
    RapEksportOpcje o;
    o.FormatType = kXml;
    const auto w = Write(o, QStringLiteral("r.xml"));
    QXmlStreamReader xml(w->bytes);
    QList<QMap<QString, QString>> records;
    while (!xml.atEnd()) {
        // Every token but a start element is skipped; the parser's own state carries nesting.
        if (!xml.readNext() || !xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("Raport")) {
            // The attribute compares unescaped, so the & in the title must have been escaped
            // correctly in the file.
            EXPECT_EQ(xml.attributes().value(QLatin1String("tytul")), QStringLiteral("Lista umów & rachunków"));
        }
        // Each Rekord opens a new map; the Pole elements after it fill that map, keyed by their
        // nazwa attribute.
        if (xml.name() == QLatin1String("Rekord")) records << QMap<QString, QString>();
        if (xml.name() == QLatin1String("Pole")) {
            const QString name = xml.attributes().value(QLatin1String("nazwa")).toString();
            // readElementText consumes the text and the element's end tag.
            records.back()[name] = xml.readElementText();
        }
    }
    // A parse error also ends the loop through atEnd, so it is reported here rather than inside
    // the loop.
    ASSERT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0][QStringLiteral("kolNazwisko")], kName1);
    // Plain values as in CSV without the report format: no grouping, and the date as yyyy-mm-dd.
    EXPECT_EQ(records[0][QStringLiteral("kolKwota")], QStringLiteral("-1234.56"));
    EXPECT_EQ(records[0][QStringLiteral("kolData")], QStringLiteral("2024-03-31"));
    EXPECT_EQ(records[1][QStringLiteral("kolNazwisko")], kName2);
    EXPECT_EQ(records[2][QStringLiteral("kolNazwisko")], kName3);
}

TEST(ExportPageText, DosTextInCodePage852AndPaginatedTextWithFormFeeds) {
    RapEksportOpcje o;
    o.FormatType = kDosText;
    const auto dos = Write(o, QStringLiteral("r.txt"));
    EXPECT_FALSE(dos->bytes.contains("\xC5"));  // no UTF-8 lead bytes of Polish letters
    const QString dosText = FromCp852(dos->bytes);
    // MS-DOS text ends its lines with CRLF.
    const QStringList lines = dosText.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("            Strona pierwsza"));  // 1440 twips: column 12
    // The name starts at column 12 and is padded to column 36, where the amount begins. A
    // ten-character name would be followed by 14 spaces.
    EXPECT_EQ(lines[1], QString(12, QLatin1Char(' ')) + kName1 + QString(36 - 12 - kName1.size(), QLatin1Char(' ')) +
                            QStringLiteral("-1 234,56"));
    // Markup-like characters are copied literally, neither escaped nor interpreted.
    EXPECT_TRUE(dosText.contains(QStringLiteral("<b>&amp;</b> {\\rtf1} ŁÓDŹ")));

    // The same options are reused with only the format changed, so the output differs only in
    // format.
    o.FormatType = kPaginatedText;
    const auto paged = Write(o, QStringLiteral("p.txt"));
    // Pages are separated by form feeds; two parts means exactly one feed.
    const QStringList pages = QString::fromUtf8(paged->bytes).split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 2);
    // Paginated text is UTF-8 and ends its lines with a bare LF, unlike the MS-DOS output.
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("            Strona druga\n")));

    // Every letter of the code page goes there and back; others become '?'.
    const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    EXPECT_EQ(FromCp852(ToCp852(polish)), polish);
    EXPECT_EQ(ToCp852(QStringLiteral("€a")), QByteArray("?a"));
}

TEST(ExportPageText, LineBreaksAndTabsInsideATextStayOnItsLine) {
    // Two texts on the same first coordinate, the second at 60. The result is one line where the
    // newline and the tab each became a space.
    const QStringList lines = PageLines(PageView{{{0, 0, QStringLiteral("a\nb\tc"), false}, {0, 60, QStringLiteral("d"), false}}});
    EXPECT_EQ(lines, QStringList{QStringLiteral("a b c d")});
}
