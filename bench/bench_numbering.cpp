// The next document number of a register holding 100 000 contracts (goal: under 5 ms).
//
// The large company database (bench::LargeCompanyPath, $TMPDIR/zelmor-bench-200k.db) spreads its
// contracts over four registers; a private copy gathers all of them into one register (each
// number keeps its register as a suffix, so the numbers stay unique; the bills are dropped) and
// is brought to the current structure, indexes included. The register is timed with yearly and
// with monthly continuity, for a date in the busiest year, beside the same reads run bare on SQLite
// (the register's numbering, the highest number of the period by value, the look whether the next
// number is free).
#include "bench/benchmain.h"
#include "bench/generator.h"
#include "definitions/numeracja.h"
#include "fundor/fundor.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_internal.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>

namespace {

struct Baza {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    qint32 rejestr = 0;
};

Baza& baza() {
    static Baza b = [] {
        Baza out;
        const QString path = out.dir.filePath(QStringLiteral("numeracja.db"));
        if (!QFile::copy(bench::LargeCompanyPath(), path)) throw std::runtime_error("copy failed");
        fundor::UpgradeDatabase(path);
        out.db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-numbering"))->OpenDatabase(path, dao::OpenOptions{});
        auto rs = out.db->OpenRecordset(QStringLiteral("SELECT MIN(Indrum) FROM swrum"), dao::RecordsetType::ForwardOnly);
        out.rejestr = rs->Get(0).toInt();
        rs->Close();
        out.db->BeginTrans();
        out.db->Execute(QStringLiteral("DELETE FROM umrch"));
        out.db->Execute(QStringLiteral("UPDATE umumo SET Numer = Numer || '-' || Indrum, Indrum = ? WHERE Indrum <> ?"),
                        {out.rejestr, out.rejestr});
        out.db->CommitTrans();
        return out;
    }();
    return b;
}

qint64 ile(dao::Database& db, qint32 rejestr) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM umumo WHERE Indrum = ?"), dao::RecordsetType::ForwardOnly,
                               {rejestr});
    const qint64 n = rs->Get(0).toLongLong();
    rs->Close();
    return n;
}

QString szablon(bool miesieczna) { return miesieczna ? QStringLiteral("Numer/Miesiąc/Rok[4]") : QStringLiteral("Numer/Rok[4]"); }

void ustawNumeracje(Baza& b, bool miesieczna) {
    b.db->Execute(QStringLiteral("UPDATE swrum SET NumSzablon = ?, NumMiesieczna = ?, NumAuto = ? WHERE Indrum = ?"),
                  {szablon(miesieczna), miesieczna, true, b.rejestr});
}

const QDate kData(2023, 6, 15);

// Argument: 0 yearly continuity, 1 monthly.
void BM_NumerNastepny(benchmark::State& state) {
    Baza& b = baza();
    const bool miesieczna = state.range(0) == 1;
    ustawNumeracje(b, miesieczna);
    QString numer;
    for (auto _ : state) {
        numer = definitions::NumerNastepny(*b.db, definitions::kUmowy, b.rejestr, kData);
        benchmark::DoNotOptimize(numer.data());
    }
    if (definitions::NumerBledny(numer)) state.SkipWithError("no number");
    state.SetLabel(numer.toStdString());
    state.counters["contracts"] = double(ile(*b.db, b.rejestr));
}
BENCHMARK(BM_NumerNastepny)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One statement prepared, bound with whole numbers and text, stepped to its first row (read by
// `row`) and finalized.
void bare(sqlite3* db, const char* sql, std::initializer_list<std::variant<int, QByteArray>> params,
          const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    int i = 0;
    for (const auto& p : params) {
        ++i;
        if (const int* n = std::get_if<int>(&p)) sqlite3_bind_int(stmt, i, *n);
        else sqlite3_bind_text(stmt, i, std::get<QByteArray>(p).constData(), -1, SQLITE_STATIC);
    }
    if (sqlite3_step(stmt) == SQLITE_ROW && row) row(stmt);
    sqlite3_finalize(stmt);
}

// The same reads bare. Argument: 0 yearly continuity, 1 monthly.
void BM_NumerBare(benchmark::State& state) {
    Baza& b = baza();
    const bool miesieczna = state.range(0) == 1;
    ustawNumeracje(b, miesieczna);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(b.db->Name()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    dao::detail::registerFunctions(db);
    const char* ostatni = miesieczna ? "SELECT Numer, Data AS dataDok, val(Numer) AS wartosc FROM umumo "
                                       "WHERE Indrum = ? AND Rok = ? AND Miesiac = ? ORDER BY val(Numer) DESC"
                                     : "SELECT Numer, Data AS dataDok, val(Numer) AS wartosc FROM umumo "
                                       "WHERE Indrum = ? AND Rok = ? ORDER BY val(Numer) DESC";
    QByteArray numer;
    for (auto _ : state) {
        QByteArray wzor;
        bare(db, "SELECT NumSzablon, NumMiesieczna, NumEdycja, NumAuto FROM swrum WHERE Indrum = ?", {b.rejestr},
             [&](sqlite3_stmt* s) { wzor = reinterpret_cast<const char*>(sqlite3_column_text(s, 0)); });
        int n = 0;
        if (miesieczna) {
            bare(db, ostatni, {b.rejestr, kData.year(), kData.month()}, [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 2); });
        } else {
            bare(db, ostatni, {b.rejestr, kData.year()}, [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 2); });
        }
        numer = wzor.replace("Numer", QByteArray::number(n + 1))
                    .replace("Miesiąc", QByteArray::number(kData.month()).rightJustified(2, '0'))
                    .replace("Rok[4]", QByteArray::number(kData.year()));
        bool zajety = false;
        bare(db, "SELECT 1 FROM umumo WHERE Indrum = ? AND Numer = ?", {b.rejestr, numer}, [&](sqlite3_stmt*) { zajety = true; });
        benchmark::DoNotOptimize(zajety);
    }
    sqlite3_close(db);
    state.SetLabel(numer.toStdString());
}
BENCHMARK(BM_NumerBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::MainAfter(argc, argv, [] { baza(); }); }
