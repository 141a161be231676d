/*
 * Helpers for the preview that keep no state: they parse the zoom and page fields, fit a zoom to
 * an area, and turn the print dialog's choice into a plan and a page order. LiczbaZPola underlies
 * both field parsers. PlanWydruku checks a range against the report before KolejnoscStron lists
 * the pages to send.
 */
#include "preview/podglad.h"

#include "preview/drukarka.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace preview {

std::optional<double> LiczbaZPola(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    double value = 0;
    double skala = 0;  // 0 before the decimal point, then the place of the next digit
    bool cyfra = false;
    for (const QChar c : t) {
        // Only the first '.' starts the decimals; a second one fails the digit test below, as a
        // sign or a comma does. "12.5" gives 12.5.
        if (c == QLatin1Char('.') && skala == 0) {
            skala = 0.1;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        cyfra = true;
        const int d = c.unicode() - '0';
        if (skala == 0) {
            // Capping the whole-number part at INT_MAX keeps the later int conversions in range.
            value = std::min(value * 10 + d, double(INT_MAX));
        } else {
            value += d * skala;
            skala /= 10;
        }
    }
    // "0", "0.0" and "." all give nullopt.
    if (!cyfra || value <= 0) return std::nullopt;
    return value;
}

std::optional<int> ZoomZPola(const QString& text) {
    const auto n = LiczbaZPola(text);
    if (!n) return std::nullopt;
    // The whole-number part of the value.
    return std::clamp(int(std::trunc(*n)), kZoomMin, kZoomMax);
}

std::optional<int> StronaZPola(const QString& text, int pageCount) {
    const auto n = LiczbaZPola(text);
    if (!n) return std::nullopt;
    // The value rounded to a whole number (halves to even), at least the first page.
    const int strona = std::max(1, int(std::nearbyint(*n)));
    return std::min(strona, std::max(pageCount, 1));
}

int ZoomDopasowany(const QSizeF& pageTwips, const QSize& area, double dpi, bool wholePage) {
    // Pixels of the page at 100 percent.
    const double w = pageTwips.width() * dpi / 1440.0;
    const double h = pageTwips.height() * dpi / 1440.0;
    if (w <= 0 || h <= 0) return 100;
    double scale = area.width() / w;
    if (wholePage) scale = std::min(scale, area.height() / h);
    // An A4 page (11906 by 16838 twips) at 96 dpi is about 794 by 1123 pixels. In a 600 by 800
    // area the width gives 0.756 and the whole page 0.713, so the result is 71 percent.
    return std::clamp(int(std::floor(scale * 100.0)), kZoomMin, kZoomMax);
}

ui::PrintRequest PodgladPrintRequest(QObject* owner) {
    ui::PrintRequest r;
    r.minPage = 1;
    r.maxPage = 9999;
    r.fromPage = 1;
    r.toPage = 1;
    r.copies = 1;
    r.printer = CurrentPrinter();
    r.owner = owner;
    return r;
}

PrintOrder OrderFrom(const ui::PrintChoice& choice) {
    PrintOrder o;
    o.printer = choice.printer;
    // A choice of zero copies still prints one.
    o.copies = std::max(1, choice.copies);
    o.collated = choice.collate;
    if (choice.range) o.range = PageRange{choice.firstPage, choice.lastPage};
    return o;
}

PrintPlan PlanWydruku(int pageCount, const std::optional<PageRange>& range) {
    PrintPlan p;
    if (pageCount <= 0) {
        p.problem = QStringLiteral("Raport nie ma żadnej strony. Nic nie wydrukowano.");
        return p;
    }
    p.first = 1;
    p.last = pageCount;
    if (!range) return p;
    if (range->first > range->last) {
        p.problem = QStringLiteral("Pierwsza strona zakresu (%1) jest dalej niż ostatnia (%2). Nic nie wydrukowano.")
                        .arg(range->first)
                        .arg(range->last);
        return p;
    }
    // With 10 pages, the range 12–15 reports page 12, while 3–50 passes on and is trimmed to 3–10
    // below.
    if (range->first > pageCount || range->last < 1) {
        p.problem = QStringLiteral("Raport nie ma strony %1. Nic nie wydrukowano.")
                        .arg(range->first > pageCount ? range->first : range->last);
        return p;
    }
    // A range that starts below 1 starts at the first page.
    p.first = std::max(range->first, 1);
    p.last = std::clamp(range->last, p.first, pageCount);
    return p;
}

QList<int> KolejnoscStron(int first, int last, int copies, bool collated) {
    QList<int> pages;
    copies = std::max(copies, 1);
    // Pages 1–2 in 2 copies give 1, 2, 1, 2 when collated and 1, 1, 2, 2 otherwise.
    if (collated) {
        for (int c = 0; c < copies; ++c)
            for (int p = first; p <= last; ++p) pages << p;
    } else {
        for (int p = first; p <= last; ++p)
            for (int c = 0; c < copies; ++c) pages << p;
    }
    return pages;
}

}  // namespace preview
