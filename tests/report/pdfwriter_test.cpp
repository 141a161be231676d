// The report's own PDF: a form's fixed layer written once for all its pages, each page with its own
// values, text that reads back as it was written, and pages that look as the preview draws them.
#include "reporttest.h"

#include "platform/report/layout.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace reporttest;

namespace {

using report::PageOp;

// Step builds one page step with the given kind, place and fixed flag; every box gets a light grey
// fill, and text defaults to "x", so a text step is empty only when a test passes an empty string.
PageOp Step(PageOp::Type type, QRectF rect, bool fixed, QString text = QStringLiteral("x")) {
    PageOp op;
    op.type = type;
    op.rect = rect;
    op.fixed = fixed;
    op.text = text;
    if (type == PageOp::Box) op.fill = Qt::lightGray;
    return op;
}

// FixedLayer is expected to return one flag per step, true when the step moves to the shared fixed
// layer. A non-fixed step never moves. A fixed step moves unless it overlaps an earlier step that
// stays on the page, because moving it would draw it under that step.
TEST(PdfFixedLayer, TakesTheFixedStepsThatNoStayingStepBeforeThemPaintsUnder) {
    using T = PageOp::Type;
    // The rectangles are in twips. cell and next share the edge x = 1000 without overlapping,
    // value lies inside cell, and far sits 2000 twips down, clear of all of them.
    const QRectF cell(0, 0, 1000, 400), value(50, 100, 900, 250), next(1000, 0, 1000, 400), far(0, 2000, 1000, 400);
    PageOp shadowed = Step(T::Box, next, true);
    shadowed.shadow = true;  // its shadow falls 60 twips into the value beside it
    PageOp emptyValue = Step(T::Text, value, false, QString());
    PageOp bordered = emptyValue;
    // A border on the empty value makes it paint, so in the last case the box at y 345–445
    // overlaps the value's bottom (y 100–350) and stays.
    bordered.borders[1] = report::LineSingle;
    PageOp pageNumber = Step(PageOp::Text, far, false, QString());
    // The special field makes the step paint a number, though its text is empty.
    pageNumber.special = report::SpecialField::PageNumber;
    struct Case {
        const char* name;
        std::vector<PageOp> ops;
        std::vector<bool> moved;
    } cases[] = {
        {"all fixed", {Step(T::Box, cell, true), Step(T::Text, cell, true), Step(T::Line, far, true)}, {true, true, true}},
        {"a value over its box: the box goes first anyway", {Step(T::Box, cell, true), Step(T::Text, value, false)}, {true, false}},
        {"a box over a value stays above it, and so does the label over that box",
         {Step(T::Text, value, false), Step(T::Box, cell, true), Step(T::Text, cell, true), Step(T::Text, far, true)},
         {false, false, false, true}},
        {"touching is not overlapping", {Step(T::Text, cell, false), Step(T::Text, next, true)}, {false, true}},
        {"but a box's line reaches over its edge", {Step(T::Text, cell, false), Step(T::Box, next, true)}, {false, false}},
        {"a shadow counts", {Step(T::Text, QRectF(1100, 420, 500, 200), false), shadowed}, {false, false}},
        {"an empty value paints nothing, its border does",
         {emptyValue, Step(T::Box, value, true), bordered, Step(T::Box, QRectF(0, 345, 1000, 100), true)},
         {false, true, false, false}},
        {"a page number paints though its text is empty", {pageNumber, Step(T::Box, far, true)}, {false, false}},
    };
    // Each case's name is streamed into the failure message, so a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(report::FixedLayer(c.ops), c.moved) << c.name;
}

// ReadingBands is expected to give each step a band index from the top of the page down. A value
// joins the row of the label nearest above it; for example, the value at y 960 sits just above
// labelB (y 1000) and still takes band 1. A step that overlaps an earlier step of a later band
// moves into that band, so overlapping steps keep their drawing order.
TEST(PdfFixedLayer, DrawsBandByBandAsThePageReadsWithoutReorderingWhatOverlaps) {
    using T = PageOp::Type;
    const QRectF labelA(0, 0, 3000, 250), valueA(0, 300, 3000, 400), labelB(0, 1000, 3000, 250), valueB(0, 1300, 3000, 400);
    struct Case {
        const char* name;
        std::vector<PageOp> ops;
        std::vector<int> bands;
    } cases[] = {
        {"each row's labels, then its values, though the labels come first",
         {Step(T::Text, labelA, true), Step(T::Text, labelB, true), Step(T::Text, valueA, false), Step(T::Text, valueB, false)},
         {0, 1, 0, 1}},
        {"a value a little above its row's label reads with that row",
         {Step(T::Text, labelA, true), Step(T::Text, labelB, true), Step(T::Text, QRectF(3500, 960, 2000, 250), false)},
         {0, 1, 1}},
        {"a box behind the rows, and the lines of the first row's frame, go with the first band",
         {Step(T::Box, QRectF(0, 0, 6000, 2000), true), Step(T::Text, labelA, true), Step(T::Line, QRectF(0, 900, 6000, 0), true),
          Step(T::Text, labelB, true)},
         {0, 0, 0, 1}},
        {"a step over one drawn before it in a later band is drawn after it",
         {Step(T::Text, labelA, true), Step(T::Text, labelB, true), Step(T::Box, QRectF(0, 300, 3000, 800), false)},
         {0, 1, 1}},
        {"one row of labels: one band", {Step(T::Text, labelA, true), Step(T::Text, valueB, false)}, {0, 0}},
    };
    // The bands are computed from FixedLayer's flags for the same steps, so the tests call
    // FixedLayer first.
    for (const Case& c : cases) EXPECT_EQ(report::ReadingBands(c.ops, report::FixedLayer(c.ops)), c.bands) << c.name;
}

// Each page a form: a shaded box with its label, a value in it, a logo, lines and a box drawn over
// part of the value; the label and the value with ligatures and Polish letters.
const char* kForm = R"(<report version="1" Title="Formularz">
<section Name="Section1" Kind="Details" Height="5000" NewPageAfter="1">
  <box Name="boxPole" Left="0" Top="0" Width="6000" Height="900" FillColor="0xE0E0E0" LineThickness="15"/>
  <text Name="txtEtykieta" Left="60" Top="30" Width="5800" Height="250" Size="7">1. Identyfikator officer fi fl ffi – żółć ŻÓŁĆ</text>
  <field Name="fldWartosc" Column="Tekst" Left="60" Top="350" Width="5800" Height="400" Size="12"/>
  <box Name="boxNad" Left="4500" Top="300" Width="1400" Height="500" FillColor="0xFFFFFF" LineThickness="15" HasDropShadow="1"/>
  <line Name="linKreska" Left="0" Top="1200" Width="9000" Height="0" LineThickness="30" LineStyle="3"/>
  <picture Name="picLogo" Left="6500" Top="0" Width="1400" Height="900"/>
  <text Name="txtUwagi" Left="0" Top="1500" Width="9000" Height="900" Size="8" Alignment="center">Objaśnienia do formularza, które powtarzają się na każdej stronie i są dość długie, by zawinąć się w kilka wierszy tekstu.</text>
</section>
</report>
)";

// Fixture for the form exports. form writes the template into the temporary directory, stores the
// values as memos, loads and binds them, sets the logo and returns the path of the exported PDF.
class PdfWriterTest : public ReportTest {
protected:
    // The form over `values`, one page each, with a half-transparent logo.
    QString form(const QStringList& values) {
        // The file's base name is the name Load is given below, so the template is read from the
        // temporary directory rather than from the fixtures.
        QFile t(dir_.file(QStringLiteral("rapFormularz.xml")));
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(kForm);
        t.close();
        // memos numbers the values 1, 2, … in Indrum, and the query orders by Indrum, so page i
        // shows values[i − 1].
        memos(values);
        report_.Load(dir_.path(), QStringLiteral("rapFormularz"));
        // The recordset is kept in rs_ rather than a local, so it lives as long as the test and
        // not only this call; PagesLookAsThePreviewDrawsThem lays the report out again after form
        // returns.
        rs_ = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst ORDER BY Indrum"), dao::RecordsetType::ForwardOnly);
        report_.SetDataSource(*rs_);
        // Alpha 128 makes the logo half transparent. The red diagonal runs through row x * 30 /
        // 40, so x = 39 reaches row 29 and the line crosses the whole height.
        QImage logo(40, 30, QImage::Format_ARGB32);
        logo.fill(QColor(0, 0, 160, 128));
        for (int x = 0; x < 40; ++x) logo.setPixelColor(x, x * 30 / 40, Qt::red);
        report_.Object(QStringLiteral("picLogo")).SetPicture(logo);
        return exportPdf(QStringLiteral("formularz.pdf"));
    }
    std::unique_ptr<dao::Recordset> rs_;
};

// Counts raw byte occurrences, which is enough for PDF dictionary keys written as plain text.
int Count(const QByteArray& pdf, const char* what) { return int(pdf.count(what)); }

// With twelve pages, the counts below stay the same as they would for one page, which shows that
// the fixed layer and the logo are written once and shared.
TEST_F(PdfWriterTest, AFormOfManyPagesHoldsItsFixedLayerOnceAndEachPageItsOwnValues) {
    QStringList values;
    for (int i = 1; i <= 12; ++i) values << QStringLiteral("Wartość %1 officer fi ŻÓŁĆ").arg(i);
    const QString pdf = form(values);
    ASSERT_EQ(PdfPages(pdf), 12);
    for (int i = 1; i <= 12; ++i) {
        // PdfText(pdf, i, i) reads page i alone, so a value that landed on the wrong page fails
        // here.
        const QString text = Simplified(PdfText(pdf, i, i));
        EXPECT_TRUE(text.contains(QStringLiteral("1. Identyfikator officer fi fl ffi – żółć ŻÓŁĆ"))) << i << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Wartość %1 officer fi ŻÓŁĆ").arg(i))) << i << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("by zawinąć się w kilka wierszy"))) << i;
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are read so that object markers can be counted directly in the file.
    const QByteArray data = f.readAll();
    // The labels, boxes and lines: those over the value, and the notes below it.
    EXPECT_EQ(Count(data, "/Subtype /Form"), 2);
    EXPECT_EQ(Count(data, "/Subtype /Image"), 2);  // the logo and its transparency, drawn on every page
    EXPECT_EQ(Count(data, "/FontFile2"), 1);       // the label's and the value's sizes share one font
    EXPECT_TRUE(FontsEmbedded(pdf));
    // The header and the trailer are checked on the bytes; trimmed() allows a trailing newline
    // after %%EOF.
    EXPECT_TRUE(data.startsWith("%PDF-1.4")) ;
    EXPECT_TRUE(data.trimmed().endsWith("%%EOF"));
}

TEST_F(PdfWriterTest, PagesLookAsThePreviewDrawsThem) {
    // The value is long enough to run under boxNad, the white shadowed box drawn over it, so the
    // comparison covers the drawing order.
    const QString pdf = form({QStringLiteral("Wartość sięgająca pod biały prostokąt z cieniem, który ją przykrywa")});
    // Renderings draws the preview with RenderPage, which needs the report laid out.
    report_.Layout();
    auto [poppler, preview] = Renderings(report_, pdf, 1, dir_.path());
    ASSERT_FALSE(poppler.isNull());
    // Fewer than 0.2% of the 4-pixel squares may differ between poppler's page and the preview.
    EXPECT_LT(Differing(poppler, preview), 0.002) << "the form";
    QImage blank(preview.size(), QImage::Format_Grayscale8);
    blank.fill(255);
    // This guards the measure itself: a page that differs from white in more than 2% of squares
    // shows that the near-zero result above is not just two empty images.
    ASSERT_GT(Differing(poppler, blank), 0.02);  // the measure sees the page's ink

    // A contract's rich text over pages, through the painter.
    QStringList paragraphs;
    // The RTF sets code page 1250, one font, \fs22 (11 pt, since RTF sizes are in half points) and
    // \qj for justified text. Seventy paragraphs force the contract onto two or more pages.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs22\\qj ");
    for (int i = 1; i <= 70; ++i)
        rtf += QStringLiteral("§ %1. Zleceniobiorca wykona zlecenie \\ul starannie\\ul0 , w terminie i \\b miejscu\\b0  "
                              "wskazanym przez Zleceniodawcę; żółć, łąka, gęś, ŻÓŁĆ, officer.\\par\n").arg(i);
    // memos appends to tekst, which already holds the form's memo, so the query below takes only
    // the newest row.
    memos({rtf + QLatin1Char('}')});
    report::Report umowa;
    umowa.Load(Fixtures(), QStringLiteral("rapUmowa"));
    // ORDER BY rowid DESC LIMIT 1 picks the contract text just inserted.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst ORDER BY rowid DESC LIMIT 1"), dao::RecordsetType::ForwardOnly);
    umowa.SetDataSource(*rs);
    umowa.Layout();
    const QString contract = dir_.file(QStringLiteral("umowa.pdf"));
    umowa.ExportPdf(contract);
    ASSERT_GE(umowa.PageCount(), 2);
    for (int page = 1; page <= umowa.PageCount(); ++page) {
        auto [a, b] = Renderings(umowa, contract, page, dir_.path());
        // The limit is looser than for the form: 0.6% of squares per page.
        EXPECT_LT(Differing(a, b), 0.006) << "contract page " << page;
    }
    EXPECT_TRUE(Simplified(PdfText(contract)).contains(QStringLiteral("§ 70. Zleceniobiorca wykona zlecenie starannie, w terminie")));
}

// A band whose template steps draw nothing (a box or line without a line style and with no fill)
// still leaves a file every reader takes: no stream that says it is compressed and holds nothing.
TEST_F(PdfWriterTest, ABandThatDrawsNothingLeavesAFileEveryReaderTakes) {
    // Each case is one template step that draws nothing, placed before a field that does draw.
    const struct {
        const char* name;
        const char* step;
    } cases[] = {
        {"a box without a line, on the background", R"(<box Name="boxRamka" Left="0" Top="0" Width="6000" Height="900" LineStyle="0"/>)"},
        {"a line without a style", R"(<line Name="linKreska" Left="0" Top="1200" Width="9000" Height="0" LineStyle="0"/>)"},
    };
    // One memo gives one details row and one page for each case.
    memos({QStringLiteral("Wartość")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass rewrites the same file and loads it again, so the cases do not mix.
        QFile t(dir_.file(QStringLiteral("rapPusty.xml")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(QByteArray(R"(<report version="1" Title="Pusty"><section Name="Section1" Kind="Details" Height="3000">)") + c.step +
                R"(<field Name="fldWartosc" Column="Tekst" Left="60" Top="1500" Width="5800" Height="400"/></section></report>)");
        t.close();
        report_.Load(dir_.path(), QStringLiteral("rapPusty"));
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst"), dao::RecordsetType::ForwardOnly);
        report_.SetDataSource(*rs);
        const QString pdf = exportPdf(QStringLiteral("pusty.pdf"));
        // The complaints are joined and compared with an empty string, so a failure prints every
        // complaint the tool gave.
        EXPECT_EQ(PdfComplaints(pdf).join(QLatin1Char('\n')).toStdString(), "");
        // The drawing band is empty, yet the value must still be exported and readable.
        EXPECT_TRUE(Simplified(PdfText(pdf)).contains(QStringLiteral("Wartość")));
    }
}

}  // namespace
