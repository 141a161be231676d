/*
 * Wraps a QLineEdit whose user edits mark the box changed and set editing_. Its editingFinished,
 * raised on Return or on leaving the box, hands over to the subclass's commit. Key presses are
 * reported through KeyDown before the base filter.
 */
#include "platform/controls/qortextbox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

QorTextBox::QorTextBox(QWidget* parent) : QorControl(parent) {
    edit_ = new QLineEdit(this);
    adopt(edit_);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        editing_ = true;
        markChanged();
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { commit(); });
}

QString QorTextBox::Text() const { return edit_->text(); }

bool QorTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        emit KeyDown(ke->key(), ke->modifiers());
    }
    return QorControl::eventFilter(watched, event);
}

}  // namespace controls
