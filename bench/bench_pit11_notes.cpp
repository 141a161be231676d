// The yearly PIT-11 of 1 000 workers on a form that prints its notes and explanations: the
// company's "PIT-4" bills of 2023 moved to 2016, so the print run takes the form of 2015-2017 (three
// pages a worker, the third all explanations), from the statement to a finished PDF of every page.
// Goal: under 5 s. "pdf_s" is the part spent drawing the PDF.
#include "bench/pit11bench.h"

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
    int strony = 0;
    double sekundy = 0, rysowanie = 0;
    for (auto _ : state) {
        const bench::Pit11Czas c = bench::Pit11Drukuj(kRok, true);
        sekundy += c.razem;
        rysowanie += c.pdf;
        strony = c.strony;
    }
    state.counters["pages"] = strony;
    state.counters["pdf_s"] = rysowanie / double(state.iterations());
    state.counters["total_s"] = sekundy / double(state.iterations());
}
BENCHMARK(BM_Pit11Objasnienia)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::Pit11Main(argc, argv); }
