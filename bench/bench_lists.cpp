// The bill list over 200 000 bills: opening the list (its query, the first page read and the rows a
// grid shows formatted) against the bare query of that first page (goal: the first page in under
// 100 ms), memory while the whole list is scrolled through (goal: flat), and the sum row, exact
// amounts formatted, against the same SUM read bare (goal: within 1.2×). BM_ListOpen reads every
// bill of every register, and its "3 DESC" sorts the number column as text; the bill window always
// lists one register and its number column sorts by period and number: BM_BillWindowOpen opens
// the list the window opens, in the orders its header gives (the same goal).
//
// The database is the shared one of bench::LargeCompanyPath, kept as $TMPDIR/zelmor-bench-200k.db.
// For the ratio run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true and
// compare the _min rows of BM_ListOpen and BM_BareFirstPage with the same argument.
#include "bench/benchmain.h"
#include "bench/listview.h"
#include "bills/rachunki.h"
#include "lists/formats.h"
#include "lists/listmodel.h"
#include "platform/dao/dao.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRowsOnScreen = 40;

// The bill list's query without conditions: every bill of every register.
QString ListSql() { return bills::KarUMRCHSql(); }

// Sort orders measured: the standard one, the number column descending, the gross amount.
const char* const kOrders[] = {"1", "3 DESC", "9 DESC"};

QList<lists::ColumnDef> billColumns() {
    const QString money = QStringLiteral("#,##0.00");
    const char* captions[] = {"Nr rejestru", "Dokument", "Numer", "Data", "Nr umowy", "Nr pracownika",
                              "Pracownik (Wykonawca)", "Przedmiot umowy", "Wartość brutto", "PIT", "Do wypłaty",
                              "Kwota umowy", "Sposób zapłaty", "Dni", "Termin płatności", "Ub.Spo.Pracownik", "Koszty",
                              "Ub.Zdrowotne", "Podatek", "Ub.Spo.Pracodawca", "Uwagi", "Miesiąc", "Rok", "Wprowadził",
                              "Zamknięty"};
    QList<lists::ColumnDef> columns;
    for (int i = 0; i < 25; ++i) {
        QString format;
        if (i == 3) format = QStringLiteral("Short Date");
        if (i == 8 || i == 10 || i == 11 || (i >= 15 && i <= 19)) format = money;
        if (i == 24) format = QStringLiteral("Yes/No");
        columns.append({QString::fromUtf8(captions[i]), format, 1200, true});
    }
    return columns;
}

std::shared_ptr<dao::Database> Open() {
    static std::shared_ptr<dao::Database> db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-lists"))
                                                   ->OpenDatabase(bench::LargeCompanyPath(), dao::OpenOptions{});
    return db;
}

// The first page as a bare query: the same SQL the list runs for it, every value read.
void BM_BareFirstPage(benchmark::State& state) {
    auto db = Open();
    const QString order = QString::fromLatin1(kOrders[state.range(0)]);
    lists::ListModel same;
    same.SetRecordSource(db, ListSql(), {}, order, bills::kKarUMRCHKlucz);
    const QString sql = same.RecordSource() + QStringLiteral(" LIMIT 200");
    for (auto _ : state) {
        std::vector<QList<QVariant>> rows;
        auto rs = db->OpenRecordset(sql, dao::RecordsetType::ForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QList<QVariant> row;
            for (int i = 0; i < rs->FieldCount(); ++i) row << rs->Get(i);
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(kOrders[state.range(0)]);
}
BENCHMARK(BM_BareFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Opening the list as the window does (its leading table set): the record source set, the first
// page read, and the rows a grid shows formatted for display.
void BM_ListOpen(benchmark::State& state) {
    auto db = Open();
    const QString order = QString::fromLatin1(kOrders[state.range(0)]);
    const QList<lists::ColumnDef> columns = billColumns();
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        model.SetRecordSource(db, ListSql(), {}, order, bills::kKarUMRCHKlucz);
        model.SetLeadingTable(lists::Wiodaca(ListSql(), QStringLiteral("umrch"), {}));
        model.Requery();
        for (int row = 0; row < kRowsOnScreen; ++row)
            for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
    }
    state.SetLabel(kOrders[state.range(0)]);
}
BENCHMARK(BM_ListOpen)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The bill window's own list: always one register (here the fullest, 90 128 bills), every month of
// it (no period chosen), read as the window reads it, and the rows a grid shows formatted. Orders:
// the window's own, the number column's as its header sorts it (by period and number, either way),
// the document and the gross amount as a header click gives them, and "3 DESC" of BM_ListOpen (the
// number as text, which the header never gives).
const char* const kWindowOrders[] = {"1", "umrch.rok DESC, umrch.miesiac DESC, Val(umrch.numer) DESC",
                                     "umrch.rok, umrch.miesiac, Val(umrch.numer)", "2 DESC", "9 DESC", "9", "3 DESC"};
void BM_BillWindowOpen(benchmark::State& state) {
    auto db = Open();
    const QString order = QString::fromLatin1(kWindowOrders[state.range(0)]);
    const QList<lists::ColumnDef> columns = billColumns();
    bills::SzybkiFiltrRachunkow f;
    f.rejestr = bench::FirstValue(*db, QStringLiteral("SELECT Indrum FROM umrch GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")).toInt();
    const QList<lists::Filtr> filtry = {bills::FiltrRachunkow(f)};
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        bills::KarUMRCHCzytaj(model, db, filtry, order);
        for (int row = 0; row < kRowsOnScreen; ++row)
            for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
    }
    state.SetLabel(kWindowOrders[state.range(0)]);
}
BENCHMARK(BM_BillWindowOpen)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Counting the rows (the full list for marking every row).
void BM_ListCount(benchmark::State& state) {
    auto db = Open();
    for (auto _ : state) {
        lists::ListModel model;
        model.SetRecordSource(db, ListSql(), {}, QStringLiteral("1"), bills::kKarUMRCHKlucz);
        model.Requery();
        benchmark::DoNotOptimize(model.RecordCount());
    }
}
BENCHMARK(BM_ListCount)->Unit(benchmark::kMillisecond);

// Scrolling through the whole list a screen at a time: memory grows by what the list keeps, not by
// the rows it has shown.
void BM_ScrollWholeList(benchmark::State& state) {
    auto db = Open();
    const QList<lists::ColumnDef> columns = billColumns();
    double before = 0, peak = 0;
    int rows = 0, cached = 0;
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        model.SetRecordSource(db, ListSql(), {}, QStringLiteral("1"), bills::kKarUMRCHKlucz);
        before = bench::ResidentMegabytes();
        model.Requery();
        peak = before;
        for (int top = 0;; top += kRowsOnScreen) {
            while (top + kRowsOnScreen > model.rowCount() && model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
            if (top >= model.rowCount()) break;
            for (int row = top; row < std::min(top + kRowsOnScreen, model.rowCount()); ++row)
                for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
            if (top % 20000 == 0) peak = std::max(peak, bench::ResidentMegabytes());
        }
        peak = std::max(peak, bench::ResidentMegabytes());
        rows = model.rowCount();
        cached = model.CachedRows();
    }
    state.counters["rows"] = rows;
    state.counters["rows_kept"] = cached;
    state.counters["rss_growth_MB"] = peak - before;
}
BENCHMARK(BM_ScrollWholeList)->Iterations(1)->Unit(benchmark::kMillisecond);

// For comparison: the whole list read into one snapshot, as a list that keeps every row would.
void BM_SnapshotWholeList(benchmark::State& state) {
    auto db = Open();
    double growth = 0;
    for (auto _ : state) {
        const double before = bench::ResidentMegabytes();
        auto rs = db->OpenRecordset(ListSql() + QStringLiteral(" ORDER BY 1, 3"), dao::RecordsetType::Snapshot);
        rs->MoveLast();
        growth = bench::ResidentMegabytes() - before;
        benchmark::DoNotOptimize(rs->RecordCount());
    }
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_SnapshotWholeList)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bill list's sum row as a plain SUM over the list's own join: the count and the total of
// every amount column over every bill.
QString SumSql() {
    return QStringLiteral(
    "SELECT null, count(*), null, null, null, null, null, null, sum(umrch.WartBrutto), null, sum(umrch.WartNetto), "
    "sum(umumo.WartBrutto), null, null, null, sum(umrch.UbSpoPraWart), sum(umrch.PodKoszWart), "
    "sum(umrch.UbZdPraWart), sum(umrch.PodZaliczka), sum(umrch.UbSpoFirWart)") + bills::KarUMRCHZrodlo();
}

// The same SUM read bare: every value as it comes.
void BM_SumBare(benchmark::State& state) {
    auto db = Open();
    for (auto _ : state) {
        auto rs = db->OpenRecordset(SumSql(), dao::RecordsetType::ForwardOnly);
        QList<QVariant> row;
        for (int i = 0; i < rs->FieldCount(); ++i) row << rs->Get(i);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_SumBare)->Unit(benchmark::kMillisecond);

// The sum row as the list runs it (every bill), the totals read as exact amounts and formatted
// under their columns.
void BM_SumRow(benchmark::State& state) {
    auto db = Open();
    const QList<lists::ColumnDef> columns = billColumns();
    const lists::Zapytanie suma = bills::KarUMRCHSuma({});
    for (auto _ : state) {
        auto rs = db->OpenRecordset(suma.sql, dao::RecordsetType::ForwardOnly, suma.params);
        QStringList texts;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QString format = i < columns.size() ? columns[i].format : QString();
            const dao::Value v = rs->Get(i);
            if (lists::IsAmountFormat(format) && !dao::IsNull(v)) texts << lists::FormatAmount(*dao::ToCurrency(v), format);
            else texts << lists::FormatValue(v, format);
        }
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_SumRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::LargeCompanyMain(argc, argv); }
