// The data grid of the list windows and pickers: a table view over a ListModel (or, for the sum
// row, any one-row model) with the members the list tools rely on: columns with captions, widths
// in twips, visibility and number formats; the current row and the rows on screen; the left-most
// column shown; the marked rows, kept in the order they were marked; the selected column range
// of the header; and the grid's events as signals.
#pragma once

#include "lists/listmodel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QKeyEvent>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

namespace lists {

// Told when a list without a leading table found its rows moved by another user (see
// ListModel::ChangedUnder), before it is read again; the second where rows were marked.
inline const QString kWierszeZmienione =
    QStringLiteral("Wiersze listy zostały zmienione przez innego użytkownika. Lista zostanie wczytana ponownie.");
inline const QString kWierszeZmienioneZaznaczone =
    QStringLiteral("Wiersze listy zostały zmienione przez innego użytkownika. Lista zostanie wczytana ponownie, "
                   "a zaznaczenie wierszy usunięte.");

class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);

    // The model as a list (nullptr for another model).
    ListModel* listModel() const;

    // The designed columns: captions and formats go to the list model, widths and visibility to
    // the grid.
    void SetColumns(const QList<ColumnDef>& columns);

    int ColumnCount() const;
    QString ColumnCaption(int column) const;
    QString ColumnFormat(int column) const;
    int ColumnWidth(int column) const;  // twips; 0 while hidden
    void SetColumnWidth(int column, int twips);
    bool ColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);

    // Values: of the current row, and of any row.
    dao::Value ColumnValue(int column) const;
    dao::Value CellValue(int row, int column) const;

    // Rows. CurrentRow is counted from the first record, Row from the first row shown.
    int CurrentRow() const;  // -1 when there is none
    void SetCurrentRow(int row);
    int Row() const;
    void SetRow(int screenRow);
    int FirstRow() const;
    void SetFirstRow(int row);
    int VisibleRows() const;
    // The row shown at height y of the data area (counted from the first row shown), -1 outside the
    // data rows (the header, below the last row).
    int RowContaining(int y) const;
    int RowHeight() const;  // twips
    void SetRowHeight(int twips);

    // The list font for the grid and its header. Widths and heights in twips are designed for the
    // standard list size of 8 points: at a larger font every column and the rows grow in
    // proportion (never below their design, never below a heading), while ColumnWidth and
    // RowHeight keep answering in the designed measure, so a layout saved at one font opens alike
    // at another. The grid measures again whenever its font changes (a face the window gives it).
    void SetListFont(const QFont& font);
    // The width a cell needs to show its text whole (0 for an empty cell).
    int CellWidthHint(int row, int column) const;

    // The left-most column shown (hidden columns are skipped when scrolling).
    int LeftCol() const;
    void SetLeftCol(int column);

    // Scroll bars: both as needed, or only the vertical one (while a sum row scrolls sideways).
    enum class ScrollBars { Both, Vertical };
    ScrollBars scrollBars() const { return scrollBars_; }
    void SetScrollBars(ScrollBars bars);

    // Marked rows, in the order they were marked.
    const QList<int>& SelBookmarks() const { return marks_; }
    int SelCount() const { return int(marks_.size()); }
    bool IsMarked(int row) const { return markSet_.contains(row); }
    void SelAdd(int row);
    // Marks rows first..last not yet marked, in row order.
    void SelAddRange(int first, int last);
    void SelRemove(int position);
    void SelClear();

    // The header's selected column range, -1 when no column is selected.
    int SelStartCol() const { return selStartCol_; }
    int SelEndCol() const { return selEndCol_; }
    void SetSelColumns(int first, int last);

signals:
    void HeadClick(int column);
    void ColResize(int column);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void RowColChange();
    void DblClick();
    // Button released over the grid; x and y in the data area's coordinates (the header lies
    // above it, at negative y).
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // The left-most column shown changed.
    void LeftColChange();
    // The grid read its list again itself, the rows found moved under it (or tried to, and the
    // list then holds no rows): what the window shows of the rows besides them (the sum row)
    // follows.
    void ReadAgain();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;
    void horizontalScrollbarValueChanged(int value) override;  // the view reads on at its right end too
    void timerEvent(QTimerEvent* event) override;

public:
    void setModel(QAbstractItemModel* model) override;
    // Rows put after the last one on the screen (a list learning its length) change no cell shown:
    // the grid sets its scroll bar for them and is not drawn again.
    void doItemsLayout() override;
    // While the list's order is being read, the scroll bar stands for the rows the list expects
    // (ListModel::ExpectedRows), so that its thumb has its size and place at once; the rows past
    // those known are read when the thumb goes there.
    void updateGeometries() override;
    // The window's special sort column and its fixed order text, for the header's sort indicator,
    // which otherwise follows the column numbers of the list's order.
    void SetSortSpecial(int column, const QString& order);
    // Whether the grid waits for the list's end it was asked to go to (ListModel::StartEnd).
    bool WaitingForEnd() const { return endAsked_ != EndAsked::No; }
    // Where the list found its rows moved under it (ListModel::ChangedUnder; the grid does this
    // itself when the list says so): the user is told, the list read again, its marks dropped (no
    // row can stand for a marked record any more), and the current row put on the record it
    // showed where the list still has it, else on the first row; true. False where the list's
    // rows did not move. A failure of the read is told as the list's other reads tell theirs (a
    // busy file as a read).
    bool ReadAgainIfMoved() { return ReadAgainWhereMoved() != MovedRow::NotMoved; }
    // The same, saying where the current row's record went: the rows did not move; the record is
    // in the list read again, the cursor on it; it is not (no longer listed, or there was no current
    // row), the cursor on the first row; or the list could not be read again (told), or is being
    // told of it already.
    enum class MovedRow { NotMoved, Found, Gone, Unread };
    MovedRow ReadAgainWhereMoved();

private:
    // A row more than a page past the rows read, while the list's order is being read: the order is
    // awaited, the window painting meanwhile, instead of every page up to the row read here. False
    // where the file was busy: told once, the list held, nothing moves.
    bool awaitOrderFor(int row);
    // A read the user's move needs, as one step (core::ReadStep): a file another user's long
    // operation holds is waited for visibly and told plainly, and the list then holds off until
    // the next move (ListModel::Hold). False when the file stayed busy; other failures go on.
    bool readShown(const std::function<void()>& read);
    // The same for a read that met the busy file where no wait may be shown (the grid drawing or
    // laying out its rows, the scroll bar moving): tried again from the event loop, once however
    // many cells met it, and the rows shown drawn again.
    void readLater(std::function<void()> read);
    void readNow();
    // The user's move (a key, a click, the scroll bar, a row set): the list reads again what a busy
    // file kept from the screen.
    void readAgain();
    // The reads the screen needs: the pages of the rows it shows, and the rows read on where it
    // reaches past those known.
    void readScreen();
    // The list's end (ReadEnd), the screen on its last rows.
    void readEnd();
    int screenful() const;  // the rows a screen holds, one cut at its bottom counted
    // The scroll bar at `value`, past the rows known while it stands for the rows expected: the
    // rows up to there are read (the order awaited where they lie over a page further, the view
    // reading on else), and the screen is put where the bar stands; the bar goes back to the last
    // rows known where they could not be read (a busy file told from the event loop). False where
    // the grid or its list went meanwhile.
    bool readToBar(ListModel* m, int value);
    bool barPastKnown_ = false;  // the bar stood past the rows known, the screen not put there yet
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onRowHeaderPressed(int row);
    void onRowHeaderEntered(int row);
    // A row the model moved to another place (another user changed what it is sorted by): the marks
    // move with it and the rows it passed.
    void rowMovedInModel(const QModelIndex& parent, int from, int last, const QModelIndex& destination, int before);
    void forgetMarks();
    // Rows the model put in or took out above the first row shown move the screen with them, so
    // that it shows the rows it showed; the marks move with their rows.
    void rowsMoved(int first, int count, bool inserted);
    void showSortIndicator();
    // The list's end asked for (Ctrl+End, the thumb at the bottom) while it is read on a thread of
    // its own (ListModel::StartEnd): the grid goes there when it is in, and the keys pressed
    // meanwhile are kept and pressed then, in their order.
    enum class EndAsked { No, Key, Thumb };
    void endIn(bool read);
    void showEnd();  // the screen on the list's last rows, the thumb at its bottom
    EndAsked endAsked_ = EndAsked::No;
    int thumbAt_ = 0;  // where the thumb was dragged to the bottom
    bool takingEnd_ = false;
    std::vector<std::unique_ptr<QKeyEvent>> keysMeanwhile_;
    int pixels(int twips) const;      // designed twips on screen at the current font
    int headingWidth(int column) const;
    void setWidth(int column, int twips, int least);
    void fitFont();

    QList<ColumnDef> designed_;
    QList<int> marks_;
    QSet<int> markSet_;
    bool syncing_ = false;
    int anchorRow_ = -1;
    int selStartCol_ = -1, selEndCol_ = -1;
    int pressedCol_ = -1;
    int sortSpecialCol_ = -1;
    QString sortSpecial_;
    Qt::KeyboardModifiers headerModifiers_;
    ScrollBars scrollBars_ = ScrollBars::Both;
    double skala_ = 1.0;  // the list font against the standard one, at least 1
    int rowTwips_ = 0;    // the row height set in twips, 0 while the font decides
    // The widths given in twips with the pixels they became: while a column keeps them, its
    // width is the one given, not one rounded back from the pixels.
    struct Given {
        int twips, pixels;
    };
    QHash<int, Given> given_;
    int baseRow_ = 0;     // the row height the grid was made with, in pixels
    int top_ = 0;         // the first row shown, as the scroll bar last stood
    int rowsBefore_ = 0;  // the model's rows before a change of rows
    // What changed since the grid was last laid out: nothing, only rows put below the screen, or more.
    enum class Layout { Settled, BelowOnly, Other };
    Layout layout_ = Layout::Other;
    std::function<void()> later_;  // see readLater
    bool tellingMoved_ = false;    // see ReadAgainIfMoved: its message is on screen
};

}  // namespace lists
