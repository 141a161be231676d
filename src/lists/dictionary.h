// The dictionary pattern's description of a table and its reads and writes. A dictionary window
// shows one entry of a small table, keyed by one column or several, and is built from such a
// description.
#pragma once

#include "platform/dao/dao.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace lists {

// A column of the entry and the control of the window that shows it.
struct SlownikPole {
    SlownikPole() = default;
    SlownikPole(QString kolumna_, QString kontrolka_) : kolumna(std::move(kolumna_)), kontrolka(std::move(kontrolka_)) {}
    // An option pair: the first button stands for `wartosc_`, the second for `wartosc2_`.
    static SlownikPole Opcje(const QString& kolumna, const QString& pierwsza, const dao::Value& wartosc_,
                             const QString& druga, const dao::Value& wartosc2_) {
        SlownikPole p(kolumna, pierwsza);
        p.kontrolka2 = druga;
        p.wartosc = wartosc_;
        p.wartosc2 = wartosc2_;
        return p;
    }
    // Shown, never written.
    static SlownikPole DoOdczytu(const QString& kolumna, const QString& kontrolka_) {
        SlownikPole p(kolumna, kontrolka_);
        p.tylkoOdczyt = true;
        return p;
    }

    QString kolumna;
    QString kontrolka;  // empty for a key column the window sets itself (UstawKluczStaly)
    // An option pair: `kontrolka` stands for `wartosc`, `kontrolka2` for `wartosc2`.
    QString kontrolka2;
    dao::Value wartosc = -1;
    dao::Value wartosc2 = 0;
    bool tylkoOdczyt = false;  // shown, never written (a read-only rich-text box)
    // The field's caption in messages (else the column's name) and the range of a number.
    QString etykieta;
    std::optional<qint64> min, max;

    SlownikPole& Etykieta(const QString& e) { etykieta = e; return *this; }
    SlownikPole& Zakres(qint64 od, qint64 doo) { min = od; max = doo; return *this; }
};

// The key columns' values in the description's order.
using SlownikKlucz = QList<dao::Value>;

struct SlownikOpis {
    QString forma;            // the window's name ("sloSWGZB")
    QString tytul;            // its caption, also the start of its error tags
    QString tabela;           // "swgzb"
    QString tag;              // the dictionary tag: table definition and bound combos ("SWGZB")
    QList<SlownikPole> klucz;       // the key columns and their boxes
    bool kluczAutomatyczny = true;  // a one-column AutoNumber key (else typed in a new entry)
    QString listaSql;  // the list's rows: value, shown text; a "?" for each key column the window sets
    QString lista;     // the list control ("lstSWGZB")
    // The list's value as the key and back. Unset: the list's value is the key column that has a
    // box, the others being those the window sets.
    std::function<SlownikKlucz(const QVariant&)> kluczZListy;
    std::function<QVariant(const SlownikKlucz&)> kluczDoListy;
    QList<SlownikPole> pola;  // the other columns shown, in the order they are set
    QString rama = QStringLiteral("fraWlas");  // the frame whose caption tells the mode; empty: none
    bool okresy = false;      // the level "D" leaves it editable (calculation periods)
    QString wUzyciu;          // what the user is told when other rows still use an entry
    // Queries that give a row when an entry is still used where no relation guards it; the key
    // columns are their parameters ?1, ?2... in the description's order.
    QStringList uzycie;
};

using SlownikWiersz = QHash<QString, dao::Value>;  // by column name in lower case

// The entry with this key; nullopt when there is none. Throws.
std::optional<SlownikWiersz> SlownikOdczyt(dao::Database& db, const SlownikOpis& opis, const SlownikKlucz& klucz);

// Told when the entry a window shows is gone from the file, and when another user changed it
// since the window read it.
inline const QString kWpisUsuniety = QStringLiteral("Wybrany wpis został usunięty z bazy danych.");
QString WpisZmieniony();

// Stores an entry: added when `nowy`, else the entry `klucz` changed in place, in one transaction
// that finds it there and, with `wczytany` (the entry as the window read it), unchanged. `wartosci`
// are the columns to set in order (for a typed key, the key columns among them when adding).
// Returns the entry's key, or nullopt when the entry was gone or changed, or the record check
// refused (the user has been told). Database failures throw, with nothing stored.
std::optional<SlownikKlucz> SlownikZapisz(dao::Database& db, const SlownikOpis& opis, bool nowy,
                                          const SlownikKlucz& klucz, const QList<QPair<QString, dao::Value>>& wartosci,
                                          const std::optional<SlownikWiersz>& wczytany = std::nullopt);

// Checks the values of an entry before it is stored and turns typed texts of number columns into
// numbers: a text in a number column, a number outside its field's range, a text longer than its
// column, a new entry whose key exists already. Returns the message naming the field, or nothing.
std::optional<QString> SlownikSprawdz(dao::Database& db, const SlownikOpis& opis, bool nowy,
                                      QList<QPair<QString, dao::Value>>& wartosci);

// Deletes the entry. False, deleting nothing, when other rows refer to it (by a relation or by a
// query of `uzycie`); other failures throw.
bool SlownikUsun(dao::Database& db, const SlownikOpis& opis, const SlownikKlucz& klucz);

// "SELECT <every column but the AutoNumber> FROM table": a pending addition then holds no Null
// key that the record check would refuse (the database assigns it on insert).
QString SelectBezAutonumeru(dao::Database& db, const QString& table);

}  // namespace lists
