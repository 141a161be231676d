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

#include <optional>

namespace lists {

namespace {

void statusText(const QString& text) { core::StatusText(text); }

bool activeList(DataGrid*& grid, ListModel*& data) {
    ListWindow* w = AsListWindow(ActiveTarget());
    grid = w ? w->grid() : nullptr;
    data = w ? w->DataSource() : nullptr;
    return grid && data;
}

// Every record of the list with all its fields, as the copy of every row puts them on the
// clipboard. One statement reads them, holding the file while it reads; it is let go before the
// Esc question, so that no other user's save waits while the question is on screen, and a copy the
// user goes on with reads the list again from its first record: the text is one reading of the
// list. Stopped by the user, it gives what was read until then. Throws dao::DaoError.
QString everyRecord(const DataGrid& grid, ListModel& data, int records) {
    for (;;) {
        QString text;
        int count = 0;
        bool asking = false;
        EscapeWatch watch;
        ProbarInit(0, records);
        data.ForEachRecord([&](const dao::Recordset& rs) {
            QStringList cells;
            // An amount the list cannot take is copied empty, as the list shows it.
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells << CopyCellText(dao::GetReadable(rs, i), grid.ColumnFormat(i));
            text += CopyLine(cells);
            ProbarStep();
            if (watch.Pressed()) {
                asking = true;
                return false;
            }
            ++count;
            statusText(QStringLiteral("Kopiowanie wierszy do schowka %1/%2 - naciśnij ESC aby przerwać")
                           .arg(count)
                           .arg(records));
            return true;
        });
        if (!asking) return text;
        watch.Pause();
        if (ui::MsgBox(QStringLiteral("Przerwać kopiowanie wierszy?"), ui::Buttons::YesNo, ui::Icon::Question,
                       QStringLiteral("kopiowanie wierszy do schowka"), 2) == ui::Answer::Yes)
            return text;
    }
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
        const core::ReadStep krok;  // a busy file waited for visibly and told plainly
        statusText(QStringLiteral("Zaznaczanie wierszy..."));
        const int first = grid->FirstRow();
        const int row = grid->Row();
        try {
            const int records = data->RecordCount();
            if (records > 0) grid->SelAddRange(0, records - 1);
        } catch (const dao::DaoError& e) {
            // The rows could not be counted: none is marked, and a busy file is told.
            if (core::FileBusy(e)) core::ErrorShow(QStringLiteral("KarMarkAll"), e);
        }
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
    const core::ReadStep krok;  // a busy file waited for visibly and told plainly
    int first = 0, row = -1;
    std::optional<QString> text;
    try {
        first = grid->FirstRow();
        row = grid->Row();
        QStringList header;
        for (int c = 0; c < grid->ColumnCount(); ++c) header << grid->ColumnCaption(c);
        QString rows = CopyLine(header);

        const int records = data->RecordCount();
        if (grid->SelCount() == records) {
            rows += everyRecord(*grid, *data, records);
        } else {
            // Marked rows in marking order; the values are read from the list itself.
            EscapeWatch watch;
            const QList<int> marks = grid->SelBookmarks();
            ProbarInit(0, int(marks.size()));
            for (int r : marks) {
                QStringList cells;
                for (int c = 0; c < grid->ColumnCount(); ++c)
                    cells << CopyCellText(grid->CellValue(r, c), grid->ColumnFormat(c));
                rows += CopyLine(cells);
                ProbarStep();
                watch.Pressed();  // repaints; Esc does not stop this copy
            }
        }
        text = rows;
    } catch (const dao::DaoError& e) {
        // Rows that could not be read are not copied as if they were the list: the clipboard keeps
        // what it had and the rows stay marked for another try. A busy file is told.
        if (core::FileBusy(e)) core::ErrorShow(QStringLiteral("KarCopyRows"), e);
    } catch (...) {
    }
    try {
        if (text) grid->SelClear();
        grid->SetFirstRow(first);
        if (row >= 0) grid->SetRow(row);
        if (text) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(*text);
        }
        ProbarReset();
    } catch (...) {
    }
    statusText(QString());
}

}  // namespace lists
