// Toolbar, status panels, pop-up items and menu items reach the commands they stand for.
#include "core/registry.h"
#include "core/settings.h"
#include "mainwindow/commands.h"
#include "mainwindow/fixture.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "session/session.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

using mwtest::MainWindowTest;

// Checks that toolbar buttons, status panel double clicks, pop-up items, menu openings, the
// start-window setting and public slots each run the command of the menu item they stand for.
// recordCommands swaps those commands for recorders that append "run:<item>" to log_, so the log
// shows which item ran and how often. Row, sum and save-layout commands go instead to the active
// MDI list window, which logs "name:member" itself. Message boxes are answered by the scripted
// responder user_, whose recorded messages are checked too. kTargets names the items recorded in
// most tests.
const QStringList kTargets = {"mnuKarUmo",  "mnuKarRach",  "mnuBazaDrukuj", "mnuSloZlec",
                              "mnuKarSumuj", "mnuKarFiltr", "mnuSloUmowy",   "mnuNarzZmienUzyt"};

// Searches the toolbar by exact tool tip and returns nullptr when none matches, so callers assert
// the result before triggering it.
QAction* tool(mdiMenu& w, const QString& toolTip) {
    for (QAction* b : w.toolButtons())
        if (b->toolTip() == toolTip) return b;
    return nullptr;
}

// Builds a left-button double click at local point (2,2), with the matching global point, and
// delivers it synchronously through sendEvent so no event loop is needed.
void doubleClick(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// toolTip is read as UTF-8 because some tips hold Polish letters, such as "Rachunki do umów"; item
// names are plain Latin-1.
struct ToolCase {
    const char* toolTip;
    const char* item;
};

class ToolDispatch : public MainWindowTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolDispatch, AClickRunsTheItemOfItsToolTip) {
    mdiMenu& w = mdi();
    recordCommands(kTargets);
    // The filter runs only while its menu item is enabled (see the filter test below), so it is
    // enabled here for every case.
    w.item(QStringLiteral("mnuKarFiltr"))->setEnabled(true);
    QAction* b = tool(w, QString::fromUtf8(GetParam().toolTip));
    ASSERT_NE(b, nullptr);
    b->trigger();
    // Exactly one entry is expected, so a click may not run any other recorded item besides its
    // own.
    EXPECT_EQ(log_, QStringList{QStringLiteral("run:") + QString::fromLatin1(GetParam().item)});
}

INSTANTIATE_TEST_SUITE_P(Buttons, ToolDispatch,
                         ::testing::Values(ToolCase{"Umowy", "mnuKarUmo"}, ToolCase{"Rachunki do umów", "mnuKarRach"},
                                           ToolCase{"Drukuj...", "mnuBazaDrukuj"},
                                           ToolCase{"Zleceniobiorcy", "mnuSloZlec"}, ToolCase{"Sumuj", "mnuKarSumuj"},
                                           ToolCase{"Filtr...", "mnuKarFiltr"},
                                           ToolCase{"Definicje umów", "mnuSloUmowy"}));

TEST_F(MainWindowTest, UnknownToolTipRunsNothing) {
    mdi();
    recordCommands(kTargets);
    // The trailing space makes the tool tip unknown: matching is exact, nothing is trimmed,
    // RunTool reports false and no command runs.
    EXPECT_FALSE(mainwindow::RunTool(QStringLiteral("Umowy ")));
    EXPECT_TRUE(log_.isEmpty());
}

TEST_F(MainWindowTest, FilterRunsOnlyWhileItsMenuItemIsEnabledFromEveryPlace) {
    mdiMenu& w = mdi();
    recordCommands(kTargets);
    QAction* filtr = w.item(QStringLiteral("mnuKarFiltr"));
    // There are four routes to the filter: the toolbar button, the mnuRSFiltr pop-up item, a
    // double click on status panel 4 and Run by name. Each adds one entry while the item is
    // enabled, hence 4 below.
    const auto fromEverywhere = [&] {
        tool(w, QStringLiteral("Filtr..."))->trigger();
        w.item(QStringLiteral("mnuRSFiltr"))->trigger();
        doubleClick(w.StatusPanel(4));
        mainwindow::Run(QStringLiteral("mnuKarFiltr"));
    };
    filtr->setEnabled(false);
    fromEverywhere();
    EXPECT_TRUE(log_.isEmpty());
    filtr->setEnabled(true);
    fromEverywhere();
    EXPECT_EQ(log_.size(), 4);
    EXPECT_EQ(log_.count(QStringLiteral("run:mnuKarFiltr")), 4);
}

TEST_F(MainWindowTest, DoubleClickOnTheUserPanelChangesUserOtherPanelsDoNothing) {
    mdiMenu& w = mdi();
    recordCommands(kTargets);
    // Of the panels tried, only panel 2 has a double-click command. Panel 4 (the filter) is left
    // out because the test above covers it.
    for (int panel : {1, 3, 5, 6, 7}) doubleClick(w.StatusPanel(panel));
    EXPECT_TRUE(log_.isEmpty());
    doubleClick(w.StatusPanel(2));
    EXPECT_EQ(log_, QStringList{QStringLiteral("run:mnuNarzZmienUzyt")});
}

TEST_F(MainWindowTest, PopUpItemsRunTheirMenuTwins) {
    mdiMenu& w = mdi();
    recordCommands({"mnuBazaDrukuj", "mnuKarZnajdz", "mnuKarFiltr"});
    w.item(QStringLiteral("mnuKarFiltr"))->setEnabled(true);
    for (const char* item : {"mnuRSDrukuj", "mnuRSZnajdz", "mnuRSFiltr"}) w.item(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(log_, (QStringList{"run:mnuBazaDrukuj", "run:mnuKarZnajdz", "run:mnuKarFiltr"}));
}

TEST_F(MainWindowTest, RowCommandsGoToTheActiveListWindowAndAreSkippedWithoutIt) {
    mdiMenu& w = mdi();
    // mdi() has no MDI child yet, so the row command has no list window to go to.
    w.item(QStringLiteral("mnuRSNowy"))->trigger();  // no list window: nothing, no failure
    EXPECT_TRUE(log_.isEmpty());
    child(QStringLiteral("karUMUMO"));
    w.item(QStringLiteral("mnuRSNowy"))->trigger();
    // The active list does not get the Popraw command, so only the Nowy call reaches the log.
    w.item(QStringLiteral("mnuRSPopraw"))->trigger();  // the window lacks it
    EXPECT_EQ(log_, QStringList{QStringLiteral("karUMUMO:cmdNowy_Click")});
}

TEST_F(MainWindowTest, SumTogglesThePopUpCheckAndTellsTheActiveList) {
    mdiMenu& w = mdi();
    child(QStringLiteral("karUMRCH"));
    QAction* rs = w.item(QStringLiteral("mnuRSSumuj"));
    QAction* kar = w.item(QStringLiteral("mnuKarSumuj"));
    kar->setEnabled(true);
    // Each trigger flips the pop-up check and passes the new state to the active list as
    // KarSumuj:1 or KarSumuj:0. The pop-up item, the menu item and the toolbar button all toggle
    // the same state, giving 1, 0, 1.
    rs->trigger();
    EXPECT_TRUE(rs->isChecked());
    kar->trigger();
    EXPECT_FALSE(rs->isChecked());
    // The menu item's own mark follows the list, not the click.
    EXPECT_FALSE(kar->isChecked());
    tool(w, QStringLiteral("Sumuj"))->trigger();
    EXPECT_EQ(log_, (QStringList{"karUMRCH:KarSumuj:1", "karUMRCH:KarSumuj:0", "karUMRCH:KarSumuj:1"}));
    // Updates must be enabled again after the toggles, so the window does not stay frozen.
    EXPECT_TRUE(w.updatesEnabled());
}

struct SaveCase {
    ui::Answer answer;
    const char* expected;  // nullptr: nothing saved
};

class SaveLayout : public MainWindowTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveLayout, AsksAndSavesOrResetsTheVisiblePickerFirst) {
    mdiMenu& w = mdi();
    child(QStringLiteral("karUMUMO"));
    // A hidden dajSWBIO is ignored and the visible dajUMUMO gets the save, even though karUMUMO is
    // the active list.
    form(QStringLiteral("dajSWBIO"))->hide();  // a hidden picker does not count
    form(QStringLiteral("dajUMUMO"));
    user_->queueMessage(GetParam().answer);
    w.item(QStringLiteral("mnuRSZapisz"))->trigger();
    // Exactly one Yes/No/Cancel question is asked. Yes saves with 1, No with 0, and Cancel sends
    // nothing.
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages()[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(user_->messages()[0].icon, ui::Icon::Question);
    // Only the start of the text is fixed; whatever follows the "[Tak]" line is not checked.
    EXPECT_TRUE(user_->messages()[0].text.startsWith(
        QStringLiteral("Ustawienia wyglądu okna, takie jak: szerokość pól wyboru, porządek sortowania oraz "
                       "szerokość kolumn tablicy zostaną zapisane.\n[Tak] - zapisanie ustawień użytkownika\n")));
    if (GetParam().expected)
        EXPECT_EQ(log_, QStringList{QString::fromLatin1(GetParam().expected)});
    else
        EXPECT_TRUE(log_.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveLayout,
                         ::testing::Values(SaveCase{ui::Answer::Yes, "dajUMUMO:KarSaveParam:1"},
                                           SaveCase{ui::Answer::No, "dajUMUMO:KarSaveParam:0"},
                                           SaveCase{ui::Answer::Cancel, nullptr}));

// With no picker window open, the save goes to the active list.
TEST_F(MainWindowTest, SaveLayoutWithoutPickerGoesToTheActiveList) {
    mdiMenu& w = mdi();
    child(QStringLiteral("karUMRCH"));
    user_->queueMessage(ui::Answer::Yes);
    w.item(QStringLiteral("mnuRSZapisz"))->trigger();
    EXPECT_EQ(log_, QStringList{QStringLiteral("karUMRCH:KarSaveParam:1")});
}

TEST_F(MainWindowTest, OpeningToolsOffersRegisterParametersOnlyWithACurrentRegister) {
    zaloguj(QStringLiteral("E+W"));
    mdiMenu& w = mdi();
    QAction* par = w.item(QStringLiteral("mnuParRejestr"));
    // The sequence 0, 3, 0 shows that each menu opening recomputes the item: it turns off again
    // once the register is gone.
    for (qint32 rejestr : {0, 3, 0}) {
        session::UstawRejestr({.RejestrId = rejestr});
        emit w.item(QStringLiteral("mnuParametry"))->menu()->aboutToShow();
        EXPECT_EQ(par->isEnabled(), rejestr > 0) << rejestr;
    }
}

TEST_F(MainWindowTest, OpeningTheListMenuFollowsTheSumRowOnlyWhenSumIsOffered) {
    mdiMenu& w = mdi();
    int syncs = 0;
    // The hook counts syncs, and the count rises only after mnuKarSumuj is enabled.
    mainwindow::hooks().SumujSync = [&syncs] { ++syncs; };
    emit w.item(QStringLiteral("mnuKartoteka"))->menu()->aboutToShow();
    EXPECT_EQ(syncs, 0);
    w.item(QStringLiteral("mnuKarSumuj"))->setEnabled(true);
    emit w.item(QStringLiteral("mnuKartoteka"))->menu()->aboutToShow();
    EXPECT_EQ(syncs, 1);
}

struct StartCase {
    const char* okno;
    const char* item;  // nullptr: nothing opens
};

class StartWindow : public MainWindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartWindow, OpensTheListNamedByTheSetting) {
    // The setting is written before mdi() builds the window. Matching is exact and case-sensitive:
    // "umowy", "Kartoteka umów" and an empty value open nothing, while "Pracownicy" opens
    // mnuSloZlec.
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Okno start"), QString::fromUtf8(GetParam().okno));
    mdiMenu& w = mdi();
    recordCommands({"mnuKarUmo", "mnuKarRach", "mnuSloZlec"});
    w.StartOkno();
    if (GetParam().item)
        EXPECT_EQ(log_, QStringList{QStringLiteral("run:") + QString::fromLatin1(GetParam().item)});
    else
        EXPECT_TRUE(log_.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, StartWindow,
                         ::testing::Values(StartCase{"Umowy", "mnuKarUmo"}, StartCase{"Rachunki", "mnuKarRach"},
                                           StartCase{"Pracownicy", "mnuSloZlec"}, StartCase{"", nullptr},
                                           StartCase{"umowy", nullptr}, StartCase{"Kartoteka umów", nullptr}));

TEST_F(MainWindowTest, PublicCommandsRunAsTheirMenuItems) {
    mdiMenu& w = mdi();
    recordCommands({"mnuNarzKreRejestr", "mnuParRejestr", "mnuSloFormyPlat"});
    // Public slots are called by name through the meta-object, as other code would reach them, and
    // must log the same run entries as the menu items.
    QMetaObject::invokeMethod(&w, "mnuNarzKreRejestr_Click");
    QMetaObject::invokeMethod(&w, "mnuParRejestr_Click");
    QMetaObject::invokeMethod(&w, "mnuSloFormyPlat_Click");
    EXPECT_EQ(log_, (QStringList{"run:mnuNarzKreRejestr", "run:mnuParRejestr", "run:mnuSloFormyPlat"}));
}

TEST_F(MainWindowTest, RegisterWizardNeedsAContractDefinitionAndOffersOne) {
    zaloguj(QStringLiteral("E+W"));
    mdi();
    recordCommands({"mnuSloUmowy"});
    int wizards = 0;
    mainwindow::hooks().PokazKreRejUm = [&wizards] { ++wizards; };
    // First run without a contract definition: the question is asked, the queued Yes opens
    // mnuSloUmowy, and no wizard is shown.
    user_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuNarzKreRejestr"));
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages()[0].text,
              QStringLiteral("Aby utworzyć rejestr umów niezbędne jest zdefiniowanie przynajmniej jednego rodzaju umowy. "
                             "Chcesz zdefiniować umowę teraz?"));
    EXPECT_EQ(log_, QStringList{QStringLiteral("run:mnuSloUmowy")});
    EXPECT_EQ(wizards, 0);
    // Once a definition exists, the wizard opens without another message, so the message count
    // stays at 1.
    mainwindow::hooks().JestDokument = [] { return true; };
    mainwindow::Run(QStringLiteral("mnuNarzKreRejestr"));
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(user_->messages().size(), 1);
}

}  // namespace
