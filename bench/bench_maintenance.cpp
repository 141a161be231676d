// Maintenance of the large company database (bench::LargeCompanyPath, about 123 MB): the whole
// scheduled compaction (safety copy, export, copy back into place, each flushed and checked) and
// the backup, against one bare sqlcipher_export of the same file (goal: each within 1.5x of it).
// For the ratios run with --benchmark_repetitions=5 and compare the _min rows.
#include "bench/generator.h"
#include "core/state.h"
#include "databases/maintenance.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_internal.h"
#include "platform/ui/scripted.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Every question answered Yes, every message taken as read.
class Yes : public ui::ScriptedResponder {
public:
    ui::Answer message(const ui::Message& m) override {
        last = m.title;
        return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    }
    QString last;
};

// A private copy of the large database beside its work folders, made once per process, so that
// the compaction in place never touches the shared cache.
struct Setting {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/zelmor-bench-maint-XXXXXX")};
    QString database, work, archive;
    std::shared_ptr<Yes> responder = std::make_shared<Yes>();
    Setting() {
        // The schedule's dates go to a settings store of the benchmark's own.
        qputenv("ZELMOR_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.db"))));
        database = dir.filePath(QStringLiteral("Duża firma.db"));
        work = dir.filePath(QStringLiteral("robocze"));
        archive = dir.filePath(QStringLiteral("archiwum"));
        QDir().mkpath(work);
        QDir().mkpath(archive);
        QFile::copy(bench::LargeCompanyPath(), database);
        core::state().FolderRoboczy = work;
        core::state().FolderArchiwum = archive;
        ui::install(responder);
    }
};

Setting& setting() {
    static Setting s;
    return s;
}

void BM_BareExport(benchmark::State& state) {
    const QByteArray source = QFile::encodeName(setting().database);
    const QString target = QDir(setting().archive).filePath(QStringLiteral("bare.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(source.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The schema names the program's collation and functions, as every program connection has them.
        dao::detail::registerFunctions(db);
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS bare KEY ?", -1, &attach, nullptr);
        const QByteArray t = QFile::encodeName(target);
        sqlite3_bind_text(attach, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(attach, 2, "", 0, SQLITE_STATIC);
        if (sqlite3_step(attach) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_finalize(attach);
        if (sqlite3_exec(db, "SELECT sqlcipher_export('bare')", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_exec(db, "DETACH DATABASE bare", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QFile::remove(target);
}
BENCHMARK(BM_BareExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaseDefrag(benchmark::State& state) {
    const QString path = setting().database;
    for (auto _ : state) {
        databases::BaseDefrag(path, QString(), true);
    }
    if (setting().responder->last != QStringLiteral("Sukces")) state.SkipWithError("the compaction failed");
}
BENCHMARK(BM_BaseDefrag)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaseArchiw(benchmark::State& state) {
    const QString path = setting().database;
    for (auto _ : state) {
        databases::BaseArchiw(path, QString(), true);
    }
    if (setting().responder->last != QStringLiteral("Sukces")) state.SkipWithError("the backup failed");
}
BENCHMARK(BM_BaseArchiw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    setting();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
