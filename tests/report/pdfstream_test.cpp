// A PDF written page by page as the report is laid out is the PDF of the pages laid out first and
// kept: every word at the same place, the same page numbers and counts.
#include "reporttest.h"

#include <functional>

using namespace reporttest;

namespace {

// pdftotext's words with their boxes, page by page; the document's dates left out.
QString Words(const QString& pdf) {
    QStringList lines = testsupport::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\n'));
    lines.removeIf([](const QString& l) { return l.contains(QLatin1String("<meta")); });
    return lines.join(QLatin1Char('\n'));
}

struct Case {
    const char* name;
    const char* templ;
    int rows;  // bills; -1: the contract over a memo
    int first = 1, last = 0;
    // Applied to each report before its output: objects changed, events set.
    std::function<void(report::Report&)> prepare = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Paragraphs enough for the contract's rich text to flow over three pages.
QString LongMemo() {
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs22 ");
    for (int i = 1; i <= 60; ++i)
        rtf += QStringLiteral("§ %1. Zleceniobiorca wykona zlecenie starannie; żółć, łąka, gęś, ŻÓŁĆ.\\par\n").arg(i);
    return rtf + QLatin1Char('}');
}

class PdfStreamTest : public ReportTest, public ::testing::WithParamInterface<Case> {
protected:
    // The case's report over its data, ready for output.
    void open(report::Report& r) {
        const Case& c = GetParam();
        r.Load(Fixtures(), QString::fromLatin1(c.templ));
        auto rs = c.rows < 0 ? db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst"), dao::RecordsetType::ForwardOnly)
                             : billQuery();
        r.SetDataSource(*rs);
        if (c.prepare) c.prepare(r);
    }
};

TEST_P(PdfStreamTest, PagesDrawnAsLaidOutMatchKeptPages) {
    const Case& c = GetParam();
    if (c.rows < 0) memos({LongMemo()});
    else bills(c.rows);

    report::Report kept;
    open(kept);
    kept.Layout();
    const QString expected = dir_.file(QStringLiteral("kept.pdf"));
    kept.ExportPdf(expected, c.first, c.last);

    report::Report streamed;
    open(streamed);
    const QString actual = dir_.file(QStringLiteral("streamed.pdf"));
    streamed.ExportPdf(actual, c.first, c.last);

    ASSERT_GT(PdfPages(expected), 0);
    EXPECT_EQ(PdfPages(actual), PdfPages(expected));
    const QString words = Words(expected);
    ASSERT_TRUE(words.contains(QLatin1String("<word"))) << words.toStdString();
    EXPECT_EQ(Words(actual), words);
    EXPECT_EQ(streamed.PageCount(), kept.PageCount());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, PdfStreamTest,
    ::testing::Values(
        Case{"GroupsSumsAndPageNofM", "rapGrupy", 200},
        Case{"PageRange", "rapGrupy", 200, 2, 4},
        Case{"NoData", "rapGrupy", 0},
        Case{"NoPageCountShown", "rapGrupy", 200, 1, 0,
             [](report::Report& r) { r.Object(QStringLiteral("numStrona")).special = report::SpecialField::PageNumber; }},
        // An event that changes a text from May on: the pass that counts must not leave it changed
        // for the months before.
        Case{"EventChangesTextLater", "rapGrupy", 200, 1, 0,
             [](report::Report& r) {
                 r.OnFormat(QStringLiteral("Section3"), [](report::Report& rr) {
                     if (rr.Object(QStringLiteral("fldMiesiac")).Value().toInt() == 5)
                         rr.Object(QStringLiteral("txtMiesiac")).SetText(QStringLiteral("Od maja"));
                 });
             }},
        Case{"RichTextOverThreePages", "rapUmowa", -1}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

class PdfStreamCountTest : public ReportTest {};

// Events that lay the report out differently each time still give pages that agree with their
// count, and the count is not laid out again after the output.
TEST_F(PdfStreamCountTest, PageNofMAgreesWhenEventsDifferBetweenPasses) {
    bills(200);
    auto& r = load(QStringLiteral("rapGrupy"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    int calls = 0;
    r.OnFormat(QStringLiteral("Section3"), [&calls](report::Report& rr) {
        rr.Sections(QStringLiteral("Section3")).Height = 300 + 3000 * (calls++ / 10);
    });
    const QString pdf = exportPdf(QStringLiteral("grupy.pdf"));
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 0);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(PdfText(pdf, p, p).contains(QStringLiteral("Strona %1 z %2").arg(p).arg(pages))) << p;
    const int before = calls;
    EXPECT_EQ(r.PageCount(), pages);
    EXPECT_EQ(calls, before);
}

}  // namespace
