// Transactions on a database, nested as savepoints, across a workspace, and the RAII guard.
#include "dao_fixture.h"

#include "platform/dao/busy.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace dao;
using daotest::bytes;
using daotest::DaoTest;
using daotest::errorOf;

QStringList groups(Database& db) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Nazwa FROM swgzb ORDER BY Indgzb"), RecordsetType::ForwardOnly);
    QStringList out;
    for (; !rs->IsEOF(); rs->MoveNext()) out << rs->Get(0).toString();
    return out;
}

void add(Database& db, const char* name) {
    db.Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES (?)"), {QString::fromLatin1(name)});
}

TEST_F(DaoTest, NestedTransactionsRollBackTheirOwnPart) {
    const QString path = makeCompany();
    auto db = open(path);
    db->BeginTrans();
    add(*db, "A");
    db->BeginTrans();
    add(*db, "B");
    EXPECT_EQ(db->TransactionLevel(), 2);
    db->Rollback();
    db->BeginTrans();
    add(*db, "C");
    db->CommitTrans();
    EXPECT_EQ(db->TransactionLevel(), 1);
    // Not yet in the file: a second connection sees the old rows.
    EXPECT_EQ(groups(*open(path)), (QStringList{"Stali", "Nowi"}));
    db->CommitTrans();
    EXPECT_EQ(groups(*db), (QStringList{"Stali", "Nowi", "A", "C"}));

    const QByteArray before = bytes(path);
    db->BeginTrans();
    add(*db, "D");
    db->Execute(QStringLiteral("DELETE FROM swbio"));
    db->Rollback();
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), ErrNoTransaction);
    EXPECT_EQ(errorOf([&] { db->Rollback(); }), 0);  // nothing to undo
}

TEST_F(DaoTest, WorkspaceTransactionSpansItsDatabases) {
    auto ws = DBEngine::CreateWorkspace(QStringLiteral("w"));
    auto a = ws->OpenDatabase(makeCompany(QStringLiteral("a.db")), {});
    auto b = ws->OpenDatabase(makeCompany(QStringLiteral("b.db")), {});
    EXPECT_EQ(ws->Databases().size(), 2);
    ws->BeginTrans();
    add(*a, "A");
    add(*b, "B");
    ws->Rollback();
    EXPECT_EQ(groups(*a).size(), 2);
    EXPECT_EQ(groups(*b).size(), 2);
    ws->BeginTrans();
    add(*a, "A");
    add(*b, "B");
    ws->CommitTrans();
    EXPECT_EQ(groups(*a).last(), QStringLiteral("A"));
    EXPECT_EQ(groups(*b).last(), QStringLiteral("B"));
    b->Close();
    EXPECT_EQ(ws->Databases().size(), 1);
    ws->Close();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_TRUE(DBEngine::Workspaces().isEmpty());
}

TEST_F(DaoTest, GuardRollsBackUnlessCommitted) {
    auto db = open(makeCompany());
    try {
        TransactionGuard guard(*db);
        add(*db, "A");
        add(*db, "Stali");  // duplicate: throws before Commit
        guard.Commit();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, ErrDuplicateKey);
    }
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_EQ(groups(*db).size(), 2);
    {
        TransactionGuard guard(*db);
        add(*db, "A");
        guard.Commit();
    }
    EXPECT_EQ(groups(*db).size(), 3);
}

TEST_F(DaoTest, EngineKeepsWorkspacesInOrderAndClosesAll) {
    auto first = DBEngine::CreateWorkspace(QStringLiteral("pierwszy"));
    auto second = DBEngine::CreateWorkspace(QStringLiteral("drugi"));
    auto db = second->OpenDatabase(makeCompany(), {});
    const auto list = DBEngine::Workspaces();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->Name(), QStringLiteral("pierwszy"));
    EXPECT_EQ(list[1]->Name(), QStringLiteral("drugi"));
    DBEngine::CloseAllWorkspaces();
    EXPECT_TRUE(DBEngine::Workspaces().isEmpty());
    EXPECT_FALSE(db->IsOpen());
}

TEST_F(DaoTest, CreateDatabaseRefusesAnExistingFile) {
    const QString path = makeCompany();
    const QByteArray before = bytes(path);
    EXPECT_EQ(errorOf([&] { DBEngine::CreateDatabase(path); }), ErrDatabaseExists);
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(ParseConnect(QStringLiteral(";pwd=sekret;")), QStringLiteral("sekret"));
    EXPECT_EQ(ParseConnect(QStringLiteral(";PWD=Ab;c")), QStringLiteral("Ab"));
    EXPECT_EQ(ParseConnect(QStringLiteral("dBASE IV;")), QString());
}

}  // namespace

// Another user's save holds the write lock a little longer than a plain statement waits: a write
// transaction queues behind it and goes on, instead of failing as locked.
TEST_F(DaoTest, WriteTransactionWaitsForAnotherUsersSave) {
    const QString path = makeCompany();
    auto ja = open(path);
    auto inny = open(path);
    std::promise<void> trzyma;
    std::thread drugi([&] {
        inny->BeginTrans();
        add(*inny, "Inny");
        trzyma.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        inny->CommitTrans();
    });
    trzyma.get_future().wait();
    const int blad = errorOf([&] {
        ja->BeginTrans();
        add(*ja, "Ja");
        ja->CommitTrans();
    });
    drugi.join();
    EXPECT_EQ(blad, 0);
    EXPECT_EQ(groups(*ja), (QStringList{"Stali", "Nowi", "Inny", "Ja"}));
}

// The sleeps the connections opened while it lives ask of the file layer, in microseconds: they
// open through a copy of the default layer that only records them. The other user's thread waits
// on sleepsAsked() for the waiting one's tries, so no wall clock decides what is tested.
class RecordedSleeps {
public:
    RecordedSleeps() : original_(sqlite3_vfs_find(nullptr)), copy_(*original_) {
        copy_.zName = "zelmor-recorded-sleeps";
        copy_.xSleep = &RecordedSleeps::sleep;
        current() = this;
        sqlite3_vfs_register(&copy_, 1);
    }
    ~RecordedSleeps() {
        sqlite3_vfs_register(original_, 1);
        sqlite3_vfs_unregister(&copy_);
        current() = nullptr;
    }
    RecordedSleeps(const RecordedSleeps&) = delete;
    RecordedSleeps& operator=(const RecordedSleeps&) = delete;

    // Once `atLeast` were asked for, or the wait for them was given up.
    std::vector<int> sleepsAsked(size_t atLeast) {
        std::unique_lock lock(mutex_);
        asked_.wait(lock, [&] { return given_up_ || sleeps_.size() >= atLeast; });
        return sleeps_;
    }
    void giveUp() {
        {
            const std::lock_guard lock(mutex_);
            given_up_ = true;
        }
        asked_.notify_all();
    }

private:
    static RecordedSleeps*& current() {
        static RecordedSleeps* recording = nullptr;
        return recording;
    }
    static int sleep(sqlite3_vfs*, int microseconds) {
        RecordedSleeps* self = current();
        {
            const std::lock_guard lock(self->mutex_);
            self->sleeps_.push_back(microseconds);
        }
        self->asked_.notify_all();
        return self->original_->xSleep(self->original_, microseconds);
    }

    sqlite3_vfs* original_;
    sqlite3_vfs copy_;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::vector<int> sleeps_;
    bool given_up_ = false;
};

// A save waiting for another user's goes through as soon as that one ends: the wait tries again
// every few milliseconds, where SQLite's own backs off to 100 ms between tries (its fifth sleep
// is 15 ms already). The other user ends once the waiting save has slept five times.
TEST_F(DaoTest, AWaitingWriteGoesThroughSoonAfterTheOtherEnds) {
    const QString path = makeCompany();
    RecordedSleeps sleeps;
    auto ja = open(path);
    auto inny = open(path);
    constexpr size_t kTries = 5;
    inny->BeginTrans();
    add(*inny, "Inny");
    std::vector<int> asked;
    std::thread drugi([&] {
        asked = sleeps.sleepsAsked(kTries);
        EXPECT_EQ(errorOf([&] { inny->CommitTrans(); }), 0);
    });
    EXPECT_EQ(errorOf([&] { ja->BeginTrans(); }), 0);
    sleeps.giveUp();  // a save that did not wait
    drugi.join();
    add(*ja, "Ja");
    ja->CommitTrans();
    EXPECT_EQ(groups(*ja), (QStringList{"Stali", "Nowi", "Inny", "Ja"}));
    ASSERT_GE(asked.size(), kTries);
    for (const int microseconds : asked) EXPECT_LE(microseconds, 2000);
    ja->Close();
    inny->Close();
}

// Another user in the middle of a commit holds the file whole for a moment: an open waits for it
// as a save does, instead of calling the file taken by another copy of the program. A write that
// waits its whole time in vain is told so in the user's words and leaves nothing behind.
TEST_F(DaoTest, AnOpenWaitsForAnotherUsersCommitAndAWriteThatWaitsInVainSaysWhy) {
    const QString path = makeCompany();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    std::shared_ptr<Database> ja;
    const int opened = errorOf([&] { ja = open(path); });
    commit.join();
    ASSERT_EQ(opened, 0);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        add(*ja, "Ja");
        ADD_FAILURE() << "the write went through a held file";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, ErrTableLocked);
        EXPECT_TRUE(e.description.contains(QStringLiteral("długą operację innego użytkownika"))) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QStringLiteral("Nic nie zostało zapisane"))) << e.description.toStdString();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(groups(*ja), (QStringList{"Stali", "Nowi"}));
}

// A read the program makes on its own, unasked (ReadsOnce), does not wait for a file another user
// holds: it fails at once, where any other read waits for the other user to let go. The other user
// lets go a while after the read began, which a read that waits outlives.
TEST_F(DaoTest, AReadMadeUnaskedFailsAtOnceOnAHeldFileWhereAnyOtherReadWaits) {
    const QString path = makeCompany();
    auto ja = open(path);
    for (const bool once : {true, false}) {
        SCOPED_TRACE(once ? "unasked" : "asked");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::promise<void> reading;
        std::thread letGo([&, began = reading.get_future()]() mutable {
            began.wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        std::optional<ReadsOnce> unasked;
        if (once) unasked.emplace();
        reading.set_value();
        const int failed = errorOf([&] { groups(*ja); });
        unasked.reset();
        letGo.join();
        sqlite3_close(other);
        EXPECT_EQ(failed, once ? ErrFileBusy : 0);
        // The connection waits as before for the reads after it.
        EXPECT_EQ(groups(*ja), (QStringList{"Stali", "Nowi"}));
    }
}

// An open or a read that waits in vain for another user's long operation wrote nothing and says so
// in words of its own, not a save's. Whoever is told of an open's wait may give it up at once.
TEST_F(DaoTest, AnOpenOrAReadThatWaitsInVainSpeaksOfOpeningOrReading) {
    const QString path = makeCompany();
    auto ja = open(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QList<int> told;
    const DBEngine::OpenWait before = DBEngine::SetOpenWait([&told](const QString& p, int waitedMs) {
        EXPECT_EQ(QFileInfo(p).fileName(), QStringLiteral("firma.db"));
        told << waitedMs;
        return false;
    });
    const struct {
        const char* name;
        std::function<void()> act;
        const char* says;
    } cases[] = {
        {"open", [&] { open(path); }, "otworzyć"},
        {"read", [&] { groups(*ja); }, "odczytać"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.act();
            ADD_FAILURE() << "went through a held file";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number, ErrFileBusy);
            EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.says))) << e.description.toStdString();
            EXPECT_FALSE(e.description.contains(QStringLiteral("zapisane"))) << e.description.toStdString();
        }
    }
    DBEngine::SetOpenWait(before);
    EXPECT_EQ(told, (QList<int>{0, -1})) << "the open gave up when told, and heard the wait was over";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The reads a save makes before it writes wait for a file held whole as the write would: told
// while they wait, going on once the other user's operation has ended, or giving up with 3262
// when the told says so; the told always hears the wait was over.
TEST_F(DaoTest, AReadBeforeAWriteWaitsForAFileHeldWholeAsTheWriteDoes) {
    const QString path = makeCompany();
    auto ja = open(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const struct {
        const char* name;
        bool wait;  // the told lets the wait go on, and the other user's operation ends meanwhile
    } cases[] = {{"held_until_it_ends", true}, {"given_up", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QList<int> told;
        const DBEngine::OpenWait before = DBEngine::SetWriteWait([&](const QString& p, int waitedMs) {
            EXPECT_EQ(QFileInfo(p).fileName(), QStringLiteral("firma.db"));
            told << waitedMs;
            if (waitedMs >= 0 && c.wait) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            return c.wait;
        });
        {
            const ReadsBeforeWrite przedZapisem;
            try {
                EXPECT_EQ(groups(*ja), (QStringList{"Stali", "Nowi"}));
                EXPECT_TRUE(c.wait) << "went through a held file";
            } catch (const DaoError& e) {
                EXPECT_FALSE(c.wait) << e.description.toStdString();
                EXPECT_EQ(e.number, ErrFileBusy);
            }
        }
        DBEngine::SetWriteWait(before);
        ASSERT_EQ(told.size(), 2);
        EXPECT_GE(told.first(), 0);
        EXPECT_EQ(told.last(), -1);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
}

// A wait given up is the user's answer for the rest of it: under the same ReadsBeforeWrite the
// later reads and the write try once, without asking again; the next one waits afresh.
TEST_F(DaoTest, AfterAWaitGivenUpTheRestOfTheReadsBeforeAWriteTryOnce) {
    const QString path = makeCompany();
    auto ja = open(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    int asked = 0;
    const DBEngine::OpenWait before = DBEngine::SetWriteWait([&](const QString&, int waitedMs) {
        if (waitedMs >= 0) ++asked;
        return false;
    });
    const auto busy = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const DaoError& e) {
            return e.number;
        }
        return 0;
    };
    QElapsedTimer since;
    {
        const ReadsBeforeWrite przedZapisem;
        EXPECT_EQ(busy([&] { groups(*ja); }), ErrFileBusy);
        EXPECT_EQ(asked, 1);
        since.start();
        EXPECT_EQ(busy([&] { groups(*ja); }), ErrFileBusy);
        EXPECT_EQ(busy([&] { ja->BeginTrans(); }), ErrTableLocked);
        EXPECT_EQ(asked, 1) << "asked once";
        EXPECT_LT(since.elapsed(), 1000) << "nothing waited again";
    }
    {
        const ReadsBeforeWrite przedZapisem;
        EXPECT_EQ(busy([&] { groups(*ja); }), ErrFileBusy);
        EXPECT_EQ(asked, 2) << "a new one waits afresh";
    }
    DBEngine::SetWriteWait(before);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
