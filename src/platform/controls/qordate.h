// QorDate: a date box that may be empty. It shows the short date form yyyy-MM-dd and also reads
// dd.MM.yyyy and yyyyMMdd as typed.
#pragma once

#include "platform/controls/controls.h"

#include <QDate>

#include <optional>

class QLineEdit;

namespace controls {

class QorDate : public QorControl {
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

    // The shown text, empty when there is no date; setting it reads the date in it (none: empty).
    QString Text() const;
    void setText(const QString& text);

    // Reads a typed date; nullopt for anything that is no valid date.
    static std::optional<QDate> Parse(const QString& text);
    static QString Format(const QDate& date);

    QLineEdit* lineEdit() const { return edit_; }

signals:
    void Change();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void show();

    QLineEdit* edit_;
    std::optional<QDate> value_;
    bool editing_ = false;
};

}  // namespace controls
