#include "preview/widgetObrazy.h"

#include "mainwindow/widgetObrazy.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace preview {
namespace {

const QColor kGranat(0x1f, 0x4e, 0x8c);
constexpr int kBok = 24;

// A triangle pointing left or right, with its tip at `x`.
void trojkat(QPainter& g, qreal x, qreal w, bool wPrawo) {
    QPainterPath path;
    const qreal base = wPrawo ? x - w : x + w;
    path.moveTo(x, kBok / 2.0);
    path.lineTo(base, 6);
    path.lineTo(base, kBok - 6);
    path.closeSubpath();
    g.fillPath(path, kGranat);
}

// A bar beside the arrows of the first and last page.
void kreska(QPainter& g, qreal x) { g.fillRect(QRectF(x, 6, 2.5, kBok - 12), kGranat); }

// A sheet of paper; `szeroka`: the arrows of the page width across it.
void kartka(QPainter& g, bool szeroka) {
    const QRectF r = szeroka ? QRectF(2, 5, 20, 14) : QRectF(6, 2, 12, 20);
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(Qt::white);
    g.drawRect(r);
    g.setPen(QPen(kGranat, 1.5));
    if (szeroka) {
        g.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
        trojkat(g, r.left() + 2, 4, false);
        trojkat(g, r.right() - 2, 4, true);
    } else {
        for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 4)
            g.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

}  // namespace

QIcon PrzyciskObraz(const QString& tag) {
    // The printer is the main window's own picture.
    if (tag == QLatin1String("Print")) return mainwindow::ToolbarImage(3);
    QPixmap p(kBok, kBok);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (tag == QLatin1String("First")) {
        kreska(g, 6);
        trojkat(g, 9, 9, false);
    } else if (tag == QLatin1String("Prev")) {
        trojkat(g, 7, 10, false);
    } else if (tag == QLatin1String("Next")) {
        trojkat(g, 17, 10, true);
    } else if (tag == QLatin1String("Last")) {
        trojkat(g, 15, 9, true);
        kreska(g, 15.5);
    } else if (tag == QLatin1String("Page")) {
        kartka(g, false);
    } else if (tag == QLatin1String("Width")) {
        kartka(g, true);
    } else {
        return QIcon();
    }
    g.end();
    return QIcon(p);
}

}  // namespace preview
