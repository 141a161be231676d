// Cut, copy and paste of the "Edycja" menu work on the selection and the cursor.
#include "mainwindow/fixture.h"
#include "mainwindow/mdiMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Tests the Edycja menu's cut, copy and paste on a focused QLineEdit and a QTextEdit held in a
// separate shown window. It also tests which of these items opening the menu enables. Each
// EditCase sets the clipboard and either a selection or a caret, triggers the item through mdi(),
// then compares the text and the clipboard. The same table runs against both controls, so the two
// must behave alike. Because the test goes through the application's focus widget and the system
// clipboard, SetUp waits for the window to activate and focus() waits for focus before anything is
// triggered.
struct EditCase {
    const char* name;
    const char* item;
    // selStart is a character offset into "abcdef"; for example, 2 with selLength 2 selects "cd".
    int selStart;  // -1: no selection, the cursor at `cursor`
    int selLength;
    int cursor;
    // The clipboard text set before the command runs, so each case can tell whether the command
    // changed the clipboard or left it alone.
    const char* clipboardBefore;
    const char* textAfter;
    const char* clipboardAfter;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edit : public mwtest::MainWindowTest, public ::testing::WithParamInterface<EditCase> {
protected:
    // A window with a text box and a text editor, the text box focused.
    void SetUp() override {
        MainWindowTest::SetUp();
        mdi();
        // host_ owns the layout and both controls as Qt children. TearDown resets it before the
        // base TearDown, so these widgets are gone before the main window is.
        host_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host_.get());
        line_ = new QLineEdit(QStringLiteral("abcdef"), host_.get());
        text_ = new QTextEdit(host_.get());
        text_->setPlainText(QStringLiteral("abcdef"));
        layout->addWidget(line_);
        layout->addWidget(text_);
        host_->show();
        host_->activateWindow();
        // Window activation is asynchronous; waitFor polls for up to a second and fails the test
        // if the window never becomes active.
        ASSERT_TRUE(mwtest::waitFor([this] { return QApplication::activeWindow() == host_.get(); }));
    }
    void TearDown() override {
        host_.reset();
        MainWindowTest::TearDown();
    }
    void focus(QWidget* w) {
        w->setFocus();
        ASSERT_TRUE(mwtest::waitFor([w] { return QApplication::focusWidget() == w; }));
    }

    std::unique_ptr<QWidget> host_;
    QLineEdit* line_ = nullptr;
    QTextEdit* text_ = nullptr;
};

TEST_P(Edit, InATextBox) {
    const EditCase& c = GetParam();
    focus(line_);
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboardBefore));
    if (c.selStart >= 0) line_->setSelection(c.selStart, c.selLength);
    else line_->setCursorPosition(c.cursor);
    mdi().item(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(line_->text(), QString::fromUtf8(c.textAfter));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboardAfter));
}

TEST_P(Edit, InATextEditor) {
    const EditCase& c = GetParam();
    focus(text_);
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboardBefore));
    QTextCursor cur = text_->textCursor();
    // The anchor is placed at the selection start, then moved to start + length with KeepAnchor;
    // with no selection, only the caret moves.
    cur.setPosition(c.selStart >= 0 ? c.selStart : c.cursor);
    if (c.selStart >= 0) cur.setPosition(c.selStart + c.selLength, QTextCursor::KeepAnchor);
    text_->setTextCursor(cur);
    mdi().item(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(text_->toPlainText(), QString::fromUtf8(c.textAfter));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboardAfter));
}

// In the last case, a cut with no selection changes neither the text nor the clipboard, which
// keeps "x".
INSTANTIATE_TEST_SUITE_P(
    Commands, Edit,
    ::testing::Values(EditCase{"cut takes the selection only", "mnuEdycjaWytnij", 2, 2, 0, "x", "abef", "cd"},
                      EditCase{"copy leaves the text", "mnuEdycjaKopiuj", 1, 3, 0, "x", "abcdef", "bcd"},
                      EditCase{"paste goes in at the cursor", "mnuEdycjaWklej", -1, 0, 3, "XY", "abcXYdef", "XY"},
                      EditCase{"paste replaces the selection", "mnuEdycjaWklej", 1, 2, 0, "XY", "aXYdef", "XY"},
                      EditCase{"cut without a selection does nothing", "mnuEdycjaWytnij", -1, 0, 2, "x", "abcdef", "x"}));

TEST_F(Edit, OpeningTheMenuOffersWhatTheFocusedControlAllows) {
    QAction* wytnij = mdi().item(QStringLiteral("mnuEdycjaWytnij"));
    QAction* kopiuj = mdi().item(QStringLiteral("mnuEdycjaKopiuj"));
    QAction* wklej = mdi().item(QStringLiteral("mnuEdycjaWklej"));
    QMenu* menu = mdi().item(QStringLiteral("mnuEdycja"))->menu();
    const auto state = [&] { return QList<bool>{wytnij->isEnabled(), kopiuj->isEnabled(), wklej->isEnabled()}; };

    focus(line_);
    // With an empty clipboard and no selection, all three items must be off; paste depends on the
    // clipboard holding text.
    QApplication::clipboard()->clear();
    line_->deselect();
    emit menu->aboutToShow();
    EXPECT_EQ(state(), (QList<bool>{false, false, false}));
    line_->setSelection(0, 1);
    QApplication::clipboard()->setText(QStringLiteral("t"));
    emit menu->aboutToShow();
    EXPECT_EQ(state(), (QList<bool>{true, true, true}));

    // A control without text leaves cut and copy off.
    auto* button = new QWidget(host_.get());
    button->setFocusPolicy(Qt::StrongFocus);
    button->show();
    focus(button);
    emit menu->aboutToShow();
    EXPECT_EQ(state(), (QList<bool>{false, false, true}));
}

}  // namespace
