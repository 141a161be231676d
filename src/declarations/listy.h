// The program's fields of the list printouts and the statements: the subtitle naming the register
// or the kind of statement, the period line of the monthly and yearly statements, the worker's tax
// office and identity document on his data statement, and the tax offices of the contractor list.
// The branches are families of RapFieldsSet's table.
#pragma once

#include "declarations/fields.h"

namespace declarations {

// Contract and bill lists: under the list's own code ("UMUMO", "UMRCH") the subtitle names the
// current register; under another code it stays as loaded.
void ListaUmow(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& masSzab);
void ListaRachunkow(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& masSzab);
// Bills by document: the kind of statement as the subtitle.
void RachunkiWgDokumentow(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);
// Contracts by worker: the register chosen in the report's own "Rejestr" parameter.
void UmowyWgPracownikow(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);
// The monthly statement and the accounting note ("Za miesiąc: "), the yearly statement ("Rok: "):
// the register and the period chosen in parameters 1 and 2.
void Miesieczne(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);
void Roczne(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);
// The worker's data statement: the office and document of ParRap1's worker, and per record those
// of the record's own worker.
void Oswiadczenie(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);
// The contractor list with tax offices: sets its rows' handler.
void UrzedySkarbowe(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);

// The worker's data statement: each statement of the run writes the office and document of its
// own record's worker (fldIndbio), so a run of every contractor prints each one's own, as read
// with the printout's fields (KluczeRekordow).
void OswiadczenieZdarzenia(report::Report& rap);

// The contractor list with tax offices: each row writes its office's name and address
// (fldIndusk; a contractor without an office gets empty texts), as read with the printout's fields.
void UrzedySkarboweZdarzenia(report::Report& rap);

}  // namespace declarations
