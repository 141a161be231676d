// Writing registers (swrum) and the closed-month marks of their documents: a register saved from
// the register dialog, created or deleted by the register wizard, and a period closed or reopened
// for every register at once. Every value is bound; each write runs in one transaction or not at all.
#pragma once

#include "core/zmieniony.h"
#include "platform/dao/dao.h"

#include <QList>
#include <QString>

#include <optional>

namespace definitions {

// The columns of a register row as the register dialog and the wizard write them.
struct RejestrDane {
    QString nazwa{};
    QString dokumenty{};  // ticked definition keys, as the check list gives them
    QString umoRep{};
    QString szablon{};
    // Nothing: the switch is left as stored (a value the register window could not read).
    std::optional<bool> numAuto = false;
    std::optional<bool> numEdycja = false;
    std::optional<bool> numMiesieczna = false;
    // The defaults of a new contract (the wizard leaves them to the table).
    bool zPoczatkowymi = false;
    dao::Value startDok{};
    dao::Value startfpl{};
    dao::Value startDni{};
    dao::Value startter{};
};

inline const QString kRejestrMiesiecznyBezMiesiaca = QStringLiteral(
    "Jeżeli ustawiona jest miesięczna numeracja dokumentów wymagane jest aby w numerze dokumentu zawarty był numer "
    "miesiąca. Zmień sposób numeracji i spróbuj ponownie.");
inline const QString kBrakUprawnien = QStringLiteral("Brak uprawnień do zmiany danych.");

// "Rejestr o nazwie: <name> istnieje w bazie. ..."
QString RejestrIstniejeTekst(const QString& nazwa);

// Whether another register (not `pomin`) has the name, by the database's own text comparison.
bool RejestrNazwaZajeta(dao::Database& db, const QString& nazwa, std::optional<qint32> pomin);

// Checks a register before it is written; the message to show, or empty when it may be written:
// the template (SzablonBlad, unless the save keeps the stored one) and a name another register has.
QString RejestrBlad(dao::Database& db, const RejestrDane& d, std::optional<qint32> id, bool sprawdzSzablon = true);

// Told when the register a window shows is gone from the file, and when another user changed it
// since the window read it (`nazwa` as read).
inline const QString kRejestrUsuniety = QStringLiteral("Wybrany rejestr został usunięty z bazy danych.");
QString RejestrZmieniony(const QString& nazwa);
// The register row `id` as stored; nullopt when there is none. Throws.
std::optional<core::WierszBazy> RejestrOdczyt(dao::Database& db, qint32 id);

// Writes the register `id` in one transaction that finds it there and, with `wczytany` (the row as
// the window read it), unchanged. Returns the row as stored; nullopt when the register was gone or
// changed, or RstCheck refused the row (told after the rollback). Throws on a database failure,
// nothing written.
std::optional<core::WierszBazy> RejestrZapisz(dao::Database& db, qint32 id, const RejestrDane& d,
                                              const std::optional<core::WierszBazy>& wczytany = std::nullopt);

// Adds a register; its id, or nullopt after RstCheck's message. Throws on a database failure.
std::optional<qint32> RejestrDodaj(dao::Database& db, const RejestrDane& d);

// Deletes the register with its bills and contracts in one transaction; false, deleting nothing,
// when the logged user may not change every one of them (session::MozeZmienicDokumenty, checked
// inside the transaction). Rolled back and thrown on any failure.
bool RejestrUsun(dao::Database& db, qint32 id);

// A calculation period listed by the month closing: value "month.year" and its text
// "month.year - name [contracts]".
struct OkresZamkniecia {
    QString wartosc{};
    QString tekst{};
    int miesiac = 0;
    int rok = 0;
};

// The periods whose contracts are open (oldest first) or closed (latest first); a period without
// a row in dboko is not listed.
QList<OkresZamkniecia> OkresyZamkniecia(dao::Database& db, bool zamkniete);

// Marks the contracts and bills of the period closed (or open again) in one transaction; false,
// changing nothing, when the logged user may not change every one of them (checked inside the
// transaction). Rolled back and thrown on any failure.
bool MiesiacZamknij(dao::Database& db, int miesiac, int rok, bool zamknij);

}  // namespace definitions
