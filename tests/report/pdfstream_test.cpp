// A PDF written page by page as the report is laid out is the PDF of the pages laid out first and
// kept: every word at the same place, the same page numbers and counts.
#include "reporttest.h"

#include <QFile>
#include <QRegularExpression>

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

// The drawing of each page, in page order: its content stream inflated.
QList<QByteArray> PageStreams(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray d = f.readAll();
    auto object = [&](const QByteArray& number) {
        const qsizetype at = d.indexOf("\n" + number + " 0 obj\n");
        return at < 0 ? qsizetype(-1) : at + number.size() + 8;
    };
    QList<QByteArray> streams;
    static const QRegularExpression page(QStringLiteral("/Type /Page\n(?:[^>]*\n)?/Contents (\\d+) 0 R"));
    for (auto m = page.globalMatch(QString::fromLatin1(d)); m.hasNext();) {
        const qsizetype at = object(m.next().captured(1).toLatin1());
        static const QRegularExpression head(QStringLiteral("^<<\n/Length (\\d+)(?: 0 R)?\n/Filter /FlateDecode\n>>\nstream\n"));
        const auto h = head.match(QString::fromLatin1(d.mid(at, 200)));
        if (at < 0 || !h.hasMatch()) return {};
        qsizetype length = h.captured(1).toLongLong();
        if (h.captured(0).contains(QLatin1String(" 0 R"))) length = d.mid(object(h.captured(1).toLatin1()), 20).split('\n').first().toLongLong();
        // qUncompress wants the inflated size first; a small one grows as needed.
        QByteArray z("\0\0\x10\0", 4);
        z += d.mid(at + h.capturedLength(0), length);
        streams << qUncompress(z);
    }
    return streams;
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

// Texts drawn again come from their kept layout, and far more of them than are kept come and go:
// a page drawn from kept layouts is byte for byte the page drawn the first time. Each record is a
// page of forty texts (the same value in boxes of forty widths, some wrapped and clipped, some
// aligned right or centred); every page comes twice in a row, and the first once more at the end,
// when its layouts have long made room for others.
TEST_F(PdfStreamCountTest, TextsDrawnFromKeptLayoutsDrawAsFirstTime) {
    QString fields;
    for (int k = 0; k < 40; ++k)
        fields += QStringLiteral("<field Name=\"f%1\" Column=\"Tekst\" Left=\"0\" Top=\"%2\" Width=\"%3\" Height=\"250\"%4/>\n")
                      .arg(k).arg(k * 300).arg(k % 2 ? 700 + k : 4000 + k)
                      .arg(k % 3 == 1 ? QStringLiteral(" Alignment=\"right\"") : k % 3 == 2 ? QStringLiteral(" Alignment=\"center\"") : QString());
    QFile t(dir_.file(QStringLiteral("rapTeksty.xml")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QStringLiteral("<report version=\"1\" Title=\"Teksty\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"12000\" "
                           "NewPageAfter=\"1\">\n%1</section>\n</report>\n").arg(fields).toUtf8());
    t.close();
    constexpr int kPages = 40;  // 1 600 texts to keep
    QStringList texts;
    for (int b = 0; b < kPages; ++b) texts << QStringLiteral("Pozycja %1 żółć").arg(b) << QStringLiteral("Pozycja %1 żółć").arg(b);
    texts << texts.first();
    memos(texts);

    report::Report r;
    r.Load(dir_.path(), QStringLiteral("rapTeksty"));
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst ORDER BY Indrum"), dao::RecordsetType::ForwardOnly);
    r.SetDataSource(*rs);
    const QString pdf = dir_.file(QStringLiteral("teksty.pdf"));
    r.ExportPdf(pdf);

    const QList<QByteArray> pages = PageStreams(pdf);
    ASSERT_EQ(pages.size(), 2 * kPages + 1);
    // The first page of a file sets the pen itself; the others compare with their like.
    for (int b = 1; b < kPages; ++b) {
        ASSERT_TRUE(pages[2 * b].contains("TJ")) << b;
        EXPECT_EQ(pages[2 * b + 1], pages[2 * b]) << "page " << 2 * b + 2;
    }
    EXPECT_EQ(pages.last(), pages[1]);
}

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
