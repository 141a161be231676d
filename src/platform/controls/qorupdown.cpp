/*
 * Wraps a spin box and keeps value_ as the last value taken over, so a user's step or typing
 * raises Change only when the value really moves. setValue blocks the spin box's own signal and
 * raises Change itself.
 */
#include "platform/controls/qorupdown.h"

#include <QLineEdit>
#include <QSpinBox>

namespace controls {

namespace {

// Gives access to the spin box's edit line for the typing limit.
class LimitedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // A limit of 0 or less sets no limit of its own and falls back to 32767, QLineEdit's default
    // maximum.
    void setMaxChars(int chars) { lineEdit()->setMaxLength(chars > 0 ? chars : 32767); }
};

}  // namespace

QorUpDown::QorUpDown(QWidget* parent) : QorControl(parent) {
    spin_ = new LimitedSpinBox(this);
    spin_->setRange(0, 100);
    adopt(spin_);
    connect(spin_, &QSpinBox::valueChanged, this, &QorUpDown::onUserValue);
}

int QorUpDown::Value() const { return spin_->value(); }

void QorUpDown::setValue(int value) {
    {
        const QSignalBlocker blocker(spin_);
        spin_->setValue(value);
    }
    // Compared after the spin box has clamped it: with range 0 to 100, setValue(150) stores 100.
    if (spin_->value() != value_) markChanged();
    value_ = spin_->value();
    if (!eventsBlocked()) emit Change();
}

QString QorUpDown::Text() const { return QString::number(spin_->value()); }

void QorUpDown::setText(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    setValue(ok ? v : spin_->minimum());
}

int QorUpDown::Min() const { return spin_->minimum(); }

int QorUpDown::Max() const { return spin_->maximum(); }

void QorUpDown::setRange(int min, int max) {
    const QSignalBlocker blocker(spin_);
    spin_->setRange(min, max);
    value_ = spin_->value();
}

void QorUpDown::setMaxLength(int chars) {
    maxLength_ = chars;
    static_cast<LimitedSpinBox*>(spin_)->setMaxChars(chars);
}

void QorUpDown::onUserValue(int value) {
    if (value == value_) return;
    value_ = value;
    markChanged();
    if (!eventsBlocked()) emit Change();
}

}  // namespace controls
