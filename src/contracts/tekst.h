// The contract text: the definition's template with its placeholders filled from the contract
// and the rows it names (company, register, contractor, tax office). Placeholders are replaced in
// one pass, exactly and case-sensitively, on the RTF source; every value is escaped and never read
// again, so no value can change the document's structure or fill in another placeholder.
#pragma once

#include "contracts/umowa.h"
#include "platform/dao/dao.h"

#include <QString>

namespace contracts {

// The contract template (swumo.UmoTresc) of definition `indumo`; empty when there is none or the
// definition is missing. Throws what the read throws.
QString UmoTrescOdczyt(dao::Database& db, std::optional<qint32> indumo);

// `szablon` with the contract's placeholders filled from `p`, the first company row, the current
// register's row, the contractor's row and its tax office; the logged user's name and today's
// date. A step whose row is missing leaves its placeholder as typed. Writes nothing. Throws what a
// read throws.
QString SzablonWypelnij(dao::Database& db, const QString& szablon, const PolaUmowy& p);

// The text the form shows for the standard option: the filled template of the chosen definition.
QString TekstStandardowy(dao::Database& db, const PolaUmowy& p);

// Every placeholder the filler replaces, in its order.
QStringList PolaSzablonu();

}  // namespace contracts
