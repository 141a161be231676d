// The sort order of a list: the text behind " ORDER BY " in its query. Keys are joined by ", ";
// a key is a column number counted from 1, optionally followed by " ASC" or " DESC", or the
// window's fixed order text for its one special column (or that text's ascending form). The
// standard order is "1".
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace lists {

// The special column's fixed order text with every "DESC" turned into "ASC".
QString AscendingForm(const QString& specialOrder);

// A click on the header of `column` (0-based) changes `order`: only when the grid's selected
// column range is exactly that column. Without Ctrl the order becomes that one column (a second
// click reverses it); with Ctrl the column's key is reversed in place or appended. `specialColumn`
// is -1 when the window has none.
void SortOrderClick(QString& order, int column, int selStartCol, int selEndCol, int specialColumn,
                    const QString& specialOrder, bool ctrl);

// The same for a header click now: Ctrl is read from the keyboard, with the busy pointer meanwhile.
void KarSortOrder(QString& order, int column, int selStartCol, int selEndCol, int specialColumn,
                  const QString& specialOrder);

// An order text from outside (the settings) checked against what the window accepts: column
// numbers from 1 to `fieldCount` with an optional direction, or the window's special order text in
// either direction. Returns the order rebuilt from what was recognised, or `fallback` when the text
// is anything else; nothing of the text itself reaches the result except the numbers.
QString SortOrderChecked(const QString& text, int fieldCount, const QString& specialOrder, const QString& fallback);

// The grid column (0-based) the order sorts by first, and whether ascending, for the header's
// sort indicator; nullopt when the first key is none of them.
std::optional<std::pair<int, bool>> SortColumn(const QString& order, int specialColumn, const QString& specialOrder);

// The order saved for a window ("Order " + caption in the program settings), checked as above.
QString KarOrderRead(const QString& caption, const QString& fallback, int fieldCount, const QString& specialOrder);
// Keeps the order in the program settings (written to the registry at exit).
void KarOrderSave(const QString& caption, const QString& order);

}  // namespace lists
