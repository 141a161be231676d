// The start of the program, from nothing to the main window.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "databases/bazylista.h"
#include "databases/haslo.h"
#include "databases/state.h"
#include "databases/widgetMain.h"
#include "definitions/rejestr.h"
#include "fundor/fundor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace databases;

namespace dbtest {
namespace {

// Object names of the menu commands that need an open database. With no database every one must be
// disabled, and after a login every one except mnuBazaDrukuj must be enabled. mnuBazaLista is left
// out because it stays enabled without a database.
const QStringList kBazaItems = {
    QStringLiteral("mnuBazaNazwa"),  QStringLiteral("mnuNarzArchiw"),    QStringLiteral("mnuNarzDefrag"),
    QStringLiteral("mnuNarzNapraw"), QStringLiteral("mnuNarzOdtworz"),   QStringLiteral("mnuNarzZapisz"),
    QStringLiteral("mnuBazaDrukuj"), QStringLiteral("mnuBazaUzyt"),      QStringLiteral("mnuBazaZab"),
    QStringLiteral("mnuKartoteka"),  QStringLiteral("mnuSlownik"),       QStringLiteral("mnuParRejestr"),
    QStringLiteral("mnuParUmowy"),   QStringLiteral("mnuNarzZamMies"),   QStringLiteral("mnuBazaUstawStyl"),
    QStringLiteral("mnuRaport"),     QStringLiteral("mnuNarzZmienUzyt"), QStringLiteral("mnuNarzKreRejestr"),
};

// Runs Main with test window factories and checks the main window and session state it leaves
// behind. Modal dialogs raised during start-up are answered by the handlers queued in script_.
class MainTest : public DatabasesTest {
protected:
    // Returns Main's result. The splash factory makes a bare QDialog under the splash's object
    // name. The main-window factory shows the fixture's existing frame_, so the assertions read
    // the very window Main used.
    bool start() {
        StartupWindows w;
        w.splash = [this] {
            splash_ = new QDialog;
            splash_->setObjectName(QStringLiteral("frmSplash"));
            return splash_;
        };
        w.mainWindow = [this] {
            frame_->show();
            // Closes the splash only if one was made, so the splash check after start() sees it
            // hidden.
            if (splash_) splash_->close();
            return frame_;
        };
        return Main(w);
    }
    // splash_ is a QPointer, so if the dialog was already destroyed this deletes null and does
    // nothing. The splash is deleted before the base teardown runs.
    void TearDown() override {
        delete splash_;
        DatabasesTest::TearDown();
    }

    // Becomes null when the dialog is destroyed, so TearDown and the visibility check never touch
    // a freed dialog.
    QPointer<QDialog> splash_;
    // Handlers matched to dialogs by object name, in the order queued. pending() counts those
    // never used, and the tests expect it to reach zero so that every expected dialog really
    // appeared.
    ModalScript script_;
};

// The registry is pointed at a new file in the test folder, so no keys from an earlier run exist.
TEST_F(MainTest, AFirstStartShowsTheMainWindowWithoutDatabaseCommands) {
    // A user who never ran a program of the family.
    qputenv("ZELMOR_REGISTRY", dir_.file(QStringLiteral("pierwszy.db")).toUtf8());
    // Resets the core state after the registry is redirected, so start() reads only the new, empty
    // registry.
    core::ResetState();
    EXPECT_TRUE(start());
    EXPECT_TRUE(frame_->isVisible());
    // The streamed name tells which command or button was wrongly enabled.
    for (const QString& item : kBazaItems) EXPECT_FALSE(frame_->enabled(item)) << item.toStdString();
    for (QAction* a : frame_->toolButtons()) EXPECT_FALSE(a->isEnabled()) << a->toolTip().toStdString();
    for (auto s : {mainwindow::Selector::Baza, mainwindow::Selector::UmRejestr, mainwindow::Selector::Okres})
        EXPECT_FALSE(frame_->selectorEnabled(s));
    EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuBazaLista"))) << "the list of databases stays available";
    EXPECT_FALSE(frame_->enabled(QStringLiteral("mnuRSDrukuj")));
    // A first start creates the database-list key and writes the program's version and colour
    // values into the program key.
    EXPECT_TRUE(core::RegKeyExists(BazyDanychKlucz()));
    EXPECT_EQ(core::RegStringRead(core::ProgramKeyPath(), QStringLiteral("Wersja"), QString()), QStringLiteral("2.4.37"));
    EXPECT_EQ(core::RegStringRead(core::ProgramKeyPath(), QStringLiteral("Kolor tla"), QString()),
              QStringLiteral("-2147483624"));
    EXPECT_FALSE(session::state().BazaPolaczona);
    // The grey window says how to open a database.
    EXPECT_EQ(frame_->panelText(1), QStringLiteral("Brak otwartej bazy danych. Otwórz bazę: Baza → Otwórz…"));
    // The splash has either been destroyed (the pointer is null) or been hidden.
    EXPECT_TRUE(splash_.isNull() || !splash_->isVisible());
    // reported_ collects the error reports raised during the run, in the same form as the
    // BaseConnect entry expected by the failing-open test. None may appear here.
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
}

// The two files named `<database>.work-` plus 32 hex digits must go. kopia.db is not registered,
// yet its work copy is removed too, so the clean-up covers the folders of the registered
// databases, not only their own names. The `.txt` name does not end in the hex digits and stays.
TEST_F(MainTest, TheStartClearsTheWorkCopiesKilledCommandsLeftBesideTheRegisteredDatabases) {
    const QString path = database(QStringLiteral("firma.db"));
    registerDatabase(QStringLiteral("Firma"), path, false);
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QStringList left = {path + QStringLiteral(".work-") + hex, dir_.file(QStringLiteral("kopia.db.work-") + hex)};
    const QString other = dir_.file(QStringLiteral("kopia.db.work-") + hex + QStringLiteral(".txt"));
    // ASSERT stops the test if a file cannot be made, since the later checks would mean nothing
    // without them.
    for (const QString& f : left + QStringList{other}) ASSERT_TRUE(QFile(f).open(QIODevice::WriteOnly));
    EXPECT_TRUE(start());
    for (const QString& f : left) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(other));
    // Clearing the work copies must leave the database file itself in place.
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(MainTest, TheDemoDatabaseOpensWithItsAdministratorRegisterAndMonth) {
    const QString path = dir_.file(QStringLiteral("Demo.db"));
    fundor::AddDemoData(path, QString(), ui::Today());
    registerDatabase(QStringLiteral("Demo"), path);
    // A non-empty refresh interval is what the check that the main window's timer is active relies
    // on.
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Auto Refresh"), QStringLiteral("15"));
    // The administrator's first login sets a password.
    script_.then(QStringLiteral("dlgUserLista"), [](QDialog* d) {
        d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
        Click(d, "cmdOk");
    });
    script_.then(QStringLiteral("dlgUserHaslo"), [](QDialog* d) { Click(d, "cmdOK"); });
    script_.then(QStringLiteral("dlgBazaHaslo"), [](QDialog* d) {
        Type(d, "txtOpis", QStringLiteral("Demo-1"));
        Type(d, "txtHaslo", QStringLiteral("Demo-1"));
        Click(d, "cmdOK");
    });

    EXPECT_TRUE(start());
    // Zero means all three dialogs appeared and were answered.
    EXPECT_EQ(script_.pending(), 0);
    ASSERT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(session::state().BazaDanych->Name(), path);
    EXPECT_EQ(frame_->bazaText(), QStringLiteral("Demo"));
    EXPECT_EQ(session::state().UzytkownikId, QStringLiteral("AD"));
    // The exact text, trailing space included, is what the panel shows.
    EXPECT_EQ(frame_->panelText(2), QStringLiteral("Administrator Programu "));
    EXPECT_EQ(session::state().RejestrNazwa, QStringLiteral("Umowy cywilnoprawne"));
    // Only checks that some register row was chosen; its name is checked on the line above.
    EXPECT_GT(session::state().RejestrId, 0);
    EXPECT_EQ(session::state().OkresMiesiac, ui::Today().month());
    EXPECT_EQ(session::state().OkresRok, ui::Today().year());
    // Every database command except printing is enabled once logged in.
    for (const QString& item : kBazaItems) {
        if (item != QLatin1String("mnuBazaDrukuj")) {
            EXPECT_TRUE(frame_->enabled(item)) << item.toStdString();
        }
    }
    EXPECT_FALSE(frame_->enabled(QStringLiteral("mnuBazaDrukuj"))) << "printing waits for a list window";
    EXPECT_FALSE(frame_->panelText(1).startsWith(QStringLiteral("Brak otwartej bazy")));
    EXPECT_TRUE(frame_->mdiTimer->isActive());
    // The value stored for AD must match the key HasloKlucz derives from the password typed in the
    // dialog.
    EXPECT_TRUE(HasloZgodne(one(path, QStringLiteral("SELECT Haslo FROM dboso WHERE Indoso = 'AD'")),
                            HasloKlucz(QStringLiteral("Demo-1"))));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
}

// AD's password is set to "abc" through the same key functions, so the scripted login passes the
// check. The file is then renamed from inside the password dialog's handler, after OK is clicked,
// so the open that follows fails.
TEST_F(MainTest, ADatabaseThatCannotBeOpenedAfterItsCheckLeavesNoDatabase) {
    const QString path = database(QStringLiteral("firma.db"));
    exec(path, QStringLiteral("UPDATE dboso SET Haslo = ? WHERE Indoso = 'AD'"),
         {HasloZapis(HasloKlucz(QStringLiteral("abc")))});
    registerDatabase(QStringLiteral("Firma"), path);
    // lstUzyt is not set, so whatever user the list offers by default is accepted.
    script_.then(QStringLiteral("dlgUserLista"), [](QDialog* d) { Click(d, "cmdOk"); });
    script_.then(QStringLiteral("dlgUserHaslo"), [path](QDialog* d) {
        Type(d, "txtHaslo", QStringLiteral("abc"));
        Click(d, "cmdOK");
        // The file goes away between the check and the opening.
        QFile::rename(path, path + QStringLiteral(".przeniesiona"));
    });
    EXPECT_TRUE(start());
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_FALSE(session::state().BazaPolaczona);
    // Exactly one report, from the failed connect, and no other error on the way.
    EXPECT_EQ(reported_, QStringList{QStringLiteral("BaseConnect:3024")});
    for (const QString& item : kBazaItems) EXPECT_FALSE(frame_->enabled(item)) << item.toStdString();
    EXPECT_TRUE(frame_->selectorEnabled(mainwindow::Selector::Baza)) << "another database can still be chosen";
    // An empty user id shows the failed open stopped before any user's rights were applied.
    EXPECT_TRUE(session::state().UzytkownikId.isEmpty()) << "nobody's rights were applied";
}

}  // namespace
}  // namespace dbtest

#include "fundor/kreator.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/programs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace dbtest {
namespace {

// frame_ is deleted and nulled, so mdiMenu is the only main window and the fixture keeps no freed
// pointer. AD's password is stored beforehand, so only the user list and password dialogs come up.
TEST_F(MainTest, TheProgramsOwnWindowsReachTheDemoDatabaseLoggedIn) {
    // The program's own main window replaces the stand-in.
    delete frame_;
    frame_ = nullptr;
    const QString path = dir_.file(QStringLiteral("Demo.db"));
    fundor::AddDemoData(path, QString(), ui::Today());
    registerDatabase(QStringLiteral("Demo"), path);
    exec(path, QStringLiteral("UPDATE dboso SET Haslo = ? WHERE Indoso = 'AD'"),
         {HasloZapis(HasloKlucz(QStringLiteral("Demo-1")))});
    script_.then(QStringLiteral("dlgUserLista"), [](QDialog* d) {
        d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
        Click(d, "cmdOk");
    });
    script_.then(QStringLiteral("dlgUserHaslo"), [](QDialog* d) {
        Type(d, "txtHaslo", QStringLiteral("Demo-1"));
        Click(d, "cmdOK");
    });

    StartupWindows w;
    w.splash = [] { return frmSplash::Show(); };
    w.mainWindow = [] { return new mdiMenu; };
    ASSERT_TRUE(Main(w));
    // Main returns only a bool, so the window it made is fetched through mdiMenu::Instance and
    // owned here, which destroys it when the test ends.
    std::unique_ptr<mdiMenu> mdi(mdiMenu::Instance());
    ASSERT_NE(mdi, nullptr);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_TRUE(mdi->isVisible());
    // The splash may be gone (Instance null) or only hidden; both count as not visible.
    EXPECT_EQ(frmSplash::Instance() ? frmSplash::Instance()->isVisible() : false, false);
    ASSERT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(mdi->cmbBaza->Text(), QStringLiteral("Demo"));
    EXPECT_EQ(mdi->panelText(2), QStringLiteral("Administrator Programu "));
    EXPECT_EQ(mdi->cmbUmRejestr->Text(), QStringLiteral("Umowy cywilnoprawne"));
    // The period is month then year with no zero padding, as QString::arg of an int gives: month 3
    // of year 2026 reads "3.2026".
    EXPECT_EQ(mdi->cmbOkres->Value().toString(),
              QStringLiteral("%1.%2").arg(ui::Today().month()).arg(ui::Today().year()));
    EXPECT_EQ(session::state().RejestrNazwa, QStringLiteral("Umowy cywilnoprawne"));
    EXPECT_TRUE(mdi->item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_TRUE(mdi->item(QStringLiteral("mnuBazaUzyt"))->isEnabled());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
}

// The database creator, run from the menu, makes a database while the program runs: the selector
// lists it at once and it is logged in to when first chosen. The next start logs in once, to the
// database the user worked in last; the other waits in the selector for its first choice.
TEST_F(MainTest, ADatabaseTheCreatorMakesIsListedAtOnceAndAStartLogsInOnce) {
    delete frame_;
    frame_ = nullptr;
    // Turns on the saving of settings at exit. Ending through mnuZakoncz records the database
    // chosen last, which the second start must log in to.
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("1"));
    const QString demo = dir_.file(QStringLiteral("Demo.db"));
    fundor::AddDemoData(demo, QString(), ui::Today());
    registerDatabase(QStringLiteral("Demo"), demo);
    exec(demo, QStringLiteral("UPDATE dboso SET Haslo = ? WHERE Indoso = 'AD'"),
         {HasloZapis(HasloKlucz(QStringLiteral("Demo-1")))});

    // Each user-list dialog appends its caption, so the list counts the logins and names the
    // database of each.
    QStringList logowania;  // the login dialogs' captions
    // Queues one login as AD with the given password. The handler captures logowania by reference,
    // so it must run while this test's scope is alive.
    const auto zaloguj = [&](const QString& haslo) {
        script_.then(QStringLiteral("dlgUserLista"), [&logowania](QDialog* d) {
            logowania << d->windowTitle();
            d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
            Click(d, "cmdOk");
        });
        script_.then(QStringLiteral("dlgUserHaslo"), [haslo](QDialog* d) {
            Type(d, "txtHaslo", haslo);
            Click(d, "cmdOK");
        });
    };
    // Built on script_; its nieoczekiwane list must be empty at the end of the test.
    Straz straz(script_);
    // Starts without a splash factory and hands back the window Main made, owned by the caller.
    const auto uruchom = [] {
        StartupWindows w;
        w.mainWindow = [] { return new mdiMenu; };
        EXPECT_TRUE(Main(w));
        return std::unique_ptr<mdiMenu>(mdiMenu::Instance());
    };

    zaloguj(QStringLiteral("Demo-1"));
    std::unique_ptr<mdiMenu> mdi = uruchom();
    ASSERT_NE(mdi, nullptr);
    EXPECT_EQ(logowania, QStringList{QStringLiteral("Logowanie do: Demo")});

    // An empty file under the creator's program name in the package folder lets mnuNarzKreator
    // find something to launch. responder_ records the launch as one process, and the test then
    // makes the database itself with UtworzNowaBaze.
    core::state().FolderPakiet = dir_.path();
    QFile kreator(dir_.file(mainwindow::ProgramFileName(QStringLiteral("Fundor"))));
    ASSERT_TRUE(kreator.open(QIODevice::WriteOnly));
    kreator.close();
    mdi->item(QStringLiteral("mnuNarzKreator"))->trigger();
    ASSERT_EQ(responder_->processes().size(), 1);
    fundor::NowaBaza nowa;
    nowa.nazwa = QStringLiteral("Nowa");
    nowa.folder = dir_.path();
    const QString plik = fundor::UtworzNowaBaze(nowa, ui::Today());
    // Back in the program: the new database is listed, not yet logged in to.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(mdi->cmbBaza->Exists(plik));
    EXPECT_EQ(mdi->cmbBaza->Text(), QStringLiteral("Demo"));
    // Still only the first login; listing a database does not log in to it.
    EXPECT_EQ(logowania.size(), 1);

    // Chosen: its administrator, who has no password yet, sets one at this first login.
    script_.then(QStringLiteral("dlgUserLista"), [&logowania](QDialog* d) {
        logowania << d->windowTitle();
        d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
        Click(d, "cmdOk");
    });
    script_.then(QStringLiteral("dlgUserHaslo"), [](QDialog* d) { Click(d, "cmdOK"); });
    script_.then(QStringLiteral("dlgBazaHaslo"), [](QDialog* d) {
        Type(d, "txtOpis", QStringLiteral("Nowa-1"));
        Type(d, "txtHaslo", QStringLiteral("Nowa-1"));
        Click(d, "cmdOK");
    });
    // Choosing the new database in the selector triggers its first login, answered by the three
    // handlers queued above.
    mdi->cmbBaza->setValue(plik);
    EXPECT_EQ(script_.pending(), 0);
    ASSERT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(session::state().BazaDanych->Name(), plik);
    // Back to the demo, logged in to already, where the day ends.
    mdi->cmbBaza->setValue(demo);
    EXPECT_EQ(session::state().BazaDanych->Name(), demo);
    EXPECT_EQ(logowania, (QStringList{QStringLiteral("Logowanie do: Demo"), QStringLiteral("Logowanie do: Nowa")}));
    mdi->item(QStringLiteral("mnuZakoncz"))->trigger();
    mdi.reset();

    // The next start, as a new process.
    core::BaseDisconnect();
    databases::ResetState();
    logowania.clear();
    zaloguj(QStringLiteral("Demo-1"));
    mdi = uruchom();
    ASSERT_NE(mdi, nullptr);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(logowania, QStringList{QStringLiteral("Logowanie do: Demo")});
    EXPECT_EQ(mdi->cmbBaza->Text(), QStringLiteral("Demo"));
    ASSERT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(session::state().BazaDanych->Name(), demo);
    EXPECT_TRUE(mdi->cmbBaza->Exists(plik));
    EXPECT_TRUE(straz.nieoczekiwane.isEmpty()) << straz.nieoczekiwane.join(u',').toStdString();
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace dbtest
