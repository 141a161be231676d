// Drawing the laid-out pages on any paint device, and the PDF written whole or not at all.
#include "platform/report/layout.h"

#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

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

void DrawOp(QPainter& p, const PageOp& op, int pageNumber, int pageCount) {
    switch (op.type) {
    case PageOp::Text: {
        const QString text = op.special == SpecialField::None ? op.text : SpecialText(op.special, pageNumber, pageCount);
        if (!text.isEmpty()) {
            // Unchanged state is not set again: every change is written into the PDF page.
            if (p.font() != op.font) p.setFont(op.font);
            if (p.pen().color() != op.color || p.pen().style() != Qt::SolidLine || p.pen().widthF() != 0)
                p.setPen(QPen(op.color, 0));
            p.drawText(op.rect, op.flags, text);  // clipped to its rectangle when it does not fit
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

int Report::PageCount() const {
    ensureLaidOut();
    return pages_ ? int(pages_->pages.size()) : 0;
}

QSizeF Report::PageSizeTwips(int index) const {
    ensureLaidOut();
    if (!pages_ || index < 0 || index >= int(pages_->pages.size())) return PaperSize();
    return pages_->pages[size_t(index)].size;
}

void Report::RenderPage(int index, QPainter& painter, double scale) const {
    ensureLaidOut();
    if (!pages_ || index < 0 || index >= int(pages_->pages.size())) return;
    const Page& page = pages_->pages[size_t(index)];
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageOp& op : page.ops) DrawOp(painter, op, index + 1, int(pages_->pages.size()));
    painter.restore();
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

void Report::ExportPdf(const QString& path, int first, int last) {
    const int count = PageCount();
    if (last <= 0 || last > count) last = count;
    if (first < 1 || first > last)
        throw ReportError(ErrPageRange, QStringLiteral("Niepoprawny zakres stron %1-%2 (raport ma %3)").arg(first).arg(last).arg(count));
    auto fail = [&](const QString& why) {
        throw ReportError(ErrOutputFailed, QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path), why));
    };
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) fail(QStringLiteral("brak folderu"));
    // QSaveFile writes beside the target under a temporary name and renames it when whole.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    KeepPageBuffers();
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zelmor"));
        writer.setTitle(Title);
        writer.setResolution(1440);
        auto layoutOf = [&](int i) {
            const QSizeF size = PageSizeTwips(i);
            const bool landscape = size.width() > size.height();
            return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                               QMarginsF(0, 0, 0, 0));
        };
        writer.setPageLayout(layoutOf(first - 1));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            fail(QStringLiteral("błąd zapisu PDF"));
        }
        for (int i = first - 1; i < last; ++i) {
            if (i > first - 1) {
                if (PageSizeTwips(i) != PageSizeTwips(i - 1)) writer.setPageLayout(layoutOf(i));
                writer.newPage();
            }
            RenderPage(i, painter, writer.resolution() / 1440.0);
        }
        painter.end();
    }
    if (file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        fail(why);
    }
    if (!file.commit()) fail(file.errorString());
}

}  // namespace report
