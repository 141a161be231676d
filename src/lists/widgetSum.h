// The sum row under a list grid: one line of totals for exactly the rows the list shows, each under
// its own column, scrolling sideways with the list. The window holds the sum box "pboxSuma" with
// the one-row sum grid "gridSuma"; sum column i + 1 stands under list column i (column 0 stands
// for the list's record selectors and does not scroll). While the sum row is shown the list grid
// has only its vertical scroll bar and is scrolled sideways through the sum grid.
#pragma once

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace lists {

class DataGrid;

// Builds and shows the sum row, or hides it. `left` is the sum grid's left edge in twips. A hidden
// row is not summed as the list is read again, so it keeps no totals.
void GridSumActivate(bool show, DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid, int left);
// Empties the sum row: its totals no longer stand for the rows the list shows.
void GridSumClear(DataGrid* sumGrid);
// Follows a change of one list column's width (only while the sum row is shown).
void GridSumResize(int column, DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid);
// The sum box's height: room for a scroll bar when the columns are wider than the sum grid; the
// heights below at least, more when the sum grid's font and scroll bar need it.
void GridSumHight(DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid);
// Follows a change of the lists' font (both grids have it already): the sum columns under the
// list columns again, each wide enough for its total, and the box as high as the row needs.
void GridSumFollowFont(DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid);
// Keeps the sum grid in step when an arrow key (Qt::Key_Left, Qt::Key_Right) is about to move the
// list sideways.
void GridSumScroll(int key, DataGrid* grid, DataGrid* sumGrid);
// Runs the sum query (one field per list column, Null where there is no total) on the open
// database and writes the totals, each in its list column's format. A total it cannot read (it
// sums an amount another program stored beyond the range), or an exact sum (a text, as
// SumaKwotDokladna gives it) of amounts that each read but together leave the money range, stays
// empty, each kind told once per list. A file another user's long operation holds is waited for
// visibly and told plainly (core::ReadStep).
void GridSumExecute(const QString& sql, const dao::Params& params, DataGrid* grid, DataGrid* sumGrid);

// The notice of totals that sum an amount the program cannot read, naming every column left empty.
QString UnreadableSumText(const QStringList& columns);
inline QString UnreadableSumText(const QString& column) { return UnreadableSumText(QStringList{column}); }
// The notice of totals that leave the money range, naming every column left empty.
QString SumBeyondRangeText(const QStringList& columns);
inline QString SumBeyondRangeText(const QString& column) { return SumBeyondRangeText(QStringList{column}); }

// Keeps the sum grid inside its sum box as the box is resized (the full width from the grid's left
// edge, the box height less the line along its top).
void SumBoxFollow(QWidget* sumBox, DataGrid* sumGrid);

// The main window's "Sumuj" check and button follow the active window's sum row.
void SumujSync();

// The least heights of the sum box in twips.
inline constexpr int kSumBoxLow = 260;
inline constexpr int kSumBoxHigh = 490;

}  // namespace lists
