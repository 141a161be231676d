// The two contract parameters of the company database ("UmoKwota8A", the PIT-8A limit, and
// "UmoZaoPodst", whole-złoty tax base): read, checked, saved together and pushed into the session
// (session/session.h), where the bill calculation reads them.
#pragma once

#include "core/database.h"
#include "platform/dao/dao.h"
#include "session/session.h"

#include <QString>

#include <optional>

namespace definitions {

inline const QString kKluczKwota8A = QStringLiteral("UmoKwota8A");
inline const QString kKluczZaoPodst = QStringLiteral("UmoZaoPodst");
inline const QString kKwotaNiepoprawna =
    QStringLiteral("Kwota musi być liczbą nie mniejszą od zera (np. 200,50).");
// The limit's name in the message on an amount beyond what an amount box takes.
inline const QString kPoleKwota8A = QStringLiteral("Limit PIT-8A");
inline const QString kKwotaNieczytelna =
    QStringLiteral("Zapisana kwota limitu PIT-8A jest nieczytelna (%1). Rachunki nie będą wyliczane, dopóki "
                   "nie zostanie poprawiona w parametrach umów.");

// A limit as typed or stored: a decimal comma or point, not negative; nullopt otherwise.
std::optional<dao::Currency> KwotaLimitu(const QString& tekst);

// A stored limit as every reader takes it: one the parameters window would save (KwotaLimitu,
// within what an amount box takes); nullopt otherwise, and it is then unreadable.
std::optional<dao::Currency> KwotaZapisana(const QString& tekst);

// A limit as it is shown and stored: two decimals in the regional form, without grouping.
QString KwotaTekst(const dao::Currency& kwota);

inline const QString kZaoPodstNieczytelne =
    QStringLiteral("Zapisane ustawienie „Zaokrąglaj podstawę podatku dochodowego do pełnych złotych” jest "
                   "nieczytelne (%1). Rachunki nie będą wyliczane, dopóki nie zostanie ustawione w parametrach umów.");

// The rounding switch as stored: whether its number is not 0; nullopt for a text that is no number.
std::optional<bool> ZaoPodstWartosc(const QString& tekst);

// Reads both parameters (a missing one is stored with its default "0"); throws what the read
// throws. A stored limit that is no amount, or a rounding switch that is no number, is told to the
// user and is not taken: the parameters come back not read (ParUmoOdczytane false, the limit 0 and
// no rounding, so that no other company's stays in force); `kwotaZapisana` gets the stored limit
// as it stands, `zaoPodstNieczytelne` whether the switch could not be read.
session::ParametryUmow ParametryUmowCzytaj(dao::Database& db, QString* kwotaZapisana = nullptr,
                                           bool* zaoPodstNieczytelne = nullptr);

// A limit as typed, checked as the save checks it: nullopt, with the user told why, for one that
// is not a non-negative amount or is beyond dao::kKwotaNajwieksza.
std::optional<dao::Currency> ParametryUmowSprawdz(const QString& kwota);

// Both parameters as they stand in the file, read after ParametryUmowCzytaj: what a window's save
// compares with the file. Throws what the read throws.
core::BaseParStan ParametryUmowStan(dao::Database& db);

// Saves both parameters in one transaction and puts them into the session; no `zaokraglaj` (a
// switch stored unreadable that the user did not set) leaves the stored switch as it stands, and
// the parameters not read. A user who may not edit, a limit that is not a non-negative amount, or
// one beyond dao::kKwotaNajwieksza, is refused with a message and nothing is stored; so are
// parameters another user has changed since `stan` was read (told after the rollback; stored,
// `stan` takes them).
bool ParametryUmowZapisz(dao::Database& db, const QString& kwota, std::optional<bool> zaokraglaj,
                         core::BaseParStan* stan = nullptr);

}  // namespace definitions
