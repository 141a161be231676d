// The tax-form suites: the demo company of the bill suites, the report parameters set as the
// print dialog leaves them, the shipped templates, a small PIT-11 stand-in template, and the
// monthly declarations printed to PDF through the print dialog's run.
#pragma once

#include "bills/billdb.h"
#include "platform/report/report.h"
#include "reports/rapPrint.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <memory>

namespace pit4test {

// A report parameter as the grid's read-back leaves it: its display text and its value.
struct Par {
    QString tekst;
    dao::Value wartosc;
};

class Pit4Test : public billtest::BillDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Report parameters 1..n.
    static void Parametry(const QList<Par>& p);
    // A shipped template object.
    static std::unique_ptr<report::Report> Szablon(const QString& obiekt);
    // A PIT-11 stand-in: Section1..Section6 (and Section7 with `trzeciaStrona`), each page section
    // printing "STRONA n"; the period, declarant and payer objects on page 1, less `bez`.
    std::unique_ptr<report::Report> Pit11(bool trzeciaStrona, const QStringList& bez = {});
    // The payer's objects, the person filling in the form and the period objects of PIT-11.
    static const QStringList& ObiektyPlatnika();
};

// "Miesiąc", "Imię", "Nazwisko", "Data wypełnienia" as the print dialog leaves them.
QList<Par> Miesiecznie(const QString& miesiac, const QString& imie = QStringLiteral("Ewa"),
                       const QString& nazwisko = QStringLiteral("Wiśniewska"), const dao::Value& data = QDate(2024, 4, 10));

// "Rok", "Pracownik" (every one), "Imię", "Nazwisko", "Data wypełnienia" of PIT-11 as the print
// dialog leaves them.
QList<Par> Rocznie(int rok);

// The bills of the monthly declarations' printouts: March 2024 and December 2023 (PIT-4), May 2006
// (both forms), November 2005 (PIT-8A); the first bill of March 2024 with every amount column.
class Pit4RunTest : public Pit4Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The form printed to PDF through the print dialog's run; the empty path when the run stopped.
    QString Drukuj(const QString& kod, const QString& szablon, const QList<Par>& parametry);
    static reports::rapPrint& Okno();
};

}  // namespace pit4test
