// The bill and contract lists at the size of a company (1x: 2 000 contractors, 10 000 contracts,
// 20 000 bills) and ten times that (the shared large database), each view beside its bare query
// in one run, with the planner's statistics the program keeps and without any.
//
// Sorted on a column without an index: the list's first page through its leading table's keys
// against the full join sorted (goal: 150 ms at 10x, growing no faster than the data).
//
// The windows' views as they open them, each against the same query read directly: the bill
// window on its register and month (goal: 50 ms at 10x and within 2x bare) and on every month, its
// sum row (bare: a plain SUM over the list's join of the same rows), and the contract window with
// its sum row on the month (goal: within 2x bare) and on every month. No view should grow much
// more than the data from 1x to 10x.
#include "bench/benchmain.h"
#include "bench/generator.h"
#include "bills/rachunki.h"
#include "contracts/kartoteka.h"
#include "lists/formats.h"
#include "lists/filter.h"
#include "lists/listmodel.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QFile>

#include <map>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// The company at the scale of a firm (1) or ten times that (10), as bench::CompanyPath keeps it.
// The files carry the planner's statistics as the program keeps them (its open counts what a file
// lacks); without them (`statystyki` false) it is a copy in the run's folder whose statistics were
// dropped before it was opened, as a file that grew under another program, or under a version of
// this one that kept none, would be. The copy is opened to read, so the open does not count them
// again, and dropped before the open, as a connection keeps the figures it has read.
std::shared_ptr<dao::Database> Baza(int skala, bool statystyki = true) {
    static std::map<std::pair<int, bool>, std::shared_ptr<dao::Database>> bazy;
    std::shared_ptr<dao::Database>& db = bazy[{skala, statystyki}];
    if (!db) {
        QString path = bench::CompanyPath(skala);
        if (!statystyki) {
            const QString kopia = bench::RunPath(QStringLiteral("zelmor-bench-%1x-bez-statystyk.db").arg(skala));
            QFile::remove(kopia);
            if (!QFile::copy(path, kopia)) throw std::runtime_error("cannot copy the benchmark database");
            sqlite3* raw = nullptr;
            const bool dropped = sqlite3_open(QFile::encodeName(kopia).constData(), &raw) == SQLITE_OK &&
                                 sqlite3_exec(raw, "DROP TABLE IF EXISTS sqlite_stat1", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(raw);
            if (!dropped) throw std::runtime_error("cannot drop the copy's statistics");
            path = kopia;
        }
        db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-sort-%1-%2").arg(skala).arg(statystyki))
                 ->OpenDatabase(path, dao::OpenOptions{false, !statystyki, QString()});
    }
    return db;
}

const char* Opis(benchmark::State& state, const char* a, const char* b) {
    static std::string tekst;
    tekst = std::string(state.range(2) ? b : a) + (state.range(1) ? "" : ", no statistics");
    return tekst.c_str();
}

// args: scale (1 or 10), through the keys (1) or the full join (0)
void Otworz(benchmark::State& state, const QString& select, const QString& tabela, const QString& order,
            const QString& klucz) {
    auto db = Baza(int(state.range(0)));
    const bool przezKlucze = state.range(1) != 0;
    for (auto _ : state) {
        lists::ListModel model;
        model.SetRecordSource(db, select, {}, order, klucz);
        if (przezKlucze) model.SetLeadingTable(lists::Wiodaca(select, tabela, {}));
        model.Requery();
        benchmark::DoNotOptimize(model.Value(0, 0));
    }
    state.SetLabel(przezKlucze ? "keys first" : "full join");
}

void BM_BillsByGrossAmount(benchmark::State& state) {
    Otworz(state, bills::KarUMRCHSql(), QStringLiteral("umrch"), QStringLiteral("9 DESC"), bills::kKarUMRCHKlucz);
}
BENCHMARK(BM_BillsByGrossAmount)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_BillsByDate(benchmark::State& state) {
    Otworz(state, bills::KarUMRCHSql(), QStringLiteral("umrch"), QStringLiteral("4 DESC"), bills::kKarUMRCHKlucz);
}
BENCHMARK(BM_BillsByDate)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ContractsByGrossAmount(benchmark::State& state) {
    Otworz(state, contracts::KarUMUMOSql(), QStringLiteral("umumo"), QStringLiteral("9 DESC"), QStringLiteral("1, 4"));
}
BENCHMARK(BM_ContractsByGrossAmount)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

dao::Value Pierwsza(dao::Database& db, const QString& sql, const dao::Params& params = {}) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const dao::Value v = rs->IsEOF() ? dao::Value() : rs->Get(0);
    rs->Close();
    return v;
}

// Every field of the first row, amounts read as exact amounts, as a sum row shows them.
void CzytajSumy(dao::Database& db, const lists::Zapytanie& q, const QList<lists::ColumnDef>& kolumny = {}) {
    auto rs = db.OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
    QStringList teksty;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString format = i < kolumny.size() ? kolumny[i].format : QString();
        const dao::Value v = rs->Get(i);
        if (lists::IsAmountFormat(format) && !dao::IsNull(v)) teksty << lists::FormatAmount(*dao::ToCurrency(v), format);
        else teksty << lists::FormatValue(v, format);
    }
    rs->Close();
    benchmark::DoNotOptimize(teksty.data());
}

// A window's view of `tabela`: its fullest register and that register's fullest month of the
// last year (the windows open on the register and the month), or no month for every month.
struct Widok {
    int rejestr = 0, miesiac = 0, rok = 0;
};
Widok NajpelniejszyWidok(dao::Database& db, const QString& tabela, bool kazdyMiesiac) {
    Widok w;
    w.rejestr = Pierwsza(db, QStringLiteral("SELECT Indrum FROM %1 GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1").arg(tabela)).toInt();
    if (!kazdyMiesiac) {
        w.rok = bench::kLastYear;
        w.miesiac = Pierwsza(db, QStringLiteral("SELECT miesiac FROM %1 WHERE Indrum = ? AND rok = ? GROUP BY miesiac "
                                                "ORDER BY count(*) DESC LIMIT 1").arg(tabela),
                             {w.rejestr, w.rok})
                        .toInt();
    }
    return w;
}

QList<lists::Filtr> FiltryRachunkow(dao::Database& db, bool kazdyMiesiac) {
    const Widok w = NajpelniejszyWidok(db, QStringLiteral("umrch"), kazdyMiesiac);
    bills::SzybkiFiltrRachunkow q;
    q.rejestr = w.rejestr;
    q.miesiac = w.miesiac;
    q.rok = w.rok;
    return {bills::FiltrRachunkow(q)};
}

QList<lists::ColumnDef> KolumnyRachunkow() {
    QList<lists::ColumnDef> kolumny;
    for (int i = 0; i < bills::kKarUMRCHPola; ++i) {
        const bool kwota = i == 8 || i == 10 || i == 11 || (i >= 15 && i <= 19);
        kolumny.append({QString::number(i), kwota ? QStringLiteral("#,##0.00") : QString(), 1200, true});
    }
    return kolumny;
}

// The first page of a list as its window opens it (through the leading table's keys, the rows of
// a screen formatted), or its bare baseline: the same full query, sorted, first page read directly.
int Strona(const std::shared_ptr<dao::Database>& baza, const lists::Zapytanie& q, const QString& select,
           const QString& tabela, const QList<lists::Filtr>& filtry, const QString& klucz,
           const QList<lists::ColumnDef>& kolumny, bool przezOkno) {
    if (!przezOkno) {
        lists::ListModel same;
        same.SetRecordSource(baza, q.sql, q.params, QStringLiteral("1"), klucz);
        auto rs = baza->OpenRecordset(same.RecordSource() + QStringLiteral(" LIMIT 200"), dao::RecordsetType::ForwardOnly, q.params);
        int n = 0;
        for (; !rs->IsEOF(); rs->MoveNext(), ++n)
            for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
        rs->Close();
        return n;
    }
    lists::ListModel model;
    model.SetColumns(kolumny);
    model.SetRecordSource(baza, q.sql, q.params, QStringLiteral("1"), klucz);
    model.SetLeadingTable(lists::Wiodaca(select, tabela, filtry));
    model.Requery();
    for (int row = 0; row < std::min(40, model.rowCount()); ++row)
        for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
    return model.rowCount();
}

// The bill window's list as it opens: the register and the month (arg 2: 0) or every month (1).
// args: scale (1 or 10), statistics (1) or none (0), month or every month, the window (1) or bare (0)
void BM_BillWindow(benchmark::State& state) {
    auto db = Baza(int(state.range(0)), state.range(1) != 0);
    const QList<lists::Filtr> filtry = FiltryRachunkow(*db, state.range(2) != 0);
    const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, filtry);
    const QList<lists::ColumnDef> kolumny = KolumnyRachunkow();
    int wiersze = 0;
    for (auto _ : state)
        wiersze = Strona(db, q, bills::KarUMRCHSql(), QStringLiteral("umrch"), filtry, bills::kKarUMRCHKlucz, kolumny,
                         state.range(3) != 0);
    state.counters["rows"] = wiersze;
    state.SetLabel(std::string(state.range(3) ? "window " : "bare ") + Opis(state, "month", "every month"));
}
BENCHMARK(BM_BillWindow)->ArgsProduct({{1, 10}, {1, 0}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

// The bill list's sum row for the window's view, or its bare baseline: a plain SUM of the same
// columns over the list's join of the same rows, every value as it comes.
// args: scale, statistics, the month (0) or every month (1), the sum row (1) or bare (0)
void BM_BillSum(benchmark::State& state) {
    auto db = Baza(int(state.range(0)), state.range(1) != 0);
    const QList<lists::Filtr> filtry = FiltryRachunkow(*db, state.range(2) != 0);
    const lists::Zapytanie q = bills::KarUMRCHSuma(filtry);
    const lists::Zapytanie bare = lists::Polacz(
        QStringLiteral("SELECT count(*), sum(umrch.WartBrutto), sum(umrch.WartNetto), sum(umumo.WartBrutto), "
                       "sum(umrch.UbSpoPraWart), sum(umrch.PodKoszWart), sum(umrch.UbZdPraWart), sum(umrch.PodZaliczka), "
                       "sum(umrch.UbSpoFirWart)") +
            bills::KarUMRCHZrodlo(),
        {}, filtry);
    const QList<lists::ColumnDef> kolumny = KolumnyRachunkow();
    for (auto _ : state) {
        if (state.range(3)) {
            CzytajSumy(*db, q, kolumny);
        } else {
            auto rs = db->OpenRecordset(bare.sql, dao::RecordsetType::ForwardOnly, bare.params);
            for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
            rs->Close();
        }
    }
    state.SetLabel(std::string(state.range(3) ? "sum row " : "bare ") + Opis(state, "month", "every month"));
}
BENCHMARK(BM_BillSum)->ArgsProduct({{1, 10}, {1, 0}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

QList<lists::Filtr> FiltryUmow(dao::Database& db, bool kazdyMiesiac) {
    const Widok w = NajpelniejszyWidok(db, QStringLiteral("umumo"), kazdyMiesiac);
    contracts::SzybkiFiltr f;
    f.rejestr = w.rejestr;
    f.miesiac = w.miesiac;
    f.rok = w.rok;
    return {contracts::FiltrKartoteki(f)};
}

// The contract list as its window opens it: the first page through the contracts' keys with the
// paid and unpaid sums of its rows, the rows of a screen formatted, and the sum row; bare: the
// same first page's SQL and a plain SUM over the same contracts, read as they come.
// args: scale, statistics, the month (0) or every month (1), the window (1) or bare (0)
void BM_ContractWindow(benchmark::State& state) {
    auto db = Baza(int(state.range(0)), state.range(1) != 0);
    const QList<lists::Filtr> filtry = FiltryUmow(*db, state.range(2) != 0);
    const lists::Zapytanie q = contracts::KarUMUMOZapytanie(filtry);
    const QList<lists::ColumnDef> kolumny = contracts::KolumnyUMUMO();
    const lists::Zapytanie suma = contracts::KarUMUMOSuma(filtry);
    const lists::Zapytanie bare = lists::Polacz(
        QStringLiteral("SELECT count(*), sum(umumo.WartBrutto)") + contracts::KarUMUMOZrodlo(), {}, filtry);
    const bool okno = state.range(3) != 0;
    int wiersze = 0;
    for (auto _ : state) {
        wiersze = Strona(db, q, contracts::KarUMUMOSql(), QStringLiteral("umumo"), filtry, contracts::kKluczPorzadku,
                         kolumny, okno);
        if (okno) {
            CzytajSumy(*db, suma, kolumny);
        } else {
            auto rs = db->OpenRecordset(bare.sql, dao::RecordsetType::ForwardOnly, bare.params);
            for (int i = 0; i < rs->FieldCount(); ++i) benchmark::DoNotOptimize(rs->Get(i));
            rs->Close();
        }
    }
    state.counters["rows"] = wiersze;
    state.SetLabel(std::string(okno ? "window " : "bare ") + Opis(state, "month", "every month"));
}
BENCHMARK(BM_ContractWindow)->ArgsProduct({{1, 10}, {1, 0}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::ScaledCompaniesMain(argc, argv); }
