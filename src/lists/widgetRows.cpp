#include "lists/widgetRows.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "lists/copytext.h"
#include "lists/escwatch.h"
#include "lists/progress.h"
#include "lists/services.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lists {

namespace {

void statusText(const QString& text) { core::StatusText(text); }

bool activeList(DataGrid*& grid, ListModel*& data) {
    ListWindow* w = AsListWindow(ActiveTarget());
    grid = w ? w->grid() : nullptr;
    data = w ? w->DataSource() : nullptr;
    return grid && data;
}

}  // namespace

void KarMarkAll() {
    DataGrid* grid = nullptr;
    ListModel* data = nullptr;
    if (!activeList(grid, data)) {
        core::ErrorShow(QStringLiteral("KarMarkAll"),
                        core::ProgramError(438, QStringLiteral("Obiekt nie obsługuje tej właściwości lub metody")));
        core::MousePointerDefault();
        statusText(QString());
        return;
    }
    try {
        core::WaitCursor wait;
        statusText(QStringLiteral("Zaznaczanie wierszy..."));
        const int first = grid->FirstRow();
        const int row = grid->Row();
        const int records = data->RecordCount();
        if (records > 0) grid->SelAddRange(0, records - 1);
        grid->SetFirstRow(first);
        if (row >= 0) grid->SetRow(row);
    } catch (...) {
    }
    statusText(QString());
}

void KarCopyRows() {
    statusText(QStringLiteral("Kopiowanie wierszy do schowka...."));
    DataGrid* grid = nullptr;
    ListModel* data = nullptr;
    if (!activeList(grid, data)) {
        core::MousePointerDefault();
        statusText(QString());
        return;
    }
    core::WaitCursor wait;
    int first = 0, row = -1;
    QString text;
    try {
        first = grid->FirstRow();
        row = grid->Row();
        QStringList header;
        for (int c = 0; c < grid->ColumnCount(); ++c) header << grid->ColumnCaption(c);
        text = CopyLine(header);

        EscapeWatch watch;
        const int records = data->RecordCount();
        if (grid->SelCount() == records) {
            ProbarInit(0, records);
            int count = 0;
            data->ForEachRecord([&](const dao::Recordset& rs) {
                QStringList cells;
                // An amount the list cannot take is copied empty, as the list shows it.
                for (int i = 0; i < rs.FieldCount(); ++i)
                    cells << CopyCellText(dao::GetReadable(rs, i), grid->ColumnFormat(i));
                text += CopyLine(cells);
                ProbarStep();
                if (watch.Pressed()) {
                    watch.Pause();
                    const ui::Answer a = ui::MsgBox(QStringLiteral("Przerwać kopiowanie wierszy?"), ui::Buttons::YesNo,
                                                    ui::Icon::Question, QStringLiteral("kopiowanie wierszy do schowka"), 2);
                    watch.Resume();
                    if (a == ui::Answer::Yes) return false;
                }
                ++count;
                statusText(QStringLiteral("Kopiowanie wierszy do schowka %1/%2 - naciśnij ESC aby przerwać")
                               .arg(count)
                               .arg(records));
                return true;
            });
        } else {
            // Marked rows in marking order; the values are read from the list itself.
            const QList<int> marks = grid->SelBookmarks();
            ProbarInit(0, int(marks.size()));
            for (int r : marks) {
                QStringList cells;
                for (int c = 0; c < grid->ColumnCount(); ++c)
                    cells << CopyCellText(grid->CellValue(r, c), grid->ColumnFormat(c));
                text += CopyLine(cells);
                ProbarStep();
                watch.Pressed();  // repaints; Esc does not stop this copy
            }
        }
    } catch (...) {
    }
    try {
        grid->SelClear();
        grid->SetFirstRow(first);
        if (row >= 0) grid->SetRow(row);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
        ProbarReset();
    } catch (...) {
    }
    statusText(QString());
}

}  // namespace lists
