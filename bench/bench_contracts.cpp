// The contract list at 1x (10 000 contracts, 20 000 bills) and 10x (100 000 contracts, 200 000
// bills), opened as its window opens it: the register's list for the current month (the window's
// default view) and for every month, in the standard order, with the leading table and conditions
// the window reads it with (the query, the first page read and the rows a grid shows formatted),
// against the same query's first page read bare (goal: within 2×, under 150 ms); and its sum row.
//
// args: the scale (1 or 10), the month (0) or every month (1). Each case opens a connection of its
// own (bench::OpenCompany) and warms it up (bench::kWarmUp) before it is measured, so its figure
// does not depend on the cases run before it.
#include "bench/benchmain.h"
#include "bench/listview.h"
#include "contracts/kartoteka.h"

#include <QCoreApplication>

namespace {

// The fullest register and its fullest month of the last year: what the list opens on.
contracts::SzybkiFiltr filtr(dao::Database& db, bool zMiesiacem) {
    const qint32 rejestr =
        bench::FirstValue(db, QStringLiteral("SELECT Indrum FROM umumo GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")).toInt();
    contracts::SzybkiFiltr f;
    f.rejestr = rejestr;
    if (zMiesiacem) {
        f.miesiac = bench::FirstValue(db, QStringLiteral("SELECT miesiac FROM umumo WHERE Indrum = ? AND rok = ? "
                                                         "GROUP BY miesiac ORDER BY count(*) DESC LIMIT 1"),
                                      {rejestr, bench::kLastYear})
                        .toInt();
        f.rok = bench::kLastYear;
    }
    return f;
}

// The window's conditions: its quick filters and no saved filter applied.
QList<lists::Filtr> filtry(dao::Database& db, bool zMiesiacem) {
    return {contracts::FiltrKartoteki(filtr(db, zMiesiacem)), lists::Filtr()};
}

const QString kOrder = QStringLiteral("1");  // the window's order until the user sorts

void label(benchmark::State& state) {
    state.SetLabel(std::to_string(state.range(0)) + "x, " + (state.range(1) == 0 ? "month" : "every month"));
}

// The list's query in its order, its first page read bare.
void BM_ContractBareFirstPage(benchmark::State& state) {
    auto db = bench::OpenCompany(int(state.range(0)));
    const lists::Zapytanie q = contracts::KarUMUMOZapytanie(filtry(*db, state.range(1) == 0));
    lists::ListModel same;
    same.SetRecordSource(db, q.sql, q.params, kOrder, contracts::kKluczPorzadku);
    for (auto _ : state) bench::ReadFirstRowsBare(*db, same, q.params);
    db->Close();
    label(state);
}
BENCHMARK(BM_ContractBareFirstPage)->ArgsProduct({{1, 10}, {0, 1}})->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// Opening the list as the window does: its rows read and the first screen formatted.
void BM_ContractListOpen(benchmark::State& state) {
    auto db = bench::OpenCompany(int(state.range(0)));
    const QList<lists::Filtr> warunki = filtry(*db, state.range(1) == 0);
    const QList<lists::ColumnDef> columns = contracts::KolumnyUMUMO();
    int rows = 0;
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        contracts::KarUMUMOCzytaj(model, db, warunki, kOrder);
        bench::ShowFirstScreen(model);
        rows = model.rowCount();
    }
    db->Close();
    state.counters["rows"] = rows;
    label(state);
}
BENCHMARK(BM_ContractListOpen)->ArgsProduct({{1, 10}, {0, 1}})->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// The sum row: the count and the total of the contracts listed.
void BM_ContractSumRow(benchmark::State& state) {
    auto db = bench::OpenCompany(int(state.range(0)));
    const lists::Zapytanie q = contracts::KarUMUMOSuma(filtry(*db, state.range(1) == 0));
    for (auto _ : state) {
        auto rs = db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
        for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
        rs->Close();
    }
    db->Close();
    label(state);
}
BENCHMARK(BM_ContractSumRow)->ArgsProduct({{1, 10}, {0, 1}})->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::ScaledCompaniesMain(argc, argv); }
