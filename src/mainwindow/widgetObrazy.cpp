/*
 * Paints the toolbar icons and the logos with QPainter on transparent pixmaps, so that no image
 * files are needed. Each public function gets a transparent pixmap from blank, turns on
 * antialiasing, and draws shapes and text whose sizes are fractions of the requested size.
 * ToolbarImage always paints at 24 by 24 and picks the picture through drawImage, where any index
 * other than 1 to 6 gives the book picture. The three colours below are shared by the icons and
 * the logos.
 */
#include "mainwindow/widgetObrazy.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace mainwindow {
namespace {

// Fixed RGB colours used by both the icons and the logos.
const QColor kGranat(0x1f, 0x4e, 0x8c);
const QColor kZielony(0x2e, 0x8b, 0x57);
const QColor kZloty(0xd4, 0x9a, 0x1e);

QPixmap blank(const QSize& size) {
    QPixmap p(size);
    // A new QPixmap holds undefined pixels, so it is filled transparent before anything is
    // painted.
    p.fill(Qt::transparent);
    return p;
}

// A sheet of paper with a folded corner and text lines.
void kartka(QPainter& g, const QRectF& r, const QColor& line) {
    QPainterPath path;
    // The fold cuts 30% of the width off the top-right corner; on the 18-wide sheet used by the
    // icons that is 5.4 units, joined by a diagonal from the top edge to the right edge.
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(Qt::white);
    g.drawPath(path);
    g.setPen(QPen(line, 1.5));
    // Lines start at 35% of the height, repeat every 18%, and stop 2 units above the bottom. On
    // the sheet from y 1 to 23 they fall at 8.7, 12.66, 16.62 and 20.58; the next, 24.54, is past
    // 21, so four lines are drawn, each inset 3 from the sides.
    for (qreal y = r.top() + r.height() * 0.35; y < r.bottom() - 2; y += r.height() * 0.18)
        g.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void drawImage(QPainter& g, int index, const QRectF& r) {
    switch (index) {
    case 1:  // contracts
        // Contracts and bills share the sheet, inset 3 at the sides and 1 at top and bottom, and
        // differ only in line colour and the bill's sign.
        kartka(g, r.adjusted(3, 1, -3, -1), kGranat);
        break;
    case 2:  // bills
        kartka(g, r.adjusted(3, 1, -3, -1), kZielony);
        g.setPen(kZielony);
        g.setFont(QFont(QStringLiteral("Sans"), int(r.height() * 0.3), QFont::Bold));
        // The text rectangle starts 45% down, so the sign sits over the lower lines; the font is
        // int(24 × 0.3) = 7 points.
        g.drawText(r.adjusted(0, r.height() * 0.45, 0, 0), Qt::AlignCenter, QStringLiteral("zł"));
        break;
    case 3: {  // print
        g.setPen(QPen(Qt::darkGray, 1));
        g.setBrush(Qt::white);
        // Drawn in three layers: the paper in the top half, narrowed by 28% on each side; the body
        // over it from 38% to 82% of the height; then the sheet from 65% to the bottom, painted
        // last so it lies over the body.
        g.drawRect(r.adjusted(r.width() * 0.28, 1, -r.width() * 0.28, -r.height() * 0.5));
        g.setBrush(QColor(0x9a, 0xa4, 0xb0));
        g.drawRoundedRect(r.adjusted(1, r.height() * 0.38, -1, -r.height() * 0.18), 2, 2);
        g.setBrush(Qt::white);
        g.drawRect(r.adjusted(r.width() * 0.28, r.height() * 0.65, -r.width() * 0.28, -1));
        break;
    }
    case 4: {  // contractors
        g.setPen(Qt::NoPen);
        g.setBrush(kGranat);
        // The head's diameter is 42% of the width, 10.08 at 24. The body starts at d + 2, just
        // below the head, and is 24 − 10.08 − 3 = 10.92 high.
        const qreal d = r.width() * 0.42;
        g.drawEllipse(QRectF(r.center().x() - d / 2, r.top() + 1, d, d));
        g.drawRoundedRect(QRectF(r.left() + 3, r.top() + d + 2, r.width() - 6, r.height() - d - 3), 4, 4);
        break;
    }
    case 5:  // sum
        g.setPen(kGranat);
        g.setFont(QFont(QStringLiteral("Serif"), int(r.height() * 0.7), QFont::Bold));
        // U+03A3 is the Greek capital sigma, sized at 70% of the height in points.
        g.drawText(r, Qt::AlignCenter, QString(QChar(0x03A3)));
        break;
    case 6: {  // filter
        QPainterPath lejek;
        // A funnel: a wide top 2 below the edge narrows to a stem 4 units wide below the centre,
        // whose left side ends 2 units higher than its right.
        lejek.moveTo(r.left() + 1, r.top() + 2);
        lejek.lineTo(r.right() - 1, r.top() + 2);
        lejek.lineTo(r.center().x() + 2, r.center().y() + 1);
        lejek.lineTo(r.center().x() + 2, r.bottom() - 1);
        lejek.lineTo(r.center().x() - 2, r.bottom() - 3);
        lejek.lineTo(r.center().x() - 2, r.center().y() + 1);
        lejek.closeSubpath();
        g.setPen(QPen(Qt::darkGray, 1));
        g.setBrush(kZloty);
        g.drawPath(lejek);
        break;
    }
    // Index 7 and any other unlisted index fall here.
    default: {  // contract definitions: a book
        g.setPen(QPen(Qt::darkGray, 1));
        g.setBrush(QColor(0x8b, 0x2e, 0x2e));
        g.drawRoundedRect(r.adjusted(3, 1, -3, -1), 2, 2);
        g.setPen(QPen(Qt::white, 1.5));
        g.drawLine(QPointF(r.left() + 7, r.top() + r.height() * 0.35), QPointF(r.right() - 6, r.top() + r.height() * 0.35));
        break;
    }
    }
}

}  // namespace

QIcon ToolbarImage(int index) {
    // Always 24 by 24, matching the icon size the toolbar is given when it is built.
    QPixmap p = blank(QSize(24, 24));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    drawImage(g, index, QRectF(0, 0, 24, 24));
    return QIcon(p);
}

QPixmap LogoProgramu(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The circle's diameter is the smaller side less 4, and the circle is centred; a 64 by 48
    // pixmap gives d = 44 at (10, 2).
    const qreal d = qMin(size.width(), size.height()) - 4;
    const QRectF kolo((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    g.setPen(Qt::NoPen);
    g.setBrush(kGranat);
    g.drawEllipse(kolo);
    g.setBrush(kZloty);
    // A disc inset 8% in the second colour, then one inset 12% in the first, leaves a ring 4% of d
    // wide.
    g.drawEllipse(kolo.adjusted(d * 0.08, d * 0.08, -d * 0.08, -d * 0.08));
    g.setBrush(kGranat);
    g.drawEllipse(kolo.adjusted(d * 0.12, d * 0.12, -d * 0.12, -d * 0.12));
    g.setPen(Qt::white);
    // The letter is 45% of d, but never below 6 points.
    g.setFont(QFont(QStringLiteral("Serif"), qMax(6, int(d * 0.45)), QFont::Bold));
    g.drawText(kolo, Qt::AlignCenter, QStringLiteral("Z"));
    return p;
}

QPixmap LogoPakietu(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    g.setPen(Qt::NoPen);
    g.setBrush(kZielony);
    // The square's side is 70% of the height and it starts 15% down, so it is centred vertically;
    // its letter uses the same rectangle.
    g.drawRoundedRect(QRectF(0, r.height() * 0.15, r.height() * 0.7, r.height() * 0.7), 6, 6);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("Sans"), qMax(6, int(r.height() * 0.35)), QFont::Bold));
    g.drawText(QRectF(0, r.height() * 0.15, r.height() * 0.7, r.height() * 0.7), Qt::AlignCenter, QStringLiteral("B"));
    g.setPen(kZielony);
    g.setFont(QFont(QStringLiteral("Sans"), qMax(6, int(r.height() * 0.22)), QFont::Bold));
    // The word starts at 80% of the height from the left, a gap of 10% past the square, and is
    // bottom-aligned on the line at 65% of the height; the smaller line below is top-aligned on
    // that same line.
    g.drawText(r.adjusted(r.height() * 0.8, 0, 0, -r.height() * 0.35), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Brenvo"));
    g.setPen(Qt::darkGray);
    g.setFont(QFont(QStringLiteral("Sans"), qMax(6, int(r.height() * 0.14))));
    g.drawText(r.adjusted(r.height() * 0.8, r.height() * 0.65, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Firma"));
    return p;
}

QPixmap LogoProducenta(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::gray);
    // A third of the height, but at least 6 points.
    g.setFont(QFont(QStringLiteral("Sans"), qMax(6, size.height() / 3), QFont::Bold));
    g.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("Qorvant"));
    return p;
}

QPixmap NapisProgramu(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    g.setPen(kGranat);
    // Integer arithmetic throughout. With a height of 60, the name takes a 24-point font in the
    // top 40 pixels (60 − 60/3), and the subtitle starts at y = 40 with max(6, 60/7) = 8 points.
    g.setFont(QFont(QStringLiteral("Serif"), qMax(8, size.height() * 2 / 5), QFont::Bold));
    g.drawText(r.adjusted(0, 0, 0, -size.height() / 3), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zelmor"));
    g.setPen(Qt::darkGray);
    g.setFont(QFont(QStringLiteral("Sans"), qMax(6, size.height() / 7)));
    g.drawText(r.adjusted(0, size.height() * 2 / 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("umowy zlecenia i o dzieło, rachunki"));
    return p;
}

}  // namespace mainwindow
