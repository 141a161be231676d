// QorDate: a date box that may be empty. It shows the Polish short date dd.MM.yyyy, as the lists
// do, and reads that, d.M.yyyy, yyyy-MM-dd and yyyyMMdd as typed.
#pragma once

#include "platform/controls/qortextbox.h"

#include <QDate>

#include <optional>

namespace controls {

class QorDate : public QorTextBox {
    Q_OBJECT

public:
    explicit QorDate(QWidget* parent = nullptr);

    // The date, Null (nullopt) when the box is empty; while the user types, read from the text.
    std::optional<QDate> Value() const;
    // Sets the date and raises Change, also when it is the same (unless BlockClick).
    void setValue(std::optional<QDate> date);
    // The same with a database value: Null, a date, a date-time, or a date text.
    QVariant VariantValue() const;
    void setVariantValue(const QVariant& value);

    // Text shows nothing when there is no date; setting it reads the date in it (none: empty).
    void setText(const QString& text);

    // Reads a typed date; nullopt for anything that is no valid date.
    static std::optional<QDate> Parse(const QString& text);
    static QString Format(const QDate& date);

private:
    void commit() override;
    void show();

    std::optional<QDate> value_;
};

}  // namespace controls
