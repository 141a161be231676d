// Drawing the laid-out pages on any paint device, and the PDF written whole or not at all.
#include "platform/report/layout.h"
#include "platform/report/pdfpainter.h"
#include "platform/report/textcache.h"

#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace report {

namespace {

QPen LinePen(const QColor& color, int style, double width) {
    QPen pen(color, std::max(1.0, width));
    pen.setCapStyle(Qt::FlatCap);
    if (style == LineDashed) pen.setStyle(Qt::DashLine);
    else if (style == LineDotted) pen.setStyle(Qt::DotLine);
    return pen;
}

// The drawn borders of a text or picture, top, bottom, left and right: each side's line and width.
template <class F>
void ForEachBorder(const PageOp& op, F&& side) {
    const QRectF& r = op.rect;
    const QLineF sides[4] = {{r.topLeft(), r.topRight()}, {r.bottomLeft(), r.bottomRight()},
                             {r.topLeft(), r.bottomLeft()}, {r.topRight(), r.bottomRight()}};
    for (int i = 0; i < 4; ++i)
        if (op.borders[i] != LineNone) side(sides[i], op.borders[i], op.borders[i] == LineDouble ? 30 : 15);
}

void DrawBorders(QPainter& p, const PageOp& op) {
    ForEachBorder(op, [&](const QLineF& line, int style, double width) {
        p.setPen(LinePen(op.borderColor, style, width));
        p.drawLine(line);
    });
}

}  // namespace

QString SpecialText(SpecialField f, int page, int count) {
    switch (f) {
    case SpecialField::PageNumber: return QString::number(page);
    case SpecialField::TotalPageCount: return QString::number(count);
    case SpecialField::PageNofM: return QStringLiteral("Strona %1 z %2").arg(page).arg(count);
    case SpecialField::None: break;
    }
    return QString();
}

void DrawOp(QPainter& p, const PageOp& op, int pageNumber, int pageCount) {
    switch (op.type) {
    case PageOp::Text: {
        const QString text = op.special == SpecialField::None ? op.text : SpecialText(op.special, pageNumber, pageCount);
        if (!text.isEmpty()) {
            if (p.font() != op.font) p.setFont(op.font);
            if (p.pen().color() != op.color || p.pen().style() != Qt::SolidLine || p.pen().widthF() != 0)
                p.setPen(QPen(op.color, 0));
            // Clipped to its rectangle when it does not fit.
            p.drawText(op.rect, op.flags, text);
        }
        DrawBorders(p, op);
        break;
    }
    case PageOp::Line: {
        if (op.lineStyle == LineNone) break;
        p.setPen(LinePen(op.color, op.lineStyle, op.thickness));
        const QRectF& r = op.rect;
        if (r.width() >= r.height()) p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
        else p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        break;
    }
    case PageOp::Box:
        if (op.shadow) p.fillRect(op.rect.translated(60, 60), Qt::gray);
        if (op.fill.isValid()) p.fillRect(op.rect, op.fill);
        else if (op.shadow) p.fillRect(op.rect, Qt::white);
        if (op.lineStyle != LineNone) {
            p.setPen(LinePen(op.color, op.lineStyle, op.thickness));
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rect);
        }
        break;
    case PageOp::Image:
        if (op.shadow) p.fillRect(op.rect.translated(60, 60), Qt::gray);
        if (!op.image.isNull()) {
            const QSizeF fit = QSizeF(op.image.size()).scaled(op.rect.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(op.rect.topLeft(), fit), op.image);
        }
        DrawBorders(p, op);
        break;
    case PageOp::Document: {
        p.save();
        p.setClipRect(op.rect, Qt::IntersectClip);
        p.translate(op.rect.left(), op.rect.top());
        p.scale(rtf::kTwipsPerPixel, rtf::kTwipsPerPixel);
        p.translate(0, -op.docTop);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // Lines of the slice only: a line that ends where the slice starts, or starts where it
        // ends, belongs to the neighbouring page.
        ctx.clip = QRectF(-1000, op.docTop + 0.5, op.doc->textWidth() + 2000, op.docBottom - op.docTop - 1.0);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        op.doc->documentLayout()->draw(&p, ctx);
        p.restore();
        break;
    }
    }
}

void DrawPage(QPainter& p, const Page& page, int pageNumber, int pageCount, double scale) {
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PageOp& op : page.ops) DrawOp(p, op, pageNumber, pageCount);
    p.restore();
}

int Report::PageCount() const {
    if (!loaded_ || !pages_ || pages_->paper != paperKey()) ensureLaidOut();
    return pages_ ? pages_->count : 0;
}

QSizeF Report::PageSizeTwips(int index) const {
    ensureLaidOut();
    if (!pages_ || index < 0 || index >= int(pages_->pages.size())) return PaperSize();
    return pages_->pages[size_t(index)].size;
}

void Report::RenderPage(int index, QPainter& painter, double scale) const {
    ensureLaidOut();
    if (!pages_ || index < 0 || index >= int(pages_->pages.size())) return;
    DrawPage(painter, pages_->pages[size_t(index)], index + 1, int(pages_->pages.size()), scale);
}

const std::vector<Page>& Report::LaidOutPages() const {
    ensureLaidOut();
    static const std::vector<Page> none;
    return pages_ ? pages_->pages : none;
}

void Report::SetCurrentRecord(int row) {
    current_ = row >= 0 && row < int(rows_.size()) ? row : -1;
}

void Report::Export() {
    if (ExportOptions.FormatType != ExportOptionsData::Pdf)
        throw ReportError(ErrOutputFailed, QStringLiteral("Nieznany format eksportu %1").arg(ExportOptions.FormatType));
    const auto& o = ExportOptions;
    if (o.PDFExportAllPages) ExportPdf(o.DiskFileName);
    else ExportPdf(o.DiskFileName, o.PDFFirstPageNumber, o.PDFLastPageNumber);
}

namespace {

int Dash(int style) { return style == LineDashed ? 1 : style == LineDotted ? 2 : 0; }

// What a step draws, for finding a page's fixed layer again. qHash(QFont) leaves out what QFont
// keeps beside the face it asks for (underline, spacing, capitals), which a section's event may
// change for one record alone.
size_t Hash(const PageOp& op, size_t seed) {
    seed = qHashMulti(seed, int(op.type), op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height(), op.text, op.flags);
    seed = qHashMulti(seed, op.font, op.color.rgba(), op.fill.isValid() ? op.fill.rgba() : 1u, op.lineStyle, op.thickness,
                      op.shadow, op.borderColor.rgba());
    const QFont& f = op.font;
    seed = qHashMulti(seed, f.underline(), f.strikeOut(), f.overline(), f.kerning(), int(f.capitalization()),
                      f.letterSpacing(), int(f.letterSpacingType()), f.wordSpacing());
    seed = qHashMulti(seed, int(op.special), op.image.cacheKey(), quintptr(op.doc.get()), op.docTop, op.docBottom);
    return qHashMulti(seed, op.borders[0], op.borders[1], op.borders[2], op.borders[3]);
}

}  // namespace

namespace {

// A PDF written page by page by the report's own writer; the file replaces the target only when
// whole. What a page draws from the template alone goes into a form object written once and shown
// by every page that draws the same.
class PdfFile {
public:
    PdfFile(const QString& path, const QString& title) : path_(path), file_(path) {
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) fail(QStringLiteral("brak folderu"));
        // QSaveFile writes beside the target under a temporary name and renames it when whole.
        file_.setDirectWriteFallback(false);
        if (!file_.open(QIODevice::WriteOnly)) fail(file_.errorString());
        writer_ = std::make_unique<pdf::Writer>(file_, title, QStringLiteral("Zelmor"));
    }

    void add(const Page& page, int pageNumber, int pageCount) {
        const bool landscape = page.size.width() > page.size.height();
        const QSizeF a4 = QPageSize(QPageSize::A4).sizePoints();
        writer_->beginPage(landscape ? a4.transposed() : a4);
        if (!device_ || device_->width() != qRound(page.size.width()) || device_->height() != qRound(page.size.height()))
            device_ = std::make_unique<pdf::Device>(*writer_, page.size);
        QPainter painter(device_.get());  // one for the page, over the writer's steps
        painter_ = &painter;
        const std::vector<bool> moved = FixedLayer(page.ops);
        const std::vector<int> band = ReadingBands(page.ops, moved);
        const size_t bands = band.empty() ? 0 : size_t(*std::max_element(band.begin(), band.end())) + 1;
        std::vector<std::vector<size_t>> fixed(bands), values(bands);
        for (size_t i = 0; i < page.ops.size(); ++i) (moved[i] ? fixed : values)[size_t(band[i])].push_back(i);
        // A band without values of its own shares the next band's form.
        std::vector<size_t> layer;
        for (size_t b = 0; b < bands; ++b) {
            layer.insert(layer.end(), fixed[b].begin(), fixed[b].end());
            if (values[b].empty() && b + 1 < bands) continue;
            useLayer(page, layer, pageNumber, pageCount);
            layer.clear();
            for (size_t i : values[b]) draw(page.ops[i], pageNumber, pageCount);
        }
        painter.end();
        painter_ = nullptr;
        writer_->endPage();
    }

    // The steps `layer` of the page as a form shared by every page that draws the same.
    void useLayer(const Page& page, const std::vector<size_t>& layer, int pageNumber, int pageCount) {
        if (layer.empty()) return;
        std::pair<size_t, size_t> key{qHash(page.size.width()), qHash(page.size.height(), 7)};
        for (size_t i : layer) key = {Hash(page.ops[i], key.first), Hash(page.ops[i], key.second ^ 0x9e3779b97f4a7c15ull)};
        auto form = forms_.find(key);
        if (form == forms_.end()) {
            writer_->beginForm();
            for (size_t i : layer) draw(page.ops[i], pageNumber, pageCount);
            form = forms_.emplace(key, writer_->endForm()).first;
        }
        writer_->useForm(form->second);
    }

    void commit() {
        const bool written = writer_->finish();
        writer_.reset();
        if (!written || file_.error() != QFileDevice::NoError) {
            const QString why = file_.errorString();
            file_.cancelWriting();
            fail(why);
        }
        if (!file_.commit()) fail(file_.errorString());
    }

    void cancel() {
        device_.reset();
        writer_.reset();
        file_.cancelWriting();
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(ErrOutputFailed, QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path_), why));
    }

    void stroke(double width, int style, const QColor& color) {
        pdf::Content& c = writer_->content();
        c.strokeColor(color);
        c.lineStyle(std::max(1.0, width), Dash(style));
    }

    void segment(QPointF a, QPointF b) { writer_->content().num(a.x()).num(a.y()).op("m ").num(b.x()).num(b.y()).op("l S\n"); }

    void fill(const QRectF& r, const QColor& color) {
        pdf::Content& c = writer_->content();
        c.fillColor(color);
        c.rect(r);
        c.op("f\n");
    }

    void borders(const PageOp& op) {
        ForEachBorder(op, [&](const QLineF& line, int style, double width) {
            stroke(width, style, op.borderColor);
            segment(line.p1(), line.p2());
        });
    }

    // The step drawn as the painter draws it (DrawOp), on the writer's own steps where it has them.
    void draw(const PageOp& op, int pageNumber, int pageCount) {
        switch (op.type) {
        case PageOp::Text: {
            const QString text = op.special == SpecialField::None ? op.text : SpecialText(op.special, pageNumber, pageCount);
            if (!text.isEmpty()) {
                const TextCache::Laid* t = texts_.layout(op.font, device_.get(), op.rect, op.flags, text);
                if (!t) {
                    painted(op, pageNumber, pageCount);
                    return;
                }
                pdf::Content& c = writer_->content();
                const bool clip = TextCache::clips(*t, op.rect, op.flags, 1);
                if (clip) {
                    c.save();
                    c.rect(op.rect);
                    c.op("W n\n");
                }
                // Drawn by the painter, which hands the engine the glyphs as the preview draws them.
                if (painter_->pen().color() != op.color || painter_->pen().style() != Qt::SolidLine) painter_->setPen(QPen(op.color, 0));
                TextCache::lines(*t, op.rect, op.flags, [&](const QTextLine& line, QPointF at) { line.draw(painter_, at); });
                if (clip) c.restore();
            }
            borders(op);
            return;
        }
        case PageOp::Line: {
            if (op.lineStyle == LineNone) return;
            stroke(op.thickness, op.lineStyle, op.color);
            const QRectF& r = op.rect;
            if (r.width() >= r.height()) segment(r.topLeft(), QPointF(r.right(), r.top()));
            else segment(r.topLeft(), QPointF(r.left(), r.bottom()));
            return;
        }
        case PageOp::Box:
            if (op.shadow) fill(op.rect.translated(60, 60), Qt::gray);
            if (op.fill.isValid()) fill(op.rect, op.fill);
            else if (op.shadow) fill(op.rect, Qt::white);
            if (op.lineStyle != LineNone) {
                stroke(op.thickness, op.lineStyle, op.color);
                writer_->content().rect(op.rect);
                writer_->content().op("S\n");
            }
            return;
        case PageOp::Image:
            if (op.shadow) fill(op.rect.translated(60, 60), Qt::gray);
            if (!op.image.isNull()) {
                const QSizeF fit = QSizeF(op.image.size()).scaled(op.rect.size(), Qt::KeepAspectRatio);
                writer_->image(op.image, QRectF(op.rect.topLeft(), fit));
            }
            borders(op);
            return;
        case PageOp::Document: painted(op, pageNumber, pageCount); return;
        }
    }

    // A step the writer has no drawing of its own for, drawn through a painter on it.
    void painted(const PageOp& op, int pageNumber, int pageCount) {
        painter_->save();
        DrawOp(*painter_, op, pageNumber, pageCount);
        painter_->restore();
    }

    struct KeyHash {
        size_t operator()(const std::pair<size_t, size_t>& k) const { return k.first ^ (k.second * 31); }
    };

    QString path_;
    QSaveFile file_;
    std::unique_ptr<pdf::Writer> writer_;
    std::unique_ptr<pdf::Device> device_;
    QPainter* painter_ = nullptr;  // the page's, while it is drawn
    TextCache texts_;  // texts laid out once for all pages
    std::unordered_map<std::pair<size_t, size_t>, int, KeyHash> forms_;  // fixed layers by what they draw
};

bool ShowsTotal(SpecialField f) { return f == SpecialField::TotalPageCount || f == SpecialField::PageNofM; }

}  // namespace

bool Report::showsPageCount() const {
    for (const auto& s : sections_)
        for (const auto& o : s->objects_)
            if (ShowsTotal(o->special)) return true;
    return false;
}

int Report::countPages() {
    // The section events may change the objects; the pass that draws starts from where this began.
    std::vector<std::tuple<int, int, bool, bool>> sections;
    std::vector<ReportObject> objects;
    for (const auto& s : sections_) {
        sections.emplace_back(s->Height, s->Width, s->Suppress, s->NewPageAfter);
        for (const auto& o : s->objects_) objects.push_back(*o);
    }
    const int count = Composer(*this, [](const Page&, int) {}).Run()->count;
    size_t i = 0, k = 0;
    for (auto& s : sections_) {
        std::tie(s->Height, s->Width, s->Suppress, s->NewPageAfter) = sections[i++];
        for (auto& o : s->objects_) *o = objects[k++];
    }
    return count;
}

void Report::ExportPdf(const QString& path, int first, int last) {
    // Pages laid out already (for the preview) are drawn as they are. Otherwise each page is drawn
    // as soon as it is laid out and then freed, so a long list takes no more memory than a short
    // one; when the pages show their count, or a range is asked, a first pass counts them.
    const bool kept = !loaded_ || (pages_ && pages_->kept && pages_->paper == paperKey());
    const bool known = kept || (pages_ && pages_->paper == paperKey());
    int count = -1;
    if (known) count = PageCount();
    else if (first != 1 || last != 0 || showsPageCount()) count = countPages();
    const int from = first, to = last;
    if (count >= 0) {
        if (last <= 0 || last > count) last = count;
        if (first < 1 || first > last)
            throw ReportError(ErrPageRange, QStringLiteral("Niepoprawny zakres stron %1-%2 (raport ma %3)").arg(first).arg(last).arg(count));
    } else {
        last = std::numeric_limits<int>::max();
    }
    PdfFile pdf(path, Title);
    if (kept) {
        for (int i = first - 1; i < last; ++i) pdf.add(pages_->pages[size_t(i)], i + 1, count);
        pdf.commit();
        return;
    }
    bool uncounted = false;  // a page showed a count nobody counted
    auto laid = Composer(*this, [&](const Page& page, int index) {
        if (index + 1 < first || index + 1 > last || uncounted) return;
        if (count < 0 && std::any_of(page.ops.begin(), page.ops.end(), [](const PageOp& op) { return ShowsTotal(op.special); }))
            uncounted = true;
        else
            pdf.add(page, index + 1, count);
    }).Run();
    if (uncounted || (count >= 0 && laid->count != count)) {
        // The events laid the report out differently the second time: the pages are kept and drawn.
        pdf.cancel();
        Layout();
        ExportPdf(path, from, to);
        return;
    }
    laid->paper = paperKey();
    pages_ = std::move(laid);
    pdf.commit();
}

}  // namespace report
