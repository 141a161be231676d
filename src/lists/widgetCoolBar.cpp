/*
 * Lays out a strip of resizable bands, each holding one child widget, wrapped into as many rows as
 * the bar's width needs. Widths are kept per band in twips and turned into pixels only when
 * relayout places the children. relayout runs after band changes, resizes, font changes and layout
 * requests; it fixes the bar's height to rows times band height and emits LayoutChanged. Dragging
 * the gap to a band's right resizes that band through SetBandWidth.
 */
#include "lists/widgetCoolBar.h"

#include "core/database.h"
#include "platform/controls/qorcombo.h"

#include <QMouseEvent>

#include <algorithm>

namespace lists {

namespace {
constexpr int kGap = 4;  // pixels between bands, where a band is dragged
}

CoolBar::CoolBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
}

// Bands are numbered from 1 in the order added. The returned number is what the band accessors and
// SetBandWidth take.
int CoolBar::AddBand(QWidget* child, int widthTwips, int minWidthTwips) {
    child->setParent(this);
    child->show();
    bands_.append({child, widthTwips, minWidthTwips, QRect()});
    relayout();
    return int(bands_.size());
}

QWidget* CoolBar::BandChild(int band) const { return band >= 1 && band <= bands_.size() ? bands_[band - 1].child : nullptr; }

int CoolBar::BandWidth(int band) const { return band >= 1 && band <= bands_.size() ? bands_[band - 1].width : 0; }

void CoolBar::SetBandWidth(int band, int twips) {
    if (band < 1 || band > bands_.size()) return;
    // Widths below the band's minimum are raised to it, which also stops a drag to the left at the
    // minimum.
    bands_[band - 1].width = std::max(twips, bands_[band - 1].minWidth);
    relayout();
}

int CoolBar::BandMinWidth(int band) const { return band >= 1 && band <= bands_.size() ? bands_[band - 1].minWidth : 0; }

int CoolBar::bandHeight() const {
    int h = 0;
    for (const Band& b : bands_) h = std::max(h, b.child->sizeHint().height());
    // A bar without bands, or whose widgets hint height 0, still gets height 1.
    return std::max(h, 1);
}

// A band is never narrower than its widget's texts in the font they are shown in.
int CoolBar::bandWidth(const Band& b) {
    return std::max(TwipsToPixels(std::max(b.width, b.minWidth)), b.child->minimumSizeHint().width());
}

// Uses the same wrapping rule as relayout. A band moves to a new row when it would pass barWidth,
// but never when it is first in its row, so an overwide band gets a row to itself. Two 100-px
// bands need 208 px for one row, since each counts its gap.
int CoolBar::rowsFor(int barWidth) const {
    if (bands_.isEmpty()) return 0;
    int rows = 1, x = 0;
    for (const Band& b : bands_) {
        const int w = bandWidth(b) + kGap;
        if (x > 0 && x + w > barWidth) {
            ++rows;
            x = 0;
        }
        x += w;
    }
    return rows;
}

int CoolBar::RowCount() const { return rowsFor(width()); }

QSize CoolBar::sizeHint() const {
    int w = 0;
    for (const Band& b : bands_) w += bandWidth(b) + kGap;
    return QSize(w, std::max(1, RowCount()) * bandHeight());
}

QSize CoolBar::minimumSizeHint() const { return QSize(0, std::max(1, RowCount()) * bandHeight()); }

void CoolBar::relayout() {
    const int h = bandHeight();
    int x = 0, row = 0;
    QList<int> rowEnds;  // index of the last band of each row
    for (int i = 0; i < bands_.size(); ++i) {
        Band& b = bands_[i];
        const int w = bandWidth(b);
        if (x > 0 && x + w + kGap > width()) {
            rowEnds << i - 1;
            ++row;
            x = 0;
        }
        b.rect = QRect(x, row * h, w, h);
        x += w + kGap;
    }
    if (!bands_.isEmpty()) rowEnds << int(bands_.size()) - 1;
    // The last band of a row takes the rest of the row.
    for (int i : rowEnds)
        if (i >= 0) {
            const Band& b = bands_[i];
            const int least = std::max(TwipsToPixels(b.minWidth), b.child->minimumSizeHint().width() - 1);
            // The row's last band is stretched to the bar's right edge, but its right edge stays
            // at least `least` pixels past its left, so a narrow bar overflows rather than
            // squeezing the band.
            bands_[i].rect.setRight(std::max(b.rect.left() + least, width() - 1));
        }
    for (const Band& b : bands_) b.child->setGeometry(b.rect);
    const int height = std::max(1, row + 1) * h;
    // The height is fixed to the rows in use, so a parent layout gives the bar exactly that.
    if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
    updateGeometry();
    emit LayoutChanged();
}

// A new font or a band's new text changes what the bands need.
bool CoolBar::event(QEvent* event) {
    // The base handler runs first. Then a font change, or a layout request posted when a child's
    // size hint changes, re-places the bands.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutRequest) relayout();
    return handled;
}

void CoolBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Returns the 1-based band whose kGap pixels to the right of its rectangle, on its rows, hold pos,
// or 0. A row's last band reaches the bar's edge, so its gap lies outside the bar.
int CoolBar::gapAt(const QPoint& pos) const {
    for (int i = 0; i < bands_.size(); ++i) {
        const QRect& r = bands_[i].rect;
        if (pos.y() >= r.top() && pos.y() <= r.bottom() && pos.x() > r.right() && pos.x() <= r.right() + kGap)
            return i + 1;
    }
    return 0;
}

void CoolBar::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag. The start x and twips width are kept so each move sets
    // the width from the total displacement.
    dragBand_ = event->button() == Qt::LeftButton ? gapAt(event->position().toPoint()) : 0;
    if (dragBand_) {
        dragStartX_ = event->position().toPoint().x();
        dragStartWidth_ = bands_[dragBand_ - 1].width;
    }
    QWidget::mousePressEvent(event);
}

void CoolBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // During a drag the cursor is left as it is; otherwise it becomes a split cursor over a gap.
    if (dragBand_)
        SetBandWidth(dragBand_, dragStartWidth_ + PixelsToTwips(p.x() - dragStartX_));
    else
        setCursor(gapAt(p) ? Qt::SplitHCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void CoolBar::mouseReleaseEvent(QMouseEvent* event) {
    dragBand_ = 0;
    QWidget::mouseReleaseEvent(event);
}

void PracownicyNaPasku(controls::QorCombo& combo) {
    combo.setAllowNull(true);
    combo.setSql(QStringLiteral("SELECT indbio, IFNULL(Nazwisko, '') || ' ' || IFNULL(imie, '') FROM swbio "
                                "ORDER BY nazwisko, imie"));
    combo.setFillOnOpen(true);
    // Read when the user reaches for it: a busy file is waited for and told as at the list's opening.
    combo.setFillStep([](const std::function<void()>& czytaj) {
        return core::BaseReadBeforeSave(QStringLiteral("Pracownik"), czytaj);
    });
}

}  // namespace lists
