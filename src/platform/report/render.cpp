// Drawing the laid-out pages on any paint device, and the PDF written whole or not at all.
#include "platform/report/layout.h"
#include "platform/report/textcache.h"

#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {

// The PDF writer compresses every page through two buffers of 16 MB it allocates and frees again.
// With the allocator's defaults each such pair is handed back to the system after the page and
// taken again (zeroed) for the next one, which costs more than drawing the page. Blocks up to
// 32 MB come from the heap and its top is not trimmed below 64 MB, so the pages reuse them.
void KeepPageBuffers() {
#ifdef __GLIBC__
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

QPen LinePen(const QColor& color, int style, double width) {
    QPen pen(color, std::max(1.0, width));
    pen.setCapStyle(Qt::FlatCap);
    if (style == LineDashed) pen.setStyle(Qt::DashLine);
    else if (style == LineDotted) pen.setStyle(Qt::DotLine);
    return pen;
}

void DrawBorders(QPainter& p, const PageOp& op) {
    const QRectF& r = op.rect;
    const QLineF sides[4] = {{r.topLeft(), r.topRight()}, {r.bottomLeft(), r.bottomRight()},
                             {r.topLeft(), r.bottomLeft()}, {r.topRight(), r.bottomRight()}};
    for (int i = 0; i < 4; ++i) {
        if (op.borders[i] == LineNone) continue;
        p.setPen(LinePen(op.borderColor, op.borders[i], op.borders[i] == LineDouble ? 30 : 15));
        p.drawLine(sides[i]);
    }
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

void DrawOp(QPainter& p, const PageOp& op, int pageNumber, int pageCount, TextCache* texts) {
    switch (op.type) {
    case PageOp::Text: {
        const QString text = op.special == SpecialField::None ? op.text : SpecialText(op.special, pageNumber, pageCount);
        if (!text.isEmpty()) {
            // Unchanged state is not set again: every change is written into the PDF page.
            if (p.font() != op.font) p.setFont(op.font);
            if (p.pen().color() != op.color || p.pen().style() != Qt::SolidLine || p.pen().widthF() != 0)
                p.setPen(QPen(op.color, 0));
            // Clipped to its rectangle when it does not fit.
            if (!texts || !texts->draw(p, op.rect, op.flags, text)) p.drawText(op.rect, op.flags, text);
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

void DrawPage(QPainter& p, const Page& page, int pageNumber, int pageCount, double scale, TextCache* texts) {
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PageOp& op : page.ops) DrawOp(p, op, pageNumber, pageCount, texts);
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

// A PDF written page by page; the file replaces the target only when whole.
class PdfFile {
public:
    PdfFile(const QString& path, const QString& title) : path_(path), title_(title), file_(path) {
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) fail(QStringLiteral("brak folderu"));
        // QSaveFile writes beside the target under a temporary name and renames it when whole.
        file_.setDirectWriteFallback(false);
        KeepPageBuffers();
        if (!file_.open(QIODevice::WriteOnly)) fail(file_.errorString());
    }

    void add(const Page& page, int pageNumber, int pageCount) {
        if (!writer_) {
            writer_ = std::make_unique<QPdfWriter>(&file_);
            writer_->setCreator(QStringLiteral("Zelmor"));
            writer_->setTitle(title_);
            writer_->setResolution(1440);
            writer_->setPageLayout(layoutOf(page.size));
            if (!painter_.begin(writer_.get())) {
                file_.cancelWriting();
                fail(QStringLiteral("błąd zapisu PDF"));
            }
        } else {
            if (page.size != size_) writer_->setPageLayout(layoutOf(page.size));
            writer_->newPage();
        }
        size_ = page.size;
        DrawPage(painter_, page, pageNumber, pageCount, writer_->resolution() / 1440.0, &texts_);
    }

    void commit() {
        if (painter_.isActive()) painter_.end();
        writer_.reset();
        if (file_.error() != QFileDevice::NoError) {
            const QString why = file_.errorString();
            file_.cancelWriting();
            fail(why);
        }
        if (!file_.commit()) fail(file_.errorString());
    }

    void cancel() {
        if (painter_.isActive()) painter_.end();
        writer_.reset();
        file_.cancelWriting();
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(ErrOutputFailed, QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path_), why));
    }
    static QPageLayout layoutOf(QSizeF size) {
        const bool landscape = size.width() > size.height();
        return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    }

    QString path_, title_;
    QSaveFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;  // ends before its writer goes
    TextCache texts_;   // texts laid out once for all pages
    QSizeF size_;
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
