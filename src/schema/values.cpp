/*
 * Converts between the data layer's loose values and a row's typed members. Each Assign turns Null
 * into its member's empty form: false, an empty optional, or a null string or byte array. It
 * accepts only a value that fits exactly and otherwise throws the type-conversion DaoError through
 * mismatch; a numeric text may stand for a number. Each ToValue goes the other way, turning the
 * empty forms back into Null.
 */
#include "schema/column.h"

#include <cmath>
#include <limits>

namespace schema {

namespace {

// The message names the column, or a question mark when none is given, together with the value's
// text; the function never returns.
[[noreturn]] void mismatch(const dao::Value& v, const char* column) {
    const QString what = column ? QString::fromLatin1(column) : QStringLiteral("?");
    throw dao::DaoError(dao::ErrTypeConversion, QStringLiteral("Błąd konwersji typu danych (pole %1, wartość '%2').")
                                                    .arg(what, v.toString()));
}

bool isNumber(const dao::Value& v) {
    switch (v.typeId()) {
    // Bool counts as a number, so number reads true as 1 and false as 0.
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number from a value of a number column, or from a text that holds one (a combo's key).
double number(const dao::Value& v, const char* column) {
    if (isNumber(v)) return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Surrounding spaces are ignored: " 12 " gives 12, while "12a" or an empty text fails and
        // throws.
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    mismatch(v, column);
}

}  // namespace

void Assign(bool& field, const dao::Value& v, const char* column) {
    if (dao::IsNull(v)) {
        field = false;
        return;
    }
    // Any nonzero number is true: 2, -1 and the text "0.5" all give true, while 0 and "0" give
    // false.
    field = number(v, column) != 0.0;
}

void Assign(std::optional<qint32>& field, const dao::Value& v, const char* column) {
    if (dao::IsNull(v)) {
        field.reset();
        return;
    }
    // Integer types are range-checked as integers, so a 64-bit 3000000000 is refused without
    // passing through a double.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qint64 n = v.toLongLong();
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) mismatch(v, column);
        field = qint32(n);
        return;
    }
    const double d = number(v, column);
    // A double must be finite and whole: 12.0 gives 12, 12.5 throws, and NaN or infinity throw
    // before the range is checked.
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<qint32>::min() ||
        d > std::numeric_limits<qint32>::max())
        mismatch(v, column);
    field = qint32(d);
}

void Assign(std::optional<double>& field, const dao::Value& v, const char* column) {
    if (dao::IsNull(v)) {
        field.reset();
        return;
    }
    field = number(v, column);
}

void Assign(std::optional<dao::Currency>& field, const dao::Value& v, const char* column) {
    if (dao::IsNull(v)) {
        field.reset();
        return;
    }
    // Not an amount, or beyond the 64-bit range of 1/10000 złoty: never a wrong amount.
    try {
        field = dao::ToCurrency(v);
    } catch (const std::exception&) {
        // Every failure of ToCurrency leaves as the same type-conversion error number, whatever
        // the cause.
        mismatch(v, column);
    }
}

void Assign(std::optional<QDateTime>& field, const dao::Value& v, const char* column) {
    if (dao::IsNull(v)) {
        field.reset();
        return;
    }
    // A valid date becomes midnight of that day; an invalid date or datetime, or any other type
    // such as text, throws.
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
        field = QDateTime(v.toDate(), QTime(0, 0));
        return;
    }
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) {
        field = v.toDateTime();
        return;
    }
    mismatch(v, column);
}

void Assign(QString& field, const dao::Value& v, const char*) {
    if (dao::IsNull(v)) {
        field = QString();
        return;
    }
    field = v.toString();
    // An empty text is not Null.
    if (field.isNull()) field = QLatin1String("");
}

void Assign(QByteArray& field, const dao::Value& v, const char*) {
    if (dao::IsNull(v)) {
        field = QByteArray();
        return;
    }
    field = v.toByteArray();
    // A present but empty value becomes a non-null empty array, so ToValue writes it back as empty
    // data rather than Null.
    if (field.isNull()) field = QByteArray("");
}

dao::Value ToValue(bool field) { return field; }

// The value is widened to qint64 for the layer, and an empty optional becomes Null.
dao::Value ToValue(const std::optional<qint32>& field) { return field ? dao::Value(qint64(*field)) : dao::Null(); }

dao::Value ToValue(const std::optional<double>& field) { return field ? dao::Value(*field) : dao::Null(); }

dao::Value ToValue(const std::optional<dao::Currency>& field) {
    return field ? dao::CurrencyValue(field) : dao::Null();
}

dao::Value ToValue(const std::optional<QDateTime>& field) {
    if (!field) return dao::Null();
    // Midnight is stored as a date alone, the reverse of Assign, so a date that is read and
    // written back stays a date.
    if (field->time() == QTime(0, 0)) return field->date();
    return *field;
}

// Only a null string becomes Null; an empty string is written as empty text, matching Assign.
dao::Value ToValue(const QString& field) { return field.isNull() ? dao::Null() : dao::Value(field); }

dao::Value ToValue(const QByteArray& field) { return field.isNull() ? dao::Null() : dao::Value(field); }

}  // namespace schema
