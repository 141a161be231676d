// The bill suites against a database: a fresh demo company open as the program's database, its
// register current, a logged user who may edit, a scripted user and the errors reported; contracts
// and bills added by the tests, and a bill loaded as the bill form loads it.
#pragma once

#include "bills/billcalculation.h"
#include "bills/rachunek.h"
#include "core/errorshow.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace billtest {

struct Kontrakt {
    QString numer = QStringLiteral("1/06/2024");
    QString kwota = QStringLiteral("3000");
    QDate data{2024, 6, 1};
    qint64 indbio = 0;  // 0: the first contractor
    qint64 indumo = 0;  // 0: the contract of mandate
    QVariant indfpl{};  // Null: none
    QVariant dni{};
};

class BillDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    dao::Database& db();
    std::shared_ptr<dao::Database> baza();

    qint32 rejestr() const { return rejestr_; }
    qint64 zleceniobiorca(int n = 0);  // the n-th contractor by number
    qint64 definicja(const QString& symbol);
    qint64 formaPlatnosci(const QString& nazwa);

    void Umowa(const Kontrakt& k);
    // A stored bill written directly (not through the save).
    void Rachunek(const QString& numer, const QString& numumo, const QString& kwota, const QDate& data,
                  bool zamkniety = false);
    int Ile(const QString& sql, const dao::Params& params = {});
    dao::Value Wartosc(const QString& sql, const dao::Params& params = {});
    int Rachunki() { return Ile(QStringLiteral("SELECT COUNT(*) FROM umrch")); }

    // A new bill for a contract as the form fills it: the next number, the date, the contractor,
    // the contract's terms through the calculation, 2019-style rates of the worked example.
    bills::DaneRachunku NowyRachunek(const QString& numumo, const QDate& data = QDate(2024, 6, 20));
    bills::WynikZapisu Zapisz(bills::DaneRachunku& d, const QString& poprzedni = QString());

    QStringList Komunikaty() const;
    // What the user was told since `komunikaty` messages and `czekania` waits, by a read that met a
    // file another user's long operation held whole: the one visible wait `czekanie`, the one plain
    // busy warning of a read under the program's title (`ostrzezenie` when given), and no error
    // report.
    void ZajetyPowiedzianyRaz(qsizetype komunikaty, qsizetype czekania, const QString& czekanie,
                              const QString& ostrzezenie = QString()) const;
    // Whether `powiedziane` is the one busy warning of a read, whatever it was for (never the
    // warning of a save: nothing was being saved).
    static bool OdczytZajety(const QStringList& powiedziane);

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> user_;
    QStringList errors_;
    bills::BillCalculation calc_;

private:
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::Responder> previousUi_;
    qint32 rejestr_ = 0;
};

}  // namespace billtest
