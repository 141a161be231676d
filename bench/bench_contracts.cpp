// The contract list at 1x (10 000 contracts, 20 000 bills) and 10x (100 000 contracts, 200 000
// bills), opened as its window opens it: the register's list for the current month (the window's
// default view) and for every month, in the standard order, with the leading table and conditions
// the window reads it with (the query, the first page read and the rows a grid shows formatted),
// against the same query's first page read bare (goal: within 2×, under 150 ms); and its sum row.
//
// args: the scale (1 or 10), the month (0) or every month (1). Each case opens a connection of its
// own (bench::OpenCompany) and warms it up (bench::kWarmUp) before it is measured, so its figure
// does not depend on the cases run before it.
//
// The list of the fullest register's contracts of every month at 10x (some 45 000), sorted by the
// paid or the unpaid sum (each a sum over the contract's bills), either way, as a header click
// sorts it, each beside the same query read bare in one statement: the first page as the window
// opens the list (goal: within 2x bare); the order's own read, and the longest the window's thread
// was held from the list's opening until its order was in (counter "held_ms"; goal: 50 ms); the
// next page read on, and after a pause, with the order in (goal: within 3x a page read on bare, or
// 15 ms); the first page past those whose keys came with the first page, before the order is in
// where the list reads it on its own thread (goal: the same); Ctrl+End and the thumb dragged to the
// bottom on a list just opened (goal: within 3x the last page read bare, or 15 ms; the window held
// at most 50 ms). Other users' saves while the list opens in these orders: bench_listsaves. Sorted
// from every row, and the first page not sought among the contracts' own first rows, these lists
// read every key with their first page: they open knowing their order, no thread reads it, and the
// cases "before the order is in" read their pages by their keys.
#include "bench/benchmain.h"
#include "bench/heldreader.h"
#include "bench/listview.h"
#include "contracts/kartoteka.h"
#include "lists/orderreader.h"

#include <QApplication>

#include <thread>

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


// The orders a header click gives on the paid and the unpaid sums, and their names.
const QString kSumOrders[] = {QStringLiteral("10 ASC"), QStringLiteral("10 DESC"), QStringLiteral("11 ASC"),
                              QStringLiteral("11 DESC")};
const char* const kSumOrderNames[] = {"paid, ascending", "paid, descending", "unpaid, ascending", "unpaid, descending"};

// The fullest register's contracts of every month at 10x, on a connection of the case's own.
struct SumList {
    std::shared_ptr<dao::Database> db = bench::OpenCompany(10);
    QList<lists::Filtr> warunki = filtry(*db, false);
    ~SumList() { db->Close(); }
    // The list's whole query in `order`, as the list runs it.
    lists::Zapytanie zapytanie(const QString& order) const {
        const lists::Zapytanie q = contracts::KarUMUMOZapytanie(warunki);
        lists::ListModel same;
        same.SetRecordSource(db, q.sql, q.params, contracts::KarUMUMOPorzadek(order), contracts::kKluczPorzadku);
        return {same.RecordSource(), q.params};
    }
    void open(lists::ListModel& model, const QString& order) const {
        model.SetColumns(contracts::KolumnyUMUMO());
        contracts::KarUMUMOCzytaj(model, db, warunki, order);
    }
    // `model` made anew (untimed, the list before it let go) and opened in `order` (timed).
    void reopen(benchmark::State& state, std::unique_ptr<lists::ListModel>& model, const QString& order) const {
        state.PauseTiming();
        model.reset();
        model = std::make_unique<lists::ListModel>();
        state.ResumeTiming();
        open(*model, order);
    }
};

std::string sumLabel(const benchmark::State& state, const char* what) {
    return std::string(kSumOrderNames[state.range(0)]) + ", " + what;
}

// Every field of `rows` rows of `rs` from where it stands; false where it ended first.
bool readBare(dao::Recordset& rs, int rows) {
    for (int row = 0; row < rows; ++row, rs.MoveNext()) {
        if (rs.IsEOF()) return false;
        for (int i = 0; i < rs.FieldCount(); ++i) benchmark::DoNotOptimize(rs.Get(i));
    }
    return true;
}

// The list opened as the window opens it (0: its first page read and the first screen formatted),
// beside its first page read bare (1). args: the order (kSumOrders); the way.
void BM_ContractSumsFirstPage(benchmark::State& state) {
    SumList l;
    const QString order = kSumOrders[state.range(0)];
    const lists::Zapytanie q = l.zapytanie(order);
    std::unique_ptr<lists::ListModel> model;
    for (auto _ : state) {
        if (state.range(1) == 0) {
            l.reopen(state, model, order);
            bench::ShowFirstScreen(*model);
        } else {
            auto rs = l.db->OpenRecordset(q.sql + QStringLiteral(" LIMIT 200"), dao::RecordsetType::ForwardOnly, q.params);
            readBare(*rs, 200);
            rs->Close();
        }
    }
    model.reset();
    state.SetLabel(sumLabel(state, state.range(1) == 0 ? "the list opened" : "bare"));
}
BENCHMARK(BM_ContractSumsFirstPage)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(5)->Unit(benchmark::kMillisecond);

// The list opened and its order read, on its own thread (the event loop turning meanwhile) or with
// the first page where the list opens knowing it, until the order is in (counter "held_ms": the
// longest the window's thread was held after the first page was shown, while the order was read
// and taken in; "rows": the order's rows); beside it, bare: the list's query in its order read
// whole in one statement, as the list read its order before it was read in short statements.
// args: the order; the list (0) or bare (1).
void BM_ContractSumsOrder(benchmark::State& state) {
    SumList l;
    const QString order = kSumOrders[state.range(0)];
    const lists::Zapytanie q = l.zapytanie(order);
    double held = 0;
    qint64 rows = 0;
    std::unique_ptr<lists::ListModel> model;
    for (auto _ : state) {
        if (state.range(1) == 0) {
            l.reopen(state, model, order);
            bench::ShowFirstScreen(*model);
            held = std::max(held, bench::LongestHoldMs([&] {
                                while (model->ReadingOrder()) {
                                    std::this_thread::yield();
                                    QCoreApplication::processEvents();
                                }
                            }));
            rows = model->Complete() ? model->rowCount() : -1;
        } else {
            auto rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
            for (rows = 0; !rs->IsEOF(); rs->MoveNext(), ++rows) benchmark::DoNotOptimize(rs->Get(0));
            rs->Close();
        }
    }
    model.reset();
    state.counters["rows"] = double(rows);
    if (state.range(1) == 0) state.counters["held_ms"] = held;
    state.SetLabel(sumLabel(state, state.range(1) == 0 ? "the list's order" : "bare, one statement"));
}
BENCHMARK(BM_ContractSumsOrder)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond);

// With the order in, the list read on a page at a time from the middle row: the next page read on
// at once (0), or after a pause in which the list lets go of its statement (1); beside them a page
// read on bare (2): one statement over the same query, stepped past the middle row untimed. args:
// the order; the way.
void BM_ContractSumsNextPage(benchmark::State& state) {
    SumList l;
    const QString order = kSumOrders[state.range(0)];
    const int way = int(state.range(1));
    const int page = lists::ListModel().PageSize();
    const int rows = bench::FirstValue(*l.db, QStringLiteral("SELECT count(*) FROM (") + l.zapytanie(order).sql + u')',
                                       l.zapytanie(order).params)
                         .toInt();
    const int middle = rows / 2 / page * page;
    std::unique_ptr<lists::ListModel> model;
    std::unique_ptr<dao::Recordset> rs;
    int next = 0;
    const auto start = [&] {
        if (way == 2) {
            if (rs) rs->Close();
            const lists::Zapytanie q = l.zapytanie(order);
            rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
            for (int row = 0; row < middle && !rs->IsEOF(); ++row) rs->MoveNext();
        } else {
            model.reset();
            model = std::make_unique<lists::ListModel>();
            l.open(*model, order);
            model->AwaitOrder();
            for (int row = 0; row < middle; row += page) bench::ReadRow(*model, row);
        }
        next = middle;
    };
    start();
    for (auto _ : state) {
        state.PauseTiming();
        if (next + page > rows) start();
        if (way == 1) {
            QEventLoop pause;
            QTimer::singleShot(lists::ListModel::kCursorIdleMs + 100, &pause, &QEventLoop::quit);
            pause.exec();
        }
        state.ResumeTiming();
        if (way == 2) {
            readBare(*rs, page);
        } else {
            for (int row = next; row < next + page; ++row) bench::ReadRow(*model, row);
        }
        next += page;
    }
    if (rs) rs->Close();
    model.reset();
    state.counters["rows"] = rows;
    const char* const ways[] = {"a page read on", "a page after a pause", "a page read on bare"};
    state.SetLabel(sumLabel(state, ways[way]));
}
BENCHMARK(BM_ContractSumsNextPage)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Iterations(6)->Unit(benchmark::kMillisecond);

// The list's first page past those whose keys came with the first, before the order is in (see
// bench::PagePastTheKeysAhead; a list that opens knowing its order reads it by its keys), beside a
// page read on bare (BM_ContractSumsNextPage). args: the order; how much of the order was read (0:
// none, 1: its first part); read at once (0) or scrolled to by the grid (1).
void BM_ContractSumsPagePastTheKeysAhead(benchmark::State& state) {
    SumList l;
    const QString order = kSumOrders[state.range(0)];
    const bool partRead = state.range(1) != 0;
    const bool grid = state.range(2) != 0;
    const bool reading =
        bench::PagePastTheKeysAhead(state, [&](lists::ListModel& model) { l.open(model, order); }, partRead, grid);
    state.SetLabel(kSumOrderNames[state.range(0)] + bench::OrderReadLabel(reading, partRead) + (grid ? ", by the grid" : ""));
}
BENCHMARK(BM_ContractSumsPagePastTheKeysAhead)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Ctrl+End (0) or the thumb dragged to the bottom (1) in a grid showing the list just opened: the
// time until the grid shows the end, the longest the window's thread was held meanwhile (counter
// "held_ms") and whether the row reached is the list's last (counter "last"); beside them (2) the
// last page read bare. args: the order; the way.
void BM_ContractSumsEnd(benchmark::State& state) {
    SumList l;
    const QString order = kSumOrders[state.range(0)];
    const int way = int(state.range(1));
    const lists::Zapytanie last = bench::LastPage(l.zapytanie(order));
    QString lastNumber;
    {
        auto rs = l.db->OpenRecordset(last.sql, dao::RecordsetType::ForwardOnly, last.params);
        lastNumber = rs->Get(contracts::kKolNumer).toString();
        rs->Close();
    }
    bool reached = true;
    double held = 0;
    std::unique_ptr<bench::Okno> okno;
    for (auto _ : state) {
        if (way == 2) {
            auto rs = l.db->OpenRecordset(last.sql, dao::RecordsetType::ForwardOnly, last.params);
            readBare(*rs, lists::ListModel().PageSize());
            rs->Close();
            continue;
        }
        state.PauseTiming();
        okno.reset();
        okno = std::make_unique<bench::Okno>([&](lists::ListModel& model) { l.open(model, order); });
        lists::DataGrid& grid = *okno->grid;
        state.ResumeTiming();
        const double longest = bench::GoToTheEnd(grid, way == 1);
        state.PauseTiming();
        held = std::max(held, longest);
        const int row = way == 1 ? grid.FirstRow() + grid.VisibleRows() - 1 : grid.CurrentRow();
        reached = reached && okno->model->Value(row, contracts::kKolNumer).toString() == lastNumber;
        state.ResumeTiming();
    }
    okno.reset();
    if (way != 2) {
        state.counters["last"] = reached;
        state.counters["held_ms"] = held;
    }
    const char* const ways[] = {"Ctrl+End", "the thumb", "the last page bare"};
    state.SetLabel(sumLabel(state, ways[way]));
}
BENCHMARK(BM_ContractSumsEnd)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::ScaledCompaniesMain<QApplication>(argc, argv); }
