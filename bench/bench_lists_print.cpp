// The contractor list printed with its tax offices (rapSWBIO5: one office lookup per row) over the
// 20 000 contractors of the benchmark database, from the list's query to a finished PDF (goal:
// under 6 s), against the plain contractor list (rapSWBIO1) over the same rows: the difference is
// the cost of the lookups.
#include "bench/benchmain.h"
#include "bench/generator.h"
#include "core/database.h"
#include "declarations/fields.h"
#include "platform/dao/dao.h"
#include "platform/report/report.h"
#include "reports/listquery.h"
#include "session/session.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void Print(benchmark::State& state, const QString& szablon) {
    if (!session::state().BazaPolaczona && !core::BaseConnect(bench::LargeCompanyPath(), QString())) {
        state.SkipWithError("BaseConnect failed");
        return;
    }
    // The list as it opens: every contractor, in the order of surname and first name.
    const lists::Zapytanie z = reports::ZapytanieKontrahentow({}, {}, QStringLiteral("6"), QString()).Pelne();
    QTemporaryDir dir;
    int rows = 0, pages = 0;
    for (auto _ : state) {
        auto rs = session::state().BazaDanych->OpenRecordset(z.sql, dao::RecordsetType::Snapshot, z.params);
        report::Report r;
        r.Load(QStringLiteral(ZELMOR_TEMPLATES), szablon);
        r.SetDataSource(*rs);
        declarations::RapFieldsSet(r, szablon, {}, declarations::kExport, QStringLiteral("SWBIO"));
        r.ExportPdf(dir.filePath(QStringLiteral("lista.pdf")));
        rs->Close();
        rows = r.RecordCount();
        pages = r.PageCount();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["MB"] = bench::ResidentMegabytes();
}

void BM_ContractorsWithTaxOffices(benchmark::State& state) { Print(state, QStringLiteral("rapSWBIO5")); }
BENCHMARK(BM_ContractorsWithTaxOffices)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContractorsPlain(benchmark::State& state) { Print(state, QStringLiteral("rapSWBIO1")); }
BENCHMARK(BM_ContractorsPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    return bench::LargeCompanyMain<QGuiApplication>(argc, argv);
}
