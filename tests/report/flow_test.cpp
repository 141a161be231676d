// Rich and growing texts across pages, and output written whole or not at all.
#include "reporttest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

using namespace reporttest;

namespace {

// Fixture that stores one memo, loads the contract template over it and exports a PDF, so that
// each test can check how the memo's text flows across pages.
class FlowTest : public ReportTest {
protected:
    // Paragraphs of a contract with every Polish letter.
    static QStringList Paragraphs(int n) {
        QStringList p;
        // Each paragraph carries its own number at both ends, so a paragraph that is lost, cut or
        // repeated at a page break changes the joined text the tests compare.
        for (int i = 1; i <= n; ++i)
            p << QStringLiteral("§ %1. Zleceniobiorca zobowiązuje się wykonać zlecenie starannie, zgodnie z "
                                "wiedzą i sztuką; żółć, źdźbło, ćma, łąka, gęś, pięść, ŻÓŁĆ ĄĘŚŃ Ź koniec %1.")
                     .arg(i);
        return p;
    }
    static QString Rtf(const QStringList& paragraphs) {
        // The header declares code page 1250 and a single serif font; the paragraphs are appended
        // unescaped, so the Polish letters go in as the QString's own characters.
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs22 ");
        // Each paragraph ends with \par and a newline.
        for (const QString& p : paragraphs) rtf += p + QStringLiteral("\\par\n");
        return rtf + QLatin1Char('}');
    }
    // The contract template over one memo.
    report::Report& contract(const QString& memo) {
        // The memo is stored before the query below opens its forward-only recordset over the
        // tekst table.
        memos({memo});
        auto& r = load(QStringLiteral("rapUmowa"));
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst"), dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs);
        return r;
    }
    QString run(const QString& memo) {
        contract(memo);
        return exportPdf(QStringLiteral("umowa.pdf"));
    }
};

// With 60 paragraphs the template fills three pages; each page must open with the header and close
// with its own page footer, and the bodies joined in order must equal the source followed by the
// signature.
TEST_F(FlowTest, ContractFlowsOverThreePagesWithoutLosingALine) {
    const QStringList source = Paragraphs(60);
    const QString pdf = run(Rtf(source));
    ASSERT_EQ(report_.PageCount(), 3);
    ASSERT_EQ(PdfPages(pdf), 3);
    QString body;
    for (int page = 1; page <= 3; ++page) {
        QString text = PdfText(pdf, page, page);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Nagłówek umowy zlecenia"))) << page;
        EXPECT_TRUE(text.endsWith(QStringLiteral("Strona %1 z 3").arg(page))) << text.right(80).toStdString();
        // Strips the header and the footer from each page so that only the flowed text is
        // compared; both sides go through Simplified.
        text.remove(QStringLiteral("Nagłówek umowy zlecenia")).remove(QStringLiteral("Strona %1 z 3").arg(page));
        body += text + QLatin1Char(' ');
    }
    EXPECT_EQ(Simplified(body), Simplified(source.join(QLatin1Char(' ')) + QStringLiteral(" Podpis zleceniobiorcy")));
}

// Two paragraphs fit on one page, so the signature and the page footer follow the memo on the same
// page.
TEST_F(FlowTest, ShortContractPrintsWithWhatStandsBelowIt) {
    const QStringList source = Paragraphs(2);
    const QString pdf = run(Rtf(source));
    ASSERT_EQ(report_.PageCount(), 1);
    EXPECT_EQ(Simplified(PdfText(pdf)),
              Simplified(QStringLiteral("Nagłówek umowy zlecenia ") + source.join(QLatin1Char(' ')) +
                         QStringLiteral(" Podpis zleceniobiorcy Strona 1 z 1")));
}

// The handler sets the picture from Logo only when Logo is set, and the red pixel is checked on
// all three pages, so every page must show the picture.
TEST_F(FlowTest, LogoEventShowsTheLogoOnEveryPage) {
    auto& r = contract(Rtf(Paragraphs(60)));
    r.Logo = QImage(10, 10, QImage::Format_RGB32);
    r.Logo.fill(Qt::red);
    r.OnFormat(QStringLiteral("Section2"), [](report::Report& rep) {
        if (!rep.Logo.isNull()) rep.Object(QStringLiteral("picLogo")).SetPicture(rep.Logo);
    });
    ASSERT_EQ(r.PageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        QImage image(596, 842, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        r.RenderPage(page, p, 0.05);
        p.end();
        // picLogo: 1000 x 450 twips at 8600 right of the left margin; the square logo fills 450.
        EXPECT_EQ(image.pixelColor(495, 65), QColor(Qt::red)) << page;
    }
}

// A memo without an RTF header prints as plain text, and its newline shows up as a space in the
// extracted text.
TEST_F(FlowTest, MemoThatIsNoRtfPrintsAsPlainText) {
    const QString pdf = run(QStringLiteral("Zwykły tekst umowy,\nbez formatowania: żółw."));
    EXPECT_EQ(PdfText(pdf), QStringLiteral("Nagłówek umowy zlecenia Zwykły tekst umowy, bez formatowania: żółw. "
                                           "Podpis zleceniobiorcy Strona 1 z 1"));
}

TEST_F(FlowTest, RefusedRtfPrintsEmptyAndTheReportGoesOn) {
    // The memo nests 400 groups; the expectation is that its text is dropped while the header, the
    // signature and the footer still print.
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(400, QLatin1Char('{')) + QStringLiteral("ukryte") +
                         QString(400, QLatin1Char('}')) + QLatin1Char('}');
    const QString pdf = run(deep);
    EXPECT_EQ(PdfText(pdf), QStringLiteral("Nagłówek umowy zlecenia Podpis zleceniobiorcy Strona 1 z 1"));
}

// With CanGrow on the signature field, its 150 lines spread over more than two pages, and every
// line must appear exactly once in the PDF.
TEST_F(FlowTest, GrowingPlainTextSplitsAcrossPages) {
    auto& r = contract(QString());
    QStringList lines;
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("Wiersz %1 łąki").arg(i);
    auto& t = r.Object(QStringLiteral("txtPodpis"));
    t.CanGrow = true;
    t.SetText(lines.join(QLatin1Char('\n')));
    ASSERT_GT(r.PageCount(), 2);
    const QString pdf = exportPdf(QStringLiteral("wiersze.pdf"));
    QString all = PdfText(pdf);
    for (int i = 1; i <= 150; ++i) EXPECT_EQ(all.count(QStringLiteral("Wiersz %1 łąki").arg(i)), 1) << i;
}

TEST_F(FlowTest, OutputIsWrittenWholeOrNotAtAll) {
    auto& r = contract(QStringLiteral("Tekst"));
    // The folder "brak" is never created, so the export must fail.
    const QString missing = dir_.file(QStringLiteral("brak/raport.pdf"));
    try {
        r.ExportPdf(missing);
        // This is reached only if the export returns without throwing.
        FAIL();
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number, report::ErrOutputFailed);
        EXPECT_TRUE(e.description.contains(missing)) << e.description.toStdString();
    }
    // A failed export must leave no file at the target.
    EXPECT_FALSE(QFile::exists(missing));

    // A page range, and a page drawn on an image as the preview draws it.
    const QString first = dir_.file(QStringLiteral("pierwsza.pdf"));
    r.ExportOptions.DiskFileName = first;
    r.ExportOptions.PDFExportAllPages = false;
    r.ExportOptions.PDFFirstPageNumber = 1;
    // PDFExportAllPages is off and the range is 1 to 1, so the PDF holds a single page.
    r.ExportOptions.PDFLastPageNumber = 1;
    r.Export();
    EXPECT_EQ(PdfPages(first), 1);
    QImage image(119, 168, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    r.RenderPage(0, p, 0.01);
    p.end();
    // At scale 0.01 the page fits the 119 by 168 image, and this pixel must not be white, so
    // something was drawn on the page.
    EXPECT_NE(image.pixel(20, 13), QColor(Qt::white).rgb());
}

TEST_F(FlowTest, UnwritableFolderKeepsTheEarlierFile) {
    auto& r = contract(QStringLiteral("Tekst"));
    // A folder the user may not write: the earlier file stays as it was, and nothing is left over.
    const QString folder = dir_.file(QStringLiteral("zamkniety"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/raport.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("poprzedni");
    old.close();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The check is skipped when the process can write the folder even with write rights removed.
    if (QFileInfo(folder).isWritable()) GTEST_SKIP() << "runs with rights to every folder";
    EXPECT_THROW(r.ExportPdf(target), report::ReportError);
    // Write rights are restored before the old file is reopened and the folder is listed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("poprzedni"));
    // A single file in the folder means the failed export left nothing beside the old file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

}  // namespace
