/*
 * Builds the font programs the PDF writer embeds from a QRawFont's own tables. ReadFace decides
 * first whether a face can be embedded at all, and how: as a TrueType glyf subset or as the whole
 * OpenType font with CFF outlines. It also records each glyph's advance width. TrueTypeSubset then
 * gathers the used glyphs and the parts of composite glyphs, strips their hinting and rebuilds
 * glyf and loca. OpenTypeProgram copies a fixed set of tables. Both pass their tables through
 * Sfnt, which writes the table directory, the padding and the checksums.
 */
#include "platform/report/pdffont.h"

#include <algorithm>
#include <cmath>

namespace report::pdf {

namespace {

// Writes big-endian and does nothing when the two bytes do not fit, so Put32 near a table's end
// may write only its high half.
void Put16(QByteArray& t, qsizetype at, quint16 v) {
    if (at < 0 || at + 2 > t.size()) return;
    t[at] = char(v >> 8);
    t[at + 1] = char(v);
}
void Put32(QByteArray& t, qsizetype at, quint32 v) {
    Put16(t, at, quint16(v >> 16));
    Put16(t, at + 2, quint16(v));
}
void Append16(QByteArray& t, quint16 v) { t.append(char(v >> 8)).append(char(v)); }
void Append32(QByteArray& t, quint32 v) {
    Append16(t, quint16(v >> 16));
    Append16(t, quint16(v));
}

// Sums the bytes as big-endian 32-bit words, with the last partial word zero-padded; the sum wraps
// modulo 2^32. For example, bytes 00 00 00 01 02 give 1 + 0x02000000.
quint32 Checksum(const QByteArray& t) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 w = 0;
        for (int k = 0; k < 4; ++k) w = (w << 8) | (i + k < t.size() ? uchar(t[i + k]) : 0);
        sum += w;
    }
    return sum;
}

// The least lengths that cover the fields read below: head up to indexToLocFormat at 50, hhea's
// numberOfHMetrics at 34, and maxp's glyph count at 4.
constexpr qsizetype kHeadSize = 54, kHheaSize = 36, kMaxpSize = 6;

struct Table {
    const char* tag;
    QByteArray data;
};

// A font file of `tables` (sorted by tag, "head" among them), its checksums set.
QByteArray Sfnt(quint32 version, std::vector<Table> tables) {
    // The directory header's search fields. With 6 tables, power is 4 and log is 2, giving a
    // searchRange of 64 and a rangeShift of 96 - 64 = 32.
    const quint16 n = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    QByteArray out;
    Append32(out, version);
    Append16(out, n);
    Append16(out, quint16(power * 16));
    Append16(out, log);
    Append16(out, quint16(n * 16 - power * 16));
    // The first table's data follows the 12-byte header and the 16-byte entry of each table.
    qsizetype at = 12 + 16 * qsizetype(n), headAt = -1;
    for (Table& t : tables) {
        if (!qstrcmp(t.tag, "head")) {
            // checkSumAdjustment must be zero while head's own checksum and the whole-file sum are
            // taken.
            Put32(t.data, 8, 0);  // checkSumAdjustment, set below
            headAt = at;
        }
        out.append(t.tag, 4);
        Append32(out, Checksum(t.data));
        Append32(out, quint32(at));
        Append32(out, quint32(t.data.size()));
        // Each offset advances by the length rounded up to 4, matching the padding added after
        // each table below.
        at += (t.data.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables) {
        out += t.data;
        while (out.size() % 4) out += '\0';
    }
    // The whole-file sum is taken with the adjustment still zero, and the adjustment is chosen so
    // that the file sums to the constant.
    if (headAt >= 0) Put32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
    return out;
}

// A glyph's outline without its hinting instructions; empty when it does not parse.
QByteArray Unhinted(const QByteArray& glyf, qsizetype at, qsizetype end) {
    // A simple glyph is the 10-byte header, then 2 bytes per contour end, then the instruction
    // length, then the instructions. With 2 contours, lengthAt is at + 14. The length is written
    // as 0, and the flags and coordinates after the instructions are kept.
    if (end - at < 10) return {};
    const qint16 contours = S16(glyf, at);
    if (contours >= 0) {
        const qsizetype lengthAt = at + 10 + 2 * qsizetype(contours);
        const qsizetype code = lengthAt + 2 + U16(glyf, lengthAt);
        if (code > end) return {};
        QByteArray g = glyf.mid(at, lengthAt - at);
        g.append(2, '\0');
        return g + glyf.mid(code, end - code);
    }
    QByteArray g = glyf.mid(at, end - at);
    qsizetype p = 10;
    for (;;) {
        if (p + 4 > g.size()) return {};
        const quint16 flags = U16(g, p);
        // Component arguments are words when bit 0x0001 is set. 0x0008, 0x0040 and 0x0080 add one
        // scale, an x and y scale, or a 2x2 matrix. 0x0020 means another component follows.
        qsizetype next = p + 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008) next += 2;
        else if (flags & 0x0040) next += 4;
        else if (flags & 0x0080) next += 8;
        if (next > g.size()) return {};
        if (!(flags & 0x0020)) {
            // The last component clears the instructions flag, and the instructions after it are
            // cut off.
            Put16(g, p, flags & ~0x0100);  // no instructions follow
            g.truncate(next);
            return g;
        }
        p = next;
    }
}

}  // namespace

bool CidKeyed(const QByteArray& cff) {
    // The header, then the Name INDEX, then the Top DICT INDEX; an INDEX is a count, an offset
    // size, count + 1 offsets (from 1) and the data.
    auto skipIndex = [&](qsizetype at, qsizetype* first, qsizetype* end) -> qsizetype {
        // Returns the offset just past the INDEX, or -1 when its offset size is invalid. An empty
        // INDEX sets neither `first` nor `end`, so the DICT walk below runs zero times.
        const int count = U16(cff, at);
        if (count == 0) return at + 2;
        const int size = at + 2 < cff.size() ? uchar(cff[at + 2]) : 0;
        if (size < 1 || size > 4) return -1;
        auto offset = [&](int i) {
            qsizetype v = 0;
            for (int k = 0; k < size; ++k) {
                const qsizetype p = at + 3 + qsizetype(i) * size + k;
                if (p >= cff.size()) return qsizetype(-1);
                v = v << 8 | uchar(cff[p]);
            }
            return v;
        };
        // Offsets count from 1, so the data base is one byte before the end of the offset array.
        const qsizetype data = at + 3 + qsizetype(count + 1) * size - 1;
        if (first) *first = data + offset(0);
        if (end) *end = data + offset(1);
        return data + offset(count);
    };
    if (cff.size() < 4) return false;
    // Header byte 2 is the header size, where the Name INDEX begins.
    const qsizetype names = uchar(cff[2]);
    const qsizetype top = skipIndex(names, nullptr, nullptr);
    qsizetype p = 0, end = 0;
    if (top < 0 || skipIndex(top, &p, &end) < 0) return false;
    end = std::min(end, cff.size());
    // The first operator of a CID-keyed font's Top DICT is ROS (12 30).
    while (p < end) {
        const uchar b = uchar(cff[p]);
        if (b == 12) return p + 1 < end && uchar(cff[p + 1]) == 30;
        // Any other operator byte first means the DICT does not open with ROS. Operands are
        // skipped: 28 takes 2 bytes, 29 takes 4, 30 is a real number ending at an 0xF nibble, and
        // 247–254 take 1 more byte.
        if (b <= 21) return false;
        if (b == 28) p += 3;
        else if (b == 29) p += 5;
        else if (b == 30) {
            ++p;
            while (p < end && (uchar(cff[p]) & 0x0F) != 0x0F && (uchar(cff[p]) & 0xF0) != 0xF0) ++p;
            ++p;
        } else if (b >= 247 && b <= 254) p += 2;
        else ++p;
    }
    return false;
}

Face ReadFace(const QRawFont& raw) {
    Face face;
    // A face with colour pictures leaves ReadFace at once, still Shapes, with no widths.
    face.pictures = !raw.fontTable("CBDT").isEmpty() || !raw.fontTable("sbix").isEmpty();
    if (face.pictures) return face;
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), maxp = raw.fontTable("maxp"),
                     hmtx = raw.fontTable("hmtx"), os2 = raw.fontTable("OS/2");
    if (head.size() < kHeadSize || hhea.size() < kHheaSize || maxp.size() < kMaxpSize) return face;
    const int unitsPerEm = U16(head, 18), glyphs = U16(maxp, 4), metrics = U16(hhea, 34);
    if (unitsPerEm < 16 || unitsPerEm > 16384 || glyphs == 0 || metrics == 0 || hmtx.size() < 4 * qsizetype(metrics)) return face;
    // A licence that allows no embedding, or bitmaps only.
    if (os2.size() >= 10 && ((U16(os2, 8) & 0x000F) == 0x0002 || (U16(os2, 8) & 0x0200))) return face;
    const qint16 locFormat = S16(head, 50);
    // loca needs glyphs + 1 offsets, each 2 or 4 bytes by locFormat.
    if (!raw.fontTable("glyf").isEmpty() && (locFormat == 0 || locFormat == 1) &&
        raw.fontTable("loca").size() >= (qsizetype(glyphs) + 1) * (locFormat ? 4 : 2))
        face.outlines = Outlines::TrueType;
    else if (const QByteArray cff = raw.fontTable("CFF "); !cff.isEmpty() && !CidKeyed(cff))
        face.outlines = Outlines::Cff;
    else
        return face;
    face.unitsPerEm = unitsPerEm;
    face.glyphs = glyphs;
    face.widths.resize(size_t(glyphs));
    for (int g = 0; g < glyphs; ++g) {
        // Glyphs past numberOfHMetrics reuse the last long metric's advance. For example, an
        // advance of 1229 at 2048 units rounds 60009.77 to 60010, which gives a width of 600.1.
        const quint16 advance = U16(hmtx, 4 * std::min(g, metrics - 1));
        // As the width table states it, so that where the viewer puts a glyph is where it was laid out.
        face.widths[size_t(g)] = std::round(advance * 100000.0 / unitsPerEm) / 100.0;
    }
    return face;
}

QByteArray TrueTypeSubset(const QRawFont& raw, std::vector<bool> used) {
    QByteArray head = raw.fontTable("head");
    const QByteArray glyf = raw.fontTable("glyf"), loca = raw.fontTable("loca");
    const bool longOffsets = S16(head, 50) != 0;
    const size_t count = used.size();
    auto offset = [&](size_t g) -> qsizetype {
        // Clamped to glyf, so a damaged loca yields empty or truncated glyphs rather than reads
        // past the table.
        const qsizetype at = longOffsets ? U32(loca, qsizetype(4 * g)) : 2 * qsizetype(U16(loca, qsizetype(2 * g)));
        return std::min(at, glyf.size());
    };
    // Composite glyphs are drawn from others.
    std::vector<size_t> work;
    for (size_t g = 0; g < count; ++g)
        if (used[g]) work.push_back(g);
    while (!work.empty()) {
        const size_t g = work.back();
        work.pop_back();
        const qsizetype at = offset(g), end = offset(g + 1);
        // Simple glyphs and glyphs too short for a header have no parts to add.
        if (end - at < 10 || S16(glyf, at) >= 0) continue;
        qsizetype p = at + 10;
        for (;;) {
            if (p + 4 > end) break;
            const quint16 flags = U16(glyf, p), part = U16(glyf, p + 2);
            // Each part is marked before it is pushed, so it is queued at most once, and parts of
            // parts follow.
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
    // Every glyph keeps a loca entry; unused ones get zero length, so glyph numbers stay the same.
    for (size_t g = 0; g < count; ++g) {
        Append32(newLoca, quint32(newGlyf.size()));
        if (!used[g]) continue;
        newGlyf += Unhinted(glyf, offset(g), offset(g + 1));
        while (newGlyf.size() % 4) newGlyf += '\0';
    }
    Append32(newLoca, quint32(newGlyf.size()));
    // The rebuilt loca is always 32-bit, so head's indexToLocFormat is set to match.
    Put16(head, 50, 1);  // long offsets
    // Tags in byte order, the order the directory expects.
    return Sfnt(0x00010000, {{"glyf", newGlyf},
                             {"head", head},
                             {"hhea", raw.fontTable("hhea")},
                             {"hmtx", raw.fontTable("hmtx")},
                             {"loca", newLoca},
                             {"maxp", raw.fontTable("maxp")}});
}

QByteArray OpenTypeProgram(const QRawFont& raw) {
    std::vector<Table> tables;
    // Already in byte order (upper case before lower); tables the face lacks are left out.
    for (const char* tag : {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"})
        if (QByteArray data = raw.fontTable(tag); !data.isEmpty()) tables.push_back({tag, data});
    return Sfnt(0x4F54544F, std::move(tables));  // 'OTTO'
}

}  // namespace report::pdf
