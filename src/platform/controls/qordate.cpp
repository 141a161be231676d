/*
 * Date box built on QorTextBox's line edit: value_ holds the committed date, and the edit shows it
 * as dd.MM.yyyy. While editing_ is set, Value reads the typed text instead. commit, QorTextBox's
 * override, parses that text, keeps the old date when the text is no date, and raises Change only
 * when the date differs. setValue and the variant and text setters raise Change unless events are
 * blocked, even when the date is the same.
 */
#include "platform/controls/qordate.h"

#include <QDateTime>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace controls {

QorDate::QorDate(QWidget* parent) : QorTextBox(parent) {
    // Ten characters fit the longest accepted forms, dd.MM.yyyy and yyyy-MM-dd; the validator lets
    // through only digits, dots and hyphens.
    edit_->setMaxLength(10);
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9.\\-]*$")), edit_));
}

QString QorDate::Format(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

std::optional<QDate> QorDate::Parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // The forms are tried in order and the first valid one wins: a one-digit month fails
    // yyyy-MM-dd and is read by yyyy-M-d.
    for (const char* form : {"yyyy-MM-dd", "yyyy-M-d", "dd.MM.yyyy", "d.M.yyyy", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

void QorDate::show() {
    // Blocked so that rewriting the text is not taken for user typing.
    const QSignalBlocker blocker(edit_);
    edit_->setText(value_ ? Format(*value_) : QString());
}

void QorDate::commit() {
    if (!editing_) return;
    editing_ = false;
    const QString typed = edit_->text().trimmed();
    const std::optional<QDate> date = Parse(typed);
    // Rejected text leaves value_ alone and raises nothing; an empty text is taken as no date.
    if (!typed.isEmpty() && !date) {
        show();  // not a date: the box shows its value again
        return;
    }
    // Comparing optionals: two empty values are equal, and so are two equal dates.
    const bool differs = date != value_;
    value_ = date;
    show();
    if (differs && !eventsBlocked()) emit Change();
}

std::optional<QDate> QorDate::Value() const {
    if (editing_) {
        const QString typed = edit_->text().trimmed();
        if (typed.isEmpty()) return std::nullopt;
        // Text that is not a date yet falls back to the committed value_.
        if (auto d = Parse(typed)) return d;
    }
    return value_;
}

void QorDate::setValue(std::optional<QDate> date) {
    // An invalid date is stored as empty.
    if (date && !date->isValid()) date.reset();
    // Dropping a typed edit counts as a change even when the date stays the same.
    if (editing_ || date != value_) markChanged();
    editing_ = false;
    value_ = date;
    show();
    if (!eventsBlocked()) emit Change();
}

QVariant QorDate::VariantValue() const {
    const auto d = Value();
    return d ? QVariant(*d) : QVariant();
}

void QorDate::setVariantValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        setValue(value.toDate());
        break;
    case QMetaType::QDateTime:
        setValue(value.toDateTime().date());
        break;
    // Anything else is parsed as text up to its first space; an invalid variant clears the date.
    default:
        // Stored texts may carry a time after the date ("2024-01-31 00:00:00").
        setValue(value.isValid() ? Parse(value.toString().section(QLatin1Char(' '), 0, 0)) : std::nullopt);
    }
}

// Text that does not parse clears the date rather than keeping the old one.
void QorDate::setText(const QString& text) { setValue(Parse(text)); }

}  // namespace controls
