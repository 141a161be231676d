// The preview suites' shared pieces: a scripted user with printers of the test's choosing, a small
// report whose pages say which they are ("Strona 2"), and the pages of a printed PDF read back.
#pragma once

#include "platform/report/pages.h"
#include "platform/ui/scripted.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSizeF>
#include <QStringList>

#include <memory>

namespace previewtest {

// Pages of A4 (or of the sizes given) that draw "Strona n" and, when given, a name of the run
// ("Strona 2 wydanie B"), so a test can tell pages and runs apart on screen and on paper.
class FakePages : public report::Pages {
public:
    explicit FakePages(int count, QString run = QString(), QList<QSizeF> sizes = {});
    int PageCount() const override { return count_; }
    QSizeF PageSizeTwips(int index) const override;
    void RenderPage(int index, QPainter& painter, double scale) const override;
    // The text page `index` draws.
    QString Text(int index) const;
    // How many pages were drawn so far.
    int Renders() const { return renders_; }

private:
    int count_;
    QString run_;
    QList<QSizeF> sizes_;
    mutable int renders_ = 0;
};

// The text of each page of a PDF file, trimmed, read with pdftotext.
QStringList PdfPages(const QString& file);
// A page's size in points as pdfinfo reports it.
QSizeF PdfPageSize(const QString& file, int page);

// Installs a scripted user for one test, with the printers "Biuro" and "Księgowość" installed, and
// empties the program's current printer; both are put back afterwards.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<ui::ScriptedResponder> user_;

private:
    std::shared_ptr<ui::Responder> previous_;
};

}  // namespace previewtest
