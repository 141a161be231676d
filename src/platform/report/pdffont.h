// The font programs the report's PDF writer embeds, read from a face's own tables. Every table is
// read and written within its size: a face whose tables do not add up is drawn as shapes.
#pragma once

#include <QByteArray>
#include <QRawFont>

#include <vector>

namespace report::pdf {

// Big-endian reads that give 0 outside the table.
inline quint16 U16(const QByteArray& t, qsizetype at) {
    if (at < 0 || at + 2 > t.size()) return 0;
    return quint16((uchar(t[at]) << 8) | uchar(t[at + 1]));
}
inline qint16 S16(const QByteArray& t, qsizetype at) { return qint16(U16(t, at)); }
inline quint32 U32(const QByteArray& t, qsizetype at) { return (quint32(U16(t, at)) << 16) | U16(t, at + 2); }

// How a face's glyphs reach the file.
enum class Outlines {
    Shapes,    // no program that may or can be embedded (Type 1, bitmaps, a restricted licence, damaged tables, CID-keyed CFF)
    TrueType,  // a subset of its glyf outlines
    Cff,       // the whole OpenType font with its CFF outlines (not CID-keyed: its glyph numbers are the text's codes)
};

// Whether a CFF font program is CID-keyed, its glyphs chosen by CIDs of their own.
bool CidKeyed(const QByteArray& cff);

struct Face {
    Outlines outlines = Outlines::Shapes;
    // Its glyphs colour pictures (emoji): drawn as pictures, as the screen draws them. Such a face
    // has no outlines, and asking Qt for one changes the glyphs' widths for every later layout.
    bool pictures = false;
    int unitsPerEm = 1000;
    int glyphs = 0;
    std::vector<double> widths;  // by glyph, thousandths of the size; empty for shapes
};

Face ReadFace(const QRawFont& raw);

// A TrueType program with only the `used` glyphs (and the parts they are made of), every glyph
// keeping its number, without hinting: viewers draw small text heavier with it.
QByteArray TrueTypeSubset(const QRawFont& raw, std::vector<bool> used);

// The OpenType font rebuilt from the tables a viewer draws it with.
QByteArray OpenTypeProgram(const QRawFont& raw);

}  // namespace report::pdf
