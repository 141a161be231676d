// The yearly PIT-11 of 1 000 workers on a form that prints its notes and explanations: the
// company's "PIT-4" bills of 2023 moved to 2016, so the print run takes the form of 2015-2017 (three
// pages a worker, the third all explanations), from the statement to a finished PDF of every page.
// Goal: under 5 s. "pdf_s" is the part spent drawing the PDF.
#include "bench/pit11bench.h"
#include "core/database.h"
#include "declarations/pit11.h"
#include "platform/report/report.h"
#include "reports/objects.h"
#include "reports/parameters.h"
#include "reports/queries.h"
#include "session/session.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>


namespace {

constexpr int kPracownicy = 1000;
constexpr int kRok = 2016;

// The company, made once per process.
bool Firma(benchmark::State& state) {
    static const bool gotowa = bench::Pit11Firma(kPracownicy, kRok);
    if (!gotowa) state.SkipWithError("the company has not every worker with PIT-4 bills of the year");
    return gotowa;
}

void BM_Pit11Objasnienia(benchmark::State& state) {
    if (!Firma(state)) return;
    reports::RapParamsClear();
    reports::RapParamAdd(false, QStringLiteral("Rok"), QStringLiteral("WHERE"), QStringLiteral("COMBO"),
                         dao::Value(kRok), QStringLiteral("NUMBER"), 0, QStringLiteral("umrch.Rok"),
                         QStringLiteral("="), QString(), QString());
    const QString szablon = QStringLiteral("rapPIT8B12");
    const QString pdf = bench::Pit11Folder().filePath(QStringLiteral("pit11.pdf"));
    bench::OknoRoczne okno;
    int strony = 0;
    double sekundy = 0, rysowanie = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto q = reports::RapSqlGet(okno, szablon);
        auto rs = session::state().BazaDanych->OpenRecordset(q.sql, dao::RecordsetType::Snapshot, q.params);
        report::Report rap;
        rap.Load(QStringLiteral(ZELMOR_TEMPLATES), reports::RapObjectGet(szablon));
        rap.SetDataSource(*rs);
        declarations::Pit11Zdarzenia(rap, szablon, declarations::ParRapy(8));
        rap.Layout();
        QElapsedTimer u;
        u.start();
        rap.ExportPdf(pdf);
        rysowanie += double(u.nsecsElapsed()) / 1e9;
        strony = rap.PageCount();
        rs->Close();
        sekundy += double(t.nsecsElapsed()) / 1e9;
    }
    state.counters["pages"] = strony;
    state.counters["pdf_s"] = rysowanie / double(state.iterations());
    state.counters["total_s"] = sekundy / double(state.iterations());
}
BENCHMARK(BM_Pit11Objasnienia)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::BaseDisconnect();
    return 0;
}
