// Small lookups of the printouts: the tax office of a worker, of the company and of a bill's worker
// as one line, the worker's identity document, the company's name and address on one line and a tax
// office's address for an envelope. Each reads the open database with its keys as bound values,
// closes what it opened, shows nothing and gives the empty text on any failure.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace declarations {

// Name of the worker's tax office; a Null key runs no query.
QString UrzadNazwa(const dao::Value& indbio);
// "Dowód osobisty" (1) or "Paszport" (2); anything else, or a Null key, the empty text.
QString DokumentRodzaj(const dao::Value& indbio);
// The company's name and address as a tax-office line ("name, postcode town, street house"), then
// "/" and the flat number when there is one. No company row: the empty text.
QString FirmaAdres();
// Whether the company row exists (the document printouts say so when it does not).
bool FirmaJest();
// The tax-office lines: name, ", " and "postcode town, street house" (trimmed) unless that rest is
// empty or a lone ",".
QString UrzadPracownika(int indbio);
QString UrzadFirmy();
QString UrzadRachunku(int indrum, const QString& numer);
// The tax office of a contractor on three lines (CR LF): name; street, house number and "/flat";
// postcode and town.
QString UrzadKoperta(int indbio);
// How many taxpayers have "PIT-4" bills of the month: the workers of the bills' contracts, each
// once; 0 when there are none or the count cannot be read.
int PodatnicyMiesiaca(int miesiac, int rok);
// A tax office's name, and in `adres` its "postcode town, street house" line trimmed (no flat
// number); an office key of 0 or less, or no such office, gives empty texts.
QString UrzadAdres(int indusk, QString& adres);

}  // namespace declarations
