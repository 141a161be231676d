// Values between SQLite's storage forms and dao::Value: reading by the catalogue's type, binding
// parameters and converting what a recordset writes into the column's stored form.
#include "platform/dao/dao_internal.h"
#include "platform/dao/kwotalimit.h"
#include "platform/dao/readable.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace dao::detail {

namespace {

// Reads exactly n ASCII digits as a non-negative number; any other character gives -1. A -1 in a
// month, day, hour, minute or second makes the QDate or QTime built from it invalid, so a
// malformed part fails the whole parse instead of being read in part. For example, "03" gives 3
// and "0x" gives -1.
inline int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "YYYY-MM-DD" -> QDate, "YYYY-MM-DD HH:MM:SS" (or with 'T') -> QDateTime; anything else invalid.
Value parseIsoDate(const char* p, int n) {
    // The length check comes first so that p[4], p[7] and the two day digits at p[8..9] are only
    // read inside the text.
    if (n < 10 || p[4] != '-' || p[7] != '-') return Value();
    const QDate d(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
    if (!d.isValid()) return Value();
    // Exactly ten bytes is a date. A longer text must carry a valid time, or the result is an
    // invalid Value.
    if (n == 10) return d;
    // A time needs at least "HH:MM" after the separator. Seconds are read only when a ':' follows
    // the minutes, otherwise they are 0, and any bytes past the seconds are ignored. So
    // "2024-03-05 10:20" gives 10:20:00 and "2024-03-05T10:20:30.5" gives 10:20:30.
    if (n >= 16 && (p[10] == ' ' || p[10] == 'T') && p[13] == ':') {
        const int h = digits(p + 11, 2), m = digits(p + 14, 2);
        int s = 0;
        if (n >= 19 && p[16] == ':') s = digits(p + 17, 2);
        const QTime t(h, m, s);
        if (t.isValid()) return QDateTime(d, t);
    }
    return Value();
}

QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }
// A space separator and whole seconds, the same form parseIsoDate reads back, so a written date
// decodes again as a QDateTime.
QString isoDateTime(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Always throws, so callers can end a branch with it and need no value after it.
[[noreturn]] void conversionError(const FieldInfo& f) {
    throw DaoError(ErrTypeConversion,
                   QStringLiteral("Błąd konwersji typu danych (pole %1).").arg(f.name));
}

// A number typed as text: '.' or ',' as the decimal separator, blanks around allowed.
bool parseNumber(const QString& s, double* out) {
    // Commas become dots before the C-locale parse, so " 1,5 " reads as 1.5. A text with both
    // separators, such as "1.234,5", becomes "1.234.5" and fails. On failure *out is left as it
    // was.
    QString t = s.trimmed();
    if (t.isEmpty()) return false;
    t.replace(u',', u'.');
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok) *out = d;
    return ok;
}

// Currency is tested by its meta type first, because it is not among the built-in type ids the
// switch lists. A Bool gives -1 for true, the same number Boolean columns store. A text or byte
// array counts only if parseNumber reads it. Every other type, such as a date, gives false and
// leaves *out unchanged.
bool numberOf(const Value& v, double* out) {
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        *out = v.value<Currency>().toDouble();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: *out = v.toBool() ? -1 : 0; return true;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        *out = v.toDouble();
        return true;
    case QMetaType::QString: return parseNumber(v.toString(), out);
    case QMetaType::QByteArray: return parseNumber(QString::fromUtf8(v.toByteArray()), out);
    default: return false;
    }
}

// A text as the file keeps it. A NUL would cut the text short for other programs reading the file,
// and the text boxes drop it as it is typed; an unpaired surrogate has no UTF-8 form and would be
// written as a '?' that cannot be told from a typed one, so it becomes U+FFFD, the character that
// marks what could not be kept, in the same one place of the text (its length checks unchanged).
QString storedText(QString s) {
    // The NULs go first, so the indexes the surrogate loop walks belong to the final text.
    s.remove(QChar(u'\0'));
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A high surrogate followed by a low one is a valid pair, and ++i skips its second half.
        // Any other surrogate, whether a lone high, a lone low or a high at the end, is replaced
        // in place.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
        else if (s[i].isSurrogate()) s[i] = QChar::ReplacementCharacter;
    }
    return s;
}

}  // namespace

// Captures the column in its storage class. Text is fetched before its byte count, so the count is
// the byte length of that text. The pointers refer to SQLite's buffers for the current row, so the
// RawValue must be decoded before the statement steps, resets or is finalized. A NULL column
// leaves every field except type at its default.
RawValue rawFromColumn(sqlite3_stmt* stmt, int column) {
    RawValue r;
    r.type = sqlite3_column_type(stmt, column);
    switch (r.type) {
    case SQLITE_INTEGER: r.i = sqlite3_column_int64(stmt, column); break;
    case SQLITE_FLOAT: r.d = sqlite3_column_double(stmt, column); break;
    case SQLITE_TEXT:
        r.p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        r.n = sqlite3_column_bytes(stmt, column);
        break;
    case SQLITE_BLOB:
        r.p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        r.n = sqlite3_column_bytes(stmt, column);
        break;
    default: break;
    }
    return r;
}

// With typed false, the storage class alone decides the result. With typed true, the catalogue
// type decides, and a storage class that does not fit that type drops to the untyped form through
// the call at the end. That call returns from the first switch, so it recurses only once.
Value decodeValue(const RawValue& r, DataType type, bool typed) {
    if (r.type == SQLITE_NULL) return Value();
    if (!typed) {
        switch (r.type) {
        case SQLITE_INTEGER: return qint64(r.i);
        case SQLITE_FLOAT: return r.d;
        case SQLITE_TEXT: return QString::fromUtf8(r.p, r.n);
        default: return QByteArray(r.p, r.n);
        }
    }
    switch (type) {
    case DataType::Boolean:
        // Any non-zero number is true, including the -1 that Boolean columns are written with.
        if (r.type == SQLITE_INTEGER) return r.i != 0;
        if (r.type == SQLITE_FLOAT) return r.d != 0.0;
        break;
    case DataType::Byte: case DataType::Integer: case DataType::Long:
        if (r.type == SQLITE_INTEGER) return qint64(r.i);
        // llround rounds halves away from zero, so 2.5 reads as 3 and -2.5 as -3. Writing uses
        // nearbyint, which gives 2 for 2.5.
        if (r.type == SQLITE_FLOAT) return qint64(std::llround(r.d));
        break;
    case DataType::Currency:
        // Rounded to 1/10000 as read; a stored value that is no amount is an error, never shown.
        if (r.type == SQLITE_FLOAT || r.type == SQLITE_INTEGER) {
            try {
                return QVariant::fromValue(r.type == SQLITE_FLOAT ? Currency::fromDouble(r.d)
                                                                  : Currency::fromInteger(r.i));
            } catch (const std::exception& e) {
                // Becomes ErrTypeConversion so that GetReadable and KwotaOdmowa can report the
                // amount as unreadable instead of failing the read.
                throw DaoError(ErrTypeConversion, QString::fromUtf8(e.what()));
            }
        }
        // A text or blob in an amount column falls through to the untyped form. GetReadable spots
        // that QString or QByteArray by type.
        break;
    case DataType::Double:
        if (r.type == SQLITE_FLOAT) return r.d;
        if (r.type == SQLITE_INTEGER) return double(r.i);
        break;
    case DataType::Text: case DataType::Memo:
        if (r.type == SQLITE_TEXT) return QString::fromUtf8(r.p, r.n);
        // Numbers stored in a text column are shown as text. A float keeps 15 significant digits,
        // so 0.1 reads "0.1" and 1.0/3 reads "0.333333333333333".
        if (r.type == SQLITE_INTEGER) return QString::number(r.i);
        if (r.type == SQLITE_FLOAT) return QString::number(r.d, 'g', 15);
        // A blob in a text column is read as UTF-8.
        return QString::fromUtf8(r.p, r.n);
    case DataType::Date:
        // Only text that parses as a date becomes one. A number, or text such as "05.03.2024",
        // falls back to its stored form, which CzytajDate and DataOdmowa then reject.
        if (r.type == SQLITE_TEXT) {
            Value v = parseIsoDate(r.p, r.n);
            if (v.isValid()) return v;
        }
        break;
    case DataType::LongBinary:
        // Text is accepted as bytes. A number falls back to qint64 or double.
        if (r.type == SQLITE_BLOB || r.type == SQLITE_TEXT) return QByteArray(r.p, r.n);
        break;
    }
    // A value that does not fit its column's type is handed over as stored.
    return decodeValue(r, type, false);
}

// Binds v to parameter index in the forms decodeValue reads back: amounts and doubles as floats,
// integer types as 64-bit integers, dates as ISO text, byte arrays as blobs, and everything else
// as the UTF-8 of toString(). A type toString() cannot convert is bound as empty text. Every text
// and blob is bound SQLITE_TRANSIENT because its QByteArray is a local that is destroyed at the
// end of its case, so SQLite must copy the bytes.
void bindValue(sqlite3_stmt* stmt, int index, const Value& v) {
    if (!v.isValid() || v.isNull()) {
        // QString() and QByteArray() are valid QVariants holding a null object: keep them as
        // empty text/bytes, only an invalid QVariant is Null.
        if (!v.isValid()) { sqlite3_bind_null(stmt, index); return; }
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        sqlite3_bind_double(stmt, index, v.value<Currency>().toDouble());
        return;
    }
    switch (v.typeId()) {
    // True becomes -1, the same as toStoredForm and numberOf use for true.
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0); break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Long:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::ULong: case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double: case QMetaType::Float: sqlite3_bind_double(stmt, index, v.toDouble()); break;
    case QMetaType::QDate: {
        const QByteArray t = isoDate(v.toDate()).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = isoDateTime(v.toDateTime()).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Converts what a recordset is about to write into the form column f keeps, or throws
// ErrTypeConversion through conversionError. An invalid Value becomes Null, except in a Boolean
// column, which gets 0, so Null is never written there.
Value toStoredForm(const Value& v, const FieldInfo& f) {
    if (!v.isValid()) return f.type == DataType::Boolean ? Value(qint64(0)) : Value();
    double num = 0;
    switch (f.type) {
    case DataType::Boolean:
        // The number test runs first, so "0" and "1" are read as numbers and "1" gives -1. Only
        // then are "true" and "false" (any case, trimmed) accepted; " TRUE " gives -1 and "yes" is
        // an error.
        if (!numberOf(v, &num)) {
            const QString s = v.toString().trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0) return qint64(-1);
            if (s.compare(u"false", Qt::CaseInsensitive) == 0) return qint64(0);
            conversionError(f);
        }
        return qint64(num != 0.0 ? -1 : 0);
    case DataType::Byte: case DataType::Integer: case DataType::Long:
        // NaN and infinity are rejected, because rounding them has no integer result.
        if (!numberOf(v, &num) || !std::isfinite(num)) conversionError(f);
        // Int and LongLong are returned exactly, without passing through the double. That matters
        // above 2^53, where a double cannot hold every integer.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
        // For example, 2.5 gives 2, 3.5 gives 4 and "2,5" gives 2.
        return qint64(std::nearbyint(num));  // round half to even, as Jet converts
    case DataType::Currency: {
        // To 1/10000 first so 1.005 (stored as 1.00499...) rounds as written, then to grosze.
        std::optional<Currency> amount;
        // An empty optional from ToCurrency and std::invalid_argument both become the plain
        // conversion error. Any other std::exception keeps its own message and has the field's
        // name appended.
        try {
            amount = ToCurrency(v);
            if (amount) amount = amount->rounded(2);
        } catch (const std::invalid_argument&) {
            conversionError(f);
        } catch (const std::exception& e) {
            throw DaoError(ErrTypeConversion, QStringLiteral("%1 (pole %2)").arg(QString::fromUtf8(e.what()), f.name));
        }
        if (!amount) conversionError(f);
        return amount->toDouble();
    }
    case DataType::Double:
        // Unlike the integer columns, a Double column accepts a non-finite value that numberOf
        // produced.
        if (!numberOf(v, &num)) conversionError(f);
        return num;
    case DataType::Date:
        switch (v.typeId()) {
        case QMetaType::QDate: return isoDate(v.toDate());
        case QMetaType::QDateTime: return isoDateTime(v.toDateTime());
        case QMetaType::QString: {
            const QString s = v.toString().trimmed();
            // An empty or blank text clears the date to Null instead of failing.
            if (s.isEmpty()) return Value();
            const QByteArray u = s.toUtf8();
            Value parsed = parseIsoDate(u.constData(), int(u.size()));
            // When the ISO form fails, the dd.MM.yyyy form is tried, so "05.03.2024" is stored as
            // "2024-03-05". Any other text is an error.
            if (!parsed.isValid()) {
                const QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
                if (d.isValid()) return isoDate(d);
                conversionError(f);
            }
            // The parsed value is written again in the stored form. So "2024-03-05T10:20" is
            // stored as "2024-03-05 10:20:00", and any bytes past the seconds are dropped.
            return parsed.typeId() == QMetaType::QDate ? isoDate(parsed.toDate()) : isoDateTime(parsed.toDateTime());
        }
        // Numbers and any other type cannot become a date.
        default: conversionError(f);
        }
    case DataType::Text: case DataType::Memo:
        switch (v.typeId()) {
        // Booleans are stored as the words, not as -1 and 0.
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate: return isoDate(v.toDate());
        case QMetaType::QDateTime: return isoDateTime(v.toDateTime());
        case QMetaType::QByteArray: return storedText(QString::fromUtf8(v.toByteArray()));
        // 15 significant digits instead of the default 6 of QString::number, so 1234567.5 is
        // stored as "1234567.5", not "1.23457e+06".
        case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
        // Integers and everything else are stored as their toString() text, cleaned by storedText.
        default: return storedText(v.toString());
        }
    case DataType::LongBinary:
        if (v.typeId() == QMetaType::QByteArray) return v;
        // A text becomes its UTF-8 bytes. Any other type is an error.
        if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
        conversionError(f);
    }
    // A type the switch does not list keeps the value unchanged.
    return v;
}

}  // namespace dao::detail

namespace dao {

Value GetReadable(const Recordset& rs, int index) {
    bool unreadable = false;
    return GetReadable(rs, index, unreadable);
}

// Reads field index. When its stored value cannot be read as the column's type, it returns Null
// and sets unreadable. That happens when the read throws ErrTypeConversion, such as an amount out
// of range, or when an amount column hands over a text or bytes. Any other DaoError propagates.
Value GetReadable(const Recordset& rs, int index, bool& unreadable) {
    unreadable = false;
    try {
        Value v = rs.Get(index);
        // An amount column hands over a text or bytes another program wrote there as stored.
        if ((v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) &&
            rs.Field(index).type == DataType::Currency) {
            unreadable = true;
            return Null();
        }
        return v;
    } catch (const DaoError& e) {
        if (e.number != ErrTypeConversion) throw;
        unreadable = true;
        return Null();
    }
}

// Gives the message for an amount field whose stored value GetReadable would treat as unreadable.
// A text or bytes gets KwotaNieJestKwota and a conversion error gets KwotaPozaZakresem. Null and
// readable amounts give none. Other DaoErrors propagate.
std::optional<QString> KwotaOdmowa(const Recordset& rs, int index, const QString& pole) {
    try {
        const Value v = rs.Get(index);
        if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) return KwotaNieJestKwota(pole);
        return std::nullopt;
    } catch (const DaoError& e) {
        if (e.number != ErrTypeConversion) throw;
        return KwotaPozaZakresem(pole);
    }
}

namespace {

// The number a Double column holds; none for a text or bytes another program wrote there, which the
// column hands over as stored.
std::optional<double> Liczba(const Value& v) {
    bool liczba = v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray;
    const double x = liczba ? v.toDouble(&liczba) : 0.0;
    return liczba ? std::optional<double>(x) : std::nullopt;
}

}  // namespace

std::optional<QString> StawkaOdmowa(const Recordset& rs, int index, const QString& pole) {
    const Value v = rs.Get(index);
    // The order of checks sets the message: Null is accepted, then a value that is not a number,
    // then one outside StawkaDopuszczalna.
    if (IsNull(v)) return std::nullopt;
    const std::optional<double> stawka = Liczba(v);
    if (!stawka) return StawkaNieJestLiczba(pole);
    if (!StawkaDopuszczalna(*stawka)) return StawkaPozaZakresem(pole);
    return std::nullopt;
}

std::optional<QString> LiczbaOdmowa(const Recordset& rs, int index, const QString& pole) {
    const Value v = rs.Get(index);
    // The same first test as StawkaOdmowa with no range check. It reuses the rate's "not a number"
    // message.
    if (IsNull(v) || Liczba(v)) return std::nullopt;
    return StawkaNieJestLiczba(pole);
}

std::optional<QString> DataOdmowa(const Recordset& rs, int index, const QString& pole) {
    const Value v = rs.Get(index);
    // Anything else is what decodeValue handed over as stored because the text did not parse as a
    // date.
    if (IsNull(v) || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return std::nullopt;
    return QStringLiteral("Wartość zapisana w polu „%1” nie jest datą. Program nie może jej odczytać.").arg(pole);
}

std::optional<QString> PoleOdmowa(const Recordset& rs, int index, const QString& pole) {
    // Only Boolean and whole-number columns are checked here; every other type is accepted.
    const DataType typ = rs.Field(index).type;
    if (typ != DataType::Boolean && typ != DataType::Byte && typ != DataType::Integer && typ != DataType::Long)
        return std::nullopt;
    const Value v = rs.Get(index);
    if (!CzytajPole(v, typ).nieczytelna) return std::nullopt;
    if (typ == DataType::Boolean)
        return QStringLiteral("Wartość zapisana w polu „%1” nie jest wartością Tak/Nie. Program nie może jej odczytać.")
            .arg(pole);
    // A number that is out of range shows its stored text through ZapisanyTekst. For example, 300
    // in a Byte column is named as "300".
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) return StawkaNieJestLiczba(pole);
    return QStringLiteral("Liczba zapisana w polu „%1” (%2) wykracza poza dopuszczalny zakres. Program nie może jej "
                          "odczytać.")
        .arg(pole, ZapisanyTekst(v));
}

Odczytana CzytajPrzelacznik(const Value& stored) {
    if (IsNull(stored)) return {};
    double x = 0;
    // A text or bytes is rejected even when it reads as a number, such as "1". Any finite non-zero
    // number counts as true, including -1 and 2.5.
    if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray ||
        !detail::numberOf(stored, &x) || !std::isfinite(x))
        return {Null(), true};
    return {x != 0.0};
}

Odczytana CzytajLiczbe(const Value& stored, std::optional<double> min, std::optional<double> max) {
    if (IsNull(stored)) return {};
    // Texts and dates are rejected before numberOf, so a numeric text is never taken as a number.
    // The bounds are inclusive, so with 0 and 255, 255 passes and 256 and -1 do not.
    if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray ||
        stored.typeId() == QMetaType::QDate || stored.typeId() == QMetaType::QDateTime)
        return {Null(), true};
    double x = 0;
    if (!detail::numberOf(stored, &x) || !std::isfinite(x) || (min && x < *min) || (max && x > *max))
        return {Null(), true};
    // The stored value is returned in its own type, not converted to double.
    return {stored};
}

Odczytana CzytajStawke(const Value& stored) {
    Odczytana o = CzytajLiczbe(stored);
    // The rate range is applied only to a readable, non-null number.
    if (!o.nieczytelna && !IsNull(o.wartosc) && !StawkaDopuszczalna(o.wartosc.toDouble())) return {Null(), true};
    return o;
}

Odczytana CzytajDate(const Value& stored) {
    if (IsNull(stored) || stored.typeId() == QMetaType::QDate || stored.typeId() == QMetaType::QDateTime)
        return {stored};
    return {Null(), true};
}

// Decides whether a value read from a column of this type can be shown. A readable value comes
// back unchanged, and an unreadable one as Null flagged unreadable.
Odczytana CzytajPole(const Value& stored, DataType type) {
    switch (type) {
    case DataType::Boolean: return CzytajPrzelacznik(stored);
    // A whole number column holds what its type can: a number beyond that is no value of it.
    case DataType::Byte: return CzytajLiczbe(stored, 0, 255);
    case DataType::Integer: return CzytajLiczbe(stored, -32768, 32767);
    case DataType::Long: return CzytajLiczbe(stored, -2147483648.0, 2147483647.0);
    // Every Double column is held to the rate range of StawkaDopuszczalna.
    case DataType::Double: return CzytajStawke(stored);
    case DataType::Currency:
        // A Currency value outside KwotaDopuszczalna is unreadable. Any other amount is checked
        // only as a number with no bounds, which rejects texts and dates.
        if (stored.metaType() == QMetaType::fromType<Currency>() && !KwotaDopuszczalna(stored.value<Currency>()))
            return {Null(), true};
        return CzytajLiczbe(stored);
    case DataType::Date: return CzytajDate(stored);
    default: return {stored};
    }
}

// Bytes are read as UTF-8 and doubles keep 15 significant digits, matching how decodeValue shows
// numbers in text columns.
QString ZapisanyTekst(const Value& stored) {
    if (stored.typeId() == QMetaType::QByteArray) return QString::fromUtf8(stored.toByteArray());
    if (stored.typeId() == QMetaType::Double) return QString::number(stored.toDouble(), 'g', 15);
    return stored.toString();
}

}  // namespace dao
