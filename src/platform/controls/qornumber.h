// QorNumber: an amount box. The value is a nullable double (an empty box reads as Null); the mask
// ("#0", "#,##0", "#,##0.00"; empty: two decimals with grouping) fixes decimals and grouping of the
// shown text, in the Polish form (decimal comma, space between thousands).
#pragma once

#include "platform/controls/qortextbox.h"

#include <optional>

namespace controls {

class QorNumber : public QorTextBox {
    Q_OBJECT
    Q_PROPERTY(QString Mask READ Mask WRITE setMask)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(bool CheckRange READ CheckRange WRITE setCheckRange)
    Q_PROPERTY(bool AllowNull READ AllowNull WRITE setAllowNull)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)

public:
    explicit QorNumber(QWidget* parent = nullptr);

    // The value; while the user is still typing it is read from the typed text.
    std::optional<double> Value() const;
    // Sets the value and raises Change, also when the value is the same (unless BlockClick).
    void setValue(std::optional<double> value);
    // The same with a database value: Null, a number, or a text that reads as a number.
    QVariant VariantValue() const;
    void setVariantValue(const QVariant& value);

    // Setting the shown text (Text) reads the number in it (empty or unreadable: Null).
    void setText(const QString& text);

    QString Mask() const { return mask_; }
    void setMask(const QString& maskpicture);
    int Decimals() const { return decimals_; }

    // User input outside [MinValue, MaxValue] is refused when CheckRange is on.
    double MinValue() const { return min_; }
    void setMinValue(double v) { min_ = v; }
    double MaxValue() const { return max_; }
    void setMaxValue(double v) { max_ = v; }
    bool CheckRange() const { return checkRange_; }
    void setCheckRange(bool on) { checkRange_ = on; }

    // Whether the user may leave the box empty (else an emptied box becomes 0).
    bool AllowNull() const { return allowNull_; }
    void setAllowNull(bool allow) { allowNull_ = allow; }

    int MaxLength() const;
    void setMaxLength(int chars);

    // The text `value` shows as under this box's mask.
    QString format(std::optional<double> value) const;

private:
    // Reads typed text; false when it is no acceptable number.
    bool readInput(const QString& text, std::optional<double>& out) const;
    void commit() override;
    void show();

    std::optional<double> value_;
    QString mask_;
    int decimals_ = 2;
    bool grouping_ = true;
    double min_ = -1e15, max_ = 1e15;
    bool checkRange_ = false;
    bool allowNull_ = true;
};

}  // namespace controls
