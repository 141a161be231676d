// The window's life: minimising and maximising, the splash window and the about box.
#include "core/database.h"
#include "core/registry.h"
#include "core/state.h"
#include "core/settings.h"
#include "lists/layouts.h"
#include "lists/services.h"
#include "mainwindow/fixture.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/menustate.h"
#include "platform/controls/qorcombo.h"
#include "support/faces.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

namespace {

using mwtest::MainWindowTest;
using mwtest::TestForm;

TEST_F(MainWindowTest, MinimisingHidesPickersAndDocumentFormsMaximisingBringsBackTheForms) {
    mdiMenu& w = mdi();
    TestForm* umowa = form(QStringLiteral("dokUMUMO"));
    TestForm* rachunek = form(QStringLiteral("dokUMRCH"));
    TestForm* picker = form(QStringLiteral("dajSWBIO"));
    TestForm* other = form(QStringLiteral("dlgParUmowy"));
    w.showMinimized();
    EXPECT_FALSE(umowa->isVisible() || rachunek->isVisible() || picker->isVisible());
    EXPECT_TRUE(other->isVisible());
    w.showMaximized();
    EXPECT_TRUE(umowa->isVisible() && rachunek->isVisible());
    EXPECT_FALSE(picker->isVisible());  // shown again when it is next used
    EXPECT_EQ(w.panelText(1), QStringLiteral(" "));
    w.showMinimized();
    w.showNormal();
    EXPECT_FALSE(umowa->isVisible() || picker->isVisible());
}

// Without a database the status bar says how to open one, also after the window is maximised;
// opening one takes the hint away.
TEST_F(MainWindowTest, WithoutADatabaseTheStatusBarSaysHowToOpenOne) {
    mdiMenu& w = mdi();
    const QString brak = QStringLiteral("Brak otwartej bazy danych. Otwórz bazę: Baza → Otwórz…");
    mainwindow::MenuBazaEnable(false);
    EXPECT_EQ(w.panelText(1), brak);
    w.showMinimized();
    w.showMaximized();
    EXPECT_EQ(w.panelText(1), brak);
    mainwindow::MenuBazaEnable(true);
    EXPECT_EQ(w.panelText(1), QStringLiteral(" "));
}

TEST_F(MainWindowTest, SplashShowsTheVersionAndGoesWithAClickOrTheMainWindow) {
    frmSplash* splash = frmSplash::Show();
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblWersja"))->text(), QStringLiteral("Wersja 2.4.37"));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splash, &click);
    EXPECT_TRUE(mwtest::waitFor([] { return frmSplash::Instance() == nullptr; }));

    frmSplash::Show();
    mdi();
    EXPECT_TRUE(mwtest::waitFor([] { return frmSplash::Instance() == nullptr; }));
    EXPECT_TRUE(mdi().isVisible());
}

TEST_F(MainWindowTest, AboutBoxNamesTheProgramItsVersionAndLinksToItsPage) {
    frmAbout about(&mdi());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("O programie"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("labTitle"))->text(), QStringLiteral("Brenvo Zelmor"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("program pakietu Brenvo Firma"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Wersja: 2.4.37"));
    QLabel* link = about.findChild<QLabel*>(QStringLiteral("lblProducent"));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->toolTip().isEmpty());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    EXPECT_EQ(user_->urls(), QStringList{link->toolTip()});
    about.show();
    about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_FALSE(about.isVisible());
}

TEST_F(MainWindowTest, CloseCommandEndsTheMainWindow) {
    mdiMenu& w = mdi();
    ASSERT_TRUE(w.isVisible());
    w.item(QStringLiteral("mnuZakoncz"))->trigger();
    EXPECT_FALSE(w.isVisible());
}


TEST_F(MainWindowTest, KeyStatePanelsFollowInsertCapsAndNumLock) {
    mdiMenu& w = mdi();
    const auto press = [](int key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mdiMenu::Instance();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    EXPECT_FALSE(w.panelEnabled(7));
    press(Qt::Key_Insert);
    EXPECT_TRUE(w.panelEnabled(7));
    press(Qt::Key_CapsLock);
    press(Qt::Key_Insert);
    EXPECT_FALSE(w.panelEnabled(7));
    EXPECT_TRUE(w.panelEnabled(5));
    EXPECT_FALSE(w.panelEnabled(6));
}

// On a bar as wide as the one they were saved from (a desktop's 1366 pixels, where every toolbar
// button shows beside them).
TEST_F(MainWindowTest, BandWidthsComeBackAtTheNextStart) {
    const auto naEkranie = [](mdiMenu& w) {
        w.showNormal();
        w.resize(1366, 768);
        mwtest::waitFor([&] { return w.coolMenu->width() >= 1340; });
        QCoreApplication::processEvents();
    };
    {
        mdiMenu& w = mdi();
        naEkranie(w);
        QList<int> sizes = w.coolMenu->sizes();
        sizes[1] += 40;
        sizes[2] -= 40;
        w.coolMenu->setSizes(sizes);
        ASSERT_TRUE(w.close());
    }
    const int saved = core::RegStringRead(lists::BarsKey(QStringLiteral("Zelmor")), QStringLiteral("Bar 2 Width"), QString()).toInt();
    EXPECT_GT(saved, 0);
    mdiMenu again;
    naEkranie(again);
    EXPECT_EQ(again.coolMenu->sizes()[1] * 15, saved);
}

// The window is shown before the window manager gives it the whole screen, so the saved band
// widths meet a narrower bar first: every start at 1366 pixels still shows every toolbar button,
// and a start on a bar as wide as the last one brings the bands back as they were.
TEST_F(MainWindowTest, EveryStartAt1366ShowsEveryToolbarButton) {
    QList<int> poprzednie;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        mdiMenu w;
        w.showNormal();
        w.resize(900, 700);
        QCoreApplication::processEvents();
        w.resize(1366, 768);
        mwtest::waitFor([&] { return w.coolMenu->width() >= 1340; });
        QCoreApplication::processEvents();
        for (QAction* a : w.toolButtons()) {
            if (!a->isSeparator()) {
                EXPECT_TRUE(w.toolMenu->widgetForAction(a)->isVisible()) << a->text().toStdString();
            }
        }
        if (start > 1) {
            EXPECT_EQ(w.coolMenu->sizes(), poprzednie);
        }
        poprzednie = w.coolMenu->sizes();
        w.item(QStringLiteral("mnuZakoncz"))->trigger();
        ASSERT_FALSE(w.isVisible());
    }
}

// At 1280 pixels and wider the bar's default widths show every toolbar button and the register
// and month selectors' texts whole; the progress bar does not take the rest.
TEST_F(MainWindowTest, AWideWindowShowsEveryButtonAndTheSelectorsTexts) {
    ASSERT_TRUE(core::BaseConnect(database(QStringLiteral("pasek")), QString()));
    auto db = session::state().BazaDanych;
    db->Execute(QStringLiteral("INSERT INTO swrum (nazwa) VALUES (?)"), {QStringLiteral("Umowy cywilnoprawne")});
    db->Execute(QStringLiteral("INSERT INTO dboko (miesiac, rok) VALUES (12, 2024)"));
    mdiMenu& w = mdi();
    w.bindSelectors(db);
    w.cmbUmRejestr->Refresh();
    w.cmbUmRejestr->setListIndex(0);
    w.cmbOkres->Refresh();
    w.cmbOkres->setValue(QStringLiteral("12.2024"));
    const auto shownWhole = [](controls::QorCombo* combo) {
        const QComboBox* c = combo->comboBox();
        QStyleOptionComboBox option;
        option.initFrom(c);
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        return !combo->Text().isEmpty() && field.width() >= c->fontMetrics().horizontalAdvance(combo->Text());
    };
    w.showNormal();
    for (const int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        w.resize(width, 600);
        mwtest::waitFor([&] { return w.coolMenu->width() >= width - 20; });
        QCoreApplication::processEvents();
        for (QAction* a : w.toolButtons()) {
            if (!a->isSeparator()) {
                EXPECT_TRUE(w.toolMenu->widgetForAction(a)->isVisible()) << a->text().toStdString();
            }
        }
        EXPECT_TRUE(shownWhole(w.cmbUmRejestr));
        EXPECT_TRUE(shownWhole(w.cmbOkres));
        EXPECT_LT(w.probar->width(), w.cmbUmRejestr->width());
    }
}

TEST_F(MainWindowTest, ListToolsReachThePanelsProgressBarAndPopUpMenu) {
    mdiMenu& w = mdi();
    lists::MainWindowServices* s = lists::Services();
    ASSERT_EQ(s, static_cast<lists::MainWindowServices*>(&w));
    s->SetFilterPanel(true);
    EXPECT_TRUE(w.panelEnabled(4));
    s->SetProbar({0, 200000, 150000});
    EXPECT_EQ(w.probar->maximum(), 200000);
    EXPECT_EQ(s->Probar().value, 150000);
    lists::RowMenuItem rachunek = s->RowMenuGet(QStringLiteral("mnuRSRachunek"));
    EXPECT_EQ(rachunek.caption, QStringLiteral("Rachunek do umowy"));
    rachunek.caption = QStringLiteral("Podgląd rachunku");
    rachunek.visible = false;
    s->RowMenuSet(rachunek);
    EXPECT_EQ(w.item(QStringLiteral("mnuRSRachunek"))->text(), QStringLiteral("Podgląd rachunku"));
    EXPECT_FALSE(w.item(QStringLiteral("mnuRSRachunek"))->isVisible());
    EXPECT_EQ(s->RowMenuGet(QStringLiteral("mnuRSSep1")).caption, QStringLiteral("-"));

    // Choosing from the open menu names the item and leaves running it to the caller.
    child(QStringLiteral("karUMUMO"));
    QTimer::singleShot(50, &w, [&w] {
        w.item(QStringLiteral("mnuRSNowy"))->trigger();
        w.mnuRSlownik->close();
    });
    EXPECT_EQ(s->RowMenuExec(QPoint(10, 10)), QStringLiteral("mnuRSNowy"));
    EXPECT_TRUE(log_.isEmpty());
    s->RowMenuRun(QStringLiteral("mnuRSNowy"));
    EXPECT_EQ(log_, QStringList{QStringLiteral("karUMUMO:cmdNowy_Click")});
}

TEST_F(MainWindowTest, TilingPutsTheListWindowsSideBySideOrOneAboveTheOther) {
    mdiMenu& w = mdi();
    w.resize(800, 600);
    child(QStringLiteral("karUMUMO"));
    child(QStringLiteral("karUMRCH"));
    const QList<QMdiSubWindow*> subs = w.mdiArea->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    w.item(QStringLiteral("mnuOknoPionowo"))->trigger();
    EXPECT_EQ(subs[0]->y(), subs[1]->y());
    EXPECT_LT(subs[0]->x(), subs[1]->x());
    w.item(QStringLiteral("mnuOknoPoziomo"))->trigger();
    EXPECT_EQ(subs[0]->x(), subs[1]->x());
    EXPECT_LT(subs[0]->y(), subs[1]->y());
    // The window list at the end of "Okno" names them.
    emit w.item(QStringLiteral("mnuOkno"))->menu()->aboutToShow();
    QStringList texts;
    for (QAction* a : w.item(QStringLiteral("mnuOkno"))->menu()->actions()) texts << a->text();
    EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{QStringLiteral("&1 ") + subs[0]->windowTitle(),
                                                         QStringLiteral("&2 ") + subs[1]->windowTitle()}));
}

// The desktop's font in each common face and size, given as a desktop gives it (the application's
// font, before the window opens and changed while it is open): every entry of the month and
// register selectors shows whole, every toolbar button shows on a 1366-pixel bar, and on any
// narrower bar a button goes behind the toolbar's arrow only when the selectors and the empty
// progress bar have given up all they can.
TEST_F(MainWindowTest, TheSelectorsAndTheToolbarFollowTheDesktopsFont) {
    ASSERT_TRUE(core::BaseConnect(database(QStringLiteral("czcionki")), QString()));
    auto db = session::state().BazaDanych;
    db->Execute(QStringLiteral("INSERT INTO swrum (nazwa) VALUES (?)"), {QStringLiteral("Umowy cywilnoprawne")});
    for (int m : {4, 11, 12}) db->Execute(QStringLiteral("INSERT INTO dboko (miesiac, rok) VALUES (?, 2024)"), {m});
    const QFont pulpit = QApplication::font();
    const auto przywroc = qScopeGuard([&] {
        QApplication::setFont(pulpit);
        QCoreApplication::processEvents();
    });
    const auto desktop = [](const QString& twarz, int punkty) {
        QFont f(twarz);
        f.setPointSize(punkty);
        QApplication::setFont(f);
        // The desktop's font reaches the windows as an event.
        QCoreApplication::processEvents();
    };
    const auto calyTekst = [](controls::QorCombo* combo, const QString& tekst) {
        const QComboBox* c = combo->comboBox();
        QStyleOptionComboBox option;
        option.initFrom(c);
        const QRect pole = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        return pole.width() >= c->fontMetrics().horizontalAdvance(tekst);
    };
    const auto ukryte = [](mdiMenu& w) {
        QStringList nazwy;
        for (QAction* a : w.toolButtons())
            if (!a->isSeparator() && !w.toolMenu->widgetForAction(a)->isVisible()) nazwy << a->text();
        return nazwy;
    };
    const auto sprawdz = [&](mdiMenu& w) {
        for (controls::QorCombo* c : {w.cmbOkres, w.cmbUmRejestr}) {
            ASSERT_GT(c->comboBox()->count(), 0);
            for (int i = 0; i < c->comboBox()->count(); ++i)
                EXPECT_TRUE(calyTekst(c, c->comboBox()->itemText(i))) << c->comboBox()->itemText(i).toStdString();
        }
        EXPECT_EQ(ukryte(w).join(u',').toStdString(), "");
        // Narrower bars: the bands give way before a button goes.
        for (int szerokosc = 1300; szerokosc >= 700; szerokosc -= 50) {
            w.resize(szerokosc, 700);
            mwtest::waitFor([&] { return w.coolMenu->width() <= szerokosc; });
            QCoreApplication::processEvents();
            if (ukryte(w).isEmpty()) continue;
            SCOPED_TRACE(szerokosc);
            const QList<int> pasma = w.coolMenu->sizes();
            for (int i : {1, 2, 4})
                EXPECT_LE(pasma[i], std::max(w.coolMenu->widget(i)->minimumWidth(), w.coolMenu->widget(i)->minimumSizeHint().width()))
                    << "band " << i + 1 << " kept room while " << ukryte(w).join(u',').toStdString() << " hid";
            EXPECT_TRUE(calyTekst(w.cmbOkres, QStringLiteral("12.2024")));
        }
        w.resize(1366, 768);
        mwtest::waitFor([&] { return w.coolMenu->width() >= 1340; });
        QCoreApplication::processEvents();
    };
    const auto otworz = [&](mdiMenu& w) {
        w.bindSelectors(db);
        w.cmbUmRejestr->Refresh();
        w.cmbUmRejestr->setListIndex(0);
        w.cmbOkres->Refresh();
        w.cmbOkres->setValue(QStringLiteral("12.2024"));
        w.showNormal();
        w.resize(1366, 768);
        mwtest::waitFor([&] { return w.coolMenu->width() >= 1340; });
        QCoreApplication::processEvents();
    };
    QStringList twarze;
    for (const QString& t : testsupport::kDesktopFaces)
        if (testsupport::FaceInstalled(t)) twarze << t;
    ASSERT_FALSE(twarze.isEmpty());
    // The window opened on a desktop with that font.
    for (const QString& twarz : twarze) {
        for (int punkty : {9, 10, 11, 12}) {
            SCOPED_TRACE((QStringLiteral("at start: ") + twarz + QStringLiteral(" %1 pt").arg(punkty)).toStdString());
            desktop(twarz, punkty);
            mdiMenu w;
            otworz(w);
            sprawdz(w);
            w.hide();
        }
    }
    // The desktop's font changed under the open window.
    desktop(twarze.first(), 9);
    mdiMenu w;
    otworz(w);
    for (const QString& twarz : twarze) {
        for (int punkty : {9, 10, 11, 12}) {
            SCOPED_TRACE((QStringLiteral("changed while open: ") + twarz + QStringLiteral(" %1 pt").arg(punkty)).toStdString());
            desktop(twarz, punkty);
            sprawdz(w);
        }
    }
}

}  // namespace
