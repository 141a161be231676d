#include "lists/listshortcuts.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace lists {

namespace {

bool ctrl(const QEvent* event, Qt::Key key) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* k = static_cast<const QKeyEvent*>(event);
    return k->modifiers() == Qt::ControlModifier && k->key() == key;
}

// On a filter box: Ctrl+Z goes on to the window's shortcut.
class Znajdz : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!ctrl(event, Qt::Key_Z)) return QObject::eventFilter(watched, event);
        // Left unaccepted, the override lets the window's shortcut run.
        event->ignore();
        return true;
    }
};

// On the window: a Ctrl+A no control of it took reaches the rows only from the grid.
class Zaznacz : public QObject {
public:
    Zaznacz(QWidget* okno, const QWidget* siatka) : QObject(okno), siatka_(siatka) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!ctrl(event, Qt::Key_A)) return QObject::eventFilter(watched, event);
        const QWidget* fokus = QApplication::focusWidget();
        if (fokus && (fokus == siatka_ || siatka_->isAncestorOf(fokus))) return false;
        // Accepted, the override keeps the key with the control that has the focus.
        event->accept();
        return true;
    }

private:
    const QWidget* siatka_;
};

}  // namespace

void SkrotyListy(QWidget* okno, const QWidget* siatka, const QList<QWidget*>& pola) {
    if (okno && siatka) okno->installEventFilter(new Zaznacz(okno, siatka));
    for (QWidget* pole : pola)
        if (pole) pole->installEventFilter(new Znajdz(pole));
}

}  // namespace lists
