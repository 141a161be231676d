// The bill's text: the bill template of its contract's definition filled with the bill's values,
// its calculation block and the dotted amount column of that block.
#pragma once

#include "bills/billboxes.h"
#include "platform/dao/dao.h"

#include <QString>

namespace bills {

struct DaneRachunku;

// The bill template of the definition of contract `numumo` of register `indrum`; `standard` takes
// the definition's standard-bill flag. No contract chosen or none found: empty, the flag as given.
// Throws what the read throws; a flag that cannot be read throws definitions::DefinicjaNieczytelna.
QString SzablonRachunkuOdczyt(dao::Database& db, qint32 indrum, const QString& numumo, bool& standard);

// The template with the bill's placeholders replaced in one pass from the bill `d`, its contract,
// its contractor and the company; a value is never read again as a placeholder. Reads only. Throws
// when the contract cannot be read.
QString SzablonWypelnij(dao::Database& db, qint32 indrum, const DaneRachunku& d, const QString& szablon);

// The calculation block that replaces "@RachKalkulacja": RTF lines, each ending with "\par ".
QString BlokKalkulacji(const BillState& k);

// An amount as a dotted column of fixed width (15 characters) followed by 20 spaces; Null is 0.
// A figure wider than the column is written whole, without dots.
QString KwotaKolumna(const Amount& kwota);

// The texts the bill form's boxes show: amounts with two decimals grouped by no-break spaces,
// rates with two decimals; empty for Null.
QString TekstKwoty(const Amount& kwota);
QString TekstStawki(const Rate& stawka);

}  // namespace bills
