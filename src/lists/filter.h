// Filters of a list as values. A filter holds conditions for the list's WHERE and HAVING parts as
// SQL text that the program writes (column names it checked, every value a "?" placeholder) and
// the values bound to those placeholders, so no value a user typed (a quick filter, a saved
// filter, the find dialog) is ever part of the SQL text. The toolkit joins them to the list's own
// query.
#pragma once

#include "platform/dao/dao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lists {

struct Filtr {
    QString gdzie;             // WHERE conditions, each " AND ..."
    dao::Params gdzieWartosci;  // their values, in placeholder order
    QString majac;             // HAVING conditions, each " AND ..."
    dao::Params majacWartosci;
    QString opis;   // what the filter shows the user ("Grupa = ...; ")
    QString nazwa;  // the saved filter's name; empty for quick filters

    // Adds " AND " + the condition with its values. Throws dao::DaoError when the condition holds a
    // string literal (other than the empty text) or its placeholders and values differ in number:
    // values go as parameters.
    Filtr& Gdzie(const QString& warunek, const dao::Params& wartosci = {});
    Filtr& Majac(const QString& warunek, const dao::Params& wartosci = {});
    // The same with the program's own column expressions (which may hold literals of their own)
    // put in place of "{0}", "{1}" ... after the condition was checked.
    Filtr& Gdzie(const QString& warunek, const dao::Params& wartosci, const QStringList& wyrazenia);
    Filtr& Majac(const QString& warunek, const dao::Params& wartosci, const QStringList& wyrazenia);
    // Both filters' conditions (this one's first) and descriptions; the name stays.
    Filtr& operator+=(const Filtr& inny);

    bool Pusty() const { return gdzie.isEmpty() && majac.isEmpty(); }
};

// The calculation period in a list's filter line, as dates are read: a two-digit month, a dot and
// the year ("Okres obliczeniowy: 06.2024; ").
QString OpisOkresu(int miesiac, int rok);

// The saved filter a list window keeps between refreshes, by KarRefresh's rule: a filter given
// with a name replaces the kept one (an empty part meaning no condition of that kind), one without
// a name leaves it, and a refresh without the filter drops it.
class FiltrZapisany {
public:
    const Filtr& Ustaw(bool useFilter, const Filtr& nowy = Filtr());
    const Filtr& Biezacy() const { return filtr_; }

private:
    Filtr filtr_;
};

// A list's query and its parameters, ready to run.
struct Zapytanie {
    QString sql;
    dao::Params params;
};

// The list's SELECT (with its own WHERE, without ORDER BY) and its parameters, followed by every
// filter's WHERE conditions; then, when `groupBy` is given, " GROUP BY " and it, and " HAVING 1 = 1"
// with every filter's HAVING conditions. A HAVING condition without a GROUP BY is an error
// (dao::DaoError).
Zapytanie Polacz(const QString& select, const dao::Params& params, const QList<Filtr>& filtry,
                 const QString& groupBy = QString());

// A list's leading table, as a page of a list sorted on that table's own columns needs it: the
// list's own SELECT (without the filters' conditions, holding a WHERE part and no values of its
// own) through which a page's rows are read by their keys, and which of the list's fields are the
// table's columns (numbered from 1, as ORDER BY counts them).
struct TabelaWiodaca {
    QString tabela;
    QString select;
    QHash<int, QString> kolumny;  // field number -> "tabela.kolumna"
    // Every condition of the list (its SELECT's own WHERE and the filters'), for "WHERE ...",
    // with their values, when none of them names another table: the table alone then has every
    // row of the list, and more only where a join drops its row. Nothing otherwise.
    std::optional<Zapytanie> warunki;
};
// The leading table `tabela` of the list whose SELECT is `select`, under `filtry`; nothing when a
// filter has a HAVING condition (the list's rows are then groups).
std::optional<TabelaWiodaca> Wiodaca(const QString& select, const QString& tabela, const QList<Filtr>& filtry);
// Whether the SQL text names no table but `tabela` ("tabela.kolumna") and holds no subquery.
bool TylkoTabela(const QString& sql, const QString& tabela);
// Where the top-level FROM of a SELECT begins (at the blank before it); -1 when it has none.
qsizetype PoczatekFrom(const QString& select);
// The query without its top-level ORDER BY (the rows, in no order asked for).
QString BezPorzadku(const QString& zapytanie);
// The parts of an SQL list (fields, sort terms) between its top-level commas, trimmed.
QStringList CzesciListy(const QString& lista);

}  // namespace lists
