/*
 * Times how the bills list is read for the register holding the most bills in the 10x company, in
 * one of three modes chosen by environment variables. LC_RAW times a bare read-only SQLite
 * connection: the schema load first, then two prepares and full steps of the first page's query.
 * LC_EXP times a dao reader opened on the file, then the same query on the main connection.
 * Otherwise each sort order, taken from the arguments or a default list, is read twice: through
 * the wrapper Bez and then through the database itself, printing the first page, the ordering and
 * the row count.
 */
#include "bench/benchmain.h"
#include "bench/generator.h"
#include "bills/rachunki.h"
#include "contracts/kartoteka.h"
#include "lists/listmodel.h"
#include "platform/dao/dao.h"
#include "platform/dao/reader.h"
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>
#include <sqlcipher/sqlite3.h>
#include <QFile>

namespace {
// Forwards every call to the wrapped database except Name, which returns an empty string. The
// default mode reads the same list through this wrapper and through the unwrapped database, so the
// two reads differ only in that name and the wrapper's type.
class Bez final : public dao::Database {
public:
    explicit Bez(std::shared_ptr<dao::Database> db) : db_(std::move(db)) {}
    std::unique_ptr<dao::Recordset> OpenRecordset(const QString& sql, dao::RecordsetType type, const dao::Params& params) override {
        return db_->OpenRecordset(sql, type, params);
    }
    int Execute(const QString& sql, const dao::Params& params) override { return db_->Execute(sql, params); }
    qint64 LastInsertId() const override { return db_->LastInsertId(); }
    QList<dao::TableDef> TableDefs() override { return db_->TableDefs(); }
    std::optional<dao::TableDef> GetTableDef(const QString& name) override { return db_->GetTableDef(name); }
    void NewPassword(const QString& a, const QString& b) override { db_->NewPassword(a, b); }
    void Close() override { db_->Close(); }
    bool IsOpen() const override { return db_->IsOpen(); }
    QString Name() const override { return QString(); }
    bool ReadOnly() const override { return db_->ReadOnly(); }
    bool Exclusive() const override { return db_->Exclusive(); }
    int OpenRecordsetCount() const override { return db_->OpenRecordsetCount(); }
    void BeginTrans() override { db_->BeginTrans(); }
    void CommitTrans() override { db_->CommitTrans(); }
    void Rollback() override { db_->Rollback(); }
    int TransactionLevel() const override { return db_->TransactionLevel(); }
private:
    // Shares ownership with main's db, so the wrapped connection stays alive as long as the
    // wrapper does.
    std::shared_ptr<dao::Database> db_;
};
}

int main(int argc, char** argv) {
    // Set unconditionally, unlike the benchmarks' main, so a platform named in the environment is
    // overridden.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // CompanyPath(10) finds the cached 10x database or generates it, and no timing below includes
    // that.
    auto db = dao::DBEngine::CreateWorkspace("x")->OpenDatabase(bench::CompanyPath(10), {});
    auto bez = std::make_shared<Bez>(db);
    // Picks the register holding the most bills: rows are grouped by register and counted, and the
    // largest group comes first. Get(0) expects at least one bill in the database.
    const int rejestr = db->OpenRecordset("SELECT Indrum FROM umrch GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1", dao::RecordsetType::ForwardOnly)->Get(0).toInt();
    bills::SzybkiFiltrRachunkow f; f.rejestr = rejestr;
    const QList<lists::Filtr> filtry{bills::FiltrRachunkow(f)};
    // Raw mode opens three fresh read-only connections, so each round pays for the schema load
    // again.
    if (qEnvironmentVariableIsSet("LC_RAW")) {
        const QByteArray sql = "SELECT +(umrch.Indrum), +(umrch.Numer), umrch.rowid FROM ((umrch INNER JOIN umumo ON umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer) INNER JOIN swbio ON umumo.Indbio = swbio.Indbio) LEFT JOIN swfpl ON umrch.Indfpl = swfpl.Indfpl WHERE 1 = 1  AND umrch.Indrum = ? ORDER BY umrch.Indrum, umrch.Numer LIMIT 200";
        for (int k = 0; k < 3; ++k) {
            sqlite3* d = nullptr;
            sqlite3_open_v2(QFile::encodeName(bench::CompanyPath(10)).constData(), &d, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(d, qgetenv("LC_PRAGMA").constData(), nullptr, nullptr, nullptr);
            QElapsedTimer t; t.start();
            // The first statement on a connection reads the schema, so its time is kept apart as
            // schema.
            sqlite3_exec(d, "SELECT 1 FROM umrch LIMIT 1", nullptr, nullptr, nullptr);
            const double schema = t.nsecsElapsed() / 1e6; t.restart();
            // Prepares twice on the same connection; the second prepare shows the cost once the
            // schema is already in memory.
            for (int j = 0; j < 2; ++j) {
                t.restart();
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(d, sql.constData(), -1, &st, nullptr);
                const double prep = t.nsecsElapsed() / 1e6; t.restart();
                sqlite3_bind_int(st, 1, rejestr);
                // Steps to the end counting rows; the LIMIT caps n at 200.
                int n = 0; while (sqlite3_step(st) == SQLITE_ROW) ++n;
                sqlite3_finalize(st);
                std::printf("schema %.1f prepare %.1f step %.1f rows %d\n", schema, prep, t.nsecsElapsed() / 1e6, n);
            }
            sqlite3_close(d);
        }
        return 0;
    }
    if (qEnvironmentVariableIsSet("LC_EXP")) {
        const QString sql = "SELECT +(umrch.Indrum), +(umrch.Numer), umrch.rowid FROM ((umrch INNER JOIN umumo ON umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer) INNER JOIN swbio ON umumo.Indbio = swbio.Indbio) LEFT JOIN swfpl ON umrch.Indfpl = swfpl.Indfpl WHERE 1 = 1  AND umrch.Indrum = ? ORDER BY umrch.Indrum, umrch.Numer LIMIT ?";
        for (int k = 0; k < 3; ++k) {
            QElapsedTimer t; t.start();
            // Opens a separate reader on the file and times its open; LC_FIRST's statement, a
            // one-row select by default, is its first read.
            auto r = dao::OpenReader(bench::CompanyPath(10));
            const double open = t.nsecsElapsed() / 1e6; t.restart();
            { auto rs = r->OpenRecordset(qEnvironmentVariable("LC_FIRST", "SELECT 1 FROM umrch LIMIT 1"), dao::RecordsetType::ForwardOnly); if (!rs->IsEOF()) std::printf("first gives %s\n", qPrintable(rs->Get(0).toString())); rs->Close(); }
            const double one = t.nsecsElapsed() / 1e6; t.restart();
            double runs[3];
            for (int j = 0; j < 3; ++j) {
                // Minor page faults and CPU time around each run show whether the time goes to
                // touching memory or to work.
                rusage u0; getrusage(RUSAGE_SELF, &u0);
                t.restart();
                auto rs = r->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, {rejestr, 200});
                for (; !rs->IsEOF(); rs->MoveNext()) rs->Get(2);
                rs->Close();
                runs[j] = t.nsecsElapsed() / 1e6;
                rusage u1; getrusage(RUSAGE_SELF, &u1);
                // CPU in ms is seconds times 1e6 plus microseconds, user and system summed,
                // divided by 1e3. For example, 0.002 s of user time and 500 µs of system time give
                // 2.5 ms.
                std::printf("  faults %ld, cpu %.1f ms\n", u1.ru_minflt - u0.ru_minflt, ((u1.ru_utime.tv_sec - u0.ru_utime.tv_sec) * 1e6 + (u1.ru_utime.tv_usec - u0.ru_utime.tv_usec) + (u1.ru_stime.tv_sec - u0.ru_stime.tv_sec) * 1e6 + (u1.ru_stime.tv_usec - u0.ru_stime.tv_usec)) / 1e3);
            }
            t.restart();
            { auto rs = db->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, {rejestr, 200}); for (; !rs->IsEOF(); rs->MoveNext()) rs->Get(2); }
            std::printf("open %.1f, first %.1f, chunk %.1f %.1f %.1f, main conn %.1f\n", open, one, runs[0], runs[1], runs[2], t.nsecsElapsed()/1e6);
        }
        return 0;
    }
    QStringList orders = app.arguments().mid(1);
    // The default orders are result column numbers, some descending, plus one expression over
    // year, month and number.
    if (orders.isEmpty()) orders = {"1", "1 DESC", "3 DESC", "4", "7", "8", "9 DESC", "13", "5", "umrch.rok DESC, umrch.miesiac DESC, Val(umrch.numer) DESC"};
    for (const QString& o : orders) {
        // Reads each order twice, so the second pass shows the cost with caches warm.
        for (int i = 0; i < 2; ++i) {
            lists::ListModel m;
            QElapsedTimer t; t.start();
            bills::KarUMRCHCzytaj(m, bez, filtry, o);
            const double first = t.nsecsElapsed() / 1e6;
            lists::ListModel m2;
            t.restart();
            // This read goes through the database itself; its time is printed as the "with reader"
            // value, and AwaitOrder below is timed as the order.
            bills::KarUMRCHCzytaj(m2, db, filtry, o);
            const double first2 = t.nsecsElapsed() / 1e6;
            t.restart();
            m2.AwaitOrder();
            const double order = t.nsecsElapsed() / 1e6;
            std::printf("%-40s first page %8.1f ms (with reader %8.1f), order %8.1f ms, rows %d\n", qPrintable(o), first, first2, order, m2.rowCount());
            std::fflush(stdout);
        }
    }
    return 0;
}
