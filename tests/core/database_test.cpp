// The open database and its parameter table.
#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/state.h"
#include "fundor/fundor.h"
#include "platform/dao/busy.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted.h"
#include "support/dlugaoperacja.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Fixture for the database tests. Each test gets a fresh company database in its own temporary
// folder, a scripted UI responder, and a list of every error reported; each test connects itself.
class BaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears shared program state before anything else, so a connection or flag left by an
        // earlier test cannot leak in.
        core::ResetState();
        // The scripted responder records message boxes, wait dialogs and other UI requests instead
        // of showing them; tests inspect them through messages() and waits().
        responder_ = std::make_shared<ui::ScriptedResponder>();
        ui::install(responder_);
        // Each report is recorded as "tag:number", for example "BaseParSave:3027", so tests can
        // compare the reporting routine and the error number exactly; an empty list means nothing
        // was reported.
        core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo& e) {
            reported_.append(tag + QLatin1Char(':') + QString::number(e.number));
        });
        path_ = dir_.file(QStringLiteral("firma.db"));
        // The database file is created new for every test, so rows written by one test never show
        // up in another.
        fundor::CreateCompanyDatabase(path_);
    }
    void TearDown() override {
        // Disconnects while the error observer is still installed, then removes the observer and
        // resets state; DisconnectWhenNotConnectedDoesNothing shows this is harmless when a test
        // never connected.
        core::BaseDisconnect();
        core::SetErrorObserver({});
        core::ResetState();
    }
    // Dereferences the session's database, so it is valid only after a successful BaseConnect.
    dao::Database& db() { return *session::state().BazaDanych; }
    // Counts the dbpar rows whose Indpar matches the key. The key is passed as a bound parameter,
    // so quotes inside it need no escaping, and the match uses the database's own comparison for
    // "=".
    int rowsOf(const QString& key) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM dbpar WHERE Indpar = ?"),
                                     dao::RecordsetType::Snapshot, {key});
        // count(*) yields a single row, read here by column index 0.
        return rs->Get(0).toInt();
    }

    testsupport::TempDir dir_;
    QString path_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    QStringList reported_;
};

// The first read of an unknown key stores its default and returns it. A second read of the same
// key in different case, with another default, returns the stored "7". So the lookup ignores case
// and a stored value takes precedence over the default.
TEST_F(BaseTest, ReadStoresTheDefaultOnceAndReturnsTheStoredValueAfter) {
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("NowyKlucz"), QStringLiteral("7")), QStringLiteral("7"));
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("nowyklucz"), QStringLiteral("9")), QStringLiteral("7"));
    // An empty default is still stored, which the row count for "Pusty" below confirms.
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("Pusty"), QString()), QString());
    EXPECT_EQ(rowsOf(QStringLiteral("Pusty")), 1);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
}

TEST_F(BaseTest, SaveCutsKeyAndValueAndReadFindsTheCutKey) {
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    // A 60-character key and a 300-character value: the save cuts the key to 50 characters and the
    // value to 255.
    const QString longKey = QString(60, QLatin1Char('K'));
    ASSERT_TRUE(core::BaseParSave(db(), longKey, QString(300, QLatin1Char('v'))));
    EXPECT_EQ(rowsOf(longKey.left(50)), 1);
    // Reading with either the full 60-character key or its first 50 characters finds the same row,
    // so the read cuts the key in the same way before looking it up.
    EXPECT_EQ(core::BaseParRead(db(), longKey, QStringLiteral("x")), QString(255, QLatin1Char('v')));
    EXPECT_EQ(core::BaseParRead(db(), longKey.left(50), QStringLiteral("x")), QString(255, QLatin1Char('v')));

    // A key containing both quote kinds, saved twice in different case: the second save updates
    // the first row rather than adding one, so the key lookup ignores case here too.
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("O'Brien \"klucz\""), QStringLiteral("1")));
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("o'brien \"KLUCZ\""), QStringLiteral("2")));
    EXPECT_EQ(rowsOf(QStringLiteral("O'Brien \"klucz\"")), 1);
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("O'Brien \"klucz\""), QString()), QStringLiteral("2"));
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(BaseTest, NullValueReadsAsEmptyWithoutReport) {
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    // Writes a NULL value directly, bypassing BaseParSave, to test how a read handles it.
    db().Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('Nullowy', NULL)"));
    // A NULL value reads as an empty string, not as the default "d".
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("Nullowy"), QStringLiteral("d")), QString());
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(BaseTest, ReadOnlyDatabaseAnswersTheDefaultWithoutInsertOrReport) {
    // Takes a copy of the file's bytes before connecting, so the test can later prove the
    // read-only connection changed nothing on disk.
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The third argument true opens the database read-only.
    ASSERT_TRUE(core::BaseConnect(path_, QString(), true));
    // With a read-only database, the default is returned but not stored (zero rows below).
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("BrakKlucza"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(rowsOf(QStringLiteral("BrakKlucza")), 0);
    // The save fails, and that failure is the only report made; the read above reported nothing.
    EXPECT_FALSE(core::BaseParSave(db(), QStringLiteral("BrakKlucza"), QStringLiteral("1")));
    EXPECT_EQ(reported_, QStringList{QStringLiteral("BaseParSave:3027")});
    // Disconnects before re-reading the file, so the byte comparison sees the file as it stands
    // once it is closed.
    core::BaseDisconnect();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Another user's long operation holding the file for writes: a setting read for the first time
// goes on with its default, stored at a later read, and nothing is reported.
TEST_F(BaseTest, ADefaultMetByABusyFileIsAnsweredUnstoredWithoutReport) {
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    core::BaseWaitInstall();  // the store queues as any lone write of the program does
    {
        // A second connection holds a BEGIN IMMEDIATE transaction on the same file, which blocks
        // writes from this program until it goes out of scope at the closing brace.
        testsupport::DlugaOperacja inny(path_, "BEGIN IMMEDIATE");
        ASSERT_TRUE(inny.trzyma());
        // Both BaseParRead and BaseParValue hand back their default when storing it is blocked.
        EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("rapUMUMO1"), QStringLiteral("PK-1")), QStringLiteral("PK-1"));
        EXPECT_EQ(core::BaseParValue(db(), QStringLiteral("rapUMUMO2"), QStringLiteral("PK-2")), QStringLiteral("PK-2"));
    }
    EXPECT_EQ(responder_->waits().size(), 2) << "each store queued, and was given up";
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(responder_->messages().isEmpty()) << responder_->messages().first().text.toStdString();
    // Neither default reached the table while the file was held.
    EXPECT_EQ(rowsOf(QStringLiteral("rapUMUMO1")) + rowsOf(QStringLiteral("rapUMUMO2")), 0);
    // Once the other connection has ended, the same read stores its default, giving one row.
    EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("rapUMUMO1"), QStringLiteral("PK-1")), QStringLiteral("PK-1"));
    EXPECT_EQ(rowsOf(QStringLiteral("rapUMUMO1")), 1);
    // Removes the engine waits installed by BaseWaitInstall, so later tests do not start with
    // them.
    dao::DBEngine::SetOpenWait(nullptr);
    dao::DBEngine::SetWriteWait(nullptr);
}

// Held whole: the key is not read, and nothing stands for it, its default least of all; the wait
// was shown and given up, and the busy file is told plainly, not reported as an error.
TEST_F(BaseTest, AKeyOnAFileHeldWholeIsNoValue) {
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    core::BaseWaitInstall();
    {
        // BEGIN EXCLUSIVE in the other connection blocks reads as well as writes.
        testsupport::DlugaOperacja inny(path_, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(inny.trzyma());
        // When the read itself is blocked, BaseParRead returns no value at all (std::nullopt)
        // rather than its default.
        EXPECT_EQ(core::BaseParRead(db(), QStringLiteral("rapNowy1"), QStringLiteral("1")), std::nullopt);
    }
    // Only the read queued, so exactly one wait was recorded.
    EXPECT_EQ(responder_->waits().size(), 1);
    ASSERT_EQ(responder_->messages().size(), 1);
    EXPECT_EQ(responder_->messages()[0].text, core::BusyReadText(core::Odczyt::Dane));  // a read, nothing was saved
    EXPECT_EQ(responder_->messages()[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("rapNowy1")), 0);
    dao::DBEngine::SetOpenWait(nullptr);
    dao::DBEngine::SetWriteWait(nullptr);
    // This test also clears the registry's store wait, along with the two engine waits.
    registry::SetStoreWait(nullptr);
}

TEST_F(BaseTest, ConnectFailuresReportAndLeaveTheProgramNotConnected) {
    const QString secret = dir_.file(QStringLiteral("tajna.db"));
    // A second database protected by a password, for the wrong-password and no-password cases.
    fundor::CreateCompanyDatabase(secret, QStringLiteral("haslo"));
    struct Case { QString path; QString password; int number; };
    // A wrong or missing password is expected to be reported as 3031, and a missing file as 3024.
    const Case cases[] = {
        {secret, QStringLiteral("zle"), 3031},
        {secret, QString(), 3031},
        {dir_.file(QStringLiteral("brak.db")), QString(), 3024},
    };
    for (const Case& c : cases) {
        reported_.clear();
        // Each case first connects to the good file, so a failed connect is shown to drop the
        // connection that was already open.
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        EXPECT_FALSE(core::BaseConnect(c.path, c.password));
        EXPECT_FALSE(session::state().BazaPolaczona);
        EXPECT_EQ(reported_, QStringList{QStringLiteral("BaseConnect:%1").arg(c.number)});
    }
    // A failed connect to a missing file does not create that file.
    EXPECT_FALSE(QFile::exists(dir_.file(QStringLiteral("brak.db"))));
    ASSERT_TRUE(core::BaseConnect(secret, QStringLiteral("haslo")));
    // After a successful connect, the password used is kept in the session state.
    EXPECT_EQ(session::state().BazaHaslo, QStringLiteral("haslo"));
}

TEST_F(BaseTest, DisconnectWhenNotConnectedDoesNothing) {
    core::BaseDisconnect();
    EXPECT_TRUE(reported_.isEmpty());
    EXPECT_FALSE(session::state().BazaPolaczona);
}

TEST_F(BaseTest, ConnectWhileConnectedLeavesOnlyTheNewFileOpen) {
    const QString other = dir_.file(QStringLiteral("druga.db"));
    fundor::CreateCompanyDatabase(other);
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    // A second connect while already connected closes the first file.
    ASSERT_TRUE(core::BaseConnect(other, QString()));
    EXPECT_EQ(session::state().BazaDanych->Name(), other);
    // The first file is free again: an exclusive open succeeds.
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("test"));
    dao::OpenOptions exclusive;
    exclusive.exclusive = true;
    EXPECT_NO_THROW(ws->OpenDatabase(path_, exclusive)->Close());
    EXPECT_TRUE(reported_.isEmpty());
}

}  // namespace

namespace {

// A new row of a table keyed by an AutoNumber has no key until it is written; the record check must
// not ask the user for it.
TEST_F(BaseTest, RecordCheckLeavesTheAutoNumberOfANewRowToTheDatabase) {
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    // A dynaset over swgzb, so a new row can be added and checked before it is written.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM swgzb"), dao::RecordsetType::Dynaset);
    rs->AddNew();
    rs->Set(QStringLiteral("nazwa"), QStringLiteral("Stali"));
    // With nazwa filled in, the check passes and shows no message, even though the AutoNumber key
    // is still empty.
    EXPECT_TRUE(core::RstCheck(db(), *rs, QStringLiteral("swgzb")));
    EXPECT_TRUE(responder_->messages().isEmpty());
    rs->Set(QStringLiteral("nazwa"), dao::Null());
    // With nazwa set to Null, the same check fails.
    EXPECT_FALSE(core::RstCheck(db(), *rs, QStringLiteral("swgzb")));
    // Cancels the pending row so nothing is written to the table.
    rs->CancelUpdate();
}

}  // namespace
