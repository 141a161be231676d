// The contract list over 100 000 contracts and 200 000 bills: opening it with its paid and unpaid
// sums in its standard order (the query, the first page read and the rows a grid shows formatted),
// against the same first page read bare (goal: under 150 ms and within 2×), for the register's
// month and for every month of the register; and its sum row.
//
// The database is the shared one of bench::LargeCompanyPath, kept as $TMPDIR/zelmor-bench-200k.db.
#include "bench/generator.h"
#include "contracts/kartoteka.h"
#include "lists/listmodel.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRowsOnScreen = 40;

std::shared_ptr<dao::Database> Open() {
    static std::shared_ptr<dao::Database> db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-contracts"))
                                                   ->OpenDatabase(bench::LargeCompanyPath(), dao::OpenOptions{});
    return db;
}

dao::Value first(const QString& sql) {
    auto rs = Open()->OpenRecordset(sql, dao::RecordsetType::ForwardOnly);
    const dao::Value v = rs->IsEOF() ? dao::Value() : rs->Get(0);
    rs->Close();
    return v;
}

// The fullest register and its fullest month of the last year: what the list opens on.
contracts::SzybkiFiltr filtr(bool zMiesiacem) {
    static const qint32 rejestr =
        first(QStringLiteral("SELECT Indrum FROM umumo GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")).toInt();
    static const int miesiac = first(QStringLiteral("SELECT miesiac FROM umumo WHERE Indrum = %1 AND rok = %2 "
                                                    "GROUP BY miesiac ORDER BY count(*) DESC LIMIT 1")
                                         .arg(rejestr)
                                         .arg(bench::kLastYear))
                                   .toInt();
    contracts::SzybkiFiltr f;
    f.rejestr = rejestr;
    if (zMiesiacem) {
        f.miesiac = miesiac;
        f.rok = bench::kLastYear;
    }
    return f;
}

lists::Zapytanie zapytanie(bool zMiesiacem) {
    return contracts::KarUMUMOZapytanie({contracts::FiltrKartoteki(filtr(zMiesiacem))});
}

// The first page as a bare query: the same SQL the list runs for it, every value read.
void BM_ContractBareFirstPage(benchmark::State& state) {
    auto db = Open();
    const lists::Zapytanie q = zapytanie(state.range(0) == 0);
    lists::ListModel same;
    same.SetRecordSource(db, q.sql, q.params, QStringLiteral("1"), contracts::kKluczPorzadku);
    const QString sql = same.RecordSource() + QStringLiteral(" LIMIT 200");
    for (auto _ : state) {
        std::vector<QList<QVariant>> rows;
        auto rs = db->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, q.params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QList<QVariant> row;
            for (int i = 0; i < rs->FieldCount(); ++i) row << rs->Get(i);
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(state.range(0) == 0 ? "month" : "every month");
}
BENCHMARK(BM_ContractBareFirstPage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Opening the list: the record source set, the first page read with its sums, and the rows a grid
// shows formatted for display.
void BM_ContractListOpen(benchmark::State& state) {
    auto db = Open();
    const lists::Zapytanie q = zapytanie(state.range(0) == 0);
    const QList<lists::ColumnDef> columns = contracts::KolumnyUMUMO();
    int rows = 0;
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        model.SetRecordSource(db, q.sql, q.params, QStringLiteral("1"), contracts::kKluczPorzadku);
        model.Requery();
        rows = model.rowCount();
        for (int row = 0; row < std::min(kRowsOnScreen, rows); ++row)
            for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
    }
    state.counters["rows"] = rows;
    state.SetLabel(state.range(0) == 0 ? "month" : "every month");
}
BENCHMARK(BM_ContractListOpen)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The sum row: the count and the total of the contracts listed.
void BM_ContractSumRow(benchmark::State& state) {
    auto db = Open();
    const lists::Zapytanie q = contracts::KarUMUMOSuma({contracts::FiltrKartoteki(filtr(state.range(0) == 0))});
    for (auto _ : state) {
        auto rs = db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
        QList<QVariant> row;
        for (int i = 0; i < rs->FieldCount(); ++i) row << rs->Get(i);
        benchmark::DoNotOptimize(row.data());
    }
    state.SetLabel(state.range(0) == 0 ? "month" : "every month");
}
BENCHMARK(BM_ContractSumRow)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::LargeCompanyPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
