// A list window's query in parts, as a printout of the list takes it over: the fields of its
// SELECT, its FROM part, the filters with their bound values, its GROUP BY, its order and the
// description of its filters. A printout builds its statement from these parts; it never cuts or
// rewrites the list's SQL text.
#pragma once

#include "lists/filter.h"
#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace reports {

struct ZapytanieListy {
    QStringList pola;       // SELECT expressions in field order; an alias follows " AS "
    QString zrodlo;         // " FROM ... WHERE <joins> ", to which the filters append " AND ..."
    dao::Params params;     // values of placeholders in `pola` and `zrodlo`
    QList<lists::Filtr> filtry;  // quick filters, then the saved filter
    QString groupBy;        // empty when the list does not group
    QString order;          // the text behind " ORDER BY ": column numbers or the window's own text
    QString FiltrOpis;      // the quick filters' description and the saved filter's

    bool Pusta() const { return pola.isEmpty(); }
    // The list's query as the list runs it, ORDER BY included.
    lists::Zapytanie Pelne() const;
    // The list's order with column numbers turned into the expressions of those fields, so that
    // a statement with other fields is ordered as the list is. Keys that are not column numbers
    // stay as they are.
    QString OrderWyrazenia() const;
};

// The expression of a SELECT field without its alias.
QString BezAliasu(const QString& pole);

// What a list window offers a printout: its query as it stands now.
class ListaWydruku {
public:
    virtual ~ListaWydruku() = default;
    virtual ZapytanieListy ZapytanieWydruku() const = 0;
};

// The list a printout was asked for from. It keeps the query as it stood when the printout was
// asked for; a run reads the list again while the window is open and takes the kept query once
// it was closed.
class ZrodloListy {
public:
    ZrodloListy() = default;
    // `biezace` gives the list's query now, or nothing once the window is gone.
    explicit ZrodloListy(std::function<std::optional<ZapytanieListy>()> biezace);
    ZapytanieListy Czytaj() const;

private:
    std::function<std::optional<ZapytanieListy>()> biezace_;
    mutable ZapytanieListy zapamietane_;
};

// The contractor list's parts: its SELECT and FROM, the quick filters and the saved filter, the
// list's order and description.
ZapytanieListy ZapytanieKontrahentow(const lists::Filtr& szybki, const lists::Filtr& zapisany, const QString& order,
                                     const QString& filtrOpis);
// The contract list's parts: its SELECT and FROM, its filters (the register and the other quick
// filters, then the saved filter), grouped when a filter has a HAVING part; its order and description.
ZapytanieListy ZapytanieUmow(const QList<lists::Filtr>& filtry, const QString& order, const QString& filtrOpis);
// The bill list's parts, as the contract list's; it never groups.
ZapytanieListy ZapytanieRachunkow(const QList<lists::Filtr>& filtry, const QString& order, const QString& filtrOpis);

}  // namespace reports
