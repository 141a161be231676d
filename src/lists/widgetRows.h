// Marking every row of the active list and copying rows to the clipboard.
#pragma once

namespace lists {

// Marks every row of the active window's list (marks already there stay).
void KarMarkAll();

// Copies rows of the active window to the clipboard as tab-separated text under a line of column
// captions: every record with all the query's fields when every row is marked (Esc asks whether to
// stop), otherwise the marked rows' grid columns in marking order. The marks are gone afterwards.
void KarCopyRows();

}  // namespace lists
