// The bill list before its order is in, at 1x and 10x: the register's bills of every period in the
// key order and in the contractor, date, subject and gross amount orders (see bench::kPagingOrders),
// each list just opened, its whole order still being read on its own thread; or, in the contractor
// and subject orders (sorted from every row, the first page not sought among the bills' own first
// rows), read with the first page: those lists open knowing their order, and every case below
// reads them by their keys.
//
// Ctrl+End, and the scroll bar's thumb dragged to the bottom, in a grid shown: the time until the
// grid shows the end, the longest the window's thread was held meanwhile (counter "held_ms"; goal:
// 50 ms), and whether the current row, or the last row shown, is the list's last bill (counter
// "last"); beside them the last page read bare, the order reversed and a page's rows (goal: within
// 3× of it, or 15 ms). The list's second page read before the order is
// in (counter "waited": the order was waited for), beside a page read on bare (bench_billsave's
// BM_BillListPageBare; goal: within 3× of it, or 15 ms). The window returning to the middle bill
// by its number, its page read, the order still being read or already in, beside the same query
// read bare through one cursor (bench_billsave's BM_BillListToTheEndBare; goal: within 3× of it).
// The first page past those whose keys came with the first page, the order's reader held before
// it read anything or after its first part, beside a page read on bare (goal: within 3× of it, or
// 15 ms); scrolled to by the grid, the longest the window's thread was held (goal: 50 ms). What
// needs a row of that page at once (Znajdź, a row made current, the first row shown, a row's
// neighbour before it is deleted), the reader held before it read anything: the longest the
// window's thread was held until the row was reached (goal: 50 ms). The time from the list's
// opening until its reader's first part of the order is in (in the gross amount order: how long a
// page past the keys ahead is read apart), beside the first page.
// The grid's drawing of a screen of rows (its data area, the values read beforehand), rows not drawn
// before and the same rows again: what of a move's time is the drawing.
#include "bench/benchmain.h"
#include "bench/heldreader.h"
#include "bench/listarachunkow.h"
#include "bench/listview.h"
#include "bills/rachunki.h"
#include "lists/find.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "lists/rstnext.h"
#include "lists/widgetGrid.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <benchmark/benchmark.h>

namespace {

using bench::HeldReader;
using bench::kPagingOrders;
using bench::ListaRachunkow;

// The list's query in `order` reversed, up to a page of rows: its last rows, last first.
lists::Zapytanie lastPage(const ListaRachunkow& l, const QString& order) { return bench::LastPage(l.zapytanie(order)); }

// The list's last bill's number, read bare.
QString lastNumber(const ListaRachunkow& l, const QString& order) {
    const lists::Zapytanie q = lastPage(l, order);
    auto rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
    const QString numer = rs->Get(2).toString();
    rs->Close();
    return numer;
}

// A grid showing the list just opened in `order`, the first row current.
std::unique_ptr<bench::Okno> otworz(const ListaRachunkow& l, const QString& order) {
    return std::make_unique<bench::Okno>([&](lists::ListModel& model) { bills::KarUMRCHCzytaj(model, l.db, l.filtry, order); });
}

// Ctrl+End (0) or the thumb dragged to the bottom (1) in a list just opened: the time until the
// grid shows the end (read on a connection of its own where it is sorted from every row and its
// order is not in yet), and (counter "held_ms", the most of every run) the longest the window's
// thread was held meanwhile.
// args: the scale; the order (see kPagingOrders); the way.
void BM_BillListCtrlEnd(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    const QString last = lastNumber(l, order);
    const bool thumb = state.range(2) != 0;
    bool reached = true;
    double held = 0;
    std::unique_ptr<bench::Okno> okno;
    for (auto _ : state) {
        state.PauseTiming();
        okno.reset();
        okno = otworz(l, order);
        lists::DataGrid& grid = *okno->grid;
        state.ResumeTiming();
        const double longest = bench::GoToTheEnd(grid, thumb);
        state.PauseTiming();
        held = std::max(held, longest);
        const int row = thumb ? grid.FirstRow() + grid.VisibleRows() - 1 : grid.CurrentRow();
        reached = reached && okno->model->Value(row, 2).toString() == last;
        state.ResumeTiming();
    }
    okno.reset();
    state.counters["last"] = reached;
    state.counters["held_ms"] = held;
    state.SetLabel(bench::ScaleOrderLabel(state) + (thumb ? ", the thumb" : ", Ctrl+End"));
}
BENCHMARK(BM_BillListCtrlEnd)->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}, {0, 1}})->Iterations(5)->Unit(benchmark::kMillisecond);

// Beside it, the last page read bare: the list's query in its order reversed, a page of rows, every
// field read. args: the scale; the order.
void BM_BillListLastPageBare(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const lists::Zapytanie q = lastPage(l, kPagingOrders[state.range(1)]);
    for (auto _ : state) {
        auto rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
        for (; !rs->IsEOF(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
        rs->Close();
    }
    state.SetLabel(bench::ScaleOrderLabel(state));
}
BENCHMARK(BM_BillListLastPageBare)->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}})->Iterations(10)->Unit(benchmark::kMillisecond);

// The list's second page, every field of its rows read, in a list just opened whose order is still
// being read (in the orders that open knowing it, read by its keys). args: the scale; the order.
void BM_BillListPageBeforeOrder(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    std::unique_ptr<lists::ListModel> model;
    int waited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model = std::make_unique<lists::ListModel>();
        bills::KarUMRCHCzytaj(*model, l.db, l.filtry, order);
        bench::ShowFirstScreen(*model);
        const bool reading = model->ReadingOrder();
        state.ResumeTiming();
        for (int row = model->PageSize(); row < 2 * model->PageSize(); ++row) bench::ReadRow(*model, row);
        waited += reading && !model->ReadingOrder();
    }
    state.counters["waited"] = waited;
    state.SetLabel(bench::ScaleOrderLabel(state));
}
BENCHMARK(BM_BillListPageBeforeOrder)->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}})->Iterations(5)->Unit(benchmark::kMillisecond);

// The list's first page past those whose keys came with the first (the ninth), every field of its
// rows read, in a list just opened whose order is still being read: its reader held before it read
// any of the order (0), or after the first part of it (1), as a list scrolled on at once or a moment
// later (in the orders that open knowing it there is no reader: both read the page by its keys,
// labelled "the order in at the opening"); read by what needs its rows at once (0: a search, a row
// made current), or scrolled to by the grid (1: its keys read apart where they need a sort of every
// row, the event loop turned until they are in; counter "held_ms", the most of every run, the
// longest the window's thread was held).
// Beside a page read on bare (bench_billsave's BM_BillListPageBare). args: the scale; the order; how
// much of the order was read; the way.
void BM_BillListPagePastTheKeysAhead(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    const bool partRead = state.range(2) != 0;
    const bool grid = state.range(3) != 0;
    const bool reading = bench::PagePastTheKeysAhead(
        state, [&](lists::ListModel& model) { bills::KarUMRCHCzytaj(model, l.db, l.filtry, order); }, partRead, grid);
    state.SetLabel(bench::ScaleOrderLabel(state) + bench::OrderReadLabel(reading, partRead) + (grid ? ", by the grid" : ""));
}
BENCHMARK(BM_BillListPagePastTheKeysAhead)
    ->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}, {0, 1}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// What needs a row at once, in a grid showing the list just opened and read on as far as the keys
// that came with its first page reach (eight pages), the order's reader held before it read any of
// the order (in the contractor and subject orders the list opens knowing it, and the row is read
// by its key): Znajdź looking up the bill ten rows past them by its number (0), that row made
// current (1), made the first row shown (2), and the neighbour of the last row read taken, as
// before it is deleted (3). The time until the row is reached, and (counter "held_ms", the most of every run)
// the longest the window's thread was held meanwhile; counter "row": the row reached is the list's.
// args: the scale; the order; the caller.
void BM_BillListRowAtOnce(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    const int caller = int(state.range(2));
    const int pageSize = lists::ListModel().PageSize();
    const int keysAhead = 8 * pageSize;
    const int target = caller == 3 ? keysAhead : keysAhead + 10;
    lists::Zapytanie q = l.zapytanie(order);
    q.sql += QStringLiteral(" LIMIT 1 OFFSET ?");
    q.params << target;
    QString numer;
    {
        auto rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
        numer = rs->Get(QStringLiteral("Numer")).toString();
        rs->Close();
    }
    HeldReader held(lists::OrderReader::Hooks().holding);
    bool right = true;
    double longest = 0;
    std::unique_ptr<bench::Okno> okno;
    for (auto _ : state) {
        state.PauseTiming();
        okno.reset();
        held.Hold();
        okno = otworz(l, order);
        lists::ListModel& model = *okno->model;
        lists::DataGrid& grid = *okno->grid;
        while (model.rowCount() < keysAhead && model.canFetchMore({})) model.fetchMore({});
        held.Reached([&] { return !model.ReadingOrder(); });
        state.ResumeTiming();
        int row = -1;
        dao::Value neighbour;
        longest = std::max(longest, bench::LongestHoldMs([&] {
                               switch (caller) {
                               case 0:
                                   row = lists::SzukajWiersza(model, keysAhead, model.FieldIndex(QStringLiteral("Numer")), numer);
                                   break;
                               case 1:
                                   grid.SetCurrentRow(target);
                                   row = grid.CurrentRow();
                                   break;
                               case 2:
                                   grid.SetFirstRow(target);
                                   row = grid.FirstRow();
                                   break;
                               default:
                                   neighbour = lists::RstNextValue(model, keysAhead - 1, QStringLiteral("Numer"));
                                   row = target;
                               }
                           }));
        state.PauseTiming();
        right = right && row >= 0 && row < model.rowCount() &&
                (caller == 3 ? neighbour.toString() : model.Value(row, QStringLiteral("Numer")).toString()) == numer;
        held.Release();
        state.ResumeTiming();
    }
    okno.reset();
    state.counters["row"] = right;
    state.counters["held_ms"] = longest;
    const char* const callers[] = {", Znajdz", ", a row made current", ", the first row shown", ", a row's neighbour"};
    state.SetLabel(bench::ScaleOrderLabel(state) + callers[caller]);
}
BENCHMARK(BM_BillListRowAtOnce)->ArgsProduct({{1, 10}, {1, 3, 4}, {0, 1, 2, 3}})->Iterations(3)->Unit(benchmark::kMillisecond);

// The window returns to the middle bill by its number (as after a save) and its page is read: in a
// list just opened, whose order the find waits for (0; in the orders that open knowing it, nothing
// to wait for: labelled "the order in at the opening"), or with the order in (1). args: the scale;
// the order; the order in.
void BM_BillListFindRow(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    const bench::Srodek s = bench::MiddleRow(l, l.zapytanie(order));
    const bool orderIn = state.range(2) != 0;
    std::unique_ptr<lists::ListModel> model;
    bool awaited = false;
    for (auto _ : state) {
        state.PauseTiming();
        model = std::make_unique<lists::ListModel>();
        bills::KarUMRCHCzytaj(*model, l.db, l.filtry, order);
        awaited = awaited || model->ReadingOrder();
        if (orderIn) model->AwaitOrder();
        state.ResumeTiming();
        const int found = model->FindFirst(QStringLiteral("Numer"), s.numer);
        if (found < 0) {
            state.SkipWithError("the middle bill was not found");
            break;
        }
        const int first = found / model->PageSize() * model->PageSize();
        for (int row = first; row < std::min(first + model->PageSize(), s.wiersze); ++row) bench::ReadRow(*model, row);
    }
    state.counters["rows"] = s.wiersze;
    state.SetLabel(bench::ScaleOrderLabel(state) +
                   (orderIn ? ", the order in" : awaited ? ", the order awaited" : ", the order in at the opening"));
}
BENCHMARK(BM_BillListFindRow)->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}, {0, 1}})->Iterations(5)->Unit(benchmark::kMillisecond);

// The time from the list's opening until its reader has put the first part of the order where the
// list takes its keys from (the reader not held): how long a page past the keys that came with the
// first page is read apart; in the gross amount order (a column of the bills' own without an
// index: the first page is sought among the table's first rows) the one bill-list order sorted
// from every row still read on the list's own thread. In an order read with the first page (no
// reader), the time until the first screen is shown. Beside it (counter "first_page_ms", the
// average of the runs) the list opened and its first screen shown; counter "reader": runs in which
// the list had an order to read. args: the scale; the order.
void BM_BillListFirstPartPublished(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    using Clock = std::chrono::steady_clock;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> published;
    lists::OrderReader::Hooks().published = [&](const dao::ReaderStop&) {
        const Clock::time_point now = Clock::now();
        const std::lock_guard<std::mutex> lock(mutex);
        if (!published) published = now;
        changed.notify_all();
    };
    std::unique_ptr<lists::ListModel> model;
    double firstPage = 0;
    int readers = 0;
    for (auto _ : state) {
        model.reset();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            published.reset();
        }
        const Clock::time_point from = Clock::now();
        model = std::make_unique<lists::ListModel>();
        bills::KarUMRCHCzytaj(*model, l.db, l.filtry, order);
        bench::ShowFirstScreen(*model);
        const Clock::time_point shown = Clock::now();
        firstPage += std::chrono::duration<double, std::milli>(shown - from).count();
        Clock::time_point in = shown;
        if (model->ReadingOrder()) {
            ++readers;
            std::unique_lock<std::mutex> lock(mutex);
            // A reader that ends unread publishes nothing: its thread's end ends the wait.
            while (!published && lists::OrderReader::Running() > 0) changed.wait_for(lock, std::chrono::milliseconds(1));
            if (published) in = *published;
        }
        state.SetIterationTime(std::chrono::duration<double>(in - from).count());
    }
    model.reset();
    lists::OrderReader::Hooks().published = nullptr;
    state.counters["first_page_ms"] = benchmark::Counter(firstPage, benchmark::Counter::kAvgIterations);
    state.counters["reader"] = readers;
    state.SetLabel(bench::ScaleOrderLabel(state));
}
BENCHMARK(BM_BillListFirstPartPublished)
    ->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The grid drawing a screen of the list, as it does after a move (its data area alone, the rows'
// values read beforehand): rows it has not drawn before (0: each run a screen further on), or the
// same rows drawn again (1), as when the window is uncovered. args: the way.
void BM_BillListScreenDrawn(benchmark::State& state) {
    ListaRachunkow l(10, true);
    const bool again = state.range(0) != 0;
    const auto okno = otworz(l, kPagingOrders[0]);
    lists::DataGrid& grid = *okno->grid;
    lists::ListModel& model = *okno->model;
    const int screen = grid.VisibleRows();
    int top = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!again) {
            top += screen;
            bench::ReadRow(model, top + screen);
            for (int row = top; row <= top + screen; ++row)
                for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
            grid.SetFirstRow(top);
        }
        state.ResumeTiming();
        grid.viewport()->repaint();
    }
    state.SetLabel(again ? "the same rows again" : "rows not drawn before");
}
BENCHMARK(BM_BillListScreenDrawn)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::ScaledCompaniesMain<QApplication>(argc, argv); }
