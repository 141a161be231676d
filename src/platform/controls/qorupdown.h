// QorUpDown: a whole-number box with up and down arrows, kept within its range.
#pragma once

#include "platform/controls/controls.h"

#include <algorithm>

class QSpinBox;

namespace controls {

class QorUpDown : public QorControl {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)

public:
    explicit QorUpDown(QWidget* parent = nullptr);

    int Value() const;
    // Sets the value (brought into the range) and raises Change, also when it is the same.
    void setValue(int value);
    QString Text() const;
    void setText(const QString& text);  // a text that is no number gives the minimum

    int Min() const;
    int Max() const;
    void setRange(int min, int max);
    void setMin(int min) { setRange(min, std::max(min, Max())); }
    void setMax(int max) { setRange(std::min(Min(), max), max); }
    // At most this many characters can be typed.
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int chars);

    QSpinBox* spinBox() const { return spin_; }

signals:
    void Change();

private:
    void onUserValue(int value);

    QSpinBox* spin_;
    int value_ = 0;
    int maxLength_ = 0;
};

}  // namespace controls
