/*
 * Checks the amount-in-words function. Amounts of the currency type, given as decimal text, become
 * Polish words for the whole złoty, then the grosze as a fraction over 100, then the unit, while
 * field values that hold no amount give a failure mark. The parameterised table covers group names
 * and their grammatical forms, zero, negatives, the largest amounts and rounding. Separate tests
 * cover the most negative raw value, field values of other kinds, and the word tables that build
 * one three-digit group.
 */
#include "core/kwotaslownie.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdint>
#include <limits>

namespace {

// Each amount is read from its text by the currency type's own parser, so no case passes through a
// double on the way in.
dao::Currency amount(const char* text) { return dao::Currency::fromText(QString::fromLatin1(text)); }

// The unit is added after the grosze fraction. An empty unit leaves the text ending at the
// fraction, as the case "1" with "" shows.
struct Case {
    const char* amount;
    const char* unit;
    const char* words;
};

class KwotaSlownieTest : public ::testing::TestWithParam<Case> {};

TEST_P(KwotaSlownieTest, WritesTheAmountInWords) {
    const Case& c = GetParam();
    // The amount text is streamed on failure, so a failing case can be found in the long table.
    EXPECT_EQ(core::KwotaSlownie(amount(c.amount), QString::fromUtf8(c.unit)), QString::fromUtf8(c.words))
        << c.amount;
}

// Words, the grosze and the unit are one space apart.
INSTANTIATE_TEST_SUITE_P(
    Amounts, KwotaSlownieTest,
    ::testing::Values(
        Case{"1234.56", "zł", "jeden tysiąc dwieście trzydzieści cztery 56/100 zł"},
        Case{"12", "zł", "dwanaście 0/100 zł"},
        Case{"1", "zł", "jeden 0/100 zł"},
        Case{"1.05", "zł", "jeden 5/100 zł"},
        Case{"1", "", "jeden 0/100"},
        Case{"-5.50", "zł", "minus pięć 50/100 zł"},
        Case{"10", "zł", "dziesięć 0/100 zł"},
        Case{"20", "zł", "dwadzieścia 0/100 zł"},
        Case{"110", "zł", "sto dziesięć 0/100 zł"},
        Case{"215", "zł", "dwieście piętnaście 0/100 zł"},
        Case{"907", "zł", "dziewięćset siedem 0/100 zł"},
        // Under one złoty: "zero" and the grosze.
        Case{"0", "zł", "zero 0/100 zł"},
        Case{"0.99", "zł", "zero 99/100 zł"},
        Case{"-0.99", "zł", "minus zero 99/100 zł"},
        Case{"-0.004", "zł", "zero 0/100 zł"},
        // The name of a group follows the whole group's number.
        Case{"1000", "zł", "jeden tysiąc 0/100 zł"},
        Case{"2000", "zł", "dwa tysiące 0/100 zł"},
        Case{"5000", "zł", "pięć tysięcy 0/100 zł"},
        Case{"12000", "zł", "dwanaście tysięcy 0/100 zł"},
        Case{"21000", "zł", "dwadzieścia jeden tysięcy 0/100 zł"},
        Case{"22000", "zł", "dwadzieścia dwa tysiące 0/100 zł"},
        Case{"101000", "zł", "sto jeden tysięcy 0/100 zł"},
        Case{"102000", "zł", "sto dwa tysiące 0/100 zł"},
        Case{"114000", "zł", "sto czternaście tysięcy 0/100 zł"},
        Case{"1000000", "zł", "jeden milion 0/100 zł"},
        Case{"22000000", "zł", "dwadzieścia dwa miliony 0/100 zł"},
        Case{"301000000", "zł", "trzysta jeden milionów 0/100 zł"},
        Case{"1000001", "zł", "jeden milion jeden 0/100 zł"},
        Case{"1001000", "zł", "jeden milion jeden tysiąc 0/100 zł"},
        Case{"999999999.99", "zł",
             "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć "
             "tysięcy dziewięćset dziewięćdziesiąt dziewięć 99/100 zł"},
        // Milliards and above are named; empty groups between them add nothing.
        Case{"1000000000", "zł", "jeden miliard 0/100 zł"},
        Case{"3000000005", "zł", "trzy miliardy pięć 0/100 zł"},
        Case{"25000000000", "zł", "dwadzieścia pięć miliardów 0/100 zł"},
        Case{"1000000000000", "zł", "jeden bilion 0/100 zł"},
        Case{"922337203685477.5807", "zł",
             "dziewięćset dwadzieścia dwa biliony trzysta trzydzieści siedem miliardów dwieście "
             "trzy miliony sześćset osiemdziesiąt pięć tysięcy czterysta siedemdziesiąt siedem "
             "58/100 zł"},
        // Rounded to whole grosze (halves to even) before złoty and grosze are split.
        Case{"3.125", "zł", "trzy 12/100 zł"},
        Case{"3.135", "zł", "trzy 14/100 zł"},
        Case{"5.9999", "zł", "sześć 0/100 zł"},
        Case{"0.995", "zł", "jeden 0/100 zł"},
        Case{"-1999.995", "zł", "minus dwa tysiące 0/100 zł"}));

TEST(KwotaSlownie, TheMostNegativeAmountIsWritten) {
    // The lowest raw value has no positive counterpart in a 64-bit integer. The test expects the
    // same words as the largest positive amount with "minus" in front; its last digits .5808 round
    // to 58 grosze, as .5807 does for the largest one.
    const QString words = core::KwotaSlownie(dao::Currency{std::numeric_limits<std::int64_t>::min()}, u"zł"_qs);
    EXPECT_TRUE(words.startsWith(u"minus dziewięćset dwadzieścia dwa biliony"_qs)) << words.toStdString();
    EXPECT_TRUE(words.endsWith(u"siedem 58/100 zł"_qs)) << words.toStdString();
}

TEST(KwotaSlownie, FieldValues) {
    const QLocale previous;
    // A Polish default locale lets the text "12,50", with its decimal comma, read as an amount.
    // The checks are EXPECTs, not ASSERTs, so the locale is restored at the end even when a case
    // fails.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    struct ValueCase {
        dao::Value value;
        const char* words;
    };
    // As a double, 0.1 + 0.2 is not exactly 0.3, yet it must still give 30 grosze. 5.9999 rounds
    // up into a whole złoty, and 31250 units read as 3.125, which rounds to 12 grosze like the
    // table's case. 1e20 lies above the largest amount the table writes, so it gets the failure
    // mark, as do NaN, a date, an empty text and words.
    const ValueCase cases[] = {
        {dao::Value(12.5), "dwanaście 50/100 zł"},
        {dao::Value(qint64(7)), "siedem 0/100 zł"},
        {dao::Value(u"12,50"_qs), "dwanaście 50/100 zł"},
        {dao::Value(u" 12.50 "_qs), "dwanaście 50/100 zł"},
        {dao::Value(5.9999), "sześć 0/100 zł"},
        {dao::CurrencyValue(dao::Currency::fromUnits(31250)), "trzy 12/100 zł"},
        {dao::Value(0.1 + 0.2), "zero 30/100 zł"},
        // Nothing that reads as an amount: the failure mark, never a crash.
        {dao::Null(), "***"},
        {dao::Value(u""_qs), "***"},
        {dao::Value(u"dwanaście"_qs), "***"},
        {dao::Value(1e20), "***"},
        {dao::Value(std::numeric_limits<double>::quiet_NaN()), "***"},
        {dao::Value(QDate(2024, 1, 1)), "***"},
    };
    // The value's own text is streamed, so a failing case names its input.
    for (const ValueCase& c : cases)
        EXPECT_EQ(core::KwotaSlownie(c.value, u"zł"_qs), QString::fromUtf8(c.words)) << c.value.toString().toStdString();
    // Puts back the default locale saved on entry, so later tests parse as before.
    QLocale::setDefault(previous);
}

// Calls the per-digit tables directly. A text with no word gives back only the second argument,
// which is otherwise added after the word. Such texts include "0" for units, an empty text, and a
// two-character text.
TEST(KwotaSlownie, WordTablesGiveNoWordForOtherTexts) {
    EXPECT_EQ(core::SlownieJednosci(u"0"_qs, u"|"_qs), u"|"_qs);
    EXPECT_EQ(core::SlownieJednosci(u""_qs, u"|"_qs), u"|"_qs);
    EXPECT_EQ(core::SlownieSetki(u"12"_qs, u"|"_qs), u"|"_qs);
    EXPECT_EQ(core::SlownieDziesiatki(u"x"_qs, u"|"_qs), u"|"_qs);
    // The teens table is looked up by the units digit. "0" gives dziesięć; in the group check
    // below, "3" with a tens digit of "1" gives trzynaście.
    EXPECT_EQ(core::SlownieNascie(u"0"_qs, u"|"_qs), u" dziesięć |"_qs);
    // A group: hundreds, then teens, or tens and units.
    EXPECT_EQ(core::SlownieGrupa(u"3"_qs, u"1"_qs, u"2"_qs, u"|"_qs), u" dwieście  trzynaście |"_qs);
    // Arguments run units, tens, hundreds, then the trailing text. So ("3", "1", "2") is 213 and
    // ("3", "4", "") is 43 with no hundreds word. Each word keeps its table's own spaces, which is
    // why two words meet with a double space.
    EXPECT_EQ(core::SlownieGrupa(u"3"_qs, u"4"_qs, u""_qs, u"|"_qs), u" czterdzieści  trzy |"_qs);
    // A single units digit with an empty trailing text gives just the word with its surrounding
    // spaces.
    EXPECT_EQ(core::SlownieGrupa(u"5"_qs, u""_qs, u""_qs, u""_qs), u" pięć "_qs);
}

}  // namespace
