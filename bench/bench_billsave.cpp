// Saving a bill on the large company database (200 000 bills), with its numbering, its checks and
// its text filled (goal: under 20 ms), and the bill list at 1x and 10x opened as its window opens
// it, for the current register and period and for every period, beside the same query's first page
// read bare (goal: under 50 ms and within 2× at 10x), its sum row, the register's list of its
// fullest period and of every period scrolled to its end, the latter read back up from there and searched
// by the find dialog, each beside the same query read bare (goal: within 3× of it, and within 10×
// at 10x). In the key, contractor and date orders: the page down and up after a find of the middle
// bill, beside a page read on bare (goal: within 3× of it, or 15 ms); the event loop's longest turn
// while the list is idle after reading on, beside the same rows read bare (goal: under 50 ms at
// 10x). (Ctrl+End and the list's end before its order is in: bench_listend.)
// Each list case opens a connection of its own to the shared company, which the saves do not
// write, and warms it up (bench::kWarmUp) before it is measured, so its figure does not depend on
// the cases run before it.
//
// Before and after: the closed-month check of the save (ZamknietyRejestr, which stops at the first
// closed bill) against the bare query that counts the whole period, as the check did before.
//
// The save writes, so it runs on a copy of the shared database of bench::LargeCompanyPath, made once
// per process in the folder of bench::RunPath.
#include "bench/benchmain.h"
#include "bench/listarachunkow.h"
#include "bench/listview.h"
#include "bills/billcalculation.h"
#include "bills/rachunek.h"
#include "bills/rachunki.h"
#include "bills/warunki.h"
#include "core/database.h"
#include "definitions/numeracja.h"
#include "lists/find.h"
#include "lists/formats.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "platform/dao/dao.h"
#include "platform/dao/readable.h"
#include "platform/ui/scripted.h"
#include "session/rights.h"
#include "session/session.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

struct Firma {
    std::shared_ptr<ui::ScriptedResponder> responder;
    QString path;
    qint32 rejestr = 0;
    QString umowa;
    int miesiac = 0, rok = 0;

    Firma() {
        path = bench::RunPath(QStringLiteral("zelmor-bench-billsave.db"));
        QFile::copy(bench::LargeCompanyPath(), path);
        responder = std::make_shared<ui::ScriptedResponder>();
        responder->setNow(QDateTime(QDate(bench::kLastYear, 12, 31), QTime(12, 0)));
        ui::install(responder);
        session::Zaloguj({.UzytkownikId = QStringLiteral("AD"), .UzytkownikPoziom = QStringLiteral("E+W")});
        session::UstawWpisZrodlo([] { return std::optional<bool>(false); });
        if (!core::BaseConnect(path, QString())) throw std::runtime_error("the copy does not open");
        auto& db = *session::state().BazaDanych;
        // The register with the most bills, its latest open period and one of its contracts.
        auto rs = db.OpenRecordset(QStringLiteral("SELECT Indrum, COUNT(*) AS n FROM umrch GROUP BY Indrum ORDER BY n DESC"),
                                   dao::RecordsetType::ForwardOnly);
        rejestr = rs->Get(0).toInt();
        rs->Close();
        rs = db.OpenRecordset(QStringLiteral("SELECT Numer FROM umumo WHERE Indrum = ? ORDER BY Data DESC LIMIT 1"),
                              dao::RecordsetType::ForwardOnly, {rejestr});
        umowa = rs->Get(0).toString();
        rs->Close();
        rs = db.OpenRecordset(QStringLiteral("SELECT miesiac, rok FROM umrch WHERE Indrum = ? ORDER BY rok DESC, "
                                             "miesiac DESC LIMIT 1"),
                              dao::RecordsetType::ForwardOnly, {rejestr});
        miesiac = rs->Get(0).toInt();
        rok = rs->Get(1).toInt();
        rs->Close();
        session::UstawRejestr({.RejestrId = rejestr, .RejestrNumAuto = true, .RejestrNumEdycja = false});
        session::UstawOkres({qint16(miesiac), qint16(rok)});
    }
    ~Firma() {
        core::BaseDisconnect();
        QFile::remove(path);
    }
};

std::unique_ptr<Firma> gFirma;

Firma& firma() {
    if (!gFirma) gFirma = std::make_unique<Firma>();
    return *gFirma;
}

void BM_BillSave(benchmark::State& state) {
    Firma& f = firma();
    const auto db = session::state().BazaDanych;
    bills::BillCalculation calc;
    calc.setParams({dao::Currency::fromInteger(200), false});
    calc.setYear(bench::kLastYear);
    const QDate data(bench::kLastYear, 12, 31);
    const bills::UmowaRachunku u = bills::UmowaWczytaj(*db, f.rejestr, f.umowa, QString());
    calc.loadContractTerms(u.terms);
    calc.setValue(bills::Box::txtWartBrutto, dao::Currency::fromInteger(1000));
    bills::DaneRachunku d;
    d.data = data;
    bills::UmowaDoRachunku(u, f.umowa, d);
    d.kalkulacja = calc.state();
    for (auto _ : state) {
        // The number the form proposes; the register (no number editing) numbers it again at the save.
        d.numer = definitions::NumerNastepny(*db, definitions::kRachunki, f.rejestr, data);
        const bills::WynikZapisu w = bills::ZapiszRachunek(db, d, true, QString(), QStringLiteral("Rachunek [Nowy]"));
        if (w.stan != bills::WynikZapisu::Stan::Zapisany) {
            const QString why = f.responder->messages().isEmpty() ? QStringLiteral("no message")
                                                                    : f.responder->messages().last().text;
            state.SkipWithError(("the bill was not saved: " + why.toStdString()).c_str());
            break;
        }
    }
}
BENCHMARK(BM_BillSave)->Unit(benchmark::kMillisecond);

// The closed-month check of the save, and the count of the whole period it replaced, read bare.
// args: the check (1) or the bare count (0); the save's open period (0) or the register's fullest
// closed one (1).
void BM_ClosedMonthCheck(benchmark::State& state) {
    Firma& f = firma();
    const auto db = session::state().BazaDanych;
    int miesiac = f.miesiac, rok = f.rok;
    if (state.range(1)) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT miesiac, rok FROM umrch WHERE Indrum = ? AND wskzam <> 0 "
                                                   "GROUP BY rok, miesiac ORDER BY count(*) DESC LIMIT 1"),
                                    dao::RecordsetType::ForwardOnly, {f.rejestr});
        miesiac = rs->Get(0).toInt();
        rok = rs->Get(1).toInt();
        rs->Close();
    }
    const bool program = state.range(0) != 0;
    for (auto _ : state) {
        if (program) {
            benchmark::DoNotOptimize(definitions::ZamknietyRejestr(*db, definitions::kRachunki, f.rejestr, miesiac, rok));
        } else {
            auto c = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) AS ile, SUM(CASE WHEN wskzam <> 0 THEN 1 ELSE 0 END) "
                                                      "AS zamkniete FROM umrch WHERE Indrum = ? AND miesiac = ? AND rok = ?"),
                                       dao::RecordsetType::ForwardOnly, {f.rejestr, miesiac, rok});
            benchmark::DoNotOptimize(c->Get(0));
            benchmark::DoNotOptimize(c->Get(1));
            c->Close();
        }
    }
    state.SetLabel(std::string(program ? "ZamknietyRejestr, " : "bare count, ") + (state.range(1) ? "closed" : "open"));
}
BENCHMARK(BM_ClosedMonthCheck)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

using bench::kOrder;
using bench::kPagingOrders;
using bench::ListaRachunkow;

// The list's query in its order, its first page read bare. args: the scale; the period's bills (0)
// or every period's (1).
void BM_BillListBareFirstPage(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), state.range(1) != 0);
    const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, l.filtry);
    lists::ListModel same;
    same.SetRecordSource(l.db, q.sql, q.params, kOrder, bills::kKarUMRCHKlucz);
    for (auto _ : state) bench::ReadFirstRowsBare(*l.db, same, q.params);
    state.SetLabel(std::to_string(state.range(0)) + "x" + (state.range(1) ? ", every period" : ", the period"));
}
BENCHMARK(BM_BillListBareFirstPage)->ArgsProduct({{1, 10}, {0, 1}})->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// Opening the list as the window does: its rows read and the first screen formatted. args: the
// scale; the period's bills (0) or every period's (1).
void BM_BillListOpen(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), state.range(1) != 0);
    QList<lists::ColumnDef> columns;
    for (int i = 0; i < bills::kKarUMRCHPola; ++i) columns.append({QString::number(i), {}, 1200, true});
    int rows = 0;
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        bills::KarUMRCHCzytaj(model, l.db, l.filtry, kOrder);
        bench::ShowFirstScreen(model);
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(state.range(0)) + "x" + (state.range(1) ? ", every period" : ", the period"));
}
BENCHMARK(BM_BillListOpen)->ArgsProduct({{1, 10}, {0, 1}})->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// The register's bills scrolled through to the end, page by page. args: the scale; the bills of its
// fullest period (0) or of every period (1).
void BM_BillListToTheEnd(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), state.range(1) != 0, true);
    int rows = 0;
    for (auto _ : state) {
        lists::ListModel model;
        bills::KarUMRCHCzytaj(model, l.db, l.filtry, kOrder);
        while (model.canFetchMore({})) model.fetchMore({});
        rows = model.rowCount();
        if (rows > 0) benchmark::DoNotOptimize(model.Value(rows - 1, 0));
    }
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(state.range(0)) + "x" + (state.range(1) ? ", every period" : ", the fullest period"));
}
BENCHMARK(BM_BillListToTheEnd)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

// The register's bills of every period read to the end, then read back up from there row by row,
// so that every page but the last ones the list holds is sought alone (only the way up is timed):
// at most 3 times the bare read below. arg: the scale.
void BM_BillListBackUp(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lists::ListModel model;
        bills::KarUMRCHCzytaj(model, l.db, l.filtry, kOrder);
        while (model.canFetchMore({})) model.fetchMore({});
        rows = model.rowCount();
        state.ResumeTiming();
        for (int row = rows - 1; row >= 0; --row) benchmark::DoNotOptimize(model.Value(row, 0));
    }
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(state.range(0)) + "x");
}
BENCHMARK(BM_BillListBackUp)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The label of a paging case: its scale, order and place.
std::string pagingLabel(const benchmark::State& state) {
    return bench::ScaleOrderLabel(state) + ", at " + std::to_string(state.range(2)) + "%";
}

// The user pages down at a reader's pace through the register's bills of every period: the list is
// read on to a place in it, the statement that reads on is let go as it is when the user pauses
// (the event loop runs past the model's idle time, untimed), and the next page is read (timed), a
// page further each time; or, beside it, the next page is read on at once. Only whole pages are
// timed: where less than a page is left below, the list is read on to its place again, untimed.
// args: the scale; the order (see kPagingOrders); the place in percent; a pause before each page
// (1) or none (0).
void BM_BillListNextPage(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    auto model = std::make_unique<lists::ListModel>();
    bench::Miejsce m = bench::ReadOnTo(*model, l, state.range(1), state.range(2));
    for (auto _ : state) {
        const int page = model->PageSize();
        if (m.nastepny + page > m.wiersze) {
            state.PauseTiming();
            model = std::make_unique<lists::ListModel>();
            m = bench::ReadOnTo(*model, l, state.range(1), state.range(2));
            state.ResumeTiming();
            if (m.nastepny + page > m.wiersze) {
                state.SkipWithError("no whole page below the place");
                break;
            }
        }
        if (state.range(3)) {
            state.PauseTiming();
            QEventLoop pause;
            QTimer::singleShot(lists::ListModel::kCursorIdleMs + 100, &pause, &QEventLoop::quit);
            pause.exec();
            state.ResumeTiming();
        }
        for (int row = m.nastepny; row < m.nastepny + page; ++row) bench::ReadRow(*model, row);
        m.nastepny += page;
    }
    state.counters["rows"] = m.wiersze;
    state.SetLabel(pagingLabel(state) + (state.range(3) ? ", after a pause" : ", read on"));
}
BENCHMARK(BM_BillListNextPage)
    ->ArgsProduct({{1, 10}, {0, 1}, {50, 75, 95}, {0, 1}})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// What the pause itself costs where the statement that reads on had sorted the list: letting it go
// reads the keys of the rows it has not given yet. args: the scale; the order; the place in percent.
void BM_BillListLetGo(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        lists::ListModel model;
        bench::ReadOnTo(model, l, state.range(1), state.range(2));
        state.ResumeTiming();
        model.LetGoOfStatement();
    }
    state.SetLabel(pagingLabel(state));
}
BENCHMARK(BM_BillListLetGo)->ArgsProduct({{1, 10}, {1}, {5, 50}})->Iterations(3)->Unit(benchmark::kMillisecond);

// The window returns to the register's last bill by its number (as after a save) and the user reads
// the list up from there to its first row, every field of each row, as the bare read below reads
// them; only the way up is timed: at most 3 times the bare read. args: the scale; the order (see kPagingOrders).
void BM_BillListUpFromFound(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lists::ListModel model;
        bills::KarUMRCHCzytaj(model, l.db, l.filtry, kPagingOrders[state.range(1)]);
        QString last;
        model.ForEachRecord([&](const dao::Recordset& rs) {
            last = rs.Get(2).toString();
            return true;
        });
        const int found = model.FindFirst(QStringLiteral("Numer"), last);
        state.ResumeTiming();
        for (int row = found; row >= 0; --row) bench::ReadRow(model, row);
        rows = found + 1;
    }
    state.counters["rows"] = rows;
    state.SetLabel(bench::ScaleOrderLabel(state));
}
BENCHMARK(BM_BillListUpFromFound)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

// Beside them, the same query in the same order read bare through one statement, every field read:
// reading the list to its end, or back up from there, should cost at most 3 times as much. args:
// the scale; the bills of the fullest period (0) or of every period (1); the order (see
// kPagingOrders).
void BM_BillListToTheEndBare(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), state.range(1) != 0, true);
    const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, l.filtry);
    lists::ListModel same;
    same.SetRecordSource(l.db, q.sql, q.params, kPagingOrders[state.range(2)], bills::kKarUMRCHKlucz);
    int rows = 0;
    for (auto _ : state) {
        auto rs = l.db->OpenRecordset(same.RecordSource(), dao::RecordsetType::ForwardOnly, q.params);
        for (rows = 0; !rs->IsEOF(); rs->MoveNext(), ++rows)
            for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
        rs->Close();
    }
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(state.range(0)) + "x" + (state.range(1) ? ", every period" : ", the fullest period") +
                   (state.range(2) ? std::string(", ") + bench::kPagingOrderNames[state.range(2)] : std::string()));
}
BENCHMARK(BM_BillListToTheEndBare)
    ->ArgsProduct({{1, 10}, {0, 1}, {0}})
    ->ArgsProduct({{1, 10}, {1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// The window returns to the bill in the middle row of the register's bills of every period by its
// number (as after a save, a correction or a delete), its page shown (untimed), and the user goes
// on to the next page down, or up (timed), every field of each row read, as the grid shows it:
// at most 3 times a page read on, as the bare cursor below reads it. args: the scale; the order
// (see kPagingOrders); down (0) or up (1).
void BM_BillListPageAfterFind(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString order = kPagingOrders[state.range(1)];
    const bench::Srodek s = bench::MiddleRow(l, l.zapytanie(order));
    const bool up = state.range(2) != 0;
    std::unique_ptr<lists::ListModel> model;
    for (auto _ : state) {
        state.PauseTiming();
        model = std::make_unique<lists::ListModel>();
        bills::KarUMRCHCzytaj(*model, l.db, l.filtry, order);
        const int found = model->FindFirst(QStringLiteral("Numer"), s.numer);
        if (found < 0) {
            state.SkipWithError("the middle bill was not found");
            break;
        }
        const int page = model->PageSize(), first = found / page * page;
        for (int row = first; row < std::min(first + page, s.wiersze); ++row) bench::ReadRow(*model, row);
        state.ResumeTiming();
        if (up) {
            for (int row = first - 1; row >= std::max(0, first - page); --row) bench::ReadRow(*model, row);
        } else {
            for (int row = first + page; row < std::min(first + 2 * page, s.wiersze); ++row) bench::ReadRow(*model, row);
        }
    }
    state.counters["rows"] = s.wiersze;
    state.SetLabel(bench::ScaleOrderLabel(state) + (up ? ", up" : ", down"));
}
BENCHMARK(BM_BillListPageAfterFind)->ArgsProduct({{1, 10}, {0, 1, 2}, {0, 1}})->Iterations(10)->Unit(benchmark::kMillisecond);

// Beside it, a page read on bare: one statement over the same query in the same order, stepped
// (untimed) past the middle row's page, then read on a page at a time, every field read. args: the
// scale; the order.
void BM_BillListPageBare(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const lists::Zapytanie q = l.zapytanie(kPagingOrders[state.range(1)]);
    const bench::Srodek s = bench::MiddleRow(l, q);
    const int page = lists::ListModel().PageSize();
    auto rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
    for (int row = 0; row < (s.wiersze / 2 / page + 1) * page && !rs->IsEOF(); ++row) rs->MoveNext();
    for (auto _ : state) {
        for (int row = 0; row < page && !rs->IsEOF(); ++row, rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
        if (rs->IsEOF()) {
            state.SkipWithError("the list ended");
            break;
        }
    }
    rs->Close();
    state.counters["rows"] = s.wiersze;
    state.SetLabel(bench::ScaleOrderLabel(state));
}
BENCHMARK(BM_BillListPageBare)->ArgsProduct({{1, 10}, {0, 1, 2, 3, 4}})->Iterations(10)->Unit(benchmark::kMillisecond);

// The list left idle after it was read on to half its rows: the longest turn of the event loop
// over the model's idle time and half a second more, in which the model lets go of its statement
// (the time is that turn; the counter "longest" the longest of all rounds). Beside it, bare: the
// same rows read through one statement, closed by a timer at the same idle time, under the same
// probe. args: the scale; the order (see kPagingOrders); the list (1) or bare (0).
void BM_BillListIdleTurn(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const bool list = state.range(2) != 0;
    const lists::Zapytanie q = l.zapytanie(kPagingOrders[state.range(1)]);
    const bench::Srodek s = bench::MiddleRow(l, q);
    const int page = lists::ListModel().PageSize();
    const int period = lists::ListModel::kCursorIdleMs + 500;
    double longest = 0;
    for (auto _ : state) {
        std::unique_ptr<lists::ListModel> model;
        std::unique_ptr<dao::Recordset> rs;
        if (list) {
            model = std::make_unique<lists::ListModel>();
            bench::ReadOnTo(*model, l, state.range(1), 50);
        } else {
            // The rows the model reads on to half the list: through the page that holds its half.
            rs = l.db->OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
            for (int row = 0; row < (s.wiersze / 2 / page + 1) * page && !rs->IsEOF(); ++row, rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
            QTimer::singleShot(lists::ListModel::kCursorIdleMs, [&rs] { rs->Close(); });
        }
        const double turn = bench::LongestTurnMs(period);
        state.SetIterationTime(turn / 1e3);
        longest = std::max(longest, turn);
    }
    state.counters["longest"] = longest;
    state.SetLabel(bench::ScaleOrderLabel(state) + (list ? ", the list" : ", bare"));
}
BENCHMARK(BM_BillListIdleTurn)
    ->ArgsProduct({{1, 10}, {0, 1, 2}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The find dialog looking through every field of the register's bills of every period for a text
// no bill holds, from the first row: through the list (1) or, beside it, the same query read bare
// with each field's text compared as the search compares it (0). args: the scale; the way.
void BM_BillListFind(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)), true);
    const QString text = QStringLiteral("brak takiego tekstu");
    const bool list = state.range(1) != 0;
    const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, l.filtry);
    int rows = 0;
    for (auto _ : state) {
        lists::ListModel model;
        if (list) {
            bills::KarUMRCHCzytaj(model, l.db, l.filtry, kOrder);
            if (lists::SzukajWiersza(model, 0, -1, text) >= 0) state.SkipWithError("the text was found");
            rows = model.rowCount();
            continue;
        }
        model.SetRecordSource(l.db, q.sql, q.params, kOrder, bills::kKarUMRCHKlucz);
        const QString sought = text.toUpper();
        auto rs = l.db->OpenRecordset(model.RecordSource(), dao::RecordsetType::ForwardOnly, q.params);
        for (rows = 0; !rs->IsEOF(); rs->MoveNext(), ++rows)
            for (int i = 0; i < rs->FieldCount(); ++i)
                if (lists::StandardText(dao::GetReadable(*rs, i)).toUpper().contains(sought)) state.SkipWithError("found");
        rs->Close();
    }
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(state.range(0)) + "x, " + (list ? "the list" : "bare"));
}
BENCHMARK(BM_BillListFind)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

// The list's sum row, when the user shows it. arg: the scale.
void BM_BillSumRow(benchmark::State& state) {
    ListaRachunkow l(int(state.range(0)));
    const lists::Zapytanie suma = bills::KarUMRCHSuma(l.filtry);
    for (auto _ : state) {
        auto rs = l.db->OpenRecordset(suma.sql, dao::RecordsetType::ForwardOnly, suma.params);
        for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
        rs->Close();
    }
    state.SetLabel(std::to_string(state.range(0)) + "x");
}
BENCHMARK(BM_BillSumRow)->Arg(1)->Arg(10)->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The save fills the bill's text through Qt's GUI text classes, and the list cases show a grid.
    return bench::MainAfter<QApplication>(
        argc, argv,
        [] {
            firma();
            bench::CompanyPath(1);
        },
        [] { gFirma.reset(); });
}
