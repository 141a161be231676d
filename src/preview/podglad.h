// What the preview and the printout decide without windows: the numbers typed in the page and zoom
// boxes, the zoom that fits a page, the print order of the preview's print dialog and the pages a
// print puts on paper.
#pragma once

#include "platform/ui/ui.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace preview {

// The zoom levels the preview offers, in percent; a typed level is clamped to them.
inline constexpr int kZoomMin = 10;
inline constexpr int kZoomMax = 400;
// The paper of a report without pages: one blank A4 sheet, in twips.
inline constexpr QSizeF kPustaKartka{11906.0, 16838.0};

// The number typed in a page or zoom box: digits with an optional decimal point ("150.5"), spaces
// around; nullopt for anything else (empty, a sign, words, "1e9", "2,5") and for 0. Very long
// numbers saturate.
std::optional<double> LiczbaZPola(const QString& text);
// The zoom a typed text asks for: its whole-number part, clamped to kZoomMin..kZoomMax; nullopt:
// ignore the text.
std::optional<int> ZoomZPola(const QString& text);
// The page (1-based) a typed text asks for: the value rounded, the last page for a number above
// it; nullopt: ignore.
std::optional<int> StronaZPola(const QString& text, int pageCount);

// The zoom level at which a page of `pageTwips` fits `area` pixels of a screen of `dpi`: the whole
// page, or its width only; clamped to the levels offered.
int ZoomDopasowany(const QSizeF& pageTwips, const QSize& area, double dpi, bool wholePage);

// Pages 1-based, both included.
struct PageRange {
    int first = 1;
    int last = 1;
};

// A print asked for from the preview: the printer chosen in the print dialog, the copies, whether
// they are collated, and the pages when the user chose a range (every page otherwise).
struct PrintOrder {
    QString printer;
    int copies = 1;
    bool collated = false;
    std::optional<PageRange> range;
};
// What the opener of a preview runs for a print from it. It prints a report of its own making and
// never the one on screen.
using PrintAction = std::function<void(const PrintOrder&)>;

// The print dialog of the preview: pages 1 to 9999, from and to page 1, one copy, the current
// printer preselected.
ui::PrintRequest PodgladPrintRequest(QObject* owner);
// The order the print dialog's answer makes.
PrintOrder OrderFrom(const ui::PrintChoice& choice);

// The pages a print of `pageCount` pages puts on paper, 1-based, after the range is clamped to the
// report: first to last, or every page.
struct PrintPlan {
    int first = 1;
    int last = 0;
    QString problem;  // set: nothing is printed, and this says why
};
PrintPlan PlanWydruku(int pageCount, const std::optional<PageRange>& range);
// The pages (1-based) in the order they come out when the program itself makes the copies:
// collated 2,3,2,3; not collated 2,2,3,3.
QList<int> KolejnoscStron(int first, int last, int copies, bool collated);

}  // namespace preview
