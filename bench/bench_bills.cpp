// The bill calculation: a new bill amount recomputes the whole bill (goal: under 20 µs).
#include "bills/billcalculation.h"
#include "bills/billformula.h"
#include "core/numround.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bills;

DefinitionTerms Definition() {
    DefinitionTerms d;
    d.UbSpoPraLicz = d.UbZdPraLicz = d.UbSpoFirLicz = true;
    d.UbEmPraProc = 9.76;
    d.UbRePraProc = 1.50;
    d.UbChPraProc = 2.45;
    d.UbZdPraProc = 9.00;
    d.PodZdroProc = 7.75;
    d.PodKoszProc = 20;
    d.PodStawProc = 18;
    d.UbEmFirProc = 9.76;
    d.UbReFirProc = 6.50;
    d.UbWyFirProc = 1.67;
    d.UbFPFirProc = 2.45;
    d.UbFGFirProc = 0.10;
    return d;
}

// Typing a new amount into a loaded bill: the whole chain, every switch on.
void BM_NewAmount(benchmark::State& state) {
    BillCalculation calc;
    calc.setParams({200.00, false});
    calc.setYear(2019);
    calc.loadContractTerms({true, 3000.00, 1000.00, Definition()});
    double amount = 1000.00;
    for (auto _ : state) {
        amount = amount < 2999.00 ? amount + 0.37 : 1000.00;
        calc.setValue(Box::txtWartBrutto, amount);
        benchmark::DoNotOptimize(calc.value(Box::txtDoWyplaty));
    }
}
BENCHMARK(BM_NewAmount);

// The same with a bound form listening for the changed boxes.
void BM_NewAmountObserved(benchmark::State& state) {
    BillCalculation calc;
    int told = 0;
    QObject::connect(&calc, &BillCalculation::changed, [&](const QStringList& names) { told += names.size(); });
    calc.setParams({200.00, false});
    calc.setYear(2019);
    calc.loadContractTerms({true, 3000.00, 1000.00, Definition()});
    double amount = 1000.00;
    for (auto _ : state) {
        amount = amount < 2999.00 ? amount + 0.37 : 1000.00;
        calc.setValue(Box::txtWartBrutto, amount);
    }
    benchmark::DoNotOptimize(told);
}
BENCHMARK(BM_NewAmountObserved);

// Loading a contract: rates, switches, proposed amount and the bill amount step twice.
void BM_LoadContract(benchmark::State& state) {
    BillCalculation calc;
    calc.setParams({200.00, false});
    calc.setYear(2019);
    const ContractTerms terms{true, 3000.00, 1000.00, Definition()};
    for (auto _ : state) {
        calc.loadContractTerms(terms);
        benchmark::DoNotOptimize(calc.value(Box::txtDoWyplaty));
    }
}
BENCHMARK(BM_LoadContract);

void BM_ClosedForm(benchmark::State& state) {
    BillInputs in{2000.00, 3000.00, 1000.00, Definition(), {200.00, false}, 2019};
    for (auto _ : state) {
        in.WartBrutto = *in.WartBrutto < 2999.00 ? *in.WartBrutto + 0.37 : 1000.00;
        benchmark::DoNotOptimize(ComputeBill(in));
    }
}
BENCHMARK(BM_ClosedForm);

void BM_NumRound(benchmark::State& state) {
    double x = 1725.80;
    for (auto _ : state) {
        x = x < 5000 ? x + 0.0137 : 1725.80;
        benchmark::DoNotOptimize(core::NumRound(x * 7.75 / 100, 2));
    }
}
BENCHMARK(BM_NumRound);

}  // namespace

BENCHMARK_MAIN();
