// The module state of the database list and the login: one instance per process, reset by tests.
// The logged user is the session's (session/session.h).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace databases {

// One database of the selector cmbBaza, at the same position.
struct BazaWpis {
    QString name;       // file name without extension ("Replika " + it for a replica copy)
    QString path;       // the selector entry's value
    QString password;   // the database password that opened it; kept to reopen the file
    bool readOnly = false;
    QString userId;     // the user who logged in to it
    bool replica = false;
    // Listed at start-up or found registered later, but not yet checked nor logged in to: that
    // happens when it is first chosen, so a start asks for one login only.
    bool doSprawdzenia = false;
};

struct State {
    // Registered databases: the key names below "Bazy danych", and the run's list of databases.
    QStringList BazyKlucze;
    QList<BazaWpis> BazyLista;
    bool BazyWczytane = false;  // the start's reading of the list is done
    // Files whose check failed at start-up: the start told the user they stay out of this session.
    QStringList BazyOdrzucone;

    // The login key of the password typed at the last login through the dialog (never the text).
    QByteArray LogowanieHaslo;
};

State& state();
void ResetState();

}  // namespace databases
