// The options record, the format table and the choice of a writer.
#include "export/fixture.h"
#include "platform/export/options.h"
#include "platform/export/writers.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace exporter;

TEST(ExportOptions, StartsEmptyAndTakesEachFormatsDefaultsOnly) {
    const RapEksportOpcje start;
    EXPECT_TRUE(start.CharFieldDelimiter.isEmpty());
    EXPECT_EQ(start.ExcelConstantColumnWidth, 0);
    EXPECT_FALSE(start.ExcelUseTabularFormat);
    EXPECT_FALSE(start.PDFExportAllPages);
    EXPECT_EQ(start.NumberOfLinesPerPage, 0);
    EXPECT_TRUE(start.XMLFileName.isEmpty());

    RapEksportOpcje o;
    SetFormatDefaults(o, kExcel80, QStringLiteral("/tmp/a.xls"));
    EXPECT_EQ(o.FormatType, kExcel80);
    EXPECT_EQ(o.ExcelConstantColumnWidth, 10);
    EXPECT_TRUE(o.ExcelUseTabularFormat);
    EXPECT_FALSE(o.ExcelTabHasColumnHeadings);
    // A later CSV export keeps the Excel fields of the earlier one.
    o.ExcelTabHasColumnHeadings = true;
    SetFormatDefaults(o, kCsv, QStringLiteral("/tmp/a.csv"));
    EXPECT_EQ(o.FormatType, kCsv);
    EXPECT_EQ(o.CharFieldDelimiter, QStringLiteral(","));
    EXPECT_EQ(o.CharStringDelimiter, QStringLiteral("\""));
    EXPECT_TRUE(o.ExcelTabHasColumnHeadings);

    SetFormatDefaults(o, kPdf, {});
    EXPECT_TRUE(o.PDFExportAllPages);
    EXPECT_EQ(o.PDFFirstPageNumber, 1);
    EXPECT_EQ(o.PDFLastPageNumber, 100);
    SetFormatDefaults(o, kRtf, {});
    EXPECT_TRUE(o.RTFExportAllPages);
    EXPECT_EQ(o.RTFLastPageNumber, 1);
    SetFormatDefaults(o, kDhtml40, QStringLiteral("/tmp/r.html"));
    EXPECT_EQ(o.HTMLFileName, QStringLiteral("/tmp/r.html"));
    EXPECT_FALSE(o.HTMLEnableSeparatedPages);
}

TEST(ExportOptions, FormatTableInListOrderWithTheUnlistedCodes) {
    // The Excel codes write one workbook: it is listed once, under the newest code.
    const QList<qint16> order = {31, 6, 5, 2, 30, 24, 25, 32, 8, 14, 35, 7, 9};
    ASSERT_EQ(OfferedFormats().size(), order.size());
    for (int i = 0; i < order.size(); ++i) EXPECT_EQ(OfferedFormats()[i].code, order[i]);
    // Formats are named for what their writers write, not after programs that read them.
    const struct {
        qint16 code;
        const char* name;
        const char* filter;
    } names[] = {
        {kPdf, "PDF", "Dokument PDF (*.pdf)|*.pdf"},
        {kCsv, "Dane rozdzielone przecinkami (CSV)", "Dane rozdzielone przecinkami (*.csv)|*.csv"},
        {kExcel80, "Arkusz XLS", "Arkusz XLS (*.xls)|*.xls"},
        {kDosText, "Tekst DOS, CP852 (TXT)", "Tekst DOS, CP852 (*.txt)|*.txt"},
        {kWord, "RTF z rozszerzeniem DOC (DOC)", "RTF z rozszerzeniem DOC (*.doc)|*.doc"},
        {kTabText, "Tekst formatowany znakami tabulacji (TTX)", "Tekst formatowany znakami tabulacji (*.ttx)|*.ttx"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(QString::fromUtf8(FindFormat(n.code)->name), QString::fromUtf8(n.name)) << n.code;
        EXPECT_EQ(Filter(n.code), QString::fromUtf8(n.filter)) << n.code;
    }
    EXPECT_EQ(Filter(kExcel70), QStringLiteral("Arkusz XLS (*.xls)|*.xls"));
    // A stored code finds its listed entry: the older Excel codes the workbook, anything else PDF.
    for (const auto& [stored, listed] : std::initializer_list<std::pair<qint16, qint16>>{
             {kExcel50, kExcel80}, {kExcel70, kExcel80}, {kExcel80, kExcel80}, {kCsv, kCsv}, {kPaginatedText, kPdf}, {77, kPdf}})
        EXPECT_EQ(OfferedCode(stored), listed) << stored;
    EXPECT_EQ(Filter(kPaginatedText), QStringLiteral("Tekst stronicowany (*.txt)|*.txt"));
    EXPECT_EQ(Filter(kXml), QStringLiteral("XML (*.xml)|*.xml"));
    EXPECT_TRUE(Filter(3).isEmpty());
    for (qint16 code : {8, 10, 14}) EXPECT_FALSE(FindFormat(code)->parameters) << code;
    EXPECT_TRUE(FindFormat(kTabText)->parameters);
}

TEST(ExportOptions, EveryKnownCodeButPdfHasAWriter) {
    for (qint16 code : {2, 5, 6, 7, 8, 9, 10, 14, 22, 24, 25, 28, 30, 32, 35, 36})
        EXPECT_NE(WriterFor(code), nullptr) << code;
    EXPECT_EQ(WriterFor(kPdf), nullptr);
    RapEksportOpcje o;
    o.FormatType = 99;
    o.DiskFileName = QStringLiteral("/tmp/x");
    EXPECT_FALSE(Export(o, exporttest::Source()).ok);
}

TEST(ExportFiles, AFailedExportLeavesTheOldFileAndNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Raport.html"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary");
    }
    // The second page's file cannot be written: a folder holds its name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Raport_2.html")));
    RapEksportOpcje o;
    SetFormatDefaults(o, kHtml32, path);
    o.DiskFileName = path;
    o.HTMLEnableSeparatedPages = true;
    const Result r = Export(o, exporttest::Source());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Raport_2.html"))) << qPrintable(r.error);
    EXPECT_EQ(exporttest::ReadAll(path), QByteArray("stary"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Raport.html")});

    // A missing folder: an error naming the path, nothing created.
    o.FormatType = kCsv;
    o.DiskFileName = dir.filePath(QStringLiteral("brak/Raport.csv"));
    EXPECT_FALSE(Export(o, exporttest::Source()).ok);
    EXPECT_FALSE(QFile::exists(o.DiskFileName));

    // A successful export replaces the file and leaves nothing beside it.
    o.FormatType = kHtml32;
    o.DiskFileName = path;
    o.HTMLEnableSeparatedPages = false;
    ASSERT_TRUE(Export(o, exporttest::Source()).ok);
    EXPECT_TRUE(exporttest::ReadAll(path).startsWith("<!DOCTYPE html>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Raport.html")});
}

TEST(ExportOptions, TheFileNameTakesTheExtensionOfItsFormat) {
    const struct {
        qint16 code;
        const char* plik;
        const char* wynik;
    } cases[] = {
        {kHtml32, "lista.csv", "lista.html"},   // another format's extension is replaced
        {kCsv, "lista.HTML", "lista.csv"},
        {kDhtml40, "lista.htm", "lista.htm"},   // the short HTML form is HTML
        {kPdf, "Raport.PDF", "Raport.PDF"},     // its own, in any case
        {kExcel80, "Raport.2024", "Raport.2024.xls"},  // no extension of a format: one is added
        {kTsv, "lista", "lista.tsv"},
        {kRtf, "lista.", "lista.rtf"},
        {kCharSeparated, "a.b.doc", "a.b.txt"},
        {77, "lista.csv", "lista.csv"},          // an unknown format leaves the name
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExtension(QString::fromLatin1(c.plik), c.code), QString::fromLatin1(c.wynik)) << c.plik;
}
