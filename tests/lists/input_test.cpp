// The two input boxes: a line of text, and a value chosen from a list read from the database.
#include "listtest.h"

#include "lists/frmInCmb.h"
#include "lists/frmInput.h"
#include "lists/layouts.h"
#include "platform/controls/qorcombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using liststest::ListTest;

// Runs `act` on the modal box as soon as it is shown.
void WhenShown(std::function<void(QDialog*)> act) {
    // InputText and InputCombo block in the box's own loop until it closes, so the action cannot
    // run after the call. It is started beforehand by a timer that checks every 5 ms for the
    // active modal dialog. The timer has no parent, and it stops and deletes itself at the first
    // dialog found, so act runs once per WhenShown.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

// Looks a control up by object name; findChild gives nullptr when no child has that name.
template <class T>
T* child(QDialog* box, const char* name) {
    return box->findChild<T*>(QString::fromLatin1(name));
}

// The four ways the tests close a box: the two buttons, an Escape key press sent to the dialog,
// and closing the window.
enum class Ends { Ok, Anuluj, Esc, Close };

void finish(QDialog* box, Ends how) {
    switch (how) {
    case Ends::Ok: child<QPushButton>(box, "cmdOk")->click(); break;
    case Ends::Anuluj: child<QPushButton>(box, "cmdAnuluj")->click(); break;
    case Ends::Esc: {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        break;
    }
    case Ends::Close: box->close(); break;
    }
}

struct TextCase {
    Ends how;
    const char* typed;
    const char* result;
};

class InputTextBox : public ListTest, public ::testing::WithParamInterface<TextCase> {};

// Only Ok returns the typed text, even an empty one. Anuluj, Escape and closing all return an
// empty text, whatever was typed.
TEST_P(InputTextBox, ReturnsTheTextOnlyAfterOk) {
    const TextCase& c = GetParam();
    WhenShown([&](QDialog* box) {
        child<QLineEdit>(box, "txtInput")->setText(QString::fromUtf8(c.typed));
        finish(box, c.how);
    });
    EXPECT_EQ(lists::InputText(QStringLiteral("Podaj nazwę bazy danych"), QStringLiteral("Zmiana nazwy bazy danych"),
                               QStringLiteral("Firma")),
              QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(Answers, InputTextBox,
                         ::testing::Values(TextCase{Ends::Ok, "Firma 2024", "Firma 2024"}, TextCase{Ends::Ok, "", ""},
                                           TextCase{Ends::Anuluj, "Firma 2024", ""}, TextCase{Ends::Esc, "Firma 2024", ""},
                                           TextCase{Ends::Close, "Firma 2024", ""}));

TEST_F(ListTest, EachInputBoxStartsAfreshWithItsPromptCaptionDefaultAndPlace) {
    struct Seen {
        QString title, prompt, text;
        QPoint pos;
    };
    QList<Seen> seen;
    // Records what each box shows on opening, then types over the default and confirms. A second
    // box that still showed "wpisane" would mean state carried over from the first.
    const auto record = [&](QDialog* box) {
        seen.append({box->windowTitle(), child<QLabel>(box, "labOpis")->text(), child<QLineEdit>(box, "txtInput")->text(),
                     box->pos()});
        child<QLineEdit>(box, "txtInput")->setText(QStringLiteral("wpisane"));
        finish(box, Ends::Ok);
    };
    WhenShown(record);
    lists::InputText(QStringLiteral("Pierwsze"), QStringLiteral("Jeden"), QStringLiteral("a"), 3000, 4500);
    WhenShown(record);
    lists::InputText(QStringLiteral("Drugie"), QStringLiteral("Dwa"), QStringLiteral("b"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].title, QStringLiteral("Jeden"));
    EXPECT_EQ(seen[0].prompt, QStringLiteral("Pierwsze"));
    EXPECT_EQ(seen[0].text, QStringLiteral("a"));
    // The position is given in twips and converted to pixels. Without a position, the second box
    // opens at 3045, 3330 twips.
    EXPECT_EQ(seen[0].pos, QPoint(lists::TwipsToPixels(3000), lists::TwipsToPixels(4500)));
    EXPECT_EQ(seen[1].title, QStringLiteral("Dwa"));
    EXPECT_EQ(seen[1].prompt, QStringLiteral("Drugie"));
    EXPECT_EQ(seen[1].text, QStringLiteral("b"));
    EXPECT_EQ(seen[1].pos, QPoint(lists::TwipsToPixels(3045), lists::TwipsToPixels(3330)));
}

struct ComboCase {
    Ends how;
    QVariant defaultValue;
    // Together with result: an invalid result means InputCombo must return an invalid value.
    QVariant choose;  // invalid: leave the choice as it is
    QVariant result;
};

class InputComboBox : public ListTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(InputComboBox, ReturnsTheChosenValueOnlyAfterOk) {
    const ComboCase& c = GetParam();
    // Five goods give the combo five entries from the query below.
    Goods(5);
    QVariant preset;
    WhenShown([&](QDialog* box) {
        auto* combo = child<controls::QorCombo>(box, "cmbInput");
        preset = combo->Value();
        EXPECT_EQ(combo->ListCount(), 5);
        if (c.choose.isValid()) combo->setValue(c.choose);
        finish(box, c.how);
    });
    const dao::Value v = lists::InputCombo(QStringLiteral("Podaj nazwę"), QStringLiteral("Wybór"), c.defaultValue, 2000, 800,
                                           QStringLiteral("SELECT ind, nazwa FROM towary ORDER BY ind"));
    // With an invalid default both sides read 0 through toInt, so only a numeric default is really
    // compared.
    EXPECT_EQ(preset.toInt(), c.defaultValue.toInt());
    EXPECT_EQ(v.isValid(), c.result.isValid());
    if (c.result.isValid()) {
        EXPECT_EQ(v.toInt(), c.result.toInt());
    }
}

// Ok returns the chosen 3, the untouched default 2, or an invalid value when nothing was set.
// Anuluj after choosing 4, and closing after choosing 3, both return an invalid value.
INSTANTIATE_TEST_SUITE_P(Answers, InputComboBox,
                         ::testing::Values(ComboCase{Ends::Ok, QVariant(), 3, 3}, ComboCase{Ends::Ok, QVariant(), QVariant(), QVariant()},
                                           ComboCase{Ends::Ok, 2, QVariant(), 2}, ComboCase{Ends::Anuluj, 2, 4, QVariant()},
                                           ComboCase{Ends::Close, QVariant(), 3, QVariant()}));

TEST_F(ListTest, AChoiceBoxWithoutSqlStaysEmptyAndAFailingQueryReachesTheCaller) {
    // Starts at -1, so a 0 afterwards shows the action ran on a box with an empty list.
    int entries = -1;
    WhenShown([&](QDialog* box) {
        entries = child<controls::QorCombo>(box, "cmbInput")->ListCount();
        finish(box, Ends::Ok);
    });
    // Without SQL the list stays empty, and even Ok with a default of 1 returns an invalid value.
    EXPECT_FALSE(lists::InputCombo(QStringLiteral("p"), QStringLiteral("c"), 1, std::nullopt, std::nullopt, QString()).isValid());
    EXPECT_EQ(entries, 0);
    EXPECT_THROW(lists::InputCombo(QStringLiteral("p"), QStringLiteral("c"), QVariant(), std::nullopt, std::nullopt,
                                   QStringLiteral("SELECT nic FROM brak")),
                 dao::DaoError);
    // After the failing query throws, no modal box is left active.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
