// A freshly loaded bill computed in one pass: what the step chain settles to once a contract has
// been loaded and its amount (proposed or typed) has gone through the whole calculation.
#pragma once

#include "bills/billboxes.h"
#include "bills/billterms.h"

namespace bills {

struct BillInputs {
    Amount WartBrutto;        // the bill amount
    Amount WartUmowy;         // the contract amount
    dao::Currency Zaplacono;  // the contract's other bills
    DefinitionTerms definition;
    ContractParams params;
    std::optional<int> year;  // of the bill date
};

BillState ComputeBill(const BillInputs& in);

}  // namespace bills
