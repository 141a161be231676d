/*
 * Writes one A4 page through QPdfWriter at 300 dpi with 15 mm margins: a QTextDocument holding a
 * heading and a two-column table is laid out to the printable area and drawn through a QPainter.
 */
#include "pagewriter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace wallprobe {

bool WritePage(const QString& path, int rows) {
    QPdfWriter pdf(path);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                  QPageLayout::Millimeter));
    pdf.setResolution(300);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;

    QTextDocument doc;
    // Sizing the document in device pixels makes its layout match the painter: 180 × 267 mm at 300
    // dpi comes to about 2126 × 3154.
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    QTextCursor cursor(&doc);
    cursor.insertHtml(QStringLiteral("<h1>Rachunek do umowy zlecenia</h1>"));
    QTextTable* table = cursor.insertTable(rows, 2);
    for (int r = 0; r < rows; ++r) {
        table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("Pozycja %1").arg(r + 1));
        table->cellAt(r, 1).firstCursorPosition().insertText(QStringLiteral("%1,00 zł").arg(r * 100));
    }
    doc.drawContents(&painter);
    painter.drawLine(0, 0, 100, 0);
    return painter.end();
}

}  // namespace wallprobe
