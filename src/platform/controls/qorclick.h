// QorClick: a text box with a button beside it. Besides its text it can hold a separate value (for
// example the key of what a picker chose while the text shows its name).
#pragma once

#include "platform/controls/controls.h"

class QLineEdit;
class QPushButton;

namespace controls {

class QorClick : public QorControl {
    Q_OBJECT
    Q_PROPERTY(QString ButtonText READ ButtonText WRITE setButtonText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)

public:
    explicit QorClick(QWidget* parent = nullptr);

    // The shown text; setting raises Change, also when it is the same (unless BlockClick).
    QString Text() const;
    void setText(const QString& text);
    // The value kept with the text; Null unless the program sets one. Setting it raises no event
    // (Change follows the text).
    QVariant Value() const { return value_; }
    void setValue(const QVariant& value);

    QString ButtonText() const;
    void setButtonText(const QString& text);
    int MaxLength() const;
    void setMaxLength(int chars);

    QLineEdit* lineEdit() const { return edit_; }
    QPushButton* button() const { return button_; }

signals:
    void Change();
    void ButtonClick();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QPushButton* button_;
    QVariant value_;
};

}  // namespace controls
