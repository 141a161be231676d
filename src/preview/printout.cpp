/*
 * Puts a report's pages on paper through QPrinter, or into a PDF file when the platform names one
 * for the device. PrintOut checks the device and has PlanWydruku clamp the range. It then sets the
 * paper from the first planned page and draws the pages in the order KolejnoscStron gives. Every
 * failure shows a warning and returns false, and the wait cursor is dropped before each message.
 */
#include "preview/printout.h"

#include "core/forms.h"
#include "platform/report/pages.h"
#include "platform/ui/ui.h"
#include "preview/drukarka.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace preview {

namespace {

// Paper of `twips`, turned when wider than high; the margins are in the page's drawing.
QPageLayout LayoutOf(const QSizeF& twips) {
    // 1440 twips make an inch, so an A4 sheet of 11906 x 16838 twips gives 8.27 x 11.69 in. A
    // wider page is stored upright and turned by the orientation, so 16838 x 11906 becomes that
    // same size in landscape.
    const bool landscape = twips.width() > twips.height();
    const QSizeF portrait = landscape ? twips.transposed() : twips;
    const QPageSize size(portrait / 1440.0, QPageSize::Inch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void Powiedz(const QString& text, QObject* owner) {
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, owner);
}

}  // namespace

bool PrintOut(const report::Pages& pages, int copies, bool collated, const std::optional<PageRange>& range,
              const QString& printer, QObject* owner) {
    const QString device = printer.isEmpty() ? CurrentPrinter() : printer;
    if (const QString problem = PrinterProblem(device); !problem.isEmpty()) {
        Powiedz(problem, owner);
        return false;
    }
    const PrintPlan plan = PlanWydruku(pages.PageCount(), range);
    if (!plan.problem.isEmpty()) {
        Powiedz(plan.problem, owner);
        return false;
    }

    std::optional<core::WaitCursor> wait(std::in_place);
    QPrinter out(QPrinter::HighResolution);
    // A non-empty file name from the platform sends the job to a PDF there instead of to the
    // device.
    const QString file = ui::current().printFile(device);
    if (file.isEmpty()) {
        out.setPrinterName(device);
    } else {
        out.setOutputFormat(QPrinter::PdfFormat);
        out.setOutputFileName(file);
    }
    out.setFullPage(true);
    out.setPageLayout(LayoutOf(pages.PageSizeTwips(plan.first - 1)));
    // Fewer than one copy counts as one.
    copies = std::max(copies, 1);
    QList<int> order;
    // A printer that makes copies itself gets each page once; otherwise the pages are repeated
    // here. For example, pages 2 to 3 with two copies collated come out as 2,3,2,3.
    if (out.supportsMultipleCopies()) {
        out.setCopyCount(copies);
        out.setCollateCopies(collated);
        order = KolejnoscStron(plan.first, plan.last, 1, collated);
    } else {
        order = KolejnoscStron(plan.first, plan.last, copies, collated);
    }

    QPainter painter;
    if (!painter.begin(&out)) {
        wait.reset();
        Powiedz(QStringLiteral("Drukarka „%1” nie przyjęła wydruku. Nic nie wydrukowano.").arg(device), owner);
        return false;
    }
    // Pages are drawn in twips; at 1200 dpi this is 0.833 device pixels per twip.
    const double scale = out.resolution() / 1440.0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int index = order[i] - 1;
        if (i > 0) {
            // A PDF takes each page's own paper; a printer keeps the paper it began with.
            const QPageLayout layout = LayoutOf(pages.PageSizeTwips(index));
            if (!out.pageLayout().isEquivalentTo(layout) && out.outputFormat() == QPrinter::PdfFormat)
                out.setPageLayout(layout);
            if (!out.newPage()) {
                painter.end();
                wait.reset();
                Powiedz(QStringLiteral("Drukarka „%1” przerwała wydruk.").arg(device), owner);
                return false;
            }
        }
        painter.save();
        pages.RenderPage(index, painter, scale);
        painter.restore();
    }
    const bool done = painter.end() && out.printerState() != QPrinter::Error;
    wait.reset();
    if (!done) {
        Powiedz(QStringLiteral("Drukarka „%1” przerwała wydruk.").arg(device), owner);
        return false;
    }
    return true;
}

}  // namespace preview
