// main() of the benchmarks on the large company database: the database is made (or found) before
// the first benchmark, so no timing pays for it.
#pragma once

#include "bench/generator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace bench {

// `App` is the application class: QGuiApplication for benchmarks that lay out text or write PDF,
// QApplication for those that open windows. `prepare` makes (or finds) the databases.
template <class App = QCoreApplication, class Prepare>
inline int MainAfter(int argc, char** argv, Prepare prepare) {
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
    return 0;
}

template <class App = QCoreApplication>
inline int LargeCompanyMain(int argc, char** argv) {
    return MainAfter<App>(argc, argv, [] { LargeCompanyPath(); });
}

// The benchmarks that compare the company at 1x and at 10x.
template <class App = QCoreApplication>
inline int ScaledCompaniesMain(int argc, char** argv) {
    return MainAfter<App>(argc, argv, [] {
        CompanyPath(1);
        CompanyPath(10);
    });
}

}  // namespace bench
