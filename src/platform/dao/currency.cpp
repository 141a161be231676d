#include "platform/dao/currency.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace dao {

namespace {

using i128 = __int128;

constexpr i128 kI128Max = ~(i128(1) << 127);

constexpr i128 pow10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr i128 kPow10[] = {pow10(0),  pow10(1),  pow10(2),  pow10(3),  pow10(4),  pow10(5),  pow10(6),  pow10(7),
                           pow10(8),  pow10(9),  pow10(10), pow10(11), pow10(12), pow10(13), pow10(14), pow10(15),
                           pow10(16), pow10(17), pow10(18), pow10(19), pow10(20), pow10(21), pow10(22), pow10(23),
                           pow10(24), pow10(25), pow10(26), pow10(27), pow10(28), pow10(29), pow10(30), pow10(31),
                           pow10(32), pow10(33), pow10(34), pow10(35), pow10(36), pow10(37), pow10(38)};
constexpr int kMaxPow10 = 38;

[[noreturn]] void rangeError(const QString& what) {
    throw std::overflow_error(QStringLiteral("Kwota poza zakresem waluty (%1).").arg(what).toStdString());
}

QString numberText(double d) { return QString::number(d, 'g', 17); }

// n / d rounded half away from zero; d > 0.
i128 roundDiv(i128 n, i128 d) {
    i128 q = n / d;
    const i128 r = n % d;
    const i128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= d) q += n < 0 ? -1 : 1;
    return q;
}

// `what` names the failing operation; it is only called to word the error.
template <typename What>
Currency checked(i128 units, What what) {
    if (units > INT64_MAX || units < INT64_MIN) rangeError(what());
    return Currency{std::int64_t(units)};
}

// A finite double as its 15-significant-digit decimal: value = mantissa × 10^exponent, with the
// mantissa's trailing zeros moved into the exponent.
struct Decimal {
    std::int64_t mantissa = 0;
    int exponent = 0;
};

constexpr double kPow10d[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

Decimal decimalOf(double value) {
    if (!std::isfinite(value)) rangeError(numberText(value));
    if (value == 0) return {};
    // A rate as typed has few decimals: when value is the double nearest r / 10^k for a whole r of
    // at most 15 digits, that decimal is also its 15-digit form (the two differ by far less than
    // half the 15th digit), and no text is needed.
    for (int k = 0; k < 10; ++k) {
        const double scaled = value * kPow10d[k];
        if (!(std::fabs(scaled) < 1e15)) break;
        const double r = std::nearbyint(scaled);
        if (r / kPow10d[k] == value) {
            auto m = std::int64_t(r);
            int exponent = -k;
            while (m % 10 == 0) {
                m /= 10;
                ++exponent;
            }
            return {m, exponent};
        }
    }
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::int64_t m = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') m = m * 10 + (*p - '0');
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    exponent -= 14;
    while (m != 0 && m % 10 == 0) {
        m /= 10;
        ++exponent;
    }
    return {negative ? -m : m, exponent};
}

// The REAL `value` itself (finite, |value| ≥ 2^36) rounded to `places` decimals, half away from zero.
Decimal roundedExactly(double value, int places) {
    int e = 0;
    const double f = std::frexp(value, &e);
    const i128 m = i128(std::ldexp(f, 53));  // value = m × 2^(e − 53), exactly
    i128 v = m * kPow10[places];
    const int shift = e - 53;
    v = shift >= 0 ? v * (i128(1) << shift) : roundDiv(v, i128(1) << -shift);
    return {std::int64_t(v), -places};
}

// Whether the decimal `d` (of `-d.exponent` places) is stored as the REAL `value`.
bool storedAs(Decimal d, double value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, d.mantissa).ptr;
    std::string text(digits, end);
    const bool negative = text[0] == '-';
    const int places = -d.exponent;
    while (int(text.size()) - (negative ? 1 : 0) <= places) text.insert(negative ? 1 : 0, "0");
    text.insert(text.size() - size_t(places), ".");
    return std::strtod(text.c_str(), nullptr) == value;
}

// What a REAL of eleven digits and more means: where 15 digits no longer reach the ten-thousandths,
// the amount of the fewest decimals (whole grosze first, then 3 and 4 places) nearest the REAL that
// is still stored as that very REAL. From some seventy trillion on several grosze share one REAL,
// and the one nearest it is taken.
Decimal meantDecimalOf(double value) {
    for (int places = 2; places < Currency::kDecimals; ++places)
        if (const Decimal d = roundedExactly(value, places); storedAs(d, value)) return d;
    return roundedExactly(value, Currency::kDecimals);
}

// units × 10^shift, exactly, or rounded half away from zero when shift < 0.
template <typename What>
i128 shifted(i128 value, int shift, What what) {
    if (value == 0) return 0;
    if (shift >= 0) {
        if (shift > kMaxPow10) rangeError(what());
        const i128 limit = kI128Max / kPow10[shift];
        if (value > limit || value < -limit) rangeError(what());
        return value * kPow10[shift];
    }
    if (-shift > kMaxPow10) return 0;  // |value| < 10^38 / 2
    return roundDiv(value, kPow10[-shift]);
}

// A result counted in 10^-decimals złoty back to units.
template <typename What>
Currency fromSteps(i128 steps, int decimals, What what) {
    if (steps > INT64_MAX || steps < INT64_MIN) rangeError(what());
    return checked(shifted(steps, Currency::kDecimals - decimals, what), what);
}

int clampDecimals(int decimals) { return decimals > Currency::kDecimals ? Currency::kDecimals : decimals; }

// this × mantissa × 10^exponent in steps of 10^-decimals złoty.
template <typename What>
Currency product(std::int64_t units, Decimal factor, int decimals, What what) {
    decimals = clampDecimals(decimals);
    const i128 p = i128(units) * factor.mantissa;  // below 10^34
    return fromSteps(shifted(p, factor.exponent + decimals - Currency::kDecimals, what), decimals, what);
}

bool isGroupSpace(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// The parse of fromText; nothing when the text is no amount, `overflow` set when it is one beyond
// the range.
std::optional<Currency> parse(QStringView text, bool& overflow) {
    overflow = false;
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+' || text[i] == QChar(0x2212))) {
        negative = text[i] != u'+';
        ++i;
    }
    i128 whole = 0;
    std::int64_t fraction = 0;
    int places = -1;  // -1 before the decimal sign
    bool anyDigit = false, roundUp = false;
    QChar lastChar;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            const int digit = c.unicode() - u'0';
            if (places < 0) {
                whole = whole * 10 + digit;
                if (whole > i128(INT64_MAX) / Currency::kScale + 1) overflow = true;
                if (overflow) whole = i128(INT64_MAX);  // keep reading: the text may still be no number
            } else if (places < Currency::kDecimals) {
                fraction = fraction * 10 + digit;
                ++places;
            } else {
                if (places == Currency::kDecimals) roundUp = digit >= 5;
                ++places;
            }
        } else if (isGroupSpace(c) && places < 0 && i > 0 && lastChar.isDigit() && i + 1 < text.size() &&
                   (text[i + 1].isDigit() || isGroupSpace(text[i + 1]))) {
            // a group separator between digits of the whole part
        } else if ((c == u',' || c == u'.') && places < 0) {
            places = 0;
        } else {
            return std::nullopt;
        }
        lastChar = c;
    }
    if (!anyDigit) return std::nullopt;
    if (overflow) return std::nullopt;
    for (int p = places < 0 ? 0 : places; p < Currency::kDecimals; ++p) fraction *= 10;
    i128 units = whole * Currency::kScale + fraction + (roundUp ? 1 : 0);
    if (negative) units = -units;
    if (units > INT64_MAX || units < INT64_MIN) {
        overflow = true;
        return std::nullopt;
    }
    return Currency{std::int64_t(units)};
}

const bool kConvertersRegistered = [] {
    QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
    QMetaType::registerConverter<Currency, QString>(
        [](const Currency& c) { return c.toText(Currency::TextForm::C, Currency::kShortest); });
    return true;
}();

}  // namespace

Currency Currency::fromDouble(double d) {
    if (!std::isfinite(d)) rangeError(numberText(d));
    const double scaled = d * double(kScale);
    if (!(std::fabs(scaled) < 9.2233720368547758e18)) rangeError(numberText(d));
    // The usual case needs no text: the scaled value decides unless it lies so near a tie that its
    // 15-digit form could fall on the other side.
    const double a = std::fabs(scaled);
    if (a < 1e13) {
        const double whole = std::floor(a);
        const double fraction = a - whole;
        if (std::fabs(fraction - 0.5) > a * 1e-13 + 1e-300) {
            const auto units = std::int64_t(whole) + (fraction > 0.5 ? 1 : 0);
            return Currency{scaled < 0 ? -units : units};
        }
    }
    // From 10^11 on, 15 digits fall short of the ten-thousandths: an amount another program
    // stored, or a sum, reads to its grosz as the shortest decimal the REAL holds.
    const Decimal meant = std::fabs(d) < 1e11 ? decimalOf(d) : meantDecimalOf(d);
    return product(kScale, meant, kDecimals, [d] { return numberText(d); });
}

std::optional<Currency> Currency::tryFromDouble(double d) noexcept {
    try {
        return fromDouble(d);
    } catch (...) {
        return std::nullopt;
    }
}

Currency Currency::fromInteger(std::int64_t zloty) {
    return checked(i128(zloty) * kScale, [zloty] { return QString::number(zloty); });
}

Currency Currency::fromText(QStringView text) {
    bool overflow = false;
    if (const auto c = parse(text, overflow)) return *c;
    if (overflow) rangeError(text.toString());
    throw std::invalid_argument(QStringLiteral("Tekst \"%1\" nie jest kwotą.").arg(text.toString()).toStdString());
}

std::optional<Currency> Currency::tryFromText(QStringView text) noexcept {
    bool overflow = false;
    try {
        return parse(text, overflow);
    } catch (...) {
        return std::nullopt;
    }
}

QString Currency::toText(TextForm form, int decimals) const {
    if (form == TextForm::C) return format(decimals, u".", u"", u"-");
    return format(decimals, u",", QStringView(u"\u00A0"), u"-");
}

QString Currency::format(int decimals, QStringView point, QStringView group, QStringView minus) const {
    const Currency r = decimals == kShortest ? *this : rounded(decimals);
    const std::uint64_t magnitude = r.units < 0 ? std::uint64_t(0) - std::uint64_t(r.units) : std::uint64_t(r.units);
    const std::uint64_t whole = magnitude / kScale;
    std::uint64_t fraction = magnitude % kScale;

    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    const int count = int(end - digits);
    QString out;
    out.reserve(count + count / 3 + 8);
    if (r.units < 0) out += minus;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !group.isEmpty() && (count - i) % 3 == 0) out += group;
        out += QLatin1Char(digits[i]);
    }
    int shown = decimals;
    if (decimals == kShortest) {
        shown = kDecimals;
        while (shown > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --shown;
        }
    } else if (decimals > 0) {
        fraction /= std::uint64_t(kPow10[decimals < kDecimals ? kDecimals - decimals : 0]);
    }
    if (shown > 0) {
        out += point;
        char f[8];
        const int kept = shown < kDecimals ? shown : kDecimals;
        for (int i = kept - 1; i >= 0; --i, fraction /= 10) f[i] = char('0' + fraction % 10);
        out += QLatin1String(f, kept);
        for (int i = kept; i < shown; ++i) out += QLatin1Char('0');
    }
    return out;
}

Currency Currency::rounded(int decimals) const {
    if (decimals >= kDecimals) return *this;
    const int drop = kDecimals - decimals;
    if (drop > 19) return Currency{};  // 10^19 units exceed the range
    const i128 step = kPow10[drop];
    return checked(roundDiv(units, step) * step, [this] { return toText(TextForm::C, kShortest); });
}

Currency Currency::times(double factor, int decimals) const {
    if (!std::isfinite(factor)) rangeError(numberText(factor));
    return product(units, decimalOf(factor), decimals, [factor] { return numberText(factor); });
}

Currency Currency::percent(double rate, int decimals) const {
    if (!std::isfinite(rate)) rangeError(numberText(rate));
    Decimal d = decimalOf(rate);
    d.exponent -= 2;
    return product(units, d, decimals, [rate] { return numberText(rate); });
}

Currency Currency::dividedBy(double divisor, int decimals) const {
    const Decimal d = decimalOf(divisor);
    if (d.mantissa == 0) throw std::overflow_error("Dzielenie kwoty przez zero.");
    decimals = clampDecimals(decimals);
    const auto what = [this, divisor] { return toText(TextForm::C, kShortest) + QStringLiteral(" / ") + numberText(divisor); };
    // units × 10^(decimals − 4) / (mantissa × 10^exponent)
    const int shift = decimals - kDecimals - d.exponent;
    i128 numerator = units, denominator = d.mantissa;
    if (denominator < 0) {
        denominator = -denominator;
        numerator = -numerator;
    }
    if (shift >= 0) {
        numerator = shifted(numerator, shift, what);
    } else {
        if (-shift > kMaxPow10 || denominator > kI128Max / kPow10[-shift]) return Currency{};
        denominator *= kPow10[-shift];
    }
    return fromSteps(roundDiv(numerator, denominator), decimals, what);
}

Currency Currency::operator-() const {
    if (units == INT64_MIN) rangeError(toText(TextForm::C, kShortest));
    return Currency{-units};
}

Currency& Currency::operator+=(Currency o) {
    if (__builtin_add_overflow(units, o.units, &units)) rangeError(QStringLiteral("suma"));
    return *this;
}

Currency& Currency::operator-=(Currency o) {
    if (__builtin_sub_overflow(units, o.units, &units)) rangeError(QStringLiteral("różnica"));
    return *this;
}

std::optional<Currency> ToCurrency(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::Bool: return Currency::fromInteger(value.toBool() ? -1 : 0);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::Char: case QMetaType::SChar:
        return Currency::fromInteger(value.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(INT64_MAX)) rangeError(QString::number(u));
        return Currency::fromInteger(qint64(u));
    }
    case QMetaType::Double: case QMetaType::Float: return Currency::fromDouble(value.toDouble());
    case QMetaType::QString: case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty()) return std::nullopt;
        return Currency::fromText(text);
    }
    default: break;
    }
    throw std::invalid_argument("Wartość nie jest kwotą.");
}

}  // namespace dao
