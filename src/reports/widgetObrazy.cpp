/*
 * Draws the print dialog's three page-button pictures at run time on a transparent 24-pixel
 * pixmap. StronaObraz clears the pixmap, turns on antialiasing and hands one QPainter to a single
 * drawing. dokument and raport first draw the folded sheet through kartka and place their lines
 * inside the rectangle it returns; kartoteka draws its cards on its own.
 */
#include "reports/widgetObrazy.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace reports {
namespace {

const QColor kGranat(0x1f, 0x4e, 0x8c);
const QColor kSzary(0x70, 0x70, 0x70);
constexpr int kBok = 24;

// A sheet with its top right corner folded over.
QRectF kartka(QPainter& g) {
    // The sheet spans x 5 to 19 and y 2 to 22, so it sits centred across the 24-pixel side; the
    // fold cuts 4 units off the top right corner.
    const QRectF r(5, 2, 14, 20);
    QPainterPath p;
    p.moveTo(r.left(), r.top());
    p.lineTo(r.right() - 4, r.top());
    p.lineTo(r.right(), r.top() + 4);
    p.lineTo(r.right(), r.bottom());
    p.lineTo(r.left(), r.bottom());
    p.closeSubpath();
    g.setPen(QPen(kSzary, 1));
    g.setBrush(Qt::white);
    g.drawPath(p);
    // These two lines draw the fold's back edge, from where the cut starts, down 4 and across to
    // the right edge.
    g.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    g.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
    return r;
}

// Lines of text, then a signature's wave under them.
void dokument(QPainter& g) {
    const QRectF r = kartka(g);
    g.setPen(QPen(kGranat, 1.2));
    // With the sheet's top at 2, the lines fall at y 7, 10.5 and 14; the next step, 17.5, passes
    // top plus 12 and stops the loop.
    for (qreal y = r.top() + 5; y <= r.top() + 12; y += 3.5) g.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
    QPainterPath podpis;
    podpis.moveTo(r.left() + 3, r.bottom() - 3);
    podpis.cubicTo(r.left() + 5, r.bottom() - 7, r.left() + 7, r.bottom(), r.left() + 9, r.bottom() - 4);
    podpis.cubicTo(r.left() + 10, r.bottom() - 6, r.left() + 11, r.bottom() - 3, r.right() - 2, r.bottom() - 4);
    // kartka left the brush white, so it is cleared here; otherwise the open signature curve would
    // be filled.
    g.setBrush(Qt::NoBrush);
    g.drawPath(podpis);
}

// A table: a heading row filled, then rows and a column line.
void raport(QPainter& g) {
    const QRectF r = kartka(g);
    // The table box runs x 7 to 17 and y 8 to 19. Its row lines fall at y 14 and 17, and the
    // column line at one third of its width.
    const QRectF t(r.left() + 2, r.top() + 6, r.width() - 4, r.height() - 9);
    g.fillRect(QRectF(t.left(), t.top(), t.width(), 3), kGranat);
    g.setPen(QPen(kGranat, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(t);
    for (qreal y = t.top() + 6; y < t.bottom(); y += 3) g.drawLine(QPointF(t.left(), y), QPointF(t.right(), y));
    g.drawLine(QPointF(t.left() + t.width() / 3, t.top()), QPointF(t.left() + t.width() / 3, t.bottom()));
}

// Three index cards one behind another, the front one with a name line.
void kartoteka(QPainter& g) {
    g.setPen(QPen(kSzary, 1));
    // Cards are drawn back to front: i 2 at (8, 6), then i 1 at (5.5, 8.5), and the front card i 0
    // at (3, 11) last, so it covers the other two.
    for (int i = 2; i >= 0; --i) {
        const QRectF c(3 + i * 2.5, 11 - i * 2.5, 15, 10);
        g.setBrush(i == 0 ? QColor(Qt::white) : QColor(0xe4, 0xe9, 0xf2));
        g.drawRect(c);
        if (i == 0) {
            g.fillRect(QRectF(c.left() + 2, c.top() + 2, 6, 2), kGranat);
            g.setPen(QPen(kGranat, 1));
            g.drawLine(QPointF(c.left() + 2, c.top() + 6.5), QPointF(c.right() - 2, c.top() + 6.5));
            g.setPen(QPen(kSzary, 1));
        }
    }
}

}  // namespace

QIcon StronaObraz(int przycisk) {
    // Any number outside 1 to 3 returns an empty icon before a pixmap is made.
    if (przycisk < 1 || przycisk > 3) return QIcon();
    QPixmap p(kBok, kBok);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (przycisk == 1)
        dokument(g);
    else if (przycisk == 2)
        raport(g);
    else
        kartoteka(g);
    // The painter is ended before the pixmap is copied into the icon, so the icon gets the
    // finished drawing.
    g.end();
    return QIcon(p);
}

}  // namespace reports
