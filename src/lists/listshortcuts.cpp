#include "lists/listshortcuts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace lists {

namespace {

class Skroty : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_Z || k->key() == Qt::Key_A)) {
                // Left unaccepted, the override lets the window's shortcut run.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void SkrotyListy(QWidget* box) {
    if (box) box->installEventFilter(new Skroty(box));
}

}  // namespace lists
