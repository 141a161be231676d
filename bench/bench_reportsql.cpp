// Report statements on the large company database (100 000 contracts, 200 000 bills): each built
// by RapSqlGet, opened and read to its end. Goals: the contract statement over every contract
// under 2 s; the yearly, monthly and PIT-11 statements of one year or month under 1 s each.
#include "bench/benchmain.h"
#include "bench/generator.h"
#include "core/database.h"
#include "reports/catalogue.h"
#include "reports/parameters.h"
#include "reports/queries.h"
#include "session/session.h"

#include <benchmark/benchmark.h>

#include <QList>


namespace {

using namespace reports;

class Lista : public ListaSzablonow {
public:
    int n = 0;
    int ListCount() const override { return n; }
    void AddItem(const QString&, const QString&) override { ++n; }
    void Clear() override { n = 0; }
};

// Keeps the values AddParam gives and lets a row be changed, as the user would.
class Siatka : public SiatkaParametrow {
public:
    QList<QVariant> wartosci;
    QStringList teksty;
    int row = 0;
    void AddParam(const QString&, const QString&, const QString&, const QVariant& w, const QString&, int, const QString&,
                  const QString&, const QString&, double, double) override {
        wartosci << w;
        teksty << w.toString();
    }
    void Clear() override {
        wartosci.clear();
        teksty.clear();
    }
    int Row() const override { return row; }
    void setRow(int r) override { row = r; }
    QVariant Value() const override { return row > 0 ? wartosci[row - 1] : QVariant(); }
    QString Text() const override { return row > 0 ? teksty[row - 1] : QString(); }
};

class Okno : public OknoWydruku {
public:
    QString kod;
    Lista lista;
    Siatka siatka;
    QString Caption() const override { return QStringLiteral("bench"); }
    QString MasSzab() const override { return kod; }
    std::optional<QVariant> ParRap(int) const override { return std::nullopt; }
    ListaSzablonow& lstSzablon() override { return lista; }
    SiatkaParametrow& parParam() override { return siatka; }
};

bool connect(benchmark::State& state) {
    if (session::state().BazaPolaczona || core::BaseConnect(bench::LargeCompanyPath(), QString())) return true;
    state.SkipWithError("BaseConnect failed");
    return false;
}

// Builds the statement of `szablon` under `kod` with row `wiersz` set to `wartosc`, then reads it.
void run(benchmark::State& state, const char* kod, const char* szablon, int wiersz, const QVariant& wartosc) {
    if (!connect(state)) return;
    Okno okno;
    okno.kod = QString::fromUtf8(kod);
    RapTemplatesClear(okno);
    RapTemplatesSet(okno);
    if (wiersz > 0) {
        okno.siatka.wartosci[wiersz - 1] = wartosc;
        okno.siatka.teksty[wiersz - 1] = wartosc.toString();
    }
    RapParamsGet(okno.siatka);
    qint64 rows = 0;
    for (auto _ : state) {
        const ZapytanieRaportu z = RapSqlGet(okno, QString::fromUtf8(szablon));
        auto rs = session::state().BazaDanych->OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            benchmark::DoNotOptimize(rs->Get(0));
            ++rows;
        }
        rs->Close();
    }
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
}

// Every contract: no register, no dates.
void BM_ContractStatement(benchmark::State& state) { run(state, "UMDOK", "rapUMUMO1", 0, {}); }
BENCHMARK(BM_ContractStatement)->Unit(benchmark::kMillisecond);

void BM_YearlyStatement(benchmark::State& state) { run(state, "UMROK", "rapUMROK1", 2, bench::kLastYear); }
BENCHMARK(BM_YearlyStatement)->Unit(benchmark::kMillisecond);

void BM_MonthlyStatement(benchmark::State& state) {
    run(state, "UMMSC", "rapUMMSC1", 2, QStringLiteral("6.%1").arg(bench::kLastYear));
}
BENCHMARK(BM_MonthlyStatement)->Unit(benchmark::kMillisecond);

void BM_Pit11Statement(benchmark::State& state) { run(state, "PIT8B", "rapPIT8B12", 1, bench::kLastYear); }
BENCHMARK(BM_Pit11Statement)->Unit(benchmark::kMillisecond);

void BM_AccountingNote(benchmark::State& state) {
    run(state, "UMNOT", "rapUMNOT1", 2, QStringLiteral("6.%1").arg(bench::kLastYear));
}
BENCHMARK(BM_AccountingNote)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::LargeCompanyMain(argc, argv); }
