/*
 * Restores and saves a grid's column widths, column visibility and row height in the settings
 * store under each window caption, gated by a per-caption switch value. SaveWindowParam writes the
 * band widths and the columns in one batch and keeps the sort order only when that batch commits.
 * FiltrStatus puts the applied saved filter on the status bar, then brings the "Sumuj" commands
 * into line with the active window.
 */
#include "lists/widgetLayout.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "lists/layouts.h"
#include "lists/services.h"
#include "lists/sortorder.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "lists/widgetSum.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>

#include <climits>

namespace lists {

namespace {

// The value name for one column's saved width: column 3 gives "Kol 3 Width".
QString widthName(int column) { return QStringLiteral("Kol %1 Width").arg(column); }
const QString kRowHeight = QStringLiteral("Row Height");

// A stored number above INT_MAX / 2 throws an overflow error, which the callers catch, report and
// then switch the layout off. Any other number is narrowed to int. Row heights go through the same
// check.
int checkedWidth(qint64 twips) {
    if (twips > INT_MAX / 2)
        throw core::ProgramException(core::ProgramError(core::ErrOverflow, QStringLiteral("Przepełnienie")));
    return int(twips);
}

// Writes "0" to the caption's switch, so the next ColumnsSetWidth returns early and the designed
// layout stays.
void switchOff(const QString& caption) {
    core::RegStringSave(core::ProgramKeyPath(), ColumnsSwitchName(caption), QStringLiteral("0"));
}

}  // namespace

void ColumnsSetWidth(DataGrid* grid, const QString& caption) {
    // Declared outside the try so that the error tag names the column it stopped at, as in
    // "ColumnsSetWidth:caption:4".
    int column = 0;
    try {
        const QString on = core::RegStringRead(core::ProgramKeyPath(), ColumnsSwitchName(caption), QStringLiteral("0"));
        // Only "1" turns the switch on; a switch never written reads as "0".
        if (on != QLatin1String("1")) return;
        const QString key = ColumnsKey(caption);
        for (column = 0; column < grid->ColumnCount(); ++column) {
            // A missing value reads as -1 and leaves the column as designed, 0 hides the column,
            // and any positive width shows it at that width.
            const qint64 width = LayoutNumber(core::RegStringRead(key, widthName(column), QStringLiteral("-1")));
            if (width > 0) {
                grid->SetColumnVisible(column, true);
                grid->SetColumnWidth(column, checkedWidth(width));
            } else if (width == 0) {
                grid->SetColumnVisible(column, false);
            }
        }
        const qint64 height = LayoutNumber(core::RegStringRead(key, kRowHeight, QStringLiteral("0")));
        // A height is applied only when it is above 226; a missing one reads as 0 and leaves the
        // grid's own height.
        if (height > 226) grid->SetRowHeight(checkedWidth(height));
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("ColumnsSetWidth:%1:%2").arg(caption).arg(column), e);
        switchOff(caption);
    }
}

void ColumnsSaveWidth(DataGrid* grid, const QString& caption, const QString& opcja) {
    int column = 0;
    try {
        core::RegBatch zapis;
        // The switch is written even for an option other than "1"; then only it is committed, and
        // the stored widths stay as they were.
        core::RegStringSave(core::ProgramKeyPath(), ColumnsSwitchName(caption), opcja);
        if (opcja != QLatin1String("1")) {
            zapis.commit();
            return;
        }
        const QString key = ColumnsKey(caption);
        // A hidden column is saved as width 0, which ColumnsSetWidth reads back as hidden.
        for (column = 0; column < grid->ColumnCount(); ++column)
            core::RegStringSave(key, widthName(column),
                                QString::number(grid->ColumnVisible(column) ? grid->ColumnWidth(column) : 0));
        core::RegStringSave(key, kRowHeight, QString::number(grid->RowHeight()));
        zapis.commit();
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("ColumnsSaveWidth:%1:%2").arg(caption).arg(column), e);
        switchOff(caption);
    }
}

void SaveWindowParam(const QString& opcja, ListWindow& window, const QString& caption, CoolBands* bands,
                     DataGrid* grid, QString& order, const QString& resetOrder) {
    // With "0", the switch that ColumnsSaveWidth writes below is "0", so no widths are stored and
    // the next ColumnsSetWidth keeps the designed columns.
    if (opcja == QLatin1String("0")) {
        order = resetOrder;
        window.KarRefresh(true);
        ui::MsgBox(QStringLiteral("Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym otwarciu okna."),
                   ui::Buttons::Ok, ui::Icon::Information);
    }
    // The bands and the columns in one write; the order, kept in memory until the program
    // closes, follows only a layout the store took: the window's layout is saved whole or not at all.
    core::RegBatch zapis;
    if (bands) BarsSaveWidth(*bands, caption);
    ColumnsSaveWidth(grid, caption, opcja);
    if (zapis.commit()) KarOrderSave(caption, order);
}

// With no filter name, the status text and filter panel are cleared. Otherwise the window's
// repainting is held off while processEvents repaints the status bar and panel, then set back to
// its former state. SumujSync runs in both cases.
void FiltrStatus(const Filtr& zapisany, QWidget* window) {
    const QString& filterName = zapisany.nazwa;
    MainWindowServices* s = Services();
    if (filterName.isEmpty()) {
        core::StatusText(QString());
        if (s) s->SetFilterPanel(false);
    } else {
        const bool updates = window && window->updatesEnabled();
        if (window) window->setUpdatesEnabled(false);
        if (s) s->SetFilterPanel(true);
        core::StatusText(QStringLiteral("Filtr: ") + filterName);
        QCoreApplication::processEvents();
        if (window) window->setUpdatesEnabled(updates);
    }
    SumujSync();
}

}  // namespace lists
