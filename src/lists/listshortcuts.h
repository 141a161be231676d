// A quick-filter box of a list window has no use for Ctrl+Z (find) and Ctrl+A (mark every row),
// yet a line edit claims both for itself; the boxes given here let them through to the list's
// commands.
#pragma once

class QWidget;

namespace lists {

void SkrotyListy(QWidget* box);

}  // namespace lists
