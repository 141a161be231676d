/*
 * Helpers for the report suites: they read PDFs back with the poppler command-line tools,
 * rasterise a page both from the PDF and from the report's own painter, and compare the two images
 * square by square. ReportTest sets a Polish default locale for each test and restores the
 * previous one afterwards. db() creates the database in the temporary directory on first use, and
 * bills and memos fill its tables. Tests open recordsets from db() and hand them to report_, and
 * load and exportPdf both act on that one report_.
 */
#include "reporttest.h"

#include <QPainter>

#include <algorithm>

namespace reporttest {

// The fixtures directory is a path fixed at build time by a macro.
QString Fixtures() { return QStringLiteral(ZELMOR_REPORT_FIXTURES); }

QString Simplified(QString text) {
    // No-break and narrow no-break spaces become plain spaces, so extracted text compares with
    // literals typed with ordinary spaces.
    text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    return text.simplified();
}

// pdffonts prints two header lines, then one row per font. The type column can hold several words,
// such as "CID TrueType", so "emb" is counted from the end. Output with no font rows counts as not
// embedded.
bool FontsEmbedded(const QString& path) {
    // name, type, encoding, emb, sub, uni, object, ID: "emb" is fifth from the end.
    const QStringList lines = testsupport::RunTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 3) return false;
    for (const QString& line : lines.mid(2)) {
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A short row, or any font not marked "yes", fails the whole file.
        if (cols.size() < 6 || cols[cols.size() - 5] != QLatin1String("yes")) return false;
    }
    return true;
}

// The share of 4-pixel squares where two grey renderings of a page clearly differ in ink (see the
// header); with `ofInk`, of the squares that hold ink in either.
double Differing(const QImage& a, const QImage& b, bool ofInk) {
    // Images of different sizes count as entirely different.
    if (a.size() != b.size()) return 1;
    // Only whole 4 × 4 squares are compared; a strip narrower than 4 pixels at the right or bottom
    // edge is ignored.
    constexpr int k = 4;
    qint64 differ = 0, blocks = 0;
    for (int y = 0; y + k <= a.height(); y += k)
        for (int x = 0; x + k <= a.width(); x += k) {
            int sum = 0, ink = 0;
            for (int j = 0; j < k; ++j) {
                // Reading one byte per pixel assumes Grayscale8, which Renderings returns.
                const uchar* p = a.constScanLine(y + j) + x;
                const uchar* q = b.constScanLine(y + j) + x;
                for (int i = 0; i < k; ++i) {
                    // The signed sum lets lighter and darker pixels cancel within a square, so
                    // type shifted by a fraction of a pixel barely counts. For example, one pixel
                    // going from 255 to 0 averages 255 / 16 = 15, under the limit of 40, while a
                    // square filled with a shape missing from one image exceeds it.
                    sum += int(p[i]) - int(q[i]);
                    // ink is the darkest pixel of either image as 255 minus its grey; with ofInk,
                    // squares whose darkest pixel is lighter than 192 are skipped.
                    ink = std::max({ink, 255 - int(p[i]), 255 - int(q[i])});
                }
            }
            if (ofInk && ink < 64) continue;
            ++blocks;
            differ += std::abs(sum) / (k * k) > 40;
        }
    // With no squares counted, the result is 0.
    return blocks ? double(differ) / double(blocks) : 0;
}

// pdftoppm takes 1-based pages and the report 0-based ones, hence page - 1 below. Each call
// overwrites strona.pgm in dir.
std::pair<QImage, QImage> Renderings(report::Report& r, const QString& pdf, int page, const QString& dir, int dpi) {
    const QString prefix = dir + QStringLiteral("/strona");
    testsupport::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                                      QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                      QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    const QImage poppler = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    // At 72 dpi an A4 width of 11906 twips gives 11906 / 1440 × 72 = 595.3, rounded to 595 pixels.
    const QSizeF twips = r.PageSizeTwips(page - 1);
    // Of poppler's size, which may round the paper's other way.
    const QSize size = poppler.isNull() ? QSize(qRound(twips.width() / 1440 * dpi), qRound(twips.height() / 1440 * dpi)) : poppler.size();
    QImage preview(size, QImage::Format_RGB32);
    preview.fill(Qt::white);
    QPainter p(&preview);
    // dpi / 1440 converts twips to pixels, since there are 1440 twips to an inch.
    r.RenderPage(page - 1, p, double(dpi) / 1440);
    p.end();
    return {poppler, preview.convertToFormat(QImage::Format_Grayscale8)};
}

void ReportTest::SetUp() {
    saved_ = QLocale();
    // The Polish default makes numbers and dates in the reports format the same on any machine.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

void ReportTest::TearDown() { QLocale::setDefault(saved_); }

dao::Database& ReportTest::db() {
    // The database and its three tables are created once, on the first call.
    if (!db_) {
        db_ = dao::DBEngine::CreateDatabase(dir_.file(QStringLiteral("raport.db")));
        db_->Execute(QStringLiteral("CREATE TABLE umrch (Indrum INTEGER, Numer TEXT, Miesiac INTEGER, WartBrutto REAL, indbio INTEGER)"));
        db_->Execute(QStringLiteral("CREATE TABLE umumo (Indrum INTEGER, WartBrutto REAL)"));
        db_->Execute(QStringLiteral("CREATE TABLE tekst (Indrum INTEGER, Tekst TEXT)"));
    }
    return *db_;
}

void ReportTest::bills(int rows) {
    // All inserts run in one transaction, committed at the end.
    dao::TransactionGuard guard(db());
    for (int i = 1; i <= rows; ++i) {
        db().Execute(QStringLiteral("INSERT INTO umrch VALUES (?, ?, ?, ?, ?)"),
                     {i, QStringLiteral("R/%1").arg(i), (i - 1) / 20 + 1, i * 10.25, 1000 + i});
        db().Execute(QStringLiteral("INSERT INTO umumo VALUES (?, ?)"), {i, i * 3.0});
    }
    guard.Commit();
}

void ReportTest::memos(const QStringList& texts) {
    // Indrum runs from 1 in list order. Rows are only appended, so a second call adds to the
    // earlier memos.
    for (int i = 0; i < texts.size(); ++i)
        db().Execute(QStringLiteral("INSERT INTO tekst VALUES (?, ?)"), {i + 1, texts[i]});
}

std::unique_ptr<dao::Recordset> ReportTest::billQuery() {
    // The two tables are joined on Indrum, and NazwiskoImie is built from the bill number.
    return db().OpenRecordset(
        QStringLiteral("SELECT umrch.Numer, umrch.Miesiac, umrch.WartBrutto, umumo.WartBrutto, umrch.indbio, "
                       "'Kowalski Jan ' || umrch.Indrum AS NazwiskoImie FROM umrch, umumo "
                       "WHERE umrch.Indrum = umumo.Indrum ORDER BY umrch.Indrum"),
        dao::RecordsetType::ForwardOnly);
}

report::Report& ReportTest::load(const QString& name) {
    report_.Load(Fixtures(), name);
    return report_;
}

// The whole report is exported into the temporary directory, and the path is returned for reading
// it back.
QString ReportTest::exportPdf(const QString& fileName) {
    const QString path = dir_.file(fileName);
    report_.ExportPdf(path);
    return path;
}

}  // namespace reporttest
