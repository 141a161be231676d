// The session: the open company database, the logged user, the current register and period and
// the contract parameters, one instance per process below every folder. Every folder reads it
// here; the folders that own a part write it through the setters below. Its defaults fail closed:
// with nobody logged in the rights level is the lowest and nothing may be edited (rights.h).
// Tests reset it.
#pragma once

#include "platform/dao/dao.h"

#include <QObject>
#include <QString>

#include <memory>

namespace session {

// Rights levels are tested by single letters, case-sensitively: "P" may not edit, "W" may
// print, "D" may not edit dictionaries and registers.
inline const QString kPoziomDomyslny = QStringLiteral("E+W");  // a user without a rights row
inline const QString kPoziomNajnizszy = QStringLiteral("P");   // nobody, or a user not read

// Every member below has an initializer, so that a value names only what it sets
// (session::UstawRejestr({.RejestrId = 3})).

// The open company database (core's BaseConnect and BaseDisconnect write it).
struct Baza {
    std::shared_ptr<dao::Workspace> BazaWorkspace{};
    std::shared_ptr<dao::Database> BazaDanych{};  // kept, closed, after a disconnect
    QString BazaHaslo{};
    bool BazaTylkoOdczyt = false;
    bool BazaPolaczona = false;
};

// The logged user; an empty id is nobody.
struct Uzytkownik {
    QString UzytkownikId{};
    QString UzytkownikNazwa{};  // first name, a blank, surname
    QString UzytkownikNazwisko{};
    QString UzytkownikImie{};
    QString UzytkownikTelefon{};
    QString UzytkownikEmail{};
    bool UzytkownikAdmin = false;
    qint16 UzytkownikDzial = 0;
    QString UzytkownikPoziom = kPoziomNajnizszy;
};

// The current register of contracts; id 0 is none.
struct Rejestr {
    qint32 RejestrId = 0;
    QString RejestrNazwa{};
    QString RejestrDokumenty{};
    bool RejestrNumAuto = false;
    bool RejestrNumEdycja = false;
    friend bool operator==(const Rejestr&, const Rejestr&) = default;
};

// The current period; 0 and 0 is none.
struct Okres {
    qint16 OkresMiesiac = 0;
    qint16 OkresRok = 0;
    friend bool operator==(const Okres&, const Okres&) = default;
};

// The contract parameters of the open database.
struct ParametryUmow {
    dao::Currency ParUmoKwota8A{};
    bool ParUmoZaoPodst = false;
    // Read from the file (or saved to it): until then the two above are no company's, and nothing
    // may be computed with them.
    bool ParUmoOdczytane = false;
    friend bool operator==(const ParametryUmow&, const ParametryUmow&) = default;
};

struct State : Baza, Uzytkownik, Rejestr, Okres, ParametryUmow {};

const State& state();
// For tests: closes the database and forgets the user, register, period, parameters and the
// source of the current database entry (rights.h). Nobody is notified.
void ResetState();

void UstawBaze(const Baza& baza);
void Zaloguj(const Uzytkownik& user);
void Wyloguj();  // nobody: the lowest level
bool Zalogowany();

// Each tells Zmiany once when the value changed, and nothing when it did not.
void UstawRejestr(const Rejestr& rejestr);
void UstawOkres(const Okres& okres);
void UstawParametryUmow(const ParametryUmow& parametry);

// What follows the session: the open bill takes the new contract parameters, a window of the
// register its new register. Emitted after the session holds the new value.
class Zmiany : public QObject {
    Q_OBJECT

signals:
    void RejestrZmieniony();
    void OkresZmieniony();
    void ParametryUmowZmienione();
};

Zmiany& zmiany();

}  // namespace session
