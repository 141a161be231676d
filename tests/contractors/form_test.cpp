// The contractor form: opening, reading, saving, the questions on cancel and closing, keys, the
// birth date from the PESEL number, the e-mail button and the database switch.
#include "fixture.h"

#include "contractors/state.h"
#include "core/database.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "dokSWBIO.h"
#include "fundor/fundor.h"
#include "karSWBIO.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "support/czekanie.h"
#include "support/pozapisie.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QScopeGuard>

#include <optional>

namespace ctest {
namespace {

// Adds shortcuts for opening the contractor list and its form and for filling or probing them.
// Each list opened through Lista, and each form passed to keep, is deleted in TearDown.
class ContractorForm : public ContractorsTest {
protected:
    karSWBIO* Lista() {
        auto* w = keep(new karSWBIO);
        w->show();
        return w;
    }
    // The list's form opened for a new contractor.
    dokSWBIO* Nowy(karSWBIO* lista) {
        // Formularz returns the list's own form. NewContractorStartsEmptyAndUnchanged shows that
        // the list reuses the same object each time.
        lista->cmdNowy_Click();
        return lista->Formularz();
    }
    // The group is set as well, because a save without it is refused as a missing required field.
    void Wypelnij(dokSWBIO* f, const QString& nazwisko, const QString& imie = QStringLiteral("Jan")) {
        C<QLineEdit>(f, "txtNazwisko")->setText(nazwisko);
        C<QLineEdit>(f, "txtImie")->setText(imie);
        C<controls::QorCombo>(f, "cmbGrupa")->setValue(Grupa(QStringLiteral("Zleceniobiorcy")));
    }
    // Runs the box's leave handling without moving the real focus.
    static void LostFocus(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    // Returns the key of the first contractor with this surname. The surname is read as UTF-8 so
    // that names such as Zając match.
    qint32 Id(const char* nazwisko) {
        return Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = ?"), {QString::fromUtf8(nazwisko)}).toInt();
    }
};

TEST_F(ContractorForm, NewContractorStartsEmptyAndUnchanged) {
    karSWBIO* lista = Lista();
    // The form is opened once for correction and then hidden. The following Nowy must therefore
    // clear what that contractor left in every box. Compare
    // NewContractorOverAShownOneStartsAsItsCopy, where the form stays visible.
    lista->cmdPopraw_Click();  // the form has shown the first contractor once
    dokSWBIO* f = lista->Formularz();
    ASSERT_NE(f, nullptr);
    C<QPushButton>(f, "cmdAnuluj")->click();
    ASSERT_FALSE(f->isVisible());

    // The list reuses its hidden form rather than building another.
    EXPECT_EQ(Nowy(lista), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nowy pracownik (wykonawca)"));
    EXPECT_EQ(f->Tag(), QStringLiteral("Nowy"));
    EXPECT_TRUE(C<QLineEdit>(f, "txtNazwisko")->text().isEmpty());
    EXPECT_TRUE(C<QLineEdit>(f, "txtNIP")->text().isEmpty());
    EXPECT_TRUE(C<controls::QorDate>(f, "txtDataur")->Text().isEmpty());
    EXPECT_TRUE(dao::IsNull(C<controls::QorCombo>(f, "cmbGrupa")->Value()));
    EXPECT_TRUE(C<QCheckBox>(f, "cbAktywny")->isChecked());
    EXPECT_EQ(C<QTabWidget>(f, "tabSWBIO")->currentIndex(), 0);
    EXPECT_FALSE(f->Zmieniony());
    // The number box is read-only for the user.
    EXPECT_FALSE(C<QLineEdit>(f, "txtIndbio")->isEnabled());
    EXPECT_EQ(C<QLabel>(f, "labRachunek")->text(), QStringLiteral("Numer rachunku bankowego (Lk, Bank, Rachunek)"));
    // The provinces as their names are written, without spaces around the hyphen.
    auto* wojewodztwa = C<QComboBox>(f, "txtWojew");
    for (const char* w : {"kujawsko-pomorskie", "warmińsko-mazurskie"})
        EXPECT_GE(wojewodztwa->findText(QString::fromUtf8(w)), 0) << w;
    f->close();
    // An unchanged form closes without any question.
    EXPECT_TRUE(Pytania().isEmpty());
}

TEST_F(ContractorForm, CorrectionReadsTheContractorIntoEveryBox) {
    const qint32 bezImienia = Dodaj(QStringLiteral("Bezimienny"), QString(), Grupa(QStringLiteral("Pracownicy firmy")));
    karSWBIO* lista = Lista();
    // Builds the form without a list. KarParent and the tag are set by hand before UstawKlucz
    // reads the row for the key.
    dokSWBIO* f = dokSWBIO::Zaladuj(nullptr);
    f->KarParent = lista;
    f->setTag(QStringLiteral("Popraw"));
    f->UstawKlucz(QString::number(Id("Kowalska")));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dane pracownika: Kowalska Anna"));
    EXPECT_EQ(C<QLineEdit>(f, "txtPESEL")->text().left(6), QStringLiteral("850314"));
    EXPECT_EQ(C<controls::QorDate>(f, "txtDataur")->Value(), QDate(1985, 3, 14));
    EXPECT_EQ(C<controls::QorCombo>(f, "cmbGrupa")->Text(), QStringLiteral("Zleceniobiorcy"));
    EXPECT_EQ(C<controls::QorCombo>(f, "cmbRodzaj")->Text(), QStringLiteral("Pracownik obcy"));
    EXPECT_EQ(C<controls::QorCombo>(f, "cmbDokRodzaj")->Text(), QStringLiteral("Dow.osobisty"));
    EXPECT_EQ(C<controls::QorClick>(f, "txtEmail")->Text(), QStringLiteral("a.kowalska@example.com"));
    EXPECT_EQ(C<QComboBox>(f, "txtWojew")->currentText(), QStringLiteral("mazowieckie"));
    EXPECT_FALSE(f->Zmieniony());

    // A second key in the same form replaces every box. A NULL first name leaves a trailing space
    // after the surname in the title.
    f->UstawKlucz(QString::number(bezImienia));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dane pracownika: Bezimienny "));
    EXPECT_TRUE(C<QLineEdit>(f, "txtImie")->text().isEmpty());
    EXPECT_TRUE(dao::IsNull(C<controls::QorCombo>(f, "cmbUrzad")->Value()));
    // Kept only now, so that TearDown deletes it.
    keep(f);
}

TEST_F(ContractorForm, CtrlEnterSavesANewContractorAndTheListMovesToIt) {
    // Fixes the scripted clock at 2024-06-15 12:00.
    user_->setNow(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    Wypelnij(f, QStringLiteral("Zając"), QStringLiteral("Ewa"));
    C<QLineEdit>(f, "txtMiejscowosc")->setText(QStringLiteral("Łódź"));
    C<controls::QorCombo>(f, "cmbUrzad")->setValue(dao::Value());
    // Ctrl+Return in a text box saves and hides the form.
    Key(C<QLineEdit>(f, "txtNazwisko"), Qt::Key_Return, Qt::ControlModifier);

    const qint32 nowy = Id("Zając");
    ASSERT_GT(nowy, 0);
    EXPECT_FALSE(f->isVisible());
    // After the save, the hidden form is back in correction mode.
    EXPECT_EQ(f->Tag(), QStringLiteral("Popraw"));
    EXPECT_EQ(C<QLineEdit>(f, "txtIndbio")->text(), QStringLiteral("0"));  // hidden: ready for the next opening
    EXPECT_EQ(lista->grid()->ColumnValue(0).toInt(), nowy);
    // The cleared office and the untouched street are written as NULL, and the default checked box
    // is written as non-zero.
    EXPECT_TRUE(dao::IsNull(Wartosc(QStringLiteral("SELECT Indusk FROM swbio WHERE Indbio = ?"), {nowy})));
    EXPECT_TRUE(dao::IsNull(Wartosc(QStringLiteral("SELECT Ulica FROM swbio WHERE Indbio = ?"), {nowy})));
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Miejscowosc FROM swbio WHERE Indbio = ?"), {nowy}).toString(), QStringLiteral("Łódź"));
    EXPECT_NE(Wartosc(QStringLiteral("SELECT Aktywny FROM swbio WHERE Indbio = ?"), {nowy}).toInt(), 0);
    EXPECT_TRUE(Pytania().isEmpty());
    EXPECT_TRUE(errors_.isEmpty());
}

// A new contractor stored: the form then brings the list and the contractor boxes up to date,
// reads. Another user's long operation that takes the whole file just after the contractor was
// stored is told once, as a read: not as a save that stored nothing, nor once for every window
// read, nor as the error report.
TEST_F(ContractorForm, TheReadsAfterAContractorIsStoredTellABusyFileOnceAsARead) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    Wypelnij(f, QStringLiteral("Zając"), QStringLiteral("Ewa"));
    const auto czekanie = testsupport::CzekanieProgramu();
    // Only the messages from this point on are compared.
    const qsizetype przed = Pytania().size();
    std::optional<testsupport::DlugaOperacja> inny;
    // The helper presses Zapisz and, just after the row is stored, fills inny with another holder
    // that keeps the whole file. The reads that follow the save then find the file busy.
    testsupport::ZajetyPoZapisie(inny, dbPath(), [&] { C<QPushButton>(f, "cmdZapisz")->click(); });
    ASSERT_TRUE(inny && inny->trzyma());
    // Releasing the holder and running events lets the deferred reads finish.
    inny.reset();
    Events();
    EXPECT_GT(Id("Zając"), 0);
    // Expects exactly one message, the busy-read text, and no error report for the save.
    EXPECT_EQ(Pytania().mid(przed), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

TEST_F(ContractorForm, SavedNewContractorShowsItsNumberAndIsCorrectedInPlaceNextTime) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    Wypelnij(f, QStringLiteral("Mazur"), QStringLiteral("Olga"));
    // KarZapisz is called directly with the form's tag and returns whether the save succeeded.
    ASSERT_TRUE(f->KarZapisz(f->Tag()));
    const qint32 nowy = Id("Mazur");
    // After the first save, the number box and the title show the stored row. The second save
    // therefore updates it in place, leaving one Mazur row with the first name Ola.
    EXPECT_EQ(C<QLineEdit>(f, "txtIndbio")->text(), QString::number(nowy));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dane pracownika: Mazur Olga"));
    EXPECT_FALSE(f->Zmieniony());
    C<QLineEdit>(f, "txtImie")->setText(QStringLiteral("Ola"));
    ASSERT_TRUE(f->KarZapisz(f->Tag()));
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Mazur'")), 1);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Imie FROM swbio WHERE Indbio = ?"), {nowy}).toString(), QStringLiteral("Ola"));
}

// A save refused for a missing surname leaves the number box as the user saw it, for a new
// contractor and for one started over a shown one alike.
TEST_F(ContractorForm, ARefusedSaveLeavesTheNumberBoxAsItWas) {
    // With false, the form is a plain new contractor. With true, it is a new contractor started
    // over one the list has just shown.
    for (const bool naPokazanym : {false, true}) {
        SCOPED_TRACE(naPokazanym);
        karSWBIO* lista = Lista();
        if (naPokazanym) lista->cmdPopraw_Click();
        dokSWBIO* f = Nowy(lista);
        // An empty surname makes KarZapisz refuse.
        Wypelnij(f, QString());
        const QString przed = C<QLineEdit>(f, "txtIndbio")->text();
        EXPECT_FALSE(f->KarZapisz(f->Tag()));
        EXPECT_EQ(C<QLineEdit>(f, "txtIndbio")->text(), przed);
        // The box held something other than the 0 that a hidden form keeps after a save, so
        // comparing it before and after is meaningful.
        EXPECT_NE(przed, QStringLiteral("0"));
        EXPECT_TRUE(f->isVisible());
        f->close();
    }
}

TEST_F(ContractorForm, NewContractorOverAShownOneStartsAsItsCopy) {
    karSWBIO* lista = Lista();
    lista->cmdPopraw_Click();
    dokSWBIO* f = lista->Formularz();
    const QString nazwisko = C<QLineEdit>(f, "txtNazwisko")->text();
    const int przed = Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = ?"), {nazwisko});
    // The form is still visible here, so Nowy keeps every box as a copy of the shown contractor.
    Nowy(lista);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nowy pracownik (wykonawca)"));
    EXPECT_EQ(C<QLineEdit>(f, "txtNazwisko")->text(), nazwisko);
    user_->queueMessage(ui::Answer::Yes);  // the NIP is stored already
    C<QPushButton>(f, "cmdZapisz")->click();
    // One more row under that surname: the copy is stored as a new row.
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = ?"), {nazwisko}), przed + 1);
}

TEST_F(ContractorForm, CancelAsksAboutUnsavedChanges) {
    const struct {
        const char* name;
        ui::Answer answer;
        bool bezGrupy;
        bool visible;
        int stored;
        QStringList asked;
    } cases[] = {
        {"No hides the form", ui::Answer::No, false, false, 0,
         {QStringLiteral("Dane zostały zmienione. Zapisać zmiany?")}},
        {"Cancel keeps the edits", ui::Answer::Cancel, false, true, 0,
         {QStringLiteral("Dane zostały zmienione. Zapisać zmiany?")}},
        {"Yes saves and hides", ui::Answer::Yes, false, false, 1,
         {QStringLiteral("Dane zostały zmienione. Zapisać zmiany?")}},
        {"Yes with a required column empty keeps the form", ui::Answer::Yes, true, true, 0,
         {QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"),
          QStringLiteral("Wymagane jest wprowadzenie danych do pola [Grupa]. Wprowadź dane i spróbuj ponownie.")}},
    };
    // Numbers the surnames Testowy1 to Testowy4, so the row stored by one case cannot be counted
    // by another.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        karSWBIO* lista = Lista();
        dokSWBIO* f = Nowy(lista);
        const QString nazwisko = QStringLiteral("Testowy%1").arg(++n);
        Wypelnij(f, nazwisko);
        // With the group cleared, the Yes answer fails on the required field, which adds its
        // message and keeps the form open.
        if (c.bezGrupy) C<controls::QorCombo>(f, "cmbGrupa")->setValue(dao::Value());
        // Only the messages asked after this point belong to the case.
        const qsizetype asked = user_->messages().size();
        user_->queueMessage(c.answer);
        // Escape in a text box acts as Cancel.
        Key(C<QLineEdit>(f, "txtNazwisko"), Qt::Key_Escape);
        QStringList texts;
        for (const ui::Message& m : user_->messages().mid(asked)) texts << m.text;
        EXPECT_EQ(texts, c.asked);
        EXPECT_EQ(f->isVisible(), c.visible);
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = ?"), {nazwisko}), c.stored);
        if (c.visible) {
            EXPECT_EQ(C<QLineEdit>(f, "txtNazwisko")->text(), nazwisko);
            EXPECT_TRUE(f->Zmieniony());
        }
        lista->BaseChange();  // drops the form without a question
        Events();
    }
    // Every queued answer was taken by a question.
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

// A suggestion list opens at the entry its box shows; closed again, by Esc or by F4 that takes up
// that entry, it changes nothing, so the form closes without a question.
TEST_F(ContractorForm, AListOpenedAndClosedLeavesTheFormUnchanged) {
    karSWBIO* lista = Lista();
    // Each way of closing the popup is checked on a fresh correction form of the same contractor.
    for (const int zamknij : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        SCOPED_TRACE(zamknij);
        dokSWBIO* f = keep(dokSWBIO::Zaladuj(nullptr));
        f->KarParent = lista;
        f->setTag(QStringLiteral("Popraw"));
        f->UstawKlucz(QString::number(Id("Kowalska")));
        f->show();
        // The province combo is on the address tab, so that tab is made current before the combo
        // is focused.
        C<QTabWidget>(f, "tabSWBIO")->setCurrentWidget(C<QWidget>(f, "tabAdres"));
        auto* wojewodztwo = C<QComboBox>(f, "txtWojew");
        wojewodztwo->setFocus();
        // F4 opens the combo's popup at the entry it shows.
        Key(wojewodztwo, Qt::Key_F4);
        QAbstractItemView* widok = wojewodztwo->view();
        ASSERT_TRUE(widok->isVisible());
        EXPECT_EQ(widok->currentIndex().data().toString(), QStringLiteral("mazowieckie"));
        // The list's keys reach it as the application delivers them: their shortcut check first.
        QKeyEvent klawisz(QEvent::ShortcutOverride, zamknij, Qt::NoModifier);
        // Only the ShortcutOverride is sent, so the popup closing proves it takes the key at that
        // stage, before any KeyPress arrives.
        QApplication::sendEvent(widok, &klawisz);
        ASSERT_FALSE(widok->isVisible());
        // The shown province is unchanged, so the form stays unchanged and Anuluj hides it without
        // a question.
        EXPECT_EQ(wojewodztwo->currentText(), QStringLiteral("mazowieckie"));
        EXPECT_FALSE(f->Zmieniony());
        C<QPushButton>(f, "cmdAnuluj")->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(Pytania().isEmpty());
    }
}

TEST_F(ContractorForm, ClosingWithUnsavedChangesAsksAndCanBeCancelled) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    QPointer<dokSWBIO> ptr = f;
    Wypelnij(f, QStringLiteral("Zamykany"));
    user_->queueMessage(ui::Answer::Cancel);
    // When Cancel is answered, close returns false and the form stays.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    user_->queueMessage(ui::Answer::No);
    EXPECT_TRUE(f->close());
    Events();
    // When No is answered, close succeeds and the form is destroyed once events run, storing
    // nothing.
    EXPECT_TRUE(ptr.isNull());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Zamykany'")), 0);
}

TEST_F(ContractorForm, UserWhoMayNotEditCannotSaveAndClosesWithoutAQuestion) {
    // The rights P disable Nowy and Usun on the list.
    Uprawnienia(QStringLiteral("P"));
    karSWBIO* lista = Lista();
    EXPECT_FALSE(C<QPushButton>(lista, "cmdNowy")->isEnabled());
    EXPECT_FALSE(C<QPushButton>(lista, "cmdUsun")->isEnabled());
    lista->cmdPopraw_Click();  // a double click still opens the form
    dokSWBIO* f = lista->Formularz();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(C<QPushButton>(f, "cmdZapisz")->isEnabled());
    C<QLineEdit>(f, "txtNazwisko")->setText(QStringLiteral("Zmieniona"));
    // With Zapisz disabled, Ctrl+Return neither saves nor asks anything.
    Key(C<QLineEdit>(f, "txtNazwisko"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(f->isVisible());
    // Called directly, the save checks the rights itself.
    EXPECT_FALSE(f->KarZapisz(f->Tag()));
    // The only message comes from the direct KarZapisz call.
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral("Brak uprawnień do zmiany danych.")});
    EXPECT_TRUE(f->close());
    // Closing after an edit asks this user nothing.
    EXPECT_EQ(Pytania().size(), 1);
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Zmieniona'")), 0);
}

TEST_F(ContractorForm, CtrlShiftEnterDoesNotSave) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    Wypelnij(f, QStringLiteral("Shift"));
    // Ctrl+Return saves only when Shift is not also held.
    Key(C<QLineEdit>(f, "txtNazwisko"), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Shift'")), 0);
}

TEST_F(ContractorForm, PeselFillsAnEmptyBirthDateWhenItsDateExistsAndItsCheckDigitIsRight) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    auto* pesel = C<QLineEdit>(f, "txtPESEL");
    auto* data = C<controls::QorDate>(f, "txtDataur");
    const struct {
        const char* pesel;
        const char* shown;  // the birth date box before
        QDate after;        // invalid: empty
    } cases[] = {
        {"02270812343", "", QDate(2002, 7, 8)},
        {"02270812345", "", QDate()},  // a wrong check digit tells nothing
        {"90051412344", "", QDate()},
        {"90051412343", "", QDate(1990, 5, 14)},
        {"85043112345", "", QDate()},  // 31 April
        {"85014512349", "", QDate()},  // day 45
        {"85130112340", "", QDate()},
        {"8501", "", QDate()},
        {"02270812343", "1990-05-05", QDate(1990, 5, 5)},  // a shown date is never changed
    };
    // The birth date box is set before the PESEL each time. Leaving the PESEL box then runs the
    // fill.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pesel);
        data->setText(QString::fromLatin1(c.shown));
        pesel->setText(QString::fromLatin1(c.pesel));
        LostFocus(pesel);
        if (c.after.isValid()) {
            EXPECT_EQ(data->Value(), c.after);
        } else {
            EXPECT_FALSE(data->Value().has_value());
        }
        // The PESEL text itself is never reformatted.
        EXPECT_EQ(pesel->text(), QString::fromLatin1(c.pesel));
    }
}

TEST_F(ContractorForm, APeselWithAWrongCheckDigitIsAskedAboutAndGivesNoBirthDate) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    Wypelnij(f, QStringLiteral("Błędny"));
    auto* pesel = C<QLineEdit>(f, "txtPESEL");
    pesel->setText(QStringLiteral("90051412344"));
    LostFocus(pesel);
    // A wrong check digit leaves the birth date empty.
    EXPECT_FALSE(C<controls::QorDate>(f, "txtDataur")->Value().has_value());
    user_->queueMessage(ui::Answer::No);
    // The save asks whether to store the PESEL anyway. No keeps the form and stores nothing.
    C<QPushButton>(f, "cmdZapisz")->click();
    ASSERT_FALSE(Pytania().isEmpty());
    EXPECT_EQ(Pytania().last(), QStringLiteral("PESEL ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Błędny'")), 0);
    user_->queueMessage(ui::Answer::Yes);
    // Yes stores the PESEL exactly as typed, with the birth date NULL.
    C<QPushButton>(f, "cmdZapisz")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Błędny' AND PESEL = '90051412344' AND Dataur IS NULL")), 1);
}

TEST_F(ContractorForm, EmailButtonOpensOneCheckedAddress) {
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    auto* email = C<controls::QorClick>(f, "txtEmail");
    // Emits ButtonClick directly, as a click on the box's button would.
    emit email->ButtonClick();  // empty: nothing
    EXPECT_TRUE(user_->urls().isEmpty());
    EXPECT_TRUE(user_->processes().isEmpty());

    // With BezMAPI set to 1, a mailto URL is opened through the responder.
    core::state().BezMAPI = QStringLiteral("1");
    email->setText(QStringLiteral("jan.kowalski@example.com"));
    emit email->ButtonClick();
    EXPECT_EQ(user_->urls(), QStringList{QStringLiteral("mailto:jan.kowalski@example.com")});

    // With BezMAPI set to 0, xdg-email is run with the address instead.
    core::state().BezMAPI = QStringLiteral("0");
    emit email->ButtonClick();
    ASSERT_EQ(user_->processes().size(), 1);
    EXPECT_EQ(user_->processes()[0].program, QStringLiteral("xdg-email"));
    EXPECT_TRUE(user_->processes()[0].arguments.contains(QStringLiteral("jan.kowalski@example.com")));

    // An address with a query part is refused. The URL and process counts stay at one, and the
    // only message names the address.
    email->setText(QStringLiteral("jan@example.com?bcc=ktos@example.com"));
    emit email->ButtonClick();
    EXPECT_EQ(user_->urls().size(), 1);
    EXPECT_EQ(user_->processes().size(), 1);
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral("Nieprawidłowy adres poczty elektronicznej: jan@example.com?bcc=ktos@example.com")});
}

// The account number's three boxes take every digit typed or pasted: a full box passes what
// follows on to the next, and a whole number fills all three; the number is stored whole.
TEST_F(ContractorForm, BankAccountBoxesKeepEveryDigitTypedOrPasted) {
    const QString lk = QStringLiteral("61"), bank = QStringLiteral("10901014"), rachunek = QStringLiteral("0000071219812874");
    struct Case {
        const char* name;
        const char* box;   // where the cursor is first
        QString typed;     // keys typed where the cursor goes
        QString pasted;    // then pasted where the cursor is
        QStringList boxes;
    };
    // The second case shows that non-digits are dropped: PL and the spaces vanish, leaving 61,
    // 10901014 and 0000071219812874. In the last case, the typed 6 and the pasted 110901014000
    // split into 61, 10901014 and 000.
    const Case cases[] = {
        {"26 digits typed", "txtRachLk", lk + bank + rachunek, QString(), {lk, bank, rachunek}},
        {"whole number pasted", "txtRachLk", QString(), QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"), {lk, bank, rachunek}},
        {"whole number pasted in the last box", "txtRachunek", QString(), lk + bank + rachunek, {lk, bank, rachunek}},
        {"digits pasted past the first box", "txtRachLk", QString(), lk + bank, {lk, bank, QString()}},
        {"typing goes on after a paste", "txtRachLk", QStringLiteral("6"), QStringLiteral("1109") + QStringLiteral("01014000"), {lk, bank, QStringLiteral("000")}},
    };
    karSWBIO* lista = Lista();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dokSWBIO* f = Nowy(lista);
        // The surnames KontoA, KontoB and onward keep each case's stored row apart.
        const QString nazwisko = QStringLiteral("Konto%1").arg(QChar(u'A' + n++));
        Wypelnij(f, nazwisko);
        C<QLineEdit>(f, c.box)->setFocus();
        for (const QChar ch : c.typed) {
            QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            // Each key goes to whichever box holds the focus now, since a full box passes the
            // focus to the next one.
            QApplication::sendEvent(f->focusWidget(), &press);
        }
        if (!c.pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(c.pasted);
            auto* box = qobject_cast<QLineEdit*>(f->focusWidget());
            ASSERT_NE(box, nullptr);
            // Pastes into the box the cursor reached after the typing.
            box->paste();
        }
        const QStringList shown{C<QLineEdit>(f, "txtRachLk")->text(), C<QLineEdit>(f, "txtRachBank")->text(),
                                C<QLineEdit>(f, "txtRachunek")->text()};
        EXPECT_EQ(shown, c.boxes);
        // Saves with Ctrl+Return; the three columns must then hold the boxes' texts.
        Key(C<QLineEdit>(f, "txtNazwisko"), Qt::Key_Return, Qt::ControlModifier);
        const qint32 id = Id(nazwisko.toUtf8().constData());
        ASSERT_GT(id, 0);
        QStringList stored;
        for (const char* column : {"RachLk", "RachBank", "Rachunek"})
            stored << Wartosc(QStringLiteral("SELECT %1 FROM swbio WHERE Indbio = ?").arg(QLatin1String(column)), {id}).toString();
        EXPECT_EQ(stored, c.boxes);
    }
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorForm, InsertOpensTheTaxOfficesOnlyFromTheOfficeCombo) {
    QStringList opened;
    // Registers sloSWUSK as a dialog that records its owner's name and accepts itself on the next
    // event-loop pass, so it closes on its own.
    core::SlownikFactoryRegister(QStringLiteral("sloSWUSK"), [&opened](QWidget* owner) {
        opened << (owner ? owner->objectName() : QStringLiteral("-"));
        auto* d = new QDialog(owner);
        d->setObjectName(QStringLiteral("sloSWUSK"));
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    karSWBIO* lista = Lista();
    dokSWBIO* f = Nowy(lista);
    // Insert on the group combo opens nothing.
    emit C<controls::QorCombo>(f, "cmbGrupa")->KeyDown(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_TRUE(opened.isEmpty());
    // Shift+Insert on the office combo opens the dictionary once, owned by the form.
    emit C<controls::QorCombo>(f, "cmbUrzad")->KeyDown(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(opened, QStringList{QStringLiteral("dokSWBIO")});
    // Unregisters the dictionary, so later code finds no factory under that name.
    core::SlownikFactoryRegister(QStringLiteral("sloSWUSK"), nullptr);
}

TEST_F(ContractorForm, DatabaseSwitchClosesTheFormWithoutWritingTheEdits) {
    const QString inna = dir_.file(QStringLiteral("inna.db"));
    // Creates a second demo database to switch to.
    fundor::AddDemoData(inna, QString(), QDate(2024, 6, 15));
    karSWBIO* lista = Lista();
    lista->cmdPopraw_Click();
    QPointer<dokSWBIO> f = lista->Formularz();
    const qint32 klucz = f->Klucz();
    C<QLineEdit>(f, "txtNazwisko")->setText(QStringLiteral("Przeniesiona"));

    // A save reached after the switch would go to the wrong database: refused.
    ASSERT_TRUE(core::BaseConnect(inna, QString()));
    // After the switch, KarZapisz refuses and reports an error tag made of the form's title
    // followed by KarZapisz.
    EXPECT_FALSE(f->KarZapisz(f->Tag()));
    EXPECT_EQ(errors_, QStringList{QStringLiteral("Dane pracownika: Kowalska Anna:KarZapisz")});
    const qsizetype asked = user_->messages().size();
    // BaseChange closes the form without a question, and after events run the form is destroyed.
    lista->BaseChange();
    Events();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(user_->messages().size(), asked);  // no question
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Przeniesiona'")), 0);
    // Neither database holds the edited surname, and the original row still exists under its key.
    ASSERT_TRUE(core::BaseConnect(dbPath(), QString()));
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Przeniesiona'")), 0);
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {klucz}), 1);
}

}  // namespace
// A date another program stored where the date of birth belongs (a text, bytes, a number): the
// contractor is shown with that box empty but for the unreadable mark and the field named, never
// the error report; a save of another field keeps the stored date to the letter, and a date the
// user types replaces it.
TEST_F(ContractorForm, ADateOfBirthItCannotReadIsShownEmptyAndNamed) {
    const qint32 id = Id("Kowalska");
    const QString komunikat =
        QStringLiteral("Wartość zapisana w polu „Data urodzenia” nie jest datą. Program nie może jej odczytać.");
    karSWBIO* lista = Lista();
    // Each literal is written into Dataur without conversion. Each loading must then tell exactly
    // one message, leave the box empty and marked unreadable, and leave the form unchanged.
    for (const char* wartosc : {"'abc'", "x'00'", "9e999", "1e300", "'14.03.1985'"}) {
        SCOPED_TRACE(wartosc);
        db().Execute(QStringLiteral("UPDATE swbio SET Dataur = %1 WHERE Indbio = ?").arg(QLatin1String(wartosc)), {id});
        const int przed = int(Pytania().size());
        dokSWBIO* f = dokSWBIO::Zaladuj(nullptr);
        f->KarParent = lista;
        f->setTag(QStringLiteral("Popraw"));
        f->UstawKlucz(QString::number(id));
        EXPECT_EQ(Pytania().mid(przed), QStringList{komunikat});
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Dane pracownika: Kowalska Anna"));
        EXPECT_EQ(C<QLineEdit>(f, "txtPESEL")->text().left(6), QStringLiteral("850314"));
        EXPECT_TRUE(C<controls::QorDate>(f, "txtDataur")->Text().isEmpty());
        EXPECT_TRUE(core::JestNieczytelne(C<controls::QorDate>(f, "txtDataur")));
        EXPECT_FALSE(f->Zmieniony());
        keep(f);
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();

    // The loop left the text '14.03.1985' stored. A save of the first name alone must keep that
    // text to the letter.
    dokSWBIO* f = dokSWBIO::Zaladuj(nullptr);
    f->KarParent = lista;
    f->setTag(QStringLiteral("Popraw"));
    f->UstawKlucz(QString::number(id));
    keep(f);
    C<QLineEdit>(f, "txtImie")->setText(QStringLiteral("Anna Maria"));
    C<QPushButton>(f, "cmdZapisz")->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ? AND Imie = 'Anna Maria' AND Dataur = '14.03.1985'"),
                  {id}),
              1);
    // Typed by the user, the date is written.
    f = dokSWBIO::Zaladuj(nullptr);
    f->KarParent = lista;
    f->setTag(QStringLiteral("Popraw"));
    f->UstawKlucz(QString::number(id));
    keep(f);
    ASSERT_TRUE(core::JestNieczytelne(C<controls::QorDate>(f, "txtDataur")));
    QLineEdit* data = C<controls::QorDate>(f, "txtDataur")->lineEdit();
    data->setFocus();
    // Types the date key by key in the Polish format, which clears the unreadable mark.
    for (const QChar c : QStringLiteral("14.03.1985")) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(data, &press);
    }
    EXPECT_FALSE(core::JestNieczytelne(C<controls::QorDate>(f, "txtDataur")));
    EXPECT_EQ(C<controls::QorDate>(f, "txtDataur")->VariantValue().toDate(), QDate(1985, 3, 14));
    const qsizetype pytan = Pytania().size();
    C<QPushButton>(f, "cmdZapisz")->click();
    EXPECT_EQ(Pytania().mid(pytan), QStringList());
    // This save asks nothing and stores a real date.
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Dataur FROM swbio WHERE Indbio = ?"), {id}).toDate(), QDate(1985, 3, 14));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

}  // namespace ctest

namespace ctest {

// A switch or a choice another program stored as the form cannot read it (a text or bytes, a
// number beyond its type): told once as the contractor is shown, shown as unreadable, kept to the
// letter by a save of another field (a required group kept so is no empty one); a click sets the
// switch.
TEST_F(ContractorForm, ASwitchOrChoiceItCannotReadIsToldShownAndKept) {
    const qint32 id = Id("Kowalska");
    // The contractor's valid group, which is restored before each case.
    const qint64 grupa = Wartosc(QStringLiteral("SELECT Indgzb FROM swbio WHERE Indbio = ?"), {id}).toLongLong();
    struct Przypadek {
        const char* kolumna;
        const char* smiec;     // as SQL
        const char* zapisane;  // as the message names it
        const char* etykieta;
        const char* kontrolka;
    };
    karSWBIO* lista = Lista();
    for (const Przypadek& p : {Przypadek{"Aktywny", "'tak'", "tak", "Aktywny", "cbAktywny"},
                               Przypadek{"Aktywny", "X'74616B'", "tak", "Aktywny", "cbAktywny"},
                               Przypadek{"Aktywny", "'1x'", "1x", "Aktywny", "cbAktywny"},
                               Przypadek{"Indgzb", "'abc'", "abc", "Grupa", "cmbGrupa"},
                               Przypadek{"Indgzb", "3000000000", "3000000000", "Grupa", "cmbGrupa"},
                               Przypadek{"Indusk", "'xyz'", "xyz", "Urząd skarbowy", "cmbUrzad"}}) {
        SCOPED_TRACE(std::string(p.kolumna) + " = " + p.smiec);
        const QString kolumna = QString::fromLatin1(p.kolumna);
        // Each case starts from valid values: active, no office and the original group.
        db().Execute(QStringLiteral("UPDATE swbio SET Aktywny = -1, Indusk = NULL, Indgzb = ? WHERE Indbio = ?"), {grupa, id});
        // Written by another program, past the relations.
        db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        db().Execute(QStringLiteral("UPDATE swbio SET %1 = %2 WHERE Indbio = ?").arg(kolumna, QLatin1String(p.smiec)), {id});
        db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // quote() returns the value as an SQL literal, so the comparison sees its type as well as
        // its text.
        const auto zapisane = [&] {
            return Wartosc(QStringLiteral("SELECT quote(%1) FROM swbio WHERE Indbio = ?").arg(kolumna), {id}).toString();
        };
        // Captured before the form opens, to be compared after the save.
        const QString smiec = zapisane();
        const auto otworz = [&] {
            dokSWBIO* f = dokSWBIO::Zaladuj(nullptr);
            f->KarParent = lista;
            f->setTag(QStringLiteral("Popraw"));
            f->UstawKlucz(QString::number(id));
            keep(f);
            return f;
        };
        const qsizetype przed = Pytania().size();
        dokSWBIO* f = otworz();
        // Builds the message from the title, the field's label and the stored text, and compares
        // it whole.
        const QStringList komunikat{core::NieczytelneWartosci(
            QStringLiteral("Dane pracownika: Kowalska Anna"), {{QString::fromUtf8(p.etykieta), QString::fromUtf8(p.zapisane)}})};
        EXPECT_EQ(Pytania().mid(przed), komunikat);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        QWidget* pole = f->findChild<QWidget*>(QString::fromLatin1(p.kontrolka));
        ASSERT_TRUE(pole);
        EXPECT_TRUE(core::JestNieczytelne(pole));
        // An unreadable switch shows as partially checked, and an unreadable choice shows no
        // value.
        if (auto* c = qobject_cast<QCheckBox*>(pole)) EXPECT_EQ(c->checkState(), Qt::PartiallyChecked);
        else EXPECT_TRUE(dao::IsNull(qobject_cast<controls::QorCombo*>(pole)->Value()));
        EXPECT_FALSE(f->Zmieniony());

        // Another field saved: the stored value stays to the letter.
        C<QLineEdit>(f, "txtTelefon")->setText(QStringLiteral("600 100 200"));
        C<QPushButton>(f, "cmdZapisz")->click();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        EXPECT_EQ(Wartosc(QStringLiteral("SELECT Telefon FROM swbio WHERE Indbio = ?"), {id}).toString(),
                  QStringLiteral("600 100 200"));
        // The bad value survives the save unchanged, and no further message is added.
        EXPECT_EQ(zapisane(), smiec);
        EXPECT_EQ(Pytania().mid(przed), komunikat);
        // Resets Telefon so the next case starts from the same row.
        db().Execute(QStringLiteral("UPDATE swbio SET Telefon = NULL WHERE Indbio = ?"), {id});
    }
    // Clicked by the user, the switch is written.
    db().Execute(QStringLiteral("UPDATE swbio SET Aktywny = 'tak', Indusk = NULL WHERE Indbio = ?"), {id});
    dokSWBIO* f = dokSWBIO::Zaladuj(nullptr);
    f->KarParent = lista;
    f->setTag(QStringLiteral("Popraw"));
    f->UstawKlucz(QString::number(id));
    keep(f);
    QCheckBox* aktywny = C<QCheckBox>(f, "cbAktywny");
    // The click moves the switch from partially checked to checked and clears the unreadable mark.
    aktywny->click();
    EXPECT_EQ(aktywny->checkState(), Qt::Checked);
    EXPECT_FALSE(core::JestNieczytelne(aktywny));
    C<QPushButton>(f, "cmdZapisz")->click();
    // typeof shows the value is written back as the integer -1, no longer as text.
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT typeof(Aktywny) || ' ' || Aktywny FROM swbio WHERE Indbio = ?"), {id}).toString(),
              QStringLiteral("integer -1"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

}  // namespace ctest
