// The contract form and the whole flow from the list: a new contract with a picked contractor,
// its number and text, saved, shown with its sums, corrected, copied through the picker and
// deleted; the field rules of the form.
#include "contractors/widgetCommands.h"
#include "contracts/kartoteka.h"
#include "contracts/zapis.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/widgetForms.h"
#include "dajSWBIO.h"
#include "dajUMUMO.h"
#include "definitions/frmRichBox.h"
#include "dokUMUMO.h"
#include "karUMUMO.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorrichtext.h"
#include "platform/rtf/rtf.h"
#include "session/session.h"
#include "core/database.h"
#include "platform/dao/busy.h"
#include "platform/dao/kwotalimit.h"
#include "support/czekanie.h"
#include "support/dlugaoperacja.h"
#include "support/pozapisie.h"
#include "umowytest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTimer>

#include <optional>
#include <tuple>

namespace umowytest {
namespace {

class FormularzTest : public UmowyTest {
protected:
    karUMUMO* Lista() {
        auto* w = keep(new karUMUMO);
        w->resize(900, 400);
        w->show();
        core::FormRegister(w);
        return w;
    }
    static dokUMUMO* Formularz() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<dokUMUMO*>(w); f && f->isVisible()) return f;
        return nullptr;
    }
    dokUMUMO* Nowy() { return keep(new dokUMUMO); }
    // The fields a contract needs, as the user fills them.
    void Wypelnij(dokUMUMO* f) {
        f->WpiszSWBIO(biorca());
        C<controls::QorDate>(f, "txtData")->setValue(QDate(2024, 6, 10));
        f->txtData_LostFocus();
        C<controls::QorDate>(f, "txtDatado")->setValue(QDate(2024, 6, 30));
        C<controls::QorNumber>(f, "txtWartBrutto")->setAmount(dao::Currency::fromInteger(1000));
        C<QPlainTextEdit>(f, "txtPrzedmiot")->setPlainText(QStringLiteral("Projekt wnętrza"));
    }
    QString Tekst(dokUMUMO* f) { return rtf::PlainText(C<controls::QorRichText>(f, "txtUmoTresc")->TextRTF()); }
    static QStringList Numery(karUMUMO* w) {
        QStringList out;
        for (int r = 0; r < w->DataSource()->rowCount(); ++r) out << w->DataSource()->Value(r, contracts::kKolNumer).toString();
        return out;
    }
};

TEST_F(FormularzTest, ANewContractGoesFromTheListThroughTheFormAndBack) {
    karUMUMO* lista = Lista();
    lista->cmdNowy_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Nowa]"));
    EXPECT_EQ(C<QLineEdit>(f, "txtNumer")->text(), QStringLiteral("1/01/2024"));
    EXPECT_FALSE(C<QLineEdit>(f, "txtNumer")->isEnabled());

    // The contractor from the picker.
    f->cmdWpiszBiorce_Click();
    auto* biorcy = f->findChild<dajSWBIO*>();
    ASSERT_NE(biorcy, nullptr);
    biorcy->KarSetRow(biorca());
    biorcy->Wpisz();
    EXPECT_EQ(f->Biorca(), biorca());
    EXPECT_EQ(C<QPlainTextEdit>(f, "txtBiorca")->toPlainText(),
              QStringLiteral("Kowalska Anna\n02-786 Warszawa Lanciego 9/41"));

    Wypelnij(f);
    EXPECT_EQ(C<QLineEdit>(f, "txtNumer")->text(), QStringLiteral("1/06/2024"));
    C<QTabWidget>(f, "tabDok")->setCurrentIndex(1);
    EXPECT_TRUE(Tekst(f).contains(QStringLiteral("UMOWA O DZIEŁO nr 1/06/2024"))) << Tekst(f).toStdString();
    C<QPushButton>(f, "cmdZapisz")->click();
    Events();
    EXPECT_EQ(Formularz(), nullptr);
    ASSERT_EQ(Numery(lista), QStringList{QStringLiteral("1/06/2024")});
    EXPECT_TRUE(rtf::PlainText(Wartosc(QStringLiteral("SELECT UmoTresc FROM umumo")).toString())
                    .contains(QStringLiteral("Projekt wnętrza")));

    // A bill of 0.00: paid shows it, and the contract cannot be deleted.
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 0.0);
    lista->KarRefresh(true);
    EXPECT_EQ(lista->DataSource()->Value(0, contracts::kKolZaplacono).toDouble(), 0.0);
    EXPECT_FALSE(dao::IsNull(lista->DataSource()->Value(0, contracts::kKolZaplacono)));
    EXPECT_EQ(lista->DataSource()->Value(0, contracts::kKolDoZaplaty).toDouble(), 1000.0);
    lista->cmdUsun_Click();
    EXPECT_EQ(Pytania().last(),
              QStringLiteral("Do umowy wystawione zostały rachunki. Usuń rachunki do umowy i spróbuj ponownie."));
    EXPECT_EQ(IleUmow(), 1);

    // Corrected: the changed form asks before it replaces the stored version.
    lista->cmdPopraw_Click();
    f = Formularz();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Poprawa]"));
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("1/06/2024"));
    EXPECT_FALSE(f->DokZmieniony());
    C<QPlainTextEdit>(f, "txtPrzedmiot")->setPlainText(QStringLiteral("Projekt kuchni"));
    EXPECT_TRUE(f->DokZmieniony());
    user_->queueMessage(ui::Answer::Yes);
    C<QPushButton>(f, "cmdZapisz")->click();
    Events();
    EXPECT_EQ(Pytania().last(), QStringLiteral("Dokument nr 1/06/2024 został zmieniony. Zapisać aktualną wersję dokumentu?"));
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Przedmiot FROM umumo")).toString(), QStringLiteral("Projekt kuchni"));
    EXPECT_EQ(IleUmow(), 1);

    // Copied through the contract picker into a new contract of the form's date.
    lista->cmdNowy_Click();
    f = Formularz();
    ASSERT_NE(f, nullptr);
    f->cmdWczytaj_Click();
    auto* umowy = f->findChild<dajUMUMO*>();
    ASSERT_NE(umowy, nullptr);
    ASSERT_EQ(umowy->DataSource()->rowCount(), 1);
    umowy->UmowaWpisz();
    EXPECT_FALSE(umowy->isVisible());
    EXPECT_EQ(C<QPlainTextEdit>(f, "txtPrzedmiot")->toPlainText(), QStringLiteral("Projekt kuchni"));
    EXPECT_EQ(f->Biorca(), biorca());
    EXPECT_FALSE(f->DokZmieniony());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Nowa]"));
    user_->queueMessage(ui::Answer::Yes);  // dated before the register's last document
    C<QPushButton>(f, "cmdZapisz")->click();
    Events();
    EXPECT_EQ(IleUmow(), 2);
    ASSERT_EQ(Numery(lista).size(), 1);  // the copy lies in January, the list shows June
    session::UstawOkres({1, 2024});
    lista->MonthChange();
    ASSERT_EQ(Numery(lista), QStringList{QStringLiteral("2/01/2024")});

    // The copy is the register's last document: deleted after the confirmation.
    user_->queueMessage(ui::Answer::Yes);
    lista->cmdUsun_Click();
    EXPECT_EQ(Pytania().last(), QStringLiteral("Dokument: 2/01/2024 zostanie usunięty. Usunąć dokument?"));
    EXPECT_EQ(IleUmow(), 1);
    EXPECT_TRUE(Numery(lista).isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

TEST_F(FormularzTest, ANewContractWithAnExistingNumberIsRefusedAndTheOtherStays) {
    Numeracja(false, true);
    Umowa(QStringLiteral("5/06/2024"), QDate(2024, 6, 1), QStringLiteral("pierwsza"));
    dokUMUMO* f = Nowy();
    Wypelnij(f);
    C<QLineEdit>(f, "txtNumer")->setText(QStringLiteral("5/06/2024"));
    EXPECT_FALSE(f->ZapiszDokument());
    EXPECT_EQ(Pytania().last(), contracts::NumerIstnieje(QStringLiteral("5/06/2024")));
    EXPECT_EQ(IleUmow(), 1);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Przedmiot FROM umumo")).toString(), QStringLiteral("pierwsza"));
    // The form keeps what was typed.
    EXPECT_EQ(C<QPlainTextEdit>(f, "txtPrzedmiot")->toPlainText(), QStringLiteral("Projekt wnętrza"));
}

TEST_F(FormularzTest, ThePeriodTheDaysAndTheDueDateFollowEachOther) {
    dokUMUMO* f = Nowy();
    auto* od = C<controls::QorDate>(f, "txtDataod");
    auto* doo = C<controls::QorDate>(f, "txtDatado");
    auto* dni = C<QComboBox>(f, "cmbDni");
    auto* termin = C<QComboBox>(f, "cmbTerplat");
    od->setValue(QDate(2024, 1, 1));
    doo->setValue(QDate(2024, 1, 31));
    EXPECT_EQ(C<controls::QorNumber>(f, "txtDni")->Value(), std::optional<double>(31));
    dni->setEditText(QStringLiteral("14"));
    termin->setEditText(QString());
    doo->setValue(QDate(2024, 1, 31));
    EXPECT_EQ(termin->currentText(), QStringLiteral("14.02.2024"));
    termin->setEditText(QStringLiteral("od daty odbioru dzieła"));
    doo->setValue(QDate(2024, 1, 30));
    EXPECT_EQ(termin->currentText(), QStringLiteral("od daty odbioru dzieła"));
    doo->setValue(std::nullopt);
    EXPECT_EQ(C<controls::QorNumber>(f, "txtDni")->Value(), std::nullopt);

    // A payment form without a term empties and locks days and due date; another one frees them.
    auto* forma = C<controls::QorCombo>(f, "cmbIndfpl");
    forma->setText(QStringLiteral("Gotówka"));
    EXPECT_TRUE(dni->currentText().isEmpty());
    EXPECT_FALSE(dni->isEnabled());
    EXPECT_FALSE(termin->isEnabled());
    forma->setText(QStringLiteral("Przelew"));
    EXPECT_TRUE(dni->isEnabled());
    EXPECT_TRUE(termin->isEnabled());

    // Leaving the contract date: a number of its period, and the period start while no end is set.
    C<controls::QorDate>(f, "txtData")->setValue(QDate(2024, 3, 5));
    f->txtData_LostFocus();
    EXPECT_EQ(C<QLineEdit>(f, "txtNumer")->text(), QStringLiteral("1/03/2024"));
    EXPECT_EQ(od->Value(), std::optional<QDate>(QDate(2024, 3, 5)));
    C<controls::QorDate>(f, "txtData")->setValue(std::nullopt);
    f->txtData_LostFocus();
    EXPECT_TRUE(C<QLineEdit>(f, "txtNumer")->text().isEmpty());
    f->txtDataod_LostFocus();
    EXPECT_EQ(doo->Value(), od->Value());
}

// A period that ends before it starts is refused at the save, with the focus on its end (the text
// tab showing); one that ends the day it starts is saved. A contract stored so dated is listed and
// opens for correction as stored.
TEST_F(FormularzTest, APeriodEndingBeforeItStartsIsRefusedButAStoredOneStillOpens) {
    Numeracja(false, true);
    Umowa(QStringLiteral("S/1"), QDate(2024, 6, 2));
    db().Execute(QStringLiteral("UPDATE umumo SET Dataod = '2026-12-16', Datado = '2026-11-30'"));
    karUMUMO* lista = Lista();
    ASSERT_EQ(Numery(lista), QStringList{QStringLiteral("S/1")});
    lista->cmdPopraw_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Poprawa]"));
    EXPECT_EQ(C<controls::QorDate>(f, "txtDataod")->Value(), std::optional<QDate>(QDate(2026, 12, 16)));
    EXPECT_EQ(C<controls::QorDate>(f, "txtDatado")->Value(), std::optional<QDate>(QDate(2026, 11, 30)));
    EXPECT_EQ(C<controls::QorNumber>(f, "txtDni")->Value(), std::optional<double>(-15));
    f->close();
    Events();

    f = Nowy();
    f->show();
    Wypelnij(f);
    C<QLineEdit>(f, "txtNumer")->setText(QStringLiteral("N/1"));
    auto* od = C<controls::QorDate>(f, "txtDataod");
    auto* doo = C<controls::QorDate>(f, "txtDatado");
    od->setValue(QDate(2026, 12, 16));
    doo->setValue(QDate(2026, 11, 30));
    C<QTabWidget>(f, "tabDok")->setCurrentIndex(1);
    ASSERT_FALSE(f->ZapiszDokument());
    EXPECT_EQ(Pytania().last(), QStringLiteral("Data zakończenia umowy (30.11.2026) jest wcześniejsza od daty "
                                               "rozpoczęcia (16.12.2026). Popraw okres obowiązywania umowy i "
                                               "spróbuj ponownie."));
    EXPECT_EQ(C<QTabWidget>(f, "tabDok")->currentIndex(), 0);
    EXPECT_EQ(f->focusWidget(), doo->lineEdit());
    EXPECT_EQ(IleUmow(), 1);

    doo->setValue(QDate(2026, 12, 16));
    EXPECT_TRUE(f->ZapiszDokument());
    EXPECT_EQ(IleUmow(), 2);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Datado FROM umumo WHERE Numer = 'N/1'")).toDate(), QDate(2026, 12, 16));
}

TEST_F(FormularzTest, AnIndividualTextIsKeptAndEditedOnlyInTheEditor) {
    dokUMUMO* f = Nowy();
    Wypelnij(f);
    auto* tab = C<QTabWidget>(f, "tabDok");
    tab->setCurrentIndex(1);
    EXPECT_FALSE(C<QPushButton>(f, "cmdEdytTresc")->isEnabled());
    C<QRadioButton>(f, "opEdycja")->click();
    EXPECT_TRUE(C<QPushButton>(f, "cmdEdytTresc")->isEnabled());
    definitions::RichBoxRequest pytanie;
    definitions::SetRichBoxOpener([&](QWidget*, const definitions::RichBoxRequest& r) {
        pytanie = r;
        return definitions::RichBoxAnswer{true, QStringLiteral("{\\rtf1 Własna umowa}")};
    });
    f->cmdEdytTresc_Click();
    definitions::SetRichBoxOpener({});
    EXPECT_EQ(pytanie.caption, QStringLiteral("Szablon umowy nr 1/06/2024"));
    EXPECT_TRUE(pytanie.rmenu.isEmpty());
    EXPECT_EQ(Tekst(f), QStringLiteral("Własna umowa"));
    EXPECT_FALSE(f->DokZmieniony());
    // Neither a definition change nor a register change makes it again from the template.
    C<controls::QorCombo>(f, "cmbInddok")->setValue(dzielo());
    f->RejestrChange();
    EXPECT_EQ(Tekst(f), QStringLiteral("Własna umowa"));
    C<QRadioButton>(f, "opStandard")->click();
    EXPECT_TRUE(Tekst(f).contains(QStringLiteral("UMOWA")));
}

TEST_F(FormularzTest, ARegisterChangeKeepsACorrectionOfItsRegisterAndEndsOneOfAnother) {
    Numeracja(true, true);
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    db().Execute(QStringLiteral("UPDATE umumo SET Indoso = 'AD', Datazap = '2024-06-20 10:00:00'"));
    dokUMUMO* f = Nowy();
    f->PoprawUMUMO({rejestr(), QStringLiteral("1/06/2024")});
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("1/06/2024"));
    // A correction keeps its number and period start whatever its new date.
    C<controls::QorDate>(f, "txtData")->setValue(QDate(2024, 6, 3));
    f->txtData_LostFocus();
    EXPECT_EQ(C<QLineEdit>(f, "txtNumer")->text(), QStringLiteral("1/06/2024"));
    EXPECT_EQ(C<controls::QorDate>(f, "txtDataod")->Value(), std::nullopt);
    // The same register read again (after month closing, say): still the correction, and its save
    // replaces the contract instead of adding a second one.
    f->RejestrChange();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Poprawa]"));
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("1/06/2024"));
    EXPECT_EQ(C<QLineEdit>(f, "txtNumer")->text(), QStringLiteral("1/06/2024"));
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_TRUE(f->ZapiszDokument()) << Pytania().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(IleUmow(), 1);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Data FROM umumo")).toDate(), QDate(2024, 6, 3));

    // Another register: the form becomes a new contract there, the entered fields kept.
    f->PoprawUMUMO({rejestr(), QStringLiteral("1/06/2024")});
    const qint32 drugi = rejestr() + 1;
    db().Execute(QStringLiteral("INSERT INTO swrum (Indrum, nazwa, NumAuto, NumEdycja, NumSzablon, NumMiesieczna) "
                                "VALUES (?, 'Drugi', -1, -1, 'Numer', 0)"),
                 {drugi});
    session::UstawRejestr({.RejestrId = drugi, .RejestrNumAuto = true, .RejestrNumEdycja = true});
    f->RejestrChange();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Nowa]"));
    EXPECT_TRUE(f->NumerPoprzedni().isEmpty());
    EXPECT_EQ(f->Biorca(), biorca());

    // A correction that fails to load is told, and no form stays open for it.
    f->PoprawUMUMO({rejestr(), QStringLiteral("brak")});
    EXPECT_EQ(errors_.last(), QStringLiteral("Umowa [Nowa]:PoprawUMUMO"));
    EXPECT_FALSE(f->isVisible());
}

// The contract definitions saved while a contract is open for correction: its definition list is
// read again and the contract keeps its own definition (before: the first of the list took its
// place, to be saved with it).
TEST_F(FormularzTest, ACorrectionKeepsItsDefinitionWhenTheDefinitionsAreSaved) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    dokUMUMO* f = Nowy();
    core::FormRegister(f);
    f->PoprawUMUMO({rejestr(), QStringLiteral("1/06/2024")});
    auto* definicja = C<controls::QorCombo>(f, "cmbInddok");
    ASSERT_EQ(definicja->Value().toInt(), zlecenie());
    ASSERT_EQ(definicja->ListCount(), 2);
    core::ComboRefreshBySlownik(QStringLiteral("SWUMO"));
    EXPECT_EQ(definicja->ListCount(), 2);
    EXPECT_EQ(definicja->Value().toInt(), zlecenie());
    // Read again while another user's long operation holds the file whole: told plainly, the list
    // and the choice stay.
    {
        testsupport::DlugaOperacja inny(db().Name(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(inny.trzyma());
        core::ComboRefreshBySlownik(QStringLiteral("SWUMO"));
    }
    EXPECT_EQ(Pytania(), QStringList{core::BusyReadText(core::Odczyt::Dane)});  // a read: nothing was saved
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
    EXPECT_EQ(definicja->ListCount(), 2);
    EXPECT_EQ(definicja->Value().toInt(), zlecenie());
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_TRUE(f->ZapiszDokument()) << Pytania().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Indumo FROM umumo")).toInt(), zlecenie());
}

// A new contract whose definition or payment form another user deleted since the form offered it:
// told plainly (before: asked whether to save a contract without a template, then the error report
// of the refused write), nothing stored, the form as the user left it; chosen again, it saves.
TEST_F(FormularzTest, AContractReferringToARowDeletedMeanwhileIsToldAndNotStored) {
    const struct {
        const char* pole;
        const char* usun;
    } przypadki[] = {
        {"cmbInddok", "DELETE FROM swumo WHERE Indumo = ?"},
        {"cmbIndfpl", "DELETE FROM swfpl WHERE Indfpl = ?"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pole);
        db().Execute(QStringLiteral("DELETE FROM umumo"));
        db().Execute(QStringLiteral("INSERT INTO swfpl (nazwa) VALUES ('Czek')"));
        dokUMUMO* f = Nowy();
        f->RejestrDomyslne();
        Wypelnij(f);
        auto* pole = C<controls::QorCombo>(f, p.pole);
        pole->setListIndex(pole->ListCount() - 1);
        const QVariant id = pole->Value();
        ASSERT_TRUE(id.isValid());
        const qsizetype komunikaty = user_->messages().size();
        db().Execute(QString::fromLatin1(p.usun), {id});
        EXPECT_FALSE(f->ZapiszDokument());
        EXPECT_EQ(Pytania().mid(komunikaty), QStringList{core::kBrakWpisu});
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
        EXPECT_EQ(IleUmow(), 0);
        EXPECT_EQ(pole->Value(), id) << "the form as the user left it";
        EXPECT_EQ(C<QPlainTextEdit>(f, "txtPrzedmiot")->toPlainText(), QStringLiteral("Projekt wnętrza"));

        pole->Refresh();
        pole->setListIndex(0);
        user_->queueMessage(ui::Answer::Yes);
        EXPECT_TRUE(f->ZapiszDokument()) << Pytania().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(IleUmow(), 1);
    }
}

// An amount another program stored beyond the money range, or a text stored for it: the list shows
// the row (without the amount it cannot hold), its correction is refused with the reason and leaves
// no form open, the other rows stay usable.
TEST_F(FormularzTest, AContractWithAnAmountBeyondTheRangeIsListedButNotCorrected) {
    const struct {
        const char* wartosc;
        QString odmowa;
    } przypadki[] = {
        {"1e15", dao::KwotaPozaZakresem(QStringLiteral("Wartość brutto"))},
        {"9e999", dao::KwotaPozaZakresem(QStringLiteral("Wartość brutto"))},
        {"'abc'", dao::KwotaNieJestKwota(QStringLiteral("Wartość brutto"))},
    };
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 1e15 WHERE Numer = '2/06/2024'"));
    karUMUMO* lista = Lista();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = %1 WHERE Numer = '2/06/2024'").arg(QLatin1String(p.wartosc)));
        ASSERT_EQ(Numery(lista), (QStringList{QStringLiteral("1/06/2024"), QStringLiteral("2/06/2024")}));
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();

        lista->grid()->SetCurrentRow(1);
        lista->cmdPopraw_Click();
        Events();
        EXPECT_EQ(Pytania().last(), p.odmowa);
        EXPECT_EQ(Formularz(), nullptr);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    }

    lista->grid()->SetCurrentRow(0);
    lista->cmdPopraw_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    keep(f);
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("1/06/2024"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A date another program stored as a text, bytes or a number: the correction is refused naming the
// box, never opened with the box silently empty nor with the error report.
TEST_F(FormularzTest, AContractWithADateItCannotReadIsListedButNotCorrected) {
    const struct {
        const char* kolumna;
        const char* wartosc;
        const char* pole;
    } przypadki[] = {
        {"Data", "'abc'", "Data umowy"},
        {"Dataod", "x'00'", "Okres obowiązywania umowy"},
        {"Datado", "9e999", "Okres obowiązywania umowy"},
        {"Datado", "'30.06.2024'", "Okres obowiązywania umowy"},
    };
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    karUMUMO* lista = Lista();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        const QString kolumna = QLatin1String(p.kolumna);
        const dao::Value byla =
            Wartosc(QStringLiteral("SELECT %1 FROM umumo WHERE Numer = '2/06/2024'").arg(kolumna));
        db().Execute(QStringLiteral("UPDATE umumo SET %1 = %2 WHERE Numer = '2/06/2024'").arg(kolumna, QLatin1String(p.wartosc)));
        lista->grid()->SetCurrentRow(1);
        const int przed = int(Pytania().size());
        lista->cmdPopraw_Click();
        Events();
        ASSERT_EQ(int(Pytania().size()), przed + 1);
        EXPECT_EQ(Pytania().last().toStdString(),
                  QStringLiteral("Wartość zapisana w polu „%1” nie jest datą. Program nie może jej odczytać.")
                      .arg(QString::fromUtf8(p.pole))
                      .toStdString());
        EXPECT_EQ(Formularz(), nullptr);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        db().Execute(QStringLiteral("UPDATE umumo SET %1 = ? WHERE Numer = '2/06/2024'").arg(kolumna), {byla});
    }
    lista->grid()->SetCurrentRow(1);
    lista->cmdPopraw_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    keep(f);
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("2/06/2024"));
}

// A switch or a number another program stored where the form cannot take it (a text or bytes in
// the template switch or in the days): the correction is refused naming
// the field, never opened showing something else that a save would write.
TEST_F(FormularzTest, AContractWithASwitchOrNumberItCannotReadIsListedButNotCorrected) {
    const struct {
        const char* kolumna;
        const char* wartosc;
        QString odmowa;
    } przypadki[] = {
        {"Edycja", "'tak'",
         QStringLiteral("Wartość zapisana w polu „Szablon” nie jest wartością Tak/Nie. Program nie może jej odczytać.")},
        {"Edycja", "x'01'",
         QStringLiteral("Wartość zapisana w polu „Szablon” nie jest wartością Tak/Nie. Program nie może jej odczytać.")},
        {"Dniplat", "'abc'", dao::StawkaNieJestLiczba(QStringLiteral("Dni"))},
        {"Dniplat", "x'01'", dao::StawkaNieJestLiczba(QStringLiteral("Dni"))},
    };
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    karUMUMO* lista = Lista();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        const QString kolumna = QLatin1String(p.kolumna);
        const dao::Value byla = Wartosc(QStringLiteral("SELECT %1 FROM umumo WHERE Numer = '2/06/2024'").arg(kolumna));
        db().Execute(QStringLiteral("UPDATE umumo SET %1 = %2 WHERE Numer = '2/06/2024'").arg(kolumna, QLatin1String(p.wartosc)));
        const QString zapisana =
            Wartosc(QStringLiteral("SELECT quote(%1) FROM umumo WHERE Numer = '2/06/2024'").arg(kolumna)).toString();
        ASSERT_EQ(Numery(lista), (QStringList{QStringLiteral("1/06/2024"), QStringLiteral("2/06/2024")}));
        lista->grid()->SetCurrentRow(1);
        const int przed = int(Pytania().size());
        lista->cmdPopraw_Click();
        Events();
        ASSERT_EQ(int(Pytania().size()), przed + 1);
        EXPECT_EQ(Pytania().last().toStdString(), p.odmowa.toStdString());
        EXPECT_EQ(Formularz(), nullptr);
        EXPECT_EQ(Wartosc(QStringLiteral("SELECT quote(%1) FROM umumo WHERE Numer = '2/06/2024'").arg(kolumna)).toString(),
                  zapisana);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        db().Execute(QStringLiteral("UPDATE umumo SET %1 = ? WHERE Numer = '2/06/2024'").arg(kolumna), {byla});
    }
    lista->grid()->SetCurrentRow(1);
    lista->cmdPopraw_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    keep(f);
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("2/06/2024"));
}

// A register the wizard left without a representative: the contract's text names none, as the
// user sees it on the form's text tab.
TEST_F(FormularzTest, TheTextOfAContractOfARegisterWithoutARepresentativeNamesNone) {
    db().Execute(QStringLiteral("UPDATE swrum SET UmoRep = NULL"));
    karUMUMO* lista = Lista();
    lista->cmdNowy_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    keep(f);
    Wypelnij(f);
    C<QTabWidget>(f, "tabDok")->setCurrentIndex(1);
    const QString tekst = Tekst(f).simplified();
    EXPECT_TRUE(tekst.contains(QStringLiteral("NIP 521-039-59-58, zwanym dalej Zamawiającym"))) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("reprezentowanym"))) << tekst.toStdString();
}

TEST_F(FormularzTest, CtrlEnterSavesAndCtrlShiftEnterDoesNot) {
    Numeracja(false, true);
    dokUMUMO* f = Nowy();
    f->show();
    Wypelnij(f);
    C<QLineEdit>(f, "txtNumer")->setText(QStringLiteral("K/1"));
    Key(C<QLineEdit>(f, "txtNumer"), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(IleUmow(), 0);
    Key(C<QLineEdit>(f, "txtNumer"), Qt::Key_Return, Qt::ControlModifier);
    Events();
    EXPECT_EQ(IleUmow(), 1);
}

// Alt+P leads to the subject of the contract alone: the contractor's box is locked and takes no
// accelerator.
TEST_F(FormularzTest, AltPLeadsToTheSubjectOfTheContract) {
    dokUMUMO* f = Nowy();
    QStringList naP;
    for (QLabel* l : f->findChildren<QLabel*>()) {
        const QString t = QString(l->text()).remove(QStringLiteral("&&"));
        const qsizetype znak = t.indexOf(u'&');
        if (znak >= 0 && znak + 1 < t.size() && t[znak + 1].toLower() == u'p')
            naP << (l->buddy() ? l->buddy()->objectName() : QStringLiteral("(brak)"));
    }
    EXPECT_EQ(naP, QStringList{QStringLiteral("txtPrzedmiot")});
}

TEST_F(FormularzTest, InsertOnThePaymentBoxesOpensTheirDictionaries) {
    contractors::InstallCommands();
    dokUMUMO* f = Nowy();
    f->show();
    auto* dni = C<QComboBox>(f, "cmbDni");
    for (const auto& [forma, pole, tytul] :
         {std::tuple{"sloSWFPL", static_cast<QWidget*>(C<controls::QorCombo>(f, "cmbIndfpl")->comboBox()),
                     QStringLiteral("Formy płatności")},
          std::tuple{"sloSWDNI", static_cast<QWidget*>(dni->lineEdit()), QStringLiteral("Terminy płatności")}}) {
        SCOPED_TRACE(forma);
        dni->setEditText(QStringLiteral("45"));
        QString otwarte;
        bool modalny = false;
        QTimer::singleShot(0, [&, forma = forma] {
            QWidget* d = nullptr;
            if (!core::FormFind(QString::fromLatin1(forma), d)) return;
            otwarte = d->windowTitle();
            modalny = d->isModal();
            d->close();
        });
        Key(pole, Qt::Key_Insert);
        EXPECT_FALSE(otwarte.isEmpty());
        EXPECT_TRUE(modalny);
        if (QString::fromLatin1(forma) == QLatin1String("sloSWDNI")) {
            EXPECT_TRUE(dni->currentText().isEmpty());
            EXPECT_EQ(dni->count(), 4);
        }
    }
}

// A new contract stored: the form then brings the lists up to date and numbers the next one,
// reads. Another user's long operation that takes the whole file just after the contract was stored
// is told once, as a read: not as a save that stored nothing, nor once for every window read.
TEST_F(FormularzTest, TheReadsAfterAContractIsStoredTellABusyFileOnceAsARead) {
    karUMUMO* lista = Lista();
    lista->cmdNowy_Click();
    dokUMUMO* f = Formularz();
    ASSERT_NE(f, nullptr);
    Wypelnij(f);
    const auto czekanie = testsupport::CzekanieProgramu();
    const int umowy = IleUmow();
    const qsizetype przed = Pytania().size();
    std::optional<testsupport::DlugaOperacja> inny;
    testsupport::ZajetyPoZapisie(inny, dbPath(), [&] { C<QPushButton>(f, "cmdZapisz")->click(); });
    ASSERT_TRUE(inny && inny->trzyma());
    inny.reset();
    Events();
    EXPECT_EQ(IleUmow(), umowy + 1);
    EXPECT_EQ(Pytania().mid(przed), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

}  // namespace
}  // namespace umowytest
