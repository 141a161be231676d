// The one money type: a signed 64-bit count of 1/10000 złoty, as Jet's Currency. Sums and
// differences are exact; a product or quotient with a rate is rounded once, half away from zero, to
// the places asked for. Anything that has no amount (a NaN, an infinity, a value beyond the range, a
// text that is no number) throws instead of giving a wrong amount: std::overflow_error for the
// range, std::invalid_argument for a text, both reported by the caller's error report.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

namespace dao {

struct Currency {
    std::int64_t units = 0;  // złoty * 10000

    static constexpr std::int64_t kScale = 10000;
    static constexpr int kDecimals = 4;
    // Text out with as few decimals as the amount needs (none to four).
    static constexpr int kShortest = -1;

    static constexpr Currency fromUnits(std::int64_t u) { return Currency{u}; }
    static constexpr Currency max() { return Currency{INT64_MAX}; }
    static constexpr Currency min() { return Currency{INT64_MIN}; }

    // A stored REAL or any double: written with 15 significant digits (so 1.005 is 1.005 and not
    // its binary neighbour), from 10^11 on, where those no longer reach the ten-thousandths, as the
    // nearest amount of whole grosze stored as that REAL (so 123456789012345.67 keeps its grosze),
    // and rounded to 1/10000, half away from zero.
    static Currency fromDouble(double d);
    static std::optional<Currency> tryFromDouble(double d) noexcept;
    // Whole złoty.
    static Currency fromInteger(std::int64_t zloty);

    // "1 234,56", "1234.56", "-0,5", " +12 ": a sign, digits grouped by spaces (also no-break
    // spaces) or not, one decimal comma or point; more than four decimals are rounded.
    static Currency fromText(QStringView text);
    static std::optional<Currency> tryFromText(QStringView text) noexcept;

    // The nearest double (exact to the last decimal below 900 billion złoty).
    double toDouble() const { return double(units) / double(kScale); }

    enum class TextForm { C, Polish };
    // C: "-1234.56"; Polish: "-1 234,56", grouped by threes with a no-break space. The amount is
    // rounded to `decimals` (0 to 4, or kShortest) first; an amount shown as zero has no sign.
    QString toText(TextForm form = TextForm::C, int decimals = 2) const;
    // The same with any decimal sign, group separator (empty: none) and minus sign.
    QString format(int decimals, QStringView point, QStringView group, QStringView minus) const;

    // Rounded to `decimals` places (negative: tens, hundreds...), half away from zero.
    Currency rounded(int decimals) const;
    // this × factor, and this × rate / 100, rounded once to `decimals` places (at most 4). The
    // factor is taken as its 15-significant-digit decimal, as a typed rate is meant.
    Currency times(double factor, int decimals = kDecimals) const;
    Currency percent(double rate, int decimals = kDecimals) const;
    // this / divisor rounded once to `decimals` places; a zero divisor throws.
    Currency dividedBy(double divisor, int decimals = kDecimals) const;

    Currency operator-() const;
    Currency& operator+=(Currency o);
    Currency& operator-=(Currency o);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, double factor) { return a.times(factor); }
    friend Currency operator*(double factor, Currency a) { return a.times(factor); }
    friend Currency operator/(Currency a, double divisor) { return a.dividedBy(divisor); }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) { return a.units <=> b.units; }
};

// A field or control value as an amount: Null gives nothing; a Currency, a number or a text that
// reads as an amount gives it; anything else, or a value outside the range, throws.
std::optional<Currency> ToCurrency(const QVariant& value);
inline QVariant CurrencyValue(std::optional<Currency> c) { return c ? QVariant::fromValue(*c) : QVariant(); }

namespace literals {

// 1455.48_zl: an exact amount written in the code, with at most four decimals.
consteval Currency operator""_zl(const char* text) {
    std::int64_t whole = 0, fraction = 0;
    int places = -1;
    for (const char* p = text; *p; ++p) {
        if (*p == '\'') continue;
        if (*p == '.') {
            places = 0;
            continue;
        }
        if (*p < '0' || *p > '9') throw "an amount literal has digits and one point only";
        if (places < 0) {
            whole = whole * 10 + (*p - '0');
        } else {
            if (++places > 4) throw "an amount literal has at most four decimals";
            fraction = fraction * 10 + (*p - '0');
        }
    }
    for (int i = places < 0 ? 0 : places; i < 4; ++i) fraction *= 10;
    return Currency{whole * Currency::kScale + fraction};
}

}  // namespace literals

}  // namespace dao

Q_DECLARE_METATYPE(dao::Currency)
