/*
 * Writes a PDF file as it goes. Object numbers are reserved ahead of time by object(), begin()
 * records where each object's body starts in the output, and the buffer is written out to the
 * device once it passes a mebibyte. Pages and forms gather drawing operators in a Content, which
 * remembers colour, alpha, width and dash so it can skip operators that change nothing. Images and
 * forms become XObjects listed in one resource dictionary that all pages and forms share. Fonts
 * are grouped by face, each recording which glyphs were used and what they read as. finish()
 * writes the fonts, resources, page tree, info, catalog, cross-reference table and trailer, and
 * reports whether every write succeeded.
 */
#include "platform/report/pdfwriter.h"

#include "platform/report/pdffont.h"
#include "platform/report/pdfimage.h"
#include "platform/report/pdftext.h"

#include <QDateTime>
#include <QIODevice>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace report::pdf {

namespace {

// Takes the low 16 bits as four uppercase hex digits: 0x41 becomes "0041".
void Hex4(QByteArray& out, unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    const char s[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(s, 4);
}

// qCompress puts a four-byte length before the zlib stream; dropping it leaves what FlateDecode
// reads.
QByteArray Compressed(const QByteArray& data) {
    return qCompress(data).mid(4);  // qCompress puts the length before the zlib stream
}

// A text string as PDF keeps it: UTF-16 with its byte order mark, in hex.
QByteArray TextString(const QString& s) {
    // Example: "A" becomes <FEFF0041>. A character outside the basic plane is written as its two
    // UTF-16 units.
    QByteArray out("<FEFF");
    for (QChar c : s) Hex4(out, c.unicode());
    return out + '>';
}

// Only ASCII letters, digits and hyphens are kept, so the name needs no escapes: "Noto Sans"
// becomes "NotoSans". A name left empty becomes "Font".
QByteArray Name(QString s) {
    QByteArray out;
    for (QChar c : s)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-') out += char(c.unicode());
    return out.isEmpty() ? QByteArray("Font") : out;
}

}  // namespace

void Number(QByteArray& out, double v, int decimals) {
    static const long long scales[] = {1, 10, 100, 1000, 10000};
    decimals = std::clamp(decimals, 0, 4);
    const long long scale = scales[decimals];
    long long n = std::isfinite(v) ? std::llround(v * double(scale)) : 0;
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, n / scale).ptr;
    out.append(buf, end - buf);
    long long frac = n % scale;
    if (!frac) return;
    char f[4];
    for (int i = decimals - 1; i >= 0; --i, frac /= 10) f[i] = char('0' + frac % 10);
    int d = decimals;
    while (d > 0 && f[d - 1] == '0') --d;
    out += '.';
    out.append(f, d);
}

// ---- Content ----

namespace {
// A grey is written with one component and g or G: (128,128,128) becomes "0.502 g". Any other
// colour is written as three components and the given operator.
void Color(QByteArray& out, QRgb c, const char* op) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r == g && g == b) {
        Number(out, r / 255.0, 3);
        out += ' ';
        out += op[0] == 'R' ? "G\n" : "g\n";
        return;
    }
    for (int v : {r, g, b}) {
        Number(out, v / 255.0, 3);
        out += ' ';
    }
    out += op;
    out += '\n';
}
}  // namespace

// Sets the fill alpha and keeps the stroke alpha. The colour is made opaque before it is compared,
// so a repeated RGB writes nothing; the alpha goes through an ExtGState instead.
void Content::fillColor(const QColor& c) {
    alpha(c.alpha(), state_.strokeAlpha);
    const QRgb rgb = c.rgb() | 0xff000000u;
    if (rgb == state_.fill) return;
    state_.fill = rgb;
    Color(data, rgb, "rg");
}

void Content::strokeColor(const QColor& c) {
    alpha(state_.fillAlpha, c.alpha());
    const QRgb rgb = c.rgb() | 0xff000000u;
    if (rgb == state_.stroke) return;
    state_.stroke = rgb;
    Color(data, rgb, "RG");
}

// Does nothing when the Content has no alpha registry or when neither alpha changes. The key puts
// the fill alpha in the high byte and the stroke alpha in the low byte: fill 255 with stroke 128
// is 0xFF80, named "AFF80". finish() writes one ExtGState for each key in the registry.
void Content::alpha(int fill, int stroke) {
    if (!alphas_ || (fill == state_.fillAlpha && stroke == state_.strokeAlpha)) return;
    state_.fillAlpha = fill;
    state_.strokeAlpha = stroke;
    const unsigned key = unsigned(fill) << 8 | unsigned(stroke);
    alphas_->insert(key);
    data += '/';
    data += AlphaName(key);
    data += " gs\n";
}

// Padded to four hex digits, so key 0x00FF is named "A00FF".
QByteArray AlphaName(unsigned key) { return "A" + QByteArray::number(key, 16).rightJustified(4, '0').toUpper(); }

// Example: width 20 with dash 1 writes "[80 40] 0 d", and dash 2 writes "[20 40] 0 d". The pattern
// is written again whenever the width changes.
void Content::lineStyle(double width, int dash) {
    const bool widthChanged = width != state_.width;
    if (widthChanged) {
        state_.width = width;
        num(width).op("w\n");
    }
    // A dash is measured in line widths.
    if (dash != state_.dash || (dash && widthChanged)) {
        state_.dash = dash;
        if (dash == 0) op("[] 0 d\n");
        else if (dash == 1) op("[").num(4 * width).num(2 * width).op("] 0 d\n");
        else op("[").num(width).num(2 * width).op("] 0 d\n");
    }
}

// Uses the re operator's order: x, y, width, height.
void Content::rect(const QRectF& r) { num(r.x()).num(r.y()).num(r.width()).num(r.height()).op("re\n"); }

// The remembered state goes back to the one Q brings back, so later comparisons do not skip an
// operator that is needed. With nothing saved, only Q is written.
void Content::restore() {
    data += "Q\n";
    if (!saved_.empty()) {
        state_ = saved_.back();
        saved_.pop_back();
    }
}

// ---- Fonts ----

struct Writer::Font {
    QRawFont raw;  // at one size; its tables are those of every size
    std::vector<QRawFont> sizes;  // the same face at other sizes, met before
    QByteArray resource;  // F1, F2, ...
    int object = 0;
    bool outlines = false;  // a font program embedded; otherwise glyphs are drawn as shapes
    bool cff = false;       // the program an OpenType font with CFF outlines, else a TrueType subset
    bool pictures = false;  // glyphs drawn as the face's own pictures (colour emoji)
    bool boxes = false;     // no face at all: each glyph drawn as the screen's box
    std::map<std::pair<quint32, int>, QImage> glyphPictures;  // by glyph and pixel size
    int unitsPerEm = 1000;
    std::vector<double> widths;  // by glyph, thousandths of the size
    std::vector<QString> chars;  // by glyph, what it shows; empty until learnt
    std::vector<bool> used;
    bool slanted = false;  // drawn slanted for want of an italic

    // Two faces match only on family, style name, weight and style, or when both have no face at
    // all.
    bool sameFace(const QRawFont& r) const {
        // Letters no face covers come in a stand-in without a family: all of them alike.
        if (Faceless(r) || Faceless(raw)) return Faceless(r) && Faceless(raw);
        return r.familyName() == raw.familyName() && r.styleName() == raw.styleName() && r.weight() == raw.weight() &&
               r.style() == raw.style();
    }
    double width(quint32 g) const { return g < widths.size() ? widths[g] : 0; }
};

// An exact match of the main font or a remembered size is checked first. After that, any font of
// the same face is used, and up to 16 other sizes are remembered so they are found by the first
// search next time; further sizes are still found by face. Resource numbers count every font,
// including those that are not objects of the file.
Writer::Font& Writer::font(const QRawFont& raw) {
    for (auto& f : fonts_) {
        if (f->raw == raw) return *f;
        for (const QRawFont& s : f->sizes)
            if (s == raw) return *f;
    }
    for (auto& f : fonts_)
        if (f->sameFace(raw)) {
            if (f->sizes.size() < 16) f->sizes.push_back(raw);
            return *f;
        }
    auto f = std::make_unique<Font>();
    f->raw = raw;
    f->resource = "F" + QByteArray::number(int(fonts_.size()) + 1);
    const Face face = ReadFace(raw);
    f->outlines = face.outlines != Outlines::Shapes;
    f->cff = face.outlines == Outlines::Cff;
    f->pictures = face.pictures;
    f->boxes = Faceless(raw);
    // Only an embedded font is an object of the file.
    if (f->outlines) f->object = object();
    f->unitsPerEm = face.unitsPerEm;
    f->widths = face.widths;
    const int glyphs = face.glyphs;
    // At least one entry, so glyph 0 always exists and is always marked used, which keeps it in
    // the width array and in the subset.
    f->chars.resize(std::max<size_t>(size_t(glyphs), 1));
    f->used.assign(f->chars.size(), false);
    f->used[0] = true;
    fonts_.push_back(std::move(f));
    return *fonts_.back();
}

std::vector<QString>& Writer::glyphChars(const QRawFont& raw) { return font(raw).chars; }

// Qt slants a face that has no italic by this much (FreeType's oblique).
constexpr double kSlant = 0.2126;

// Each call takes the first case that applies: colour pictures, boxes for no face, shapes for a
// face with no embeddable outlines, and otherwise text in an embedded font. If the ids and
// positions differ in count, nothing is drawn.
void Writer::glyphs(const QRawFont& raw, const QList<quint32>& ids, const QList<QPointF>& positions, const QColor& color,
                    bool bold, bool italic, const QString& reads) {
    if (ids.isEmpty() || positions.size() != ids.size()) return;
    Font& f = font(raw);
    Content& c = content();
    c.fillColor(color);
    if (f.pictures) {
        // Each glyph's picture over the glyph's box, kept so that it is written once.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // The size is kept in 64ths of a pixel: 12.5 px gives 800. The kept QImage keeps its
            // cacheKey, which image() looks up to reuse one XObject.
            QImage& picture = f.glyphPictures[{ids[i], qRound(raw.pixelSize() * 64)}];
            if (picture.isNull()) picture = raw.alphaMapForGlyph(ids[i], QRawFont::PixelAntialiasing);
            if (!picture.isNull()) image(picture, raw.boundingRect(ids[i]).translated(positions[i]), QRect(), color.alpha());
        }
        return;
    }
    if (f.boxes) {
        // The screen's box for each: its outline a pixel wide at the size a box is usually seen,
        // some fifteen pixels (Qt's own box shape is a hairline of a twip here).
        QPainterPath frames;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QRectF box = raw.pathForGlyph(ids[i]).boundingRect().translated(positions[i]);
            // Example: a box 300 twips tall gets a frame 20 twips thick. The two rectangles are
            // filled by the path's default odd-even rule, so only the ring between them shows.
            const double t = box.height() / 15;
            frames.addRect(box);
            frames.addRect(box.adjusted(t, t, -t, -t));
        }
        fillPath(frames, color);
        return;
    }
    if (!f.outlines) {
        // A face without TrueType outlines: its glyphs as shapes.
        QPainterPath path;
        for (qsizetype i = 0; i < ids.size(); ++i) path.addPath(raw.pathForGlyph(ids[i]).translated(positions[i]));
        fillPath(path, color);
        return;
    }
    // Glyph 0 is the face's stand-in for a letter it lacks, which the screen draws as the face's box.
    // Readers differ over code 0 of a font, some drawing nothing for it: the box is drawn as its
    // shape, and the glyph is written unseen, so that the letters read and the box shows once.
    QPainterPath missing;
    // Maps x to x minus 0.2126 y, so with y running down the page, points above the baseline lean
    // right.
    const QTransform slant(1, 0, italic ? -kSlant : 0, 1, 0, 0);
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids[i] == 0) missing.addPath(slant.map(raw.pathForGlyph(0)).translated(positions[i]));
    if (!missing.isEmpty()) fillPath(missing, color);
    const double size = raw.pixelSize();
    QByteArray& d = c.data;
    // With ActualText, copying the span gives the item's text rather than the text read glyph by
    // glyph.
    if (!reads.isEmpty()) d += "/Span << /ActualText " + TextString(reads) + " >> BDC\n";
    d += "BT\n/";
    d += f.resource;
    d += ' ';
    Number(d, size);
    d += " Tf\n";
    // Render mode 2 both fills and strokes the glyphs: at size 240 the stroke is 10 twips wide.
    if (bold) {
        // Outlines widened by a 24th of the size, as FreeType emboldens them for the screen.
        c.strokeColor(color);
        c.lineStyle(size / 24, 0);
        d += "2 Tr\n";
    }
    if (italic) f.slanted = true;
    // penX is where the reader's text position stands after the last glyph, moved forward by the
    // glyph's width in thousandths of the size.
    double penX = 0, penY = 0;
    bool open = false, unseen = false;
    const auto mode = [&](bool hide) {
        if (hide != unseen) d += hide ? "3 Tr\n" : bold ? "2 Tr\n" : "0 Tr\n";
        unseen = hide;
    };
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const quint32 g = ids[i];
        const double x = positions[i].x(), y = positions[i].y();
        // On the same line, a change between glyph 0 and other glyphs closes the array, switches
        // the render mode and reopens the array without a new Tm.
        if (open && (g == 0) != unseen && std::abs(y - penY) <= 0.001) {
            d += "] TJ\n";
            mode(g == 0);
            d += '[';
        }
        // A new line sets a text matrix whose d is -1, undoing the page's flipped y so that glyphs
        // stand upright. With italic, c is the slant.
        if (!open || std::abs(y - penY) > 0.001) {
            if (open) d += "] TJ\n";
            mode(g == 0);
            if (italic) {
                d += "1 0 ";
                Number(d, kSlant, 4);
                d += " -1 ";
            } else {
                d += "1 0 0 -1 ";
            }
            Number(d, x);
            d += ' ';
            Number(d, y);
            d += " Tm\n[";
            penX = x;
            penY = y;
            open = true;
        } else if (const double adj = (penX - x) * 1000 / size; std::abs(adj) >= 0.05) {
            const double rounded = std::round(adj * 10) / 10;
            Number(d, rounded, 1);
            penX -= rounded * size / 1000;
        }
        d += '<';
        Hex4(d, g);
        d += '>';
        penX += f.width(g) * size / 1000;
        // Marks the glyph for the width array, the subset and the ToUnicode map.
        if (g < f.used.size()) f.used[g] = true;
    }
    // The render mode lasts beyond ET, so it is set back to 0 once it has been changed.
    d += bold || unseen ? "] TJ\n0 Tr\nET\n" : "] TJ\nET\n";
    if (!reads.isEmpty()) d += "EMC\n";
}

void Writer::fillPath(const QPainterPath& path, const QColor& color) {
    Content& c = content();
    c.fillColor(color);
    // An empty path writes no fill operator.
    if (PathOps(c, path)) c.op(path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
}

// A curve element is followed by two data elements, the second control point and the end point,
// which are read with it and skipped. Returns false for an empty path so callers can leave out
// their painting operator.
bool PathOps(Content& c, const QPainterPath& path) {
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: c.num(e.x).num(e.y).op("m\n"); break;
        case QPainterPath::LineToElement: c.num(e.x).num(e.y).op("l\n"); break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element a = path.elementAt(i + 1), b = path.elementAt(i + 2);
            c.num(e.x).num(e.y).num(a.x).num(a.y).num(b.x).num(b.y).op("c\n");
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return n > 0;
}

// ---- The file ----

Writer::Writer(QIODevice& out, const QString& title, const QString& creator) : out_(out), title_(title), creator_(creator) {
    buffer_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // The page tree, resources and info are given numbers 1 to 3 first, so pages and forms can
    // refer to them before they are written.
    pagesObject_ = object();
    resourcesObject_ = object();
    infoObject_ = object();
}

Writer::~Writer() = default;

// Numbers start at 1. The offset stays -1 until begin() writes the object.
int Writer::object() {
    offsets_.push_back(-1);
    return int(offsets_.size());
}

void Writer::begin(int n) {
    // The offset counts bytes already flushed plus the position in the buffer.
    offsets_[size_t(n - 1)] = written_ + buffer_.size();
    buffer_ += QByteArray::number(n);
    buffer_ += " 0 obj\n";
}

void Writer::stream(int n, const QByteArray& dict, const QByteArray& data, bool compress) {
    // Nothing compresses to nothing (qCompress gives no zlib stream for it), which a reader takes
    // for a cut-off one: an empty stream is written as it is.
    compress = compress && !data.isEmpty();
    const QByteArray body = compress ? Compressed(data) : data;
    begin(n);
    buffer_ += "<<\n/Length ";
    buffer_ += QByteArray::number(body.size());
    buffer_ += compress ? "\n/Filter /FlateDecode\n" : "\n";
    buffer_ += dict;
    buffer_ += ">>\nstream\n";
    buffer_ += body;
    buffer_ += "\nendstream\nendobj\n";
    // Keeps the buffer from growing past about a mebibyte; the offsets stay right because written_
    // counts what was flushed.
    if (buffer_.size() > (1 << 20)) flush();
}

void Writer::flush() {
    if (buffer_.isEmpty()) return;
    // A short write sets failed_ for finish() to report, while written_ still moves on so later
    // offsets agree with the object bodies.
    if (out_.write(buffer_) != buffer_.size()) failed_ = true;
    written_ += buffer_.size();
    buffer_.clear();
}

void Writer::beginPage(QSizeF sizePoints) {
    pageSize_ = sizePoints;
    page_ = Content(&alphas_);
    // Twips from the top-left corner.
    page_.op("0.05 0 0 -0.05 0 ").num(sizePoints.height()).op("cm\n");
}

void Writer::endPage() {
    // The content stream is written first, then the page object that refers to it and to the
    // shared resources. The Content is then replaced by one without an alpha registry.
    const int content = object();
    stream(content, QByteArray(), page_.data, true);
    const int page = object();
    pages_.push_back(page);
    begin(page);
    buffer_ += "<<\n/Type /Page\n/Parent " + QByteArray::number(pagesObject_) + " 0 R\n/Contents " +
               QByteArray::number(content) + " 0 R\n/MediaBox [0 0 ";
    Number(buffer_, pageSize_.width());
    buffer_ += ' ';
    Number(buffer_, pageSize_.height());
    buffer_ += "]\n/Resources " + QByteArray::number(resourcesObject_) + " 0 R\n>>\nendobj\n";
    page_ = Content();
}

void Writer::beginForm() { form_ = std::make_unique<Content>(&alphas_); }

// The BBox is in the twips the page's cm sets up, reaching 2000 twips past each edge. The returned
// value is the form's index among the XObjects, which useForm takes.
int Writer::endForm() {
    const int n = object();
    const QSizeF twips = pageSize_ * 20;
    QByteArray dict = "/Type /XObject\n/Subtype /Form\n/BBox [-2000 -2000 ";
    Number(dict, twips.width() + 2000);
    dict += ' ';
    Number(dict, twips.height() + 2000);
    dict += "]\n/Resources " + QByteArray::number(resourcesObject_) + " 0 R\n";
    stream(n, dict, form_->data, true);
    form_.reset();
    xobjects_.emplace_back("X" + QByteArray::number(int(xobjects_.size()) + 1), n);
    return int(xobjects_.size()) - 1;
}

void Writer::useForm(int form) {
    // The form draws from the page's first state, whatever the page set before.
    page_.save();
    page_.opaque();
    page_.op("0 g 0 G 1 w [] 0 d /").op(xobjects_[size_t(form)].first.constData()).op(" Do\n");
    page_.restore();
}

void Writer::image(const QImage& img, const QRectF& target, const QRect& source, int alpha) {
    // A null source means the whole image; any other source is cut to the image's bounds. The
    // cache key is the image's cacheKey together with the part and the stored size, so the same
    // picture drawn at the same size is written once.
    const QRect part = source.isNull() ? img.rect() : source & img.rect();
    if (img.isNull() || part.isEmpty() || target.isEmpty()) return;
    const QSize size = StoredSize(part.size(), target.size());
    const ImageKey key{img.cacheKey(), part.x(), part.y(), part.width(), part.height(), size.width(), size.height()};
    auto found = images_.find(key);
    if (found == images_.end()) {
        ImageData data = EncodeImage(img, part, size);
        if (!data.alpha.isEmpty()) {
            // The soft mask is written first so its object number can go into the image
            // dictionary.
            const int m = object();
            stream(m, "/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(size.width()) + "\n/Height " +
                          QByteArray::number(size.height()) + "\n/ColorSpace /DeviceGray\n/BitsPerComponent 8\n",
                   data.alpha, true);
            data.dict += "/SMask " + QByteArray::number(m) + " 0 R\n";
        }
        const int n = object();
        stream(n, data.dict, data.data, data.compress);
        xobjects_.emplace_back("Im" + QByteArray::number(int(xobjects_.size()) + 1), n);
        found = images_.emplace(key, int(xobjects_.size()) - 1).first;
    }
    Content& c = content();
    c.save();
    c.opaque(alpha);
    // Maps the image's unit square onto target, with the height negated and the origin at the
    // bottom, so the page's flipped y does not flip the picture. For example, target (100, 200,
    // 400 by 300) writes 400 0 0 -300 100 500 cm.
    c.num(target.width()).op("0 0 ").num(-target.height()).num(target.left()).num(target.bottom()).op("cm /");
    c.op(xobjects_[size_t(found->second)].first.constData()).op(" Do\n");
    c.restore();
}

// The tag counts the object number in base 26: object 27 gives the letters AABB.
void Writer::writeFont(Font& f) {
    // A subset's name is tagged; the whole OpenType font is embedded under its own.
    const QByteArray tag = "ZL" + QByteArray(1, char('A' + (f.object / 26 / 26 / 26) % 26)) +
                            QByteArray(1, char('A' + (f.object / 26 / 26) % 26)) + QByteArray(1, char('A' + (f.object / 26) % 26)) +
                            QByteArray(1, char('A' + f.object % 26)) + '+';
    const QByteArray base = (f.cff ? QByteArray() : tag) + Name(f.raw.familyName()) + '-' + Name(f.raw.styleName());
    const int descendant = object(), descriptor = object(), file = object(), unicode = object();
    // Turns font units into thousandths of the size: 2048 units per em gives about 0.488.
    const double em = 1000.0 / f.unitsPerEm;
    const QByteArray head = f.raw.fontTable("head"), hhea = f.raw.fontTable("hhea");
    // The face's own slant (the post table's angle), else the one it is drawn with.
    const QByteArray post = f.raw.fontTable("post");
    // The post table keeps the angle as a signed whole part followed by a fraction in 65536ths. A
    // slant drawn by hand gives about -12 degrees.
    double italicAngle = S16(post, 4) + U16(post, 6) / 65536.0;
    if (italicAngle == 0 && f.slanted) italicAngle = -std::atan(kSlant) * 180 / M_PI;
    begin(f.object);
    buffer_ += "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /" + base + "\n/Encoding /Identity-H\n/DescendantFonts [" +
               QByteArray::number(descendant) + " 0 R]\n/ToUnicode " + QByteArray::number(unicode) + " 0 R\n>>\nendobj\n";
    begin(descendant);
    // Glyph numbers are the text's codes: a TrueType font maps them through CIDToGIDMap, a CFF
    // font that is not CID-keyed takes them as its glyphs' numbers.
    buffer_ += "<<\n/Type /Font\n/Subtype /" + QByteArray(f.cff ? "CIDFontType0" : "CIDFontType2") + "\n/BaseFont /" + base +
               "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n/FontDescriptor " +
               QByteArray::number(descriptor) + " 0 R\n" + QByteArray(f.cff ? "" : "/CIDToGIDMap /Identity\n") + "/W [";
    // Each run of used glyphs that follow one another becomes a start number followed by their
    // widths: glyphs 3, 4 and 5 give "3 [w3 w4 w5 ]".
    for (size_t g = 0; g < f.used.size();) {
        if (!f.used[g]) {
            ++g;
            continue;
        }
        buffer_ += QByteArray::number(qulonglong(g)) + " [";
        for (; g < f.used.size() && f.used[g]; ++g) {
            Number(buffer_, f.width(quint32(g)));
            buffer_ += ' ';
        }
        buffer_ += "]\n";
    }
    buffer_ += "]\n>>\nendobj\n";
    begin(descriptor);
    buffer_ += "<<\n/Type /FontDescriptor\n/FontName /" + base + "\n/Flags " +
               QByteArray::number(italicAngle != 0 ? 68 : 4) + "\n/FontBBox [";
    for (int i = 0; i < 4; ++i) {
        Number(buffer_, S16(head, 36 + 2 * i) * em, 0);
        buffer_ += i < 3 ? " " : "]\n";
    }
    buffer_ += "/ItalicAngle ";
    Number(buffer_, italicAngle, 1);
    buffer_ += "\n/Ascent ";
    Number(buffer_, S16(hhea, 4) * em, 0);
    buffer_ += "\n/Descent ";
    Number(buffer_, S16(hhea, 6) * em, 0);
    buffer_ += "\n/CapHeight ";
    // The height in pixels is divided by the pixel size; the max keeps a size of zero from
    // dividing by zero.
    Number(buffer_, f.raw.capHeight() / std::max(1.0, f.raw.pixelSize()) * 1000, 0);
    buffer_ += "\n/StemV 80\n/" + QByteArray(f.cff ? "FontFile3" : "FontFile2") + ' ' + QByteArray::number(file) + " 0 R\n>>\nendobj\n";
    if (f.cff) {
        stream(file, "/Subtype /OpenType\n", OpenTypeProgram(f.raw), true);
    } else {
        const QByteArray program = TrueTypeSubset(f.raw, f.used);
        stream(file, "/Length1 " + QByteArray::number(program.size()) + '\n', program, true);
    }
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) "
        "/Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
        "endcodespacerange\n";
    // Only glyphs that are used and whose characters are known are mapped. They are written in
    // bfchar blocks of at most 100: 250 glyphs give blocks of 100, 100 and 50.
    std::vector<size_t> mapped;
    for (size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g] && !f.chars[g].isEmpty() && f.chars[g] != kUnknown) mapped.push_back(g);
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = std::min<size_t>(100, mapped.size() - i);
        map += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            map += '<';
            Hex4(map, unsigned(mapped[k]));
            map += "> <";
            for (QChar ch : f.chars[mapped[k]]) Hex4(map, ch.unicode());
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    stream(unicode, QByteArray(), map, true);
}

// Fonts are written first, into the objects font() reserved for them. Any CFF font raises the
// catalog's version to 1.6.
bool Writer::finish() {
    bool openType = false;
    for (auto& f : fonts_)
        if (f->outlines) {
            writeFont(*f);
            openType |= f->cff;
        }
    begin(resourcesObject_);
    buffer_ += "<<\n/ProcSet [/PDF /Text /ImageB /ImageC]\n/Font <<";
    for (auto& f : fonts_)
        if (f->outlines) buffer_ += " /" + f->resource + ' ' + QByteArray::number(f->object) + " 0 R";
    buffer_ += " >>\n/ExtGState <<";
    // The key's high byte becomes ca, the fill alpha, and its low byte becomes CA, the stroke
    // alpha.
    for (unsigned key : alphas_) {
        buffer_ += " /" + AlphaName(key) + " << /Type /ExtGState /ca ";
        Number(buffer_, (key >> 8) / 255.0, 3);
        buffer_ += " /CA ";
        Number(buffer_, (key & 255) / 255.0, 3);
        buffer_ += " >>";
    }
    buffer_ += " >>\n/XObject <<";
    for (const auto& [name, n] : xobjects_) buffer_ += " /" + name + ' ' + QByteArray::number(n) + " 0 R";
    buffer_ += " >>\n>>\nendobj\n";
    begin(pagesObject_);
    buffer_ += "<<\n/Type /Pages\n/Kids [";
    for (int p : pages_) buffer_ += QByteArray::number(p) + " 0 R ";
    buffer_ += "]\n/Count " + QByteArray::number(qulonglong(pages_.size())) + "\n>>\nendobj\n";
    begin(infoObject_);
    buffer_ += "<<\n/Title " + TextString(title_) + "\n/Creator " + TextString(creator_) + "\n/Producer " +
               TextString(creator_) + "\n/CreationDate (D:" +
               QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + "Z)\n>>\nendobj\n";
    const int catalog = object();
    begin(catalog);
    // An embedded OpenType font is of PDF 1.6.
    buffer_ += "<<\n/Type /Catalog\n/Pages " + QByteArray::number(pagesObject_) + " 0 R\n" +
               QByteArray(openType ? "/Version /1.6\n" : "") + ">>\nendobj\n";
    // Taken before the table is written, for startxref to point at.
    const qint64 xref = written_ + buffer_.size();
    // Entry 0 is the free head of the list; each object follows in number order as a ten-digit
    // offset.
    buffer_ += "xref\n0 " + QByteArray::number(qulonglong(offsets_.size() + 1)) + "\n0000000000 65535 f \n";
    for (qint64 at : offsets_) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(std::max<qint64>(at, 0)));
        buffer_ += line;
    }
    buffer_ += "trailer\n<<\n/Size " + QByteArray::number(qulonglong(offsets_.size() + 1)) + "\n/Root " +
               QByteArray::number(catalog) + " 0 R\n/Info " + QByteArray::number(infoObject_) + " 0 R\n>>\nstartxref\n" +
               QByteArray::number(xref) + "\n%%EOF\n";
    // The result reflects every write, including this final flush.
    flush();
    return !failed_;
}

}  // namespace report::pdf
