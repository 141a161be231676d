// Copy and compaction of the open database, change of user, the creator and the updater.
#include "core/database.h"
#include "core/state.h"
#include "fundor/fundor.h"
#include "mainwindow/commands.h"
#include "mainwindow/fixture.h"
#include "mainwindow/frame.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/programs.h"
#include "mainwindow/state.h"
#include "platform/controls/qorcombo.h"

#include <QAction>
#include <QDir>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// Every test here starts with "Firma.db" created with the password "tajne", shown as the chosen
// entry of the database selector and connected. The hooks are installed before mdi() builds the
// main window, so the window already sees them when it is built.
class Maintenance : public mwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        path_ = dir_.file(QStringLiteral("Firma.db"));
        fundor::CreateCompanyDatabase(path_, QStringLiteral("tajne"));
        mainwindow::Hooks& h = mainwindow::hooks();
        // Only index 0 has a stored entry; any other index gives none. Its password matches the
        // one the file was created with, so reconnecting with it succeeds.
        h.BazaWpisOdczyt = [](int i) -> std::optional<mainwindow::BazaWpis> {
            if (i != 0) return std::nullopt;
            return mainwindow::BazaWpis{QStringLiteral("tajne"), false, QStringLiteral("AD")};
        };
        // Each maintenance hook logs the file name, the password and whether the session was still
        // connected when it ran. done() expects ":0", so a command must disconnect before it hands
        // the file over.
        h.BaseDefrag = [this](const QString& path, const QString& password) {
            log_.append(QStringLiteral("BaseDefrag:%1:%2:%3").arg(QFileInfo(path).fileName(), password).arg(session::state().BazaPolaczona));
        };
        h.BaseArchiw = [this](const QString& path, const QString& password) {
            log_.append(QStringLiteral("BaseArchiw:%1:%2:%3").arg(QFileInfo(path).fileName(), password).arg(session::state().BazaPolaczona));
        };
        mdiMenu& w = mdi();
        // The entry is added and chosen while clicks are blocked, then unblocked. The file
        // commands later read this selection, as FileCommandsGetTheSelectedDatabase expects
        // "Firma.db".
        w.cmbBaza->setBlockClick(true);
        w.cmbBaza->AddEntry(path_, QStringLiteral("Firma"));
        w.cmbBaza->setValue(path_);
        w.cmbBaza->setBlockClick(false);
        // Connecting comes last, after the selector holds the entry, so the session and the
        // selector name the same file.
        ASSERT_TRUE(core::BaseConnect(path_, QStringLiteral("tajne")));
    }
    QString path_;
};

// One row per maintenance command: its menu item, the question asked when other windows are open,
// the message shown when reopening fails, and the hook name that prefixes its log line.
struct Kind {
    const char* item;
    const char* question;
    const char* reopenFailed;
    const char* procedure;
};

// Lets gtest print a parameter by its item name in failure output, instead of raw bytes.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.item; }

const Kind kKinds[] = {
    {"mnuNarzDefrag",
     "Przed wykonaniem defragmentacji bazy wymagane jest zamknięcie wszystkich okien programu. Zamknąć okna i kontynuować?",
     "Ponowne otwarcie bazy po defragmentacji nie powiodło się. Zamknij i uruchom program ponownie.", "BaseDefrag"},
    {"mnuNarzArchiw",
     "Przed wykonaniem archiwizacji bazy wymagane jest zamknięcie wszystkich okien programu. Zamknąć okna i kontynuować?",
     "Ponowne otwarcie bazy nie powiodło się. Zamknij i uruchom program ponownie.", "BaseArchiw"},
};

class MaintenanceKind : public Maintenance, public ::testing::WithParamInterface<Kind> {
protected:
    // Goes through the same dispatcher as the menu item, so the whole command path is exercised.
    void run() { mainwindow::Run(QString::fromLatin1(GetParam().item)); }
    // For mnuNarzDefrag this gives "BaseDefrag:Firma.db:tajne:0". The trailing 0 is the
    // disconnected state the hook saw.
    QString done() const {
        return QString::fromLatin1(GetParam().procedure) + QStringLiteral(":Firma.db:tajne:0");
    }
};

// With no window besides the main one, nothing is asked and the hook runs exactly once. The
// session then holds a new database object, and both selectors must point at it rather than at the
// old one.
TEST_P(MaintenanceKind, WithOnlyTheMainWindowItAsksNothingAndReopens) {
    const auto before = session::state().BazaDanych;
    run();
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_EQ(log_, QStringList{done()});
    EXPECT_TRUE(session::state().BazaPolaczona);
    EXPECT_NE(session::state().BazaDanych, before);
    // The selectors work on the reopened database.
    EXPECT_EQ(mdi().cmbOkres->Database(), session::state().BazaDanych);
    EXPECT_EQ(mdi().cmbUmRejestr->Database(), session::state().BazaDanych);
}

// The open list window makes the command ask first. The question is Yes/No with the second button
// as default. Answering No runs no hook and closes nothing: there is no "karUMUMO:close" in the
// log.
TEST_P(MaintenanceKind, AnsweredNoLeavesWindowsAndDatabaseAsTheyWere) {
    form(QStringLiteral("karUMUMO"));
    user_->queueMessage(ui::Answer::No);
    run();
    ASSERT_EQ(user_->messages().size(), 1);
    const ui::Message& m = user_->messages()[0];
    EXPECT_EQ(m.text, QString::fromUtf8(GetParam().question));
    EXPECT_EQ(m.title, QStringLiteral("Komunikat"));
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(m.icon, ui::Icon::Question);
    EXPECT_EQ(m.defaultButton, 2);
    EXPECT_TRUE(log_.isEmpty());
    EXPECT_TRUE(session::state().BazaPolaczona);
}

TEST_P(MaintenanceKind, AReopenThatFailsIsToldAndTheDatabaseCommandsGoOff) {
    const QString path = path_;
    // Both hooks delete the file, so the reconnect that follows them fails. The real work is
    // skipped, and these hooks log nothing.
    const auto gone = [path](const QString&, const QString&) { QFile::remove(path); };
    mainwindow::hooks().BaseDefrag = gone;
    mainwindow::hooks().BaseArchiw = gone;
    form(QStringLiteral("karUMUMO"));
    // The answers are consumed in order: Yes to the question, then Ok to the message that follows.
    user_->queueMessage(ui::Answer::Yes);
    user_->queueMessage(ui::Answer::Ok);
    run();
    // Only the window closed before the hook ran appears in the log.
    EXPECT_EQ(log_, QStringList{QStringLiteral("karUMUMO:close")});
    // The question, the failed open's own report, then the message.
    ASSERT_EQ(user_->messages().size(), 3);
    EXPECT_EQ(user_->messages().last().text, QString::fromUtf8(GetParam().reopenFailed));
    EXPECT_EQ(user_->messages().last().title, QStringLiteral("Błąd otwarcia bazy"));
    // The failed connect reports its own error, tagged BaseConnect, besides the command's message.
    EXPECT_EQ(errors_, QStringList{QStringLiteral("BaseConnect")});
    EXPECT_FALSE(session::state().BazaPolaczona);
    // After a failed reopen, the database commands are switched off. The selector stays usable, so
    // another database can still be chosen.
    EXPECT_TRUE(mainwindow::state().ZmianaPrzerwana);
    EXPECT_FALSE(mdi().item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_FALSE(mdi().item(QStringLiteral("mnuBazaDrukuj"))->isEnabled());
    EXPECT_TRUE(mdi().cmbBaza->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Commands, MaintenanceKind, ::testing::ValuesIn(kKinds));

TEST_F(Maintenance, AWindowThatWillNotCloseStopsTheCommand) {
    // Overriding closeEvent also drops TestForm's "close" log line, so an empty log shows that
    // nothing else ran.
    struct Stubborn : mwtest::TestForm {
        using TestForm::TestForm;
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    Stubborn w(QStringLiteral("dokUMRCH"), &log_);
    // Registered as a loaded form, so the command has to try to close it.
    core::FormRegister(&w);
    w.show();
    user_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuNarzDefrag"));
    // Even after the user answered Yes, a window that refuses to close stops the command before
    // the hook, and the database stays connected.
    EXPECT_TRUE(log_.isEmpty());
    EXPECT_TRUE(session::state().BazaPolaczona);
}

TEST_F(Maintenance, ChangeOfUserStoresTheConfirmedUserAndAppliesIt) {
    QString answer;
    bool confirmed = false;
    mainwindow::Hooks& h = mainwindow::hooks();
    // The hook stands in for the login dialog. It logs the id it was given and whether windows are
    // to close, and it writes the chosen user back only when confirmed.
    h.BaseLogin = [&](const mainwindow::Db& db, QString& id, bool closeWindows) {
        log_.append(QStringLiteral("BaseLogin:%1:%2").arg(id, closeWindows ? "zamknij" : "zostaw"));
        EXPECT_EQ(db, session::state().BazaDanych);
        if (confirmed) id = answer;
        return confirmed;
    };
    h.BazaUzytkownikZapisz = [this](int index, const QString& id) { log_.append(QStringLiteral("wpis:%1:%2").arg(index).arg(id)); };
    h.BaseSetUser = [this](const mainwindow::Db&, const QString& id) { log_.append(QStringLiteral("BaseSetUser:") + id); };

    // Three runs are traced. The first is cancelled and does only the login. The second is
    // confirmed but leaves the id empty, which counts as no user, so nothing is stored. The third
    // returns "KS", which is stored under entry 0 and then applied.
    mainwindow::Run(QStringLiteral("mnuNarzZmienUzyt"));  // cancelled in the login dialog
    confirmed = true;
    mainwindow::Run(QStringLiteral("mnuNarzZmienUzyt"));  // confirmed, but no user came back
    answer = QStringLiteral("KS");
    // The last user's list showed its filter; his windows close with the change.
    mainwindow::Frame* f = mainwindow::frame();
    ASSERT_NE(f, nullptr);
    f->setPanelText(1, QStringLiteral("Filtr: Moje umowy"));
    f->setPanelEnabled(4, true);
    mainwindow::Run(QStringLiteral("mnuNarzZmienUzyt"));
    // The login is always given an empty id, also on the third run, because the hook logs before
    // it writes the answer.
    EXPECT_EQ(log_, (QStringList{"BaseLogin::zamknij", "BaseLogin::zamknij", "BaseLogin::zamknij", "wpis:0:KS",
                                 "BaseSetUser:KS"}));
    EXPECT_TRUE(f->panelText(1).trimmed().isEmpty()) << f->panelText(1).toStdString();
    EXPECT_FALSE(f->panelEnabled(4));
}

// Each file command passes its hook the path currently chosen in the database selector. The hook
// names are spelled exactly as in Hooks.
TEST_F(Maintenance, FileCommandsGetTheSelectedDatabase) {
    mainwindow::Hooks& h = mainwindow::hooks();
    h.BaseFromArchiw = [this](const QString& p) { log_.append(QStringLiteral("BaseFromArchiw:") + QFileInfo(p).fileName()); };
    h.BaseSaveAs = [this](const QString& p) { log_.append(QStringLiteral("BaseSaveAs:") + QFileInfo(p).fileName()); };
    h.BaseReapir = [this](const QString& p) { log_.append(QStringLiteral("BaseReapir:") + QFileInfo(p).fileName()); };
    for (const char* item : {"mnuNarzOdtworz", "mnuNarzZapisz", "mnuNarzNapraw"}) mainwindow::Run(QString::fromLatin1(item));
    EXPECT_EQ(log_, (QStringList{"BaseFromArchiw:Firma.db", "BaseSaveAs:Firma.db", "BaseReapir:Firma.db"}));
}

// The creator and the updater.
class Programs : public mwtest::MainWindowTest {
protected:
    // Writes a small script named by ProgramFileName into "pakiet", points FolderPakiet there, and
    // returns the native path, which is how started processes are recorded.
    QString program(const QString& base, const QDateTime& modified) {
        QDir().mkpath(dir_.file(QStringLiteral("pakiet")));
        const QString path = QDir(dir_.file(QStringLiteral("pakiet"))).filePath(mainwindow::ProgramFileName(base));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The date is set on the finished file: the write would move it again.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        f.close();
        core::state().FolderPakiet = dir_.file(QStringLiteral("pakiet"));
        return QDir::toNativeSeparators(path);
    }
};

// The cut is strictly after 25 September 2005 00:00. Midnight that day and 24 September 23:59 give
// no caption, while 12:00 that day and any later date give one.
TEST(UpdaterRelease, TakesTheCaptionFromTheReleaseOf25September2005) {
    const struct {
        QDateTime modified;
        bool caption;
    } cases[] = {{QDateTime(QDate(2005, 9, 25), QTime(12, 0)), true},
                 {QDateTime(QDate(2005, 9, 24), QTime(23, 59)), false},
                 {QDateTime(QDate(2005, 9, 25), QTime(0, 0)), false},
                 {QDateTime(QDate(2011, 1, 3), QTime(8, 0)), true}};
    for (const auto& c : cases) EXPECT_EQ(mainwindow::AktualizacjaZPodpisem(c.modified), c.caption) << qPrintable(c.modified.toString());
}

TEST_F(Programs, MissingProgramsAreToldWithTheFolderTheyShouldBeIn) {
    // The package folder is set before the window is built, and it does not exist.
    core::state().FolderPakiet = dir_.file(QStringLiteral("nie ma"));
    mdi();
    // Each of the two commands reports its own file together with the expected folder, uses the
    // Information icon and starts nothing.
    for (const char* item : {"mnuNarzKreator", "mnuNarzWersja"}) mainwindow::Run(QString::fromLatin1(item));
    ASSERT_EQ(user_->messages().size(), 2);
    const QString tail = QStringLiteral(", plik ten powinien znajdować się w katalogu programów pakietu Brenvo: ") +
                         core::state().FolderPakiet;
    EXPECT_EQ(user_->messages()[0].text, QStringLiteral("Nie można zlokalizować pliku: ") + mainwindow::ProgramFileName("Fundor") + tail);
    EXPECT_EQ(user_->messages()[1].text, QStringLiteral("Nie można zlokalizować pliku: ") + mainwindow::ProgramFileName("Plovid") + tail);
    EXPECT_EQ(user_->messages()[0].icon, ui::Icon::Information);
    EXPECT_TRUE(user_->processes().isEmpty());
}

// Where the creator is looked for: the package folder, beside the program, and (only without a
// package folder) the tools folder of the build tree the program runs from.
TEST(ProgramLookup, PackageFolderThenBesideTheProgramThenTheBuildsTools) {
    testsupport::TempDir dir;
    const QString fundor = mainwindow::ProgramFileName(QStringLiteral("Fundor"));
    const auto make = [&](const QString& folder) {
        QDir().mkpath(dir.file(folder));
        QFile f(QDir(dir.file(folder)).filePath(fundor));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QDir::toNativeSeparators(QDir(dir.file(folder)).filePath(fundor));
    };
    const QString app = dir.file(QStringLiteral("build/src/app"));
    QDir().mkpath(app);
    const QString tools = make(QStringLiteral("build/tools/fundor"));
    const QString pakiet = dir.file(QStringLiteral("pakiet"));
    // Only the build tree's tools copy exists and no package folder is given, so that copy is
    // found.
    EXPECT_EQ(mainwindow::ZnajdzProgramOd(fundor, QString(), app), tools);
    // A package folder that is set decides: the build tree is not searched then.
    EXPECT_EQ(mainwindow::ZnajdzProgramOd(fundor, pakiet, app), std::nullopt);
    const QString inPakiet = make(QStringLiteral("pakiet"));
    EXPECT_EQ(mainwindow::ZnajdzProgramOd(fundor, pakiet, app), inPakiet);
    const QString beside = make(QStringLiteral("build/src/app"));
    // Without a package folder, a copy beside the program wins over the tools copy.
    EXPECT_EQ(mainwindow::ZnajdzProgramOd(fundor, QString(), app), beside);
    // A package folder copy wins over the copy beside the program.
    EXPECT_EQ(mainwindow::ZnajdzProgramOd(fundor, pakiet, app), inPakiet);
    EXPECT_EQ(mainwindow::ZnajdzProgramOd(mainwindow::ProgramFileName(QStringLiteral("Plovid")), QString(), app), std::nullopt);
}

TEST_F(Programs, WithoutAPackageFolderTheBuiltCreatorStarts) {
    // With the package folder cleared, the lookup falls back to the build tree, so the real built
    // creator starts.
    core::state().FolderPakiet.clear();
    mdi();
    mainwindow::Run(QStringLiteral("mnuNarzKreator"));
    EXPECT_TRUE(user_->messages().isEmpty());
    ASSERT_EQ(user_->processes().size(), 1);
    const QFileInfo started(user_->processes()[0].program);
    EXPECT_TRUE(started.isFile());
    EXPECT_EQ(started.fileName(), mainwindow::ProgramFileName(QStringLiteral("Fundor")));
    // When ZELMOR_FUNDOR names a built creator, the started file must resolve to that same file.
    if (const QString built = qEnvironmentVariable("ZELMOR_FUNDOR"); !built.isEmpty()) {
        EXPECT_EQ(started.canonicalFilePath(), QFileInfo(built).canonicalFilePath());
    }
}

TEST_F(Programs, TheCreatorStartsWithoutArgumentsTheUpdaterWithTheCaption) {
    const QString fundor = program(QStringLiteral("Fundor"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // Dated February 2006, after the cut, so the updater gets "Zelmor" as its argument.
    const QString plovid = program(QStringLiteral("Plovid"), QDateTime(QDate(2006, 2, 1), QTime(0, 0)));
    mdi();
    mainwindow::Run(QStringLiteral("mnuNarzKreator"));
    mainwindow::Run(QStringLiteral("mnuNarzWersja"));
    ASSERT_EQ(user_->processes().size(), 2);
    EXPECT_EQ(user_->processes()[0].program, fundor);
    EXPECT_TRUE(user_->processes()[0].arguments.isEmpty());
    EXPECT_EQ(user_->processes()[1].program, plovid);
    EXPECT_EQ(user_->processes()[1].arguments, QStringList{QStringLiteral("Zelmor")});
}

// "Spis treści", "Indeks" and the manual open the shipped guide in the browser: from the help
// folder when the setting names one that holds it, else from beside the program.
TEST_F(Programs, HelpCommandsOpenTheGuideInTheBrowser) {
    const QString pomoc = dir_.file(QStringLiteral("pomoc"));
    QDir().mkpath(pomoc);
    QFile plik(QDir(pomoc).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.close();
    core::state().FolderPomoc = pomoc;
    mdi();
    const QStringList polecenia = {"mnuPomocSpis", "mnuPomocIndeks", "mnuPomocPodrecznik"};
    for (const QString& p : polecenia) mainwindow::Run(p);
    EXPECT_TRUE(user_->messages().isEmpty());
    // The expected address is the file URL of the absolute path. All three commands must open that
    // same address.
    const QString adres = QUrl::fromLocalFile(QFileInfo(plik).absoluteFilePath()).toString();
    EXPECT_EQ(user_->urls(), QStringList(polecenia.size(), adres));

    // Beside the program when the help folder does not hold it.
    core::state().FolderPomoc = dir_.file(QStringLiteral("nie ma"));
    const QString obok = dir_.file(QStringLiteral("app"));
    QDir().mkpath(QDir(obok).filePath(QStringLiteral("pomoc")));
    QFile przy(QDir(obok).filePath(QStringLiteral("pomoc/index.html")));
    ASSERT_TRUE(przy.open(QIODevice::WriteOnly));
    // The help folder lacks the guide, so "pomoc/index.html" under the program's folder is
    // returned as a native path.
    EXPECT_EQ(mainwindow::ZnajdzPrzewodnik(core::state().FolderPomoc, obok),
              QDir::toNativeSeparators(QFileInfo(przy).absoluteFilePath()));
    // With no help folder and no guide beside the program, nothing is found.
    EXPECT_EQ(mainwindow::ZnajdzPrzewodnik(QString(), dir_.file(QStringLiteral("pusty"))), std::nullopt);
}

TEST_F(Programs, WithoutTheGuideTheUserIsToldWhereItShouldBe) {
    core::state().FolderPomoc = dir_.file(QStringLiteral("nie ma"));
    mdi();
    mainwindow::Run(QStringLiteral("mnuPomocSpis"));
    ASSERT_EQ(user_->messages().size(), 1);
    // The message names the path where the guide should be, and no browser is opened.
    EXPECT_TRUE(user_->messages()[0].text.startsWith(QStringLiteral("Nie można zlokalizować przewodnika użytkownika: ")));
    EXPECT_TRUE(user_->messages()[0].text.endsWith(QStringLiteral("index.html")));
    EXPECT_TRUE(user_->urls().isEmpty());
}

TEST_F(Programs, AnOldUpdaterStartsWithoutTheCaptionAndAFailedStartIsReported) {
    // Dated May 2004, before the cut, so the updater starts without the caption.
    program(QStringLiteral("Plovid"), QDateTime(QDate(2004, 5, 1), QTime(0, 0)));
    mdi();
    // The scripted start fails with -1. The attempt is still recorded, and the failure is reported
    // under the handler's name.
    user_->queueProcessResult(-1);
    mainwindow::Run(QStringLiteral("mnuNarzWersja"));
    ASSERT_EQ(user_->processes().size(), 1);
    EXPECT_TRUE(user_->processes()[0].arguments.isEmpty());
    EXPECT_EQ(errors_, QStringList{QStringLiteral("mnuNarzWersja_Click")});
}

}  // namespace
