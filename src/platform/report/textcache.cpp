/*
 * Looks up or builds text layouts for drawing. find first rejects texts the painter must handle
 * itself, maps the font to a small index, and tries the address-keyed map before the full text
 * key. A text whose hash seenBefore has not met is laid out into once_, which the next such call
 * replaces. A repeated text is kept in laid_. When laid_ is full, sweep drops layouts not marked
 * used since the previous sweep and clears the address map. lay breaks the converted text into
 * lines of the box width, stopping once the box height is filled.
 */
#include "platform/report/textcache.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace report {

const TextCache::Laid* TextCache::layout(const QFont& font, const QPaintDevice* device, const QRectF& r, int flags,
                                         const QString& text) {
    return find(font, device, r, flags, text);
}

TextCache::Laid* TextCache::find(const QFont& font, const QPaintDevice* device, const QRectF& r, int flags,
                                 const QString& text) {
    if (font.underline() || font.strikeOut() || font.overline() || !(flags & Qt::TextWordWrap) ||
        (flags & (Qt::AlignVCenter | Qt::AlignBottom | Qt::AlignJustify)))
        return nullptr;
    int fontIndex = 0;
    while (fontIndex < int(fonts_.size()) && fonts_[size_t(fontIndex)] != font) ++fontIndex;
    if (fontIndex == int(fonts_.size())) {
        // The font list is searched linearly and capped at 64 entries; texts in further fonts are
        // left to the painter.
        if (fonts_.size() >= 64) return nullptr;
        fonts_.push_back(font);
    }
    const Shared shared{text.constData(), text.size(), fontIndex, r.width(), r.height(), flags};
    Laid* found = nullptr;
    if (auto s = byAddress_.find(shared); s != byAddress_.end()) {
        found = s->second;
    } else {
        if (text.contains(QChar(0x9c))) return nullptr;  // a text with variants: drawText chooses
        const Key key{text, fontIndex, r.width(), r.height(), flags};
        auto it = laid_.find(key);
        if (it == laid_.end()) {
            // A key is kept only when its hash was met before and there is room. Because of the
            // short-circuit, sweep runs only when laid_ already holds kKept layouts.
            const bool keep = seenBefore(KeyHash()(key)) && (laid_.size() < kKept || sweep());
            if (!keep) {  // the first time: laid out for this once
                once_ = lay(font, device, r.size(), text);
                return once_.get();
            }
            it = laid_.emplace(key, lay(font, device, r.size(), text)).first;
        }
        found = it->second.get();
        // The address entry is added only when the kept key holds these very characters, so the
        // address stays valid for as long as that key lives.
        if (it->first.text.constData() == text.constData()) byAddress_.emplace(shared, found);
    }
    found->used = true;
    return found;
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
    // The address map is cleared as a whole, since it may point into layouts about to be erased.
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

std::unique_ptr<TextCache::Laid> TextCache::lay(const QFont& font, const QPaintDevice* device, QSizeF box,
                                                const QString& original) {
    QString text = original;
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\t') c = u' ';
        else if (c == u'\n') c = QChar::LineSeparator;
    }
    auto t = std::make_unique<Laid>();
    t->layout = std::make_unique<QTextLayout>(text, font, device);
    t->layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    t->layout->setTextOption(option);
    const QFontMetricsF fm(font, device);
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
