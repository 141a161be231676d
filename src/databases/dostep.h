// A user's access to each contract register, as the register access dialog shows and stores it:
// the view/edit list "UPR" + user + "swrum" and the exclusion list "WYK" + user + "swrum" in dbpar
// (their format and the readers are in session/rejestry.h).
#pragma once

#include "core/database.h"
#include "platform/dao/dao.h"

#include <QList>
#include <QString>

namespace databases {

inline const QString kDostepTytul = QStringLiteral("Dostęp użytkownika do rejestrów");
// The access choices of a register: "" by the rights level, then view, edit, none.
inline const QString kDostepLista = QStringLiteral("LIST p;Podgląd|e;Edycja|x;Brak");
inline const QString kDostepDomyslny = QStringLiteral("(wg uprawnień)");
// The most a stored list may hold.
inline constexpr int kDostepListaMax = 255;
// "%1": the length with its noun ("302 znaki").
inline const QString kDostepZaDlugo = QStringLiteral(
    "Lista dostępu do rejestrów jest za długa (%1, najwięcej %2). Ustaw dla części rejestrów dostęp "
    "\"(wg uprawnień)\" i spróbuj ponownie.");

struct RejestrDostepu {
    qint64 id = 0;
    QString podpis;  // "Umowy / " + register name
    QString kod;     // "", "p", "e" or "x"
};

// The registers by name with the user's access to each. Missing keys are stored empty (as
// BaseParValue does); `stan` gets both lists as stored, for the save. Throws when the lists or the
// registers cannot be read.
QList<RejestrDostepu> DostepOdczyt(dao::Database& db, const QString& user, core::BaseParStan* stan = nullptr);

// The two lists for the rows in their order: "3e,12p," and "5,7,".
struct ListyDostepu {
    QString upr;
    QString wyk;
};
ListyDostepu DostepListy(const QList<RejestrDostepu>& rejestry);

// Stores both lists of the user in one transaction (an empty list too); no registers: nothing is
// written. A list longer than a stored value may be is refused with a message and nothing is
// written; a failure is reported ("Dostęp użytkownika do rejestrów:DostepZapisz"). Lists another
// user has changed since `stan` was read are refused, told after the rollback. True when stored.
bool DostepZapisz(dao::Database& db, const QString& user, const QList<RejestrDostepu>& rejestry,
                  QObject* owner = nullptr, core::BaseParStan* stan = nullptr);

}  // namespace databases
