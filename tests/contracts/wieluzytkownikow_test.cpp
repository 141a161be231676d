// The contract save when several users share the file: a second connection stands for another
// user, and acts while a question of the save is open (or before the save begins).
#include "contracts/kartoteka.h"
#include "contracts/zapis.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "session/rejestry.h"
#include "session/session.h"
#include "support/inny.h"
#include "umowytest.h"

#include <functional>
#include <vector>

using namespace contracts;

namespace umowytest {
namespace {

class WieluUzytkownikowTest : public UmowyTest {
protected:
    void SetUp() override {
        UmowyTest::SetUp();
        inny_ = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(dbPath(), {});
    }
    void TearDown() override {
        user_->setOnMessage(nullptr);
        inny_->Close();
        inny_.reset();
        UmowyTest::TearDown();
    }
    WynikZapisu Zapisz(PolaUmowy& p) { return ZapiszUmowe(baza(), p, QStringLiteral("Umowa [Nowa]:ZapiszDokument")); }
    int Inny(const QString& sql, const dao::Params& params = {}) { return testsupport::Inny(*inny_, sql, params); }
    void Wtedy(const QString& pytanie, std::function<void()> akcja) {
        testsupport::Wtedy(*user_, pytanie, std::move(akcja));
    }
    PolaUmowy Korekta(const QString& numer) {
        PolaUmowy p = Pola(numer);
        p.numerPoprzedni = numer;
        p.rejestrPoprzedni = rejestr();
        p.wersjaPoprzednia = definitions::Wersja(db(), definitions::kUmowy, rejestr(), numer);
        return p;
    }
    QString Przedmiot(const QString& numer) {
        return Wartosc(QStringLiteral("SELECT Przedmiot FROM umumo WHERE Indrum = ? AND Numer = ?"), {rejestr(), numer})
            .toString();
    }

    std::shared_ptr<dao::Database> inny_;
};

const QString kWczesniejsza = QStringLiteral("Data dokumentu jest wcześniejsza");
const QString kZmieniony = QStringLiteral("Dokument nr 1/06/2024 został zmieniony.");

// A question waits for the user with nothing locked: the other user writes meanwhile.
TEST_F(WieluUzytkownikowTest, AnOpenQuestionLocksNothing) {
    Numeracja(true, true);
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 20));
    struct Przypadek {
        const char* nazwa;
        QString pytanie;
        std::function<PolaUmowy()> pola;
    };
    const Przypadek przypadki[] = {
        {"earlier date", kWczesniejsza, [this] { return Pola(QStringLiteral("2/06/2024")); }},
        {"changed", kZmieniony, [this] {
             PolaUmowy p = Korekta(QStringLiteral("1/06/2024"));
             p.dokZmieniony = true;
             return p;
         }},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        int blad = -1;
        Wtedy(c.pytanie, [&] { blad = Inny(QStringLiteral("UPDATE swgzb SET Nazwa = Nazwa")); });
        user_->queueMessage(ui::Answer::Yes);
        PolaUmowy p = c.pola();
        EXPECT_TRUE(Zapisz(p).zapisany) << Pytania().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(blad, 0);
    }
}

// Month closing by another user while a question is open: the save is refused, nothing written.
TEST_F(WieluUzytkownikowTest, AMonthClosedWhileAQuestionIsOpenTakesNothing) {
    Numeracja(true, true);
    struct Przypadek {
        const char* nazwa;
        QString pytanie;
        std::function<PolaUmowy()> pola;
    };
    const Przypadek przypadki[] = {
        {"new contract", kWczesniejsza, [this] { return Pola(QStringLiteral("2/06/2024")); }},
        {"correction", kZmieniony, [this] {
             PolaUmowy p = Korekta(QStringLiteral("1/06/2024"));
             p.przedmiot = QStringLiteral("po zamknięciu");
             p.dokZmieniony = true;
             return p;
         }},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        db().Execute(QStringLiteral("DELETE FROM umumo"));
        Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 20));
        Wtedy(c.pytanie, [&] {
            EXPECT_EQ(Inny(QStringLiteral("UPDATE umumo SET wskzam = -1 WHERE Rok = 2024 AND Miesiac = 6")), 0);
        });
        user_->queueMessage(ui::Answer::Yes);
        PolaUmowy p = c.pola();
        EXPECT_FALSE(Zapisz(p).zapisany);
        EXPECT_EQ(Pytania().last(), definitions::kMiesiacZamkniety);
        EXPECT_EQ(IleUmow(), 1);
        EXPECT_EQ(Ile(QStringLiteral("SELECT 1 FROM umumo WHERE wskzam = 0")), 0);
        EXPECT_EQ(Przedmiot(QStringLiteral("1/06/2024")), QStringLiteral("inna"));
    }
}

// A correction replaces only the very version it was loaded from: whatever another user did to
// the document meanwhile (before the save or while its question was open) is never overwritten.
TEST_F(WieluUzytkownikowTest, AStaleCorrectionIsRefusedAndTheOtherUsersDocumentStays) {
    Numeracja(true, true);
    const QString numer = QStringLiteral("1/06/2024");
    struct Przypadek {
        const char* nazwa;
        bool wPytaniu;  // the other user acts while the question is open, else before the save
        QString sql;
        QString komunikat;
        int umow;
    };
    const QString przepisana = QStringLiteral(
        "UPDATE umumo SET Przedmiot = 'B', Indoso = 'XY', Datazap = '2024-06-20 10:05:00' WHERE Numer = '1/06/2024'");
    const QString usunieta = QStringLiteral("DELETE FROM umumo WHERE Numer = '1/06/2024'");
    // The same user from another form within the same second: author and moment as loaded.
    const QString tejSekundy = QStringLiteral("UPDATE umumo SET Przedmiot = 'B' WHERE Numer = '1/06/2024'");
    const Przypadek przypadki[] = {
        {"corrected by another", false, przepisana, definitions::DokumentZmieniony(numer), 1},
        {"corrected by the same user in the same second", false, tejSekundy, definitions::DokumentZmieniony(numer), 1},
        {"the same second during the question", true, tejSekundy, definitions::DokumentZmieniony(numer), 1},
        {"corrected by another during the question", true, przepisana, definitions::DokumentZmieniony(numer), 1},
        {"deleted", false, usunieta, definitions::DokumentUsuniety(numer), 0},
        {"deleted during the question", true, usunieta, definitions::DokumentUsuniety(numer), 0},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        db().Execute(QStringLiteral("DELETE FROM umumo"));
        Umowa(numer, QDate(2024, 6, 1));
        db().Execute(QStringLiteral("UPDATE umumo SET Indoso = 'AD', Datazap = '2024-06-20 10:00:00'"));
        PolaUmowy p = Korekta(numer);
        p.przedmiot = QStringLiteral("A");
        p.dokZmieniony = true;
        if (c.wPytaniu) Wtedy(kZmieniony, [&] { EXPECT_EQ(Inny(c.sql), 0); });
        else EXPECT_EQ(Inny(c.sql), 0);
        user_->queueMessage(ui::Answer::Yes);
        EXPECT_FALSE(Zapisz(p).zapisany);
        EXPECT_EQ(Pytania().last(), c.komunikat);
        EXPECT_EQ(IleUmow(), c.umow);
        if (c.umow) {
            EXPECT_EQ(Przedmiot(numer), QStringLiteral("B"));
        }
        while (user_->pendingAnswers() > 0) user_->message({});
    }

    // Deleted and written anew by the other user under the same number: still not the one loaded.
    db().Execute(QStringLiteral("DELETE FROM umumo"));
    Umowa(numer, QDate(2024, 6, 1));
    PolaUmowy p = Korekta(numer);
    EXPECT_EQ(Inny(usunieta), 0);
    EXPECT_EQ(Inny(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok, "
                                  "Przedmiot, wskzam, Indoso, Datazap) VALUES (?, ?, '2024-06-05', ?, 500, ?, 6, 2024, "
                                  "'B', 0, 'XY', '2024-06-20 10:07:00')"),
                   {rejestr(), numer, zlecenie(), biorca()}),
              0);
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), definitions::DokumentZmieniony(numer));
    EXPECT_EQ(Przedmiot(numer), QStringLiteral("B"));
}

// A number taken by another user while the question was open: the save draws the next one inside
// its write and says so.
TEST_F(WieluUzytkownikowTest, AnAutomaticNumberIsDrawnInsideTheWrite) {
    Numeracja(true, false);
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 20));
    PolaUmowy p = Pola(QStringLiteral("2/06/2024"));
    Wtedy(kWczesniejsza, [&] {
        EXPECT_EQ(Inny(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok, "
                                      "Przedmiot, wskzam) VALUES (?, '2/06/2024', '2024-06-21', ?, 500, ?, 6, 2024, 'B', 0)"),
                       {rejestr(), zlecenie(), biorca()}),
                  0);
    });
    user_->queueMessage(ui::Answer::Yes);
    const WynikZapisu w = Zapisz(p);
    ASSERT_TRUE(w.zapisany) << Pytania().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(p.numer, QStringLiteral("3/06/2024"));
    EXPECT_EQ(Pytania().last(), definitions::NumerNadanyInnemu(QStringLiteral("2/06/2024"), QStringLiteral("3/06/2024")));
    EXPECT_EQ(Przedmiot(QStringLiteral("2/06/2024")), QStringLiteral("B"));
    EXPECT_EQ(Przedmiot(QStringLiteral("3/06/2024")), QStringLiteral("Projekt wnętrza"));
}

// The bills carry no contractor: a contract that has bills keeps its own; one without bills may
// take another.
TEST_F(WieluUzytkownikowTest, AContractWithBillsKeepsItsContractor) {
    Numeracja(true, true);
    const qint32 inny = Wartosc(QStringLiteral("SELECT max(Indbio) FROM swbio")).toInt();
    ASSERT_NE(inny, biorca());
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 100.0);
    Rachunek(QStringLiteral("R2"), QStringLiteral("1/06/2024"), 200.0);
    PolaUmowy p = Korekta(QStringLiteral("1/06/2024"));
    p.indbio = inny;
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), BiorcaZRachunkami(QStringLiteral("1/06/2024"), {QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Indbio FROM umumo WHERE Numer = '1/06/2024'")).toInt(), biorca());

    p = Korekta(QStringLiteral("2/06/2024"));
    p.indbio = inny;
    ASSERT_TRUE(Zapisz(p).zapisany) << Pytania().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Indbio FROM umumo WHERE Numer = '2/06/2024'")).toInt(), inny);
}

// Lowering the amount below what the bills took asks first; above it, or not lowered, asks nothing.
TEST_F(WieluUzytkownikowTest, LoweringTheAmountBelowTheBillsAsksFirst) {
    Numeracja(true, true);
    const QString numer = QStringLiteral("1/06/2024");
    Umowa(numer, QDate(2024, 6, 1));  // 1000 zł
    Rachunek(QStringLiteral("R1"), numer, 600.0);
    Rachunek(QStringLiteral("R2"), numer, 300.0);
    const QString pytanie = KwotaPonizejRachunkow(numer, dao::Currency::fromInteger(900));
    struct Przypadek {
        const char* kwota;
        std::optional<ui::Answer> odpowiedz;  // none: nothing is asked
        bool zapisany;
    };
    const Przypadek przypadki[] = {
        {"800", ui::Answer::No, false},
        {"950", std::nullopt, true},
        {"1000", std::nullopt, true},
        {"800", ui::Answer::Yes, true},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.kwota);
        const int pytania = int(user_->messages().size());
        const QString przed = Wartosc(QStringLiteral("SELECT WartBrutto FROM umumo")).toString();
        PolaUmowy p = Korekta(numer);
        p.wartBrutto = dao::Currency::fromText(QString::fromLatin1(c.kwota));
        if (c.odpowiedz) user_->queueMessage(*c.odpowiedz);
        const WynikZapisu w = Zapisz(p);
        EXPECT_EQ(w.zapisany, c.zapisany);
        EXPECT_EQ(user_->messages().size(), pytania + (c.odpowiedz ? 1 : 0));
        if (c.odpowiedz) {
            EXPECT_EQ(Pytania().last(), pytanie);
        }
        if (!c.zapisany) {
            EXPECT_EQ(w.fokus, Fokus::WartBrutto);
            EXPECT_EQ(Wartosc(QStringLiteral("SELECT WartBrutto FROM umumo")).toString(), przed);
        }
    }
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT WartBrutto FROM umumo")).toDouble(), 800.0);
}

// The bills' sum the question compares and names is the one their list adds: each bill at the
// grosz it prints, half grosze another program stored away from zero.
TEST_F(WieluUzytkownikowTest, TheBillsSumAsksAtTheGroszeTheBillsPrint) {
    Numeracja(true, true);
    const struct {
        std::vector<double> rachunki;
        const char* kwota;
        const char* suma;  // the sum the question names; nullptr: nothing is asked
    } przypadki[] = {
        {{300.005, 300.005}, "600.01", "600.02"},
        {{300.005, 300.005}, "600.02", nullptr},
        {{2.675, 2.675, 2.675}, "8.03", "8.04"},
        {{-0.005, 100.0}, "99.98", "99.99"},
        {{-0.005, 100.0}, "99.99", nullptr},
    };
    int n = 0;
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.kwota);
        const QString numer = QStringLiteral("%1/06/2024").arg(++n);
        Umowa(numer, QDate(2024, 6, 1));  // 1000 zł
        for (size_t i = 0; i < c.rachunki.size(); ++i)
            Rachunek(QStringLiteral("R%1/%2").arg(n).arg(i + 1), numer, c.rachunki[i]);
        const int pytania = int(user_->messages().size());
        PolaUmowy p = Korekta(numer);
        p.wartBrutto = dao::Currency::fromText(QString::fromLatin1(c.kwota));
        if (c.suma) user_->queueMessage(ui::Answer::No);
        const WynikZapisu w = Zapisz(p);
        EXPECT_EQ(w.zapisany, !c.suma);
        ASSERT_EQ(user_->messages().size(), pytania + (c.suma ? 1 : 0));
        if (c.suma) {
            EXPECT_EQ(Pytania().last().toStdString(),
                      KwotaPonizejRachunkow(numer, dao::Currency::fromText(QString::fromLatin1(c.suma))).toStdString());
        }
    }
}

// A bill whose amount the program cannot read leaves the bills' sum unknown: lowering the contract's
// amount asks, naming that bill, instead of ending in the error report; raising it asks nothing.
TEST_F(WieluUzytkownikowTest, ABillItCannotReadLeavesTheSumUnknownAndLoweringAsks) {
    Numeracja(true, true);
    const struct {
        const char* zapisana;  // what another program stored in the second bill
        const char* kwota;
        bool pyta;
    } przypadki[] = {
        {"'abc'", "900.00", true},
        {"1e300", "900.00", true},
        {"'abc'", "1100.00", false},
    };
    int n = 0;
    for (const auto& c : przypadki) {
        SCOPED_TRACE(std::string(c.zapisana) + " " + c.kwota);
        const QString numer = QStringLiteral("%1/07/2024").arg(++n);
        Umowa(numer, QDate(2024, 7, 1));  // 1000 zł
        Rachunek(QStringLiteral("S%1/1").arg(n), numer, 100.0);
        const QString zly = QStringLiteral("S%1/2").arg(n);
        Rachunek(zly, numer, 100.0);
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1 WHERE numer = ?").arg(QLatin1String(c.zapisana)),
                     {zly});
        const int pytania = int(user_->messages().size());
        PolaUmowy p = Korekta(numer);
        p.wartBrutto = dao::Currency::fromText(QString::fromLatin1(c.kwota));
        if (c.pyta) user_->queueMessage(ui::Answer::No);
        const WynikZapisu w = Zapisz(p);
        EXPECT_EQ(w.zapisany, !c.pyta);
        ASSERT_EQ(user_->messages().size(), pytania + (c.pyta ? 1 : 0));
        if (c.pyta) {
            EXPECT_EQ(Pytania().last().toStdString(), KwotaObnizonaSumaNieznana(numer, {zly}).toStdString());
        }
    }
}

// A last document whose number has the value 0 is a last document all the same.
TEST_F(WieluUzytkownikowTest, TheEarlierDateIsAskedAlsoAfterANumberOfValueZero) {
    Numeracja(false, true);
    Umowa(QStringLiteral("A"), QDate(2024, 6, 20));
    PolaUmowy p = Pola(QStringLiteral("B"));
    user_->queueMessage(ui::Answer::No);
    EXPECT_FALSE(Zapisz(p).zapisany);
    ASSERT_FALSE(Pytania().isEmpty());
    EXPECT_TRUE(Pytania().last().startsWith(kWczesniejsza));
    EXPECT_EQ(IleUmow(), 1);
}

// The delete decides from the stored contract and the rights as they are inside its write: another
// user who took the contract over, or a register made view-only, after the list was read stops it.
TEST_F(WieluUzytkownikowTest, DeleteChecksTheStoredAuthorAndRights) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    Umowa(QStringLiteral("3/06/2024"), QDate(2024, 6, 3));
    db().Execute(QStringLiteral("UPDATE umumo SET Indoso = 'AD'"));
    const auto par = [&](const QString& key, const QString& value) {
        return Inny(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"), {key, value});
    };
    ASSERT_EQ(par(session::KluczWlasne(QStringLiteral("AD")), QStringLiteral("1")), 0);
    ASSERT_EQ(Inny(QStringLiteral("UPDATE umumo SET Indoso = 'XY' WHERE Numer = '1/06/2024'")), 0);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("1/06/2024")), Usuniecie::BezUprawnien);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("3/06/2024")), Usuniecie::Usunieta);
    ASSERT_EQ(par(session::KluczUpr(QStringLiteral("AD")), QStringLiteral("%1p,").arg(rejestr())), 0);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("2/06/2024")), Usuniecie::BezUprawnien);
    EXPECT_EQ(IleUmow(), 2);
}

}  // namespace
}  // namespace umowytest
