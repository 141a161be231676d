// The main window's Ctrl+Z (find) and Ctrl+A (mark every row) as a list window's controls need
// them. A quick-filter box claims Ctrl+Z (undo) for itself, though it has no use for it there: it
// lets it through to the list's find. Ctrl+A marks the rows only where the grid has the focus: in a
// box it selects the box's text, on the window's other controls it does nothing.
#pragma once

#include <QList>

class QWidget;

namespace lists {

void SkrotyListy(QWidget* okno, const QWidget* siatka, const QList<QWidget*>& pola);

}  // namespace lists
