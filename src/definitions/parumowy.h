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

// A limit as it is shown and stored: two decimals in the regional form, without grouping.
QString KwotaTekst(const dao::Currency& kwota);

// Reads both parameters (a missing one is stored with its default "0"); throws what the read
// throws. A stored limit that is no amount is told to the user and is no limit: the parameters
// come back not read (ParUmoOdczytane false, the limit 0 so that no other company's stays in
// force), and `kwotaZapisana` gets the stored text as it stands.
session::ParametryUmow ParametryUmowCzytaj(dao::Database& db, QString* kwotaZapisana = nullptr);

// A limit as typed, checked as the save checks it: nullopt, with the user told why, for one that
// is not a non-negative amount or is beyond dao::kKwotaNajwieksza.
std::optional<dao::Currency> ParametryUmowSprawdz(const QString& kwota);

// Both parameters as they stand in the file, read after ParametryUmowCzytaj: what a window's save
// compares with the file. Throws what the read throws.
core::BaseParStan ParametryUmowStan(dao::Database& db);

// Saves both parameters in one transaction and puts them into the session. A user who may not edit,
// a limit that is not a non-negative amount, or one beyond dao::kKwotaNajwieksza, is refused with a
// message and nothing is stored; so are parameters another user has changed since `stan` was read
// (told after the rollback; stored, `stan` takes them).
bool ParametryUmowZapisz(dao::Database& db, const QString& kwota, bool zaokraglaj, core::BaseParStan* stan = nullptr);

}  // namespace definitions
