// QorColor: a colour chooser. Its value is a colour number as the settings and the report style
// store it: 0x00BBGGRR for a colour, 0x800000nn (often written negative, -2147483624) for the
// system colour nn, and 1 for the automatic colour.
#pragma once

#include "platform/controls/controls.h"

#include <QColor>

class QToolButton;

namespace controls {

class QorColor : public QorControl {
    Q_OBJECT

public:
    static constexpr qint64 Automatic = 1;

    explicit QorColor(QWidget* parent = nullptr);

    qint64 Value() const { return value_; }
    // Sets the colour number and raises Change, also when it is the same (unless BlockClick).
    void setValue(qint64 value);

    // What the automatic colour (1) shows as in this chooser's swatch.
    QColor AutomaticColor() const { return automatic_; }
    void setAutomaticColor(const QColor& color);

    // Colour number -> colour: system colours through the application palette, 1 as `automatic`.
    static QColor ToQColor(qint64 value, const QColor& automatic = QColor());
    static qint64 FromQColor(const QColor& color);

    QToolButton* button() const { return button_; }

signals:
    void Change();

private:
    void userChose(qint64 value);
    void paintSwatch();

    QToolButton* button_;
    qint64 value_ = 0;
    QColor automatic_;
};

}  // namespace controls
