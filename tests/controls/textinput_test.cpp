// A NUL in text the user pastes into a box is dropped, and the rest of the text stays: in a plain
// line edit, in a date box (whose value would otherwise be lost) and in a text edit.
#include "platform/controls/qordate.h"
#include "platform/controls/textinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace controls;

namespace {

QString zNul(const char* przed, const char* po) {
    return QString::fromUtf8(przed) + QChar(u'\0') + QString::fromUtf8(po) + QChar(u'\0');
}

class TextInput : public ::testing::Test {
protected:
    void SetUp() override {
        InstallTextInputFilter(qApp);
        InstallTextInputFilter(qApp);  // once is enough; a second call adds nothing
    }
    void TearDown() override { QApplication::clipboard()->clear(); }
};

TEST_F(TextInput, APastedNulIsDroppedAndTheRestKept) {
    QLineEdit linia;
    linia.setText(QStringLiteral("ab"));
    linia.show();
    linia.setCursorPosition(1);
    QApplication::clipboard()->setText(zNul("Kowal", "ski"));
    linia.paste();
    EXPECT_EQ(linia.text(), QStringLiteral("aKowalskib"));
    EXPECT_EQ(linia.cursorPosition(), 9) << "the cursor stays after what was pasted";

    QorDate data;
    static_cast<QWidget&>(data).show();
    // The date box takes only digits and dots: the paste key still brings the date in.
    QApplication::clipboard()->setText(zNul("02.06.", "2024"));
    QKeyEvent wklej(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(data.lineEdit(), &wklej);
    emit data.lineEdit()->editingFinished();
    ASSERT_TRUE(data.Value().has_value());
    EXPECT_EQ(*data.Value(), QDate(2024, 6, 2));

    QPlainTextEdit zwykly;
    QTextEdit bogaty;
    zwykly.show();
    bogaty.show();
    QApplication::clipboard()->setText(zNul("Umowa\n", "zlecenia"));
    zwykly.paste();
    bogaty.paste();
    EXPECT_EQ(zwykly.toPlainText(), QStringLiteral("Umowa\nzlecenia"));
    EXPECT_EQ(bogaty.toPlainText(), QStringLiteral("Umowa\nzlecenia"));
    EXPECT_EQ(BezNul(zNul("", "")), QString());
}

}  // namespace
