// The database layer on a large company database (20 000 contractors, 100 000 contracts,
// 200 000 bills): opening it, parameter reads, and one pass over every bill through a Recordset
// against the same pass in bare SQLite (goal: the Recordset within 1.5x of the bare loop).
//
// The database is generated once and kept as $TMPDIR/zelmor-bench-200k.db (bench::LargeCompanyPath);
// a complete copy found there is reused, so only the first run pays for the generator. For the
// ratios run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true and compare
// the _min rows.
#include "bench/benchmain.h"
#include "bench/generator.h"
#include "core/database.h"
#include "core/state.h"
#include "platform/dao/dao.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kBills = bench::kLargeBills;
const char* const kBillsQuery = "SELECT * FROM umrch";

// Connects the program's database as the program does; false (and the benchmark skipped) when not.
bool connect(benchmark::State& state) {
    if (core::BaseConnect(bench::LargeCompanyPath(), QString())) return true;
    state.SkipWithError("BaseConnect failed");
    return false;
}

void BM_OpenDatabase(benchmark::State& state) {
    const QString path = bench::LargeCompanyPath();
    for (auto _ : state) {
        if (!core::BaseConnect(path, QString())) {
            state.SkipWithError("BaseConnect failed");
            break;
        }
        core::BaseDisconnect();
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMicrosecond);

// Keys every new database holds, read in turn.
const char* const kKeys[] = {
    "BaseReadOnly", "UmoKwota8A", "UmoZaoPodst", "SYGOPLATY", "RapStandard", "RapRamStyl", "RapRamGrub",
    "RapRamCien", "RapRamKolLini", "RapRamKolTla", "RapLogoMiejsce", "RapLogoRamka", "RapLogoKolRamki",
    "RapLogoCien", "RapLinieStyl", "RapLinieKolor",
};

void BM_BaseParRead1000(benchmark::State& state) {
    if (!connect(state)) return;
    dao::Database& db = *session::state().BazaDanych;
    QStringList keys;
    for (const char* k : kKeys) keys << QString::fromUtf8(k);
    if (core::BaseParRead(db, QStringLiteral("RapLogoMiejsce"), QString()) != std::optional<QString>(QStringLiteral("Lewy")))
        state.SkipWithError("BaseParRead does not read the stored value");
    qint64 length = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            length += core::BaseParRead(db, keys[i % keys.size()], QStringLiteral("0")).value_or(QString()).size();
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * 1000);
    core::BaseDisconnect();
}
BENCHMARK(BM_BaseParRead1000)->Unit(benchmark::kMillisecond);

// On a shared machine the fastest of several repetitions is the steadiest figure for a ratio.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// What both loops compute from each row, so neither can skip its reads.
struct Totals {
    qint64 rows = 0;
    qint64 numberChars = 0;
    qint64 days = 0;
    double gross = 0;
    double net = 0;
};

void check(benchmark::State& state, const Totals& t) {
    if (t.rows != kBills) state.SkipWithError("not every bill was read");
    benchmark::DoNotOptimize(t.numberChars);
    benchmark::DoNotOptimize(t.days);
    benchmark::DoNotOptimize(t.gross);
    benchmark::DoNotOptimize(t.net);
}

// Every bill through the layer, four fields per row by name, as list and report code reads them.
// type 0: ForwardOnly; 1: Snapshot read forward; 2: Snapshot counted first (MoveLast, RecordCount,
// MoveFirst, as code that needs the count does), which makes it hold a copy of every row.
void BM_BillsRecordset(benchmark::State& state) {
    const int variant = int(state.range(0));
    const auto type = variant == 0 ? dao::RecordsetType::ForwardOnly : dao::RecordsetType::Snapshot;
    state.SetLabel(variant == 0 ? "ForwardOnly" : variant == 1 ? "Snapshot" : "Snapshot counted");
    if (!connect(state)) return;
    dao::Database& db = *session::state().BazaDanych;
    for (auto _ : state) {
        Totals t;
        auto rs = db.OpenRecordset(QString::fromLatin1(kBillsQuery), type);
        if (variant == 2) {
            rs->MoveLast();
            if (rs->RecordCount() != kBills) state.SkipWithError("RecordCount after MoveLast is not every bill");
            rs->MoveFirst();
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString number = rs->Get(QStringLiteral("numer")).toString();
            const QDate date = rs->Get(QStringLiteral("Data")).toDate();
            t.gross += rs->Get(QStringLiteral("WartBrutto")).toDouble();
            t.net += rs->Get(QStringLiteral("WartNetto")).toDouble();
            t.numberChars += number.size();
            t.days += date.toJulianDay();
            ++t.rows;
        }
        rs->Close();
        check(state, t);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
    core::BaseDisconnect();
}
BENCHMARK(BM_BillsRecordset)
    ->ArgName("type")->Arg(0)->Arg(1)->Arg(2)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond);

inline int digits(const unsigned char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
    return v;
}

// The same pass in bare SQLite: prepare, step, column_*. With qt=1 it also makes the values the
// layer hands out (QString, QDate), which separates the layer's own cost from the conversions.
void BM_BillsBareSqlite(benchmark::State& state) {
    const bool qtValues = state.range(0) != 0;
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(bench::LargeCompanyPath());
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open_v2 failed");
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, kBillsQuery, -1, &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        int number = -1, date = -1, gross = -1, net = -1;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const char* name = sqlite3_column_name(stmt, c);
            if (strcasecmp(name, "numer") == 0) number = c;
            else if (strcasecmp(name, "Data") == 0) date = c;
            else if (strcasecmp(name, "WartBrutto") == 0) gross = c;
            else if (strcasecmp(name, "WartNetto") == 0) net = c;
        }
        Totals t;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* n = sqlite3_column_text(stmt, number);
            const int nBytes = sqlite3_column_bytes(stmt, number);
            const auto* d = sqlite3_column_text(stmt, date);
            if (qtValues) {
                t.numberChars += QString::fromUtf8(reinterpret_cast<const char*>(n), nBytes).size();
                t.days += QDate(digits(d, 4), digits(d + 5, 2), digits(d + 8, 2)).toJulianDay();
            } else {
                t.numberChars += nBytes;
                t.days += digits(d + 8, 2);
            }
            t.gross += sqlite3_column_double(stmt, gross);
            t.net += sqlite3_column_double(stmt, net);
            ++t.rows;
        }
        sqlite3_finalize(stmt);
        check(state, t);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
    sqlite3_close(db);
}
BENCHMARK(BM_BillsBareSqlite)
    ->ArgName("qt")->Arg(0)->Arg(1)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::LargeCompanyMain(argc, argv); }
