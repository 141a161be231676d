/*
 * Builds a text box with a fixed-width button after it in the control's horizontal layout, and
 * passes on the box's edits, its keys and the button's clicks as Change, KeyDown and ButtonClick.
 * The value is held apart from the text, and setting it only marks the control changed.
 */
#include "platform/controls/qorclick.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace controls {

QorClick::QorClick(QWidget* parent) : QorControl(parent) {
    edit_ = new QLineEdit(this);
    button_ = new QPushButton(QStringLiteral("..."), this);
    button_->setAutoDefault(false);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // One line high, as a text box: a grid with room to spare never stretches the button.
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    adopt(edit_);
    // The cast relies on adopt having set up a horizontal layout; the edit gets stretch 1 and the
    // button 0, so only the edit widens.
    static_cast<QHBoxLayout*>(layout())->addWidget(button_, 0);
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(edit_, 1);
    watchFocus(button_);
    edit_->installEventFilter(this);
    // textEdited fires only for user typing, not for setText, which raises its own Change.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        markChanged();
        if (!eventsBlocked()) emit Change();
    });
    connect(button_, &QPushButton::clicked, this, [this] { emit ButtonClick(); });
}

QString QorClick::Text() const { return edit_->text(); }

void QorClick::setText(const QString& text) {
    // Only a differing text marks the control changed, but Change is raised either way.
    if (text != edit_->text()) markChanged();
    edit_->setText(text);
    if (!eventsBlocked()) emit Change();
}

void QorClick::setValue(const QVariant& value) {
    if (!SameValue(value, value_)) markChanged();
    value_ = value;
}

QString QorClick::ButtonText() const { return button_->text(); }

void QorClick::setButtonText(const QString& text) { button_->setText(text); }

int QorClick::MaxLength() const { return edit_->maxLength(); }

// Zero or a negative count means no limit, mapped to 32767, the line edit's own default maximum.
void QorClick::setMaxLength(int chars) { edit_->setMaxLength(chars > 0 ? chars : 32767); }

bool QorClick::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        emit KeyDown(ke->key(), ke->modifiers());
    }
    return QorControl::eventFilter(watched, event);
}

}  // namespace controls
