// The money type: text in and out, rounding ties, doubles read from the file, products and
// quotients with rates, and every way of leaving its range.
#include "platform/dao/currency.h"
#include "platform/dao/kwotalimit.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>

#include <cmath>
#include <ostream>
#include <limits>
#include <stdexcept>

// Defined inside Qt's namespace so that gtest's argument-dependent lookup finds it for QString
// values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace dao {
// Failure messages show a Currency as C text with four decimals, for example "0.0049".
inline void PrintTo(Currency c, std::ostream* os) { *os << c.toText(Currency::TextForm::C, 4).toStdString(); }
}  // namespace dao

namespace {

using dao::Currency;
using namespace dao::literals;

// Units are ten-thousandths of a złoty: U(12345600) is 1234.56, and U(1) is 0.0001.
constexpr Currency U(std::int64_t units) { return Currency::fromUnits(units); }

struct TextIn {
    const char* text;
    std::int64_t units;
};

class CurrencyTextIn : public ::testing::TestWithParam<TextIn> {};

// fromText and tryFromText must give the same amount for any valid text.
TEST_P(CurrencyTextIn, ReadsPolishAndCText) {
    const TextIn c = GetParam();
    EXPECT_EQ(Currency::fromText(QString::fromUtf8(c.text)), U(c.units)) << c.text;
    EXPECT_EQ(Currency::tryFromText(QString::fromUtf8(c.text)), U(c.units)) << c.text;
}

// Grouping may use a space, U+00A0 or U+202F, and U+2212 is read as a minus. Worked ties:
// "0.00005" rounds to 1 unit, and "1.99995" rounds to 2.0000. The last two cases are the exact
// int64 bounds.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurrencyTextIn,
    ::testing::Values(TextIn{"1234.56", 12345600}, TextIn{"1 234,56", 12345600}, TextIn{"1\u00A0234,56", 12345600},
                      TextIn{"1\u202F234\u202F567,8", 12345678000}, TextIn{" -0,5 ", -5000}, TextIn{"+12", 120000},
                      TextIn{"\u22123,25", -32500}, TextIn{",75", 7500}, TextIn{"5,", 50000}, TextIn{"0.0001", 1},
                      // a fifth decimal rounds half away from zero
                      TextIn{"0.00005", 1}, TextIn{"-0.00005", -1}, TextIn{"0.000049999", 0},
                      TextIn{"1.99995", 20000},
                      TextIn{"922337203685477.5807", INT64_MAX}, TextIn{"-922337203685477.5808", INT64_MIN}));

// Mixed separators, exponents, hex, doubled signs and trailing junk are not amounts, so they raise
// invalid_argument.
TEST(Currency, TextThatIsNoAmountOrBeyondTheRangeIsRefused) {
    for (const char* text : {"", " ", "-", "abc", "12 zł", "1,234.56", "1.2.3", "1e5", "1 234 ,5x", "--1", "0x10",
                             "12,5,"}) {
        EXPECT_THROW(Currency::fromText(QString::fromUtf8(text)), std::invalid_argument) << text;
        EXPECT_EQ(Currency::tryFromText(QString::fromUtf8(text)), std::nullopt) << text;
    }
    // One unit past either bound is a range error (overflow_error), not a format error.
    for (const char* text : {"922337203685477.5808", "-922337203685477.5809", "99999999999999999999999999"}) {
        EXPECT_THROW(Currency::fromText(QString::fromUtf8(text)), std::overflow_error) << text;
        EXPECT_EQ(Currency::tryFromText(QString::fromUtf8(text)), std::nullopt) << text;
    }
}

struct TextOut {
    Currency amount;
    int decimals;
    const char* c;
    const char* polish;
};

class CurrencyTextOut : public ::testing::TestWithParam<TextOut> {};

// C text has no grouping and uses a point. Polish text groups thousands with U+00A0 and uses a
// comma.
TEST_P(CurrencyTextOut, WritesPolishAndCText) {
    const TextOut t = GetParam();
    EXPECT_EQ(t.amount.toText(Currency::TextForm::C, t.decimals), QString::fromUtf8(t.c));
    EXPECT_EQ(t.amount.toText(Currency::TextForm::Polish, t.decimals), QString::fromUtf8(t.polish));
    // what is written reads back as the amount shown
    EXPECT_EQ(Currency::fromText(QString::fromUtf8(t.polish)), t.amount.rounded(t.decimals < 0 ? 4 : t.decimals));
}

// -U(49) is -0.0049, which shows as 0,00 with no minus sign. 999.995 rounds up to 1 000,00.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurrencyTextOut,
    ::testing::Values(TextOut{1234.56_zl, 2, "1234.56", "1\u00A0234,56"},
                      TextOut{-1234567.5_zl, 2, "-1234567.50", "-1\u00A0234\u00A0567,50"},
                      TextOut{0.125_zl, 2, "0.13", "0,13"}, TextOut{-U(1250), 2, "-0.13", "-0,13"},
                      TextOut{-U(49), 2, "0.00", "0,00"},  // no minus before a shown zero
                      TextOut{999.995_zl, 2, "1000.00", "1\u00A0000,00"}, TextOut{2.5_zl, 0, "3", "3"},
                      TextOut{1234.5_zl, Currency::kShortest, "1234.5", "1\u00A0234,5"},
                      TextOut{12_zl, Currency::kShortest, "12", "12"}, TextOut{U(1), 4, "0.0001", "0,0001"},
                      TextOut{Currency::max(), 4, "922337203685477.5807", "922\u00A0337\u00A0203\u00A0685\u00A0477,5807"},
                      TextOut{Currency::min(), Currency::kShortest, "-922337203685477.5808",
                              "-922\u00A0337\u00A0203\u00A0685\u00A0477,5808"}));

struct RoundCase {
    Currency amount;
    int decimals;
    Currency expected;
};

class CurrencyRounding : public ::testing::TestWithParam<RoundCase> {};

// Ties go away from zero: 2.5 becomes 3, and -2.5 becomes -3.
TEST_P(CurrencyRounding, HalfAwayFromZero) {
    const RoundCase c = GetParam();
    EXPECT_EQ(c.amount.rounded(c.decimals), c.expected) << c.amount.units;
}

// Decimals of -1 rounds to tens, so 1235 becomes 1240. 1.005 becomes 1.01 because it is held
// exactly as 10050 units, with no binary error.
INSTANTIATE_TEST_SUITE_P(Ties, CurrencyRounding,
                         ::testing::Values(RoundCase{0.125_zl, 2, 0.13_zl}, RoundCase{-0.125_zl, 2, -0.13_zl},
                                           RoundCase{2.675_zl, 2, 2.68_zl}, RoundCase{1.005_zl, 2, 1.01_zl},
                                           RoundCase{0.1249_zl, 2, 0.12_zl}, RoundCase{114.77_zl, 1, 114.8_zl},
                                           RoundCase{114.83_zl, 0, 115_zl}, RoundCase{2.5_zl, 0, 3_zl},
                                           RoundCase{-2.5_zl, 0, -3_zl}, RoundCase{1235_zl, -1, 1240_zl},
                                           RoundCase{9.995_zl, 2, 10_zl}, RoundCase{U(7), 4, U(7)}));

struct RealCase {
    double stored;
    std::int64_t units;
};

class CurrencyFromReal : public ::testing::TestWithParam<RealCase> {};

// A REAL as the file holds it reads as the decimal it was written as.
TEST_P(CurrencyFromReal, RoundsToTenThousandthsAsWritten) {
    const RealCase c = GetParam();
    // As a double, 0.1 + 0.2 is 0.30000000000000004, which still reads as 3000 units.
    EXPECT_EQ(Currency::fromDouble(c.stored), U(c.units)) << c.stored;
    EXPECT_EQ(Currency::fromDouble(c.stored).toDouble(), double(c.units) / 10000) << c.stored;
}

INSTANTIATE_TEST_SUITE_P(Reals, CurrencyFromReal,
                         ::testing::Values(RealCase{1.01, 10100}, RealCase{0.1 + 0.2, 3000},
                                           RealCase{200.00000000000003, 2000000}, RealCase{1455.48, 14554800},
                                           RealCase{1.00005, 10001}, RealCase{-1.00005, -10001},
                                           RealCase{0.00004999, 0}, RealCase{-0.0, 0},
                                           RealCase{123456789.0123, 1234567890123},
                                           RealCase{922337203685477.0, 9223372036854770000},
                                           // Fourteen and fifteen digits: the grosze the REAL was written with,
                                           // where fifteen significant digits would round them away.
                                           RealCase{123456789012345.67, 1234567890123456700},
                                           RealCase{775320988776432.25, 7753209887764322500},
                                           RealCase{-61728394506172.83, -617283945061728300},
                                           RealCase{100000000000.1234, 1000000000001234}));

// NaN, infinities and anything past 922337203685477.5807 in either direction raise overflow_error.
// tryFromDouble gives no amount for the same inputs.
TEST(Currency, NotANumberInfinityAndOutOfRangeHaveNoAmount) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, 922337203685478.0, -1e16};
    for (const double d : bad) {
        EXPECT_THROW(Currency::fromDouble(d), std::overflow_error) << d;
        EXPECT_EQ(Currency::tryFromDouble(d), std::nullopt) << d;
    }
    // 922337203685478 whole złoty is the first whole value beyond max().
    EXPECT_THROW(Currency::fromInteger(922337203685478), std::overflow_error);
}

struct RateCase {
    Currency base;
    double rate;  // percent
    int decimals;
    Currency expected;
};

class CurrencyPercent : public ::testing::TestWithParam<RateCase> {};

// The rate counts as the decimal it was typed as, and the product is rounded once.
TEST_P(CurrencyPercent, ExactToTheLastPlace) {
    const RateCase c = GetParam();
    // Example: 1455.48 × 9.76 % = 142.054848, which is 142.05 at two places and 142.0548 at four.
    // times with the rate divided by 100 must agree.
    EXPECT_EQ(c.base.percent(c.rate, c.decimals), c.expected) << c.base.toDouble() << " × " << c.rate << " %";
    EXPECT_EQ(c.base.times(c.rate / 100, c.decimals), c.expected);
}

// 1725.80 × 7.75 % = 133.7495 rounds to 133.75. A rate of 1e-20 on 100 is 0, and 0 × 1e300 stays 0
// without overflowing.
INSTANTIATE_TEST_SUITE_P(
    Rates, CurrencyPercent,
    ::testing::Values(RateCase{1455.48_zl, 9.76, 2, 142.05_zl}, RateCase{1455.48_zl, 9.76, 4, 142.0548_zl},
                      RateCase{1725.80_zl, 7.75, 2, 133.75_zl}, RateCase{1725.80_zl, 9, 2, 155.32_zl},
                      RateCase{12.50_zl, 1, 2, 0.13_zl}, RateCase{-12.50_zl, 1, 2, -0.13_zl},
                      // 0.12495: one rounding gives 0.12, rounding to 1/10000 first would give 0.13
                      RateCase{12.495_zl, 1, 2, 0.12_zl}, RateCase{0.1_zl, 300, 2, 0.3_zl},
                      RateCase{2000_zl, 0.1, 2, 2_zl}, RateCase{1381_zl, 18, 2, 248.58_zl},
                      RateCase{1380.64_zl, 18, 2, 248.52_zl}, RateCase{100_zl, 1e-20, 2, 0_zl},
                      RateCase{0_zl, 1e300, 2, 0_zl}, RateCase{1000_zl, -20, 0, -200_zl}));

TEST(Currency, SumsAndDifferencesAreExact) {
    Currency sum;
    // A thousand additions of 0.01 give exactly 10, with no drift as a double sum would have.
    for (int i = 0; i < 1000; ++i) sum += 0.01_zl;
    EXPECT_EQ(sum, 10_zl);
    EXPECT_EQ(0.1_zl + 0.2_zl, 0.3_zl);
    EXPECT_EQ(256.04_zl - 56.04_zl, 200_zl);
    EXPECT_EQ(-(3_zl), U(-30000));
    EXPECT_EQ(0.1_zl * 3, 0.3_zl);
    EXPECT_LT(200_zl, 200.01_zl);
    EXPECT_GT(200_zl, 199.99_zl);
}

TEST(Currency, DivisionRoundsOnce) {
    // 10 / 3 = 3.33333… rounds to 33333 units. -20 / 3 = -6.66666… rounds to -66667.
    EXPECT_EQ(10_zl / 3, U(33333));
    EXPECT_EQ(-(20_zl) / 3, U(-66667));
    EXPECT_EQ((100_zl).dividedBy(3, 2), 33.33_zl);
    EXPECT_EQ((1_zl).dividedBy(0.5, 2), 2_zl);
    EXPECT_EQ((1_zl).dividedBy(1e300), 0_zl);
    // Dividing by zero or NaN is reported as overflow_error, as is dividing max() by 1e-10.
    EXPECT_THROW(1_zl / 0.0, std::overflow_error);
    EXPECT_THROW(1_zl / std::numeric_limits<double>::quiet_NaN(), std::overflow_error);
    EXPECT_THROW(Currency::max().dividedBy(1e-10), std::overflow_error);
}

TEST(Currency, LeavingTheRangeThrows) {
    const auto overflows = [](auto f) {
        EXPECT_THROW(f(), std::overflow_error);
    };
    // The sum, difference, negation, products, percent and rounding each throw once the result
    // leaves the int64 unit range. Negating min() fails because its positive value is one unit
    // beyond max().
    overflows([] { return Currency::max() + U(1); });
    overflows([] { return Currency::min() - U(1); });
    overflows([] { return -Currency::min(); });
    overflows([] { return 1_zl * 1e300; });
    overflows([] { return (1_zl).percent(std::numeric_limits<double>::infinity()); });
    overflows([] { return 1_zl * std::numeric_limits<double>::quiet_NaN(); });
    overflows([] { return Currency::max().rounded(0); });  // the nearest whole złoty is beyond
    overflows([] { return Currency::max() * 2; });
}

// The limit of boxes and saves: every grosz up to it comes back from a stored REAL as written, and
// nothing beyond it is allowed, of either sign.
TEST(Currency, TheLimitOfStoredAmounts) {
    for (const Currency c : {9999999999.99_zl, -9999999999.99_zl, 0.01_zl, 0_zl, 1234567890.12_zl}) {
        EXPECT_TRUE(dao::KwotaDopuszczalna(c)) << c.toText().toStdString();
        EXPECT_EQ(Currency::fromDouble(c.toDouble()), c);
    }
    // 9999999999.991 is refused, although it is beyond the limit by only a tenth of a grosz.
    for (const Currency c : {10000000000_zl, 9999999999.991_zl, -10000000000_zl, 922337203685477.58_zl,
                             99999999999999.99_zl, Currency::max(), Currency::min()})
        EXPECT_FALSE(dao::KwotaDopuszczalna(c)) << c.toText().toStdString();
    // The message quotes the field name and writes both bounds in Polish form, grouped with
    // U+00A0.
    EXPECT_EQ(dao::KwotaPozaZakresem(QStringLiteral("Kwota umowy")),
              QStringLiteral("Kwota w polu „Kwota umowy” wykracza poza dopuszczalny zakres od -9\u00A0999\u00A0999\u00A0999,99 "
                             "zł do 9\u00A0999\u00A0999\u00A0999,99 zł."));
}

TEST(Currency, TravelsInAFieldValue) {
    // A QVariant holding a Currency converts to double and to C text with the shortest decimals.
    const QVariant v = QVariant::fromValue(1234.5_zl);
    EXPECT_EQ(v.toDouble(), 1234.5);
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(dao::ToCurrency(v), 1234.5_zl);
    EXPECT_EQ(v, dao::CurrencyValue(1234.5_zl));
    // ToCurrency returns no amount for a null value or blank text. It reads integers as whole
    // złoty, rounds doubles as fromDouble does and parses Polish text. Unreadable text and other
    // types such as dates raise invalid_argument.
    EXPECT_EQ(dao::ToCurrency(QVariant()), std::nullopt);
    EXPECT_EQ(dao::ToCurrency(QStringLiteral(" ")), std::nullopt);
    EXPECT_EQ(dao::ToCurrency(QVariant(qint64(12))), 12_zl);
    EXPECT_EQ(dao::ToCurrency(QVariant(0.1 + 0.2)), 0.3_zl);
    EXPECT_EQ(dao::ToCurrency(QStringLiteral("1 200,75")), 1200.75_zl);
    EXPECT_THROW(dao::ToCurrency(QStringLiteral("dużo")), std::invalid_argument);
    EXPECT_THROW(dao::ToCurrency(QVariant(1e300)), std::overflow_error);
    EXPECT_THROW(dao::ToCurrency(QVariant(QDate(2024, 1, 1))), std::invalid_argument);
}

}  // namespace
