// The dictionary pattern's description of a table and its reads and writes. A dictionary window
// shows one entry of a small table, keyed by one column, and is built from such a description.
#pragma once

#include "platform/dao/dao.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace contractors {

// A column of the entry and the control of the window that shows it.
struct SlownikPole {
    QString kolumna;
    QString kontrolka;
};

struct SlownikOpis {
    QString forma;            // the window's name ("sloSWGZB")
    QString tytul;            // its caption, also the start of its error tags
    QString tabela;           // "swgzb"
    QString tag;              // the dictionary tag: table definition and bound combos ("SWGZB")
    QString klucz;            // the key column ("Indgzb")
    bool kluczAutomatyczny = true;  // AutoNumber (else typed in a new entry)
    QString listaSql;         // the list's rows: key, shown text
    QString lista;            // the list control ("lstSWGZB")
    QString kluczKontrolka;   // the key box ("txtIndgzb")
    QList<SlownikPole> pola;  // the other columns shown, in the order they are set
    bool okresy = false;      // the level "D" leaves it editable (calculation periods)
    QString wUzyciu;          // what the user is told when other rows still use an entry
};

using SlownikWiersz = QHash<QString, dao::Value>;  // by column name in lower case

// The entry with this key; nullopt when there is none. Throws.
std::optional<SlownikWiersz> SlownikOdczyt(dao::Database& db, const SlownikOpis& opis, const dao::Value& klucz);

// Stores an entry: added when `nowy`, else the entry `klucz` changed in place. `wartosci` are the
// columns to set in order (for a typed key, the key among them when adding). Returns the entry's
// key, or nullopt when the record check refused (it has told the user). Database failures throw,
// with nothing stored.
std::optional<dao::Value> SlownikZapisz(dao::Database& db, const SlownikOpis& opis, bool nowy, const dao::Value& klucz,
                                        const QList<QPair<QString, dao::Value>>& wartosci);

// Deletes the entry. False, deleting nothing, when other rows refer to it; other failures throw.
bool SlownikUsun(dao::Database& db, const SlownikOpis& opis, const dao::Value& klucz);

}  // namespace contractors
