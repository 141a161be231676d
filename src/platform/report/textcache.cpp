#include "platform/report/textcache.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace report {

bool TextCache::draw(QPainter& p, const QRectF& r, int flags, const QString& text) {
    const QFont& font = p.font();
    if (font.underline() || font.strikeOut() || font.overline() || !(flags & Qt::TextWordWrap) ||
        (flags & (Qt::AlignVCenter | Qt::AlignBottom | Qt::AlignJustify)) || p.layoutDirection() == Qt::RightToLeft)
        return false;
    int fontIndex = 0;
    while (fontIndex < int(fonts_.size()) && fonts_[size_t(fontIndex)] != font) ++fontIndex;
    if (fontIndex == int(fonts_.size())) {
        if (fonts_.size() >= 64) return false;
        fonts_.push_back(font);
    }
    const Shared shared{text.constData(), text.size(), fontIndex, r.width(), r.height(), flags};
    Laid* found = nullptr;
    if (auto s = byAddress_.find(shared); s != byAddress_.end()) {
        found = s->second;
    } else {
        if (text.contains(QChar(0x9c))) return false;  // a text with variants: drawText chooses
        const Key key{text, fontIndex, r.width(), r.height(), flags};
        auto it = laid_.find(key);
        if (it == laid_.end()) {
            if (!seenBefore(KeyHash()(key))) return false;  // the first time: not kept
            if (laid_.size() >= kKept && !sweep()) return false;
            it = laid_.emplace(key, lay(p, r.size(), text)).first;
        }
        found = it->second.get();
        if (it->first.text.constData() == text.constData()) byAddress_.emplace(shared, found);
    }
    found->used = true;
    const Laid& t = *found;
    double xoff = 0;
    if (flags & Qt::AlignRight) xoff = r.width() - t.width;
    else if (flags & Qt::AlignHCenter) xoff = centred((r.width() - t.width) / 2, p);
    const bool clip = !QRectF(r).contains(QRectF(r.x() + xoff, r.y(), t.width, t.height));
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0, n = t.layout->lineCount(); i < n; ++i) {
        const QTextLine line = t.layout->lineAt(i);
        double x = 0;
        if (flags & Qt::AlignRight) x = r.width() - line.horizontalAdvance();
        else if (flags & Qt::AlignHCenter) x = (r.width() - line.horizontalAdvance()) / 2;
        line.draw(&p, QPointF(r.x() + x, r.y()));
    }
    if (clip) p.restore();
    return true;
}

bool TextCache::seenBefore(size_t hash) {
    if (seen_.empty()) seen_.assign(kSeen, 0);
    size_t& slot = seen_[hash & (kSeen - 1)];
    const size_t mark = hash | 1;  // 0 marks a free slot
    if (slot == mark) return true;
    slot = mark;
    return false;
}

bool TextCache::sweep() {
    byAddress_.clear();
    for (auto it = laid_.begin(); it != laid_.end();) {
        if (it->second->used) {
            it->second->used = false;
            ++it;
        } else {
            it = laid_.erase(it);
        }
    }
    return laid_.size() < kKept;
}

double TextCache::centred(double x, const QPainter& p) {
    if (p.transform().type() <= QTransform::TxScale && p.transform().m11() != 0)
        return qRound(x * p.transform().m11()) / p.transform().m11();
    return x;
}

std::unique_ptr<TextCache::Laid> TextCache::lay(QPainter& p, QSizeF box, const QString& original) {
    QString text = original;
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\t') c = u' ';
        else if (c == u'\n') c = QChar::LineSeparator;
    }
    auto t = std::make_unique<Laid>();
    t->layout = std::make_unique<QTextLayout>(text, p.font(), p.device());
    t->layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(p.layoutDirection() == Qt::LayoutDirectionAuto ? Qt::LeftToRight : p.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    t->layout->setTextOption(option);
    const QFontMetricsF fm(p.font(), p.device());
    const double leading = fm.leading();
    double height = -leading;
    t->layout->beginLayout();
    for (;;) {
        QTextLine l = t->layout->createLine();
        if (!l.isValid()) break;
        l.setLineWidth(std::max(0.0, box.width()));
        height += leading;
        height = std::ceil(height);
        l.setPosition(QPointF(0, height));
        height += l.height();
        t->width = std::max(t->width, l.naturalTextWidth());
        if (height >= box.height()) break;  // lines below the box are not drawn
    }
    t->layout->endLayout();
    t->height = height;
    return t;
}

}  // namespace report
