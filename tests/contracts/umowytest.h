// The contract suites' fixture: the contractor windows' fixture (a demo company open as the
// program's database, a private registry, a scripted user) with its register current, its
// numbering switches set per test, a month chosen and a logged user with a name.
#pragma once

#include "contractors/fixture.h"
#include "contracts/umowa.h"

#include <QDate>
#include <QString>

namespace umowytest {

class UmowyTest : public ctest::ContractorsTest {
protected:
    void SetUp() override;

    // The register's switches, in the database and in the session.
    void Numeracja(bool automat, bool edycja);
    qint32 rejestr() const { return rejestr_; }
    qint32 zlecenie() const { return zlecenie_; }  // the contract of mandate ("UZ")
    qint32 dzielo() const { return dzielo_; }      // the contract for specific work ("UD")
    qint32 biorca() const { return biorca_; }      // the first contractor

    // A complete contract of the first contractor, dated 2024-06-10, 1000 zł.
    contracts::PolaUmowy Pola(const QString& numer = QString());
    // A stored contract and a bill of it.
    void Umowa(const QString& numer, const QDate& data, const QString& przedmiot = QStringLiteral("inna"),
               bool zamknieta = false);
    void Rachunek(const QString& numer, const QString& numumo, double kwota);
    int IleUmow() { return Ile(QStringLiteral("SELECT 1 FROM umumo")); }

private:
    qint32 rejestr_ = 0, zlecenie_ = 0, dzielo_ = 0, biorca_ = 0;
};

}  // namespace umowytest
