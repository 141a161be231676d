/*
 * Shows one report page inside a scroll area through a child sheet widget whose paint event calls
 * back into PageView::DrawPage at the current scale. Every change of page, zoom or fit mode, and
 * every resize while a fit is in force, ends in Przelicz. It recomputes a fitted zoom first, then
 * resizes the sheet to the page plus its grey margins.
 */
#include "preview/pageview.h"

#include "platform/report/pages.h"
#include "preview/podglad.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

// The grey margin around the sheet, in pixels.
constexpr int kMargines = 12;

// The sheet: as large as the page at the zoom, painted by the view.
class Kartka : public QWidget {
public:
    // The paint event fills its whole area, so Qt need not clear it first.
    explicit Kartka(PageView* view) : QWidget(view), view_(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter g(this);
        g.fillRect(e->rect(), palette().color(QPalette::Dark));
        g.translate(kMargines, kMargines);
        // The clip moves with the origin, so only the exposed part of the page is drawn.
        g.setClipRect(e->rect().translated(-kMargines, -kMargines));
        view_->DrawPage(g, view_->Scale());
    }

private:
    PageView* view_;
};

}  // namespace

PageView::PageView(QWidget* parent) : QScrollArea(parent), kartka_(new Kartka(this)) {
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidget(kartka_);
    Przelicz();
}

void PageView::SetReportSource(const report::Pages* pages) {
    pages_ = pages;
    page_ = 0;
    Przelicz();
}

int PageView::PageCount() const { return pages_ ? std::max(pages_->PageCount(), 1) : 1; }

QSizeF PageView::PageSizeTwips() const {
    if (!pages_ || pages_->PageCount() <= 0) return kPustaKartka;
    const QSizeF s = pages_->PageSizeTwips(page_);
    return s.isEmpty() ? kPustaKartka : s;
}

// A twip is 1/1440 inch. At 100 percent and 96 dpi one twip is 96/1440 pixels, so a sheet 11906
// twips wide is about 794 pixels.
double PageView::Scale() const { return zoom_ / 100.0 * logicalDpiX() / 1440.0; }

void PageView::DrawPage(QPainter& g, double scale) const {
    const QSizeF twips = PageSizeTwips();
    const QRectF paper(0, 0, twips.width() * scale, twips.height() * scale);
    g.fillRect(paper, Qt::white);
    // Without a real page only the white paper and its frame are drawn.
    if (pages_ && page_ < pages_->PageCount()) {
        g.save();
        g.setClipRect(paper, Qt::IntersectClip);
        pages_->RenderPage(page_, g, scale);
        g.restore();
    }
    // A width of 0 makes a cosmetic pen: the frame stays one pixel thick at any zoom.
    g.setPen(QPen(Qt::black, 0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(paper);
}

void PageView::ZoomPercent(int percent) {
    // An explicit percentage ends any fitting, so later resizes leave the zoom alone.
    fit_ = Fit::None;
    UstawZoom(std::clamp(percent, kZoomMin, kZoomMax));
}

void PageView::ZoomWholePage() {
    fit_ = Fit::WholePage;
    Przelicz();
    // Emitted even when the level did not change, so listeners always learn the fitted level.
    emit ZoomChanged(zoom_);
}

void PageView::ZoomPageWidth() {
    fit_ = Fit::PageWidth;
    Przelicz();
    emit ZoomChanged(zoom_);
}

void PageView::UstawZoom(int level) {
    zoom_ = level;
    Przelicz();
    emit ZoomChanged(zoom_);
}

void PageView::ShowFirstPage() { ShowNthPage(1); }
// page_ is 0-based, so it is also the 1-based number of the page before: on page 4, page_ is 3.
void PageView::ShowPreviousPage() { ShowNthPage(page_); }
void PageView::ShowNextPage() { ShowNthPage(page_ + 2); }
void PageView::ShowLastPage() { ShowNthPage(PageCount()); }

void PageView::ShowNthPage(int n) {
    const int page = std::clamp(n, 1, PageCount()) - 1;
    // Asking for the page already shown keeps the scroll position.
    if (page == page_) return;
    page_ = page;
    Przelicz();
    verticalScrollBar()->setValue(0);
}

void PageView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    if (fit_ != Fit::None) Przelicz();
}

// The zoom of a fitted page from the space there is (told when it changes: a resize, a page of
// other paper), and the sheet's size from the zoom.
void PageView::Przelicz() {
    const QSizeF twips = PageSizeTwips();
    if (fit_ != Fit::None) {
        // maximumViewportSize is the space the viewport has when no scroll bars are shown.
        QSize area = maximumViewportSize() - QSize(2 * kMargines, 2 * kMargines);
        const bool whole = fit_ == Fit::WholePage;
        int level = ZoomDopasowany(twips, area, logicalDpiX(), whole);
        // A page fitted to the width is taller than the view: leave room for the scroll bar.
        if (!whole && twips.height() * level / 100.0 * logicalDpiX() / 1440.0 > area.height()) {
            area.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            level = ZoomDopasowany(twips, area, logicalDpiX(), false);
        }
        if (level != zoom_) {
            zoom_ = level;
            emit ZoomChanged(zoom_);
        }
    }
    const double scale = Scale();
    // Rounded up so that the last fractional pixel of the paper and its frame is not cut off.
    kartka_->resize(int(std::ceil(twips.width() * scale)) + 2 * kMargines,
                    int(std::ceil(twips.height() * scale)) + 2 * kMargines);
    kartka_->update();
}

}  // namespace preview
