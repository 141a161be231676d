// Several writes as one: another copy of the program sees all of them or none.
#include "platform/registry/registry.h"
#include "registry_fixture.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QStringList>

using namespace registry;

namespace {

// Fixture that gives each test a key "A" under the current user in the test's own store, and
// collects every code passed to the store failure observer so tests can check whether a failure
// was reported, and how often.
class RegistryBatch : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // The lambda captures this, so the observer in force before SetUp is kept and put back in
        // TearDown; otherwise later tests would report into a destroyed fixture.
        previous_ = SetStoreFailureObserver([this](long rc, const QString&) { failures_ << rc; });
        ASSERT_EQ(CreateKey(CurrentUser(), QStringLiteral("A"), KeyAllAccess, key_), Success);
    }
    void TearDown() override {
        SetStoreFailureObserver(previous_);
        RegistryTest::TearDown();
    }

    // Stores text under name in "A" as a TypeSz value and returns the registry status code
    // unchanged, so tests can compare it with Success or RegistryIoFailed.
    long set(const QString& name, const QString& text) {
        return SetValue(key_, name, TypeSz, EncodeText(text));
    }
    // The values of "A" as another running copy reads them.
    QString seenByAnother() {
        // A separate read-only SQLite connection sees only committed rows, never the open
        // transaction of a batch. It returns every row name in reg_values in id order joined with
        // commas, or an empty string when there are none.
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(storeFile()).constData(), &other, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT name FROM reg_values ORDER BY id", -1, &s, nullptr);
        QStringList names;
        while (sqlite3_step(s) == SQLITE_ROW) names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close_v2(other);
        return names.join(u',');
    }
    // Another copy's write of `name` fails.
    void refuse(const QString& name) {
        // Works through a second read-write connection so the program's own connection is not
        // involved. The trigger it creates stays in the store file after that connection closes,
        // so every later insert of name in this test is aborted by the database itself.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(storeFile()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON reg_values WHEN NEW.name = '%1' "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(name)
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(other);
    }

    Key key_;
    // Status codes reported to the observer, in the order they were reported.
    QList<long> failures_;
    StoreFailureObserver previous_;
};

// Inside the batch the writer reads its own writes while another connection sees nothing; leaving
// the scope after commit makes both values visible together, and no failure is reported.
TEST_F(RegistryBatch, CommitsEveryWriteAtOnce) {
    {
        Batch batch;
        EXPECT_EQ(set(QStringLiteral("x"), QStringLiteral("1")), Success);
        EXPECT_EQ(set(QStringLiteral("y"), QStringLiteral("2")), Success);
        EXPECT_EQ(seenByAnother(), QString()) << "nothing is seen before the commit";
        EXPECT_EQ(QueryValue(key_, QStringLiteral("x"), nullptr, nullptr), Success) << "its own writes are read";
        EXPECT_EQ(batch.commit(), Success);
    }
    EXPECT_EQ(seenByAnother(), QStringLiteral("x,y"));
    EXPECT_TRUE(failures_.isEmpty());
}

// "stara" exists before the batch. The batch adds x, deletes stara, then hits the refused y. The
// whole batch is undone, so stara is back and x never appears; the failure is reported exactly
// once and only after the batch is destroyed.
TEST_F(RegistryBatch, AFailedWriteUndoesTheWholeBatchAndIsToldOnce) {
    ASSERT_EQ(set(QStringLiteral("stara"), QStringLiteral("0")), Success);
    refuse(QStringLiteral("y"));
    {
        Batch batch;
        EXPECT_EQ(set(QStringLiteral("x"), QStringLiteral("1")), Success);
        EXPECT_EQ(DeleteValue(key_, QStringLiteral("stara")), Success);
        EXPECT_EQ(set(QStringLiteral("y"), QStringLiteral("2")), RegistryIoFailed);
        EXPECT_TRUE(batch.failed());
        // What is read meanwhile is the store as it was; later writes write nothing.
        EXPECT_EQ(QueryValue(key_, QStringLiteral("x"), nullptr, nullptr), FileNotFound);
        // Once the batch has failed, later writes and the commit return RegistryIoFailed as well.
        EXPECT_EQ(set(QStringLiteral("z"), QStringLiteral("3")), RegistryIoFailed);
        EXPECT_EQ(batch.commit(), RegistryIoFailed);
        EXPECT_TRUE(failures_.isEmpty()) << "told when the batch has let go of the store";
    }
    EXPECT_EQ(seenByAnother(), QStringLiteral("stara"));
    EXPECT_EQ(failures_, QList<long>{RegistryIoFailed});
    // The next write stands on its own again.
    EXPECT_EQ(set(QStringLiteral("z"), QStringLiteral("3")), Success);
    EXPECT_EQ(seenByAnother(), QStringLiteral("stara,z"));
}

// Leaving the scope without commit discards the write. Because nothing failed, the observer is not
// called.
TEST_F(RegistryBatch, ABatchLeftWithoutCommitIsUndone) {
    {
        Batch batch;
        EXPECT_EQ(set(QStringLiteral("x"), QStringLiteral("1")), Success);
    }
    EXPECT_EQ(seenByAnother(), QString());
    EXPECT_TRUE(failures_.isEmpty()) << "not a failure of the store";
}

TEST_F(RegistryBatch, AnInnerBatchJoinsTheOuterOne) {
    // nazwa names the case in the trace, wewnetrznyZatwierdza chooses whether the inner batch
    // commits, and widac is what another connection should see after the outer commit.
    struct Przypadek {
        const char* nazwa;
        bool wewnetrznyZatwierdza;
        const char* widac;
    };
    // In the "inner left" case the expected result is empty: an inner batch left without commit
    // undoes the outer one as well, including x and the later z.
    for (const Przypadek& p : {Przypadek{"inner commits", true, "x,y,z"}, Przypadek{"inner left", false, ""}}) {
        SCOPED_TRACE(p.nazwa);
        // Clears what the previous case stored. Return codes are ignored because in the first case
        // these values do not exist yet.
        for (const char* n : {"x", "y", "z"}) DeleteValue(key_, QString::fromLatin1(n));
        {
            Batch outer;
            EXPECT_EQ(set(QStringLiteral("x"), QStringLiteral("1")), Success);
            {
                Batch inner;
                EXPECT_EQ(set(QStringLiteral("y"), QStringLiteral("2")), Success);
                if (p.wewnetrznyZatwierdza) {
                    EXPECT_EQ(inner.commit(), Success);
                }
            }
            EXPECT_EQ(seenByAnother(), QString()) << "the inner commit commits nothing";
            set(QStringLiteral("z"), QStringLiteral("3"));
            outer.commit();
        }
        EXPECT_EQ(seenByAnother(), QString::fromLatin1(p.widac));
    }
}

}  // namespace
