// Maintenance of the company database at 1x (2 000 contractors, 10 000 contracts, 20 000 bills,
// about 14 MB) and 10x (about 140 MB), bench::CompanyPath: the whole scheduled compaction (the
// copy before it, the export, the compacted file flushed, checked and put in place, the test open)
// and the backup, against one bare sqlcipher_export of the same file written as the program writes
// its work copy, without a journal and flushed once at the end (goal: the compaction within 1.3x of
// it, the backup within 1.5x). The argument is the scale. For the ratios run with
// --benchmark_repetitions=5 and compare the fastest runs (or the medians on a busy machine).
#include "bench/benchmain.h"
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

#include <fcntl.h>
#include <unistd.h>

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

// Private copies of the databases beside their work folders, made once per process, so that the
// compaction in place never touches the shared ones.
struct Setting {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/zelmor-bench-maint-XXXXXX")};
    QString work, archive;
    std::shared_ptr<Yes> responder = std::make_shared<Yes>();
    Setting() {
        // The schedule's dates go to a settings store of the benchmark's own.
        qputenv("ZELMOR_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.db"))));
        work = dir.filePath(QStringLiteral("robocze"));
        archive = dir.filePath(QStringLiteral("archiwum"));
        QDir().mkpath(work);
        QDir().mkpath(archive);
        core::state().FolderRoboczy = work;
        core::state().FolderArchiwum = archive;
        ui::install(responder);
    }
    // The private copy of the company at `scale` (1 or 10).
    QString database(int scale) {
        const QString path = dir.filePath(scale == 10 ? QStringLiteral("Duża firma.db") : QStringLiteral("Firma.db"));
        if (!QFile::exists(path)) QFile::copy(bench::CompanyPath(scale), path);
        return path;
    }
};

Setting& setting() {
    static Setting s;
    return s;
}

void BM_BareExport(benchmark::State& state) {
    const QByteArray source = QFile::encodeName(setting().database(int(state.range(0))));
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
        if (sqlite3_exec(db, "PRAGMA bare.journal_mode = OFF; PRAGMA bare.synchronous = OFF; "
                             "SELECT sqlcipher_export('bare')", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_exec(db, "DETACH DATABASE bare", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const int fd = ::open(t.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("the bare copy was not flushed");
        if (fd >= 0) ::close(fd);
    }
    QFile::remove(target);
}
BENCHMARK(BM_BareExport)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaseDefrag(benchmark::State& state) {
    const QString path = setting().database(int(state.range(0)));
    for (auto _ : state) {
        databases::BaseDefrag(path, QString(), true);
    }
    if (setting().responder->last != QStringLiteral("Sukces")) state.SkipWithError("the compaction failed");
}
BENCHMARK(BM_BaseDefrag)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaseArchiw(benchmark::State& state) {
    const QString path = setting().database(int(state.range(0)));
    for (auto _ : state) {
        databases::BaseArchiw(path, QString(), true);
    }
    if (setting().responder->last != QStringLiteral("Sukces")) state.SkipWithError("the backup failed");
}
BENCHMARK(BM_BaseArchiw)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::MainAfter(argc, argv, [] { setting(); }); }
