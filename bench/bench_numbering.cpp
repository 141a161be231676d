// The next document number of a register holding 100 000 contracts (goal: under 5 ms).
//
// The large company database (bench::LargeCompanyPath, $TMPDIR/zelmor-bench-200k.db) spreads its
// contracts over four registers; a private copy gathers all of them into one register (each
// number keeps its register as a suffix, so the numbers stay unique; the bills are dropped) and
// is brought to the current structure, indexes included. The register is timed with yearly and
// with monthly continuity, for a date in the busiest year.
#include "bench/generator.h"
#include "definitions/numeracja.h"
#include "fundor/fundor.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Baza {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    qint32 rejestr = 0;
};

Baza& baza() {
    static Baza b = [] {
        Baza out;
        const QString path = out.dir.filePath(QStringLiteral("numeracja.db"));
        if (!QFile::copy(bench::LargeCompanyPath(), path)) throw std::runtime_error("copy failed");
        fundor::UpgradeDatabase(path);
        out.db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-numbering"))->OpenDatabase(path, dao::OpenOptions{});
        auto rs = out.db->OpenRecordset(QStringLiteral("SELECT MIN(Indrum) FROM swrum"), dao::RecordsetType::ForwardOnly);
        out.rejestr = rs->Get(0).toInt();
        rs->Close();
        out.db->BeginTrans();
        out.db->Execute(QStringLiteral("DELETE FROM umrch"));
        out.db->Execute(QStringLiteral("UPDATE umumo SET Numer = Numer || '-' || Indrum, Indrum = ? WHERE Indrum <> ?"),
                        {out.rejestr, out.rejestr});
        out.db->CommitTrans();
        return out;
    }();
    return b;
}

qint64 ile(dao::Database& db, qint32 rejestr) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM umumo WHERE Indrum = ?"), dao::RecordsetType::ForwardOnly,
                               {rejestr});
    const qint64 n = rs->Get(0).toLongLong();
    rs->Close();
    return n;
}

// Argument: 0 yearly continuity, 1 monthly.
void BM_NumerNastepny(benchmark::State& state) {
    Baza& b = baza();
    const bool miesieczna = state.range(0) == 1;
    b.db->Execute(QStringLiteral("UPDATE swrum SET NumSzablon = ?, NumMiesieczna = ?, NumAuto = ? WHERE Indrum = ?"),
                  {miesieczna ? QStringLiteral("Numer/Miesiąc/Rok[4]") : QStringLiteral("Numer/Rok[4]"), miesieczna, true,
                   b.rejestr});
    const QDate data(2023, 6, 15);
    QString numer;
    for (auto _ : state) {
        numer = definitions::NumerNastepny(*b.db, definitions::kUmowy, b.rejestr, data);
        benchmark::DoNotOptimize(numer.data());
    }
    if (definitions::NumerBledny(numer)) state.SkipWithError("no number");
    state.SetLabel(numer.toStdString());
    state.counters["contracts"] = double(ile(*b.db, b.rejestr));
}
BENCHMARK(BM_NumerNastepny)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    baza();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
