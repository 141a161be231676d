// The query planner's statistics of a file: made when a connection opens or closes on a table that
// has none or has grown tenfold since, never for a small table or through a read-only connection, and made
// anew by a compaction.
#include "dao_fixture.h"

#include <sqlcipher/sqlite3.h>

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

TEST_F(StatisticsTest, ACompactionMakesThemForEveryTable) {
    const QString path = withRows(200);
    ASSERT_EQ(analysed(path), -1);
    dao::DBEngine::CompactDatabase(path, path, QString());
    EXPECT_EQ(analysed(path), 200);
}

}  // namespace
}  // namespace daotest
