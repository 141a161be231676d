// Every key of the main menu works in a list window under the key bindings of the Linux desktops,
// which give a child window's frame keys of their own (Close: Ctrl+W).
#include "fixture.h"
#include "mainwindow/mdiMenu.h"

#include <QApplication>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

// The platform's theme with the key bindings of a desktop's keyboard scheme; the rest is the
// theme's the tests run under.
class KeySchemeTheme : public QPlatformTheme {
public:
    KeySchemeTheme(QPlatformTheme* base, KeyboardSchemes scheme) : base_(base), scheme_(scheme) {}
    QVariant themeHint(ThemeHint hint) const override {
        if (hint == KeyboardScheme) return int(scheme_);
        return base_ ? base_->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }
    const QPalette* palette(Palette type) const override { return base_ ? base_->palette(type) : nullptr; }
    const QFont* font(Font type) const override { return base_ ? base_->font(type) : nullptr; }

private:
    QPlatformTheme* base_;
    KeyboardSchemes scheme_;
};

// A key pressed and let go on the keyboard, as the platform delivers it to the window of `w`.
void klawisz(QWidget* w, QKeyCombination k) {
    QWindow* okno = w->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(okno, QEvent::KeyPress, k.key(),
                                                                                        k.keyboardModifiers());
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(okno, QEvent::KeyRelease, k.key(),
                                                                                        k.keyboardModifiers());
    QCoreApplication::processEvents();
}

struct Desktop {
    const char* name;
    QPlatformTheme::KeyboardSchemes scheme;
};

class MenuKeys : public mwtest::MainWindowTest, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        base_ = QGuiApplicationPrivate::platform_theme;
        theme_ = std::make_unique<KeySchemeTheme>(base_, GetParam().scheme);
        QGuiApplicationPrivate::platform_theme = theme_.get();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        QGuiApplicationPrivate::platform_theme = base_;
    }

    // The items of the main window's menus that have keys.
    QList<QAction*> withKeys() {
        QList<QAction*> out;
        const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu()) walk(a->menu());
                else if (!a->shortcuts().isEmpty()) out << a;
            }
        };
        for (QAction* a : mdi().menuBar()->actions())
            if (a->menu()) walk(a->menu());
        return out;
    }

    QPlatformTheme* base_ = nullptr;
    std::unique_ptr<KeySchemeTheme> theme_;
};

TEST_P(MenuKeys, EachKeyOfTheMenusRunsItsItemInAListWindow) {
    // The desktop's own close key is one of the menus' keys: the case the frame would take.
    ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::Close).contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    const QList<QAction*> items = withKeys();
    QStringList names;
    for (QAction* a : items) names << a->objectName();
    ASSERT_TRUE(names.contains(QStringLiteral("mnuEdycjaKopiujWiersze")));
    recordCommands(names);
    // Every item as a user with a database open finds it.
    for (QAction* a : mdi().findChildren<QAction*>()) a->setEnabled(true);
    for (QMenu* m : mdi().findChildren<QMenu*>()) m->setEnabled(true);

    mwtest::TestForm* lista = child(QStringLiteral("karTest"));
    mdi().show();
    mdi().activateWindow();
    ASSERT_TRUE(mwtest::waitFor([this] { return QApplication::activeWindow() == &mdi(); }));
    lista->setFocusPolicy(Qt::StrongFocus);
    lista->setFocus();

    for (QAction* a : items) {
        for (const QKeySequence& key : a->shortcuts()) {
            SCOPED_TRACE(a->objectName().toStdString() + " " + key.toString().toStdString());
            log_.clear();
            klawisz(lista, key[0]);
            EXPECT_EQ(log_, QStringList{QStringLiteral("run:") + a->objectName()});
        }
    }
}

TEST_P(MenuKeys, TheChildWindowStillClosesByItsOtherKey) {
    mwtest::TestForm* lista = child(QStringLiteral("karTest"));
    mdi().show();
    mdi().activateWindow();
    ASSERT_TRUE(mwtest::waitFor([this] { return QApplication::activeWindow() == &mdi(); }));
    lista->setFocus();
    log_.clear();
    klawisz(lista, Qt::CTRL | Qt::Key_F4);
    EXPECT_TRUE(log_.contains(QStringLiteral("karTest:close"))) << log_.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(LinuxDesktops, MenuKeys,
                         ::testing::Values(Desktop{"X11", QPlatformTheme::X11KeyboardScheme},
                                           Desktop{"KDE", QPlatformTheme::KdeKeyboardScheme},
                                           Desktop{"GNOME", QPlatformTheme::GnomeKeyboardScheme}),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return std::string(i.param.name); });

}  // namespace
