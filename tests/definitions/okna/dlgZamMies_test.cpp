// Month closing: the oldest open period closed and the latest closed one reopened for the
// contracts and bills of every register in one transaction, and saves into a closed month refused.
#include "definitions/dlgZamMies.h"

#include "definitions/numeracja.h"
#include "fixture.h"
#include "platform/controls/qorlist.h"
#include "definitions/rejestry.h"
#include "session/rejestry.h"
#include "support/inny.h"

#include <QKeyEvent>

namespace {

using definitions::dlgZamMies;

// Adds a second register, "Drugi", and seeds documents. January 2024 has three contracts (two in
// the first register, one in Drugi) and two bills (one per register), so five documents in all.
// February has one contract, March only a bill, and 2020 one contract.
class DlgZamMiesTest : public regtest::RejestrOknaTest {
protected:
    void SetUp() override {
        RejestrOknaTest::SetUp();
        // dodajRejestr returns the Indrum of the new register row.
        drugi_ = dodajRejestr(QStringLiteral("Drugi"), QStringLiteral("Numer/Rok[4]"));
        umowa(rejestr_, QStringLiteral("1/01/2024"), QDate(2024, 1, 10));
        umowa(rejestr_, QStringLiteral("2/01/2024"), QDate(2024, 1, 11));
        umowa(drugi_, QStringLiteral("1/2024"), QDate(2024, 1, 12));
        umowa(rejestr_, QStringLiteral("3/02/2024"), QDate(2024, 2, 5));
        // The month list shown by the dialog includes only 1.2024 and 2.2024, so this 2020
        // contract never appears as a period.
        umowa(rejestr_, QStringLiteral("1/01/2020"), QDate(2020, 1, 5));  // a period without its dboko row
        rachunek(rejestr_, QStringLiteral("1/01/2024"), QStringLiteral("1/01/2024"), QDate(2024, 1, 30));
        rachunek(drugi_, QStringLiteral("1/2024"), QStringLiteral("1/2024"), QDate(2024, 1, 30));
        // The March bill points at the February contract 3/02/2024, which leaves March with a bill
        // but no contract.
        rachunek(rejestr_, QStringLiteral("2/03/2024"), QStringLiteral("3/02/2024"), QDate(2024, 3, 2));
    }
    // Closed documents of a period: contracts + bills.
    qint64 zamkniete(int miesiac, int rok) {
        // Counts contracts and bills together; wskzam <> 0 treats any non-zero flag as closed, -1
        // included.
        return liczba(QStringLiteral("SELECT (SELECT COUNT(*) FROM umumo WHERE wskzam <> 0 AND miesiac = ? AND rok = ?) + "
                                     "(SELECT COUNT(*) FROM umrch WHERE wskzam <> 0 AND miesiac = ? AND Rok = ?)"),
                      {miesiac, rok, miesiac, rok});
    }
    // Collects the display text of each list entry in list order.
    static QStringList teksty(const controls::QorList& l) {
        QStringList t;
        for (const auto& e : l.entries()) t << e.text;
        return t;
    }
    QString okres(int miesiac) {
        return tekst(QStringLiteral("SELECT nazwa FROM dboko WHERE miesiac = ? AND rok = 2024"), {miesiac});
    }
    qint32 drugi_ = 0;
};

// Open periods are listed as "month.year - name [contracts]": January has 3 contracts and February
// 1. The close button names the oldest open month. Closing January marks all 5 documents in both
// tables and both registers, and tells the open bill list once.
TEST_F(DlgZamMiesTest, ClosesTheOldestAndReopensTheLatestInBothTables) {
    dlgZamMies d;
    EXPECT_EQ(teksty(*d.lstOtwarte), (QStringList{QStringLiteral("1.2024 - %1 [3]").arg(okres(1)),
                                                 QStringLiteral("2.2024 - %1 [1]").arg(okres(2))}));
    EXPECT_TRUE(teksty(*d.lstZamkniete).isEmpty());
    EXPECT_EQ(d.cmdZamknij->text(), QStringLiteral("&Zamknij 1.2024 ->"));
    EXPECT_EQ(d.cmdOtworz->text(), QStringLiteral("&Otwórz"));
    EXPECT_FALSE(d.cmdOtworz->isEnabled());

    // A fake window registered as karUMRCH records which refresh calls reach it.
    regtest::OknoListy rachunki(QStringLiteral("karUMRCH"));
    // Selecting February in the list must not change the target: the click still closes January.
    d.lstOtwarte->setListIndex(1);  // another choice in the list changes nothing
    d.cmdZamknij->click();
    EXPECT_EQ(rachunki.wywolania, QStringList{QStringLiteral("RejestrChange")});
    EXPECT_EQ(zamkniete(1, 2024), 5) << "contracts and bills of both registers";
    EXPECT_EQ(zamkniete(2, 2024), 0);
    // March holds only a bill, so it stays open, and the next target becomes 2.2024, not 3.2024.
    EXPECT_EQ(zamkniete(3, 2024), 0) << "a month without contracts is never closed";
    EXPECT_EQ(d.cmdZamknij->text(), QStringLiteral("&Zamknij 2.2024 ->"));
    EXPECT_EQ(d.cmdOtworz->text(), QStringLiteral("<- &Otwórz 1.2024"));

    // Saves into the closed month are refused in both document tables, per register.
    for (const auto* t : {&definitions::kUmowy, &definitions::kRachunki}) {
        // The closed flag applies per register, and both registers closed in January.
        EXPECT_TRUE(definitions::ZamknietyRejestr(*db_, *t, rejestr_, 1, 2024));
        EXPECT_TRUE(definitions::ZamknietyRejestr(*db_, *t, drugi_, 1, 2024));
        EXPECT_FALSE(definitions::ZamknietyRejestr(*db_, *t, rejestr_, 2, 2024));
        // Queues the answer for the refusal message from the next save check.
        user_->queueMessage(ui::Answer::Ok);
        EXPECT_FALSE(definitions::DokumentDoZapisu(*db_, *t, QStringLiteral("9/01/2024"), 1, 2024));
        EXPECT_EQ(komunikaty().last(), definitions::kMiesiacZamkniety);
        EXPECT_TRUE(definitions::DokumentDoZapisu(*db_, *t, QStringLiteral("9/02/2024"), 2, 2024));
    }

    // Closing February leaves no month with contracts, so Zamknij turns off with its plain label
    // and Otwórz now names 2.2024.
    d.cmdZamknij->click();
    EXPECT_EQ(d.cmdOtworz->text(), QStringLiteral("<- &Otwórz 2.2024"));
    EXPECT_FALSE(d.cmdZamknij->isEnabled());
    EXPECT_EQ(d.cmdZamknij->text(), QStringLiteral("&Zamknij"));
    // Reopening goes newest first: February now, January on the next click.
    d.cmdOtworz->click();
    EXPECT_EQ(zamkniete(2, 2024), 0);
    EXPECT_EQ(zamkniete(1, 2024), 5);
    d.cmdOtworz->click();
    EXPECT_EQ(zamkniete(1, 2024), 0);
    EXPECT_TRUE(errors_.isEmpty());
}

// Each case supplies a level, a read-only flag, and UPR and WYK templates whose %1 becomes drugi_.
// Both buttons must be off, both handlers must refuse with a message, and January must stay open
// while February stays closed.
TEST_F(DlgZamMiesTest, AUserWhoMayNotChangeEveryRegisterClosesNothing) {
    // Marks February closed with -1, so zamkniete(2, 2024) starts at 1 and a reopen would show as
    // 0.
    db_->Execute(QStringLiteral("UPDATE umumo SET wskzam = -1 WHERE miesiac = 2 AND rok = 2024"));
    const struct {
        const char* poziom;
        bool tylkoOdczyt;
        const char* upr;
        const char* wyk;
    } cases[] = {
        {"P", false, "", ""},      {"P+W", false, "", ""},     {"E+W", true, "", ""},  {"", false, "", ""},
        {"E+W", false, "%1p,", ""}, {"E+W", false, "", "%1,"}, {"EDW", false, "%1P,", ""}, {"E+W", false, "x", ""},
    };
    for (const auto& c : cases) {
        // Case label added to each failure message.
        const std::string opis = std::string(c.poziom) + (c.tylkoOdczyt ? " read-only " : " ") + c.upr + "|" + c.wyk;
        testsupport::Zaloguj(QStringLiteral("T1"), QString::fromLatin1(c.poziom), c.tylkoOdczyt);
        // Delete and insert together give every case exactly its own two rows.
        db_->Execute(QStringLiteral("DELETE FROM dbpar WHERE Indpar IN ('UPRT1swrum', 'WYKT1swrum')"));
        // Templates without %1, such as "" and "x", come out of arg unchanged.
        db_->Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('UPRT1swrum', ?), ('WYKT1swrum', ?)"),
                     {QString::fromLatin1(c.upr).arg(drugi_), QString::fromLatin1(c.wyk).arg(drugi_)});
        dlgZamMies d;
        EXPECT_FALSE(d.cmdZamknij->isEnabled()) << opis;
        EXPECT_FALSE(d.cmdOtworz->isEnabled()) << opis;
        user_->queueMessage(ui::Answer::Ok);
        // Calling the handlers directly gets past the disabled buttons, so the checks inside them
        // are exercised.
        d.cmdZamknij_Click();
        user_->queueMessage(ui::Answer::Ok);
        d.cmdOtworz_Click();
        EXPECT_EQ(zamkniete(1, 2024), 0) << opis;
        EXPECT_EQ(zamkniete(2, 2024), 1) << opis;
        // Zero pending answers means both queued answers were used, one message per refused call.
        EXPECT_EQ(user_->pendingAnswers(), 0) << opis << ": each refusal is told";
    }
    // With every register his the same user closes the month.
    testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("EDW"));
    db_->Execute(QStringLiteral("UPDATE dbpar SET wartosc = '' WHERE Indpar IN ('UPRT1swrum', 'WYKT1swrum')"));
    dlgZamMies d;
    EXPECT_TRUE(d.cmdZamknij->isEnabled());
    d.cmdZamknij_Click();
    EXPECT_EQ(zamkniete(1, 2024), 5);
}

// All contracts belong to T1 and USEREDT1 is set to 1. A January bill of Drugi given to T2 over a
// second connection blocks the close with kObceDokumenty. The test expects the stored "t1" in
// lowercase to count as T1's own.
TEST_F(DlgZamMiesTest, AnOwnDocumentsUserClosesNoMonthHoldingAnotherUsersDocument) {
    db_->Execute(QStringLiteral("UPDATE umumo SET Indoso = 'T1'"));
    db_->Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('USEREDT1', '1')"));
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"));
    auto inny = ws->OpenDatabase(dir_.file(QStringLiteral("firma.db")), dao::OpenOptions{});
    // Another user's bill of January, saved on his own connection.
    const QString obcy = QStringLiteral("UPDATE umrch SET Indoso = ? WHERE Indrum = ? AND miesiac = 1");
    ASSERT_EQ(testsupport::Inny(*inny, obcy, {QStringLiteral("T2"), drugi_}), 0);
    dlgZamMies d;
    user_->queueMessage(ui::Answer::Ok);
    d.cmdZamknij->click();
    EXPECT_EQ(komunikaty().last(), session::kObceDokumenty);
    EXPECT_EQ(zamkniete(1, 2024), 0);
    // Checked again inside the closing: the bill taken over after the check stops it.
    ASSERT_EQ(testsupport::Inny(*inny, obcy, {QStringLiteral("T1"), drugi_}), 0);
    ASSERT_TRUE(session::SprawdzKazdyRejestr(1, 2024));
    ASSERT_EQ(testsupport::Inny(*inny, obcy, {QStringLiteral("T2"), drugi_}), 0);
    // Between the passing check and this call the bill went back to T2, so the closing itself must
    // fail and write nothing.
    EXPECT_FALSE(definitions::MiesiacZamknij(*db_, 1, 2024, true));
    EXPECT_EQ(zamkniete(1, 2024), 0);
    // His own documents only: the month closes.
    ASSERT_EQ(testsupport::Inny(*inny, obcy, {QStringLiteral("t1"), drugi_}), 0);
    d.cmdZamknij->click();
    EXPECT_EQ(zamkniete(1, 2024), 5);
    inny->Close();
    ws->Close();
    EXPECT_TRUE(errors_.isEmpty());
}

// A trigger aborts every update of umrch. The contracts must stay open too, one error tagged
// "Zamknięcie miesiąca:Zamknij" must be reported, and the dialog must still offer January with
// both periods listed.
TEST_F(DlgZamMiesTest, AFailedUpdateOfTheBillsLeavesTheContractsOpen) {
    db_->Execute(QStringLiteral("CREATE TRIGGER awaria BEFORE UPDATE ON umrch BEGIN SELECT RAISE(ABORT, 'awaria'); END"));
    dlgZamMies d;
    d.cmdZamknij->click();
    EXPECT_EQ(zamkniete(1, 2024), 0);
    EXPECT_EQ(errors_, QStringList{QStringLiteral("Zamknięcie miesiąca:Zamknij")});
    EXPECT_EQ(d.cmdZamknij->text(), QStringLiteral("&Zamknij 1.2024 ->"));
    EXPECT_EQ(d.lstOtwarte->ListCount(), 2);
}

TEST_F(DlgZamMiesTest, TheMenuOpensItModalAndEscClosesWithoutReopening) {
    // Closing January first puts a closed month on offer, so Esc pressed by mistake would show up
    // as a reopen.
    dlgZamMies przygotuj;
    przygotuj.cmdZamknij->click();
    bool modalne = false;
    // Registered before Run because Run blocks in the modal loop, and the timer fires inside that
    // loop.
    gdyOkno<dlgZamMies>([&](dlgZamMies* d) {
        modalne = d->isModal();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &esc);
    });
    mainwindow::Run(QStringLiteral("mnuNarzZamMies"));
    EXPECT_TRUE(modalne);
    // Five closed documents remain: Esc closed the dialog without reopening January.
    EXPECT_EQ(zamkniete(1, 2024), 5) << "Esc only closes";
}

// With no contracts or bills, both buttons are off and their labels name no month.
TEST_F(DlgZamMiesTest, WithoutContractsBothButtonsAreOff) {
    db_->Execute(QStringLiteral("DELETE FROM umrch"));
    db_->Execute(QStringLiteral("DELETE FROM umumo"));
    dlgZamMies d;
    EXPECT_EQ(d.cmdZamknij->text(), QStringLiteral("&Zamknij"));
    EXPECT_EQ(d.cmdOtworz->text(), QStringLiteral("&Otwórz"));
    EXPECT_FALSE(d.cmdZamknij->isEnabled());
    EXPECT_FALSE(d.cmdOtworz->isEnabled());
}

}  // namespace
