/*
 * Holds off user input while a long row operation runs by filtering every event of the
 * application. The constructor starts the clock and installs the filter, Pause and Resume take it
 * off and put it back around a question, and the destructor takes it off. Pressed lets queued
 * events (repaints) run at most once per state().eventIntervalMs and reports, then clears, any Esc
 * seen since.
 */
#include "lists/escwatch.h"

#include "lists/services.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace lists {

EscapeWatch::EscapeWatch() {
    since_.start();
    Resume();
}

EscapeWatch::~EscapeWatch() { Pause(); }

void EscapeWatch::Pause() {
    if (active_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    active_ = false;
}

void EscapeWatch::Resume() {
    if (!active_ && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    active_ = true;
}

bool EscapeWatch::Pressed() {
    if (since_.elapsed() >= state().eventIntervalMs) {
        QCoreApplication::processEvents();
        since_.restart();
    }
    const bool pressed = escape_;
    escape_ = false;
    return pressed;
}

bool EscapeWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) escape_ = true;
        // Every key press is swallowed, Esc too, once it has been noted.
        return true;
    case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: case QEvent::ContextMenu: case QEvent::Close:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace lists
