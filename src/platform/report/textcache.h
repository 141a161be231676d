// Texts drawn again from their kept layout (the PDF output keeps one cache for all its pages).
#pragma once

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <unordered_map>
#include <vector>

namespace report {

// Texts laid out as QPainter::drawText(rect, flags, text) lays them out (lines of the box's width,
// one under the other with the font's leading, aligned line by line, clipped to the box when they
// overflow it), kept so that a text met again in the same font and box width is not shaped and
// broken into lines again: the labels of a form are the same on each of its thousand pages. A
// text is kept from its second appearance on, so values met once cost no memory.
//
// Memory stays flat however long the report: texts met once are remembered by their hash alone in
// a table of fixed size, and the kept layouts (about 1.5 kB each) are few; when they are all
// taken, those not drawn since the last such sweep make room, so a form's labels stay while a
// list's passing values come and go.
//
// A form's labels and notes reach every page as copies of one shared string, so a kept layout is
// found again by the address of its characters before the text is hashed and compared: a long
// note costs no more to find than a short label. The address is only used while the kept key
// holds those characters, so it cannot have come to mean another text.
class TextCache {
public:
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        double width = 0, height = 0;
        bool used = false;  // drawn since the last sweep
    };
    // The text laid out in `font` on `device` as QPainter::drawText(r, flags, text) lays it out: the
    // kept layout when met before, otherwise one made for this call alone (good until the next
    // call). Null for a text this cache leaves to the painter (underlined, justified, not wrapped,
    // aligned other than to the top, or with variants).
    const Laid* layout(const QFont& font, const QPaintDevice* device, const QRectF& r, int flags, const QString& text);

    // Whether `t` drawn in `r` with alignment `flags` must be clipped to it, on a device of `scale`
    // units per twip.
    static bool clips(const Laid& t, const QRectF& r, int flags, double scale) {
        double xoff = 0;
        if (flags & Qt::AlignRight) xoff = r.width() - t.width;
        else if (flags & Qt::AlignHCenter) xoff = centred((r.width() - t.width) / 2, scale);
        return !QRectF(r).contains(QRectF(r.x() + xoff, r.y(), t.width, t.height));
    }
    // Each line of `t` with its origin in `r` for QTextLine::draw, given to `line`.
    template <class F>
    static void lines(const Laid& t, const QRectF& r, int flags, F&& line) {
        for (int i = 0, n = t.layout->lineCount(); i < n; ++i) {
            const QTextLine l = t.layout->lineAt(i);
            double x = 0;
            if (flags & Qt::AlignRight) x = r.width() - l.horizontalAdvance();
            else if (flags & Qt::AlignHCenter) x = (r.width() - l.horizontalAdvance()) / 2;
            line(l, QPointF(r.x() + x, r.y()));
        }
    }

private:
    struct Key {
        QString text;
        int font;
        double width, height;
        int flags;
        bool operator==(const Key& o) const {
            return font == o.font && width == o.width && height == o.height && flags == o.flags && text == o.text;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.text, k.font, k.width, k.height, k.flags); }
    };
    // A text by the address and length of its characters, with the rest of its key.
    struct Shared {
        const QChar* data;
        qsizetype size;
        int font;
        double width, height;
        int flags;
        bool operator==(const Shared& o) const {
            return data == o.data && size == o.size && font == o.font && width == o.width && height == o.height &&
                   flags == o.flags;
        }
    };
    struct SharedHash {
        size_t operator()(const Shared& k) const {
            return qHashMulti(0, quintptr(k.data), k.size, k.font, k.width, k.height, k.flags);
        }
    };

    static constexpr size_t kKept = 1024;
    static constexpr size_t kSeen = 16384;  // a power of two

    // Whether a text with this hash was met before; remembers it. A slot holds the last hash that
    // fell into it, so a text met again only after many others counts as new.
    bool seenBefore(size_t hash);

    // Drops the layouts not drawn since the sweep before; false when every one was.
    bool sweep();

    static double centred(double x, double scale) { return scale > 0 ? qRound(x * scale) / scale : x; }

    Laid* find(const QFont& font, const QPaintDevice* device, const QRectF& r, int flags, const QString& text);

    static std::unique_ptr<Laid> lay(const QFont& font, const QPaintDevice* device, QSizeF box, const QString& original);

    std::vector<QFont> fonts_;
    std::unordered_map<Key, std::unique_ptr<Laid>, KeyHash> laid_;
    std::unordered_map<Shared, Laid*, SharedHash> byAddress_;  // only texts whose kept key shares them
    std::vector<size_t> seen_;
    std::unique_ptr<Laid> once_;
};

}  // namespace report
