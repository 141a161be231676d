// The yearly statement of payments (rapUMROK1) of the last year of the benchmark database to a
// finished PDF: the statement built and opened, the shipped template loaded and laid out, the
// pages written (goal: under 3 s). The counters give the rows and pages of the printout.
#include "bench/generator.h"
#include "core/database.h"
#include "platform/report/report.h"
#include "reports/catalogue.h"
#include "reports/parameters.h"
#include "reports/queries.h"
#include "session/session.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace reports;

// The print dialog without a window: the templates and the grid are not looked at.
class Okno : public OknoWydruku, ListaSzablonow, SiatkaParametrow {
public:
    QString Caption() const override { return QStringLiteral("bench"); }
    QString MasSzab() const override { return QStringLiteral("UMROK"); }
    std::optional<QVariant> ParRap(int) const override { return std::nullopt; }
    ListaSzablonow& lstSzablon() override { return *this; }
    SiatkaParametrow& parParam() override { return *this; }

private:
    int ListCount() const override { return 0; }
    void AddItem(const QString&, const QString&) override {}
    void AddParam(const QString&, const QString&, const QString&, const QVariant&, const QString&, int, const QString&,
                  const QString&, const QString&, double, double) override {}
    void Clear() override {}
    int Row() const override { return 0; }
    void setRow(int) override {}
    QVariant Value() const override { return {}; }
    QString Text() const override { return {}; }
};

void BM_YearlyStatementToPdf(benchmark::State& state) {
    // The PDF's fonts need the GUI application; made once, before the database is found or made.
    static int argc = 1;
    static char name[] = "bench_statements";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    if (!session::state().BazaPolaczona && !core::BaseConnect(bench::LargeCompanyPath(), QString())) {
        state.SkipWithError("BaseConnect failed");
        return;
    }
    Okno okno;
    RapTemplatesClear(okno);
    RapTemplatesSet(okno);
    RapParametr& rok = (*RapParametry())[2];
    rok.Wartosc = dao::Value(bench::kLastYear);
    rok.Tekst = QString::number(bench::kLastYear);
    QTemporaryDir dir;
    int rows = 0, pages = 0;
    for (auto _ : state) {
        const ZapytanieRaportu z = RapSqlGet(okno, QStringLiteral("rapUMROK1"));
        auto rs = session::state().BazaDanych->OpenRecordset(z.sql, dao::RecordsetType::Snapshot, z.params);
        report::Report r;
        r.Load(QStringLiteral(ZELMOR_TEMPLATES), QStringLiteral("rapUMROK1"));
        r.SetDataSource(*rs);
        r.ExportPdf(dir.filePath(QStringLiteral("rapUMROK1.pdf")));
        rs->Close();
        rows = r.RecordCount();
        pages = r.PageCount();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_YearlyStatementToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
