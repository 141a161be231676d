// The contract save: its checks in order, the number drawn at the save, corrections replacing
// only their own document, and nothing written on a refusal.
#include "contracts/kartoteka.h"
#include "contracts/tekst.h"
#include "contracts/zapis.h"
#include "definitions/numeracja.h"
#include "platform/dao/kwotalimit.h"
#include "platform/rtf/rtf.h"
#include "session/rejestry.h"
#include "session/session.h"
#include "umowytest.h"

using namespace contracts;

namespace umowytest {
namespace {

// Wraps ZapiszUmowe with the fixture's database handle and a fixed label, and adds a reader for
// one column of one contract in the fixture's register.
class ZapisTest : public UmowyTest {
protected:
    WynikZapisu Zapisz(PolaUmowy& p) { return ZapiszUmowe(baza(), p, QStringLiteral("Umowa [Nowa]:ZapiszDokument")); }
    QString Kolumna(const QString& numer, const char* kolumna) {
        // The column name is spliced into the SQL text, while the register and number are bound.
        // Callers compare the result before and after a save, so a missing row gives the same
        // value both times.
        return Wartosc(QStringLiteral("SELECT %1 FROM umumo WHERE Indrum = ? AND Numer = ?").arg(QLatin1String(kolumna)),
                       {rejestr(), numer})
            .toString();
    }
};

// SetUp leaves automatic numbering on and editing off, so the number shown on the form is not
// kept. Because 1/06/2024 is already stored, the save draws 2/06/2024 and writes it back into
// p.numer.
TEST_F(ZapisTest, NewContractTakesTheNumberDrawnAtTheSaveAndItsFilledText) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    PolaUmowy p = Pola(QStringLiteral("1/06/2024"));  // shown before another contract took it
    const WynikZapisu w = Zapisz(p);
    ASSERT_TRUE(w.zapisany) << Pytania().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.tryb, QStringLiteral("Nowy"));
    EXPECT_EQ(p.numer, QStringLiteral("2/06/2024"));
    EXPECT_EQ(Kolumna(QStringLiteral("1/06/2024"), "Przedmiot"), QStringLiteral("inna"));
    // The author is the logged-in user id from SetUp, and the month and year come from the form's
    // date, 2024-06-10.
    EXPECT_EQ(Kolumna(p.numer, "Indoso"), QStringLiteral("AD"));
    EXPECT_EQ(Kolumna(p.numer, "miesiac"), QStringLiteral("6"));
    EXPECT_EQ(Kolumna(p.numer, "rok"), QStringLiteral("2024"));
    EXPECT_EQ(Kolumna(p.numer, "Dniplat"), QStringLiteral("14"));
    EXPECT_FALSE(QVariant(Kolumna(p.numer, "wskzam")).toBool());
    // The stored text is RTF filled from the definition's template. Its plain text must name the
    // drawn number and contain no '@', meaning no placeholder like @UmowaNumer is left unfilled.
    const QString tekst = rtf::PlainText(Kolumna(p.numer, "UmoTresc"));
    EXPECT_TRUE(tekst.contains(QStringLiteral("UMOWA ZLECENIE nr 2/06/2024"))) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QLatin1Char('@'))) << tekst.toStdString();
    // The user learns that the number shown went to another document.
    EXPECT_EQ(Pytania(), QStringList{definitions::NumerNadanyInnemu(QStringLiteral("1/06/2024"), p.numer)});
}

// Manual numbering keeps "A/1" as typed.
TEST_F(ZapisTest, AnAmountOfZeroIsSavedAndEmptyTextsAreStoredAsTheRowWants) {
    Numeracja(false, true);
    PolaUmowy p = Pola(QStringLiteral("A/1"));
    p.wartBrutto = dao::Currency();
    p.dni.clear();
    p.terplat.clear();
    p.uwagi.clear();
    p.przedmiot = QStringLiteral("");
    ASSERT_TRUE(Zapisz(p).zapisany);
    // An unset amount is stored as 0, and empty days are stored as 0, while the empty payment date
    // and notes become NULL and the empty subject comes back as an empty string, not NULL.
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT WartBrutto FROM umumo WHERE Numer = 'A/1'")).toDouble(), 0.0);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Dniplat FROM umumo WHERE Numer = 'A/1'")).toDouble(), 0.0);
    EXPECT_TRUE(dao::IsNull(Wartosc(QStringLiteral("SELECT Terplat FROM umumo WHERE Numer = 'A/1'"))));
    EXPECT_TRUE(dao::IsNull(Wartosc(QStringLiteral("SELECT Uwagi FROM umumo WHERE Numer = 'A/1'"))));
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Przedmiot FROM umumo WHERE Numer = 'A/1'")), QVariant(QString()));
}

// The largest amount allowed is stored and read back to the grosz, by the row and by the list.
TEST_F(ZapisTest, AnAmountAtTheLimitIsStoredAndReadBackExactly) {
    Numeracja(false, true);
    PolaUmowy p = Pola(QStringLiteral("A/1"));
    p.wartBrutto = dao::kKwotaNajwieksza;
    ASSERT_TRUE(Zapisz(p).zapisany);
    // Reading the value back through ToCurrency must give the exact limit, so no grosz is lost on
    // the way to the row and back.
    EXPECT_EQ(dao::ToCurrency(Wartosc(QStringLiteral("SELECT WartBrutto FROM umumo WHERE Numer = 'A/1'"))),
              dao::kKwotaNajwieksza);
}

// One refusal case: a trace name, a change made to the form or the database, the expected message
// text, and the field that should get focus.
struct Odmowa {
    const char* nazwa;
    std::function<void(PolaUmowy&)> zmiana;
    QString komunikat;
    Fokus fokus;
};

// Manual numbering keeps "B/1", which lets the "istniejacy" case collide with a row it inserts
// itself.
TEST_F(ZapisTest, EveryRefusalNamesItsReasonAndWritesNothing) {
    Numeracja(false, true);
    const Odmowa przypadki[] = {
        {"numer", [](PolaUmowy& p) { p.numer.clear(); }, kNumerBrak, Fokus::Brak},
        {"data", [](PolaUmowy& p) { p.data.reset(); }, kDataBrak, Fokus::Data},
        {"kwota", [](PolaUmowy& p) { p.wartBrutto.reset(); }, kKwotaBrak, Fokus::WartBrutto},
        {"litery", [](PolaUmowy& p) { p.wartBruttoBledna = true; }, kKwotaBrak, Fokus::WartBrutto},
        {"kwota poza zakresem", [](PolaUmowy& p) { p.wartBrutto = dao::Currency::fromInteger(10'000'000'000); },
         dao::KwotaPozaZakresem(QStringLiteral("Kwota umowy")), Fokus::WartBrutto},
        {"kwota poza zakresem waluty", [](PolaUmowy& p) { p.wartBrutto = dao::Currency::fromUnits(9223372036854775800); },
         dao::KwotaPozaZakresem(QStringLiteral("Kwota umowy")), Fokus::WartBrutto},
        {"ujemna kwota poza zakresem", [](PolaUmowy& p) { p.wartBrutto = -dao::Currency::fromText(u"99999999999999,99"); },
         dao::KwotaPozaZakresem(QStringLiteral("Kwota umowy")), Fokus::WartBrutto},
        {"biorca", [](PolaUmowy& p) { p.indbio = 0; }, kBiorcaBrak, Fokus::Biorca},
        {"okres odwrocony",
         [](PolaUmowy& p) {
             // The start date is one day after the end date, and the message names the end date
             // first (29.06) and the start date second (30.06).
             p.dataod = QDate(2024, 6, 30);
             p.datado = QDate(2024, 6, 29);
         },
         QStringLiteral("Data zakończenia umowy (29.06.2024) jest wcześniejsza od daty rozpoczęcia (30.06.2024). "
                        "Popraw okres obowiązywania umowy i spróbuj ponownie."),
         Fokus::Datado},
        {"okres", [](PolaUmowy& p) { p.data = QDate(2031, 1, 5); },
         QStringLiteral("Data dokumentu nie należy do zdefiniowanych okresów obliczeniowych bazy. Zmień datę lub "
                        "zdefiniuj okres obliczeniowy dla podanej daty. Definicja okresów obliczeniowych - patrz: menu "
                        "Słownik polecenie Okresy obliczeniowe."),
         Fokus::Brak},
        {"zamkniety",
         [this](PolaUmowy&) { Umowa(QStringLiteral("Z/1"), QDate(2024, 6, 2), QStringLiteral("z"), true); },
         definitions::kMiesiacZamkniety, Fokus::Brak},
        {"definicja", [](PolaUmowy& p) { p.indumo.reset(); }, kDefinicjaBrak, Fokus::Brak},
        {"szablon",
         [this](PolaUmowy&) {
             // Removing every definition's template makes the save refuse with focus on the text
             // field. The loop's cleanup gives the template back.
             db().Execute(QStringLiteral("UPDATE swumo SET UmoTresc = NULL"));
         },
         kSzablonBrak, Fokus::UmoTresc},
        {"istniejacy", [this](PolaUmowy&) { Umowa(QStringLiteral("B/1"), QDate(2024, 6, 2)); },
         NumerIstnieje(QStringLiteral("B/1")), Fokus::Brak},
    };
    for (const Odmowa& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // Every case starts from a fresh form. The "zamkniety" and "istniejacy" changes insert
        // rows before the counts below are taken, so those rows count as already present.
        PolaUmowy p = Pola(QStringLiteral("B/1"));
        c.zmiana(p);
        const int przed = IleUmow();
        const QString przedmiot = Kolumna(QStringLiteral("B/1"), "Przedmiot");
        // At most one question is answered. Cases that ask nothing leave this answer pending, and
        // the drain after the check removes it so it cannot answer a later case's question.
        user_->queueMessage(ui::Answer::No);  // to the one question a refusal may ask
        const WynikZapisu w = Zapisz(p);
        EXPECT_FALSE(w.zapisany);
        EXPECT_EQ(w.fokus, c.fokus);
        EXPECT_EQ(IleUmow(), przed);
        EXPECT_EQ(Kolumna(QStringLiteral("B/1"), "Przedmiot"), przedmiot);
        ASSERT_FALSE(user_->messages().isEmpty());
        // The last message shown must be the refusal itself, not an earlier question.
        EXPECT_EQ(user_->messages().last().text, c.komunikat);
        while (user_->pendingAnswers() > 0) user_->message({});
        // The table is emptied for the next case, and any template left NULL gets a non-null text
        // so later cases are not refused for a missing template.
        db().Execute(QStringLiteral("DELETE FROM umumo"));
        db().Execute(QStringLiteral("UPDATE swumo SET UmoTresc = 'x' WHERE UmoTresc IS NULL"));
    }
}

// numerPoprzedni and rejestrPoprzedni mark the form as a correction of the stored 1/06/2024.
// dokZmieniony makes the save ask before replacing it, and answering No leaves the row as it was.
TEST_F(ZapisTest, ACorrectionReplacesItsOwnDocumentAndAsksWhenItWasChanged) {
    Numeracja(true, true);
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    PolaUmowy p = Pola(QStringLiteral("1/06/2024"));
    p.numerPoprzedni = QStringLiteral("1/06/2024");
    p.rejestrPoprzedni = rejestr();
    p.dokZmieniony = true;
    user_->queueMessage(ui::Answer::No);
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Kolumna(QStringLiteral("1/06/2024"), "Przedmiot"), QStringLiteral("inna"));
    EXPECT_EQ(Pytania().last(), QStringLiteral("Dokument nr 1/06/2024 został zmieniony. Zapisać aktualną wersję dokumentu?"));
    EXPECT_EQ(user_->messages().last().defaultButton, 1);

    user_->queueMessage(ui::Answer::Yes);
    const WynikZapisu w = Zapisz(p);
    ASSERT_TRUE(w.zapisany);
    // A correction reports "Popraw", where a new contract reports "Nowy".
    EXPECT_EQ(w.tryb, QStringLiteral("Popraw"));
    EXPECT_EQ(IleUmow(), 1);
    EXPECT_EQ(Kolumna(QStringLiteral("1/06/2024"), "Przedmiot"), QStringLiteral("Projekt wnętrza"));

    // A new number moves the row; nothing is asked for an unchanged form.
    p.numer = QStringLiteral("7/06/2024");
    // With a new number and an unchanged form, the same row is renamed to 7/06/2024 without a
    // question, and the count stays at 1.
    p.dokZmieniony = false;
    const int pytania = user_->messages().size();
    ASSERT_TRUE(Zapisz(p).zapisany);
    EXPECT_EQ(user_->messages().size(), pytania);
    EXPECT_EQ(Ile(QStringLiteral("SELECT 1 FROM umumo WHERE Numer = '7/06/2024'")), 1);
    EXPECT_EQ(IleUmow(), 1);
}

// The occupied-number check runs before the bills check: the first save targets 2/06/2024 and
// reports the existing number even though 1/06/2024 has a bill.
TEST_F(ZapisTest, ACorrectionNeverTakesAnotherDocumentsNumberOrRenumbersAContractWithBills) {
    Numeracja(true, true);
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2), QStringLiteral("druga"));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 0.0);
    PolaUmowy p = Pola(QStringLiteral("2/06/2024"));
    p.numerPoprzedni = QStringLiteral("1/06/2024");
    p.rejestrPoprzedni = rejestr();
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), NumerIstnieje(QStringLiteral("2/06/2024")));
    p.numer = QStringLiteral("9/06/2024");
    // A free number is refused too, because 1/06/2024 has bill R1, even though R1's amount is 0.
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), NumerZRachunkami(QStringLiteral("1/06/2024")));
    EXPECT_EQ(Kolumna(QStringLiteral("2/06/2024"), "Przedmiot"), QStringLiteral("druga"));
    EXPECT_EQ(IleUmow(), 2);
    // Under its own number a contract with bills is corrected.
    p.numer = QStringLiteral("1/06/2024");
    EXPECT_TRUE(Zapisz(p).zapisany);
    EXPECT_EQ(Kolumna(QStringLiteral("1/06/2024"), "Przedmiot"), QStringLiteral("Projekt wnętrza"));
}

// A previous register that does not match (rejestr() + 100) means no row here is replaced: K/2 is
// added beside K/1, and K/1 keeps its subject.
TEST_F(ZapisTest, ACorrectionOfAnotherRegisterIsSavedAsANewContract) {
    Numeracja(false, true);
    Umowa(QStringLiteral("K/1"), QDate(2024, 6, 1));
    PolaUmowy p = Pola(QStringLiteral("K/2"));
    p.numerPoprzedni = QStringLiteral("K/1");
    p.rejestrPoprzedni = rejestr() + 100;
    ASSERT_TRUE(Zapisz(p).zapisany);
    EXPECT_EQ(IleUmow(), 2);
    EXPECT_EQ(Kolumna(QStringLiteral("K/1"), "Przedmiot"), QStringLiteral("inna"));
}

// With edycja set, the text is stored exactly as given, including the unfilled @UmowaNumer, and
// the row's Edycja flag is true.
TEST_F(ZapisTest, AnIndividualTextIsStoredAsItStands) {
    Numeracja(false, true);
    PolaUmowy p = Pola(QStringLiteral("I/1"));
    p.edycja = true;
    p.umoTresc = QStringLiteral("{\\rtf1 Własna treść @UmowaNumer}");
    ASSERT_TRUE(Zapisz(p).zapisany);
    EXPECT_EQ(Kolumna(QStringLiteral("I/1"), "UmoTresc"), p.umoTresc);
    EXPECT_TRUE(QVariant(Kolumna(QStringLiteral("I/1"), "Edycja")).toBool());
}

TEST_F(ZapisTest, AnEarlierDateThanTheLastDocumentIsAskedAbout) {
    Numeracja(false, true);
    // The last stored document is dated 20.06 and the form's date is 10.06. The earlier date asks
    // a question: No refuses with focus on the date, and Yes saves.
    Umowa(QStringLiteral("5"), QDate(2024, 6, 20));
    PolaUmowy p = Pola(QStringLiteral("6"));
    user_->queueMessage(ui::Answer::No);
    const WynikZapisu w = Zapisz(p);
    EXPECT_FALSE(w.zapisany);
    EXPECT_EQ(w.fokus, Fokus::Data);
    EXPECT_TRUE(Pytania().last().startsWith(QStringLiteral("Data dokumentu jest wcześniejsza od daty ostanio zapisanego "
                                                           "dokumentu. Ostatni dokument zapisano w dniu: ")));
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_TRUE(Zapisz(p).zapisany);
}

// A bill blocks deletion even at 0.0, a closed contract cannot be deleted, and deleting the same
// contract a second time returns Brak. That leaves two rows.
TEST_F(ZapisTest, AContractWithAnyBillIsNotDeleted) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2), QStringLiteral("z"), true);
    Umowa(QStringLiteral("3/06/2024"), QDate(2024, 6, 3));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 0.0);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("1/06/2024")), Usuniecie::SaRachunki);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("2/06/2024")), Usuniecie::Zamknieta);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("3/06/2024")), Usuniecie::Usunieta);
    EXPECT_EQ(UsunUmowe(db(), rejestr(), QStringLiteral("3/06/2024")), Usuniecie::Brak);
    EXPECT_EQ(IleUmow(), 2);
}

// The stored row is closed and belongs to May. The correction keeps its own number and is refused
// with a message naming that number, and the row is unchanged.
TEST_F(ZapisTest, ACorrectionOfARowClosedMeanwhileIsRefusedNamingItsNumber) {
    Numeracja(true, true);
    Umowa(QStringLiteral("1/05/2024"), QDate(2024, 5, 1), QStringLiteral("inna"), true);
    PolaUmowy p = Pola(QStringLiteral("1/05/2024"));
    p.numerPoprzedni = QStringLiteral("1/05/2024");
    p.rejestrPoprzedni = rejestr();
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), QStringLiteral("Dokument nr 1/05/2024 należy do zamkniętego miesiąca. Zapis zabroniony."));
    EXPECT_EQ(Kolumna(QStringLiteral("1/05/2024"), "Przedmiot"), QStringLiteral("inna"));
}

TEST_F(ZapisTest, TheUsersRegisterAccessAndOwnDocumentsSwitchAreEnforced) {
    Numeracja(true, true);
    const auto par = [&](const QString& key, const QString& value) {
        // The parameters are written through the same database the save reads, so the next save
        // sees them.
        baza()->Execute(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"), {key, value});
    };
    // View only in this register: nothing is saved.
    par(session::KluczUpr(QStringLiteral("AD")), QStringLiteral("%1p,").arg(rejestr()));
    PolaUmowy p = Pola(QStringLiteral("1/06/2024"));
    // A register without edit rights refuses before anything is written, so the table stays empty.
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), session::kRejestrBezEdycji);
    EXPECT_EQ(IleUmow(), 0);

    // Editing allowed, but only one's own documents: another user's contract cannot be corrected.
    par(session::KluczUpr(QStringLiteral("AD")), QStringLiteral("%1e,").arg(rejestr()));
    par(session::KluczWlasne(QStringLiteral("AD")), QStringLiteral("1"));
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    // The contract's author becomes someone other than the logged user "AD", and the own-documents
    // switch then forbids correcting it.
    baza()->Execute(QStringLiteral("UPDATE umumo SET Indoso = 'XY'"));
    p = Pola(QStringLiteral("1/06/2024"));
    p.numerPoprzedni = p.numer;
    p.rejestrPoprzedni = rejestr();
    EXPECT_FALSE(Zapisz(p).zapisany);
    EXPECT_EQ(Pytania().last(), session::kTylkoWlasne);
    EXPECT_EQ(Kolumna(QStringLiteral("1/06/2024"), "Przedmiot"), QStringLiteral("inna"));
    // A new contract is one's own.
    PolaUmowy nowa = Pola(QStringLiteral("2/06/2024"));
    // A new contract's author is the logged user, so the own-documents switch does not stop it.
    // Automatic numbering draws its number after the stored 1/06/2024.
    EXPECT_TRUE(Zapisz(nowa).zapisany) << Pytania().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace umowytest
