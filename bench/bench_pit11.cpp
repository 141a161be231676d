// The yearly PIT-11 of 1 000 workers: a company made so that each of its 1 000 contractors has
// "PIT-4" bills in 2023, on the form of that year, still the current one (four pages a worker),
// from the statement to a finished PDF of every page. Goal: under 5 s. The same report with the
// two page events off gives the cost of the income rows and the office lookups (one grouped query
// of the year and one lookup per worker): the counter "ratio" of the run with events is its time
// over the run without; "layout_s" is the part spent laying the pages out (the events run there).
#include "bench/pit11bench.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kPracownicy = 1000;
constexpr int kRok = 2023;

// The company, made once per process and connected as the program's database; false when it
// cannot be made or some contractor has no "PIT-4" bill in the year.
bool Firma(benchmark::State& state) {
    static const bool gotowa = [] {
        QElapsedTimer t;
        t.start();
        const bool ok = bench::Pit11Firma(kPracownicy, kRok);
        std::fprintf(stderr, "generated the company in %.2f s\n", double(t.elapsed()) / 1000.0);
        return ok;
    }();
    if (!gotowa) state.SkipWithError("the company has not every worker with PIT-4 bills of the year");
    return gotowa;
}

double g_bezZdarzen = 0;  // seconds per run without the page events

void BM_Pit11(benchmark::State& state) {
    const bool zdarzenia = state.range(0) != 0;
    if (!Firma(state)) return;
    int strony = 0;
    double sekundy = 0, uklad = 0;
    for (auto _ : state) {
        const bench::Pit11Czas c = bench::Pit11Drukuj(kRok, zdarzenia);
        sekundy += c.razem;
        uklad += c.uklad;
        strony = c.strony;
    }
    const double naRaz = sekundy / double(state.iterations());
    state.counters["pages"] = strony;
    state.counters["layout_s"] = uklad / double(state.iterations());  // the rest is drawing the PDF
    if (!zdarzenia) g_bezZdarzen = naRaz;
    else if (g_bezZdarzen > 0) state.counters["ratio"] = naRaz / g_bezZdarzen;
}
BENCHMARK(BM_Pit11)->ArgName("events")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::Pit11Main(argc, argv); }
