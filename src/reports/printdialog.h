// The print dialog as the report logic sees it: its caption, the master code of the page in use,
// the caller's values ParRap1 to ParRap8, the template list with the paper and description of
// each row, the parameter grid and the list the printout was asked for from. The print dialog
// window implements it with its QorList and QorParam; tests implement it without widgets.
#pragma once

#include "reports/listquery.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace reports {

// The template list (lstSzablon): one row per template, its value the template name, its text
// the paper, a tab and the description.
class ListaSzablonow {
public:
    virtual ~ListaSzablonow() = default;
    virtual int ListCount() const = 0;
    virtual void AddItem(const QString& wartosc, const QString& tekst) = 0;
    virtual void Clear() = 0;
};

// The parameter grid (parParam): rows count from 1, row 0 is none.
class SiatkaParametrow {
public:
    virtual ~SiatkaParametrow() = default;
    virtual void AddParam(const QString& etykieta, const QString& rodzaj, const QString& kontrolka,
                          const QVariant& wartosc, const QString& typDanych, int znacznik, const QString& kolumna,
                          const QString& zrodlo, const QString& pustyWybor, double liczba1, double liczba2) = 0;
    virtual void Clear() = 0;
    virtual int Row() const = 0;
    virtual void setRow(int row) = 0;
    // Of the current row: a "COMBO" row's value is the chosen entry's value (Null for the empty
    // choice), a "DATE" row's a date, a "NUMBER" row's a number.
    virtual QVariant Value() const = 0;
    virtual QString Text() const = 0;
};

class OknoWydruku {
public:
    virtual ~OknoWydruku() = default;

    virtual QString Caption() const = 0;
    virtual QString MasSzab() const = 0;
    // ParRap1 .. ParRap8; nothing when the caller gave none at that position.
    virtual std::optional<QVariant> ParRap(int n) const = 0;
    virtual ListaSzablonow& lstSzablon() = 0;
    virtual SiatkaParametrow& parParam() = 0;
    // The query of the list window the printout was asked for from (the contractor, contract or
    // bill list), as ZrodloListy keeps it; empty parts when there is none.
    virtual reports::ZapytanieListy ListaZapytanie() const { return {}; }

    // The paper and the description of each template row, at the row's position from 0.
    QStringList RapSzablonPapier;
    QStringList RapSzablonOpis;
};

}  // namespace reports
