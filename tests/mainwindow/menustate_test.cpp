// Which commands the database, the user's rights and the active list leave on.
#include "mainwindow/commands.h"
#include "mainwindow/fixture.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/menustate.h"
#include "platform/controls/qorcombo.h"
#include "session/rights.h"
#include "session/session.h"

#include <QAction>

namespace {

using mwtest::MainWindowTest;

// Finds a toolbar button by exact tooltip and returns the first match in toolbar order, or
// nullptr. Callers use the result directly, so a renamed tooltip makes those tests crash rather
// than fail with a message.
QAction* tool(mdiMenu& w, const QString& toolTip) {
    for (QAction* b : w.toolButtons())
        if (b->toolTip() == toolTip) return b;
    return nullptr;
}

// These menu items follow the open database. With none open they are all off. Once a database
// opens for the "E+W" user they are all on except mnuNarzZamMies.
const QStringList kBazaItems = {
    "mnuBazaNazwa", "mnuNarzArchiw", "mnuNarzDefrag", "mnuNarzNapraw", "mnuNarzOdtworz", "mnuNarzZapisz",
    "mnuBazaDrukuj", "mnuBazaUzyt", "mnuBazaZab", "mnuKartoteka", "mnuSlownik", "mnuParRejestr", "mnuParUmowy",
    "mnuNarzZamMies", "mnuBazaUstawStyl", "mnuRaport", "mnuNarzZmienUzyt", "mnuNarzKreRejestr"};

// Runs the closed-database check before any login, then logs in and reopens. Both directions of
// MenuBazaEnable are covered on the same window.
TEST_F(MainWindowTest, WithoutADatabaseOnlyTheCommandsThatNeedNoneStay) {
    mdiMenu& w = mdi();
    mainwindow::MenuBazaEnable(false);
    for (const QString& name : kBazaItems) EXPECT_FALSE(w.item(name)->isEnabled()) << qPrintable(name);
    // Every non-separator toolbar button must go off with the database. Looping over all of them
    // means a newly added button is covered too.
    for (QAction* b : w.toolButtons())
        if (!b->isSeparator()) {
            EXPECT_FALSE(b->isEnabled()) << qPrintable(b->toolTip());
        }
    EXPECT_FALSE(w.cmbBaza->isEnabled());
    EXPECT_FALSE(w.cmbUmRejestr->isEnabled());
    EXPECT_FALSE(w.cmbOkres->isEnabled());
    // These items must stay usable with no database. They are checked after the disabling call, so
    // a call that switches off too much is caught.
    for (const char* name : {"mnuBazaOtworz", "mnuNarzKreator", "mnuBazaLista", "mnuBazaUstawDruk", "mnuBazaUstawMarg",
                             "mnuParPakiet", "mnuNarzWersja", "mnuEdycja", "mnuOkno", "mnuPomoc", "mnuZakoncz"})
        EXPECT_TRUE(w.item(QString::fromLatin1(name))->isEnabled()) << name;
    // The login comes first because the rights in force when MenuBazaEnable(true) runs decide
    // which items come back.
    zaloguj(QStringLiteral("E+W"));
    mainwindow::MenuBazaEnable(true);
    // Closing months needs rights in every register, which this user has not been given.
    for (const QString& name : kBazaItems)
        EXPECT_EQ(w.item(name)->isEnabled(), name != QLatin1String("mnuNarzZamMies")) << qPrintable(name);
    // Of the three selectors, only cmbOkres is checked to return with the database.
    EXPECT_TRUE(w.cmbOkres->isEnabled());
}

// A user who may only look has no command that only changes data, whether the database opened
// before or after the login, nor when the menu opens.
TEST_F(MainWindowTest, AReadOnlyUserHasNoCommandThatOnlyChangesData) {
    mdiMenu& w = mdi();
    const QStringList zmieniajace = {"mnuParRejestr", "mnuNarzKreRejestr", "mnuParUmowy"};
    // Both orders are run. With loginNajpierw, the read-only login (true as the second argument)
    // falls between opening the database and MenuSlownikEnable. Without it, the read-only login
    // follows MenuSlownikEnable and MenuBazaEnable runs again. Each refresh path must respect the
    // read-only user.
    for (const bool loginNajpierw : {true, false}) {
        SCOPED_TRACE(loginNajpierw);
        // Each pass starts from an editable login with the database open, which turns these items
        // on. The read-only login must then turn them off; the check cannot pass on what the
        // previous pass left behind.
        zaloguj(QStringLiteral("E+W"));
        mainwindow::MenuBazaEnable(true);
        if (loginNajpierw) zaloguj(QStringLiteral("E+W"), true);
        mainwindow::MenuSlownikEnable();
        if (!loginNajpierw) {
            zaloguj(QStringLiteral("E+W"), true);
            mainwindow::MenuBazaEnable(true);
        }
        for (const QString& name : zmieniajace) EXPECT_FALSE(w.item(name)->isEnabled()) << qPrintable(name);
        // Choosing register 1 and calling NarzedziaOtwarcie is a third path. Opening the tools
        // menu with a current register must still leave mnuParRejestr off.
        session::UstawRejestr({.RejestrId = 1});
        mainwindow::NarzedziaOtwarcie();
        EXPECT_FALSE(w.item(QStringLiteral("mnuParRejestr"))->isEnabled());
        // Only commands that change data go off; viewing commands stay on.
        EXPECT_TRUE(w.item(QStringLiteral("mnuSloUmowy"))->isEnabled()) << "the definitions can be looked at";
        EXPECT_TRUE(w.item(QStringLiteral("mnuBazaNazwa"))->isEnabled()) << "the company data can be looked at";
    }
}

// One row of the print table: the level passed to zaloguj, whether that login is read-only, the
// value passed to DrukujEnable, and the expected state of both print items and the print button.
struct PrintCase {
    const char* level;
    bool readOnly;
    bool asked;
    bool expected;
};

// Lets gtest name a failing case by level, read-only mark and asked value instead of dumping
// bytes.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.level << (c.readOnly ? " read-only" : "") << " asked " << c.asked; }

class PrintCommands : public MainWindowTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintCommands, FollowTheLevelAndTheReadOnlyDatabase) {
    const PrintCase c = GetParam();
    zaloguj(QString::fromLatin1(c.level), c.readOnly);
    mdiMenu& w = mdi();
    mainwindow::DrukujEnable(c.asked);
    EXPECT_EQ(w.item(QStringLiteral("mnuBazaDrukuj"))->isEnabled(), c.expected);
    EXPECT_EQ(w.item(QStringLiteral("mnuRSDrukuj"))->isEnabled(), c.expected);
    EXPECT_EQ(tool(w, QStringLiteral("Drukuj..."))->isEnabled(), c.expected);
}

// For "E+W" the result follows asked. "P" stays off though asked. "P+W" is on though not asked,
// even read-only. Read-only "EDW" is off though asked. Lowercase "p+w" matches "P+W", and the
// empty level is off.
INSTANTIATE_TEST_SUITE_P(Levels, PrintCommands,
                         ::testing::Values(PrintCase{"E+W", false, true, true}, PrintCase{"E+W", false, false, false},
                                           PrintCase{"P", false, true, false}, PrintCase{"P+W", false, false, true},
                                           PrintCase{"P+W", true, false, true}, PrintCase{"EDW", true, true, false},
                                           PrintCase{"p+w", false, false, true}, PrintCase{"", false, true, false}));

TEST_F(MainWindowTest, NobodyLoggedInOrNoCurrentDatabaseEntryMayNotEdit) {
    mdiMenu& w = mdi();
    // Nobody logged in, no database entry: what the program starts with.
    mainwindow::DrukujEnable(true);
    // With nobody logged in, asking for print still leaves it off.
    EXPECT_FALSE(w.item(QStringLiteral("mnuBazaDrukuj"))->isEnabled());
    // A user who may edit, without a current entry in the list of databases.
    session::Uzytkownik u;
    u.UzytkownikId = QStringLiteral("E1");
    u.UzytkownikPoziom = QStringLiteral("E+W");
    // Logging in through session::Zaloguj rather than the zaloguj helper leaves no current entry
    // in the database list. Printing stays off although "E+W" alone turned it on in the table
    // above.
    session::Zaloguj(u);
    mainwindow::DrukujEnable(true);
    EXPECT_FALSE(w.item(QStringLiteral("mnuBazaDrukuj"))->isEnabled());
    // Installing an entry source that returns an engaged optional holding false is what turns
    // printing on for this user.
    session::UstawWpisZrodlo([] { return std::optional<bool>(false); });
    mainwindow::DrukujEnable(true);
    EXPECT_TRUE(w.item(QStringLiteral("mnuBazaDrukuj"))->isEnabled());
}

TEST_F(MainWindowTest, DictionariesAndRegisterSetUpAreLockedForTheLetterD) {
    mdiMenu& w = mdi();
    const QStringList locked = {"mnuSloFormyPlat", "mnuSloGrupyZle", "mnuSloRodzUmo", "mnuSloTerPlat", "mnuSloUmowy",
                                "mnuSloWyrozniki", "mnuSloUrzSkar", "mnuNarzKreRejestr", "mnuParRejestr"};
    // A level is read without regard to case; one that is no level locks them too.
    for (const char* level : {"EDW", "E+W", "edw", "e+w", "", "E+D"}) {
        const QString l = QString::fromLatin1(level);
        // For example, "E+W" and "e+w" give allowed; "EDW", "edw" and "E+D" give locked; ""
        // depends on PoziomZnany rejecting it.
        const bool allowed = session::PoziomZnany(l) && !l.contains('D', Qt::CaseInsensitive);
        zaloguj(QString::fromLatin1(level));
        mainwindow::MenuSlownikEnable();
        for (const QString& name : locked) EXPECT_EQ(w.item(name)->isEnabled(), allowed) << level << qPrintable(name);
        // The "Definicje umów" toolbar button follows the same rule as the locked items.
        EXPECT_EQ(tool(w, QStringLiteral("Definicje umów"))->isEnabled(), allowed) << level;
        // mnuSloZlec and mnuSloOkresy lie outside the lock and stay on for every level.
        EXPECT_TRUE(w.item(QStringLiteral("mnuSloZlec"))->isEnabled());
        EXPECT_TRUE(w.item(QStringLiteral("mnuSloOkresy"))->isEnabled());
    }
}

TEST_F(MainWindowTest, SumCommandsCarryTheMarkOnlyWhileEnabled) {
    mdiMenu& w = mdi();
    QAction* kar = w.item(QStringLiteral("mnuKarSumuj"));
    QAction* rs = w.item(QStringLiteral("mnuRSSumuj"));
    QAction* button = tool(w, QStringLiteral("Sumuj"));
    // The first argument enables both sum items; the second sets their check mark.
    mainwindow::SumujEnable(true, true);
    EXPECT_TRUE(kar->isEnabled() && kar->isChecked() && rs->isEnabled() && rs->isChecked());
    // The button is checked by hand. This shows SumujEnable leaves an enabled button's mark alone,
    // while it clears the two menu items.
    button->setChecked(true);
    mainwindow::SumujEnable(true, false);
    EXPECT_FALSE(kar->isChecked() || rs->isChecked());
    EXPECT_TRUE(button->isChecked());  // an enabled button keeps its state
    // Disabling overrides the mark: items and button all lose their check even though true is
    // passed second.
    mainwindow::SumujEnable(false, true);
    EXPECT_FALSE(kar->isEnabled() || kar->isChecked() || rs->isEnabled() || rs->isChecked());
    EXPECT_FALSE(button->isEnabled() || button->isChecked());
}

TEST_F(MainWindowTest, AnActiveListSwitchesItsRowCommandsPrintSumAndFilter) {
    mdiMenu& w = mdi();
    const QStringList items = {"mnuKarZnajdz", "mnuEdycjaZaznaczWiersze", "mnuEdycjaKopiujWiersze", "mnuKarFiltr",
                               "mnuRSFiltr", "mnuKarSumuj", "mnuRSSumuj", "mnuBazaDrukuj"};
    zaloguj(QStringLiteral("E+W"));
    // Both values run on one window, so switching off after switching on is tested, not just the
    // start state, where these items are already off.
    for (bool on : {true, false}) {
        // With true as the second argument, mnuKarSumuj is checked exactly while the list is
        // active.
        mainwindow::KarMenuEnable(on, true);
        for (const QString& name : items) EXPECT_EQ(w.item(name)->isEnabled(), on) << qPrintable(name);
        EXPECT_EQ(w.item(QStringLiteral("mnuKarSumuj"))->isChecked(), on);
        EXPECT_EQ(tool(w, QStringLiteral("Filtr..."))->isEnabled(), on);
        // mnuEdycjaKopiujAdres stays hidden whichever way the list switches.
        EXPECT_FALSE(w.item(QStringLiteral("mnuEdycjaKopiujAdres"))->isVisible());
    }
}

}  // namespace
