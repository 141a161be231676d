// A laid-out report handed to the writers: its records' fields in layout order with their
// headings, its pages' texts, the options an export runs with, and the export by format.
#include "platform/export/fromreport.h"
#include "platform/export/writers.h"
#include "platform/report/report.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

using namespace exporter;

namespace {

// The amount field is defined before the name but stands left of it: layout order puts it first.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" Title="Lista wypłat" Paper="A4" PaperOrientation="1"
        LeftMargin="1134" RightMargin="1134" TopMargin="1134" BottomMargin="1134">
  <section Name="Section1" Kind="PageHeader" Height="400">
    <text Name="hdrKwota" Left="0" Top="0" Width="2000" Height="250" Bold="1">Kwota</text>
    <text Name="hdrNazwisko" Left="2100" Top="0" Width="4000" Height="250" Bold="1">Nazwisko</text>
  </section>
  <section Name="Section2" Kind="Details" Height="250">
    <field Name="fldNazwisko" Column="Nazwisko" Left="2100" Top="0" Width="4000" Height="250"/>
    <field Name="numKwota" Column="Kwota" Format="#,##0.00" Left="0" Top="0" Width="2000" Height="250"/>
  </section>
  <section Name="Section3" Kind="PageFooter" Height="300">
    <field Name="fldStrona" Special="PageNofM" Left="0" Top="0" Width="3000" Height="250"/>
  </section>
</report>
)";

// The template is written to a temporary folder, and a database table gets two rows that the
// report is bound to. rs_ is a member so it outlives SetUp.
class FromReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile f(dir_.file(QStringLiteral("rapLista.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
        f.close();
        db_ = dao::DBEngine::CreateDatabase(dir_.file(QStringLiteral("lista.db")));
        db_->Execute(QStringLiteral("CREATE TABLE lista (Nazwisko TEXT, Kwota REAL)"));
        // This name repeats the quote and comma cases that CSV must escape.
        db_->Execute(QStringLiteral("INSERT INTO lista VALUES (?, ?)"), {QStringLiteral("Żółć \"Gęś\", x"), -1234.5});
        db_->Execute(QStringLiteral("INSERT INTO lista VALUES (?, ?)"), {QStringLiteral("Nowak"), 10.0});
        report_.LoadFile(f.fileName());
        // ORDER BY Kwota puts -1234.5 before 10.0, so records[0] is the Żółć row and records[1] is
        // Nowak.
        rs_ = db_->OpenRecordset(QStringLiteral("SELECT Nazwisko, Kwota FROM lista ORDER BY Kwota"),
                                 dao::RecordsetType::ForwardOnly);
        report_.SetDataSource(*rs_);
    }

    testsupport::TempDir dir_;
    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rs_;
    report::Report report_;
};

TEST_F(FromReportTest, RecordsInLayoutOrderAndPagesWithTheirTexts) {
    const ExportSource s = FromReport(report_);
    EXPECT_EQ(s.title, QStringLiteral("Lista wypłat"));
    // The two details fields become the columns. numKwota, at Left 0, comes before fldNazwisko at
    // Left 2100, although it is defined second.
    ASSERT_EQ(s.data.columns.size(), 2);
    EXPECT_EQ(s.data.columns[0].name, QStringLiteral("numKwota"));
    EXPECT_EQ(s.data.columns[0].heading, QStringLiteral("Kwota"));
    EXPECT_EQ(s.data.columns[0].kind, ColumnKind::Number);
    // The width matches the field's Width of 2000 in the template.
    EXPECT_EQ(s.data.columns[0].widthTwips, 2000);
    EXPECT_EQ(s.data.columns[1].heading, QStringLiteral("Nazwisko"));
    EXPECT_EQ(s.data.columns[1].kind, ColumnKind::Text);
    ASSERT_EQ(s.data.records.size(), 2);
    // The value keeps the database string unchanged, quote and comma included.
    EXPECT_EQ(s.data.records[0][1].value.toString(), QStringLiteral("Żółć \"Gęś\", x"));
    EXPECT_DOUBLE_EQ(s.data.records[0][0].value.toDouble(), -1234.5);
    // The text is formatted with the locale's decimal point, so only the tail is checked. With
    // "#,##0.00", -1234.5 must end in "234", the point, then "50", whatever the grouping and sign
    // look like.
    EXPECT_TRUE(s.data.records[0][0].text.endsWith(QStringLiteral("234") + QLocale().decimalPoint() + QStringLiteral("50"))) << s.data.records[0][0].text.toStdString();
    EXPECT_EQ(s.data.records[1][1].text, QStringLiteral("Nowak"));

    // Two records fit on one page, so the PageNofM footer reads "Strona 1 z 1".
    ASSERT_EQ(s.pages.size(), 1);
    QStringList texts;
    for (const PositionedText& t : s.pages[0].texts) texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Strona 1 z 1"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Nowak")));
    const auto heading = std::find_if(s.pages[0].texts.begin(), s.pages[0].texts.end(),
                                      [](const PositionedText& t) { return t.text == QStringLiteral("Kwota"); });
    ASSERT_NE(heading, s.pages[0].texts.end());
    EXPECT_TRUE(heading->bold);
    // x is the LeftMargin of 1134 plus the text's Left of 0.
    EXPECT_EQ(heading->x, 1134);  // the margin is part of the page
}

// Each case expects the following. HTML name and navigator are kept only for the HTML codes.
// Separated pages are kept only for kHtml32. The XML fields and lines per page are cleared. The
// report number format is kept. The format code is stored in report_.ExportOptions.
TEST_F(FromReportTest, OptionsCopiedByFormat) {
    RapEksportOpcje from;
    from.HTMLFileName = QStringLiteral("/tmp/a.html");
    from.HTMLEnableSeparatedPages = true;
    from.HTMLHasPageNavigator = true;
    from.XMLFileName = QStringLiteral("x.xml");
    from.XMLAllowMultipleFiles = true;
    from.NumberOfLinesPerPage = 60;
    from.UseReportNumberFormat = true;
    from.DiskFileName = QStringLiteral("/tmp/a.pdf");
    from.DestinationType = 1;
    from.PDFExportAllPages = false;
    from.PDFFirstPageNumber = 2;
    from.PDFLastPageNumber = 3;
    struct Case {
        qint16 code;
        bool html, separated;
    };
    // Case is taken by value from the initializer list. FormatType is the only field of from that
    // changes between rounds.
    for (const Case c : {Case{kPdf, false, false}, Case{kHtml32, true, true}, Case{kDhtml40, true, false}}) {
        from.FormatType = c.code;
        const RapEksportOpcje to = EksportOpcjeUstaw(report_, from);
        EXPECT_EQ(to.HTMLFileName.isEmpty(), !c.html) << c.code;
        EXPECT_EQ(to.HTMLHasPageNavigator, c.html) << c.code;
        EXPECT_EQ(to.HTMLEnableSeparatedPages, c.separated) << c.code;
        EXPECT_TRUE(to.XMLFileName.isEmpty());
        EXPECT_FALSE(to.XMLAllowMultipleFiles);
        EXPECT_EQ(to.NumberOfLinesPerPage, 0);
        EXPECT_TRUE(to.UseReportNumberFormat);
        EXPECT_EQ(report_.ExportOptions.FormatType, c.code);
    }
    // After the loop, the PDF destination and range given in from are found in the report's own
    // options.
    EXPECT_EQ(report_.ExportOptions.DiskFileName, QStringLiteral("/tmp/a.pdf"));
    EXPECT_FALSE(report_.ExportOptions.PDFExportAllPages);
    EXPECT_EQ(report_.ExportOptions.PDFFirstPageNumber, 2);
}

TEST_F(FromReportTest, ExportsByFormatAndKeepsTheOldFileOnFailure) {
    RapEksportOpcje o;
    o.DestinationType = 1;
    // SetFormatDefaults is called with an empty path, and DiskFileName is set afterwards.
    SetFormatDefaults(o, kCsv, {});
    o.DiskFileName = dir_.file(QStringLiteral("lista.csv"));
    ExportReport(report_, o);
    QFile csv(o.DiskFileName);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // The inner quotes are doubled and the whole field is quoted because it contains a comma and
    // quotes.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Żółć \"\"Gęś\"\", x\""))) << text.toStdString();

    // A page range past the report's one page is clamped, "od" above "do" included.
    SetFormatDefaults(o, kPdf, {});
    o.PDFExportAllPages = false;
    // First 5 and last 2 on a one-page report must still give a file, which is checked only by its
    // %PDF header.
    o.PDFFirstPageNumber = 5;
    o.PDFLastPageNumber = 2;
    o.DiskFileName = dir_.file(QStringLiteral("lista.pdf"));
    ExportReport(report_, o);
    QFile pdf(o.DiskFileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");

    // Code 99 is not a format. The export must throw before touching the CSV written above, which
    // is read again and compared with text.
    o.FormatType = 99;
    o.DiskFileName = csv.fileName();
    EXPECT_THROW(ExportReport(report_, o), report::ReportError);
    csv.seek(0);
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), text);
}

// The stored value is RTF source. Both the text and the value of the exported cell must be its
// plain text. trimmed() makes surrounding line breaks irrelevant.
TEST_F(FromReportTest, ARichTextFieldGivesTheDataFormatsItsPlainText) {
    QFile f(dir_.file(QStringLiteral("rapTresc.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" Title="Umowa" Paper="A4" PaperOrientation="1"
        LeftMargin="1134" RightMargin="1134" TopMargin="1134" BottomMargin="1134">
  <section Name="Section1" Kind="Details" Height="300">
    <field Name="fldUmoTresc" Column="UmoTresc" Left="0" Top="0" Width="9638" Height="300" CanGrow="1"/>
  </section>
</report>
)");
    f.close();
    // This uses the fixture's database with a new table. The fixture's report is not used.
    db_->Execute(QStringLiteral("CREATE TABLE umowy (UmoTresc TEXT)"));
    db_->Execute(QStringLiteral("INSERT INTO umowy VALUES (?)"),
                 {QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Umowa z "
                                 "\\'af\\'f3\\'b3kiewsk\\'b9\\par}")});
    report::Report r;
    r.LoadFile(f.fileName());
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT UmoTresc FROM umowy"), dao::RecordsetType::ForwardOnly);
    r.SetDataSource(*rs);
    const ExportSource s = FromReport(r);
    ASSERT_EQ(s.data.records.size(), 1);
    EXPECT_EQ(s.data.records[0][0].text.trimmed(), QStringLiteral("Umowa z Żółkiewską"));
    EXPECT_EQ(s.data.records[0][0].value.toString().trimmed(), QStringLiteral("Umowa z Żółkiewską"));

    // The file name ends in the numeric code, for example "umowa.2", so each format writes its own
    // file.
    for (const qint16 code : {kCsv, kExcel80, kXml, kDif}) {
        SCOPED_TRACE(code);
        RapEksportOpcje o;
        o.DestinationType = 1;
        SetFormatDefaults(o, code, {});
        o.DiskFileName = dir_.file(QStringLiteral("umowa.%1").arg(code));
        ExportReport(r, o);
        QFile wynik(o.DiskFileName);
        ASSERT_TRUE(wynik.open(QIODevice::ReadOnly));
        const QByteArray bajty = wynik.readAll();
        // As bytes, or as UTF-16 the way a workbook may keep its texts.
        EXPECT_FALSE(bajty.contains("rtf1"));
        // The literal is split so that "\0" is not followed by "1", which would make a single
        // octal escape. The explicit length 8 keeps the NUL bytes.
        EXPECT_FALSE(bajty.contains(QByteArray("r\0t\0f\0" "1\0", 8)));
        // Only the CSV is read as UTF-8 text. For the others it is enough that no RTF source
        // remains.
        if (code == kCsv) {
            EXPECT_TRUE(QString::fromUtf8(bajty).contains(QStringLiteral("Umowa z Żółkiewską")));
        }
    }
}

}  // namespace

