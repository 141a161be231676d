// The page formats read back: HTML (one file, a file per page with the navigator), RTF and Word.
#include "export/fixture.h"
#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QTextDocument>

using namespace exporter;
using exporttest::kName1;
using exporttest::kName3;
using exporttest::Cells;

TEST(ExportHtml, AllPagesInOneFileEscapedWithTheCharsetDeclared) {
    // With the defaults, each of the three codes must put both pages into one file: two tables,
    // with the cells in page order.
    for (qint16 code : {kHtml32, kHtml32Extended, kDhtml40}) {
        QTemporaryDir dir;
        RapEksportOpcje o;
        SetFormatDefaults(o, code, dir.filePath(QStringLiteral("r.html")));
        // Both the HTML name and the disk name point to the same path.
        o.DiskFileName = o.HTMLFileName;
        ASSERT_TRUE(Export(o, exporttest::Source()).ok);
        const QString html = QString::fromUtf8(exporttest::ReadAll(o.DiskFileName));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("<title>Lista umów &amp; rachunków</title>")));
        // Cells reads the entities back, so the raw kName1 and kName3 are compared.
        EXPECT_EQ(Cells(html), (QStringList{QStringLiteral("Strona pierwsza"), kName1, QStringLiteral("-1 234,56"),
                                            QStringLiteral("Strona druga"), kName3, QStringLiteral("100,00")}));
        EXPECT_EQ(html.count(QStringLiteral("<table")), 2);
        // If kName3 were written as markup, this literal would appear. Escaped, it becomes
        // "&lt;b&gt;&amp;amp;".
        EXPECT_FALSE(html.contains(QStringLiteral("<b>&amp;")));  // the value's markup is text
        EXPECT_FALSE(html.contains(QStringLiteral("nawigator")));
    }
}

TEST(ExportHtml, AFilePerPageWithANavigator) {
    QTemporaryDir dir;
    RapEksportOpcje o;
    SetFormatDefaults(o, kHtml32, dir.filePath(QStringLiteral("Raport.2024.html")));
    o.DiskFileName = o.HTMLFileName;
    o.HTMLEnableSeparatedPages = true;
    o.HTMLHasPageNavigator = true;
    ASSERT_TRUE(Export(o, exporttest::Source()).ok);
    // Index 1 is the second page. "_2" goes before the last extension only, so "Raport.2024.html"
    // becomes "Raport.2024_2.html".
    EXPECT_EQ(HtmlPageFile(o.DiskFileName, 1), dir.filePath(QStringLiteral("Raport.2024_2.html")));
    const QString first = QString::fromUtf8(exporttest::ReadAll(o.DiskFileName));
    const QString second = QString::fromUtf8(exporttest::ReadAll(HtmlPageFile(o.DiskFileName, 1)));
    EXPECT_EQ(Cells(first), (QStringList{QStringLiteral("Strona pierwsza"), kName1, QStringLiteral("-1 234,56")}));
    EXPECT_EQ(Cells(second), (QStringList{QStringLiteral("Strona druga"), kName3, QStringLiteral("100,00")}));
    // The links use bare file names, so they are relative to the folder of the pages.
    EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"Raport.2024_2.html\">Następna</a>")));
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"Raport.2024.html\">Pierwsza</a>")));
    EXPECT_TRUE(second.contains(QStringLiteral("(strona 2 z 2)")));
}

// A list's sum row leaves columns empty: each sum stands in the column of the amounts above it.
TEST(ExportHtml, TheSumRowStandsUnderItsColumns) {
    ExportSource s = exporttest::Source();
    // Five column starts, 1440 apart. The texts sit at y 0, 400 and 800, which makes three rows.
    const int x[] = {0, 1440, 2880, 4320, 5760};
    PageView page;
    page.texts = {{x[0], 0, QStringLiteral("Lista"), true}};
    for (int c = 0; c < 5; ++c) page.texts.append({x[c], 400, QStringLiteral("k%1").arg(c), false});
    page.texts += {{x[0], 800, QStringLiteral("Razem"), true}, {x[3], 800, QStringLiteral("3"), true},
                   {x[4], 800, QStringLiteral("1 200,00"), true}};
    s.pages = {page};
    QTemporaryDir dir;
    RapEksportOpcje o;
    SetFormatDefaults(o, kHtml32, dir.filePath(QStringLiteral("r.html")));
    o.DiskFileName = o.HTMLFileName;
    ASSERT_TRUE(Export(o, s).ok);
    // Each row's texts by the column they start in.
    QList<QMap<int, QString>> rows;
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td(?: colspan=\"(\\d+)\")?>(.*?)</td>"));
    for (const auto& r : row.globalMatch(QString::fromUtf8(exporttest::ReadAll(o.DiskFileName)))) {
        QMap<int, QString> texts;
        int at = 0;
        for (const auto& c : cell.globalMatch(r.captured(1))) {
            const QString text = QString(c.captured(2)).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
            if (!text.isEmpty()) texts.insert(at, text);
            // at advances by colspan, so each key is the column a text starts in. For example,
            // "Lista" spanning all five gives {0: Lista} and at = 5.
            at += c.captured(1).isEmpty() ? 1 : c.captured(1).toInt();
        }
        // Every row has to span all five columns.
        EXPECT_EQ(at, 5) << qPrintable(r.captured(1));
        rows << texts;
    }
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QMap<int, QString>{{0, QStringLiteral("Lista")}}));
    EXPECT_EQ(rows[1].keys(), (QList<int>{0, 1, 2, 3, 4}));
    // "3" and "1 200,00" land in columns 3 and 4, not packed next to "Razem".
    EXPECT_EQ(rows[2], (QMap<int, QString>{{0, QStringLiteral("Razem")}, {3, QStringLiteral("3")},
                                           {4, QStringLiteral("1 200,00")}}));
}

TEST(ExportRtf, RtfAndWordReadBackThroughTheRtfReaderWithThePageRange) {
    struct Case {
        qint16 code;
        bool all;
        int first, last;
        QStringList present, absent;
    };
    const QString p1 = QStringLiteral("Strona pierwsza"), p2 = QStringLiteral("Strona druga");
    // With all set, the range is ignored. First 2 and last 1 both become 2. 0 to 99 is clamped to
    // pages 1 to 2. Word writes both pages whatever the range.
    const QList<Case> cases = {
        {kRtf, true, 1, 1, {p1, kName1, p2, kName3}, {}},
        {kRtf, false, 2, 2, {p2, kName3}, {p1}},
        {kRtf, false, 2, 1, {p2}, {p1}},     // "od" above "do": from 2 to 2
        {kRtf, false, 0, 99, {p1, p2}, {}},  // clamped to the pages there are
        {kWord, false, 2, 2, {p1, p2}, {}},  // Word has no page range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.first << "-" << c.last);
        QTemporaryDir dir;
        RapEksportOpcje o;
        o.FormatType = c.code;
        o.RTFExportAllPages = c.all;
        o.RTFFirstPageNumber = c.first;
        o.RTFLastPageNumber = c.last;
        o.DiskFileName = dir.filePath(c.code == kWord ? QStringLiteral("r.doc") : QStringLiteral("r.rtf"));
        ASSERT_TRUE(Export(o, exporttest::Source()).ok);
        QTextDocument doc;
        // The file is read back through rtf::Read into a QTextDocument, and only its plain text is
        // checked.
        ASSERT_TRUE(rtf::Read(exporttest::ReadAll(o.DiskFileName), &doc).ok);
        const QString text = doc.toPlainText();
        for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << qPrintable(s) << "\n" << qPrintable(text);
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << qPrintable(s);
    }
}
