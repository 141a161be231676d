/*
 * Installs one application-wide event filter so that a window's handler sees each key press aimed
 * at the window or any of its controls before they do, and sees it once as it travels up to the
 * parents. KlawiszListy turns Enter and Esc, pressed with no modifier, into clicks on the given
 * buttons.
 */
#include "lists/widgetKeyPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace lists {

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !window_) return false;
    auto* w = static_cast<QWidget*>(watched);
    // A list window inside the main window is not a window of its own: its controls count.
    if (w != window_ && !window_->isAncestorOf(w)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // An unused key is sent on to the parent as the same event with the same key and timestamp, so
    // the handler is skipped there.
    if (event == seen_ && seenAt_ && w->isAncestorOf(seenAt_) && key->key() == seenKey_ && key->timestamp() == seenTime_)
        return false;
    seen_ = event;
    seenAt_ = w;
    seenKey_ = key->key();
    seenTime_ = key->timestamp();
    return handler_(key);
}

bool KlawiszListy(int key, Qt::KeyboardModifiers modifiers, QAbstractButton* wybierz, QAbstractButton* zamknij) {
    // Keypad Enter carries the keypad modifier, which is ignored so that it counts like Return.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!wybierz || qobject_cast<QAbstractButton*>(QApplication::focusWidget())) return false;
        wybierz->click();
        return true;
    }
    if (key == Qt::Key_Escape && zamknij) {
        zamknij->click();
        return true;
    }
    return false;
}

}  // namespace lists
