// Small lookups shared by the register, contract and bill windows: whether any contract definition
// exists, whether a payment form needs no due date, how the bill of a contract is printed, and the
// refresh of the open contract and bill lists.
#pragma once

#include "definitions/numeracja.h"
#include "platform/dao/dao.h"

#include <QString>

#include <stdexcept>

#include <optional>

namespace definitions {

// Whether any contract definition exists (active or not). A failure is reported ("JestDokument")
// and gives nothing: the definitions were not read, not found missing.
std::optional<bool> JestDokument(dao::Database& db);

// Whether payment form `indfpl` needs no due date; an id of 0 or less or a missing row give false
// (nothing is read for an id of 0 or less). Throws what the read throws: a form that could not
// read it decides nothing from it.
bool JestBezTerminu(dao::Database& db, qint32 indfpl);
// The same read as a form's step when the user picks a payment form: a busy file waited for
// visibly and told once (under `tag`); nullopt when it could not be read, and the form keeps the
// payment form and the terms it showed.
std::optional<bool> BezTerminuKrok(const QString& tag, qint32 indfpl);

// The parts of the standard bill printout that a contract definition asks for.
struct RachunekDruk {
    bool RachDrukPot = false;
    bool RachDrukRach = false;
    bool RachDrukWyp = false;
    bool RachDrukOsw = false;
    bool RachDrukStr = false;
    friend bool operator==(const RachunekDruk&, const RachunekDruk&) = default;
};

// A contract definition's stored field that the program cannot read where a print or a save
// needs it; `komunikat` tells it to the user (DefinicjaNieczytelnaKomunikat).
struct DefinicjaNieczytelna : std::runtime_error {
    explicit DefinicjaNieczytelna(const QString& tekst) : std::runtime_error(tekst.toStdString()), komunikat(tekst) {}
    QString komunikat;
};
// "Nie można <czego>: definicja umowy „<definicja>” ma w polu „<pole>” wartość, której program nie
// może odczytać. Popraw definicję umowy."
QString DefinicjaNieczytelnaKomunikat(const QString& czego, const QString& definicja, const QString& pole);
// The same for the switch `kolumna` of the definition row `rs` (its symbol and name read from it)
// when it cannot be read.
void SprawdzPrzelacznikDefinicji(const dao::Recordset& rs, const char* kolumna, const QString& czego);

// Whether the definition of contract `numer` of register `indrum` prints the standard bill; if it
// does, its print parts go into `druk`. A contract that is not found gives false and leaves `druk` as it
// was. Throws what the read throws: a definition that could not be read is neither kind; one of
// those switches that cannot be read throws DefinicjaNieczytelna (nothing is printed by a guess).
bool OdczytRachStandard(dao::Database& db, qint32 indrum, const QString& numer, RachunekDruk& druk);

// The user who last saved document `numer` of register `indrum` ("" when none is known).
QString AutorDokumentu(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer);

// Re-read the open bill list (karUMRCH) or contract list (karUMUMO) with its filter.
void KarUMRCHRefresh();
void KarUMUMORefresh();

}  // namespace definitions
