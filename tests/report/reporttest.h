// What the report suites share: a small database of bills, the fixture templates, and the PDF
// read back with pdfinfo and pdftotext.
#pragma once

#include "platform/dao/dao.h"
#include "platform/report/report.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>

#include <utility>

namespace reporttest {

QString Fixtures();

using testsupport::PdfComplaints;
using testsupport::PdfText;
inline int PdfPages(const QString& path) { return testsupport::PdfPageCount(path); }
// Whether every font of the PDF is embedded (pdffonts).
bool FontsEmbedded(const QString& path);
QString Simplified(QString text);

// The share of 4-pixel squares where two grey renderings of a page clearly differ in ink: type
// differs a little between any two renderers, and by a fraction of a pixel in where it sits; a
// missing, misplaced or wrongly filled shape differs a lot. With `ofInk`, the share of the squares
// that hold ink in either, for a page that holds little.
double Differing(const QImage& a, const QImage& b, bool ofInk = false);

// Page `page` (1-based) as poppler draws the PDF, and as the preview draws the laid-out page, in
// grey at `dpi`.
std::pair<QImage, QImage> Renderings(report::Report& r, const QString& pdf, int page, const QString& dir, int dpi = 72);

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // umrch(Indrum, Numer, Miesiac, WartBrutto, indbio) with `rows` bills, ten per month from
    // January, the amount of bill i (from 1) i * 10.25 zł; umumo(Indrum, WartBrutto) with i * 3.
    // tekst(Tekst) holds the memos given.
    dao::Database& db();
    void bills(int rows);
    void memos(const QStringList& texts);
    std::unique_ptr<dao::Recordset> billQuery();

    report::Report& load(const QString& name);
    QString exportPdf(const QString& fileName);

    testsupport::TempDir dir_;
    report::Report report_;

private:
    std::shared_ptr<dao::Database> db_;
    QLocale saved_;
};

}  // namespace reporttest
