#include "lists/formats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace lists {

namespace {

// A date as the date boxes and the texts write it, whatever the locale's own short form
// ("2.06.2024" in Polish).
const QString kData = QStringLiteral("dd.MM.yyyy");

bool isAmount(const dao::Value& v) { return v.metaType() == QMetaType::fromType<dao::Currency>(); }

bool toNumber(const dao::Value& v, double& out) {
    if (isAmount(v)) {
        out = v.value<dao::Currency>().toDouble();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: out = v.toBool() ? -1 : 0; return true;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        out = v.toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);  // stored numbers are written in the C form
        return ok;
    }
    default: return false;
    }
}

bool toDateTime(const dao::Value& v, QDateTime& out) {
    if (v.typeId() == QMetaType::QDate) { out = QDateTime(v.toDate(), QTime(0, 0)); return true; }
    if (v.typeId() == QMetaType::QDateTime) { out = v.toDateTime(); return true; }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        out = QDateTime::fromString(s, Qt::ISODate);
        if (!out.isValid()) out = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!out.isValid()) out = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        return out.isValid();
    }
    return false;
}

// The date of a date value or of a text that begins with one. A date is read without a time of
// day: a date and time in local time would ask the system's time zone for every cell.
bool toDate(const dao::Value& v, QDate& out) {
    if (v.typeId() == QMetaType::QDate) {
        out = v.toDate();
        return out.isValid();
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.size() == 10 || (s.size() > 10 && (s[10] == u'T' || s[10] == u' '))) {
            out = QDate::fromString(s.left(10), Qt::ISODate);
            if (out.isValid()) return true;
        }
    }
    QDateTime dt;
    if (!toDateTime(v, dt)) return false;
    out = dt.date();
    return true;
}

// Every three digits grouped, as the format asks, whatever the locale's rule for short numbers.
QString numberText(double d, int decimals, bool grouping) {
    const QLocale locale;
    QString digits = QString::number(d, 'f', decimals);
    QString sign;
    if (digits.startsWith(QLatin1Char('-'))) {
        sign = locale.negativeSign();
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, locale.groupSeparator());
    return sign + whole + (fraction.isEmpty() ? QString() : locale.decimalPoint() + fraction);
}

}  // namespace

QString StandardText(const dao::Value& value) {
    if (dao::IsNull(value)) return QString();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (isAmount(value))
        return value.value<dao::Currency>().format(dao::Currency::kShortest, locale.decimalPoint(), {},
                                                   locale.negativeSign());
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return value.toDate().toString(kData);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString s = dt.date().toString(kData);
        if (dt.time() != QTime(0, 0)) s += QLatin1Char(' ') + locale.toString(dt.time(), QStringLiteral("HH:mm:ss"));
        return s;
    }
    case QMetaType::Int: case QMetaType::LongLong: return locale.toString(value.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: return locale.toString(value.toULongLong());
    case QMetaType::Double: case QMetaType::Float: return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QString();
    default: return value.toString();
    }
}

QString FormatValue(const dao::Value& value, const QString& format) {
    if (dao::IsNull(value)) return QString();
    double d = 0;
    if (IsAmountFormat(format)) {
        std::optional<dao::Currency> amount;
        if (isAmount(value)) amount = value.value<dao::Currency>();
        // An exact sum comes as a text, which no double may stand between it and the cell.
        else if (value.typeId() == QMetaType::QString) amount = dao::Currency::tryFromText(value.toString());
        if (!amount && toNumber(value, d)) amount = dao::Currency::tryFromDouble(d);
        if (amount) return FormatAmount(*amount, format);
        if (toNumber(value, d)) return numberText(d, 2, format.startsWith(QLatin1Char('#')));  // beyond any amount
    }
    if (format == QLatin1String("#,##0") && toNumber(value, d)) return numberText(d, 0, true);
    if (format == QLatin1String("0") && toNumber(value, d)) return numberText(d, 0, false);
    // A switch is a number: a text another program stored there says neither Tak nor Nie, whatever
    // it spells, and shows as it is stored.
    if (format == QLatin1String("Yes/No") && value.typeId() != QMetaType::QString && toNumber(value, d))
        return d != 0 ? QStringLiteral("Tak") : QStringLiteral("Nie");
    QDate date;
    if (format == QLatin1String("Short Date") && toDate(value, date)) return date.toString(kData);
    return StandardText(value);
}

bool IsAmountFormat(const QString& format) {
    return format == QLatin1String("#,##0.00") || format == QLatin1String("0.00");
}

QString FormatAmount(dao::Currency amount, const QString& format) {
    const QLocale locale;
    const QString group = format.startsWith(QLatin1Char('#')) ? locale.groupSeparator() : QString();
    return amount.format(2, locale.decimalPoint(), group, locale.negativeSign());
}

bool IsNumberFormat(const QString& format) {
    return format == QLatin1String("#,##0.00") || format == QLatin1String("0.00") || format == QLatin1String("#,##0") ||
           format == QLatin1String("0");
}

}  // namespace lists
