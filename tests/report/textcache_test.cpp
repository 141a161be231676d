// Texts drawn from the cache of laid-out texts draw as the painter draws them itself: the first
// time (laid out for that once), the second (laid out and kept), and every time after, when a text that shares
// the kept characters is found by their address; also after the kept layouts have been swept to
// make room for others.
#include "platform/report/layout.h"
#include "platform/report/textcache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using report::Page;
using report::PageOp;

// A page of notes and labels: long texts wrapped over several lines (one clipped by its box),
// aligned left, right and centred, in two fonts; one page of the paper's width.
Page NotesPage() {
    const QString note = QStringLiteral(
        "W kwocie przychodów, w części E, nie uwzględnia się przychodów wolnych od podatku na podstawie przepisów "
        "ustawy oraz przychodów, od których zaniechano poboru podatku; jednakże w kolumnie e należy wykazać dochody "
        "zwolnione od podatku na podstawie umów o unikaniu podwójnego opodatkowania.");
    const struct {
        QString text;
        double width, height;
        int align;
        int size;
        bool bold;
    } texts[] = {
        {note, 9000, 700, Qt::AlignLeft, 6, false},
        {note, 3000, 400, Qt::AlignLeft, 6, false},  // clipped: more lines than the box holds
        {note, 4000, 1400, Qt::AlignRight, 7, false},
        {note.left(90), 5000, 500, Qt::AlignHCenter, 8, true},
        {QStringLiteral("29."), 1200, 300, Qt::AlignLeft, 6, false},
        {QStringLiteral("E. DOCHODY PODATNIKA, POBRANE ZALICZKI ORAZ POBRANE SKŁADKI 9)"), 9500, 250, Qt::AlignLeft, 8, true},
    };
    Page page;
    page.size = QSizeF(11906, 16838);
    double top = 300;
    for (const auto& t : texts) {
        PageOp op;
        op.type = PageOp::Text;
        op.rect = QRectF(600, top, t.width, t.height);
        op.text = t.text;
        op.font = QFont(QStringLiteral("DejaVu Sans"));
        op.font.setPixelSize(t.size * 20);
        op.font.setBold(t.bold);
        op.color = Qt::black;
        op.flags = t.align | Qt::AlignTop | Qt::TextWordWrap;
        page.ops.push_back(op);
        top += t.height + 200;
    }
    return page;
}

// The page as the painter draws it, or with every text drawn from the cache's layout.
QImage Draw(const Page& page, report::TextCache* texts) {
    QImage image(1190, 1684, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const double scale = 1190.0 / page.size.width();
    if (!texts) {
        report::DrawPage(p, page, 1, 1, scale);
        return image;
    }
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PageOp& op : page.ops) {
        p.setFont(op.font);
        p.setPen(QPen(op.color, 0));
        const report::TextCache::Laid* t = texts->layout(op.font, p.device(), op.rect, op.flags, op.text);
        if (!t) {
            ADD_FAILURE() << "not laid out: " << op.text.toStdString();
            continue;
        }
        const bool clip = report::TextCache::clips(*t, op.rect, op.flags, scale);
        if (clip) {
            p.save();
            p.setClipRect(op.rect, Qt::IntersectClip);
        }
        report::TextCache::lines(*t, op.rect, op.flags, [&p](const QTextLine& line, QPointF at) { line.draw(&p, at); });
        if (clip) p.restore();
    }
    return image;
}

TEST(TextCache, KeptTextsDrawAsTheFirstTime) {
    const Page page = NotesPage();
    const QImage expected = Draw(page, nullptr);
    // The same texts in characters of their own: found by comparing them, not by their address.
    Page copy = page;
    for (PageOp& op : copy.ops) op.text = QString(op.text.constData(), op.text.size());
    report::TextCache cache;
    for (int pass = 0; pass < 4; ++pass) {
        EXPECT_EQ(Draw(page, &cache), expected) << "pass " << pass;
        EXPECT_EQ(Draw(copy, &cache), expected) << "copy, pass " << pass;
    }
    // Many other texts, each met twice, fill the cache and sweep it: the page still draws alike.
    Page others = page;
    others.ops.resize(1);
    for (int i = 0; i < 1200; ++i) {
        others.ops[0].text = QStringLiteral("Pozycja %1").arg(i);
        for (int twice = 0; twice < 2; ++twice) Draw(others, &cache);
        if (i % 300 == 0) { EXPECT_EQ(Draw(page, &cache), expected) << "after " << i << " others"; }
    }
    EXPECT_EQ(Draw(page, &cache), expected);
}

}  // namespace
