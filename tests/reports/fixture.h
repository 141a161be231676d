// The report logic without windows: a print dialog stand-in with its template list and parameter
// grid, and a demo company with contracts and bills of May 2024 in two registers.
#pragma once

#include "platform/ui/scripted.h"
#include "reports/listquery.h"
#include "reports/printdialog.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace rtest {

class Lista : public reports::ListaSzablonow {
public:
    struct Wiersz {
        QString wartosc, tekst;
    };
    QList<Wiersz> wiersze;
    int ListCount() const override { return int(wiersze.size()); }
    void AddItem(const QString& w, const QString& t) override { wiersze.append({w, t}); }
    void Clear() override { wiersze.clear(); }
};

// The grid keeps what AddParam was given; a test sets a row's value and text as the user would.
class Siatka : public reports::SiatkaParametrow {
public:
    struct Wiersz {
        QString etykieta, rodzaj, kontrolka;
        QVariant wartosc;
        QString typ;
        int znacznik = 0;
        QString kolumna, zrodlo, pusty;
        QString tekst;
    };
    QList<Wiersz> wiersze;
    int row = 0;

    void AddParam(const QString& etykieta, const QString& rodzaj, const QString& kontrolka, const QVariant& wartosc,
                  const QString& typ, int znacznik, const QString& kolumna, const QString& zrodlo, const QString& pusty,
                  double, double) override;
    void Clear() override {
        wiersze.clear();
        row = 0;
    }
    int Row() const override { return row; }
    void setRow(int r) override { row = r >= 0 && r <= wiersze.size() ? r : row; }
    QVariant Value() const override { return row > 0 ? wiersze[row - 1].wartosc : QVariant(); }
    QString Text() const override { return row > 0 ? wiersze[row - 1].tekst : QString(); }
    // Row `r` (from 1) as the user leaves it; the text as the grid would show the value.
    void Ustaw(int r, const QVariant& wartosc, const QString& tekst = QString());
    // The display text of a value: a list entry's text, a date as dd.MM.yyyy, anything else as it is.
    static QString TekstDla(const Wiersz& w, const QVariant& wartosc);
};

class Okno : public reports::OknoWydruku {
public:
    QString caption = QStringLiteral("Wydruk");
    QString masSzab;
    std::optional<QVariant> parRap[9];
    reports::ZapytanieListy listaZapytanie;
    Lista lista;
    Siatka siatka;

    QString Caption() const override { return caption; }
    QString MasSzab() const override { return masSzab; }
    std::optional<QVariant> ParRap(int n) const override { return n >= 1 && n <= 8 ? parRap[n] : std::nullopt; }
    reports::ListaSzablonow& lstSzablon() override { return lista; }
    reports::SiatkaParametrow& parParam() override { return siatka; }
    reports::ZapytanieListy ListaZapytanie() const override { return listaZapytanie; }
};

// A fresh demo company (today 15 June 2024) connected as the program's database, with the
// settings store and the dialog seam of its own.
class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    dao::Database& db();
    // The first column of the first row.
    QVariant Wartosc(const QString& sql, const dao::Params& params = {});
    // Number of rows of a statement.
    int Wiersze(const QString& sql, const dao::Params& params = {});

    // Contracts and bills: May 2024 in the demo register and a second one, a contract number with
    // an apostrophe, a bill whose marker belongs to another program, a bill of December 2023.
    void Dokumenty();
    qint32 rejestr1 = 0, rejestr2 = 0;

    // Opens the dialog on a code: the array made anew and the code filled in.
    void Otworz(Okno& okno, const QString& kod);

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::PrivateRegistry> registry_;
    std::shared_ptr<ui::ScriptedResponder> user_;
    std::shared_ptr<ui::Responder> previousUi_;
    QStringList errors_;
    QString path_;
};

// Stand-ins for the contract and bill lists until their windows offer their parts: the same
// fields and joins as those lists, with one register condition as their filter.
reports::ZapytanieListy ListaUmow(qint32 rejestr);
reports::ZapytanieListy ListaRachunkow(qint32 rejestr);

// A contract or bill list as a printout takes it over, without its window.
class ListaOkna : public QObject, public reports::ListaWydruku {
public:
    explicit ListaOkna(reports::ZapytanieListy z) : z_(std::move(z)) {}
    reports::ZapytanieListy ZapytanieWydruku() const override { return z_; }

private:
    reports::ZapytanieListy z_;
};

}  // namespace rtest
