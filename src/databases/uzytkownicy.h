// The users of the company database (dboso) and their access to this program (dbupr rows of
// "QV", the own-documents switch), as the "Użytkownicy" dialog keeps them. One active
// administrator always remains; a user is deleted together with his rights. Every change refuses
// anyone but a logged-in administrator with a message, and writes nothing.
#pragma once

#include "platform/dao/dao.h"
#include "session/session.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace databases {

inline const QString kUzytTytul = QStringLiteral("Użytkownicy");
inline const QString kAdminZmiana = QStringLiteral(
    "Baza danych musi posiadać przynajmniej jednego użytkownika z uprawnieniami administratora. Dane nie mogą "
    "zostać zmienione.");
inline const QString kAdminUsun = QStringLiteral(
    "Baza danych musi posiadać przynajmniej jednego użytkownika z uprawnieniami administratora. Użytkownik nie "
    "może zostać usunięty.");
inline const QString kUsunPytanie = QStringLiteral(
    "Usunąć użytkownika %1? Usunięte zostaną jego dane oraz uprawnienia w tym programie; uprawnienia do innych "
    "programów pozostaną w bazie.");
inline const QString kUzytkownikUsuniety = QStringLiteral(
    "Użytkownik %1 został w międzyczasie usunięty przez innego administratora. Zmiany nie zostały zapisane.");

// The rights levels, value and text, in the order the dialog offers them.
struct Poziom {
    QString wartosc;
    QString tekst;
};
const QList<Poziom>& Poziomy();

// Row sources of the dialog's lists: every user ("(A)" marks an administrator), and the active
// users who are not administrators.
QString UzytkownicyBazySql();
QString UzytkownicyBazyZwykliSql();

struct Uzytkownik {
    QString Indoso, Nazwisko, Imie, Telefon, Email;
    bool Aktywny = true;
    bool Admin = false;
    QVariant Indkom;  // Null: no department
    // The switches ("Aktywny", "Admin") stored as another program wrote them, that the program
    // cannot read, with their texts: read as off (no login, no rights); a save leaves them as stored.
    QHash<QString, QString> nieczytelne;
};

// Whether dboso has the department column (older databases do not); found by its name.
bool DzialJest(dao::Database& db);
// The user, or nothing when there is none. Throws on failure.
std::optional<Uzytkownik> UzytkownikCzytaj(dao::Database& db, const QString& id);
// Another active administrator than `id` exists. Throws on failure.
bool InnyAdministrator(dao::Database& db, const QString& id);

enum class Zapis { Zapisany, Odmowa, Usuniety, Blad };
// Adds (`nowy`) or changes a user. An existing user who would leave no active administrator is
// refused with kAdminZmiana; one deleted meanwhile with kUzytkownikUsuniety (Usuniety); the record
// check refuses empty required columns with its message; any other failure is reported
// ("Użytkownicy:DodajUzytBazy").
Zapis UzytkownikZapisz(dao::Database& db, const Uzytkownik& u, bool nowy, QObject* owner = nullptr);
// Asks first, then deletes the user with his rights row and his keys of this program in one
// transaction; the rights rows of the family's other programs stay. The last active administrator is refused with kAdminUsun. True when deleted.
bool UzytkownikUsun(dao::Database& db, const QString& id, QObject* owner = nullptr);

// This program's rights of a user. Each throws on failure.
void ProgramDodaj(dao::Database& db, const QString& id);  // "E+W" unless he has a row already
void ProgramUsun(dao::Database& db, const QString& id);
QString PoziomCzytaj(dao::Database& db, const QString& id);  // "E+W" without a row
// The level of an existing rights row, and with it the own-documents switch when given, in one
// transaction. False when refused or the row is gone (nothing stored).
bool PoziomZapisz(dao::Database& db, const QString& id, const QString& poziom,
                  std::optional<bool> tylkoWlasne = std::nullopt);
bool WlasneCzytaj(dao::Database& db, const QString& id);  // throws on failure
// Reports its own failure (core::BaseParSave); false when nothing was stored.
bool WlasneZapisz(dao::Database& db, const QString& id, bool tylkoWlasne);

}  // namespace databases
