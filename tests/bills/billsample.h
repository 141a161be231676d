// The worked bill that the bill suites check to the grosz and the bill benchmarks time: its
// definition, its inputs and loading it as the bill form does. Free of any test framework, so the
// benchmarks can include it as well.
#pragma once

#include "bills/billcalculation.h"
#include "bills/billformula.h"

namespace billtest {

using namespace bills;
using namespace dao::literals;
using dao::Currency;

// All three switches and the rates of the worked bill.
inline DefinitionTerms ExampleDefinition() {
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

// Contract 3000.00 with 1000.00 billed, PIT-8A limit 200.00, dated 2019.
inline BillInputs ExampleInputs() {
    BillInputs in;
    in.WartUmowy = 3000.00_zl;
    in.Zaplacono = 1000.00_zl;
    in.WartBrutto = 2000.00_zl;
    in.definition = ExampleDefinition();
    in.params.ParUmoKwota8A = 200.00_zl;
    in.year = 2019;
    return in;
}

inline ContractTerms TermsOf(const BillInputs& in) {
    return ContractTerms{true, in.WartUmowy, in.Zaplacono, in.definition};
}

// What the bill form does for a new bill: parameters and date first, then the contract.
inline void LoadNewBill(BillCalculation& calc, const BillInputs& in) {
    calc.setParams(in.params);
    calc.setYear(in.year);
    calc.loadContractTerms(TermsOf(in));
}

}  // namespace billtest
