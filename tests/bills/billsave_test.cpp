// The bill save: its checks in order, the number, the correction that replaces only its own bill,
// the paid date, and nothing written on any refusal.
#include "billdb.h"

#include "core/database.h"
#include "platform/dao/busy.h"
#include "support/dlugaoperacja.h"
#include "support/zapisujaca.h"

#include "bills/warunki.h"
#include "definitions/numeracja.h"
#include "platform/dao/kwotalimit.h"
#include "platform/rtf/rtf.h"
#include "schema/umrch.h"
#include "session/rejestry.h"
#include "session/session.h"

#include <QScopeGuard>

#include <functional>
#include <optional>

namespace {

using namespace billtest;
using bills::DaneRachunku;
using bills::WynikZapisu;
using Stan = bills::WynikZapisu::Stan;

// Every test starts with the default Kontrakt: 1/06/2024 for 3000.00, dated 1 June 2024, with the
// first contractor, so NowyRachunek proposes 3000.00.
class BillSaveTest : public BillDbTest {
protected:
    void SetUp() override {
        BillDbTest::SetUp();
        Umowa({});
    }
    // Reads the stored bill by number through the umrch schema. A missing number fails the
    // expectation and returns a default StoredBill so the test can go on.
    bills::StoredBill Zapisany(const QString& numer) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM umrch WHERE numer = ?"),
                                     dao::RecordsetType::ForwardOnly, {numer});
        EXPECT_FALSE(rs->IsEOF()) << numer.toStdString();
        const bills::StoredBill w = rs->IsEOF() ? bills::StoredBill{} : schema::umrch::Read(*rs);
        rs->Close();
        return w;
    }
};

// The first bill of June in the register takes the number 1/06/2024. The calculated boxes are
// stored as computed, and nothing is paid.
TEST_F(BillSaveTest, WritesTheBillWithItsCalculationNumberAndText) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    d.uwagi = QStringLiteral("Etap pierwszy");
    const WynikZapisu w = Zapisz(d);
    ASSERT_EQ(w.stan, Stan::Zapisany) << Komunikaty().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.tryb, QStringLiteral("Nowy"));
    EXPECT_EQ(w.numer, QStringLiteral("1/06/2024"));
    const bills::StoredBill r = Zapisany(w.numer);
    EXPECT_EQ(r.Inddok, QStringLiteral("RACH"));
    EXPECT_EQ(r.numumo, QStringLiteral("1/06/2024"));
    // The gross stored is the proposed 3000.00, and the net is the amount to pay.
    EXPECT_EQ(r.WartBrutto, dao::Currency::fromInteger(3000));
    EXPECT_EQ(r.WartNetto, d.kalkulacja[bills::Box::txtDoWyplaty]);
    EXPECT_EQ(r.PodZaliczka, d.kalkulacja[bills::Box::txtPodZaliczka]);
    EXPECT_EQ(r.UbSpoFirWart, d.kalkulacja[bills::Box::txtUbSpoFirWart]);
    EXPECT_TRUE(r.UbSpoPraLicz && r.UbZdPraLicz && r.UbSpoFirLicz);
    EXPECT_EQ(r.Zaplacono, dao::Currency{});
    EXPECT_FALSE(r.Datazaplaty);
    EXPECT_FALSE(r.Dniplat);
    EXPECT_EQ(r.miesiac, 6);
    EXPECT_EQ(r.Rok, 2024);
    EXPECT_EQ(r.Indoso, QStringLiteral("AD"));
    EXPECT_EQ(r.Uwagi, QStringLiteral("Etap pierwszy"));
    EXPECT_TRUE(r.RachStandard);
    // The template's fields are filled in: the number appears and no @Rach field is left.
    EXPECT_TRUE(r.RachTresc.contains(QStringLiteral("1/06/2024")));
    EXPECT_FALSE(r.RachTresc.contains(QStringLiteral("@Rach")));
    // A save with nothing to ask tells the user nothing.
    EXPECT_TRUE(user_->messages().isEmpty());
}

// d holds a copy of the calculation, so the typed −500.00 reaches it only when calc_'s state is
// copied again.
TEST_F(BillSaveTest, NegativeBillIsAcceptedAsComputed) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    calc_.setValue(bills::Box::txtWartBrutto, -dao::Currency::fromInteger(500));
    d.kalkulacja = calc_.state();
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    const bills::StoredBill r = Zapisany(d.numer);
    EXPECT_EQ(r.WartBrutto, -dao::Currency::fromInteger(500));
    EXPECT_EQ(r.WartNetto, d.kalkulacja[bills::Box::txtDoWyplaty]);
    EXPECT_EQ(r.PodZaliczka, d.kalkulacja[bills::Box::txtPodZaliczka]);
}

TEST_F(BillSaveTest, UnchangedFormWritesNothing) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    // false marks the form unchanged. The result is Niezmieniony, which still counts as success,
    // and no row is written.
    const WynikZapisu w = bills::ZapiszRachunek(baza(), d, false, QString(), QStringLiteral("Rachunek [Nowy]"));
    EXPECT_EQ(w.stan, Stan::Niezmieniony);
    EXPECT_TRUE(bool(w));
    EXPECT_EQ(Rachunki(), 0);
}

// Only the first failing check speaks; nothing is written.
TEST_F(BillSaveTest, ChecksRefuseInOrderAndWriteNothing) {
    // A second contract for the second contractor, plus a closed May bill on it, give the "another
    // contractor" and "closed month" cases something to meet.
    Kontrakt inna;
    inna.numer = QStringLiteral("2/06/2024");
    inna.indbio = zleceniobiorca(1);
    Umowa(inna);
    Rachunek(QStringLiteral("9/05/2024"), QStringLiteral("2/06/2024"), QStringLiteral("10"), QDate(2024, 5, 3), true);
    struct Przypadek {
        const char* nazwa;
        std::function<void(DaneRachunku&)> zmiana;
        QString komunikat;
        QString fokus;
    };
    // Each change also breaks the next check in order: the number case clears the date, the date
    // case the contractor, and the contractor case the contract. So each expected message proves
    // the earlier check runs first.
    const QList<Przypadek> przypadki = {
        {"number", [](DaneRachunku& d) { d.numer.clear(); d.data.reset(); },
         QStringLiteral("Wprowadź numer dokumentu i spróbuj ponownie."), QStringLiteral("txtNumer")},
        {"date", [](DaneRachunku& d) { d.data.reset(); d.indbio.reset(); },
         QStringLiteral("Wprowadź datę wystawienia rachunku i spróbuj ponownie."), QStringLiteral("txtData")},
        {"contractor", [](DaneRachunku& d) { d.indbio.reset(); d.numumo.clear(); },
         QStringLiteral("Wybierz zleceniobiorcę i spróbuj ponownie. Jeżeli lista jest pusta - wprowadź umowę."),
         QStringLiteral("cmbIndbio")},
        {"contract", [](DaneRachunku& d) { d.numumo.clear(); },
         QStringLiteral("Wybierz umowę i spróbuj ponownie."), QStringLiteral("cmbIndumo")},
        {"bill amount beyond the limit",
         [](DaneRachunku& d) {
             // 10 000 000 000 is beyond the storable amount. The date is also moved to 2031, so
             // the amount check is shown to run before the period check.
             d.kalkulacja[bills::Box::txtWartBrutto] = d.kalkulacja[bills::Box::txtKwotaRach] =
                 dao::Currency::fromInteger(10'000'000'000);
             d.data = QDate(2031, 1, 5);
         },
         dao::KwotaPozaZakresem(QStringLiteral("Kwota rachunku")), QStringLiteral("txtWartBrutto")},
        {"contribution beyond the limit",
         [](DaneRachunku& d) { d.kalkulacja[bills::Box::txtUbEmFirWart] = dao::Currency::fromText(u"922337203685477,58"); },
         dao::KwotaPozaZakresem(QStringLiteral("Ubezpieczenie emerytalne - pracodawca")), QStringLiteral("txtUbEmFirWart")},
        {"amount to pay beyond the limit",
         [](DaneRachunku& d) { d.kalkulacja[bills::Box::txtDoWyplaty] = -dao::Currency::fromText(u"99999999999999,99"); },
         dao::KwotaPozaZakresem(QStringLiteral("Do wypłaty")), QStringLiteral("txtDoWyplaty")},
        {"period", [](DaneRachunku& d) { d.data = QDate(2031, 1, 5); }, QString(), QStringLiteral("txtData")},
        {"closed month", [](DaneRachunku& d) { d.data = QDate(2024, 5, 20); }, definitions::kMiesiacZamkniety,
         QString()},
        {"another contractor", [](DaneRachunku& d) { d.numumo = QStringLiteral("2/06/2024"); },
         bills::KomunikatInnyZleceniobiorca(QStringLiteral("2/06/2024")), QStringLiteral("cmbIndumo")},
    };
    // Each case starts from a fresh bill. The row and message counts taken before it show that
    // exactly one message came and nothing was stored.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const int przed = Rachunki();
        const int pytania = int(user_->messages().size());
        DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
        p.zmiana(d);
        const WynikZapisu w = Zapisz(d);
        EXPECT_EQ(w.stan, Stan::Odmowa);
        EXPECT_EQ(w.fokus, p.fokus);
        ASSERT_EQ(user_->messages().size(), pytania + 1);
        // The period case's text is not pinned, and the closed month refuses with no focus.
        if (!p.komunikat.isEmpty()) { EXPECT_EQ(user_->messages().last().text, p.komunikat); }
        EXPECT_EQ(Rachunki(), przed);
    }
}

// Every stored amount up to the limit is written and read back to the grosz.
TEST_F(BillSaveTest, AmountsAtTheLimitAreStoredExactly) {
    // Stores kKwotaNajwieksza in both signs. With the tick set, Zaplacono takes the amount to pay,
    // so it is stored at the limit too.
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    d.kalkulacja[bills::Box::txtWartBrutto] = d.kalkulacja[bills::Box::txtKwotaRach] = dao::kKwotaNajwieksza;
    d.kalkulacja[bills::Box::txtUbFGFirWart] = -dao::kKwotaNajwieksza;
    d.kalkulacja[bills::Box::txtDoWyplaty] = dao::kKwotaNajwieksza;
    d.zaplacono = true;
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    const bills::StoredBill w = Zapisany(d.numer);
    EXPECT_EQ(w.WartBrutto, dao::kKwotaNajwieksza);
    EXPECT_EQ(w.UbFGFirWart, -dao::kKwotaNajwieksza);
    EXPECT_EQ(w.WartNetto, dao::kKwotaNajwieksza);
    EXPECT_EQ(w.Zaplacono, dao::kKwotaNajwieksza);
}

TEST_F(BillSaveTest, NewBillUnderAnExistingNumberIsRefusedNamingIt) {
    Rachunek(QStringLiteral("7/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    d.numer = QStringLiteral("7/06/2024");
    EXPECT_EQ(Zapisz(d).stan, Stan::Odmowa);
    // Only the existing-number message is shown; the stored bill keeps its 100.00.
    EXPECT_EQ(Komunikaty(), QStringList{bills::KomunikatNumerIstnieje(QStringLiteral("7/06/2024"))});
    EXPECT_EQ(Zapisany(QStringLiteral("7/06/2024")).WartBrutto, dao::Currency::fromInteger(100));
    EXPECT_EQ(Rachunki(), 1);
}

TEST_F(BillSaveTest, FixedNumberingTakesAFreshNumberAtSave) {
    // Numbering is not editable here, so the typed 55/06/2024 is replaced at save by the next
    // number, which is written back into d.numer.
    session::UstawRejestr({.RejestrId = rejestr(), .RejestrNumAuto = true, .RejestrNumEdycja = false});
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    d.numer = QStringLiteral("55/06/2024");
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    EXPECT_EQ(d.numer, QStringLiteral("1/06/2024"));
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM umrch WHERE numer = '1/06/2024'")), 1);
}

TEST_F(BillSaveTest, EarlierDateThanTheLastBillAsksFirst) {
    Rachunek(QStringLiteral("1/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 5));
    // Dated 3 June, before the stored bill of 5 June, so the save asks first.
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"), QDate(2024, 6, 3));
    // No refuses with the focus on the date and stores nothing; the same save answered Yes stores
    // the bill.
    user_->queueMessage(ui::Answer::No);
    const WynikZapisu w = Zapisz(d);
    EXPECT_EQ(w.stan, Stan::Odmowa);
    EXPECT_EQ(w.fokus, QStringLiteral("txtData"));
    ASSERT_EQ(user_->messages().size(), 1);
    // The date as the contract's same question writes it, not in the locale's "5.06.2024" form.
    EXPECT_EQ(user_->messages()[0].text, QStringLiteral("Data dokumentu jest wcześniejsza od daty ostanio zapisanego "
                                                        "dokumentu. Ostatni dokument zapisano w dniu: 05.06.2024. "
                                                        "Zapisać dokument?"));
    EXPECT_EQ(Rachunki(), 1);
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_EQ(Zapisz(d).stan, Stan::Zapisany);
    EXPECT_EQ(Rachunki(), 2);
}

TEST_F(BillSaveTest, DefinitionWithoutTemplateAsksForTheStandardOne) {
    // No definition has a template: RachStandard is off and there is no text.
    db().Execute(QStringLiteral("UPDATE swumo SET RachStandard = 0, RachTresc = NULL"));
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    // The save asks whether to use the standard bill; No refuses, and Yes stores it.
    user_->queueMessage(ui::Answer::No);
    EXPECT_EQ(Zapisz(d).stan, Stan::Odmowa);
    EXPECT_EQ(Rachunki(), 0);
    user_->queueMessage(ui::Answer::Yes);
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    // Accepted: a standard bill with its text, never an empty printout.
    const bills::StoredBill r = Zapisany(d.numer);
    EXPECT_TRUE(r.RachStandard);
    const QString tekst = rtf::PlainText(r.RachTresc);
    EXPECT_TRUE(tekst.contains(QStringLiteral("RACHUNEK nr ") + d.numer)) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Do wypłaty:"))) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QLatin1Char('@'))) << tekst.toStdString();
}

// Which text a bill carries is not guessed from a standard-bill switch that cannot be read: the
// save is refused naming the definition's field, and nothing is stored.
TEST_F(BillSaveTest, AStandardBillSwitchThatCannotBeReadStopsTheSaveNamingIt) {
    // Reads the definition's name as the message shows it, symbol and name joined with SQLite's
    // ||; the update below changes every definition.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT symbol || ' - ' || nazwa FROM swumo"), dao::RecordsetType::ForwardOnly);
    const QString definicja = rs->Get(0).toString();
    rs->Close();
    // A text, a blob and a text with trailing characters, none of which can be read as the switch.
    for (const char* zapisane : {"'tak'", "X'01'", "'-1x'"}) {
        SCOPED_TRACE(zapisane);
        db().Execute(QStringLiteral("UPDATE swumo SET RachStandard = %1").arg(QLatin1String(zapisane)));
        DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
        const qsizetype przed = Komunikaty().size();
        EXPECT_EQ(Zapisz(d).stan, Stan::Odmowa);
        ASSERT_EQ(Komunikaty().size(), przed + 1);
        EXPECT_EQ(Komunikaty().last(), QStringLiteral("Nie można zapisać rachunku: definicja umowy „%1” ma w polu "
                                                      "„Standardowy” wartość, której program nie może odczytać. Popraw "
                                                      "definicję umowy.")
                                           .arg(definicja));
        EXPECT_EQ(Rachunki(), 0);
    }
}

// A correction of a bill whose closed mark another program overwrote with something that is no
// Yes/No is told as the list's correction tells it (not reported as a program error), and the
// stored mark is kept.
TEST_F(BillSaveTest, ACorrectionOfABillWhoseClosedMarkCannotBeReadIsToldAndKeepsIt) {
    // The bill is stored first, then corrected to 1000.00.
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    const QString numer = d.numer;
    calc_.setValue(bills::Box::txtWartBrutto, dao::Currency::fromInteger(1000));
    d.kalkulacja = calc_.state();
    // Moved to an open month: such a mark closes the bill's own month, whose check it passes then.
    d.data = QDate(2024, 7, 10);
    for (const char* zapisane : {"'abc'", "X'01'", "'Tak'"}) {
        SCOPED_TRACE(zapisane);
        // Values in the closed mark that are not Yes/No: a text, a blob and a capitalised text.
        db().Execute(QStringLiteral("UPDATE umrch SET wskzam = %1").arg(QLatin1String(zapisane)));
        // quote() shows the stored value together with its type, and the amount is read as well,
        // so any rewrite of the row would show.
        auto quote = [&] {
            auto rs = db().OpenRecordset(QStringLiteral("SELECT quote(wskzam), WartBrutto FROM umrch"),
                                         dao::RecordsetType::ForwardOnly);
            const QString q = rs->Get(0).toString() + QLatin1Char(' ') + rs->Get(1).toString();
            rs->Close();
            return q;
        };
        const QString przed = quote();
        const qsizetype komunikaty = Komunikaty().size();
        EXPECT_EQ(Zapisz(d, numer).stan, Stan::Odmowa);
        ASSERT_EQ(Komunikaty().size(), komunikaty + 1);
        EXPECT_EQ(Komunikaty().last(), QStringLiteral("Wartość zapisana w polu „Zamknięty” nie jest wartością Tak/Nie. "
                                                      "Program nie może jej odczytać."));
        // The row is unchanged: mark and amount are as before the save.
        EXPECT_EQ(quote(), przed);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    }
}

TEST_F(BillSaveTest, CorrectionReplacesOnlyItsOwnBillAfterTheQuestion) {
    // Another bill of 100.00 on the same contract, so the new bill proposes 3000.00 − 100.00 =
    // 2900.00.
    Rachunek(QStringLiteral("5/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    const QString numer = d.numer;
    calc_.setValue(bills::Box::txtWartBrutto, dao::Currency::fromInteger(1000));
    d.kalkulacja = calc_.state();

    // The correction asks before replacing; No keeps the stored 2900.00.
    user_->queueMessage(ui::Answer::No);
    EXPECT_EQ(Zapisz(d, numer).stan, Stan::Odmowa);
    EXPECT_EQ(Zapisany(numer).WartBrutto, dao::Currency::fromInteger(2900));

    // Yes replaces only this bill; the other keeps its 100.00.
    user_->queueMessage(ui::Answer::Yes);
    const WynikZapisu w = Zapisz(d, numer);
    ASSERT_EQ(w.stan, Stan::Zapisany);
    EXPECT_EQ(w.tryb, QStringLiteral("Popraw"));
    EXPECT_EQ(user_->messages().last().text,
              QStringLiteral("Dokument nr ") + numer + QStringLiteral(" został zmieniony. Zapisać aktualną wersję dokumentu?"));
    EXPECT_EQ(Zapisany(numer).WartBrutto, dao::Currency::fromInteger(1000));
    EXPECT_EQ(Zapisany(QStringLiteral("5/06/2024")).WartBrutto, dao::Currency::fromInteger(100));
    EXPECT_EQ(Rachunki(), 2);

    // Renumbered onto the other stored bill: refused, both stay.
    d.numer = QStringLiteral("5/06/2024");
    EXPECT_EQ(Zapisz(d, numer).stan, Stan::Odmowa);
    EXPECT_EQ(user_->messages().last().text, bills::KomunikatNumerIstnieje(QStringLiteral("5/06/2024")));
    EXPECT_EQ(Rachunki(), 2);
}

TEST_F(BillSaveTest, CorrectionOfAClosedBillIsRefusedBeforeAnyQuestion) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    // Closed in May, its date now moved into the open June.
    db().Execute(QStringLiteral("UPDATE umrch SET wskzam = -1, miesiac = 5, Data = '2024-05-20'"));
    // No answer is queued: the refusal comes from the closed month, not from the question.
    EXPECT_EQ(Zapisz(d, d.numer).stan, Stan::Odmowa);
    EXPECT_EQ(Komunikaty().last(),
              QStringLiteral("Dokument nr ") + d.numer + QStringLiteral(" należy do zamkniętego miesiąca. Zapis zabroniony."));
    EXPECT_EQ(Rachunki(), 1);
}

TEST_F(BillSaveTest, FailedRowOfACorrectionLeavesTheStoredBill) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    d.kalkulacja.pit.clear();  // a required column left empty: the record check refuses
    // Yes answers the correction question, so the save reaches the row write, which is refused.
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_EQ(Zapisz(d, d.numer).stan, Stan::Odmowa);
    EXPECT_EQ(Rachunki(), 1);
    // The refused correction leaves the stored row with PIT-4.
    EXPECT_EQ(Zapisany(d.numer).PIT, QStringLiteral("PIT-4"));
}

TEST_F(BillSaveTest, PaidDateIsTakenOnlyWhenTheTickIsNew) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    d.zaplacono = true;
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    // First paid on the fixture's day, 20 June; Zaplacono takes the amount to pay.
    EXPECT_EQ(Zapisany(d.numer).Datazaplaty, QDate(2024, 6, 20).startOfDay());
    EXPECT_EQ(Zapisany(d.numer).Zaplacono, d.kalkulacja[bills::Box::txtDoWyplaty]);

    struct Krok {
        QDate dzien;
        bool zaplacono;
        std::optional<QDate> oczekiwana;
    };
    const Krok kroki[] = {{{2024, 6, 21}, true, QDate(2024, 6, 20)},  // stays paid: its day kept
                          {{2024, 6, 22}, false, std::nullopt},        // unpaid: no date
                          {{2024, 6, 23}, true, QDate(2024, 6, 23)}};  // paid again: that day
    for (const Krok& k : kroki) {
        // Each step saves on its own day and answers Yes to the correction question.
        user_->setNow(k.dzien.startOfDay());
        d.zaplacono = k.zaplacono;
        user_->queueMessage(ui::Answer::Yes);
        ASSERT_EQ(Zapisz(d, d.numer).stan, Stan::Zapisany);
        const bills::StoredBill r = Zapisany(d.numer);
        EXPECT_EQ(r.Datazaplaty, k.oczekiwana ? std::optional(k.oczekiwana->startOfDay()) : std::nullopt)
            << k.dzien.toString().toStdString();
        EXPECT_EQ(r.Zaplacono, k.zaplacono ? d.kalkulacja[bills::Box::txtDoWyplaty] : dao::Currency{});
    }
}

// The days and due date given are stored as given: 14 and 4 July 2024.
TEST_F(BillSaveTest, CorrectionKeepsTheDueDateItIsGiven) {
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    d.dni = QStringLiteral("14");
    d.terplat = QDate(2024, 7, 4);
    ASSERT_EQ(Zapisz(d).stan, Stan::Zapisany);
    EXPECT_EQ(Zapisany(d.numer).Dniplat, 14.0);
    EXPECT_EQ(Zapisany(d.numer).Terplat, QDate(2024, 7, 4).startOfDay());
}

TEST_F(BillSaveTest, RegisterAccessAndOwnDocumentsAreEnforced) {
    // Writes a dbpar row, replacing any row with the same key.
    const auto par = [&](const QString& key, const QString& value) {
        db().Execute(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"), {key, value});
    };
    // An access entry for user AD naming this register makes the save refuse with
    // kRejestrBezEdycji.
    par(session::KluczUpr(QStringLiteral("AD")), QStringLiteral("%1p,").arg(rejestr()));
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    EXPECT_EQ(Zapisz(d).stan, Stan::Odmowa);
    EXPECT_EQ(user_->messages().last().text, session::kRejestrBezEdycji);
    EXPECT_EQ(Rachunki(), 0);

    // The access entry is cleared and own-documents-only is set for AD; the stored bill then
    // belongs to another user, XY.
    par(session::KluczUpr(QStringLiteral("AD")), QString());
    par(session::KluczWlasne(QStringLiteral("AD")), QStringLiteral("1"));
    Rachunek(QStringLiteral("5/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    db().Execute(QStringLiteral("UPDATE umrch SET Indoso = 'XY'"));
    d.numer = QStringLiteral("5/06/2024");
    // The correction of another user's bill is refused, and the bill keeps its 100.00.
    EXPECT_EQ(Zapisz(d, d.numer).stan, Stan::Odmowa);
    EXPECT_EQ(user_->messages().last().text, session::kTylkoWlasne);
    EXPECT_EQ(Zapisany(QStringLiteral("5/06/2024")).WartBrutto, dao::Currency::fromInteger(100));
}

// The bill's template (its contract definition's text) read by the save on a file another user's
// long operation has just taken whole: the busy file is told plainly, nothing is stored, and the
// bill is not offered the standard text as if it had none. On the free file the same save stores
// the bill with its own text.
TEST_F(BillSaveTest, ATemplateThatCouldNotBeReadStopsTheSave) {
    // Installs the program's waits on the database. The guard removes the open and write waits
    // when the test ends, even after a failed ASSERT.
    core::BaseWaitInstall();
    const auto bezCzekania = qScopeGuard([] {
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
    });
    // The UZ definition gets its own template, so the save must read RachTresc.
    db().Execute(QStringLiteral("UPDATE swumo SET RachStandard = 0, RachTresc = '{\\rtf1 Rachunek wlasny}' "
                                "WHERE Indumo = ?"),
                 {definicja(QStringLiteral("UZ"))});
    std::optional<testsupport::DlugaOperacja> inny;
    bool wziety = false;  // taken once only
    const auto baza = std::make_shared<testsupport::Zapisujaca>(BillDbTest::baza());
    // Runs before each statement. The first statement naming RachTresc starts another user's long
    // operation on the same file, and only once.
    baza->przed = [&](const QString& sql) {
        if (wziety || !sql.contains(QStringLiteral("RachTresc"))) return;
        wziety = true;
        inny.emplace(db().Name());
    };
    DaneRachunku d = NowyRachunek(QStringLiteral("1/06/2024"));
    const WynikZapisu w = bills::ZapiszRachunek(baza, d, true, QString(), QStringLiteral("Rachunek [Nowy]"));
    // The long operation must have held the file during the save; it is released before the second
    // save.
    ASSERT_TRUE(inny && inny->trzyma());
    inny.reset();
    // The result is Blad, with only the write busy text told, one visible wait, no error report
    // and no row.
    EXPECT_EQ(w.stan, Stan::Blad);
    EXPECT_EQ(Komunikaty(), QStringList{dao::WriteBusyText()}) << "the busy file, and no question of a template";
    EXPECT_EQ(user_->waits().size(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(Rachunki(), 0);

    // The same bill on the free file stores its own template, not the standard one.
    ASSERT_EQ(bills::ZapiszRachunek(baza, d, true, QString(), QStringLiteral("Rachunek [Nowy]")).stan, Stan::Zapisany)
        << Komunikaty().join(u'|').toStdString();
    const bills::StoredBill r = Zapisany(d.numer);
    EXPECT_FALSE(r.RachStandard);
    EXPECT_TRUE(r.RachTresc.contains(QStringLiteral("Rachunek wlasny"))) << r.RachTresc.toStdString();
}

}  // namespace
