// The register wizard: a register created through every page and then used, the page checks, the
// hand-over to the register parameters dialog, and a register deleted with its documents in one
// transaction.
#include "definitions/kreRejUm.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "definitions/dlgParRejUmo.h"
#include "definitions/numeracja.h"
#include "definitions/rejestry.h"
#include "definitions/sloSWUMO.h"
#include "fixture.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/dao/busy.h"
#include "session/rejestry.h"
#include "support/dlugaoperacja.h"
#include "support/inny.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <optional>

namespace {

using definitions::kreRejUm;

// Fixture for the register wizard tests. It fixes the user's clock and adds two helpers: one that
// walks a new register up to its summary, and one that counts a register's rows.
class KreRejUmTest : public regtest::RejestrOknaTest {
protected:
    void SetUp() override {
        RejestrOknaTest::SetUp();
        // The expected sample numbers and the next contract number in the first test start at
        // month 05 of year 24, and they rest on this date.
        user_->setNow(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    }
    // Fills the pages of a new register with the defaults and the name, up to the summary.
    void doPodsumowania(kreRejUm& w, const QString& nazwa) {
        // Six Next clicks lead from Start through Nowy, Dokumenty, NumCiaglosc, NumSklad and VAT
        // to Sprawdz. The first definition is ticked because Dokumenty refuses an empty list. The
        // Create click is left to the caller, so nothing is written here.
        w.cmdDalej_Click();
        w.txtNazwa->setText(nazwa);
        w.cmdDalej_Click();
        w.lstDokumenty->SetChecked(0, true);
        w.cmdDalej_Click();
        w.cmdDalej_Click();
        w.cmdDalej_Click();
        w.cmdDalej_Click();
    }
    // Adds up a register's contracts, its bills and its own swrum row. For example, two contracts
    // and one bill give 4, a register with no documents gives 1, and 0 means the register and
    // everything in it are gone.
    qint64 dokumenty(qint32 indrum) {
        return liczba(QStringLiteral("SELECT (SELECT COUNT(*) FROM umumo WHERE Indrum = ?) + (SELECT COUNT(*) FROM umrch "
                                     "WHERE Indrum = ?) + (SELECT COUNT(*) FROM swrum WHERE Indrum = ?)"),
                      {indrum, indrum, indrum});
    }
};

TEST_F(KreRejUmTest, CreatesARegisterThatTheSelectorOffersAndAContractIsSavedInto) {
    QStringList strony;
    gdyOkno<kreRejUm>([&](kreRejUm* w) {
        // A page is recorded at each stop after leaving the one before it. Nowy is never recorded,
        // and neither is the end page reached by Create.
        strony << w->Strona();
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("labStart"))->text(), QStringLiteral("Wybierz, co chcesz zrobić:"));
        w->cmdDalej->click();
        // The apostrophe and the Polish letter must come back unchanged in the summary, in the end
        // text and in the swrum row.
        w->txtNazwa->setText(QStringLiteral("O'Brien dzieła"));
        w->cmdDalej->click();
        strony << w->Strona();
        // Ticks by key, so only the umowa2_ definition is chosen. The saved Dokumenty column must
        // then hold exactly that id.
        w->lstDokumenty->setCheckedKeys(QString::number(umowa2_));
        w->cmdDalej->click();
        strony << w->Strona();
        w->cmdDalej->click();
        strony << w->Strona();
        // With the default form and yearly continuity, the counter runs on from 2 to 3 across the
        // May to June change instead of restarting.
        EXPECT_EQ(w->labPrzykNum->text(), QStringLiteral("Przykładowe numery:\r\n1/05/24; 2/05/24; 3/06/24; 4/06/24"));
        w->cmdDalej->click();
        strony << w->Strona();
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("labTytul"))->text(),
                  QStringLiteral("Podaj dane pracodawcy. Kliknij Dalej >, aby przejść do następnej planszy."));
        // The employer's name and address are the company's data, under the menu that holds them.
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("labPracodawca"))->text(),
                  QStringLiteral("Nazwę i adres pracodawcy ustala się w oknie danych firmy (menu Baza, polecenie ") +
                      mdi_->item(QStringLiteral("mnuBazaNazwa"))->text().remove(u'&') + QStringLiteral(")."));
        // The representative is typed as free text into the editable combo, and it appears in the
        // summary exactly as typed.
        w->cmbUmoRep->setEditText(QStringLiteral("[Nazwa użytkownika]"));
        w->cmdDalej->click();
        strony << w->Strona();
        EXPECT_EQ(w->cmdDalej->text(), QStringLiteral("Utwórz"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("labTytul"))->text(),
                  QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Utwórz, aby utworzyć nowy rejestr umów."));
        // The summary names the chosen documents by their swumo name, not by id. It writes the
        // form with a space before "[2]", while the saved NumSzablon has none.
        EXPECT_EQ(w->txtParam->toPlainText(),
                  QStringLiteral("Nazwa rejestru: O'Brien dzieła\nDokumenty: %1\nCiągłość numeracji: Roczna\n"
                                 "Numeruj automatycznie: Tak\nEdycja numeru: Nie\nPostać numeru: Numer/Miesiąc/Rok [2]\n"
                                 "Reprezentant pracodawcy: [Nazwa użytkownika]")
                      .arg(tekst(QStringLiteral("SELECT nazwa FROM swumo WHERE Indumo = ?"), {umowa2_})));
        // Create writes the register and moves to the end page. From there only closing is
        // possible.
        w->cmdDalej->click();
        EXPECT_TRUE(w->cmdDalej->isHidden());
        EXPECT_TRUE(w->cmdWstecz->isHidden());
        EXPECT_EQ(w->cmdAnuluj->text(), QStringLiteral("Zamknij"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("labTytul"))->text(),
                  QStringLiteral("Kliknij Zamknij, aby zakończyć pracę kreatora."));
        EXPECT_TRUE(w->txtKoniec->toPlainText().startsWith(
            QStringLiteral("Rejestr o nazwie: O'Brien dzieła został poprawnie utworzony.")));
        // It points to commands the main window has, under the menu that holds them.
        for (const char* item : {"mnuParRejestr", "mnuNarzKreRejestr"})
            EXPECT_TRUE(w->txtKoniec->toPlainText().contains(QStringLiteral("z menu Narzędzia polecenie ") +
                                                             mdi_->item(QString::fromLatin1(item))->text().remove(u'&')))
                << item;
        w->cmdAnuluj->click();
    });
    // The menu command opens the wizard, and the callback registered above drives it while it is
    // shown.
    mainwindow::Run(QStringLiteral("mnuNarzKreRejestr"));
    EXPECT_EQ(strony, (QStringList{"Start", "Dokumenty", "NumCiaglosc", "NumSklad", "VAT", "Sprawdz"}));

    const qint64 id = liczba(QStringLiteral("SELECT Indrum FROM swrum WHERE nazwa = ?"), {QStringLiteral("O'Brien dzieła")});
    ASSERT_GT(id, 0);
    EXPECT_EQ(tekst(QStringLiteral("SELECT NumSzablon FROM swrum WHERE Indrum = ?"), {id}), QStringLiteral("Numer/Miesiąc/Rok[2]"));
    EXPECT_EQ(tekst(QStringLiteral("SELECT Dokumenty FROM swrum WHERE Indrum = ?"), {id}), QString::number(umowa2_));
    // Creating does not switch the session's register. The switch happens only when the new id is
    // chosen in the main window's combo below.
    EXPECT_EQ(session::state().RejestrId, rejestr_) << "the new register does not become the current one";
    ASSERT_TRUE(mdi_->cmbUmRejestr->Exists(id));

    mdi_->cmbUmRejestr->setValue(id);
    EXPECT_EQ(session::state().RejestrId, id);
    // The first contract in May of the new register gets 1/05/24, and that number is accepted for
    // saving in month 5 of 2024.
    const QString numer = definitions::NumerNastepny(*db_, definitions::kUmowy, qint32(id), QDate(2024, 5, 20));
    EXPECT_EQ(numer, QStringLiteral("1/05/24"));
    EXPECT_TRUE(definitions::DokumentDoZapisu(*db_, definitions::kUmowy, numer, 5, 2024));
    // The whole run, from creating to saving, must show no message at all.
    EXPECT_TRUE(komunikaty().isEmpty()) << komunikaty().join(QLatin1Char('\n')).toStdString();
}

TEST_F(KreRejUmTest, EachPageRefusesWhatItMustAndGoingBackKeepsTheValues) {
    // The existing name differs from "ISTNIEJĄCY" only in case. The name page lets it through, and
    // the clash is caught at Create on the summary, where it still matches.
    dodajRejestr(QStringLiteral("Istniejący"), QStringLiteral("Numer"));
    kreRejUm w(mdi_.get());
    w.show();
    // Leaves Start for the name page, where the first step of the table begins.
    w.cmdDalej_Click();
    // Each step sets controls, queues the answers to the dialogs its Next click raises, then gives
    // the message expected last and the page expected afterwards. An empty message means none may
    // appear. The steps run in order and build on each other's settings.
    const struct {
        const char* opis;
        std::function<void()> ustaw;
        QList<ui::Answer> odpowiedzi;
        QString komunikat;
        QString strona;  // where the wizard is afterwards
    } kroki[] = {
        {"empty name", [] {}, {ui::Answer::Ok}, QStringLiteral("Wprowadź nazwę rejestru i spróbuj ponownie."), "Nowy"},
        {"name", [&] { w.txtNazwa->setText(QStringLiteral("ISTNIEJĄCY")); }, {}, QString(), "Dokumenty"},
        {"nothing ticked", [] {}, {ui::Answer::Ok},
         QStringLiteral("Zaznacz przynajmniej jeden dokument, który będzie występował w rejestrze."), "Dokumenty"},
        {"ticked", [&] { w.lstDokumenty->SetChecked(1, true); }, {}, QString(), "NumCiaglosc"},
        {"monthly", [&] { w.obNumMiesieczna->setChecked(true); }, {}, QString(), "NumSklad"},
        {"monthly without a month", [&] { w.cmbNumS2->setValue(definitions::kSkladnikRok4); w.cmbNumS3->setValue(QString()); },
         {ui::Answer::Ok}, QStringLiteral("Jeżeli ustawiłeś numerację miesięczną to jeden ze składników numeru musi zawierać "
                                          "miesiąc. Zmień postać numeru lub ciągłość numeracji i spróbuj ponownie."),
         "NumSklad"},
        {"no year, Yes changes it", [&] { w.cmbNumS2->setValue(definitions::kSkladnikMiesiac); }, {ui::Answer::Yes},
         QStringLiteral("Numer nie zawiera roku. Jeżeli chcesz przechowywać w bazie dane z wielu lat wymagane jest, aby w "
                        "numerze dokumentu zawarty był rok. Chcesz zmienić postać numeru?"),
         "NumSklad"},
        {"free text with a slash", [&] { w.txtNumPo->setText(QStringLiteral("A/B")); }, {ui::Answer::No, ui::Answer::Ok},
         definitions::kTekstZUkosnikiem, "NumSklad"},
        // Only the components count for the year: a free text reading "Rok" is just a text.
        {"no year, No goes on", [&] { w.txtNumPo->setText(QStringLiteral("Rok")); }, {ui::Answer::No},
         QStringLiteral("Numer nie zawiera roku. Jeżeli chcesz przechowywać w bazie dane z wielu lat wymagane jest, aby w "
                        "numerze dokumentu zawarty był rok. Chcesz zmienić postać numeru?"),
         "VAT"},
        {"to the summary", [] {}, {}, QString(), "Sprawdz"},
        {"existing name", [] {}, {ui::Answer::Ok}, definitions::RejestrIstniejeTekst(QStringLiteral("ISTNIEJĄCY")), "Sprawdz"},
    };
    for (const auto& k : kroki) {
        k.ustaw();
        // For the slash step the year question comes first and is answered No, and only then is
        // the slash refused with Ok. So the checks on the number page run year first, then free
        // text.
        for (ui::Answer a : k.odpowiedzi) user_->queueMessage(a);
        // The count taken before the click tells a new message apart from one left over from an
        // earlier step.
        const qsizetype n = komunikaty().size();
        w.cmdDalej_Click();
        EXPECT_EQ(w.Strona(), k.strona) << k.opis;
        if (!k.komunikat.isEmpty()) {
            ASSERT_GT(komunikaty().size(), n) << k.opis;
            EXPECT_EQ(komunikaty().last(), k.komunikat) << k.opis;
        } else {
            EXPECT_EQ(komunikaty().size(), n) << k.opis;
        }
    }
    // Only the fixture's register and "Istniejący" exist, so the refused Create wrote nothing.
    EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM swrum")), 2) << "nothing written";
    // Here "Rok" is the free text after the month, not a year component. That is why it carries no
    // "[2]" as the default form's year did.
    EXPECT_TRUE(w.txtParam->toPlainText().contains(QStringLiteral("Postać numeru: Numer/Miesiąc/Rok\n")));

    // Back to "Nowy" for another name: every value is kept on the way, and the summary is rebuilt.
    for (const char* strona : {"VAT", "NumSklad", "NumCiaglosc", "Dokumenty", "Nowy"}) {
        w.cmdWstecz_Click();
        EXPECT_EQ(w.Strona(), QString::fromLatin1(strona));
    }
    // On the name page Back is hidden, so Start is out of reach.
    EXPECT_TRUE(w.cmdWstecz->isHidden()) << "the way back to Start is closed";
    // The monthly continuity chosen before going back is still set.
    EXPECT_TRUE(w.obNumMiesieczna->isChecked());
    w.txtNazwa->setText(QStringLiteral("Nowy rejestr"));
    for (int i = 0; i < 4; ++i) w.cmdDalej_Click();
    // The form still lacks a year component, so the year question comes up again. The queued No
    // lets the wizard go on to the summary.
    user_->queueMessage(ui::Answer::No);
    w.cmdDalej_Click();
    w.cmdDalej_Click();
    EXPECT_TRUE(w.txtParam->toPlainText().startsWith(QStringLiteral("Nazwa rejestru: Nowy rejestr\n")));
    // The register is created with the values kept across the way back: the free-text form, and
    // monthly continuity stored as 1.
    w.cmdDalej_Click();
    EXPECT_EQ(tekst(QStringLiteral("SELECT NumSzablon FROM swrum WHERE nazwa = ?"), {QStringLiteral("Nowy rejestr")}),
              QStringLiteral("Numer/Miesiąc/Rok"));
    EXPECT_EQ(liczba(QStringLiteral("SELECT NumMiesieczna FROM swrum WHERE nazwa = ?"), {QStringLiteral("Nowy rejestr")}), 1);
}

// The name box stops at what the file's catalogue says the column keeps: what is shown is what is saved.
TEST_F(KreRejUmTest, TheNameBoxTakesWhatTheColumnKeeps) {
    // A column size of 12 cuts the typed name to "Umowy zlecen", which is 12 characters. A size of
    // 30 keeps all 21.
    const struct {
        int rozmiar;
        QString zapisana;
    } przypadki[] = {{12, QStringLiteral("Umowy zlecen")}, {30, QStringLiteral("Umowy zlecenia Kraków")}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.rozmiar);
        // The catalogue is changed before the wizard is built, and the name box's maximum length
        // then matches it.
        db_->Execute(QStringLiteral("UPDATE sys_columns SET size = ? WHERE table_name = 'swrum' AND column_name = 'nazwa'"),
                     {p.rozmiar});
        kreRejUm w(mdi_.get());
        w.show();
        EXPECT_EQ(w.txtNazwa->maxLength(), p.rozmiar);
        doPodsumowania(w, QStringLiteral("Umowy zlecenia Kraków"));
        // QLineEdit cuts text longer than its maximum length, so the box already holds the
        // shortened name before Create.
        EXPECT_EQ(w.txtNazwa->text(), p.zapisana);
        w.cmdDalej_Click();
        // Exactly one row carries the shortened name, so the saved name is the one shown.
        EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM swrum WHERE nazwa = ?"), {p.zapisana}), 1);
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(KreRejUmTest, ModifyHandsTheRegisterToTheParametersDialog) {
    const qint32 inny = dodajRejestr(QStringLiteral("Inny"), QStringLiteral("Numer/Rok[4]"));
    int pokazany = 0;
    QString nazwa;
    gdyOkno<kreRejUm>([&](kreRejUm* w) {
        // The modify option leads to the Modyfikuj page rather than the name page.
        w->opModyfikuj->setChecked(true);
        w->cmdDalej->click();
        EXPECT_EQ(w->Strona(), QStringLiteral("Modyfikuj"));
        // Next with no register chosen is refused with a message answered Ok, and nothing opens.
        user_->queueMessage(ui::Answer::Ok);
        w->cmdDalej->click();
        EXPECT_EQ(komunikaty().value(0), QStringLiteral("Wybierz rejestr i spróbuj ponownie."));
        w->cmbRejestrMod->setValue(inny);
        // The parameters dialog records the register number it was handed and the name it shows,
        // then cancels.
        gdyOkno<definitions::dlgParRejUmo>([&](definitions::dlgParRejUmo* d) {
            pokazany = d->NumRejestr;
            nazwa = d->txtNazwa->text();
            d->cmdAnuluj->click();
        });
        w->cmdDalej->click();
    });
    mainwindow::Run(QStringLiteral("mnuNarzKreRejestr"));
    // The dialog received the id chosen in the wizard and showed that register's name.
    EXPECT_EQ(pokazany, inny);
    EXPECT_EQ(nazwa, QStringLiteral("Inny"));
}

TEST_F(KreRejUmTest, InsertOnTheDefinitionListOpensTheDefinitionsModally) {
    kreRejUm w(mdi_.get());
    w.show();
    const int przed = w.lstDokumenty->ListCount();
    bool modalne = false;
    // Inside the definitions window a row is added straight to swumo. The list can show it only if
    // it is read again after the window closes.
    gdyOkno<sloSWUMO>([&](sloSWUMO* s) {
        modalne = s->isModal();
        db_->Execute(QStringLiteral("INSERT INTO swumo (nazwa, symbol) VALUES (?, ?)"), {QStringLiteral("Nowa"), QStringLiteral("N")});
        s->close();
    });
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // sendEvent is synchronous, so the window has opened, been handled and closed by the time the
    // checks run.
    QCoreApplication::sendEvent(w.lstDokumenty->listWidget(), &insert);
    EXPECT_TRUE(modalne);
    EXPECT_EQ(w.lstDokumenty->ListCount(), przed + 1);
}

// The definitions read again after their window, on a file another user's long operation has just
// taken whole: told plainly, and the list keeps the kinds it showed with their ticks.
TEST_F(KreRejUmTest, DefinitionsReadAgainOnAFileHeldWholeAreToldAndTheListKept) {
    core::BaseWaitInstall();  // as the program's start does
    kreRejUm w(mdi_.get());
    w.show();
    // A tick is set so it can be checked that the failed reread keeps it.
    w.lstDokumenty->SetChecked(0, true);
    const int przed = w.lstDokumenty->ListCount();
    const QString zaznaczone = w.lstDokumenty->CheckedKeys();
    ASSERT_FALSE(zaznaczone.isEmpty());
    std::optional<testsupport::DlugaOperacja> inny;
    gdyOkno<sloSWUMO>([&](sloSWUMO* s) {
        db_->Execute(QStringLiteral("INSERT INTO swumo (nazwa, symbol) VALUES (?, ?)"), {QStringLiteral("Nowa"), QStringLiteral("N")});
        // After the insert, a second connection opens an exclusive transaction on the same file.
        // The wizard's reread after the window therefore meets a file it cannot read.
        inny.emplace(db_->Name(), "BEGIN EXCLUSIVE");
        s->close();
    });
    const qsizetype przedKomunikaty = komunikaty().size();
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(w.lstDokumenty->listWidget(), &insert);
    // The other connection must still hold the lock when the reread happens. Only after that is it
    // released.
    ASSERT_TRUE(inny && inny->trzyma());
    inny.reset();
    // Exactly one message is shown, the busy-read text for data, and no error is logged.
    ASSERT_EQ(komunikaty().size(), przedKomunikaty + 1);
    EXPECT_EQ(komunikaty().last(), core::BusyReadText(core::Odczyt::Dane));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
    // The list keeps the rows and ticks it had, without the new "Nowa" row.
    EXPECT_EQ(w.lstDokumenty->ListCount(), przed);
    EXPECT_EQ(w.lstDokumenty->CheckedKeys(), zaznaczone);
}

TEST_F(KreRejUmTest, DeletesARegisterWithItsDocumentsInOneTransaction) {
    const qint32 usuwany = dodajRejestr(QStringLiteral("Do usunięcia"), QStringLiteral("Numer/Rok[4]"));
    // The register to delete gets two contracts and one bill. The fixture's register gets one of
    // each, so other registers' documents can be told apart.
    umowa(usuwany, QStringLiteral("1/2024"), QDate(2024, 1, 10), true);
    umowa(usuwany, QStringLiteral("2/2024"), QDate(2024, 2, 10));
    rachunek(usuwany, QStringLiteral("1/2024"), QStringLiteral("1/2024"), QDate(2024, 1, 20));
    umowa(rejestr_, QStringLiteral("1/01/2024"), QDate(2024, 1, 10));
    rachunek(rejestr_, QStringLiteral("1/01/2024"), QStringLiteral("1/01/2024"), QDate(2024, 1, 20));

    // A No at the confirmation keeps the wizard on Usun. A Yes leads to the SprawdzUsun summary,
    // where Next reads "Usuń" and the next click deletes.
    const auto doPotwierdzenia = [&](kreRejUm& w) {
        w.opUsun->setChecked(true);
        w.cmdDalej_Click();
        w.cmbRejestrUsun->setValue(usuwany);
        user_->queueMessage(ui::Answer::No);
        w.cmdDalej_Click();
        EXPECT_EQ(w.Strona(), QStringLiteral("Usun")) << "No keeps the register";
        user_->queueMessage(ui::Answer::Yes);
        w.cmdDalej_Click();
        EXPECT_EQ(w.Strona(), QStringLiteral("SprawdzUsun"));
        EXPECT_EQ(w.cmdDalej->text(), QStringLiteral("Usuń"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labTytul"))->text(),
                  QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Usuń, aby usunąć rejestr umów."));
        EXPECT_EQ(w.txtParam->toPlainText(),
                  QStringLiteral("Rejestr: Do usunięcia\nLiczba dokumentów: 2\nOperacja: Usunięcie rejestru."));
    };

    // A failure after the bills and contracts are gone leaves all of them.
    db_->Execute(QStringLiteral("CREATE TRIGGER awaria BEFORE DELETE ON swrum BEGIN SELECT RAISE(ABORT, 'awaria'); END"));
    {
        kreRejUm w(mdi_.get());
        doPotwierdzenia(w);
        // The trigger aborts the swrum delete after the bills and contracts are removed. The whole
        // deletion rolls back: all four rows remain, the wizard stays on SprawdzUsun with Next
        // shown, and one error is logged for UsunSpRejestr.
        w.cmdDalej_Click();
        EXPECT_EQ(w.Strona(), QStringLiteral("SprawdzUsun"));
        EXPECT_FALSE(w.cmdDalej->isHidden());
        EXPECT_EQ(errors_, QStringList{QStringLiteral("Kreator rejestru umów:UsunSpRejestr")});
        EXPECT_EQ(dokumenty(usuwany), 4);
    }
    db_->Execute(QStringLiteral("DROP TRIGGER awaria"));

    // Records the calls made to an open karUMUMO list window, so it can be checked that a deletion
    // tells it to change register and refresh.
    regtest::OknoListy umowy(QStringLiteral("karUMUMO"));
    kreRejUm w(mdi_.get());
    doPotwierdzenia(w);
    w.cmdDalej_Click();
    EXPECT_EQ(umowy.wywolania, (QStringList{QStringLiteral("RejestrChange"), QStringLiteral("KarRefresh")}))
        << "every open window is told";
    EXPECT_EQ(w.txtKoniec->toPlainText(), QStringLiteral("Rejestr o nazwie: Do usunięcia został poprawnie usunięty. "));
    EXPECT_EQ(dokumenty(usuwany), 0);
    // The fixture's register keeps its row, contract and bill.
    EXPECT_EQ(dokumenty(rejestr_), 3) << "other registers keep their documents";
    EXPECT_FALSE(mdi_->cmbUmRejestr->Exists(usuwany));
    // An empty register value returns true without touching anything.
    EXPECT_TRUE(w.UsunSpRejestr(QVariant())) << "no register: nothing to do";
}

TEST_F(KreRejUmTest, AUserWhoMayNotChangeRegistersNeitherCreatesNorDeletesOne) {
    const qint32 usuwany = dodajRejestr(QStringLiteral("Do usunięcia"), QStringLiteral("Numer/Rok[4]"));
    umowa(usuwany, QStringLiteral("1/2024"), QDate(2024, 1, 10));
    const qint64 rejestry = liczba(QStringLiteral("SELECT COUNT(*) FROM swrum"));
    // Each row gives the login level, the read-only flag, the access list stored under
    // "UPRT1swrum" (with %1 replaced by the register id) and whether creating is allowed. Only an
    // E+W user with write access "p" to the register, with or without a trailing comma, may
    // create.
    const struct {
        const char* poziom;
        bool tylkoOdczyt;
        const char* upr;  // the user's register access list
        bool tworzy;
    } cases[] = {
        {"P", false, "", false},    {"P+W", false, "", false}, {"EDW", false, "", false},
        {"E+W", true, "", false},   {"", false, "", false},    {"E+W", false, "%1p,", true},
        {"E+W", false, "%1p", true},
    };
    for (const auto& c : cases) {
        const std::string opis = std::string(c.poziom) + (c.tylkoOdczyt ? " read-only " : " ") + c.upr;
        testsupport::Zaloguj(QStringLiteral("T1"), QString::fromLatin1(c.poziom), c.tylkoOdczyt);
        db_->Execute(QStringLiteral("DELETE FROM dbpar WHERE Indpar = 'UPRT1swrum'"));
        db_->Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('UPRT1swrum', ?)"),
                     {QString::fromLatin1(c.upr).arg(usuwany)});
        kreRejUm w(mdi_.get());
        // The New and Delete options are enabled together or not at all.
        EXPECT_EQ(w.opNowy->isEnabled(), c.tworzy) << opis;
        EXPECT_EQ(w.opUsun->isEnabled(), c.tworzy) << opis;
        // The option is forced on even when disabled, so Utworz is reached. It must refuse by
        // itself.
        w.opNowy->setChecked(true);  // the functions refuse also when the page is reached
        doPodsumowania(w, QStringLiteral("Nowy ") + QString::fromLatin1(c.poziom));
        if (!c.tworzy) user_->queueMessage(ui::Answer::Ok);
        EXPECT_EQ(w.Utworz(), c.tworzy) << opis;
        // A register created by an allowed row is removed again, so the count check holds for
        // every row.
        if (c.tworzy)
            db_->Execute(QStringLiteral("DELETE FROM swrum WHERE nazwa = ?"), {QStringLiteral("Nowy ") + QString::fromLatin1(c.poziom)});
        EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM swrum")), rejestry) << opis;

        kreRejUm u(mdi_.get());
        // Deletion returns false for every row here, including those allowed to create. The count
        // of 2 is the register's row plus its one contract.
        user_->queueMessage(ui::Answer::Ok);
        EXPECT_FALSE(u.UsunSpRejestr(usuwany)) << opis;
        EXPECT_EQ(dokumenty(usuwany), 2) << opis << ": the register and its contract stay";
    }
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(KreRejUmTest, AnOwnDocumentsUserDeletesNoRegisterHoldingAnotherUsersDocument) {
    const qint32 usuwany = dodajRejestr(QStringLiteral("Do usunięcia"), QStringLiteral("Numer/Rok[4]"));
    umowa(usuwany, QStringLiteral("1/2024"), QDate(2024, 1, 10));
    // The contract belongs to T1, and "USEREDT1" is set to '1'. With that value the deletions
    // below are refused. Once it is set to '0' further down, the deletion goes through.
    db_->Execute(QStringLiteral("UPDATE umumo SET Indoso = 'T1' WHERE Indrum = ?"), {usuwany});
    db_->Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('USEREDT1', '1')"));
    // Another user, on his own connection, bills the contract.
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"));
    // A second workspace and connection on the same file act as the other user. Its writes reach
    // the database outside the test's own connection.
    auto inny = ws->OpenDatabase(dir_.file(QStringLiteral("firma.db")), dao::OpenOptions{});
    const QString rachunekInnego = QStringLiteral(
        "INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok, Indoso) "
        "VALUES (?, '1/2024', '2024-01-20', 'R', '1/2024', 100, 'PIT-4', 1, 2024, 'T2')");
    // The helper must return 0 for this bill by T2 before the checks can rely on it.
    ASSERT_EQ(testsupport::Inny(*inny, rachunekInnego, {usuwany}), 0);
    {
        kreRejUm w(mdi_.get());
        user_->queueMessage(ui::Answer::Ok);
        // Refused with the message about other users' documents. The row, the contract and T2's
        // bill all remain.
        EXPECT_FALSE(w.UsunSpRejestr(usuwany));
        EXPECT_EQ(komunikaty().last(), session::kObceDokumenty);
        EXPECT_EQ(dokumenty(usuwany), 3);
    }
    // Checked again inside the deletion: a bill the other user saves after the question stops it.
    ASSERT_EQ(testsupport::Inny(*inny, QStringLiteral("DELETE FROM umrch WHERE Indoso = 'T2'")), 0);
    // With T2's bill gone, the check before the question passes. The bill is then saved again, and
    // RejestrUsun must find it inside its own transaction.
    ASSERT_TRUE(session::SprawdzRejestr(usuwany));
    ASSERT_EQ(testsupport::Inny(*inny, rachunekInnego, {usuwany}), 0);
    EXPECT_FALSE(definitions::RejestrUsun(*db_, usuwany));
    EXPECT_EQ(dokumenty(usuwany), 3);
    // The refused deletion leaves no transaction open on the test's connection.
    EXPECT_EQ(db_->TransactionLevel(), 0);
    // Without the switch the register goes with everyone's documents.
    db_->Execute(QStringLiteral("UPDATE dbpar SET wartosc = '0' WHERE Indpar = 'USEREDT1'"));
    kreRejUm w(mdi_.get());
    // With the switch at '0' the register goes, along with T2's bill.
    EXPECT_TRUE(w.UsunSpRejestr(usuwany));
    EXPECT_EQ(dokumenty(usuwany), 0);
    // The other user's connection and workspace are closed before the test ends.
    inny->Close();
    ws->Close();
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(KreRejUmTest, ADocumentStartedWithoutARegisterOffersTheWizard) {
    // With no register left, JestRejestr returns false and asks the kPytanieORejestr question. The
    // queued Yes opens the wizard, which shows Start and is cancelled.
    db_->Execute(QStringLiteral("DELETE FROM swrum"));
    bool pokazany = false;
    gdyOkno<kreRejUm>([&](kreRejUm* w) {
        pokazany = w->Strona() == QLatin1String("Start");
        w->cmdAnuluj->click();
    });
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_FALSE(definitions::JestRejestr(*db_));
    EXPECT_EQ(komunikaty().value(0), definitions::kPytanieORejestr);
    EXPECT_TRUE(pokazany);
}

TEST_F(KreRejUmTest, TheCurrentRegisterIsNotDeletedUnderAnOpenDocumentForm) {
    QWidget forma;
    // A widget registered under the document form's name stands as an open contract form while the
    // current register is being deleted.
    forma.setObjectName(QStringLiteral("dokUMUMO"));
    core::FormRegister(&forma);
    kreRejUm w(mdi_.get());
    w.opUsun->setChecked(true);
    w.cmdDalej_Click();
    w.cmbRejestrUsun->setValue(rejestr_);
    // The fixture's register holds no documents here, so dokumenty counts only its row. This Next
    // raises no question and goes straight to the summary.
    w.cmdDalej_Click();
    user_->queueMessage(ui::Answer::Ok);
    // The Delete click is refused with one message answered Ok. The wizard stays on the summary
    // and the register stays.
    w.cmdDalej_Click();
    EXPECT_EQ(w.Strona(), QStringLiteral("SprawdzUsun"));
    EXPECT_EQ(dokumenty(rejestr_), 1);
    EXPECT_EQ(komunikaty().size(), 1);
    core::FormUnregister(&forma);
}

}  // namespace
