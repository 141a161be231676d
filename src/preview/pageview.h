// The page area of the preview: one page of a report at a time, drawn by the report itself at the
// zoom chosen, in a scrolled area. It pages through the report, zooms to a percentage, to the
// whole page or to the page width, and says the zoom level reached after every change.
#pragma once

#include <QScrollArea>

namespace report {
class Pages;
}

namespace preview {

class PageView : public QScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // The report shown (not owned); null or a report without pages: one blank sheet. Shows page 1.
    void SetReportSource(const report::Pages* pages);
    const report::Pages* ReportSource() const { return pages_; }

    // A percentage (clamped to the levels offered), the whole page or the page width; the last two
    // follow the window's size.
    void ZoomPercent(int percent);
    void ZoomWholePage();
    void ZoomPageWidth();
    // The zoom level in force, in percent.
    int ZoomLevel() const { return zoom_; }

    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    void ShowLastPage();
    // Page n (1-based), kept within the pages.
    void ShowNthPage(int n);
    int CurrentPageNumber() const { return page_ + 1; }
    // At least 1: a report without pages shows one blank sheet.
    int PageCount() const;

    // The paper of the page shown, in twips, and the page's scale in pixels per twip.
    QSizeF PageSizeTwips() const;
    double Scale() const;
    // Draws the page shown on `painter` at `scale` (pixels per twip): its paper and its drawing.
    void DrawPage(QPainter& painter, double scale) const;

signals:
    // The zoom level reached: after each zoom, and when a fitted zoom changes with the window's
    // size or the page's paper.
    void ZoomChanged(int level);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Fit { None, WholePage, PageWidth };
    void Przelicz();
    void UstawZoom(int level);

    const report::Pages* pages_ = nullptr;
    int page_ = 0;
    int zoom_ = 100;
    Fit fit_ = Fit::None;
    QWidget* kartka_;
};

}  // namespace preview
