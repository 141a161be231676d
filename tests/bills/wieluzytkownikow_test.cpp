// The bill save and delete when several users share the file: a second connection stands for
// another user, and acts while a question of the save is open (or before the save begins).
#include "billdb.h"

#include "bills/rachunki.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "schema/umrch.h"
#include "session/rejestry.h"
#include "session/session.h"
#include "support/inny.h"

#include <functional>

namespace {

using namespace billtest;
using bills::DaneRachunku;
using Stan = bills::WynikZapisu::Stan;

class BillWieluUzytkownikowTest : public BillDbTest {
protected:
    void SetUp() override {
        BillDbTest::SetUp();
        inny_ = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(dir_.file(QStringLiteral("firma.db")), {});
        Umowa({});
        Kontrakt druga;
        druga.numer = QStringLiteral("2/06/2024");
        Umowa(druga);
    }
    void TearDown() override {
        user_->setOnMessage(nullptr);
        inny_->Close();
        inny_.reset();
        BillDbTest::TearDown();
    }
    int Inny(const QString& sql, const dao::Params& params = {}) { return testsupport::Inny(*inny_, sql, params); }
    // The other user's own bill under `numer`, for `numumo`.
    int InnyRachunek(const QString& numer, const QString& numumo) {
        return Inny(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, PIT, "
                                   "miesiac, Rok, wskzam, Indoso, Datazap) VALUES (?, ?, '2024-06-21', 'RACH', ?, 777, "
                                   "777, 'PIT-4', 6, 2024, 0, 'XY', '2024-06-21 09:00:00')"),
                    {rejestr(), numer, numumo});
    }
    void Wtedy(const QString& pytanie, std::function<void()> akcja) {
        testsupport::Wtedy(*user_, pytanie, std::move(akcja));
    }
    // A stored bill loaded for correction as the bill form loads it.
    DaneRachunku Korekta(const QString& numer) {
        DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
        d.numer = numer;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM umrch WHERE numer = ?"), dao::RecordsetType::Snapshot,
                                     {numer});
        EXPECT_FALSE(rs->IsEOF());
        if (!rs->IsEOF()) d.wersjaPoprzednia = bills::WersjaRachunku(schema::umrch::Read(*rs));
        rs->Close();
        return d;
    }
    QString UmowaRachunku(const QString& numer) {
        return Wartosc(QStringLiteral("SELECT numumo FROM umrch WHERE numer = ?"), {numer}).toString();
    }

    std::shared_ptr<dao::Database> inny_;
};

const QString kWczesniejsza = QStringLiteral("Data dokumentu jest wcześniejsza");
const QString kZmieniony = QStringLiteral("Dokument nr 1/06/2024 został zmieniony.");

// While a question waits for the user nothing is locked, and a month closed meanwhile by another
// user takes no bill.
TEST_F(BillWieluUzytkownikowTest, AnOpenQuestionLocksNothingAndAMonthClosedMeanwhileTakesNothing) {
    struct Przypadek {
        const char* nazwa;
        QString pytanie;
        bool korekta;
    };
    const Przypadek przypadki[] = {{"new bill", kWczesniejsza, false}, {"correction", kZmieniony, true}};
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        db().Execute(QStringLiteral("DELETE FROM umrch"));
        db().Execute(QStringLiteral("UPDATE umumo SET wskzam = 0"));
        Rachunek(QStringLiteral("1/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 25));
        DaneRachunku d = c.korekta ? Korekta(QStringLiteral("1/06/2024"))
                                   : NowyRachunek(QStringLiteral("1/06/2024"), QDate(2024, 6, 20));
        int zapis = -1, zamkniecie = -1;
        Wtedy(c.pytanie, [&] {
            zapis = Inny(QStringLiteral("UPDATE swgzb SET Nazwa = Nazwa"));
            zamkniecie = Inny(QStringLiteral("UPDATE umrch SET wskzam = -1 WHERE Rok = 2024 AND Miesiac = 6"));
        });
        user_->queueMessage(ui::Answer::Yes);
        EXPECT_EQ(Zapisz(d, c.korekta ? QStringLiteral("1/06/2024") : QString()).stan, Stan::Odmowa);
        EXPECT_EQ(zapis, 0);
        EXPECT_EQ(zamkniecie, 0);
        ASSERT_FALSE(Komunikaty().isEmpty());
        EXPECT_EQ(Komunikaty().last(), definitions::kMiesiacZamkniety);
        EXPECT_EQ(Rachunki(), 1);
        EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM umrch WHERE wskzam = 0")), 0);
    }
}

// A correction replaces only the very bill it was loaded from: user A corrects 1/06/2024, user B
// deletes it and writes a new 1/06/2024 on another contract (or corrects it himself); A's save is
// refused and B's bill stays, whether B acted before A saved or while A's question was open.
TEST_F(BillWieluUzytkownikowTest, AStaleCorrectionIsRefusedAndTheOtherUsersBillStays) {
    const QString numer = QStringLiteral("1/06/2024");
    const QString usun = QStringLiteral("DELETE FROM umrch WHERE numer = '1/06/2024'");
    const QString popraw =
        QStringLiteral("UPDATE umrch SET WartBrutto = 777, Indoso = 'XY', Datazap = '2024-06-21 09:00:00' WHERE numer = "
                       "'1/06/2024'");
    const QString wTejSekundzie =
        QStringLiteral("UPDATE umrch SET numumo = '2/06/2024', WartBrutto = 777 WHERE numer = '1/06/2024'");
    struct Przypadek {
        const char* nazwa;
        bool wPytaniu;
        std::function<void()> inny;
        QString komunikat;
        int rachunkow;
    };
    const Przypadek przypadki[] = {
        {"written anew on another contract", false,
         [&] {
             EXPECT_EQ(Inny(usun), 0);
             EXPECT_EQ(InnyRachunek(numer, QStringLiteral("2/06/2024")), 0);
         },
         definitions::DokumentZmieniony(numer), 1},
        {"written anew during the question", true,
         [&] {
             EXPECT_EQ(Inny(usun), 0);
             EXPECT_EQ(InnyRachunek(numer, QStringLiteral("2/06/2024")), 0);
         },
         definitions::DokumentZmieniony(numer), 1},
        {"corrected by another during the question", true, [&] { EXPECT_EQ(Inny(popraw), 0); },
         definitions::DokumentZmieniony(numer), 1},
        // The same user from another form within the same second: author and moment as loaded.
        {"moved to another contract in the same second", false, [&] { EXPECT_EQ(Inny(wTejSekundzie), 0); },
         definitions::DokumentZmieniony(numer), 1},
        {"moved in the same second during the question", true, [&] { EXPECT_EQ(Inny(wTejSekundzie), 0); },
         definitions::DokumentZmieniony(numer), 1},
        {"deleted during the question", true, [&] { EXPECT_EQ(Inny(usun), 0); }, definitions::DokumentUsuniety(numer), 0},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        db().Execute(QStringLiteral("DELETE FROM umrch"));
        Rachunek(numer, QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
        db().Execute(QStringLiteral("UPDATE umrch SET Indoso = 'AD', Datazap = '2024-06-20 10:00:00'"));
        DaneRachunku d = Korekta(numer);
        if (c.wPytaniu) Wtedy(kZmieniony, c.inny);
        else c.inny();
        user_->queueMessage(ui::Answer::Yes);
        EXPECT_EQ(Zapisz(d, numer).stan, Stan::Odmowa);
        ASSERT_FALSE(Komunikaty().isEmpty());
        EXPECT_EQ(Komunikaty().last(), c.komunikat);
        EXPECT_EQ(Rachunki(), c.rachunkow);
        if (c.rachunkow) {
            EXPECT_EQ(Wartosc(QStringLiteral("SELECT WartBrutto FROM umrch")).toDouble(), 777.0);
        }
        while (user_->pendingAnswers() > 0) user_->message({});
    }
}

// A new bill of a register that numbers by itself takes its number inside the write: a number
// another user took meanwhile is passed over, and the user is told the number the bill got.
TEST_F(BillWieluUzytkownikowTest, AnAutomaticNumberTakenMeanwhileIsPassedOver) {
    session::UstawRejestr({.RejestrId = rejestr(), .RejestrNumAuto = true, .RejestrNumEdycja = false});
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"), QDate(2024, 6, 25));
    ASSERT_EQ(d.numer, QStringLiteral("1/06/2024"));
    EXPECT_EQ(InnyRachunek(QStringLiteral("1/06/2024"), QStringLiteral("2/06/2024")), 0);
    const bills::WynikZapisu w = Zapisz(d);
    ASSERT_EQ(w.stan, Stan::Zapisany) << Komunikaty().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.numer, QStringLiteral("2/06/2024"));
    EXPECT_EQ(Komunikaty(),
              QStringList{definitions::NumerNadanyInnemu(QStringLiteral("1/06/2024"), QStringLiteral("2/06/2024"))});
    EXPECT_EQ(UmowaRachunku(QStringLiteral("1/06/2024")), QStringLiteral("2/06/2024"));
    EXPECT_EQ(UmowaRachunku(QStringLiteral("2/06/2024")), QStringLiteral("1/06/2024"));
}

// The delete decides from the stored bill, not from the row a list showed.
TEST_F(BillWieluUzytkownikowTest, DeleteChecksTheStoredBill) {
    using bills::UsuniecieRachunku;
    const auto par = [&](const QString& key, const QString& value) {
        db().Execute(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"), {key, value});
    };
    Rachunek(QStringLiteral("1/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    Rachunek(QStringLiteral("2/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 3));
    Rachunek(QStringLiteral("3/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 4));
    EXPECT_EQ(Inny(QStringLiteral("UPDATE umrch SET wskzam = -1 WHERE numer = '1/06/2024'")), 0);
    EXPECT_EQ(Inny(QStringLiteral("UPDATE umrch SET Indoso = 'XY' WHERE numer = '2/06/2024'")), 0);
    par(session::KluczWlasne(QStringLiteral("AD")), QStringLiteral("1"));
    struct Przypadek {
        const char* numer;
        UsuniecieRachunku wynik;
        int zostaje;
    };
    const Przypadek przypadki[] = {
        {"1/06/2024", UsuniecieRachunku::Zamkniety, 3},
        {"2/06/2024", UsuniecieRachunku::BezUprawnien, 3},
        {"3/06/2024", UsuniecieRachunku::Usuniety, 2},
        {"3/06/2024", UsuniecieRachunku::Brak, 2},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.numer);
        EXPECT_EQ(bills::UsunRachunek(db(), rejestr(), QString::fromLatin1(c.numer)), c.wynik);
        EXPECT_EQ(Rachunki(), c.zostaje);
    }
}

}  // namespace
