// The clipboard commands of the "Edycja" menu on the control that has the focus. They work as in
// every editor: cut and copy take the selection, paste goes in at the cursor (over the selection).
#pragma once

class QAction;
class QWidget;

namespace mainwindow {

// Opening the menu: paste when the clipboard holds text, cut and copy when the control has a
// selection.
void EdycjaStan(QAction* wytnij, QAction* kopiuj, QAction* wklej);
void EdycjaWytnij();
void EdycjaKopiuj();
void EdycjaWklej();

// The text editor inside a control (the control itself, the line of an editable combo), or
// nullptr when it is no text control.
QWidget* EdytorTekstu(QWidget* control);

}  // namespace mainwindow
