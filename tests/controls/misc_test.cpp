/*
 * Tests the smaller controls: QorDate parsing and entry, QorClick, QorUpDown, QorColor number
 * conversions and its chooser menu, lost focus on a composite control, palette forwarding, and
 * design properties set by name. Several setters, for date, up-down and colour, raise Change even
 * for an unchanged value. BlockClick holds Change back but lets the value and the changed flag
 * move. The colour dialog is answered by a ScriptedResponder installed through ui::install, and
 * the previous responder is put back afterwards.
 */
#include "controls/helpers.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qorupdown.h"
#include "platform/ui/scripted.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace controls;

struct DateCase {
    const char* text;
    QDate date;  // invalid: no date
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class DateParse : public ::testing::TestWithParam<DateCase> {};

// Parse returns an optional: a valid expected date requires that value, and an invalid one
// requires no value.
TEST_P(DateParse, ReadsTheTypedForms) {
    const auto got = QorDate::Parse(QString::fromUtf8(GetParam().text));
    if (GetParam().date.isValid()) {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, GetParam().date);
    } else {
        EXPECT_FALSE(got.has_value());
    }
}

// Accepted forms are year-month-day with or without leading zeros, day.month.year, and eight
// digits for year, month and day. 29 February of a non-leap year, empty text and words give
// nothing.
INSTANTIATE_TEST_SUITE_P(Forms, DateParse,
                         ::testing::Values(DateCase{"2024-02-29", QDate(2024, 2, 29)},
                                           DateCase{"2024-2-9", QDate(2024, 2, 9)},
                                           DateCase{"31.01.2024", QDate(2024, 1, 31)},
                                           DateCase{"1.3.2024", QDate(2024, 3, 1)},
                                           DateCase{"20240315", QDate(2024, 3, 15)},
                                           DateCase{"2023-02-29", QDate()}, DateCase{"", QDate()},
                                           DateCase{"jutro", QDate()}));

TEST(Date, NullableWithChangeOnEverySetAndTypedDatesTakenOverOnEnter) {
    QorDate box;
    int changes = 0;
    QObject::connect(&box, &QorDate::Change, [&] { ++changes; });
    EXPECT_FALSE(box.Value().has_value());
    // Both sets and the clearing setText raise Change, the second despite the same date, which
    // makes 3; the date shows as dd.MM.yyyy.
    box.setValue(QDate(2024, 1, 31));
    box.setValue(QDate(2024, 1, 31));
    EXPECT_EQ(box.Text(), QStringLiteral("31.01.2024"));
    box.setText(QString());
    EXPECT_FALSE(box.Value().has_value());
    EXPECT_EQ(changes, 3);

    // Typed text is taken over on Enter and shown again in day.month.year form, raising one more
    // Change.
    testcontrols::typeAndEnter(box.lineEdit(), QStringLiteral("14.02.2024"));
    EXPECT_EQ(box.Value(), QDate(2024, 2, 14));
    EXPECT_EQ(box.Text(), QStringLiteral("14.02.2024"));
    EXPECT_EQ(changes, 4);

    // Not a date: the box shows its date again and nothing changes.
    box.lineEdit()->selectAll();
    // Month 13 makes the text no date.
    testcontrols::typeAndEnter(box.lineEdit(), QStringLiteral("2024-13-01"));
    EXPECT_EQ(box.Value(), QDate(2024, 2, 14));
    EXPECT_EQ(changes, 4);

    box.setBlockClick(true);
    // A date-time text is accepted and its date kept; under BlockClick it raises no Change.
    box.setVariantValue(QStringLiteral("2024-05-06 00:00:00"));
    EXPECT_EQ(box.Value(), QDate(2024, 5, 6));
    EXPECT_EQ(changes, 4);
}

// The value and the shown text are separate, so setting the text keeps 17. The test expects two
// Changes from setValue(17) and the two equal setText calls, one more from a typed character, and
// only ButtonClick from the button.
TEST(Click, TextValueButtonAndChange) {
    QorClick box;
    box.setButtonText(QStringLiteral("Przeglądaj..."));
    int changes = 0, buttons = 0;
    QObject::connect(&box, &QorClick::Change, [&] { ++changes; });
    QObject::connect(&box, &QorClick::ButtonClick, [&] { ++buttons; });
    box.setValue(17);
    box.setText(QStringLiteral("Nowak Jan"));
    box.setText(QStringLiteral("Nowak Jan"));
    EXPECT_EQ(box.Value().toInt(), 17);
    EXPECT_EQ(changes, 2);
    testcontrols::pressKey(box.lineEdit(), 0, QStringLiteral("!"));
    EXPECT_EQ(changes, 3);
    box.button()->click();
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(box.button()->text(), QStringLiteral("Przeglądaj..."));
}

// setRange(0, 60) clamps 99 to 60, and the text abc gives 0; all four setters count, repeats
// included. Under BlockClick an arrow step moves 0 to 1 without Change but still raises the flag.
TEST(UpDown, KeptInRangeWithChangeOnEverySet) {
    QorUpDown up;
    up.setRange(0, 60);
    up.setMaxLength(2);
    int changes = 0;
    QObject::connect(&up, &QorUpDown::Change, [&] { ++changes; });
    up.setValue(5);
    up.setValue(5);
    up.setValue(99);
    EXPECT_EQ(up.Value(), 60);
    up.setText(QStringLiteral("abc"));
    EXPECT_EQ(up.Value(), 0);
    EXPECT_EQ(changes, 4);
    up.setBlockClick(true);
    up.spinBox()->stepUp();  // as the arrow does
    EXPECT_EQ(up.Value(), 1);
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(up.DataChanged());
}

struct ColorCase {
    qint64 value;
    QColor color;
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.value; }

class ColorNumbers : public ::testing::TestWithParam<ColorCase> {};

// Stored numbers keep red in the low byte and blue in the high byte, so 0x0000FF is pure red and
// 0xFF0000 pure blue; 1 yields the colour passed as the second argument.
TEST_P(ColorNumbers, StoredNumbersGiveTheirColour) {
    EXPECT_EQ(QorColor::ToQColor(GetParam().value, Qt::magenta), GetParam().color);
}

// -2147483624 and 0x80000018 are the same 32-bit pattern read signed and unsigned, and both must
// give the palette's ToolTipBase; 0x80000005 must give Base.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ColorNumbers,
    ::testing::Values(ColorCase{0, QColor(0, 0, 0)}, ColorCase{16777215, QColor(255, 255, 255)},
                      ColorCase{0x0000FF, QColor(255, 0, 0)}, ColorCase{0xFF0000, QColor(0, 0, 255)},
                      ColorCase{1, QColor(Qt::magenta)},
                      ColorCase{-2147483624, QApplication::palette().color(QPalette::ToolTipBase)},
                      ColorCase{0x80000018, QApplication::palette().color(QPalette::ToolTipBase)},
                      ColorCase{0x80000005, QApplication::palette().color(QPalette::Base)}));

// FromQColor packs blue, green and red from the high byte to the low, so (0x12, 0x34, 0x56) gives
// 0x563412. Automatic reads back as 1, and setting it twice raises Change twice.
TEST(Color, RoundTripAndChangeOnSet) {
    EXPECT_EQ(QorColor::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    QorColor chooser;
    int changes = 0;
    QObject::connect(&chooser, &QorColor::Change, [&] { ++changes; });
    chooser.setValue(QorColor::Automatic);
    chooser.setValue(QorColor::Automatic);
    EXPECT_EQ(chooser.Value(), 1);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(chooser.DataChanged());
}

TEST(Color, ChoiceThroughTheDialogSeamAndTheAutomaticColour) {
    auto scripted = std::make_shared<ui::ScriptedResponder>();
    auto previous = ui::install(scripted);
    QorColor chooser;
    // The starting colour is set under BlockClick and the flag cleared, so only the menu actions
    // below count.
    chooser.setBlockClick(true);
    chooser.setValue(0x0000FF);
    chooser.setBlockClick(false);
    chooser.setDataChanged(false);
    int changes = 0;
    QObject::connect(&chooser, &QorColor::Change, [&] { ++changes; });
    // Action 0 sets the automatic colour and action 1 asks the installed responder for a colour.
    const auto actions = chooser.button()->menu()->actions();
    ASSERT_EQ(actions.size(), 2);

    // The queued answer (0, 128, 255) is stored as 0xFF8000, with blue FF, green 80 and red 00.
    scripted->queueColor(QColor(0, 128, 255));
    actions[1]->trigger();
    ASSERT_EQ(scripted->colors().size(), 1);
    EXPECT_EQ(scripted->colors()[0], QColor(255, 0, 0));  // the dialog starts at the current colour
    EXPECT_EQ(chooser.Value(), 0xFF8000);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(chooser.DataChanged());

    scripted->queueColor(std::nullopt);  // cancelled: nothing changes
    actions[1]->trigger();
    EXPECT_EQ(chooser.Value(), 0xFF8000);
    EXPECT_EQ(changes, 1);

    // The automatic action sets Automatic and raises Change.
    actions[0]->trigger();
    EXPECT_EQ(chooser.Value(), QorColor::Automatic);
    EXPECT_EQ(changes, 2);
    // Restores the previous responder so later tests are not answered by this script.
    ui::install(previous);
}

// The form is shown and made active so setFocus really moves focus. Focus moving from the click
// control's edit line to its own button does not count as leaving; moving to another widget raises
// LostFocus once.
TEST(Focus, LostFocusWhenTheFocusLeavesTheWholeControl) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* click = new QorClick;
    auto* other = new QLineEdit;
    layout->addWidget(click);
    layout->addWidget(other);
    form.show();
    QApplication::setActiveWindow(&form);
    int lost = 0;
    QObject::connect(click, &QorClick::LostFocus, [&] { ++lost; });
    click->lineEdit()->setFocus(Qt::OtherFocusReason);
    click->button()->setFocus(Qt::TabFocusReason);  // inside the control: not a leave
    EXPECT_EQ(lost, 0);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(lost, 1);
}

TEST(Palette, ColoursGivenToAControlReachItsEditLine) {
    // Disabled fields are painted through the control's palette.
    QorDate box;
    // A Base colour set on the control is expected to appear on its inner line edit.
    QPalette pal = box.palette();
    pal.setColor(QPalette::Base, QColor(1, 2, 3));
    box.setPalette(pal);
    EXPECT_EQ(box.lineEdit()->palette().color(QPalette::Base), QColor(1, 2, 3));
}

// QObject::setProperty returns true only for declared properties, so these checks confirm the
// names exist. Setting NullString shows the empty row at index 0 at once, and Mask "#0" gives 0
// decimals.
TEST(DesignProperties, WindowFilesCanSetTheControlsByPropertyName) {
    QorCombo combo;
    EXPECT_TRUE(combo.setProperty("Slownik", QStringLiteral("SWGZB")));
    EXPECT_TRUE(combo.setProperty("sql", QStringLiteral("SELECT indgzb, nazwa FROM swgzb ORDER BY nazwa")));
    EXPECT_TRUE(combo.setProperty("NullString", QStringLiteral("(brak)")));
    EXPECT_EQ(combo.Slownik(), QStringLiteral("SWGZB"));
    EXPECT_EQ(combo.comboBox()->itemText(0), QStringLiteral("(brak)"));
    QorNumber number;
    EXPECT_TRUE(number.setProperty("Mask", QStringLiteral("#0")));
    EXPECT_TRUE(number.setProperty("MaxValue", 100.0));
    EXPECT_TRUE(number.setProperty("CheckRange", true));
    EXPECT_EQ(number.Decimals(), 0);
    EXPECT_TRUE(number.CheckRange());
}
