// Database maintenance: the schedule on the injected clock, the compaction and the backup, and the
// file commands run from the menu, each against a database that must stay whole and openable
// whatever happens, also when another copy of the program holds it.
#include "fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/state.h"
#include "databases/bazylista.h"
#include "databases/maintenance.h"
#include "databases/state.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorcombo.h"
#include "session/session.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

using namespace databases;
using dbtest::DatabasesTest;

// The database password used throughout. It holds a blank and a non-ASCII letter, so the password
// is handled as text, not only as plain ASCII.
const QString kHaslo = QStringLiteral("tajne hasło");

// The whole file, or an empty array if it cannot be opened. Comparing two reads shows a command
// left the file byte for byte as it was.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A second copy of the program, holding the database open and idle.
TEST(DatabasesChild, HoldOpen) {
    // The child runs only when the parent passes it a file; in a normal run of the suite it skips.
    const QString path = testsupport::ChildFile();
    if (path.isEmpty()) GTEST_SKIP() << "only run as the second process of the maintenance tests";
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("drugi"));
    auto db = ws->OpenDatabase(path, {false, false, testsupport::ChildPassword()});
    // The database stays open from OpenDatabase until ws->Close, with ChildHolds between them, in
    // a workspace of its own.
    testsupport::ChildHolds();
    ws->Close();
}

// A run is due once `now` is later than midnight opening the day that falls the interval after the
// day of the last run; the time of the last run does not count. Last run at 15:00 on day D with
// interval 30: midnight at the start of D+30 is not due, one second later is. An interval of 0,
// empty or without a leading number is due at once. "30 dni" reads as 30. A missing or unreadable
// last run is due, and so is a number too large to parse.
TEST(Termin, FollowsTheIntervalFromTheDayOfTheLastRun) {
    const QDateTime marzec31(QDate(2026, 3, 31), QTime(0, 0));
    const struct {
        const char* last;
        const char* days;
        QDateTime now;
        bool due;
    } cases[] = {
        {"01.03.2026 15:00:00", "30", marzec31, false},
        {"01.03.2026 15:00:00", "30", marzec31.addSecs(1), true},
        {"01.03.2026 15:00:00", "30 dni", marzec31.addSecs(1), true},
        {"14.12.2026 08:00:00", "1", QDateTime(QDate(2026, 12, 14), QTime(23, 59)), false},
        {"14.12.2026 08:00:00", "1", QDateTime(QDate(2026, 12, 15), QTime(0, 1)), true},
        {"14.12.2026 08:00:00", "0", QDateTime(QDate(2026, 12, 14), QTime(8, 1)), true},
        {"14.12.2026 08:00:00", "", QDateTime(QDate(2026, 12, 14), QTime(8, 1)), true},
        {"14.12.2026 08:00:00", "co tydzień", QDateTime(QDate(2026, 12, 14), QTime(8, 1)), true},
        {"", "30", marzec31, true},
        {"wczoraj", "30", marzec31, true},
        {"01.03.2026 15:00:00", "99999999999999999999", marzec31, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Termin(QString::fromUtf8(c.last), QString::fromUtf8(c.days), c.now), c.due)
            << c.last << " / " << c.days << " / " << c.now.toString().toStdString();
    // A moment written by MomentTekst reads back through MomentData to the same date.
    EXPECT_EQ(MomentData(MomentTekst(marzec31)), marzec31.date());
}

TEST(NazwaPlikuBazy, EndsInDbAndChangesOnlyTheEnd) {
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/a/firma", "/a/firma.db"},           {"/a/firma.db", "/a/firma.db"},
        {"/a/firma.DB", "/a/firma.db"},        {"/a/firma.Db", "/a/firma.Db.db"},
        {"/a/x.db.kopia", "/a/x.db.kopia.db"}, {"/a/stara.db firma", "/a/stara.db firma.db"},
    };
    // ".db" is kept and ".DB" is lowered; any other ending, ".Db" included, gets ".db" added. A
    // ".db" earlier in the name is not an ending and is not touched.
    for (const auto& c : cases) EXPECT_EQ(NazwaPlikuBazy(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.path));
}

// Every test starts with an encrypted database whose file name has a blank and Polish letters,
// plus its registry key, a work folder, an archive folder and a fixed clock.
class MaintenanceTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("Firma Ąś.db"), kHaslo);
        // The marker row tells which version of the file a later read sees: the original, a
        // backup, or a state set in the test.
        exec(path_, QStringLiteral("INSERT INTO dbpar (Indpar, Wartosc) VALUES ('Znacznik', 'oryginał')"), {}, kHaslo);
        // The database's settings live under the database-list key, with a backslash before the
        // database name.
        key_ = BazyDanychKlucz() + QStringLiteral("\\Firma Ąś");
        work_ = dir_.file(QStringLiteral("robocze"));
        archive_ = dir_.file(QStringLiteral("archiwum"));
        QDir().mkpath(work_);
        QDir().mkpath(archive_);
        core::state().FolderRoboczy = work_;
        core::state().FolderArchiwum = archive_;
        // Schedules and recorded run moments are read against this fixed moment through
        // responder_, not the system clock.
        now_ = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
        responder_->setNow(now_);
    }
    // The database listed, selected and open, as after start-up.
    void connected(const QString& password = kHaslo) {
        // Lists the database in the selector and in BazyLista, selects it and connects. It stands
        // for the state after start-up, which the menu commands and restore expect.
        frame_->cmbBaza->AddEntry(path_, QStringLiteral("Firma Ąś"));
        BazaWpis w;
        w.name = QStringLiteral("Firma Ąś");
        w.path = path_;
        w.password = password;
        state().BazyLista.append(w);
        frame_->setBazaValue(path_, false);
        ASSERT_TRUE(core::BaseConnect(path_, password));
    }
    // A backup of the database in `folder` under `name`, with its own marker and key.
    QString backup(const QString& folder, const QString& name, const QString& password = kHaslo) {
        const QString kopia = QDir(folder).filePath(name);
        // Compacts the database into the copy and re-keys it from kHaslo to `password`; an empty
        // password gives a plain file. The marker is then changed so a restore of this copy can be
        // recognised.
        dao::DBEngine::CompactDatabaseAs(path_, kopia, kHaslo, password);
        exec(kopia, QStringLiteral("UPDATE dbpar SET Wartosc = 'z kopii' WHERE Indpar = 'Znacznik'"), {}, password);
        return kopia;
    }
    // Writes the three values the schedule reads: the switch under the prefix itself, then the
    // confirmation and the interval under suffixed names.
    void schedule(const QString& prefix, const QString& on, const QString& confirm, const QString& days) {
        core::RegStringSave(key_, prefix, on);
        core::RegStringSave(key_, prefix + QStringLiteral(" potwierdz"), confirm);
        core::RegStringSave(key_, prefix + QStringLiteral(" co dni"), days);
    }
    // Empty when the value is missing, which the tests read as "never ran".
    QString value(const QString& name) { return core::RegStringRead(key_, name, QString()); }
    QString marker(const QString& path, const QString& password = kHaslo) {
        return one(path, QStringLiteral("SELECT Wartosc FROM dbpar WHERE Indpar = 'Znacznik'"), {}, password);
    }
    // Titles of the messages shown so far, in order, so a test can check which steps asked or
    // reported.
    QStringList titles() const {
        QStringList t;
        for (const ui::Message& m : responder_->messages()) t << m.title;
        return t;
    }

    QString path_, key_, work_, archive_;
    QDateTime now_;
};

TEST_F(MaintenanceTest, AForcedCompactionAsksCompactsThroughTheWorkFolderAndReports) {
    // The schedule is switched off, yet the forced call still asks and runs.
    schedule(QStringLiteral("Defragmentacja"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30"));
    responder_->queueMessage(ui::Answer::Yes);
    BaseDefrag(path_, kHaslo, true);

    ASSERT_EQ(responder_->messages().size(), 2);
    EXPECT_EQ(responder_->messages()[0].text,
              QStringLiteral("Wykonana zostanie defragmentacja bazy: Firma Ąś. Defragmentacja tej bazy nie była jeszcze "
                             "wykonywana. Wykonać defragmentację teraz?"));
    EXPECT_EQ(responder_->messages()[0].defaultButton, 2);
    EXPECT_EQ(responder_->messages()[1].text, QStringLiteral("Defragmentacja bazy: Firma Ąś została wykonana pomyślnie."));
    // The compaction keeps the content, and the copy left in the work folder holds the same
    // version.
    EXPECT_EQ(marker(path_), QStringLiteral("oryginał"));
    EXPECT_EQ(marker(QDir(work_).filePath(QStringLiteral("Firma Ąś przed defrag.db"))), QStringLiteral("oryginał"));
    // The run moment is stored as MomentTekst text; this is what makes the next question name the
    // last run.
    EXPECT_EQ(value(QStringLiteral("Defragmentacja data")), MomentTekst(now_));
    // Asked again, the question names the last run.
    responder_->queueMessage(ui::Answer::No);
    BaseDefrag(path_, kHaslo, true);
    ASSERT_EQ(responder_->messages().size(), 3);
    EXPECT_EQ(responder_->messages()[2].text,
              QStringLiteral("Wykonana zostanie defragmentacja bazy: Firma Ąś. Ostatni raz defragmentacja została "
                             "wykonana: %1. Wykonać defragmentację teraz?")
                  .arg(MomentTekst(now_)));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

// The copy taken before the compaction stays the database as it was, whether the work folder is
// on the database's file system or another one: work on the database afterwards leaves it alone.
TEST_F(MaintenanceTest, TheCopyBeforeACompactionStaysAsItWasWhereverTheWorkFolderIs) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/zelmor-test-XXXXXX"));
    // The second folder is under /dev/shm when one can be made there, usually another file system
    // than the test folder. An empty entry means it could not be made and is skipped.
    for (const QString& folder : {work_, shm.isValid() ? shm.path() : QString()}) {
        if (folder.isEmpty()) continue;
        SCOPED_TRACE(folder.toStdString());
        core::state().FolderRoboczy = folder;
        // Set before each compaction, so the copy must carry the value from just before that run.
        exec(path_, QStringLiteral("UPDATE dbpar SET Wartosc = 'przed' WHERE Indpar = 'Znacznik'"), {}, kHaslo);
        responder_->queueMessage(ui::Answer::Yes);
        BaseDefrag(path_, kHaslo, true);
        exec(path_, QStringLiteral("UPDATE dbpar SET Wartosc = 'po' WHERE Indpar = 'Znacznik'"), {}, kHaslo);
        const QString przed = QDir(folder).filePath(QStringLiteral("Firma Ąś przed defrag.db"));
        EXPECT_EQ(marker(przed), QStringLiteral("przed"));
        // The copy may carry no permission bits beyond read and write for its owner.
        EXPECT_EQ(QFileInfo(przed).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), 0);
        EXPECT_EQ(marker(path_), QStringLiteral("po"));
    }
    // One success report per folder that was used.
    EXPECT_EQ(titles().count(QStringLiteral("Sukces")), shm.isValid() ? 2 : 1);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

TEST_F(MaintenanceTest, AScheduledBackupRunsOncePerPeriodOnTheClock) {
    // Switched on, without confirmation, every 3 days, with a daily dated copy as well. The backup
    // file is deleted before each run, so its presence shows whether that run made it. The runs
    // fall at 10:30. Day 0 makes a copy and the repeat on day 0 does not. Day 2 is before the due
    // midnight, day 3 is after it, day 4 counts from day 3, and day 6 is due again.
    schedule(QStringLiteral("Kopia"), QStringLiteral("1"), QString(), QStringLiteral("3"));
    core::RegStringSave(key_, QStringLiteral("Kopia folder"), archive_);
    core::RegStringSave(key_, QStringLiteral("Kopia dzienna"), QStringLiteral("1"));
    const QString kopia = QDir(archive_).filePath(QStringLiteral("Kopia Firma Ąś.db"));
    const struct {
        int afterDays;
        bool made;
    } runs[] = {{0, true}, {0, false}, {2, false}, {3, true}, {4, false}, {6, true}};
    for (const auto& run : runs) {
        QFile::remove(kopia);
        responder_->setNow(now_.addDays(run.afterDays));
        BaseArchiw(path_, kHaslo, false);
        EXPECT_EQ(QFileInfo::exists(kopia), run.made) << "day " << run.afterDays;
        if (run.made) {
            EXPECT_EQ(value(QStringLiteral("Kopia data")), MomentTekst(now_.addDays(run.afterDays)));
            // The daily copy carries the run's date in dd-MM-yyyy form.
            const QString dzienna = QStringLiteral("Kopia Firma Ąś z dnia %1.db")
                                        .arg(now_.addDays(run.afterDays).date().toString(QStringLiteral("dd-MM-yyyy")));
            EXPECT_EQ(marker(QDir(archive_).filePath(dzienna)), QStringLiteral("oryginał"));
        }
    }
    // Without a confirmation a scheduled run neither asks nor reports.
    EXPECT_TRUE(responder_->messages().isEmpty()) << "no question and no report without confirmation";
    EXPECT_EQ(marker(kopia), QStringLiteral("oryginał")) << "the backup keeps the database password";
}

TEST_F(MaintenanceTest, ABackupIntoAMissingFolderFailsAndStaysDue) {
    // The backup folder does not exist.
    core::RegStringSave(key_, QStringLiteral("Kopia folder"), dir_.file(QStringLiteral("nie ma")));
    responder_->queueMessage(ui::Answer::Yes);
    BaseArchiw(path_, kHaslo, true);
    // The question is followed by a copy error, and no run moment is stored, so the backup stays
    // due.
    ASSERT_EQ(titles(), QStringList({QStringLiteral("Archiwizacja bazy"), QStringLiteral("Błąd kopiowania bazy")}));
    EXPECT_TRUE(value(QStringLiteral("Kopia data")).isEmpty());
    EXPECT_EQ(marker(path_), QStringLiteral("oryginał"));
}

TEST_F(MaintenanceTest, AnotherCopyOfTheProgramHoldingTheFileStopsEveryCommandAndTouchesNothing) {
    const QByteArray before = bytes(path_);
    // Runs this binary's DatabasesChild.HoldOpen test as a second process on the same file and
    // password. holding() is asserted before any command runs.
    testsupport::OtherProcess other(QStringLiteral("DatabasesChild.HoldOpen"), path_, kHaslo);
    ASSERT_TRUE(other.holding());
    responder_->queueMessage(ui::Answer::Yes);
    BaseDefrag(path_, kHaslo, true);
    responder_->queueMessage(ui::Answer::Yes);
    BaseArchiw(path_, kHaslo, true);
    const QStringList texts = messageTexts();
    // For each command, a question answered Yes and then an error. The errors sit at positions 1
    // and 3 and both point to the database being open elsewhere.
    ASSERT_EQ(texts.size(), 4);
    for (int i : {1, 3}) EXPECT_TRUE(texts[i].contains(QStringLiteral("Sprawdź czy baza nie jest otwarta"))) << texts[i].toStdString();
    // Both commands stopped before changing a byte; no backup was made and no run moment was
    // stored.
    EXPECT_EQ(bytes(path_), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(archive_).filePath(QStringLiteral("Kopia Firma Ąś.db"))));
    EXPECT_TRUE(value(QStringLiteral("Defragmentacja data")).isEmpty());
    EXPECT_TRUE(value(QStringLiteral("Kopia data")).isEmpty());
}

TEST_F(MaintenanceTest, TheMenuCommandsRunOnTheSelectedDatabaseAndReopenIt) {
    connected();
    // Compaction and copy: forced, asked, reported.
    for (const char* item : {"mnuNarzDefrag", "mnuNarzArchiw"}) {
        responder_->queueMessage(ui::Answer::Yes);
        mainwindow::Run(QString::fromLatin1(item));
        EXPECT_TRUE(session::state().BazaPolaczona) << item;
    }
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Defragmentacja bazy"), QStringLiteral("Sukces"),
                                     QStringLiteral("Archiwizacja bazy"), QStringLiteral("Sukces")}));
    EXPECT_EQ(marker(QDir(archive_).filePath(QStringLiteral("Kopia Firma Ąś.db"))), QStringLiteral("oryginał"));

    // Save as, under a name with blanks, quotes and Polish letters, without an extension.
    const QString chosen = dir_.file(QStringLiteral("kopia \"roczna\" źdźbło"));
    responder_->queueFile(chosen);
    mainwindow::Run(QStringLiteral("mnuNarzZapisz"));
    EXPECT_EQ(marker(chosen + QStringLiteral(".db")), QStringLiteral("oryginał"));
    EXPECT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(session::state().BazaDanych->Name(), path_) << "work goes on with the same database";

    // Repair: asked, done, reported.
    responder_->queueMessage(ui::Answer::Yes);
    // Repair also leaves the database connected afterwards.
    mainwindow::Run(QStringLiteral("mnuNarzNapraw"));
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Operacja naprawy bazy: Firma Ąś.db zakończyła się sukcesem."));
    EXPECT_TRUE(session::state().BazaPolaczona);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

TEST_F(MaintenanceTest, SaveAsOntoTheDatabaseItselfIsRefusedWhateverThePathLooksLike) {
    connected();
    // After the "robocze/.." step and the lowered ".DB" ending, this names the database file
    // itself. The command must refuse it and name the database's path.
    responder_->queueFile(dir_.file(QStringLiteral("robocze/../Firma Ąś.DB")));
    BaseSaveAs(path_);
    ASSERT_EQ(messageTexts(), QStringList{QStringLiteral("Nie można zapisać bazy w miejsce istniejącej bazy: ") + path_});
    EXPECT_TRUE(session::state().BazaPolaczona) << "nothing was closed";
}

TEST_F(MaintenanceTest, RestoreReplacesTheDatabaseByTheBackupAndKeepsTheCurrentVersion) {
    // The backup is a copy with its marker changed, so after the restore the marker shows which
    // version is in place.
    const QString kopia = QDir(archive_).filePath(QStringLiteral("Kopia Firma Ąś.db"));
    dao::DBEngine::CopyDatabase(path_, kopia, kHaslo);
    exec(kopia, QStringLiteral("UPDATE dbpar SET Wartosc = 'z kopii' WHERE Indpar = 'Znacznik'"), {}, kHaslo);
    connected();
    responder_->queueFile(kopia);
    responder_->queueMessage(ui::Answer::Yes);
    BaseFromArchiw(path_);
    ASSERT_EQ(responder_->files().size(), 1);
    EXPECT_EQ(responder_->files().front().title, QStringLiteral("Odtwórz z kopii: Firma Ąś"));
    ASSERT_EQ(responder_->messages().size(), 2);
    // The question names the chosen backup's full path.
    EXPECT_TRUE(responder_->messages().front().text.contains(QStringLiteral("zostanie zastąpiona kopią: ") + kopia));
    EXPECT_EQ(marker(path_), QStringLiteral("z kopii"));
    // The version replaced by the restore is kept in the work folder under the name the restore
    // gives it.
    EXPECT_EQ(marker(QDir(work_).filePath(QStringLiteral("Firma Ąś przed odtworzeniem.db"))), QStringLiteral("oryginał"));
    EXPECT_TRUE(session::state().BazaPolaczona);
    // The user is told it is done.
    EXPECT_EQ(responder_->messages().back().text,
              QStringLiteral("Baza: Firma Ąś została odtworzona z kopii: %1 z dnia %2.")
                  .arg(kopia, QFileInfo(kopia).lastModified().toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_EQ(responder_->messages().back().title, QStringLiteral("Sukces"));
}

TEST_F(MaintenanceTest, TheCurrentVersionKeptByARestoreIsNeverTheDatabaseNorTheBackup) {
    const struct {
        QString work, backupFolder, backupName, kept;
    } cases[] = {
        // The work folder is the database's own: the copy under the database's name would be the
        // database itself, overwritten by the backup next.
        {dir_.path(), archive_, QStringLiteral("Kopia Firma Ąś.db"), QStringLiteral("Firma Ąś przed odtworzeniem.db")},
        // The backup chosen is the version an earlier restore kept.
        {work_, work_, QStringLiteral("Firma Ąś przed odtworzeniem.db"), QStringLiteral("Firma Ąś przed odtworzeniem (2).db")},
    };
    connected();
    // Each case disconnects, resets the marker, makes the backup with the file closed, then
    // reconnects before the restore, as a restore from the menu would find it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.toStdString());
        core::state().FolderRoboczy = c.work;
        core::BaseDisconnect();
        exec(path_, QStringLiteral("UPDATE dbpar SET Wartosc = 'oryginał' WHERE Indpar = 'Znacznik'"), {}, kHaslo);
        const QString kopia = backup(c.backupFolder, c.backupName);
        ASSERT_TRUE(core::BaseConnect(path_, kHaslo));
        responder_->queueFile(kopia);
        responder_->queueMessage(ui::Answer::Yes);
        BaseFromArchiw(path_);
        EXPECT_EQ(marker(path_), QStringLiteral("z kopii"));
        EXPECT_EQ(marker(QDir(c.work).filePath(c.kept)), QStringLiteral("oryginał")) << "the current version is kept";
        EXPECT_EQ(marker(kopia), QStringLiteral("z kopii")) << "the backup is as it was";
        EXPECT_TRUE(session::state().BazaPolaczona);
    }
}

TEST_F(MaintenanceTest, ABackupWithoutAPasswordRestoredOverADatabaseWithOneTakesItsPassword) {
    // The backup is made without a password, and the assertion checks it really is a plain file.
    const QString kopia = backup(archive_, QStringLiteral("Kopia Firma Ąś.db"), QString());
    ASSERT_EQ(dao::DBEngine::FormOf(kopia), dao::DBEngine::FileForm::Plain);
    connected();
    responder_->queueFile(kopia);
    responder_->queueMessage(ui::Answer::Yes);
    BaseFromArchiw(path_);
    EXPECT_TRUE(session::state().BazaPolaczona);
    core::BaseDisconnect();
    // The restored database keeps its encryption and its own password: another password throws,
    // and the backup is still plain.
    EXPECT_EQ(dao::DBEngine::FormOf(path_), dao::DBEngine::FileForm::Encrypted) << "still encrypted";
    EXPECT_EQ(marker(path_), QStringLiteral("z kopii"));
    EXPECT_THROW(marker(path_, QStringLiteral("inne")), dao::DaoError) << "only the database's password opens it";
    EXPECT_EQ(dao::DBEngine::FormOf(kopia), dao::DBEngine::FileForm::Plain) << "the backup is as it was";
}

TEST_F(MaintenanceTest, ABackupWithAPasswordIsNotRestoredOverADatabaseWithoutOne) {
    const QString kopia = backup(archive_, QStringLiteral("Kopia Firma Ąś.db"), kHaslo);
    // Rewrites the database in place without a password, so it is now a plain database facing an
    // encrypted backup.
    dao::DBEngine::CompactDatabaseAs(path_, path_, kHaslo, QString());
    const QByteArray before = bytes(path_);
    connected(QString());
    responder_->queueFile(kopia);
    // No answer is queued: the refusal comes before any question, so none is needed.
    BaseFromArchiw(path_);
    ASSERT_EQ(messageTexts().size(), 1) << "refused before any question";
    EXPECT_EQ(messageTexts().front(),
              QStringLiteral("Kopia: %1 jest zabezpieczona hasłem, a baza: %2 nie. Kopii zabezpieczonej hasłem nie można "
                             "odtworzyć w miejsce bazy bez hasła. Zabezpiecz najpierw bazę hasłem kopii (Menu Baza, "
                             "polecenie Właściwości, zakładka Zabezpieczenia) i odtwórz kopię ponownie.")
                  .arg(kopia, path_));
    EXPECT_TRUE(session::state().BazaPolaczona) << "nothing was closed";
    core::BaseDisconnect();
    // The file is compared only after disconnecting, so an open connection cannot account for a
    // difference.
    EXPECT_EQ(bytes(path_), before);
    EXPECT_EQ(marker(path_, QString()), QStringLiteral("oryginał"));
}

TEST_F(MaintenanceTest, EveryCommandFirstClearsTheWorkCopiesKilledCommandsLeftInItsFolders) {
    // Pairs each command with one folder it works in: the database's own folder, the work folder
    // or the backup folder. In the database's folder the clean-up happens even when the question
    // is answered No or the file dialog is cancelled (std::nullopt). The backup folder's clean-up
    // is checked on a run answered Yes.
    core::RegStringSave(key_, QStringLiteral("Kopia folder"), archive_);
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const struct {
        const char* command;
        QString folder;
        std::function<void()> run;
    } cases[] = {
        {"BaseDefrag", dir_.path(), [&] { responder_->queueMessage(ui::Answer::No); BaseDefrag(path_, kHaslo, true); }},
        {"BaseDefrag", work_, [&] { responder_->queueMessage(ui::Answer::No); BaseDefrag(path_, kHaslo, true); }},
        {"BaseArchiw", dir_.path(), [&] { responder_->queueMessage(ui::Answer::No); BaseArchiw(path_, kHaslo, true); }},
        {"BaseArchiw", archive_, [&] { responder_->queueMessage(ui::Answer::Yes); BaseArchiw(path_, kHaslo, true); }},
        {"BaseSaveAs", dir_.path(), [&] { responder_->queueFile(std::nullopt); BaseSaveAs(path_); }},
        {"BaseReapir", dir_.path(), [&] { responder_->queueMessage(ui::Answer::No); BaseReapir(path_); }},
        {"BaseFromArchiw", work_, [&] { responder_->queueFile(std::nullopt); BaseFromArchiw(path_); }},
    };
    for (const auto& c : cases) {
        // A work-copy name made by the program: the file name, ".work-", then 32 hex digits. The
        // "nie-moja" ending does not have that form and must survive.
        const QString left = QDir(c.folder).filePath(QStringLiteral("Kopia Firma Ąś.db.work-") + hex);
        const QString other = QDir(c.folder).filePath(QStringLiteral("Kopia Firma Ąś.db.work-nie-moja"));
        for (const QString& f : {left, other}) ASSERT_TRUE(QFile(f).open(QIODevice::WriteOnly));
        c.run();
        EXPECT_FALSE(QFileInfo::exists(left)) << c.command << " in " << c.folder.toStdString();
        EXPECT_TRUE(QFileInfo::exists(other)) << c.command << ": only names the program gives its work copies";
        // Removed so this case's survivor is not left behind for the cases that follow.
        QFile::remove(other);
    }
    EXPECT_EQ(marker(path_), QStringLiteral("oryginał"));
}

TEST_F(MaintenanceTest, ABackupThatIsNoDatabaseOrHasAnotherKeyLeavesTheDatabaseAsItWas) {
    connected();
    // The first bad backup is a real database under another password; the second is a text file
    // named like a backup.
    const QString innyKlucz = database(QStringLiteral("Kopia inna.db"), QStringLiteral("inne"));
    const QString tekst = dir_.file(QStringLiteral("Kopia tekst.db"));
    QFile f(tekst);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("to nie jest baza\n");
    f.close();
    for (const QString& backup : {innyKlucz, tekst}) {
        // The file is read with the connection closed and reopened before the restore, for each
        // bad backup.
        core::BaseDisconnect();
        const QByteArray before = bytes(path_);
        ASSERT_TRUE(core::BaseConnect(path_, kHaslo));
        responder_->queueFile(backup);
        responder_->queueMessage(ui::Answer::Yes);
        BaseFromArchiw(path_);
        // The error names the chosen backup's path, the connection is restored, and the database
        // is byte for byte as it was.
        EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("Błąd kopiowania pliku z archiwum: ") + backup))
            << messageTexts().last().toStdString();
        EXPECT_TRUE(session::state().BazaPolaczona);
        core::BaseDisconnect();
        EXPECT_EQ(bytes(path_), before);
        EXPECT_EQ(marker(path_), QStringLiteral("oryginał"));
        ASSERT_TRUE(core::BaseConnect(path_, kHaslo));
    }
}

TEST_F(MaintenanceTest, RestoringTheCopyKeptInTheWorkFolderNeverOverwritesIt) {
    // The backup chosen sits in the work folder under the database's own file name, which is the
    // name a restore could use for the version it keeps.
    const QString kept = QDir(work_).filePath(QStringLiteral("Firma Ąś.db"));
    dao::DBEngine::CopyDatabase(path_, kept, kHaslo);
    exec(kept, QStringLiteral("UPDATE dbpar SET Wartosc = 'w roboczym' WHERE Indpar = 'Znacznik'"), {}, kHaslo);
    connected();
    responder_->queueFile(kept);
    responder_->queueMessage(ui::Answer::Yes);
    BaseFromArchiw(path_);
    EXPECT_EQ(marker(path_), QStringLiteral("w roboczym"));
    EXPECT_EQ(marker(kept), QStringLiteral("w roboczym")) << "the chosen copy is as it was";
    // The current version goes to the "przed odtworzeniem" name instead, so the chosen copy is not
    // written over.
    EXPECT_EQ(marker(QDir(work_).filePath(QStringLiteral("Firma Ąś przed odtworzeniem.db"))), QStringLiteral("oryginał"));
}

TEST_F(MaintenanceTest, RenameMovesTheFileTheKeyAndTheEntry) {
    connected();
    core::RegStringSave(key_, QStringLiteral("Folder"), path_);
    // Renaming to the same name succeeds.
    EXPECT_TRUE(BaseRename(path_, QStringLiteral("Firma Ąś"), QStringLiteral("Firma Ąś")));
    EXPECT_TRUE(BaseRename(path_, QStringLiteral("Firma Ąś"), QStringLiteral("Nowa nazwa")));
    // The new file is in the same folder, and the list entry, the selector value and the open
    // connection all follow it.
    const QString nowa = dir_.file(QStringLiteral("Nowa nazwa.db"));
    EXPECT_FALSE(QFileInfo::exists(path_));
    EXPECT_EQ(marker(nowa), QStringLiteral("oryginał"));
    EXPECT_EQ(state().BazyLista.front().path, nowa);
    EXPECT_EQ(frame_->bazaValue().toString(), nowa);
    EXPECT_EQ(session::state().BazaDanych->Name(), nowa);
}

// The company file reached through a relative symbolic link: each command works on the file the
// link names and leaves the link in place, so this user goes on with the file the others use.
TEST_F(MaintenanceTest, ThroughASymbolicLinkEveryCommandKeepsTheLinkAndTheFileItNames) {
    // The real file moves into dane/ and the database's path becomes a relative link to it. Each
    // command must keep the link a link to that file, keep the target a real file, and keep its
    // content.
    ASSERT_TRUE(QDir().mkpath(dir_.file(QStringLiteral("dane"))));
    const QString real = dir_.file(QStringLiteral("dane/Firma Ąś.db"));
    ASSERT_TRUE(QFile::rename(path_, real));
    ASSERT_TRUE(QFile::link(QStringLiteral("dane/Firma Ąś.db"), path_));
    const QString kopia = QDir(archive_).filePath(QStringLiteral("Kopia Firma Ąś.db"));
    // Copied through the link, so the backup holds the original marker and the restore later keeps
    // "oryginał".
    dao::DBEngine::CopyDatabase(path_, kopia, kHaslo);
    connected();
    const auto linked = [&](const QString& link) {
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
        EXPECT_EQ(QFileInfo(link).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
        EXPECT_FALSE(QFileInfo(real).isSymLink());
        EXPECT_EQ(marker(link), QStringLiteral("oryginał"));
    };
    responder_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuNarzDefrag"));
    const QString przed = QDir(work_).filePath(QStringLiteral("Firma Ąś przed defrag.db"));
    // The copy taken before the compaction is a regular file, not a link.
    EXPECT_FALSE(QFileInfo(przed).isSymLink());
    EXPECT_EQ(marker(przed), QStringLiteral("oryginał"));
    linked(path_);

    responder_->queueFile(dir_.file(QStringLiteral("zapisana")));
    mainwindow::Run(QStringLiteral("mnuNarzZapisz"));
    EXPECT_EQ(marker(dir_.file(QStringLiteral("zapisana.db"))), QStringLiteral("oryginał"));
    linked(path_);

    responder_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuNarzNapraw"));
    linked(path_);

    responder_->queueFile(kopia);
    responder_->queueMessage(ui::Answer::Yes);
    BaseFromArchiw(path_);
    linked(path_);

    // Renaming through the link leaves a link under the new name that still names the same real
    // file.
    EXPECT_TRUE(BaseRename(path_, QStringLiteral("Firma Ąś"), QStringLiteral("Nowa nazwa")));
    linked(dir_.file(QStringLiteral("Nowa nazwa.db")));
    // The compaction and the restore report their success.
    EXPECT_EQ(titles().count(QStringLiteral("Sukces")), 2) << titles().join(u'|').toStdString();
    EXPECT_TRUE(session::state().BazaPolaczona);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

TEST_F(MaintenanceTest, RenameTakesOnlyAPlainFileName) {
    // Refuses path separators of both kinds, "." and "..", and a line break. Each refusal shows
    // kNazwaBazyBledna and leaves the database file in place.
    for (const char* zla : {"../inna", "a/b", "a\\b", ".", "..", "linia\nnowa"}) {
        EXPECT_FALSE(NazwaPlikuPoprawna(QString::fromUtf8(zla))) << zla;
        EXPECT_FALSE(BaseRename(path_, QStringLiteral("Firma Ąś"), QString::fromUtf8(zla))) << zla;
        EXPECT_EQ(responder_->messages().last().text, kNazwaBazyBledna);
    }
    EXPECT_TRUE(QFileInfo::exists(path_));
    // Quotes, a blank, Polish letters and digits are allowed in a name.
    EXPECT_TRUE(NazwaPlikuPoprawna(QStringLiteral("Firma \"Łąka\" 2024")));
}

}  // namespace
