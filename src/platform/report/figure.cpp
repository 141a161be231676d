#include "platform/report/figure.h"

#include <algorithm>

namespace report {

namespace {

const QString kFigureChars = QStringLiteral("0123456789 ,.-+/:%\u00A0\u202F");

}  // namespace

bool IsFigure(const QString& text) {
    bool digit = false, space = false, letter = false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') return false;
        digit = digit || c.isDigit();
        space = space || c.isSpace();
        letter = letter || c.isLetter();
    }
    return digit && (!letter || !space);
}

double WidestFigureChar(const QFontMetricsF& metrics) {
    double widest = 0;
    for (const QChar c : kFigureChars) widest = std::max(widest, metrics.horizontalAdvance(c));
    return widest;
}

QFont FittedFont(const QFont& font, const QFontMetricsF& metrics, double widest, const QString& text, double width) {
    if (width <= 0) return font;
    // Most figures fit by far: made of those characters alone, their count says so without
    // shaping the line.
    if (text.size() * widest <= width &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return kFigureChars.contains(c); }))
        return font;
    const double need = metrics.horizontalAdvance(text);
    if (need <= width) return font;
    QFont f = font;
    int px = std::max(1, int(font.pixelSize() * width / need));
    f.setPixelSize(px);
    // Shaping is not quite linear in the size: step down until the line fits.
    while (px > 1 && QFontMetricsF(f).horizontalAdvance(text) > width) f.setPixelSize(--px);
    return f;
}

}  // namespace report
