// The bill and contract lists sorted on a column without an index, at the size of a company (1x:
// 20 000 bills, 10 000 contracts) and ten times that (the shared large database): the list's first
// page through its leading table's keys (each page sorts the bills' or contracts' keys alone and
// joins only its rows) against the full join sorted, as the list ran it before (goal: 150 ms at
// 10x, growing no faster than the data).
#include "bench/generator.h"
#include "bills/rachunki.h"
#include "contracts/kartoteka.h"
#include "lists/filter.h"
#include "lists/listmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<dao::Database> Baza(int skala) {
    static std::shared_ptr<dao::Database> duza, mala;
    auto& db = skala == 10 ? duza : mala;
    if (!db) {
        QString path = bench::LargeCompanyPath();
        if (skala != 10) {
            path = QDir(QDir::tempPath()).filePath(QStringLiteral("zelmor-bench-20k.db"));
            if (!QFile::exists(path)) {
                const QString czesc = path + QStringLiteral(".part");
                QFile::remove(czesc);
                bench::GenerateCompany(czesc, bench::kLargeContractors / 10, bench::kLargeContracts / 10,
                                       bench::kLargeBills / 10);
                QFile::rename(czesc, path);
            }
        }
        db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-sort-%1").arg(skala))
                 ->OpenDatabase(path, dao::OpenOptions{});
    }
    return db;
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
