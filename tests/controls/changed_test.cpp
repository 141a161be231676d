/*
 * Checks the changed-flag helpers on a form that holds one widget of each kind the flag covers.
 * Each parameterised case clears every flag after TrackChanges has hooked the form. It then makes
 * one change, by a program call or a simulated key press, and expects only that control's flag to
 * rise. Further tests check that a text label and the inner parts of composite controls get no
 * flag, and that re-setting an unchanged value raises nothing. They also check that SetTabStop
 * reaches an inner edit line and that SameValue compares variants the same way in both directions.
 */
#include "controls/helpers.h"
#include "platform/controls/controls.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qornumber.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

using namespace controls;

namespace {

// A form with one control of every kind that keeps a changed flag.
struct Form : QWidget {
    // Every widget is created as a child of the form, so the form deletes it and TrackChanges on
    // the form is expected to reach it.
    QLineEdit* txt = new QLineEdit(this);
    QComboBox* cmb = new QComboBox(this);
    QCheckBox* cb = new QCheckBox(this);
    QTextEdit* rtf = new QTextEdit(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    QLabel* img = new QLabel(this);
    // Unlike img, caption is left out of flagged(), and the helper test expects it to carry no
    // flag at all.
    QLabel* caption = new QLabel(QStringLiteral("Nazwa"), this);
    QorNumber* num = new QorNumber(this);
    QorDate* date = new QorDate(this);
    QorCombo* qcmb = new QorCombo(this);
    QorClick* click = new QorClick(this);

    // The combo gets a second item, the picture label a pixmap and the choice control one entry,
    // so the cases that pick index 1, replace the picture or choose value 1 have a real change to
    // make.
    Form() {
        cmb->addItems({QStringLiteral("a"), QStringLiteral("b")});
        QPixmap logo(4, 4);
        logo.fill(Qt::red);
        img->setPixmap(logo);
        qcmb->AddEntry(1, QStringLiteral("Jeden"));
    }
    // These are the ten widgets expected to carry a flag; caption is the only child left out.
    QList<QWidget*> flagged() const { return {txt, cmb, cb, rtf, memo, img, num, date, qcmb, click}; }
    // Stops at the first flagged widget whose flag is up.
    bool anyChanged() const {
        for (QWidget* w : flagged())
            if (DataChanged(w)) return true;
        return false;
    }
};

// The name labels the case in test output, change performs the edit, and control names the one
// widget whose flag alone should rise.
struct ChangeCase {
    const char* name;
    std::function<void(Form&)> change;
    std::function<QWidget*(Form&)> control;
};

// Lets googletest print a case by its name instead of dumping its bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ChangedFlag : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedFlag, ProgramAndUserChangesRaiseOnlyThatControlsFlag) {
    Form form;
    TrackChanges(&form);
    TrackChanges(&form);  // a second call hooks nothing twice
    // Clearing every flag first makes the checks independent of whatever state the
    // construction-time fills or TrackChanges left behind.
    for (QWidget* w : form.flagged()) {
        ASSERT_TRUE(HasChangedFlag(w));
        SetDataChanged(w, false);
    }
    EXPECT_FALSE(form.anyChanged());
    GetParam().change(form);
    QWidget* changed = GetParam().control(form);
    // Each flagged widget must match: raised for the changed one and lowered for all others, so a
    // change that also flags a sibling fails here.
    for (QWidget* w : form.flagged()) EXPECT_EQ(DataChanged(w), w == changed) << GetParam().name;
    // Lowering that one flag must bring the whole form back to unchanged.
    SetDataChanged(changed, false);
    EXPECT_FALSE(form.anyChanged());
}

// The two typed cases send a key with code 0 and only text, as a character key does. The number
// case types into the inner line edit, yet expects the number control's flag, not the edit line's.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChangedFlag,
    ::testing::Values(
        ChangeCase{"line edit by program", [](Form& f) { f.txt->setText("x"); }, [](Form& f) -> QWidget* { return f.txt; }},
        ChangeCase{"line edit by user", [](Form& f) { testcontrols::pressKey(f.txt, 0, "q"); },
                   [](Form& f) -> QWidget* { return f.txt; }},
        ChangeCase{"combo", [](Form& f) { f.cmb->setCurrentIndex(1); }, [](Form& f) -> QWidget* { return f.cmb; }},
        ChangeCase{"check box", [](Form& f) { f.cb->setChecked(true); }, [](Form& f) -> QWidget* { return f.cb; }},
        ChangeCase{"rich text", [](Form& f) { f.rtf->setHtml("<b>x</b>"); }, [](Form& f) -> QWidget* { return f.rtf; }},
        ChangeCase{"plain text", [](Form& f) { f.memo->setPlainText("x"); }, [](Form& f) -> QWidget* { return f.memo; }},
        ChangeCase{"picture", [](Form& f) { SetPicture(f.img, QPixmap(2, 2)); }, [](Form& f) -> QWidget* { return f.img; }},
        ChangeCase{"number", [](Form& f) { f.num->setValue(3.0); }, [](Form& f) -> QWidget* { return f.num; }},
        ChangeCase{"number typed", [](Form& f) { testcontrols::pressKey(f.num->lineEdit(), 0, "7"); },
                   [](Form& f) -> QWidget* { return f.num; }},
        ChangeCase{"date", [](Form& f) { f.date->setText("2024-02-29"); }, [](Form& f) -> QWidget* { return f.date; }},
        ChangeCase{"choice", [](Form& f) { f.qcmb->setValue(1); }, [](Form& f) -> QWidget* { return f.qcmb; }},
        ChangeCase{"click text", [](Form& f) { f.click->setText("/tmp"); }, [](Form& f) -> QWidget* { return f.click; }}));

// The inner line edits of the number and click controls and the inner combo box of the choice
// control are expected to have no flag of their own, so only the outer control is tracked.
TEST(ChangedFlagHelpers, PartsOfControlsAndPlainLabelsKeepNoFlag) {
    Form form;
    TrackChanges(&form);
    EXPECT_FALSE(HasChangedFlag(form.caption));
    EXPECT_FALSE(HasChangedFlag(form.num->lineEdit()));
    EXPECT_FALSE(HasChangedFlag(form.click->lineEdit()));
    EXPECT_FALSE(HasChangedFlag(form.qcmb->comboBox()));
    SetDataChanged(form.caption, true);  // refused quietly
    EXPECT_FALSE(DataChanged(form.caption));
}

// Repeating a setter with the value already shown, "abc" and 5.0, must leave a cleared flag down.
TEST(ChangedFlagHelpers, SettingTheSameValueIsNoChange) {
    Form form;
    TrackChanges(&form);
    form.txt->setText("abc");
    form.num->setValue(5.0);
    SetDataChanged(form.txt, false);
    SetDataChanged(form.num, false);
    form.txt->setText("abc");
    form.num->setValue(5.0);
    EXPECT_FALSE(DataChanged(form.txt));
    EXPECT_FALSE(DataChanged(form.num));
}

// On a composite control SetTabStop must switch Qt::TabFocus on its inner line edit; on a plain
// line edit it acts on the widget itself.
TEST(ChangedFlagHelpers, TabStopReachesTheInnerWidget) {
    QorNumber num;
    SetTabStop(&num, false);
    EXPECT_FALSE(num.lineEdit()->focusPolicy() & Qt::TabFocus);
    SetTabStop(&num, true);
    EXPECT_TRUE(num.lineEdit()->focusPolicy() & Qt::TabFocus);
    QLineEdit plain;
    SetTabStop(&plain, false);
    EXPECT_FALSE(plain.focusPolicy() & Qt::TabFocus);
}

struct SameCase {
    QVariant a, b;
    bool same;
};

// An invalid variant prints as Null so the case names stay readable.
void PrintTo(const SameCase& c, std::ostream* os) {
    *os << (c.a.isValid() ? c.a.toString().toStdString() : "Null") << " vs "
        << (c.b.isValid() ? c.b.toString().toStdString() : "Null");
}

class SameValueCases : public ::testing::TestWithParam<SameCase> {};

// Each pair is tried both ways round, so SameValue must be symmetric.
TEST_P(SameValueCases, MatchesAsTheChoiceControlsDo) {
    EXPECT_EQ(SameValue(GetParam().a, GetParam().b), GetParam().same);
    EXPECT_EQ(SameValue(GetParam().b, GetParam().a), GetParam().same);
}

// Numbers match numbers of another type and their decimal text, even with a leading zero (5 and
// "05"). Two strings match only by exact text, so "5" and "05" differ and case counts. An invalid
// variant matches only another invalid one, not an empty string or 0.
INSTANTIATE_TEST_SUITE_P(
    Values, SameValueCases,
    ::testing::Values(SameCase{QVariant(), QVariant(), true}, SameCase{QVariant(), QString(""), false},
                      SameCase{QVariant(), 0, false}, SameCase{qint64(5), 5, true},
                      SameCase{qint64(5), QString("5"), true}, SameCase{5, QString("05"), true},
                      SameCase{5.0, 5, true}, SameCase{QString("5"), QString("05"), false},
                      SameCase{QString("abc"), QString("ABC"), false}, SameCase{0, QString(""), false},
                      SameCase{1, QString("12"), false}));
