// The bill calculation: a new bill amount recomputes the whole bill (goal: under 20 µs). Timed on
// the worked bill of the bill suites, in exact amounts.
#include "bills/billcalculation.h"
#include "bills/billformula.h"
#include "bills/billsample.h"
#include "core/numround.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bills;
using namespace dao::literals;
using billtest::ExampleInputs;
using dao::Currency;

// The next amount typed: 1000.00 to 2999.00 in steps of 0.37.
Currency next(Currency amount) { return amount < 2999.00_zl ? amount + 0.37_zl : 1000.00_zl; }

// Typing a new amount into a loaded bill: the whole chain, every switch on.
void BM_NewAmount(benchmark::State& state) {
    BillCalculation calc;
    billtest::LoadNewBill(calc, ExampleInputs());
    Currency amount = 1000.00_zl;
    for (auto _ : state) {
        amount = next(amount);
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
    Currency amount = 1000.00_zl;
    for (auto _ : state) {
        amount = next(amount);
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
        in.WartBrutto = next(*in.WartBrutto);
        benchmark::DoNotOptimize(ComputeBill(in));
    }
}
BENCHMARK(BM_ClosedForm);

// One contribution: an amount × a rate / 100 to the grosz.
void BM_Part(benchmark::State& state) {
    Currency x = 1725.80_zl;
    for (auto _ : state) {
        x = x < 5000_zl ? x + 0.0137_zl : 1725.80_zl;
        benchmark::DoNotOptimize(x.percent(7.75, 2));
    }
}
BENCHMARK(BM_Part);

// The same in doubles, as numbers are still rounded.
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
