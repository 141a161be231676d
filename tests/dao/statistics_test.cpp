// The query planner's statistics of a file: made when a connection opens or closes on a table that
// has none or has grown tenfold since, never for a small table or through a read-only connection, and made
// anew by a compaction.
#include "dao_fixture.h"

#include "platform/dao/dao_internal.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>

namespace daotest {
namespace {

class StatisticsTest : public DaoTest {
protected:
    // A file with table t (indexed on a) of `rows` rows, closed.
    QString withRows(int rows) {
        const QString path = file(QStringLiteral("s.db"));
        auto db = dao::DBEngine::CreateDatabase(path, QString());
        db->Execute(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
        db->Execute(QStringLiteral("CREATE INDEX t_a ON t (a)"));
        db->Close();
        grow(path, rows);
        return path;
    }
    void grow(const QString& path, int rows, const dao::OpenOptions& options = {}) {
        auto db = open(path, options);
        dao::TransactionGuard tx(*db);
        for (int i = 0; i < rows; ++i) db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, 'x')"), {i % 50});
        tx.Commit();
        db->Close();
    }
    // The rows of t as its statistics give them; -1 when it has none.
    qint64 analysed(const QString& path) {
        auto db = open(path, dao::OpenOptions{false, true, QString()});
        qint64 rows = -1;
        try {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = 't'"),
                                        dao::RecordsetType::ForwardOnly);
            if (!rs->IsEOF()) rows = rs->Get(0).toString().section(u' ', 0, 0).toLongLong();
            rs->Close();
        } catch (const dao::DaoError&) {
            // no statistics table yet
        }
        db->Close();
        return rows;
    }
    // Runs `sql` on a connection of its own, outside the program's layer; SQLite's result code.
    static int raw(const QString& path, const char* sql, QStringList* rows = nullptr) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open(QFile::encodeName(path).constData(), &db);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(
                db, sql,
                [](void* out, int n, char** values, char**) {
                    QStringList cells;
                    for (int i = 0; i < n; ++i) cells << QString::fromUtf8(values[i] ? values[i] : "NULL");
                    if (out) *static_cast<QStringList*>(out) << cells.join(u'|');
                    return 0;
                },
                rows, nullptr);
        sqlite3_close(db);
        return rc;
    }
    void TearDown() override {
        dao::detail::statisticsPieceHook() = nullptr;
        dao::detail::statisticsTallyHook() = nullptr;
        DaoTest::TearDown();
    }
};

TEST_F(StatisticsTest, AConnectionClosingAnalysesATableWithoutStatisticsOrGrownTenfold) {
    const struct {
        const char* label;
        int first, then;        // rows written by two connections, one after the other
        qint64 after;           // rows the statistics give at the end
    } cases[] = {
        {"a small table keeps none", 300, 0, -1},
        {"a grown table gets them", 1500, 0, 1500},
        {"grown less than tenfold, kept", 1500, 3000, 1500},
        {"grown tenfold, made again", 1000, 9000, 10000},
        {"a small table grown past the limit", 300, 900, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = withRows(c.first);
        if (c.then) grow(path, c.then);
        EXPECT_EQ(analysed(path), c.after);
        dao::DBEngine::CloseAllWorkspaces();
        QFile::remove(path);
    }
    // Through a read-only connection nothing is written; the writer's close makes them.
    const QString path = withRows(0);
    auto db = open(path);
    {
        dao::TransactionGuard tx(*db);
        for (int i = 0; i < 2000; ++i) db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, 'x')"), {i % 50});
        tx.Commit();
    }
    open(path, dao::OpenOptions{false, true, QString()})->Close();
    EXPECT_EQ(analysed(path), -1);
    db->Close();
    EXPECT_EQ(analysed(path), 2000);
}

// A file that grew under a program that kept none gets them as soon as it is opened to write.
TEST_F(StatisticsTest, AnOpenMakesThemWhereTheFileHasNone) {
    const QString path = withRows(1500);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "DELETE FROM sqlite_stat1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_EQ(analysed(path), -1);
    auto db = open(path);
    EXPECT_EQ(analysed(path), 1500);
    db->Close();
}

// A file whose statistics miss one of a table's indexes (added since, or an expression an earlier
// version did not count) has that table counted again at the next open; a partial index, which is
// not counted, does not have it counted at every open.
TEST_F(StatisticsTest, AnIndexWithoutThemHasItsTableCountedAgain) {
    const struct {
        const char* label;
        const char* change;  // run on the counted file
        int pieces;          // pieces counted at the next open
    } cases[] = {
        {"an index added since", "CREATE INDEX t_b ON t (b)", 1},
        {"an expression", "CREATE INDEX t_e ON t (a % 7)", 1},
        {"a partial index", "CREATE INDEX t_p ON t (b) WHERE a > 10", 0},
        {"nothing changed", "SELECT 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = withRows(1500);
        ASSERT_EQ(analysed(path), 1500);
        ASSERT_EQ(raw(path, c.change), SQLITE_OK);
        int pieces = 0;
        dao::detail::statisticsPieceHook() = [&](sqlite3*) { ++pieces; };
        open(path)->Close();
        dao::detail::statisticsPieceHook() = nullptr;
        EXPECT_EQ(pieces > 0, c.pieces > 0);
        QStringList rows;
        ASSERT_EQ(raw(path, "SELECT idx FROM sqlite_stat1 WHERE tbl = 't' ORDER BY idx", &rows), SQLITE_OK);
        EXPECT_EQ(rows.size(), c.pieces ? 2 : 1) << rows.join(u',').toStdString();
        dao::DBEngine::CloseAllWorkspaces();
        QFile::remove(path);
    }
}

TEST_F(StatisticsTest, ACompactionMakesThemForEveryTable) {
    const QString path = withRows(200);
    ASSERT_EQ(analysed(path), -1);
    dao::DBEngine::CompactDatabase(path, path, QString());
    EXPECT_EQ(analysed(path), 200);
}

// The figures are the ones ANALYZE itself writes: rows, and rows per distinct leading part of each
// index, Nulls counted as one value, an index's expressions as well as its columns.
TEST_F(StatisticsTest, TheCountGivesWhatAnalyzeGives) {
    const QString path = file(QStringLiteral("f.db"));
    {
        auto db = dao::DBEngine::CreateDatabase(path, QString());
        db->Execute(QStringLiteral("CREATE TABLE f (a INTEGER, b TEXT, c INTEGER, d REAL)"));
        db->Execute(QStringLiteral("CREATE INDEX f_abd ON f (a, b, d)"));
        db->Execute(QStringLiteral("CREATE UNIQUE INDEX f_c ON f (c)"));
        // Expressions, as the numbers' values are indexed: written with commas, quotes, a
        // collation and an order of their own.
        db->Execute(QStringLiteral("CREATE INDEX \"f (x)\" ON f (a, abs(c % 13) DESC, b COLLATE NOCASE)"));
        db->Execute(QStringLiteral("CREATE INDEX f_e ON f (coalesce(b, 'a,(b'), substr(b, 2, 1) ASC, c / 100)"));
        dao::TransactionGuard tx(*db);
        for (int i = 0; i < 5000; ++i)
            db->Execute(QStringLiteral("INSERT INTO f (a, b, c, d) VALUES (?, ?, ?, ?)"),
                        {i % 7, i % 3 == 0 ? dao::Null() : dao::Value(QStringLiteral("x%1").arg(i % 11)), i,
                         i % 2 ? dao::Value(double(i % 5)) : dao::Value(i % 5 + 0.5)});
        tx.Commit();
        db->Close();
    }
    QStringList counted, analysed;
    ASSERT_EQ(raw(path, "SELECT tbl, idx, stat FROM sqlite_stat1 WHERE tbl = 'f' ORDER BY idx", &counted), SQLITE_OK);
    ASSERT_EQ(raw(path, "DELETE FROM sqlite_stat1; ANALYZE f; SELECT tbl, idx, stat FROM sqlite_stat1 WHERE tbl = 'f' "
                        "ORDER BY idx",
                  &analysed),
              SQLITE_OK);
    EXPECT_EQ(counted.size(), 4);
    EXPECT_EQ(counted, analysed);
}

// The rows are counted in pieces with nothing locked between them, and what a piece read is added
// to the count once its read has ended (that takes the longer the more values were seen): another
// user's save goes through meanwhile without waiting at all.
TEST_F(StatisticsTest, AnotherUsersWriteGoesThroughWhileTheyAreCounted) {
    const QString path = withRows(9000);
    ASSERT_EQ(raw(path, "DELETE FROM sqlite_stat1"), SQLITE_OK);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    QList<int> betweenPieces, whileAdded;
    const auto write = [&](QList<int>& results) {
        results << sqlite3_exec(other, "INSERT INTO t (a, b) VALUES (1, 'y')", nullptr, nullptr, nullptr);
    };
    dao::detail::statisticsPieceHook() = [&](sqlite3*) { write(betweenPieces); };
    dao::detail::statisticsTallyHook() = [&] { write(whileAdded); };
    auto db = open(path);
    dao::detail::statisticsPieceHook() = nullptr;
    dao::detail::statisticsTallyHook() = nullptr;
    sqlite3_close(other);
    EXPECT_GE(betweenPieces.size(), 2);
    EXPECT_EQ(betweenPieces.count(SQLITE_OK), betweenPieces.size());
    EXPECT_GE(whileAdded.size(), 2);
    EXPECT_EQ(whileAdded.count(SQLITE_OK), whileAdded.size());
    db->Close();
    EXPECT_GE(analysed(path), 9000);
}

// Another user's save makes the counting connection drop what it holds of the file at its next
// piece, under that piece's lock: so while counting it holds few pages and has the file unmapped,
// whatever the table's size. An encrypted file is never mapped, a plain one keeps its pages there.
TEST_F(StatisticsTest, TheCountHoldsFewPagesOfTheFileAndMapsNone) {
    for (const QString& password : {QString(), QStringLiteral("haslo")}) {
        SCOPED_TRACE(password.isEmpty() ? "plain" : "encrypted");
        const QString path = file(password.isEmpty() ? QStringLiteral("plain.db") : QStringLiteral("encrypted.db"));
        {
            auto db = dao::DBEngine::CreateDatabase(path, password);
            db->Execute(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
            db->Execute(QStringLiteral("CREATE INDEX t_a ON t (a)"));
            db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                                       "INSERT INTO t (a, b) SELECT i % 50, printf('%0300d', i) FROM n"));  // about 3 MB
            db->Close();
        }
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        const QByteArray key = password.toUtf8();
        if (!key.isEmpty()) sqlite3_key(raw, key.constData(), int(key.size()));
        ASSERT_EQ(sqlite3_exec(raw, "DELETE FROM sqlite_stat1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        int pieces = 0, largestCache = 0;
        sqlite3_int64 largestMap = 0;
        dao::detail::statisticsPieceHook() = [&](sqlite3* counting) {
            ++pieces;
            int cache = 0, highest = 0;
            sqlite3_db_status(counting, SQLITE_DBSTATUS_CACHE_USED, &cache, &highest, 0);
            sqlite3_int64 map = -1;  // -1 asks for the size in use
            sqlite3_file_control(counting, "main", SQLITE_FCNTL_MMAP_SIZE, &map);
            largestCache = std::max(largestCache, cache);
            largestMap = std::max(largestMap, map);
        };
        auto db = open(path, dao::OpenOptions{false, false, password});
        dao::detail::statisticsPieceHook() = nullptr;
        db->Close();
        EXPECT_GE(pieces, 2);
        EXPECT_LT(largestCache, 1 << 20);
        EXPECT_EQ(largestMap, 0);
    }
}

// While another user holds a write, an open and a close neither wait for it nor count again: the
// count is kept and written, as it was made, by the first try that finds the file free.
TEST_F(StatisticsTest, AWriteHeldByAnotherUserIsNotWaitedForAndTheCountIsKept) {
    const QString path = withRows(3000);
    ASSERT_EQ(raw(path, "DELETE FROM sqlite_stat1"), SQLITE_OK);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO t (a, b) VALUES (1, 'y')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    int pieces = 0;
    dao::detail::statisticsPieceHook() = [&](sqlite3*) { ++pieces; };
    QElapsedTimer held;
    held.start();
    auto db = open(path);
    const int counted = pieces;
    db->Close();
    EXPECT_LT(held.elapsed(), 1000) << "the write lock was waited for";
    EXPECT_GT(counted, 0);
    EXPECT_EQ(pieces, counted) << "counted again";
    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    open(path)->Close();
    EXPECT_EQ(pieces, counted) << "counted again";
    EXPECT_EQ(analysed(path), 3000) << "the kept count, made before the other user's row";
}

}  // namespace
}  // namespace daotest
