// Text as the painter hands it to a paint engine: the glyphs Qt shaped and placed (justified,
// reordered for right-to-left, with ligatures and marks), drawn as they are, each glyph with the
// characters it stands for, taken from the shaping's own map of characters to glyphs.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QTextItem;

namespace report::pdf {

class Writer;

// What a glyph shows when nothing could be learnt: it reads as nothing.
inline const QString kUnknown{QChar(0)};

// One shaped run: glyph ids of `font` in the order they were shaped, `count` of them, with the
// characters they were shaped from and, for each character, the first glyph of its cluster
// (Qt's log clusters; a cluster's glyphs run to the next cluster's first).
struct ShapedRun {
    QRawFont font;
    const quint32* glyphs = nullptr;
    int count = 0;
    const QChar* chars = nullptr;
    int charCount = 0;
    const unsigned short* clusters = nullptr;
};

// Learns into `chars` (by glyph id) the characters of the run's glyphs not known yet: a glyph that
// is a character's own takes that character; the first other glyph of a cluster takes what the
// cluster's characters leave (a ligature, a contextual form, a mark composed with its base).
void LearnChars(std::vector<QString>& chars, const ShapedRun& run);

// Whether `raw` stands for no face at all: Qt's stand-in for letters that no installed face covers,
// which draws each as a box. It has no family, and asking it for one crashes Qt 6.4.
bool Faceless(const QRawFont& raw);

// The text item QPainter gave the engine, at `p` in device units, in `color`, drawn by `writer`.
void DrawTextItem(Writer& writer, const QTextItem& item, QPointF p, const QColor& color);

}  // namespace report::pdf
