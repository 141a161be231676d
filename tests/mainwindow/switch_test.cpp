// The database switch: the chosen database, the way back to the previous one, and the stop when
// neither opens.
#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "lists/layouts.h"
#include "mainwindow/commands.h"
#include "mainwindow/fixture.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/selectors.h"
#include "mainwindow/state.h"
#include "platform/controls/qorcombo.h"
#include "session/session.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>

namespace {

// Fixture for the database switch tests. Alfa, Beta and Gamma are listed in the selector, and Alfa
// is connected. Hooks write the period, form and user steps of a switch into log_ in the order
// they run, so each test can compare the whole sequence.
class DatabaseSwitch : public mwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // paths_ and users_ run in parallel: index i pairs a database with its user, so Beta goes
        // with B2, as in "BaseSetUser:Beta:B2".
        paths_ = {database(QStringLiteral("Alfa")), database(QStringLiteral("Beta")), database(QStringLiteral("Gamma"))};
        users_ = {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")};
        mainwindow::Hooks& h = mainwindow::hooks();
        // Gives an entry only for an index inside users_ and nullopt for any other. The user id
        // sits in the entry's third field.
        h.BazaWpisOdczyt = [this](int i) -> std::optional<mainwindow::BazaWpis> {
            if (i < 0 || i >= users_.size()) return std::nullopt;
            return mainwindow::BazaWpis{QString(), false, users_[i]};
        };
        // Records which database is open at the moment the period and register are set, so a test
        // can tell whether this step ran after the new database opened.
        h.UstawOkresRejestr = [this] { log_.append(QStringLiteral("UstawOkresRejestr:") + openName()); };
        h.BaseSetUser = [this](const mainwindow::Db& db, const QString& id) {
            log_.append(QStringLiteral("BaseSetUser:") + QFileInfo(db->Name()).baseName() + QLatin1Char(':') + id);
        };
        mdiMenu& w = mdi();
        // The entries are added and Alfa is preset with clicks blocked. Clicks are unblocked again
        // before any test calls choose.
        w.cmbBaza->setBlockClick(true);
        for (const QString& p : paths_) w.cmbBaza->AddEntry(p, QFileInfo(p).baseName());
        w.cmbBaza->setValue(paths_[0]);
        w.cmbBaza->setBlockClick(false);
        // Alfa is connected directly rather than through the selector, so each test starts with
        // Alfa open, the selector on Alfa and nothing logged.
        EXPECT_TRUE(core::BaseConnect(paths_[0], QString()));
    }

    // The base name of the open file, e.g. "Beta", or "(brak)" when nothing is connected.
    static QString openName() {
        const auto& s = session::state();
        return s.BazaPolaczona ? QFileInfo(s.BazaDanych->Name()).baseName() : QStringLiteral("(brak)");
    }

    // Setting the selector's value is how these tests pick a database, as a user would.
    void choose(int i) { mdi().cmbBaza->setValue(paths_[i]); }

    QStringList paths_;
    QStringList users_;
};

// The expected order: the period and register already see Beta, then the open form gets
// BaseChange, and user B2 is applied last.
TEST_F(DatabaseSwitch, ChoosingAnotherDatabaseOpensItThenTellsTheWindowsAndAppliesItsUser) {
    form(QStringLiteral("karSWBIO"));
    choose(1);
    EXPECT_EQ(openName(), QStringLiteral("Beta"));
    EXPECT_EQ(log_, (QStringList{"UstawOkresRejestr:Beta", "karSWBIO:BaseChange", "BaseSetUser:Beta:B2"}));
    EXPECT_TRUE(errors_.isEmpty());
}

// A non-forced switch to the database already open keeps the same database object and logs
// nothing. A forced switch yields a new object and runs the full sequence for Alfa.
TEST_F(DatabaseSwitch, ChoosingTheOpenDatabaseDoesNothingButTheForcedSwitchReopens) {
    const auto before = session::state().BazaDanych;
    form(QStringLiteral("karSWBIO"));
    mainwindow::BazaZmien(false);
    EXPECT_EQ(session::state().BazaDanych, before);
    EXPECT_TRUE(log_.isEmpty());
    mainwindow::BazaZmien(true);
    EXPECT_NE(session::state().BazaDanych, before);
    EXPECT_EQ(log_, (QStringList{"UstawOkresRejestr:Alfa", "karSWBIO:BaseChange", "BaseSetUser:Alfa:A1"}));
}

// With no database connected, a choice opens nothing and runs no hook.
TEST_F(DatabaseSwitch, NothingHappensWithoutAnOpenDatabase) {
    core::BaseDisconnect();
    choose(1);
    EXPECT_FALSE(session::state().BazaPolaczona);
    EXPECT_TRUE(log_.isEmpty());
}

// Beta's file is gone, so its open fails once. The selector returns to paths_[0], Alfa goes
// through the full sequence including the form's BaseChange, and the switch is not marked as
// stopped.
TEST_F(DatabaseSwitch, AnUnreadableChoiceIsReportedOnceAndThePreviousDatabaseComesBack) {
    QFile::remove(paths_[1]);
    form(QStringLiteral("sloSWGZB"));
    choose(1);
    EXPECT_EQ(errors_, QStringList{QStringLiteral("BaseConnect")});
    EXPECT_EQ(mdi().cmbBaza->Value().toString(), paths_[0]);
    EXPECT_EQ(openName(), QStringLiteral("Alfa"));
    EXPECT_EQ(log_, (QStringList{"UstawOkresRejestr:Alfa", "sloSWGZB:BaseChange", "BaseSetUser:Alfa:A1"}));
    EXPECT_FALSE(mainwindow::state().ZmianaPrzerwana);
}

// Both files are gone. The chosen open fails, then the reopen of the previous one fails, giving
// two errors. The switch is marked stopped and open forms get close instead of BaseChange. Only
// the selector and mnuBazaOtworz stay enabled.
TEST_F(DatabaseSwitch, WhenNeitherOpensTheDatabaseCommandsGoOffAndTheSelectorLeadsBack) {
    mdiMenu& w = mdi();
    form(QStringLiteral("karUMUMO"));
    bare(QStringLiteral("frmInny"));
    QFile::remove(paths_[1]);
    QFile::remove(paths_[0]);  // the open file goes too: it cannot be reopened
    choose(1);
    EXPECT_EQ(errors_, (QStringList{"BaseConnect", "BaseConnect"}));
    EXPECT_FALSE(session::state().BazaPolaczona);
    EXPECT_TRUE(mainwindow::state().ZmianaPrzerwana);
    // No register, period or user work against a database that is not there.
    EXPECT_TRUE(log_.contains(QStringLiteral("karUMUMO:close")));
    EXPECT_TRUE(log_.contains(QStringLiteral("frmInny:close")));
    EXPECT_FALSE(log_.contains(QStringLiteral("karUMUMO:BaseChange")));
    EXPECT_FALSE(log_.filter(QStringLiteral("UstawOkresRejestr")).size());
    for (const char* item : {"mnuKartoteka", "mnuSlownik", "mnuRaport", "mnuBazaDrukuj", "mnuNarzDefrag", "mnuRSDrukuj"})
        EXPECT_FALSE(w.item(QString::fromLatin1(item))->isEnabled()) << item;
    // Separators carry no command, so only real toolbar actions are required to be disabled.
    for (QAction* b : w.toolButtons())
        if (!b->isSeparator()) {
            EXPECT_FALSE(b->isEnabled()) << qPrintable(b->toolTip());
        }
    EXPECT_FALSE(w.cmbUmRejestr->isEnabled());
    EXPECT_FALSE(w.cmbOkres->isEnabled());
    EXPECT_TRUE(w.cmbBaza->isEnabled());
    EXPECT_TRUE(w.item(QStringLiteral("mnuBazaOtworz"))->isEnabled());

    // Another database from the selector opens and gives the commands back.
    log_.clear();
    // Recovery: Gamma opens, the stopped flag clears, and no BaseChange is logged because every
    // form was already closed.
    choose(2);
    EXPECT_EQ(openName(), QStringLiteral("Gamma"));
    EXPECT_FALSE(mainwindow::state().ZmianaPrzerwana);
    EXPECT_EQ(log_, (QStringList{"UstawOkresRejestr:Gamma", "BaseSetUser:Gamma:C3"}));
    EXPECT_TRUE(w.item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_TRUE(w.cmbOkres->isEnabled());
}

// The BaseOpen hook returns whether a file was picked. False leaves everything as it was. True
// forces a switch, so the open Alfa is reopened and its hooks run.
TEST_F(DatabaseSwitch, OpenCommandSwitchesForcedAfterAPickedFile) {
    bool picked = false;
    mainwindow::hooks().BaseOpen = [&picked] { return picked; };
    mainwindow::Run(QStringLiteral("mnuBazaOtworz"));
    EXPECT_TRUE(log_.isEmpty());
    picked = true;
    mainwindow::Run(QStringLiteral("mnuBazaOtworz"));
    EXPECT_EQ(log_, (QStringList{"UstawOkresRejestr:Alfa", "BaseSetUser:Alfa:A1"}));
}

// With kZapiszPrzyWyjsciu set to "1", closing stores the open database's base name and the
// register id, month and year as strings under the program key. Bar widths go under
// BarsKey("Zelmor").
TEST_F(DatabaseSwitch, ClosingTheMainWindowKeepsDatabaseRegisterAndPeriodWhenAsked) {
    core::RegStringSave(core::ProgramKeyPath(), core::kZapiszPrzyWyjsciu, QStringLiteral("1"));
    session::UstawRejestr({.RejestrId = 5});
    session::UstawOkres({.OkresMiesiac = 3, .OkresRok = 2024});
    choose(1);
    EXPECT_TRUE(mdi().close());
    const QString key = core::ProgramKeyPath();
    EXPECT_EQ(core::RegStringRead(key, QStringLiteral("Baza"), QString()), QStringLiteral("Beta"));
    EXPECT_EQ(core::RegStringRead(key, QStringLiteral("Rejestr"), QString()), QStringLiteral("5"));
    EXPECT_EQ(core::RegStringRead(key, QStringLiteral("Miesiac"), QString()), QStringLiteral("3"));
    EXPECT_EQ(core::RegStringRead(key, QStringLiteral("Rok"), QString()), QStringLiteral("2024"));
    EXPECT_TRUE(core::RegValueGet(lists::BarsKey(QStringLiteral("Zelmor")), QStringLiteral("Bar 1 Width")).isValid());
}

// Without "Zapisz przy wyjsciu" nothing the run chose is written: the database, register and month
// stored before stay, and so do the run's other cached settings.
TEST_F(DatabaseSwitch, ClosingWithoutSavingLeavesTheStoredChoiceButSavesTheBands) {
    const QString key = core::ProgramKeyPath();
    // Alfa is stored beforehand, so reading it back after choosing Gamma shows the close wrote no
    // database name.
    core::RegStringSave(key, QStringLiteral("Baza"), QStringLiteral("Alfa"));
    core::RegParProgSave(QStringLiteral("Order Umowy"), QStringLiteral("Nazwa"));
    session::UstawRejestr({.RejestrId = 5});
    session::UstawOkres({.OkresMiesiac = 3, .OkresRok = 2024});
    choose(2);
    EXPECT_TRUE(mdi().close());
    EXPECT_EQ(core::RegStringRead(key, QStringLiteral("Baza"), QString()), QStringLiteral("Alfa"));
    for (const char* name : {"Rejestr", "Miesiac", "Rok", "Order Umowy"})
        EXPECT_EQ(core::RegStringRead(key, QString::fromLatin1(name), QStringLiteral("(brak)")), QStringLiteral("(brak)"))
            << name;
    // The band widths are kept whatever the setting.
    EXPECT_TRUE(core::RegValueGet(lists::BarsKey(QStringLiteral("Zelmor")), QStringLiteral("Bar 2 Width")).isValid());
}

// Stubborn ignores its close event. The main window's close then returns false, the window stays
// visible and no bar width is written.
TEST_F(DatabaseSwitch, AWindowThatRefusesToCloseKeepsTheProgramOpen) {
    struct Stubborn : mwtest::TestForm {
        using TestForm::TestForm;
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto* w = new Stubborn(QStringLiteral("dokUMUMO"), &log_);
    core::FormRegister(w);
    w->show();
    EXPECT_FALSE(mdi().close());
    EXPECT_TRUE(mdi().isVisible());
    EXPECT_FALSE(core::RegValueGet(lists::BarsKey(QStringLiteral("Zelmor")), QStringLiteral("Bar 1 Width")).isValid());
    delete w;
}

}  // namespace
