// A bar of tool bands (the list windows' filter boxes and buttons): each band holds one widget and
// has a width and a minimum width in twips; bands run left to right and wrap to a new row when the
// bar is too narrow. The user widens or narrows a band by dragging the gap after it.
#pragma once

#include "lists/layouts.h"

#include <QList>
#include <QWidget>

namespace controls {
class QorCombo;
}

namespace lists {

// The contractor choice of a list window's tool band: every contractor by name, the empty choice
// first. Read when the user first reaches for it, so a window opens alike on ten contractors or on
// tens of thousands; the band, not the longest name, gives its width.
void PracownicyNaPasku(controls::QorCombo& combo);

class CoolBar : public QWidget, public CoolBands {
    Q_OBJECT

public:
    explicit CoolBar(QWidget* parent = nullptr);

    // Adds a band (numbered from 1) holding `child`; returns its number.
    int AddBand(QWidget* child, int widthTwips, int minWidthTwips);
    QWidget* BandChild(int band) const;

    int BandCount() const override { return int(bands_.size()); }
    int BandWidth(int band) const override;
    void SetBandWidth(int band, int twips) override;
    int BandMinWidth(int band) const override;
    int RowCount() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The bands were laid out anew (their rows may have changed).
    void LayoutChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Band {
        QWidget* child = nullptr;
        int width = 0;     // twips
        int minWidth = 0;  // twips
        QRect rect;        // where it was laid out
    };
    static int bandWidth(const Band& b);  // pixels
    int bandHeight() const;
    int rowsFor(int barWidth) const;
    void relayout();
    int gapAt(const QPoint& pos) const;  // band whose right edge is under pos, 0 when none

    QList<Band> bands_;
    int dragBand_ = 0;
    int dragStartX_ = 0;
    int dragStartWidth_ = 0;
};

}  // namespace lists
