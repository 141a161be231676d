// The bill calculation: a new bill amount recomputes the whole bill (goal: under 20 µs). Timed on
// the worked bill of the bill suites.
#include "bills/billcalculation.h"
#include "bills/billformula.h"
#include "bills/billsample.h"
#include "core/numround.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bills;
using billtest::ExampleInputs;

// Typing a new amount into a loaded bill: the whole chain, every switch on.
void BM_NewAmount(benchmark::State& state) {
    BillCalculation calc;
    billtest::LoadNewBill(calc, ExampleInputs());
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
    billtest::LoadNewBill(calc, ExampleInputs());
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
    const BillInputs in = ExampleInputs();
    calc.setParams(in.params);
    calc.setYear(in.year);
    const ContractTerms terms = billtest::TermsOf(in);
    for (auto _ : state) {
        calc.loadContractTerms(terms);
        benchmark::DoNotOptimize(calc.value(Box::txtDoWyplaty));
    }
}
BENCHMARK(BM_LoadContract);

void BM_ClosedForm(benchmark::State& state) {
    BillInputs in = ExampleInputs();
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
