#include "platform/report/pdfwriter.h"

#include "platform/report/pdftext.h"

#include <QDateTime>
#include <QIODevice>
#include <QPainterPath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace report::pdf {

namespace {

quint16 U16(const QByteArray& t, qsizetype at) {
    if (at < 0 || at + 2 > t.size()) return 0;
    return quint16((uchar(t[at]) << 8) | uchar(t[at + 1]));
}
qint16 S16(const QByteArray& t, qsizetype at) { return qint16(U16(t, at)); }
quint32 U32(const QByteArray& t, qsizetype at) { return (quint32(U16(t, at)) << 16) | U16(t, at + 2); }
void Put16(QByteArray& t, qsizetype at, quint16 v) {
    t[at] = char(v >> 8);
    t[at + 1] = char(v);
}
void Put32(QByteArray& t, qsizetype at, quint32 v) {
    Put16(t, at, quint16(v >> 16));
    Put16(t, at + 2, quint16(v));
}
void Append32(QByteArray& t, quint32 v) {
    t.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

quint32 Checksum(const QByteArray& t) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 w = 0;
        for (int k = 0; k < 4; ++k) w = (w << 8) | (i + k < t.size() ? uchar(t[i + k]) : 0);
        sum += w;
    }
    return sum;
}

void Hex4(QByteArray& out, unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    const char s[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(s, 4);
}

QByteArray Compressed(const QByteArray& data) {
    return qCompress(data).mid(4);  // qCompress puts the length before the zlib stream
}

// A text string as PDF keeps it: UTF-16 with its byte order mark, in hex.
QByteArray TextString(const QString& s) {
    QByteArray out("<FEFF");
    for (QChar c : s) Hex4(out, c.unicode());
    return out + '>';
}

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

void Content::fillColor(const QColor& c) {
    const QRgb rgb = c.rgb() | 0xff000000u;
    if (rgb == state_.fill) return;
    state_.fill = rgb;
    Color(data, rgb, "rg");
}

void Content::strokeColor(const QColor& c) {
    const QRgb rgb = c.rgb() | 0xff000000u;
    if (rgb == state_.stroke) return;
    state_.stroke = rgb;
    Color(data, rgb, "RG");
}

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

void Content::rect(const QRectF& r) { num(r.x()).num(r.y()).num(r.width()).num(r.height()).op("re\n"); }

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
    bool outlines = false;  // TrueType outlines, embedded; otherwise glyphs are drawn as shapes
    int unitsPerEm = 1000;
    std::vector<double> widths;  // by glyph, thousandths of the size
    std::vector<QString> chars;  // by glyph, what it shows; empty until learnt
    std::vector<bool> used;
    bool slanted = false;  // drawn slanted for want of an italic

    bool sameFace(const QRawFont& r) const {
        return r.familyName() == raw.familyName() && r.styleName() == raw.styleName() && r.weight() == raw.weight() &&
               r.style() == raw.style();
    }
    double width(quint32 g) const { return g < widths.size() ? widths[g] : 0; }
};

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
    f->object = object();
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), maxp = raw.fontTable("maxp"),
                     hmtx = raw.fontTable("hmtx");
    f->unitsPerEm = std::max<int>(16, U16(head, 18));
    const int glyphs = U16(maxp, 4);
    f->outlines = !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty() && glyphs > 0 && !hmtx.isEmpty();
    if (f->outlines) {
        const int metrics = std::max<int>(1, U16(hhea, 34));
        f->widths.resize(size_t(glyphs));
        for (int g = 0; g < glyphs; ++g) {
            const quint16 advance = U16(hmtx, 4 * std::min(g, metrics - 1));
            // As the width table states it, so that where the viewer puts a glyph is where it was laid out.
            const double w = std::round(advance * 100000.0 / f->unitsPerEm) / 100.0;
            f->widths[size_t(g)] = w;
        }
    }
    f->chars.resize(std::max<size_t>(size_t(glyphs), 1));
    f->used.assign(f->chars.size(), false);
    f->used[0] = true;
    fonts_.push_back(std::move(f));
    return *fonts_.back();
}

std::vector<QString>& Writer::glyphChars(const QRawFont& raw) { return font(raw).chars; }

// Qt slants a face that has no italic by this much (FreeType's oblique).
constexpr double kSlant = 0.2126;

void Writer::glyphs(const QRawFont& raw, const QList<quint32>& ids, const QList<QPointF>& positions, const QColor& color,
                    bool bold, bool italic) {
    if (ids.isEmpty() || positions.size() != ids.size()) return;
    Font& f = font(raw);
    Content& c = content();
    c.fillColor(color);
    if (!f.outlines) {
        // A face without TrueType outlines: its glyphs as shapes.
        QPainterPath path;
        for (qsizetype i = 0; i < ids.size(); ++i) path.addPath(raw.pathForGlyph(ids[i]).translated(positions[i]));
        fillPath(path, color);
        return;
    }
    const double size = raw.pixelSize();
    QByteArray& d = c.data;
    d += "BT\n/";
    d += f.resource;
    d += ' ';
    Number(d, size);
    d += " Tf\n";
    if (bold) {
        // Outlines widened by a 24th of the size, as FreeType emboldens them for the screen.
        c.strokeColor(color);
        c.lineStyle(size / 24, 0);
        d += "2 Tr\n";
    }
    if (italic) f.slanted = true;
    double penX = 0, penY = 0;
    bool open = false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const quint32 g = ids[i];
        const double x = positions[i].x(), y = positions[i].y();
        if (!open || std::abs(y - penY) > 0.001) {
            if (open) d += "] TJ\n";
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
        if (g < f.used.size()) f.used[g] = true;
    }
    d += bold ? "] TJ\n0 Tr\nET\n" : "] TJ\nET\n";
}

void Writer::fillPath(const QPainterPath& path, const QColor& color) {
    Content& c = content();
    c.fillColor(color);
    if (PathOps(c, path)) c.op(path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
}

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

// A TrueType font program with only the glyphs drawn (and the parts they are made of); every glyph
// keeps its number, so the text needs no mapping of its own.
static QByteArray Subset(const QRawFont& raw, std::vector<bool> used) {
    QByteArray head = raw.fontTable("head");
    const QByteArray glyf = raw.fontTable("glyf"), loca = raw.fontTable("loca");
    const bool longOffsets = S16(head, 50) != 0;
    const size_t count = used.size();
    auto offset = [&](size_t g) -> qsizetype { return longOffsets ? U32(loca, qsizetype(4 * g)) : 2 * qsizetype(U16(loca, qsizetype(2 * g))); };
    // Composite glyphs are drawn from others.
    std::vector<size_t> work;
    for (size_t g = 0; g < count; ++g)
        if (used[g]) work.push_back(g);
    while (!work.empty()) {
        const size_t g = work.back();
        work.pop_back();
        const qsizetype at = offset(g), end = offset(g + 1);
        if (end - at < 10 || S16(glyf, at) >= 0) continue;
        qsizetype p = at + 10;
        for (;;) {
            if (p + 4 > end) break;
            const quint16 flags = U16(glyf, p), part = U16(glyf, p + 2);
            if (part < count && !used[part]) {
                used[part] = true;
                work.push_back(part);
            }
            p += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008) p += 2;
            else if (flags & 0x0040) p += 4;
            else if (flags & 0x0080) p += 8;
            if (!(flags & 0x0020)) break;
        }
    }
    QByteArray newGlyf, newLoca;
    for (size_t g = 0; g < count; ++g) {
        Append32(newLoca, quint32(newGlyf.size()));
        if (!used[g]) continue;
        const qsizetype at = offset(g), end = offset(g + 1);
        if (end > at && end <= glyf.size()) newGlyf += glyf.mid(at, end - at);
        while (newGlyf.size() % 4) newGlyf += '\0';
    }
    Append32(newLoca, quint32(newGlyf.size()));
    Put32(head, 8, 0);   // checkSumAdjustment, set below
    Put16(head, 50, 1);  // long offsets
    struct Table {
        const char* tag;
        QByteArray data;
    };
    std::vector<Table> tables;
    for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        QByteArray data = !strcmp(tag, "glyf") ? newGlyf : !strcmp(tag, "loca") ? newLoca : !strcmp(tag, "head") ? head : raw.fontTable(tag);
        if (!data.isEmpty()) tables.push_back({tag, data});
    }
    const quint16 n = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    QByteArray out;
    Append32(out, 0x00010000);
    out.append(char(n >> 8)).append(char(n));
    out.append(char((power * 16) >> 8)).append(char(power * 16));
    out.append(char(log >> 8)).append(char(log));
    const quint16 range = quint16(n * 16 - power * 16);
    out.append(char(range >> 8)).append(char(range));
    qsizetype at = 12 + 16 * qsizetype(n), headAt = 0;
    for (const Table& t : tables) {
        out.append(t.tag, 4);
        Append32(out, Checksum(t.data));
        Append32(out, quint32(at));
        Append32(out, quint32(t.data.size()));
        if (!strcmp(t.tag, "head")) headAt = at;
        at += (t.data.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables) {
        out += t.data;
        while (out.size() % 4) out += '\0';
    }
    Put32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
    return out;
}

// ---- The file ----

Writer::Writer(QIODevice& out, const QString& title, const QString& creator) : out_(out), title_(title), creator_(creator) {
    buffer_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    pagesObject_ = object();
    resourcesObject_ = object();
    infoObject_ = object();
}

Writer::~Writer() = default;

int Writer::object() {
    offsets_.push_back(-1);
    return int(offsets_.size());
}

void Writer::begin(int n) {
    offsets_[size_t(n - 1)] = written_ + buffer_.size();
    buffer_ += QByteArray::number(n);
    buffer_ += " 0 obj\n";
}

void Writer::stream(int n, const QByteArray& dict, const QByteArray& data, bool compress) {
    const QByteArray body = compress ? Compressed(data) : data;
    begin(n);
    buffer_ += "<<\n/Length ";
    buffer_ += QByteArray::number(body.size());
    buffer_ += compress ? "\n/Filter /FlateDecode\n" : "\n";
    buffer_ += dict;
    buffer_ += ">>\nstream\n";
    buffer_ += body;
    buffer_ += "\nendstream\nendobj\n";
    if (buffer_.size() > (1 << 20)) flush();
}

void Writer::flush() {
    if (buffer_.isEmpty()) return;
    if (out_.write(buffer_) != buffer_.size()) failed_ = true;
    written_ += buffer_.size();
    buffer_.clear();
}

void Writer::beginPage(QSizeF sizePoints) {
    pageSize_ = sizePoints;
    page_ = Content();
    // Twips from the top-left corner.
    page_.op("0.05 0 0 -0.05 0 ").num(sizePoints.height()).op("cm\n");
}

void Writer::endPage() {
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

void Writer::beginForm() { form_ = std::make_unique<Content>(); }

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
    page_.op("0 g 0 G 1 w [] 0 d /").op(xobjects_[size_t(form)].first.constData()).op(" Do\n");
    page_.restore();
}

void Writer::image(const QImage& img, const QRectF& target) {
    if (img.isNull() || target.isEmpty()) return;
    auto found = images_.find(img.cacheKey());
    if (found == images_.end()) {
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        QByteArray data;
        data.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y) data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        QByteArray dict = "/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(rgb.width()) + "\n/Height " +
                          QByteArray::number(rgb.height()) + "\n/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n";
        if (img.hasAlphaChannel()) {
            const QImage alpha = img.convertToFormat(QImage::Format_Alpha8);
            QByteArray mask;
            for (int y = 0; y < alpha.height(); ++y) mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
            const int m = object();
            stream(m, "/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(alpha.width()) + "\n/Height " +
                          QByteArray::number(alpha.height()) + "\n/ColorSpace /DeviceGray\n/BitsPerComponent 8\n",
                   mask, true);
            dict += "/SMask " + QByteArray::number(m) + " 0 R\n";
        }
        const int n = object();
        stream(n, dict, data, true);
        xobjects_.emplace_back("Im" + QByteArray::number(int(xobjects_.size()) + 1), n);
        found = images_.insert(img.cacheKey(), int(xobjects_.size()) - 1);
    }
    Content& c = content();
    c.save();
    c.num(target.width()).op("0 0 ").num(-target.height()).num(target.left()).num(target.bottom()).op("cm /");
    c.op(xobjects_[size_t(*found)].first.constData()).op(" Do\n");
    c.restore();
}

void Writer::writeFont(Font& f) {
    const QByteArray base = "ZL" + QByteArray(1, char('A' + (f.object / 26 / 26 / 26) % 26)) +
                            QByteArray(1, char('A' + (f.object / 26 / 26) % 26)) + QByteArray(1, char('A' + (f.object / 26) % 26)) +
                            QByteArray(1, char('A' + f.object % 26)) + '+' + Name(f.raw.familyName()) + '-' + Name(f.raw.styleName());
    const int descendant = object(), descriptor = object(), file = object(), unicode = object();
    const double em = 1000.0 / f.unitsPerEm;
    const QByteArray head = f.raw.fontTable("head"), hhea = f.raw.fontTable("hhea");
    // The face's own slant (the post table's angle), else the one it is drawn with.
    const QByteArray post = f.raw.fontTable("post");
    double italicAngle = S16(post, 4) + U16(post, 6) / 65536.0;
    if (italicAngle == 0 && f.slanted) italicAngle = -std::atan(kSlant) * 180 / M_PI;
    begin(f.object);
    buffer_ += "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /" + base + "\n/Encoding /Identity-H\n/DescendantFonts [" +
               QByteArray::number(descendant) + " 0 R]\n/ToUnicode " + QByteArray::number(unicode) + " 0 R\n>>\nendobj\n";
    begin(descendant);
    buffer_ += "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /" + base +
               "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n/FontDescriptor " +
               QByteArray::number(descriptor) + " 0 R\n/CIDToGIDMap /Identity\n/W [";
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
    Number(buffer_, f.raw.capHeight() / std::max(1.0, f.raw.pixelSize()) * 1000, 0);
    buffer_ += "\n/StemV 80\n/FontFile2 " + QByteArray::number(file) + " 0 R\n>>\nendobj\n";
    const QByteArray program = Subset(f.raw, f.used);
    stream(file, "/Length1 " + QByteArray::number(program.size()) + '\n', program, true);
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) "
        "/Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
        "endcodespacerange\n";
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

bool Writer::finish() {
    for (auto& f : fonts_) writeFont(*f);
    begin(resourcesObject_);
    buffer_ += "<<\n/ProcSet [/PDF /Text /ImageB /ImageC]\n/Font <<";
    for (auto& f : fonts_) buffer_ += " /" + f->resource + ' ' + QByteArray::number(f->object) + " 0 R";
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
    buffer_ += "<<\n/Type /Catalog\n/Pages " + QByteArray::number(pagesObject_) + " 0 R\n>>\nendobj\n";
    const qint64 xref = written_ + buffer_.size();
    buffer_ += "xref\n0 " + QByteArray::number(qulonglong(offsets_.size() + 1)) + "\n0000000000 65535 f \n";
    for (qint64 at : offsets_) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(std::max<qint64>(at, 0)));
        buffer_ += line;
    }
    buffer_ += "trailer\n<<\n/Size " + QByteArray::number(qulonglong(offsets_.size() + 1)) + "\n/Root " +
               QByteArray::number(catalog) + " 0 R\n/Info " + QByteArray::number(infoObject_) + " 0 R\n>>\nstartxref\n" +
               QByteArray::number(xref) + "\n%%EOF\n";
    flush();
    return !failed_;
}

}  // namespace report::pdf
