// What a bill's calculation takes from outside: the contract parameters of the database, the
// contract with its definition, and a stored bill opened for correction.
#pragma once

#include "bills/billboxes.h"
#include "schema/umrch.h"

#include <QString>

namespace bills {

// The database's contract parameters "UmoKwota8A" and "UmoZaoPodst".
struct ContractParams {
    dao::Currency ParUmoKwota8A;  // the largest bill amount that is still a PIT-8A bill
    bool ParUmoZaoPodst = false;  // round the tax base to whole złoty in every year
};

// The switches and rates of a contract definition (swumo), under their column names.
struct DefinitionTerms {
    bool UbSpoPraLicz = false;
    Rate UbEmPraProc, UbRePraProc, UbChPraProc;
    bool UbSpoFirLicz = false;
    Rate UbEmFirProc, UbReFirProc, UbWyFirProc, UbFPFirProc, UbFGFirProc;
    Rate PodKoszProc, PodStawProc;
    bool UbZdPraLicz = false;
    Rate UbZdPraProc, PodZdroProc;
};

// What loading a contract into a bill found. A contract or definition that was not found leaves
// what the bill held before.
struct ContractTerms {
    bool contractFound = false;
    Amount WartBrutto;                      // umumo.WartBrutto, the contract amount
    Amount Zaplacono;                       // the contract's other bills; 0 when there are none, empty
                                            // when one holds an amount the program cannot read
    std::optional<DefinitionTerms> definition;
};

// The definition's switches as the bill amount step restores them.
struct FlagiDefinicji {
    bool UbSpoFirLicz = false;
    bool UbZdPraLicz = false;
    bool UbSpoPraLicz = false;
    bool operator==(const FlagiDefinicji&) const = default;
};

// A stored bill opened for correction: the bill's row (umrch), whose calculation columns the form
// shows as they were saved.
using StoredBill = schema::umrch::Row;

}  // namespace bills
