// A new company database as the creator's window asks for it: created empty or with the demo
// data, readable by its owner only, and registered for the family's programs, which find it at
// their next start.
#pragma once

#include <QDate>
#include <QString>

namespace fundor {

struct NowaBaza {
    QString nazwa;        // the name the programs list it under; the file is named after it
    QString folder;
    bool demo = false;    // with the demo data set
    QString haslo;        // empty: no password
    QString powtorzenie;  // the password typed again
};

// What stands in the way of the request, as the window tells the user; empty when nothing does.
QString NowaBazaBlad(const NowaBaza& baza);
// The file the database gets: the folder, the name and ".db".
QString NowaBazaPlik(const NowaBaza& baza);
// Creates the database, leaves it readable and writable by its owner only and registers it; returns
// its path. Throws Failure with the reason NowaBazaBlad gives, or dao::DaoError; a file it made is
// removed again.
QString UtworzNowaBaze(const NowaBaza& baza, const QDate& today);

}  // namespace fundor
