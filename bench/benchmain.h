// main() of the benchmarks on the large company database: the database is made (or found) before
// the first benchmark, so no timing pays for it.
#pragma once

#include "bench/generator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace bench {

// `App` is the application class: QGuiApplication for benchmarks that lay out text or write PDF.
template <class App = QCoreApplication>
inline int LargeCompanyMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        LargeCompanyPath();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the benchmark database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
