#include "platform/report/figure.h"

#include <QStringList>

#include <algorithm>

namespace report {

namespace {

const QString kFigureChars = QStringLiteral("0123456789 ,.-+/:%\u00A0\u202F");

bool IsGroupSpace(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// `text` in lines no wider than `room` in `metrics`, broken between its groups (at a space,
// which the break takes), a group itself broken only where it alone is wider than its box,
// `width`: a figure is never cut for the room its neighbour asks.
QStringList Broken(const QString& text, const QFontMetricsF& metrics, double room, double width) {
    QStringList lines;
    QString line;
    auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; };
    auto fitsBox = [&](const QString& t) { return metrics.horizontalAdvance(t) <= width; };
    QStringList groups{QString()};
    for (const QChar c : text) {
        if (!IsGroupSpace(c)) groups.back() += c;
        else if (!groups.back().isEmpty()) groups << QString();
    }
    for (QString group : groups) {
        if (group.isEmpty()) continue;
        const QString joined = line.isEmpty() ? group : line + u' ' + group;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        while (!fitsBox(group) && group.size() > 1) {
            qsizetype n = group.size() - 1;
            while (n > 1 && !fitsBox(group.left(n))) --n;
            lines << group.left(n);
            group.remove(0, n);
        }
        line = group;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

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

FittedFigure FitFigure(const QFont& font, const QFontMetricsF& metrics, double widest, const QString& text, double width,
                       double clearance, bool centred, const std::function<double(const QString&)>& advance) {
    FittedFigure fitted{font, text, 1};
    if (width <= 0) return fitted;
    // The room of the line at a pixel size: its box, less what the gap to the neighbour takes.
    const double sides = centred ? 2 : 1;
    const auto room = [&](int px) { return std::min(width, width + sides * (clearance - kFigureGapEms * px)); };
    const int size = font.pixelSize();
    // Most figures fit by far: made of those characters alone, their count says so without
    // shaping the line.
    if (text.size() * widest <= room(size) &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return kFigureChars.contains(c); }))
        return fitted;
    const double need = advance ? advance(text) : metrics.horizontalAdvance(text);
    if (need <= room(size)) return fitted;
    // The line's width goes with the size: the largest size whose line fits its room.
    const double bySize = need / size;
    int px = int(std::min(width / bySize, (width + sides * clearance) / (bySize + sides * kFigureGapEms)));
    // Never below the floor, nor above the size the template gives.
    const int floor = std::min(size, int(qRound(kFigureFloorPoints * 20)));  // twips
    QFont f = font;
    f.setPixelSize(std::max({px, floor, 1}));
    // Shaping is not quite linear in the size: step down until the line fits.
    while (px > floor && QFontMetricsF(f).horizontalAdvance(text) > room(px)) f.setPixelSize(--px);
    fitted.font = f;
    if (QFontMetricsF(f).horizontalAdvance(text) <= room(f.pixelSize())) return fitted;
    // Not to be read any smaller: at the floor, on as many lines as it takes.
    const QStringList lines = Broken(text, QFontMetricsF(f), std::max(room(f.pixelSize()), 1.0), width);
    fitted.text = lines.join(u'\n');
    fitted.lines = int(lines.size());
    return fitted;
}

}  // namespace report
