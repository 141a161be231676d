/*
 * Carries out the Edit menu's clipboard commands on the widget that has the keyboard focus.
 * aktywny maps the focus widget through EdytorTekstu to the line, rich-text or plain-text editor
 * behind it. Each command then dispatches on which of these three it is and does nothing for any
 * other widget. EdycjaStan sets the actions' enabled state from the clipboard's text and that
 * editor's selection.
 */
#include "mainwindow/widgetEdycja.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace mainwindow {
namespace {

// A selection is checked for the three editor kinds only; any other widget, or nullptr, counts as
// having none.
bool zaznaczenie(QWidget* e) {
    if (auto* le = qobject_cast<QLineEdit*>(e)) return le->hasSelectedText();
    if (auto* te = qobject_cast<QTextEdit*>(e)) return te->textCursor().hasSelection();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(e)) return pe->textCursor().hasSelection();
    return false;
}

QWidget* aktywny() { return EdytorTekstu(QApplication::focusWidget()); }

}  // namespace

QWidget* EdytorTekstu(QWidget* control) {
    if (!control) return nullptr;
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control))
        return control;
    // lineEdit is nullptr for a combo that is not editable, so such a combo counts as no text
    // control.
    if (auto* cb = qobject_cast<QComboBox*>(control)) return cb->lineEdit();
    // A spin box keeps its text in a child QLineEdit, which is found by type.
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(control)) return sb->findChild<QLineEdit*>();
    return nullptr;
}

void EdycjaStan(QAction* wytnij, QAction* kopiuj, QAction* wklej) {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Paste needs non-empty text; a clipboard holding only other formats, or no data, leaves it
    // off.
    if (wklej) wklej->setEnabled(mime && mime->hasText() && !mime->text().isEmpty());
    const bool sel = zaznaczenie(aktywny());
    if (wytnij) wytnij->setEnabled(sel);
    if (kopiuj) kopiuj->setEnabled(sel);
}

void EdycjaWytnij() {
    QWidget* e = aktywny();
    if (auto* le = qobject_cast<QLineEdit*>(e)) le->cut();
    else if (auto* te = qobject_cast<QTextEdit*>(e)) te->cut();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(e)) pe->cut();
}

void EdycjaKopiuj() {
    QWidget* e = aktywny();
    // Without a selection the clipboard is left as it was; with one, it is emptied before the
    // widget's copy fills it.
    if (!zaznaczenie(e)) return;
    QApplication::clipboard()->clear();
    if (auto* le = qobject_cast<QLineEdit*>(e)) le->copy();
    else if (auto* te = qobject_cast<QTextEdit*>(e)) te->copy();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(e)) pe->copy();
}

void EdycjaWklej() {
    QWidget* e = aktywny();
    if (auto* le = qobject_cast<QLineEdit*>(e)) le->paste();
    else if (auto* te = qobject_cast<QTextEdit*>(e)) te->paste();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(e)) pe->paste();
}

}  // namespace mainwindow
