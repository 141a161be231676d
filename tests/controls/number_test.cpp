/*
 * Tests the numeric box QorNumber through its setters, simulated typing and its Change signal. The
 * cases cover program-set values, blocked sets, the changed flag, taking over typed text on Enter,
 * null versus zero for an emptied box, range checks, mask formatting, variant input, exact decimal
 * amounts and refusal of amounts past the stored limit. Most tests count Change emissions with a
 * connected lambda, then compare Value, Text and Amount. Typed input goes through typeAndEnter and
 * pressKey on the box's line edit, so the key-handling path runs rather than the setters. The
 * limit test captures shown messages with a scripted responder and restores the previous responder
 * at the end.
 */
#include "controls/helpers.h"
#include "platform/controls/qornumber.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/scripted.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <QStringList>

#include <memory>
#include <ostream>
#include <stdexcept>

using controls::QorNumber;
using testcontrols::typeAndEnter;

namespace {

// Each test gets a fresh box whose Change emissions are counted in changes. The connection is made
// in SetUp, so the counter starts at zero before the test body runs.
struct NumberFixture : ::testing::Test {
    QorNumber box;
    int changes = 0;
    void SetUp() override {
        QObject::connect(&box, &QorNumber::Change, [this] { ++changes; });
    }
};

}  // namespace

// The bill calculation is a chain of change events: every value the program puts into a box must
// raise Change, even the value the box already holds, unless the box is blocked.
TEST_F(NumberFixture, ProgramSetRaisesChangeEvenForTheSameValue) {
    box.setValue(100.0);
    // Three sets give three events. Repeating 100.0 still emits, and setting nullopt also emits
    // and leaves Value empty.
    box.setValue(100.0);
    box.setValue(std::nullopt);
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(box.Value().has_value());
}

TEST_F(NumberFixture, BlockedSetChangesTheValueWithoutEvent) {
    // While blocked, the value is stored but no Change fires. After unblocking, setting the same
    // 42.5 again fires once, so a blocked set leaves no pending event behind.
    box.setBlockClick(true);
    box.setValue(42.5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.Value(), 42.5);
    box.setBlockClick(false);
    box.setValue(42.5);
    EXPECT_EQ(changes, 1);
}

TEST_F(NumberFixture, ChangedFlagFollowsRealChangesOnlyAndIsClearedByTheProgram) {
    box.setValue(1.0);
    EXPECT_TRUE(box.DataChanged());
    // Clearing the flag lets the test see whether the next set counts as a real change. The
    // repeated 1.0 leaves it false, and 2.0 sets it again.
    box.setDataChanged(false);
    box.setValue(1.0);  // same value: an event, but nothing changed
    EXPECT_FALSE(box.DataChanged());
    box.setValue(2.0);
    EXPECT_TRUE(box.DataChanged());
}

TEST_F(NumberFixture, UserTypingIsTakenOverOnEnterWithOneChange) {
    // The comma is the decimal separator. On Enter the text is parsed to 1500.5 and shown again
    // with a no-break-space group separator and two decimals, with exactly one Change.
    typeAndEnter(box.lineEdit(), QStringLiteral("1500,5"));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(box.Value().has_value());
    EXPECT_DOUBLE_EQ(*box.Value(), 1500.5);
    EXPECT_EQ(box.Text(), QStringLiteral("1\u00A0500,50"));
    EXPECT_TRUE(box.DataChanged());
}

TEST_F(NumberFixture, TypedTextIsReadBeforeItIsTakenOver) {
    // A form saved with Ctrl+Enter while the focus is still in the box reads what was typed.
    for (const QChar c : QStringLiteral("12,25")) testcontrols::pressKey(box.lineEdit(), 0, QString(c));
    // Value reads the text not yet taken over, and DataChanged is already true. No Change has been
    // raised, because Enter was never pressed.
    EXPECT_EQ(box.Value(), 12.25);
    EXPECT_TRUE(box.DataChanged());
    EXPECT_EQ(changes, 0);
}

TEST_F(NumberFixture, EmptiedBoxReadsAsNullOrZero) {
    box.setValue(5.0);
    // Reset the counter so only the Delete-and-Return edit is counted.
    changes = 0;
    box.lineEdit()->selectAll();
    testcontrols::pressKey(box.lineEdit(), Qt::Key_Delete);
    testcontrols::pressKey(box.lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(box.Value().has_value());
    EXPECT_EQ(changes, 1);

    // With nulls disallowed, the same emptying reads back as 0.0 instead of an empty optional.
    box.setAllowNull(false);
    box.setValue(5.0);
    box.lineEdit()->selectAll();
    testcontrols::pressKey(box.lineEdit(), Qt::Key_Delete);
    testcontrols::pressKey(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.Value(), 0.0);
}

TEST_F(NumberFixture, InputOutsideTheRangeIsRefused) {
    box.setMask(QStringLiteral("#0"));
    box.setMinValue(1);
    box.setMaxValue(12);
    box.setCheckRange(true);
    box.setValue(3.0);
    changes = 0;
    box.lineEdit()->selectAll();
    // With checking on, 13 is above the maximum of 12, so the typed text is dropped: value and
    // text return to 3 and no Change fires. The bound 12 itself is then accepted with one Change.
    typeAndEnter(box.lineEdit(), QStringLiteral("13"));
    EXPECT_EQ(box.Value(), 3.0);
    EXPECT_EQ(box.Text(), QStringLiteral("3"));
    EXPECT_EQ(changes, 0);
    box.lineEdit()->selectAll();
    typeAndEnter(box.lineEdit(), QStringLiteral("12"));
    EXPECT_EQ(box.Value(), 12.0);
    EXPECT_EQ(changes, 1);
}

// One mask row: the mask, the value set, and the text expected in the box.
struct MaskCase {
    const char* mask;
    double value;
    const char* shown;
};

// Gives gtest a readable description of a failing case instead of raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << "mask '" << c.mask << "' " << c.value; }

class NumberMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NumberMask, ShowsTheValueInThePolishFormOfTheMask) {
    QorNumber box;
    box.setMask(QString::fromUtf8(GetParam().mask));
    box.setValue(GetParam().value);
    EXPECT_EQ(box.Text(), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(box.Value(), GetParam().value);  // the value is kept as set, not as shown
}

// An empty mask shows two decimals with no-break-space grouping, and #0 shows neither decimals nor
// grouping. 0.000 rounds 0.1236 to 0,124, and -0.001 shown to two places becomes 0,00 with no
// minus sign.
INSTANTIATE_TEST_SUITE_P(Masks, NumberMask,
                         ::testing::Values(MaskCase{"", 10, "10,00"},
                                           MaskCase{"", 1234567.891, "1\u00A0234\u00A0567,89"},
                                           MaskCase{"#0", 7, "7"},
                                           MaskCase{"#0", 2024, "2024"},
                                           MaskCase{"#,##0", 15000, "15\u00A0000"},
                                           MaskCase{"#,##0.00", -1250.5, "-1\u00A0250,50"},
                                           MaskCase{"0.000", 0.1236, "0,124"},
                                           MaskCase{"", -0.001, "0,00"}));

// An integer variant, a text with a space group separator and a comma decimal, and an invalid
// variant are all accepted. The invalid one reads back as no value and an invalid VariantValue.
TEST(NumberVariant, DatabaseValuesAndTextsReadAsNumbers) {
    QorNumber box;
    box.setVariantValue(QVariant(qint64(12)));
    EXPECT_EQ(box.Value(), 12.0);
    box.setVariantValue(QStringLiteral("1 200,75"));
    EXPECT_EQ(box.Value(), 1200.75);
    box.setVariantValue(QVariant());
    EXPECT_FALSE(box.Value().has_value());
    EXPECT_FALSE(box.VariantValue().isValid());
}

// One typed-amount row: the mask, the text typed, the exact amount expected after Enter, and the
// text then shown.
struct TypedAmount {
    const char* mask;
    const char* typed;
    std::int64_t units;  // the amount taken over, in 1/10000 złoty
    const char* shown;
};

void PrintTo(const TypedAmount& c, std::ostream* os) { *os << "mask '" << c.mask << "' typed " << c.typed; }

class NumberAmount : public ::testing::TestWithParam<TypedAmount> {};

// A typed amount is the decimal typed, rounded half away from zero to the mask's places, never
// its binary neighbour (1,005 is not 1,00499...).
TEST_P(NumberAmount, TypedAmountsAreTakenExactly) {
    const TypedAmount c = GetParam();
    QorNumber box;
    box.setMask(QString::fromUtf8(c.mask));
    typeAndEnter(box.lineEdit(), QString::fromUtf8(c.typed));
    // Amount compares as exact fixed-point currency, so any binary error in parsing the typed text
    // would fail here.
    EXPECT_EQ(box.Amount(), dao::Currency::fromUnits(c.units));
    EXPECT_EQ(box.Text(), QString::fromUtf8(c.shown));
}

// Each units figure is the typed decimal rounded to the mask's places, times 10000. For example,
// 1,005 to two places rounds up to 1,01, i.e. 10100, and -0,125 rounds away from zero to -0,13,
// i.e. -1300. 2,5 under #0 becomes 3, i.e. 30000, and a dot is accepted as the separator in
// 0.1235.
INSTANTIATE_TEST_SUITE_P(Amounts, NumberAmount,
                         ::testing::Values(TypedAmount{"", "1,005", 10100, "1,01"},
                                           TypedAmount{"", "2,675", 26800, "2,68"},
                                           TypedAmount{"", "-0,125", -1300, "-0,13"},
                                           TypedAmount{"#,##0.00", "1 234 567,891", 12345678900, "1\u00A0234\u00A0567,89"},
                                           TypedAmount{"#0", "2,5", 30000, "3"},
                                           TypedAmount{"0.000", "0.1235", 1240, "0,124"}));

TEST(NumberAmount, AmountsSetAreShownAndKeptExactly) {
    QorNumber box;
    int changes = 0;
    QObject::connect(&box, &QorNumber::Change, [&] { ++changes; });
    // 1250 units is 0.125. The text rounds half away from zero to 0,13, while Amount and Value
    // keep 0.125 exactly.
    box.setAmount(dao::Currency::fromUnits(1250));  // 0.125
    EXPECT_EQ(box.Text(), QStringLiteral("0,13"));
    EXPECT_EQ(box.Amount(), dao::Currency::fromUnits(1250));
    EXPECT_EQ(box.Value(), 0.125);
    box.setAmount(std::nullopt);
    EXPECT_EQ(box.Amount(), std::nullopt);
    // Both setAmount calls raise Change, the null one included.
    EXPECT_EQ(changes, 2);

    // An amount given as a CurrencyValue variant: 12345000 units is 1234.5, shown with grouping as
    // 1 234,50.
    box.setVariantValue(dao::CurrencyValue(dao::Currency::fromUnits(12345000)));
    EXPECT_EQ(box.Amount(), dao::Currency::fromUnits(12345000));
    EXPECT_EQ(box.Text(), QStringLiteral("1\u00A0234,50"));
    box.setValue(0.1 + 0.2);  // a number set: read as the amount it stands for
    // The double sum lies slightly off 0.3, yet Amount gives exactly 3000 units.
    EXPECT_EQ(box.Amount(), dao::Currency::fromUnits(3000));
    box.setValue(1e300);
    // 1e300 is far beyond the currency type, so reading Amount throws overflow_error.
    EXPECT_THROW(box.Amount(), std::overflow_error);
}

// An amount beyond what a stored amount keeps exactly is refused with a message naming the field
// (by its label), and the box keeps its value; up to the limit, of either sign, it is taken.
TEST(NumberAmount, AnAmountBeyondTheLimitIsRefusedNamingTheField) {
    // The scripted responder records the messages the box shows. install returns the previous
    // responder, which is put back at the end.
    auto responder = std::make_shared<ui::ScriptedResponder>();
    const auto previous = ui::install(responder);
    QWidget form;
    auto* layout = new QHBoxLayout(&form);
    // The label's buddy is the box, so FieldName takes the label's text. The & shortcut marker is
    // not part of the expected name.
    auto* label = new QLabel(QStringLiteral("&Kwota umowy"));
    auto* box = new QorNumber;
    box->setObjectName(QStringLiteral("txtWartBrutto"));
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box);
    // 9 999 999 999,99 is accepted with either sign, while anything larger is refused.
    // 9999999999,995 rounds to 10 000 000 000,00 at two places and is refused too, as is
    // 10000000000 under a five-place mask.
    const struct {
        const char* mask;
        const char* typed;
        bool taken;
    } cases[] = {
        {"", "9 999 999 999,99", true},
        {"", "-9999999999,99", true},
        {"", "10 000 000 000", false},
        {"", "9999999999,995", false},  // rounds to the mask's places first
        {"", "-10000000000", false},
        {"", "922 337 203 685 477,58", false},
        {"", "99 999 999 999 999,99", false},
        {"", "99999999999999999999", false},  // beyond the money type itself
        {"0.00000", "10000000000", false},
    };
    // Each case first resets the box to 150000 units (15,00). A refused entry therefore shows as
    // the value staying at 15,00, with no Change and exactly one new message.
    for (const auto& c : cases) {
        box->setMask(QString::fromUtf8(c.mask));
        box->setAmount(dao::Currency::fromUnits(150000));
        int changes = 0;
        // The connection is kept per case and disconnected right after typing, so counts do not
        // carry across cases.
        const auto connection = QObject::connect(box, &QorNumber::Change, [&] { ++changes; });
        const qsizetype asked = responder->messages().size();
        box->lineEdit()->selectAll();
        typeAndEnter(box->lineEdit(), QString::fromUtf8(c.typed));
        QObject::disconnect(connection);
        if (c.taken) {
            // An accepted entry must equal the currency parsed straight from the same text, and
            // must add no message.
            EXPECT_EQ(box->Amount(), dao::Currency::fromText(QString::fromUtf8(c.typed))) << c.typed;
            EXPECT_EQ(responder->messages().size(), asked) << c.typed;
            continue;
        }
        EXPECT_EQ(box->Amount(), dao::Currency::fromUnits(150000)) << c.typed;
        EXPECT_EQ(changes, 0) << c.typed;
        ASSERT_EQ(responder->messages().size(), asked + 1) << c.typed;
        // The expected message is built by KwotaPozaZakresem from the label text without the &
        // marker.
        EXPECT_EQ(responder->messages().last().text, dao::KwotaPozaZakresem(QStringLiteral("Kwota umowy"))) << c.typed;
    }
    // Without a label the box's accessible name, else its object name, stands for the field.
    QorNumber alone;
    alone.setObjectName(QStringLiteral("txtUbEmPraWart"));
    // With neither a label nor an accessible name, the object name is used. Once an accessible
    // name is set, it takes precedence.
    EXPECT_EQ(alone.FieldName(), QStringLiteral("txtUbEmPraWart"));
    alone.setAccessibleName(QStringLiteral("Ubezpieczenie emerytalne"));
    EXPECT_EQ(alone.FieldName(), QStringLiteral("Ubezpieczenie emerytalne"));
    // Restore the responder that was installed before this test.
    ui::install(previous);
}
