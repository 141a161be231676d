// What the typed-value boxes (QorDate, QorNumber) share: the line the user types in, whose text is
// taken over as the value only when the box is left or Return is pressed, and their events.
#pragma once

#include "platform/controls/controls.h"

class QLineEdit;

namespace controls {

class QorTextBox : public QorControl {
    Q_OBJECT

public:
    // The shown text.
    QString Text() const;

    QLineEdit* lineEdit() const { return edit_; }

signals:
    void Change();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    explicit QorTextBox(QWidget* parent = nullptr);

    // Takes the typed text over as the value (when there is typed text not yet taken over).
    virtual void commit() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* edit_;
    bool editing_ = false;  // typed text not yet taken over
};

}  // namespace controls
