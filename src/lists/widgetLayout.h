// Saved layouts of a list window's grid, the fixed sequence of saving a window's layout, and the
// filter state on the main window's status bar.
#pragma once

#include "lists/filter.h"

#include <QString>

class QWidget;

namespace lists {

class CoolBands;
class DataGrid;
class ListWindow;

// Restores the column widths, visibility and row height saved for this caption and screen width,
// when the caption's saved layout is switched on ("Kol " + caption = "1"). A failure is reported and
// switches the saved layout off, so the next opening uses the designed one.
void ColumnsSetWidth(DataGrid* grid, const QString& caption);
// "Kol " + caption := opcja; for "1" also saves every column's width (0 for a hidden one) and the
// row height for this caption and the current screen width.
void ColumnsSaveWidth(DataGrid* grid, const QString& caption, const QString& opcja);

// The body of every window's KarSaveParam. "0": the order becomes `resetOrder`, the window reads its
// rows again and the user is told that the designed column widths come back at the next opening.
// Then, for both: the band widths and the column layout are saved in one write of the settings
// store, and the order, when they were stored, in the settings cache.
void SaveWindowParam(const QString& opcja, ListWindow& window, const QString& caption, CoolBands* bands,
                     DataGrid* grid, QString& order, const QString& resetOrder);

// The filter state on the status bar: "Filtr: " + the applied saved filter's name and "FILTR"
// enabled, or both cleared when no filter is applied; then the "Sumuj" commands follow the active
// window.
void FiltrStatus(const Filtr& zapisany, QWidget* window);

}  // namespace lists
