/*
 * Implements the preview suites' shared helpers. FakePages answers page count, page size and
 * drawing for a report of numbered pages. PdfPages and PdfPageSize read a printed PDF back through
 * the testsupport tools. PreviewTest swaps the scripted user in around each test and resets
 * preview state on both sides.
 */
#include "fixture.h"

#include "preview/drukarka.h"
#include "support/support.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>

namespace previewtest {

FakePages::FakePages(int count, QString run, QList<QSizeF> sizes)
    : count_(count), run_(std::move(run)), sizes_(std::move(sizes)) {}

QSizeF FakePages::PageSizeTwips(int index) const {
    // With no sizes every page is A4 in twips (11906 x 16838, 210 x 297 mm at 1440 per inch). With
    // fewer sizes than pages, later pages take the last size, so a list holding only A4 makes
    // every page A4.
    return sizes_.isEmpty() ? QSizeF(11906, 16838) : sizes_.value(index, sizes_.last());
}

QString FakePages::Text(int index) const {
    const QString text = QStringLiteral("Strona %1").arg(index + 1);
    // Index 1 with run "wydanie B" gives "Strona 2 wydanie B". An empty run leaves "Strona 2" with
    // no trailing blank, which is what tests compare against the text read back from a PDF.
    return run_.isEmpty() ? text : text + QLatin1Char(' ') + run_;
}

void FakePages::RenderPage(int index, QPainter& painter, double scale) const {
    // Indexes outside the report draw nothing and are not counted in Renders.
    if (index < 0 || index >= count_) return;
    ++renders_;
    QFont font(QStringLiteral("DejaVu Sans"));
    // 240 twips is 12 pt at 20 twips per point, and scale turns twips into pixels. The floor of 1
    // keeps a tiny scale from giving a zero pixel size.
    font.setPixelSize(std::max(1, int(240 * scale)));  // 12 pt
    painter.setFont(font);
    painter.setPen(Qt::black);
    // One inch margins, as a template would draw them.
    painter.drawText(QPointF(1440 * scale, 1800 * scale), Text(index));
}

QStringList PdfPages(const QString& file) {
    QStringList pages;
    // Pages are counted from 1, and each is read alone with first and last both i, so the list
    // holds one entry per page.
    for (int i = 1; i <= testsupport::PdfPageCount(file); ++i) pages << testsupport::PdfText(file, i, i);
    return pages;
}

QSizeF PdfPageSize(const QString& file, int page) {
    const QString info = testsupport::RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                         QString::number(page), file});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+)").arg(page)).match(info);
    // If pdfinfo prints no size line for that page, the result is a default QSizeF (-1 x -1),
    // which no size check will accept.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

void PreviewTest::SetUp() {
    user_ = std::make_shared<ui::ScriptedResponder>();
    user_->setPrinters({QStringLiteral("Biuro"), QStringLiteral("Księgowość")});
    // install returns the responder it replaces; it is kept so TearDown can put it back.
    previous_ = ui::install(user_);
    preview::ResetState();
}

void PreviewTest::TearDown() {
    // State is reset before the old responder returns, so nothing this test chose outlives it.
    preview::ResetState();
    ui::install(previous_);
}

}  // namespace previewtest
