// Saved filters of a list: their stored form (per list section, by name, numbered conditions of six
// texts each), the rules of a condition by the kind of its column (operators, value encodings, the
// texts the editor shows), and the building of a filter value from stored conditions. A stored
// condition is only a description: its column is looked up among the list's own columns, its
// operator among those of the column's kind, its value parsed by that kind and bound as a
// parameter, so nothing read from the settings becomes SQL text.
#pragma once

#include "lists/filter.h"
#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lists {

enum class RodzajKolumny { TakNie, Data, Tekst, Liczba };
RodzajKolumny RodzajPola(dao::DataType type);

// A column a list offers to its filters: the grid caption, the SQL expression from the list's own
// SELECT list (program text) and the kind of the field.
struct KolumnaFiltru {
    QString caption;
    QString wyrazenie;
    RodzajKolumny rodzaj = RodzajKolumny::Tekst;
    bool kwota = false;  // an amount: compared rounded to the grosz
};

// The type of a field the list computes (an expression no table column types): the type its grid
// column's format shows ("#,##0.00" an amount, "Short Date" a date, "Yes/No" yes or no, "0" a
// number), else `typ` as the query gave it.
dao::DataType TypPolaWyliczonego(dao::DataType typ, const QString& format);

// One condition as it is stored.
struct WarunekFiltra {
    QString kolumna;            // "Kolumna": the grid caption
    QString pole;               // "Pole": the column's expression in lower case, without its alias
    QString operatorPorownania; // "Operator porownania": the SQL form
    QString operatorOpisowy;    // "Operator opisowy": the displayed form
    QString wartosc;            // "Wartosc": the encoded operand, empty for operators without one
    QString operatorLogiczny;   // "Operator logiczny": "And" or "Or"
    bool operator==(const WarunekFiltra&) const = default;
};

struct OperatorFiltra {
    QString sql;   // "=", "LIKE", "Is Null", "> Date()" ...
    QString opis;  // "=", "podobna do", "pusta", "> dzisiaj" ...
    bool zWartoscia = true;
};

// The operators a column of this kind offers, in the order the editor lists them.
QList<OperatorFiltra> Operatory(RodzajKolumny rodzaj);
// "Is Null" -> "pusta" ...; any other text unchanged.
QString OperatorOpis(const QString& sql);
// The stored operand as the condition list shows it ("True" -> "Tak", "DateValue('1.2.2020')" ->
// "1.2.2020", "'*Kow*'" -> "'Kow'").
QString WartoscOpis(const QString& wartosc);
// A line of the editor's condition list; `pozycja` counted from 0.
QString WarunekLinia(int pozycja, const WarunekFiltra& w);

// The stored operand for what the editor holds: `tekst` is the typed text (text kind), the date
// box's text, the number box's text, or "True"/"False".
QString WartoscZapis(RodzajKolumny rodzaj, const QString& operatorSql, const QString& tekst);
// What the editor shows for a stored operand (the inverse of WartoscZapis).
QString WartoscEdycja(RodzajKolumny rodzaj, const QString& operatorSql, const QString& wartosc);

// The column expressions of a SELECT, one per item of its list: "SELECT" removed, lower case,
// function calls kept whole, an alias dropped. Empty when the text has no FROM.
QStringList SelectPola(const QString& sql);

// The columns of a list: captions of its grid, expressions of its SELECT, kinds of its fields.
QList<KolumnaFiltru> KolumnyFiltru(const QStringList& captions, const QString& select,
                                   const QList<dao::DataType>& typy);

// Builds the filter from stored conditions: conditions on aggregate columns ("sum(") go to HAVING,
// the others to WHERE, each part " AND ( ... )" with the conditions joined by their logical words.
// Returns the message naming the first condition that fails its checks (then `filtr` is left as
// it was); an empty text on success. No conditions is a failure as well.
QString UtworzFiltr(const QList<WarunekFiltra>& warunki, const QList<KolumnaFiltru>& kolumny,
                    const QString& nazwa, Filtr& filtr);

// The store. A name is usable when it is 1 to 50 characters without a backslash.
bool NazwaFiltraPoprawna(const QString& nazwa);
QString SekcjaFiltrow(const QString& regSection);  // "...\Filtry\" + section
QStringList NazwyFiltrow(const QString& regSection);
// Conditions in the numeric order of their keys; missing values read as empty texts.
QList<WarunekFiltra> CzytajFiltr(const QString& regSection, const QString& nazwa);
// Writes the filter whole under `nazwa` (replacing any filter of that name), then removes
// `poprzednia` when it is another name. False, with nothing changed, for no conditions or a bad
// name; false when the write failed.
bool ZapiszFiltr(const QString& regSection, const QString& nazwa, const QList<WarunekFiltra>& warunki,
                 const QString& poprzednia = QString());
bool UsunFiltr(const QString& regSection, const QString& nazwa);

}  // namespace lists
