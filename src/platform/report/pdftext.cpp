#include "platform/report/pdftext.h"

#include "platform/report/pdfwriter.h"

#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>

namespace report::pdf {

void LearnChars(std::vector<QString>& chars, const ShapedRun& run) {
    auto unknown = [&](quint32 g) { return g && g < chars.size() && chars[g].isEmpty(); };
    if (std::none_of(run.glyphs, run.glyphs + run.count, unknown)) return;
    if (!run.chars || !run.clusters || run.charCount <= 0) {
        for (int k = 0; k < run.count; ++k)
            if (unknown(run.glyphs[k])) chars[run.glyphs[k]] = kUnknown;
        return;
    }
    // The run may start within a longer item: its clusters count from the item's first glyph.
    const int base = *std::min_element(run.clusters, run.clusters + run.charCount);
    std::vector<int> starts(run.clusters, run.clusters + run.charCount);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (int i = 0; i < run.charCount;) {
        int j = i;
        while (j < run.charCount && run.clusters[j] == run.clusters[i]) ++j;
        const auto next = std::upper_bound(starts.begin(), starts.end(), int(run.clusters[i]));
        const int from = run.clusters[i] - base, to = std::min(run.count, next == starts.end() ? run.count : *next - base);
        QString rest(run.chars + i, j - i);
        i = j;
        // Direction marks, joiners and the like show nothing: the glyph shaping puts for them
        // (often the space's) does not stand for them.
        rest.removeIf([](QChar ch) { return ch.category() == QChar::Other_Format; });
        if (from < 0 || from >= to) continue;
        // Each character's own glyph (at the first of its code units), where the cluster shows it.
        std::vector<quint32> own(size_t(rest.size()), 0);
        for (qsizetype c = 0; c < rest.size();) {
            const int n = rest[c].isHighSurrogate() && c + 1 < rest.size() ? 2 : 1;
            int count = 1;
            run.font.glyphIndexesForChars(rest.constData() + c, n, &own[size_t(c)], &count);
            c += n;
        }
        int first = -1;  // the first glyph no character claims
        for (int k = from; k < to; ++k) {
            const quint32 g = run.glyphs[k];
            const auto at = g ? std::find(own.begin(), own.end(), g) : own.end();
            if (at == own.end()) {
                if (first < 0) first = k;
                else if (unknown(g)) chars[g] = kUnknown;
                continue;
            }
            const qsizetype c = at - own.begin();
            const qsizetype n = rest[c].isHighSurrogate() && c + 1 < rest.size() ? 2 : 1;
            if (unknown(g)) chars[g] = rest.mid(c, n);
            rest.remove(c, n);
            own.erase(at, at + n);
        }
        if (first < 0) continue;
        const quint32 g = run.glyphs[first];
        if (g && g < chars.size() && (chars[g].isEmpty() || (chars[g] == kUnknown && !rest.isEmpty())))
            chars[g] = rest.isEmpty() ? kUnknown : rest;
    }
}

bool Faceless(const QRawFont& raw) {
    const QFontEngine* fe = QRawFontPrivate::get(raw)->fontEngine;
    return fe && fe->type() == QFontEngine::Box;
}

namespace {

// Whether the screen draws the face emboldened for want of a bold: Qt's FreeType engine does so
// only for a face lighter than bold and below 64 pixels (twips here), unless told otherwise.
bool Emboldened(const QFontEngine& fe, const QRawFont& raw) {
    if (!(fe.synthesized() & QFontEngine::SynthesizedBold) || qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD")) return false;
    if (fe.fontDef.pixelSize >= 64 && !qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD_LIMIT")) return false;
    const QByteArray os2 = raw.fontTable("OS/2");
    const int weight = os2.size() >= 6 ? (uchar(os2[4]) << 8) | uchar(os2[5]) : 400;
    return weight < 700;
}

// Whether a justified line spread the item's letters apart, as it does a line without a space:
// room given after a glyph that stands for no white space.
bool LetterSpaced(const QTextItemInt& ti) {
    const QGlyphLayout& g = ti.glyphs;
    if (!ti.chars || !ti.logClusters || ti.num_chars <= 0) return false;
    std::vector<bool> white(size_t(g.numGlyphs), false);
    const int base = *std::min_element(ti.logClusters, ti.logClusters + ti.num_chars);
    for (int c = 0; c < ti.num_chars; ++c)
        if (const int k = ti.logClusters[c] - base; k >= 0 && k < g.numGlyphs && ti.chars[c].isSpace()) white[size_t(k)] = true;
    for (int i = 0; i < g.numGlyphs; ++i)
        if (g.justifications[i].space_18d6 && !white[size_t(i)] && !g.attributes[i].dontPrint) return true;
    return false;
}

// The item's characters as they read, without the marks that only steer direction or joining.
QString ItemText(const QTextItemInt& ti) {
    QString text(ti.chars, ti.num_chars);
    text.removeIf([](QChar ch) { return ch.category() == QChar::Other_Format; });
    return text;
}

}  // namespace

void DrawTextItem(Writer& writer, const QTextItem& item, QPointF p, const QColor& color) {
    // The painter hands its engines Qt's own text item, one font engine each.
    const auto& ti = static_cast<const QTextItemInt&>(item);
    const QGlyphLayout& g = ti.glyphs;
    if (!ti.fontEngine || g.numGlyphs <= 0 || ti.fontEngine->type() == QFontEngine::Multi) return;
    ShapedRun run;
    QRawFontPrivate::get(run.font)->setFontEngine(ti.fontEngine);
    run.glyphs = g.glyphs;
    run.count = g.numGlyphs;
    run.chars = ti.chars;
    run.charCount = ti.num_chars;
    run.clusters = ti.logClusters;
    LearnChars(writer.glyphChars(run.font), run);
    // Placed as QFontEngine::getGlyphPositions places them, with the room a justified line gives.
    QList<quint32> ids;
    QList<QPointF> positions;
    ids.reserve(g.numGlyphs);
    positions.reserve(g.numGlyphs);
    const bool rtl = ti.flags & QTextItem::RightToLeft;
    QFixed x = QFixed::fromReal(p.x());
    const QFixed y = QFixed::fromReal(p.y());
    if (rtl)
        for (int i = 0; i < g.numGlyphs; ++i)
            if (!g.attributes[i].dontPrint) x += g.advances[i] + QFixed::fromFixed(g.justifications[i].space_18d6);
    for (int i = 0; i < g.numGlyphs; ++i) {
        if (g.attributes[i].dontPrint) continue;
        const QFixed step = g.advances[i] + QFixed::fromFixed(g.justifications[i].space_18d6);
        if (rtl) x -= g.advances[i];
        ids.append(g.glyphs[i]);
        positions.append(QPointF((x + g.offsets[i].x).toReal(), (y + g.offsets[i].y).toReal()));
        if (rtl) x -= step - g.advances[i];
        else x += step;
    }
    if (rtl) {
        // Written left to right, as they show, for readers that take the page's order.
        std::reverse(ids.begin(), ids.end());
        std::reverse(positions.begin(), positions.end());
    }
    // A letter the face lacks is its glyph 0, which stands for no character: the item reads as its text.
    const bool lacking = ids.contains(0u);
    writer.glyphs(run.font, ids, positions, color, Emboldened(*ti.fontEngine, run.font),
                  ti.fontEngine->synthesized() & QFontEngine::SynthesizedItalic,
                  lacking || LetterSpaced(ti) ? ItemText(ti) : QString());
}

}  // namespace report::pdf
