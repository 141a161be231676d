// main() of the benchmarks on the large company database: the database is made (or found) before
// the first benchmark, so no timing pays for it.
#pragma once

#include "bench/generator.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace bench {

// `App` is the application class: QGuiApplication at least, as the program runs, since much of the
// logic lays out text through Qt's GUI text classes (a bill's text, a printout), which under a bare
// QCoreApplication break the event loop run after them; QApplication for benchmarks that open
// windows. `prepare` makes (or finds) the databases; `finish` runs after the last benchmark, while
// the application still exists. The run's peak memory is printed at its end.
template <class App = QGuiApplication, class Prepare, class Finish = void (*)()>
inline int MainAfter(int argc, char** argv, Prepare prepare, Finish finish = [] {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        prepare();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the benchmark database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finish();
    // The whole run's peak, the database's making included: what threads or caches a benchmark
    // leaves behind shows here (on stderr, beside the benchmark's own report).
    std::fprintf(stderr, "peak memory of the run: %.0f MB\n", PeakResidentMegabytes());
    return 0;
}

template <class App = QGuiApplication>
inline int LargeCompanyMain(int argc, char** argv) {
    return MainAfter<App>(argc, argv, [] { LargeCompanyPath(); });
}

// The benchmarks that compare the company at 1x and at 10x.
template <class App = QGuiApplication>
inline int ScaledCompaniesMain(int argc, char** argv) {
    return MainAfter<App>(argc, argv, [] {
        CompanyPath(1);
        CompanyPath(10);
    });
}

}  // namespace bench
