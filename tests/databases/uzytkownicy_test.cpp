// The users dialog, headless: a user added with a level gets its menus and its rights in the
// registers; the last administrator stays; a deleted user takes his rights along; passwords are
// stored hashed, only when typed.
#include "databases/fixture.h"

#include "core/database.h"
#include "databases/dlgBazaUzyt.h"
#include "databases/dostep.h"
#include "databases/haslo.h"
#include "databases/login.h"
#include "databases/rights.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace databases;

namespace dbtest {
namespace {

// Every test starts from a firm database that has two registers, with ids 1 and 2, and with AD
// logged in. Later checks use those ids: the register rights keys, MozeEdytowacRejestr(1) and
// DostepZapisz on register 1.
class UzytkownicyTest : public DatabasesTest {
protected:
    // The base SetUp runs before any database work. The ASSERT on BaseConnect ends the test before
    // the login if the file cannot be opened.
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("firma.db"));
        exec(path_, QStringLiteral("INSERT INTO swrum (Indrum, nazwa) VALUES (1, 'Zlecenia'), (2, 'Dzieła')"));
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"), false, true);
    }
    // Returns the first value of the query as text, so checks compare strings such as "1", "0" or
    // "P+W".
    QString count(const QString& sql, const dao::Params& params = {}) { return one(path_, sql, params); }

    QString path_;
};

TEST_F(UzytkownicyTest, AUserAddedWithALevelGetsItsMenusAndRegisterRights) {
    {
        // The braces destroy the dialog before the stored rows and the session are checked, so
        // those checks see only what was written while it was open.
        dlgBazaUzyt d;
        d.show();
        // Nothing has changed yet, so there is nothing to save; the dialog opens on the logged
        // user's row.
        EXPECT_FALSE(d.cmdDodaj->isEnabled());
        EXPECT_EQ(d.txtIndoso->text(), QStringLiteral("AD"));
        d.cmdNowy->click();
        EXPECT_TRUE(d.txtIndoso->isEnabled());
        EXPECT_TRUE(d.cbAktywny->isChecked());
        // A new entry also clears the rights tab: the level combo has no selection.
        EXPECT_EQ(d.cmbUpraw->ListIndex(), -1) << "the second tab goes blank";
        d.txtIndoso->setText(QStringLiteral("JK"));
        d.txtNazwisko->setText(QStringLiteral("Kowalski"));
        d.txtImie->setText(QStringLiteral("Jan"));
        // Once saved, the entry stops being new: the symbol locks, Dodaj disables again and the
        // list selects the new row.
        d.cmdDodaj->click();
        EXPECT_FALSE(d.cmdDodaj->isEnabled());
        EXPECT_FALSE(d.txtIndoso->isEnabled());
        EXPECT_EQ(d.lstUzytBazy->Value().toString(), QStringLiteral("JK"));

        // Into the program with "Podgląd + Wydruk": own documents cannot be ticked then.
        d.lstUzytBazy2->setValue(QStringLiteral("JK"));
        // Moving JK into the program list gives him E+W.
        d.cmdWpiszUrz->click();
        EXPECT_EQ(d.lstUzytProg->Value().toString(), QStringLiteral("JK"));
        EXPECT_EQ(d.cmbUpraw->Value().toString(), QStringLiteral("E+W"));
        // Ticking own documents writes USEREDJK = "1" at once, with no separate save.
        d.cbWlasne->click();
        EXPECT_EQ(count(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'USEREDJK'")), QStringLiteral("1"));
        // Lowering the level to P+W unticks and disables own documents, and the stored value
        // becomes "0".
        d.cmbUpraw->setValue(QStringLiteral("P+W"));
        EXPECT_FALSE(d.cbWlasne->isEnabled());
        EXPECT_FALSE(d.cbWlasne->isChecked());
        // An administrator's entry keeps "E+W" and cannot be taken out with "<-".
        d.lstUzytProg->setValue(QStringLiteral("AD"));
        // While AD is selected in the program list, neither "<-" nor the level combo is available.
        EXPECT_FALSE(d.cmdUsunUrz->isEnabled());
        EXPECT_FALSE(d.cmbUpraw->isEnabled());
        d.cmdZamknij->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Poziom FROM dbupr WHERE Indoso = 'JK' AND Indprg = 'QV'")), QStringLiteral("P+W"));
    EXPECT_EQ(count(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'USEREDJK'")), QStringLiteral("0"));

    // Logged in, the user gets no administrator commands and may edit in no register.
    BaseSetUser(session::state().BazaDanych, QStringLiteral("JK"));
    EXPECT_EQ(session::state().UzytkownikPoziom, QStringLiteral("P+W"));
    EXPECT_FALSE(frame_->enabled(QStringLiteral("mnuBazaUzyt")));
    EXPECT_FALSE(session::MozeEdytowacRejestr(1));
    // SprawdzDokument shows a message, so an answer is queued first; the last message must be the
    // no-edit text.
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(session::SprawdzDokument(1, QString()));
    EXPECT_EQ(messageTexts().last(), session::kRejestrBezEdycji);
}

TEST_F(UzytkownicyTest, TheLastAdministratorStaysAndADeletedUserTakesHisRightsAlong) {
    // JK gets a level and four dbpar keys with his symbol in their names. After the deletion only
    // UPRJKswfak may remain; WYKJKswrum, USEREDJK and UPRJKswrum must go.
    user(path_, QStringLiteral("JK"), QStringLiteral("EDW"));
    exec(path_, QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('WYKJKswrum', '2,'), ('USEREDJK', '1'), "
                               "('UPRJKswrum', '1p,'), ('UPRJKswfak', '1p,')"));
    // His rights in another program of the family that shares the file.
    exec(path_, QStringLiteral("INSERT INTO dbupr (Indprg, Indoso, Poziom) VALUES ('QF', 'JK', 'P')"));
    dlgBazaUzyt d;
    d.show();
    // AD is the only administrator. Unticking the box and saving is refused with kAdminZmiana,
    // exactly one message, and the box is ticked again from the stored row.
    d.lstUzytBazy->setValue(QStringLiteral("AD"));
    d.cbAdmin->click();
    responder_->queueMessage(ui::Answer::Ok);
    d.cmdDodaj->click();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts().last(), kAdminZmiana);
    EXPECT_TRUE(d.cbAdmin->isChecked()) << "the stored values come back";
    EXPECT_FALSE(d.cmdDodaj->isEnabled());
    responder_->queueMessage(ui::Answer::Ok);
    // Deleting that same last administrator is refused with kAdminUsun.
    d.cmdUsun->click();
    EXPECT_EQ(messageTexts().last(), kAdminUsun);

    // Another user: asked first; No keeps him, Yes deletes him with his rights and keys.
    d.lstUzytBazy->setValue(QStringLiteral("JK"));
    // The first delete is answered No, so the dboso row must still be there.
    responder_->queueMessage(ui::Answer::No);
    d.cmdUsun->click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'JK'")), QStringLiteral("1"));
    responder_->queueMessage(ui::Answer::Yes);
    d.cmdUsun->click();
    // The Yes deletion asks kUsunPytanie for JK, and the question states that rights in other
    // programs remain.
    EXPECT_EQ(messageTexts().last(), kUsunPytanie.arg(QStringLiteral("JK")));
    EXPECT_TRUE(messageTexts().last().contains(QStringLiteral("uprawnienia do innych programów pozostaną")))
        << "the question says what stays";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'JK'")), QStringLiteral("0"));
    // Only his QV rights are removed; the QF row inserted above keeps its level P.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dbupr WHERE Indoso = 'JK' AND Indprg = 'QV'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("SELECT Poziom FROM dbupr WHERE Indoso = 'JK' AND Indprg = 'QF'")), QStringLiteral("P"));
    EXPECT_EQ(count(QStringLiteral("SELECT group_concat(Indpar) FROM dbpar WHERE instr(Indpar, 'JK') > 0")),
              QStringLiteral("UPRJKswfak"));
}

TEST_F(UzytkownicyTest, ANewUserWithATakenOrEmptySymbolStaysUnsaved) {
    dlgBazaUzyt d;
    d.show();
    // Two bad symbols: one already taken ("AD") and an empty one. Each time a new entry is started
    // and filled, and then Dodaj is clicked.
    for (const char* symbol : {"AD", ""}) {
        d.cmdNowy->click();
        d.txtIndoso->setText(QString::fromLatin1(symbol));
        d.txtNazwisko->setText(QStringLiteral("Nowak"));
        // Each refused save shows one message, so one Ok is queued per pass.
        responder_->queueMessage(ui::Answer::Ok);
        d.cmdDodaj->click();
        // The refused entry stays new and unsaved, and the typed surname stays in place.
        EXPECT_TRUE(d.cmdDodaj->isEnabled()) << symbol;
        EXPECT_TRUE(d.txtIndoso->isEnabled()) << "still a new entry";
        EXPECT_EQ(d.txtNazwisko->text(), QStringLiteral("Nowak"));
        // Abandoning the entry lets the next pass start again from cmdNowy.
        d.UsunUzytBazy();  // abandons the entry
    }
    // The first report must come from DodajUzytBazy with that code prefix; the message is not
    // enough on its own.
    ASSERT_FALSE(reported_.isEmpty());
    EXPECT_TRUE(reported_.first().startsWith(QStringLiteral("Użytkownicy:DodajUzytBazy:3022")));
    // Neither symbol reached the table. The only row left is the original one, with the surname
    // "Programu".
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dboso")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT Nazwisko FROM dboso")), QStringLiteral("Programu"));
}

TEST_F(UzytkownicyTest, APasswordIsStoredHashedOnlyWhenTypedAndConfirmed) {
    dlgBazaUzyt d;
    d.show();
    // One then() is queued before each click that opens the password dialog, and pending() at the
    // end checks that every queued handler ran.
    ModalScript script;
    QStringList shown;
    // Records what the two boxes show when the dialog opens, then types the same text into both
    // and confirms.
    auto wpisz = [&](const QString& haslo) {
        // haslo is captured by value because the handler runs later, during the click, after wpisz
        // has returned.
        script.then(QStringLiteral("dlgBazaHaslo"), [&, haslo](QDialog* h) {
            shown << h->findChild<QLineEdit*>(QStringLiteral("txtOpis"))->text() +
                         h->findChild<QLineEdit*>(QStringLiteral("txtHaslo"))->text();
            Type(h, "txtOpis", haslo);
            Type(h, "txtHaslo", haslo);
            Click(h, "cmdOK");
        });
    };
    wpisz(QStringLiteral("tajne"));
    d.cmdHaslo->click();
    // The stored value must be a hash, and it must match the key derived from the typed "tajne".
    const QString stored = count(QStringLiteral("SELECT Haslo FROM dboso WHERE Indoso = 'AD'"));
    EXPECT_TRUE(HasloHaszowane(stored));
    EXPECT_TRUE(HasloZgodne(stored, HasloKlucz(QStringLiteral("tajne"))));
    // Opened again: the stored hash is never shown; confirming nothing keeps the password.
    wpisz(QString());
    d.cmdHaslo->click();
    // Only the two wpisz handlers record, and both openings showed empty boxes: first because
    // there was no password, then because the hash is never shown.
    EXPECT_EQ(shown, (QStringList{QString(), QString()}));
    EXPECT_EQ(count(QStringLiteral("SELECT Haslo FROM dboso WHERE Indoso = 'AD'")), stored);
    // Cancelled: nothing changes either.
    script.then(QStringLiteral("dlgBazaHaslo"), [&](QDialog* h) { Click(h, "cmdAnuluj"); });
    d.cmdHaslo->click();
    EXPECT_EQ(count(QStringLiteral("SELECT Haslo FROM dboso WHERE Indoso = 'AD'")), stored);
    // Both boxes emptied by hand and confirmed: the password is removed.
    script.then(QStringLiteral("dlgBazaHaslo"), [&](QDialog* h) {
        for (const char* box : {"txtOpis", "txtHaslo"}) {
            auto* e = h->findChild<QLineEdit*>(QString::fromLatin1(box));
            for (const auto& [klawisz, tekst] : {std::pair{Qt::Key_X, "x"}, {Qt::Key_Backspace, ""}}) {
                QKeyEvent nacisniety(QEvent::KeyPress, klawisz, Qt::NoModifier, QString::fromLatin1(tekst));
                QCoreApplication::sendEvent(e, &nacisniety);
            }
        }
        Click(h, "cmdOK");
    });
    d.cmdHaslo->click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'AD' AND Haslo IS NULL")), QStringLiteral("1"));
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(UzytkownicyTest, OnlyAnAdministratorChangesUsersAndTheirRights) {
    user(path_, QStringLiteral("JK"), QStringLiteral("EDW"));
    // JK, who is not an administrator, is logged in from here on, so every call below runs under
    // his rights.
    testsupport::Zaloguj(QStringLiteral("JK"), QStringLiteral("E+W"));  // not an administrator
    auto db = session::state().BazaDanych;
    // Takes a snapshot of every user row, every rights row and every dbpar key containing JK as
    // one string. The same query at the end must return it unchanged.
    const QString przed = count(QStringLiteral(
        "SELECT (SELECT group_concat(Indoso || Nazwisko || Admin || Aktywny || ifnull(Haslo, '')) FROM dboso) || '/' || "
        "(SELECT group_concat(Indprg || Indoso || Poziom) FROM dbupr) || '/' || "
        "(SELECT ifnull(group_concat(Indpar || wartosc), '') FROM dbpar WHERE instr(Indpar, 'JK') > 0)"));
    Uzytkownik nowy;
    nowy.Indoso = QStringLiteral("XX");
    nowy.Nazwisko = QStringLiteral("Obcy");
    // Each change calls the storage functions directly, without the dialog. Each must refuse with
    // a message, and those that return a result must also report failure.
    const std::function<void()> zmiany[] = {
        [&] { EXPECT_EQ(UzytkownikZapisz(*db, nowy, true), Zapis::Odmowa); },
        [&] { EXPECT_FALSE(UzytkownikUsun(*db, QStringLiteral("AD"))); },
        [&] { ProgramDodaj(*db, QStringLiteral("AD")); },
        [&] { ProgramUsun(*db, QStringLiteral("JK")); },
        [&] { PoziomZapisz(*db, QStringLiteral("JK"), QStringLiteral("E+W")); },
        [&] { WlasneZapisz(*db, QStringLiteral("JK"), true); },
        [&] { EXPECT_FALSE(DostepZapisz(*db, QStringLiteral("JK"), {{1, QStringLiteral("Umowy / Zlecenia"), QStringLiteral("e")}})); },
    };
    // Exactly one new message per change, always the refusal, with one Ok queued for it.
    for (const auto& zmiana : zmiany) {
        const qsizetype asked = messageTexts().size();
        responder_->queueMessage(ui::Answer::Ok);
        zmiana();
        ASSERT_EQ(messageTexts().size(), asked + 1);
        EXPECT_EQ(messageTexts().last(), QStringLiteral("Brak uprawnień do zmiany danych."));
    }
    dlgBazaUzyt d;
    d.show();
    d.lstUzytBazy->setValue(QStringLiteral("AD"));
    responder_->queueMessage(ui::Answer::Ok);
    // The refusal comes before the password dialog opens, so no ModalScript handler is needed.
    d.cmdHaslo->click();  // refused before the password dialog opens
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Brak uprawnień do zmiany danych."));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT (SELECT group_concat(Indoso || Nazwisko || Admin || Aktywny || ifnull(Haslo, '')) FROM dboso) || '/' || "
                  "(SELECT group_concat(Indprg || Indoso || Poziom) FROM dbupr) || '/' || "
                  "(SELECT ifnull(group_concat(Indpar || wartosc), '') FROM dbpar WHERE instr(Indpar, 'JK') > 0)")),
              przed);
}

// OK gives the main window back to the same user, with his name and his commands.
TEST_F(UzytkownicyTest, OkKeepsTheLoggedUser) {
    // JK is created with the fourth argument true, and under him the users command ends up
    // enabled.
    user(path_, QStringLiteral("JK"), QString(), true);
    BaseSetUser(session::state().BazaDanych, QStringLiteral("JK"));
    ASSERT_EQ(session::state().UzytkownikId, QStringLiteral("JK"));
    ModalScript script;
    script.then(QStringLiteral("dlgBazaUzyt"), [&](QDialog* d) { Click(d, "cmdZamknij"); });
    // Run opens the dialog modally, and the script closes it with cmdZamknij without changes.
    mainwindow::Run(QStringLiteral("mnuBazaUzyt"));
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(session::state().UzytkownikId, QStringLiteral("JK"));
    // The session is still JK's: the status panel shows the name user() stored for him, and his
    // commands and edit rights are unchanged.
    EXPECT_EQ(frame_->panels[1], QStringLiteral("ImieJK NazwiskoJK "));
    EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuBazaUzyt")));
    EXPECT_TRUE(session::MozeEdytowac());
}

// The box shows the switch as the rights check reads it, and showing it stores nothing.
TEST_F(UzytkownicyTest, TheOwnDocumentsBoxShowsEveryValueTheRightsCheckCountsAsOn) {
    user(path_, QStringLiteral("JK"), QStringLiteral("E+W"));
    // "1", "True" and "-1" must show as ticked; "0" and "" must show as unticked.
    for (const auto& [wartosc, zaznaczone] :
         {std::pair{"1", true}, {"True", true}, {"-1", true}, {"0", false}, {"", false}}) {
        exec(path_, QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES ('USEREDJK', ?)"),
             {QString::fromLatin1(wartosc)});
        // A new dialog is built on each pass so that it reads the value just stored. Selecting JK
        // in the program list loads the box.
        dlgBazaUzyt d;
        d.lstUzytProg->setValue(QStringLiteral("JK"));
        EXPECT_EQ(d.cbWlasne->isChecked(), zaznaczone) << wartosc;
        // Reading does not rewrite the value: "True" is still "True" afterwards, not "1".
        EXPECT_EQ(count(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'USEREDJK'")), QString::fromLatin1(wartosc));
    }
}

// A switch of a user that another program stored as a text or bytes is off wherever it is read:
// no "(A)" in the lists, no administrator kept by it, no login. The dialog tells it once, shows it
// half ticked and keeps it as stored when another field is saved; a click sets it.
TEST_F(UzytkownicyTest, AUserSwitchItCannotReadIsOffEverywhereToldShownAndKept) {
    // One unreadable value in one switch column. It holds the SQL literal written, its expected
    // quote(), and the text the message gives for it.
    struct Przypadek {
        const char* kolumna;
        const char* etykieta;
        const char* zapisane;  // as SQL
        const char* cytat;     // quote() of it
        const char* tekst;     // as the message names it
    };
    // Admin as text and as bytes, and Aktywny as two texts. Each case rebuilds JK before
    // overwriting one column.
    for (const Przypadek& p : {Przypadek{"Admin", "Administrator", "'tak'", "'tak'", "tak"},
                               Przypadek{"Admin", "Administrator", "X'74616B'", "X'74616B'", "tak"},
                               Przypadek{"Aktywny", "Aktywny", "'tak'", "'tak'", "tak"},
                               Przypadek{"Aktywny", "Aktywny", "'1x'", "'1x'", "1x"}}) {
        SCOPED_TRACE(std::string(p.kolumna) + " = " + p.zapisane);
        const QString kolumna = QString::fromLatin1(p.kolumna);
        // przed marks how many messages existed, so nowe() returns only the messages from this
        // pass.
        exec(path_, QStringLiteral("DELETE FROM dboso WHERE Indoso = 'JK'"));
        const int przed = int(messageTexts().size());
        const auto nowe = [&] { return messageTexts().mid(przed); };
        user(path_, QStringLiteral("JK"), QString(), true, true);
        exec(path_, QStringLiteral("UPDATE dboso SET %1 = %2 WHERE Indoso = 'JK'").arg(kolumna, QString::fromLatin1(p.zapisane)));

        // Read as off by every test: JK is no active administrator and cannot log in.
        EXPECT_FALSE(InnyAdministrator(*session::state().BazaDanych, QStringLiteral("AD")));
        EXPECT_FALSE(UzytkownikOdczyt(*session::state().BazaDanych, QStringLiteral("JK")).found);

        // One Ok for the single unreadable-value message, whether it appears when the dialog opens
        // or when JK is chosen.
        responder_->queueMessage(ui::Answer::Ok);
        dlgBazaUzyt d;
        d.show();
        QString wiersz;
        for (const auto& e : d.lstUzytBazy->entries())
            if (e.value.toString() == QLatin1String("JK")) wiersz = e.text;
        // The "(A)" marker is in JK's row exactly in the Aktywny cases and never in the Admin
        // ones.
        EXPECT_EQ(wiersz.contains(QStringLiteral("(A)")), kolumna == QLatin1String("Aktywny")) << wiersz.toStdString();
        // Told once, whether shown as the dialog opens or when chosen.
        d.lstUzytBazy->setValue(QStringLiteral("JK"));
        // Selecting JK after opening adds no second message: there is still exactly one, naming
        // the field label and the stored text.
        EXPECT_EQ(nowe(), QStringList{core::NieczytelneWartosci(
                                      QStringLiteral("użytkownik JK"),
                                      {{QString::fromUtf8(p.etykieta), QString::fromUtf8(p.tekst)}})});
        QCheckBox* pole = kolumna == QLatin1String("Admin") ? d.cbAdmin : d.cbAktywny;
        EXPECT_EQ(pole->checkState(), Qt::PartiallyChecked);

        // Another field saved: the switch stays to the letter, and is not told again.
        d.txtTelefon->setText(QStringLiteral("600 100 200"));
        EXPECT_TRUE(d.DodajUzytBazy());
        EXPECT_EQ(count(QStringLiteral("SELECT quote(%1) || ' ' || Telefon FROM dboso WHERE Indoso = 'JK'").arg(kolumna)),
                  QString::fromLatin1(p.cytat) + QStringLiteral(" 600 100 200"));
        // The save shows no new message, and the box stays half ticked.
        EXPECT_EQ(nowe().size(), 1);
        EXPECT_EQ(pole->checkState(), Qt::PartiallyChecked);

        // Set by the user, it is written as a switch.
        pole->click();
        EXPECT_EQ(pole->checkState(), Qt::Checked);
        EXPECT_TRUE(d.DodajUzytBazy());
        EXPECT_EQ(count(QStringLiteral("SELECT typeof(%1) || ' ' || (%1 <> 0) FROM dboso WHERE Indoso = 'JK'").arg(kolumna)),
                  QStringLiteral("integer 1"));
        // None of these saves may produce a report.
        EXPECT_TRUE(reported_.isEmpty());
    }
}

TEST_F(UzytkownicyTest, SavingAUserAnotherAdministratorDeletedSaysSo) {
    user(path_, QStringLiteral("JK"), QStringLiteral("E+W"));
    dlgBazaUzyt d;
    d.show();
    d.lstUzytBazy->setValue(QStringLiteral("JK"));
    d.txtTelefon->setText(QStringLiteral("600 100 200"));
    // The row disappears from under the open dialog, after JK was selected and edited.
    exec(path_, QStringLiteral("DELETE FROM dboso WHERE Indoso = 'JK'"));  // another administrator's copy
    responder_->queueMessage(ui::Answer::Ok);
    // The save fails with kUzytkownikUsuniety as the only message, does not recreate the row, and
    // leaves nothing to save.
    EXPECT_FALSE(d.DodajUzytBazy());
    EXPECT_EQ(messageTexts(), QStringList{kUzytkownikUsuniety.arg(QStringLiteral("JK"))});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'JK'")), QStringLiteral("0"));
    EXPECT_FALSE(d.cmdDodaj->isEnabled()) << "nothing left to save";
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(UzytkownicyTest, ClosingWithUnsavedChangesAsksAndTheMenuOpensTheDialog) {
    ModalScript script;
    // The handler edits the phone number, then closes, so the dialog has unsaved changes.
    script.then(QStringLiteral("dlgBazaUzyt"), [&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtTelefon"))->setText(QStringLiteral("600 100 200"));
        Click(d, "cmdZamknij");
    });
    // Yes answers the save question, so the phone number is written to AD's row.
    responder_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuBazaUzyt"));
    EXPECT_EQ(script.pending(), 0);
    // The only message is the save question.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Dane zostały zmienione. Zapisać zmiany?")});
    EXPECT_EQ(count(QStringLiteral("SELECT Telefon FROM dboso WHERE Indoso = 'AD'")), QStringLiteral("600 100 200"));
}

}  // namespace
}  // namespace dbtest
