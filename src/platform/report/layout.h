// The laid-out report: each page a list of drawing steps in page twips, made once by the layout
// (which runs the section events) and drawn as often as asked without running anything again.
#pragma once

#include "platform/report/report.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QTextDocument>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace report {

struct PageOp {
    // Moved, never copied, when a page's list grows (QFont's own move is not marked noexcept).
    PageOp() = default;
    PageOp(PageOp&&) noexcept = default;
    PageOp& operator=(PageOp&&) noexcept = default;
    PageOp(const PageOp&) = default;
    PageOp& operator=(const PageOp&) = default;

    enum Type { Text, Line, Box, Image, Document } type = Text;
    QRectF rect;                  // page twips; a line runs from topLeft to bottomRight
    QString text;
    QFont font;                   // pixel size in twips
    QColor color;                 // text or line colour
    QColor fill;                  // invalid: none
    int flags = 0;                // Qt alignment and wrap flags of a text
    int lineStyle = LineSingle;
    int thickness = 0;            // twips
    bool shadow = false;
    int borders[4] = {0, 0, 0, 0};  // top, bottom, left, right line styles of a text or picture
    QColor borderColor;
    SpecialField special = SpecialField::None;
    QImage image;
    std::shared_ptr<QTextDocument> doc;  // 96-dpi pixels, one pixel 15 twips
    double docTop = 0, docBottom = 0;    // the slice of the document this step draws
    // Drawn from the template alone (a label, line or box), so alike wherever its object prints
    // alike: the PDF writes such steps once for all the pages that repeat them.
    bool fixed = false;
};

struct Page {
    QSizeF size;  // twips
    std::vector<PageOp> ops;
};

struct Report::LaidOut {
    std::vector<Page> pages;  // every page when kept; none when each was handed on as laid out
    int count = 0;            // the number of pages
    bool kept = true;
    QList<int> paper;  // orientation and margins laid out for; a change lays the report out again
};

// The font a text object is laid out in: its pixel size in twips.
QFont TwipsFont(const Font& f);

// A document whose fonts are in pixels, so it lays out alike on every device.
void UsePixelFonts(QTextDocument& doc);

// The text of a special field on page `page` (1-based) of `count`.
QString SpecialText(SpecialField f, int page, int count);

// Draws one step with the painter already in page twips.
void DrawOp(QPainter& p, const PageOp& op, int pageNumber, int pageCount);

// Draws a page with the paper's top-left corner at the painter's origin, `scale` device units per twip.
void DrawPage(QPainter& p, const Page& page, int pageNumber, int pageCount, double scale);

// Which steps of a page go into its fixed layer, which the PDF writes once for every page that
// draws the same and may draw before the page's other steps (see ReadingBands): the fixed ones
// (see PageOp::fixed), unless a step drawn before them that stays on the page paints where they
// do, so drawing the layer early changes nothing that shows.
std::vector<bool> FixedLayer(const std::vector<PageOp>& ops);

// The band each step of a page is drawn in: the PDF draws a page band by band, each band's steps
// of the fixed layer (`moved`) before its others, so that text read in drawing order follows the
// page down, a row of labels and then the values under it. A band runs from one row of fixed texts
// to the next; a step that overlaps one drawn before it in a later band joins that band, so what
// overlaps is drawn in the page's order and nothing that shows changes.
std::vector<int> ReadingBands(const std::vector<PageOp>& ops, const std::vector<bool>& moved);

class Composer {
public:
    // Without a sink every page is kept; with one, each page is handed to it (with its 0-based
    // index) as soon as it is finished and then freed, so the layout holds one page at a time.
    using PageSink = std::function<void(const Page&, int index)>;
    explicit Composer(Report& r, PageSink sink = {}) : r_(r), sink_(std::move(sink)) {}
    std::unique_ptr<Report::LaidOut> Run();
    // Whether `text`, shown by object `o` of section `s`, is no figure or one that stays on one line
    // of its box at kFigureFloorPoints at the smallest.
    bool figureFits(const Section& s, const ReportObject& o, const QString& text);

private:
    struct Group {
        int bound = -1;
        std::vector<Section*> headers, footers;
        std::vector<int> start, end;  // per row: the rows of its group
    };
    struct Block;

    void prepareGroups();
    void format(Section& s);
    void place(Section& s);
    // A line of the runtime's own under the report's last section.
    void placeNote(const QString& text);
    Block build(Section& s);
    void put(Block& b, double y, double clipBottom);
    void newPage();
    void finishPage();
    void endPage();
    double limit() const;
    QString summaryText(const Section& s, const ReportObject& o);
    struct Metrics {
        QFont font;
        QFontMetricsF metrics;
        double widestFigureChar = 0;  // WidestFigureChar
        // The advances of the texts measured in this font: a column's dates and numbers come
        // again row after row, and each measure shapes the line. Let go when it grows long.
        mutable std::unordered_map<QString, double> advances;
        static constexpr size_t kMostAdvances = 4096;
        double advance(const QString& text) const;
    };
    const Metrics& metrics(const Font& f);
    // How far beyond figure `o`'s box (showing `text` in `m`), on the side its alignment leaves
    // free (the nearer side when centred), the text of a neighbour on its line begins; infinity
    // where none can come near it.
    double clearance(const Section& s, const ReportObject& o, const QString& text, const Metrics& m);
    // The summary over rows [from, to); `beyond` when the sum leaves the money range (then Null).
    dao::Value summaryValue(const ReportObject& o, int from, int to, bool& beyond);
    // A total as its section labels it: the texts and fields left of it, the group's value.
    QString totalName(const Section& s, const ReportObject& o) const;

    Report& r_;
    PageSink sink_;
    std::unique_ptr<Report::LaidOut> out_;
    size_t lastOps_ = 0;  // steps of the page before
    std::vector<Section*> pageHeaders_, pageFooters_;
    std::vector<Group> groups_;
    double y_ = 0;
    double bodyTop_ = 0;      // below the page header
    double footerReserve_ = 0;
    bool breakPending_ = false;
    std::map<const ReportObject*, QString> reportSums_;
    std::vector<std::pair<QString, QString>> beyondTotals_;  // totals printed empty: label, column heading
    using FontKey = std::tuple<QString, double, bool, bool, bool>;  // name, size, bold, italic, underline
    std::map<FontKey, Metrics> fonts_;
    std::map<const Section*, const Report::FormatHandler*> handlers_;  // looked up once per section
};

}  // namespace report
