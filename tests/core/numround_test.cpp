// Rounding of amounts: 15 significant digits first, then half away from zero.
#include "core/numround.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <QVariant>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// One value, the decimal places to keep, and the exact double expected back.
struct RoundCase {
    double value;
    int decimals;
    double expected;
};

class NumRoundTable : public ::testing::TestWithParam<RoundCase> {};

// Both the plain double overload and the optional one must give the same result.
TEST_P(NumRoundTable, RoundsTheFifteenDigitDecimalHalfAwayFromZero) {
    const RoundCase c = GetParam();
    EXPECT_EQ(core::NumRound(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    EXPECT_EQ(core::NumRound(std::optional<double>(c.value), c.decimals), c.expected);
}

// Cases like 1.005 and 2.675 sit just below the tie as doubles. Written with 15 significant digits
// they become 1.00500000000000 and 2.67500000000000, so they round up to 1.01 and 2.68. Negative
// places round to tens: 1234.5 gives 1230 and 1235 gives 1240. Asking for 20 places still keeps
// only 15 significant digits.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, NumRoundTable,
    ::testing::Values(
        RoundCase{2.345, 2, 2.35}, RoundCase{2.344, 2, 2.34}, RoundCase{-2.345, 2, -2.35},
        RoundCase{0.125, 2, 0.13}, RoundCase{-0.125, 2, -0.13}, RoundCase{1.005, 2, 1.01},
        RoundCase{2.675, 2, 2.68}, RoundCase{1234.5, 2, 1234.5}, RoundCase{2.5, 0, 3},
        RoundCase{3.5, 0, 4}, RoundCase{-2.5, 0, -3}, RoundCase{0.4, 0, 0}, RoundCase{1234.5, 0, 1235},
        // amounts as the bill computes them
        RoundCase{1725.80 * 9 / 100, 2, 155.32}, RoundCase{1725.80 * 7.75 / 100, 2, 133.75},
        RoundCase{1380.64 * 18 / 100, 2, 248.52}, RoundCase{114.77, 1, 114.8},
        RoundCase{248.58 - 133.75, 0, 115},
        // a carry through every kept digit, and values below half of the last place
        RoundCase{9.995, 2, 10}, RoundCase{-9.995, 2, -10}, RoundCase{0.004, 2, 0},
        RoundCase{0.005, 2, 0.01}, RoundCase{0.0049999, 2, 0},
        // nothing dropped, and places beyond the fifteenth digit
        RoundCase{0.1, 5, 0.1}, RoundCase{0.1234567890123456789, 20, 0.123456789012346},
        RoundCase{123456789012.345678, 4, 123456789012.346},
        // big values, negative places
        RoundCase{1e20, 2, 1e20}, RoundCase{1234.5, -1, 1230}, RoundCase{1235, -1, 1240},
        RoundCase{0, 2, 0}));

TEST(NumRound, NullStaysNullAndNoNegativeZeroComesBack) {
    EXPECT_EQ(core::NumRound(std::optional<double>(), 2), std::nullopt);
    EXPECT_EQ(core::NumRound(QVariant(), 2), std::nullopt);

    // -0.004 rounds to zero, and the check below requires that zero to carry a positive sign.
    const double zero = core::NumRound(-0.004, 2);
    EXPECT_EQ(zero, 0.0);
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_FALSE(std::signbit(core::NumRound(-0.0, 0)));

    // NaN and infinity pass through unchanged instead of being treated as numbers to cut.
    EXPECT_TRUE(std::isnan(core::NumRound(std::nan(""), 2)));
    EXPECT_EQ(core::NumRound(INFINITY, 2), INFINITY);
}

TEST(NumRound, FieldValuesOfEveryKind) {
    EXPECT_EQ(core::NumRound(QVariant(2.345), 2), 2.35);
    EXPECT_EQ(core::NumRound(QVariant(qint64(7)), 2), 7.0);
    // A field value that is an empty text rounds to 0. A text that is no number, and a boolean,
    // throw invalid_argument and are not read as 0 or 1.
    EXPECT_EQ(core::NumRound(QVariant(QString()), 2), 0.0);  // an empty text counts as 0
    EXPECT_EQ(core::NumRound(QVariant(QStringLiteral("1.005")), 2), 1.01);
    EXPECT_THROW(core::NumRound(QVariant(QStringLiteral("abc")), 2), std::invalid_argument);
    EXPECT_THROW(core::NumRound(QVariant(true), 2), std::invalid_argument);
}

// Amounts round exactly, with the same rule as numbers, whatever binary neighbour a double has.
TEST(NumRound, AmountsRoundExactly) {
    using dao::Currency;
    // Units read as ten-thousandths, matching the double cases. For example, 1250 is 0.125, which
    // rounds half away from zero to 0.13 (1300), and 12350000 is 1235, which rounds at -1 places
    // to 1240. Four or more places leave the value as it is.
    const struct { std::int64_t units; int decimals; std::int64_t expected; } cases[] = {
        {1250, 2, 1300},      {-1250, 2, -1300},   {26750, 2, 26800},  {10050, 2, 10100},
        {1148300, 0, 1150000}, {1147700, 1, 1148000}, {12350000, -1, 12400000}, {1234567, 4, 1234567},
        {1234567, 9, 1234567},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::NumRound(Currency::fromUnits(c.units), c.decimals), Currency::fromUnits(c.expected)) << c.units;
        EXPECT_EQ(core::NumRound(std::optional<Currency>(Currency::fromUnits(c.units)), c.decimals),
                  Currency::fromUnits(c.expected));
        EXPECT_EQ(core::NumRound(dao::CurrencyValue(Currency::fromUnits(c.units)), c.decimals),
                  Currency::fromUnits(c.expected).toDouble());
    }
    EXPECT_EQ(core::NumRound(std::optional<Currency>(), 2), std::nullopt);
    // Rounding the largest amount to whole units goes past the largest value the type holds, so it
    // throws overflow_error.
    EXPECT_THROW(core::NumRound(Currency::max(), 0), std::overflow_error);
}

TEST(NumRound, DoesNotFollowTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The current C locale name is copied into a std::string, because later setlocale calls may
    // overwrite the text the pointer refers to.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");  // may be missing; then this changes nothing
    EXPECT_EQ(core::NumRound(1.005, 2), 1.01);
    EXPECT_EQ(core::NumRound(QVariant(QStringLiteral("2.675")), 2), 2.68);
    // Restores LC_ALL from the saved copy, and then the Qt default, so later tests parse as
    // before.
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(before);
}

// The value written out with 15 significant digits (by the C library) and that decimal rounded by
// hand.
double ReferenceRound(double value, int decimals) {
    char buf[64];
    // One digit before the point and 14 after give the 15 significant digits the rule rounds from.
    std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde±XX
    QString text = QString::fromLatin1(buf);
    text.replace(u',', u'.');  // whatever LC_NUMERIC says
    const bool negative = text.startsWith(u'-');
    const QString body = negative ? text.mid(1) : text;
    const int ePos = body.indexOf(u'e');
    // The 15 digits without the point. For 1.005 this is "100500000000000", with exponent 0.
    const QString digits = body.left(1) + body.mid(2, ePos - 2);
    const int exponent = body.mid(ePos + 1).toInt();
    // the kept digits as a count of units of 10^-decimals
    const int keep = exponent + decimals + 1;
    // When no digit lies past the last kept place, the 15-digit value itself is the answer.
    if (keep >= digits.size()) return text.toDouble();
    // With keep of 0, the first digit alone decides: 0.005 at 2 places has exponent -3, so keep is
    // 0 and the digit "5" gives 1 unit, that is 0.01. With keep below zero, the value is under
    // half of the last place and gives 0.
    qint64 units = keep > 0 ? digits.left(keep).toLongLong() : 0;
    if (keep >= 0 && digits.at(keep).digitValue() >= 5) ++units;
    const double result = QStringLiteral("%1e%2").arg(units).arg(-decimals).toDouble();
    // The sign is put back only on a non-zero result, so no negative zero comes back, matching
    // NumRound.
    return negative && result != 0 ? -result : result;
}

TEST(NumRound, AgreesWithTheDecimalDefinitionOnBillLikeAmounts) {
    // A fixed seed makes every run draw the same 200,000 values, so a failure can be reproduced.
    std::mt19937_64 rng(20240601);
    std::uniform_int_distribution<long long> cents(-10'000'000, 10'000'000);
    std::uniform_int_distribution<int> rate(0, 10'000);  // 0.00 to 100.00 percent
    std::uniform_int_distribution<int> places(0, 4);
    std::uniform_real_distribution<double> exponent(-8, 14);
    std::uniform_int_distribution<int> lastDigits(0, 999);
    for (int i = 0; i < 200'000; ++i) {
        double value = 0;
        switch (i % 4) {
        case 0:  // base × rate / 100, as every contribution is computed
            value = (cents(rng) / 100.0) * (rate(rng) / 100.0) / 100;
            break;
        case 1:  // differences of amounts with two decimals
            value = cents(rng) / 100.0 - cents(rng) / 100.0;
            break;
        // Decimal ties at the third place: a whole part, then a three-digit, zero-padded fraction
        // ending in 5. For example, a draw of 37 gives "035". These are always rounded to 2
        // places.
        case 2:  // decimal ties written as text, e.g. 1234.565
            value = QStringLiteral("%1.%2")
                        .arg(cents(rng) / 1000)
                        .arg(lastDigits(rng) / 10 * 10 + 5, 3, 10, QLatin1Char('0'))
                        .toDouble();
            break;
        default:  // anything
            // Magnitudes from 1e-8 to 1e15 of either sign, to reach the cut far from the amounts a
            // bill produces.
            value = std::pow(10.0, exponent(rng)) * (rng() % 2 ? 1 : -1) *
                    std::uniform_real_distribution<double>(1, 10)(rng);
            break;
        }
        // ASSERT stops at the first disagreement and streams the value with 17 digits, enough to
        // rebuild the exact double.
        const int d = i % 4 == 2 ? 2 : places(rng);
        ASSERT_EQ(core::NumRound(value, d), ReferenceRound(value, d))
            << QString::number(value, 'g', 17).toStdString() << " to " << d;
    }
}

}  // namespace
