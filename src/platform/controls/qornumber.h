// QorNumber: an amount box. The value is a nullable number (an empty box reads as Null); the mask
// ("#0", "#,##0", "#,##0.00"; empty: two decimals with grouping) fixes decimals and grouping of the
// shown text, in the Polish form (decimal comma, space between thousands). A box bound to an amount
// reads and writes it exactly (Amount, setAmount); what the user types is taken as the decimal it
// is, so a typed amount never passes through a double. A typed number beyond the limit of stored
// amounts is refused with a message naming the field, whatever the range the box is given.
#pragma once

#include "platform/controls/qortextbox.h"
#include "platform/dao/currency.h"

#include <exception>
#include <functional>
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
    // The value as an exact amount. A value set as a number beyond the money range throws
    // std::overflow_error.
    std::optional<dao::Currency> Amount() const;
    // Sets an amount (shown rounded to the mask's places, kept exactly) and raises Change like
    // setValue.
    void setAmount(std::optional<dao::Currency> amount);
    // The same with a database value: Null, a number, an amount, or a text that reads as a number.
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
    QString format(std::optional<dao::Currency> amount) const;

    // The field's name in messages: the box's accessible name, else the text of the label whose
    // buddy it is, else its object name.
    QString FieldName() const;

private:
    struct Input {
        std::optional<double> value;
        std::optional<dao::Currency> exact;
    };
    // Reads typed text; false when it is no acceptable number. `report`: tell the user when it is
    // an amount beyond the limit of stored amounts (dao::kKwotaNajwieksza).
    bool readInput(const QString& text, Input& out, bool report) const;
    void commit() override;
    void show();

    std::optional<double> value_;
    std::optional<dao::Currency> exact_;  // the value as an exact amount, when it was given or typed as one
    QString mask_;
    int decimals_ = 2;
    bool grouping_ = true;
    double min_ = -1e15, max_ = 1e15;
    bool checkRange_ = false;
    bool allowNull_ = true;
};

}  // namespace controls
