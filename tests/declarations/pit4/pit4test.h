// The tax-form suites: the demo company of the bill suites, the report parameters set as the
// print dialog leaves them, the shipped templates and a small PIT-11 stand-in template.
#pragma once

#include "bills/billdb.h"
#include "platform/report/report.h"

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

}  // namespace pit4test
