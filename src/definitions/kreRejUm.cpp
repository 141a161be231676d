/*
 * Drives a wizard dialog over a stack of pages and tracks the page shown by the name kept in
 * strona_. Only cmdDalej_Click and cmdWstecz_Click move between pages, and both choose their
 * branch by that name. The "Nowy" path collects a name, the ticked document kinds, the numbering
 * continuity and parts, and the employer representative. It checks them page by page, shows a
 * summary and writes the register through Utworz. "Modyfikuj" stores the chosen id in przekazany_
 * and accepts, so KreRejUmPokaz opens the parameters dialog once the wizard is deleted. "Usun"
 * counts the register's contracts, asks before deleting a non-empty one, and deletes through
 * UsunSpRejestr; after a create or a delete, koniec leaves only the Zamknij button.
 */
#include "definitions/kreRejUm.h"

#include "ui_kreRejUm.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/widgetForms.h"
#include "definitions/dlgParRejUmo.h"
#include "definitions/numeracja.h"
#include "definitions/rejestry.h"
#include "definitions/widgetRejestr.h"
#include "mainwindow/selectors.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <optional>

namespace definitions {

namespace {

// Page titles that pokaz puts into labTytul; most forward titles end with kDalejPlansza, which is
// why it is declared before them.
const QString kTytulOkna = QStringLiteral("Kreator rejestru umów");
const QString kTytulStart = QStringLiteral(
    "Ten kreator pomoże Ci utworzyć nowy rejestr, modyfikować parametry istniejącego rejestru lub usunąć rejestr. "
    "Kliknij Dalej >, aby przejść do następnej planszy.");
const QString kDalejPlansza = QStringLiteral(" Kliknij Dalej >, aby przejść do następnej planszy.");
const QString kTytulNowy = QStringLiteral("Wprowadź nazwę nowego rejestru umów.") + kDalejPlansza;
// Shown instead of kTytulNowy when cmdWstecz_Click returns from the "Dokumenty" page.
const QString kTytulNowyWstecz =
    QStringLiteral("Ten kreator pomoże Ci utworzyć nowy rejestr umów. Wprowadź nazwę rejestru.") + kDalejPlansza;
const QString kTytulModyfikuj = QStringLiteral("Wybierz rejestr, którego parametry chcesz zmienić.") + kDalejPlansza;
const QString kTytulUsun = QStringLiteral("Wybierz rejestr, który zostanie usunięty.") + kDalejPlansza;
const QString kTytulDokumenty = QStringLiteral("Zaznacz dokumenty, które będzie zawierał rejestr.") + kDalejPlansza;
const QString kTytulCiaglosc = QStringLiteral("Określ ciągłość numeracji dokumentów w rejestrze.") + kDalejPlansza;
const QString kTytulSklad = QStringLiteral("Określ budowę numeru dokumentu.") + kDalejPlansza;
const QString kTytulVAT = QStringLiteral("Podaj dane pracodawcy.") + kDalejPlansza;
// Shown instead of kTytulVAT when cmdWstecz_Click returns from the summary page.
const QString kTytulVATWstecz = QStringLiteral("Wprowadź dane pracodawcy.") + kDalejPlansza;
const QString kTytulSprawdz =
    QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Utwórz, aby utworzyć nowy rejestr umów.");
const QString kTytulSprawdzUsun =
    QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Usuń, aby usunąć rejestr umów.");
const QString kTytulKoniec = QStringLiteral("Kliknij Zamknij, aby zakończyć pracę kreatora.");
// Restores the forward button's caption after the summary pages renamed it "Utwórz" or "Usuń".
const QString kDalej = QStringLiteral("Dalej >");

// Messages for input a page refuses; the page stays and the offending control gets focus.
const QString kBrakNazwy = QStringLiteral("Wprowadź nazwę rejestru i spróbuj ponownie.");
const QString kBrakDokumentow =
    QStringLiteral("Zaznacz przynajmniej jeden dokument, który będzie występował w rejestrze.");
const QString kBrakMiesiaca = QStringLiteral(
    "Jeżeli ustawiłeś numerację miesięczną to jeden ze składników numeru musi zawierać miesiąc. Zmień postać numeru "
    "lub ciągłość numeracji i spróbuj ponownie.");
const QString kBrakRoku = QStringLiteral(
    "Numer nie zawiera roku. Jeżeli chcesz przechowywać w bazie dane z wielu lat wymagane jest, aby w numerze "
    "dokumentu zawarty był rok. Chcesz zmienić postać numeru?");
const QString kWybierzRejestr = QStringLiteral("Wybierz rejestr i spróbuj ponownie.");
const QString kUsunacZDokumentami = QStringLiteral(
    "Rejestr zawiera dokumenty. Usunięcie rejestru spowoduje utratę dokumentów należących do usuwanego rejestru. "
    "Operacja jest nieodwracalna. Usunąć rejestr wraz z dokumentami?.");
const QString kRejestrOtwarty = QStringLiteral(
    "Rejestr jest bieżącym rejestrem otwartego okna umowy lub rachunku. Zamknij okno dokumentu i spróbuj ponownie.");

// The chooser of a register to modify or delete: "(brak)" for none.
void rejestrCombo(controls::QorCombo* c) {
    // The key column is indrum, so Value() gives the register id that cmdDalej_Click passes on.
    c->setSql(QStringLiteral("Select indrum, nazwa FROM swrum ORDER BY nazwa"));
    c->setSlownik(QStringLiteral("SWRUM"));
    // Null is allowed so the combo can hold no register; cmdDalej_Click refuses a null Value()
    // with kWybierzRejestr.
    c->setAllowNull(true);
    c->setNullString(QStringLiteral("(brak)"));
}

// The name box takes no more than the column keeps, so a long name is stopped while typed and
// never cut on the way in. A file without the column's size keeps the form's limit.
void nazwaDlugosc(QLineEdit* box, const std::shared_ptr<dao::Database>& db) {
    // Any exception while reading the table definition is swallowed, so the wizard still opens
    // with the form's own limit.
    try {
        if (!db) return;
        const std::optional<dao::TableDef> def = db->GetTableDef(QStringLiteral("swrum"));
        const dao::FieldInfo* kolumna = def ? def->field(QStringLiteral("nazwa")) : nullptr;
        if (kolumna && kolumna->size > 0) box->setMaxLength(kolumna->size);
    } catch (...) {
    }
}

}  // namespace

kreRejUm::kreRejUm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    // The generated ui object is local; the widgets belong to the dialog through setupUi, so the
    // pointers copied into members stay valid after it goes.
    Ui::kreRejUm ui;
    ui.setupUi(this);
    labTytul = ui.labTytul;
    strony = ui.strony;
    pboxStart = ui.pboxStart;
    pboxNowy = ui.pboxNowy;
    pboxDokumenty = ui.pboxDokumenty;
    pboxNumCiaglosc = ui.pboxNumCiaglosc;
    pboxNumSklad = ui.pboxNumSklad;
    pboxVAT = ui.pboxVAT;
    pboxSprawdz = ui.pboxSprawdz;
    pboxModyfikuj = ui.pboxModyfikuj;
    pboxUsun = ui.pboxUsun;
    pboxKoniec = ui.pboxKoniec;
    opNowy = ui.opNowy;
    opModyfikuj = ui.opModyfikuj;
    opUsun = ui.opUsun;
    txtNazwa = ui.txtNazwa;
    lstRejestry = ui.lstRejestry;
    lstDokumenty = ui.lstDokumenty;
    obNumMiesieczna = ui.obNumMiesieczna;
    obNumRoczna = ui.obNumRoczna;
    cbNumAuto = ui.cbNumAuto;
    cbNumEdycja = ui.cbNumEdycja;
    cmbNumS1 = ui.cmbNumS1;
    cmbNumS2 = ui.cmbNumS2;
    cmbNumS3 = ui.cmbNumS3;
    txtNumPo = ui.txtNumPo;
    labPrzykNum = ui.labPrzykNum;
    cmbUmoRep = ui.cmbUmoRep;
    txtParam = ui.txtParam;
    cmbRejestrMod = ui.cmbRejestrMod;
    cmbRejestrUsun = ui.cmbRejestrUsun;
    txtKoniec = ui.txtKoniec;
    cmdWstecz = ui.cmdWstecz;
    cmdDalej = ui.cmdDalej;
    cmdAnuluj = ui.cmdAnuluj;

    lstRejestry->setSql(QStringLiteral("SELECT indrum, nazwa FROM swrum ORDER BY nazwa"));
    lstRejestry->setSlownik(QStringLiteral("SWRUM"));
    // Keyed by indumo; the ticked keys become the register's document list in Utworz and are what
    // the "Dokumenty" page requires at least one of.
    lstDokumenty->setSql(QStringLiteral("SELECT indumo, nazwa FROM swumo ORDER BY nazwa"));
    lstDokumenty->setSlownik(QStringLiteral("SWUMO"));
    PostacNumeruUstaw({cmbNumS1, cmbNumS2, cmbNumS3, txtNumPo});
    // The second and third parts start as kSkladnikMiesiac and kSkladnikRok2, each preset wrapped
    // in setBlockClick(true)/(false).
    cmbNumS2->setBlockClick(true);
    cmbNumS2->setValue(kSkladnikMiesiac);
    cmbNumS2->setBlockClick(false);
    cmbNumS3->setBlockClick(true);
    cmbNumS3->setValue(kSkladnikRok2);
    cmbNumS3->setBlockClick(false);
    cmbUmoRep->setEditText(QString());
    rejestrCombo(cmbRejestrMod);
    rejestrCombo(cmbRejestrUsun);
    // The Start page has no way back; cmdDalej_Click shows the button after leaving it.
    cmdWstecz->hide();
    connect(cmdWstecz, &QPushButton::clicked, this, &kreRejUm::cmdWstecz_Click);
    connect(cmdDalej, &QPushButton::clicked, this, &kreRejUm::cmdDalej_Click);
    // The same button becomes "Zamknij" on the closing page, where rejecting simply closes the
    // dialog.
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // The sample numbers follow the second and third parts and the suffix as they change.
    connect(cmbNumS2, &controls::QorCombo::Change, this, &kreRejUm::PrzykladNumeracji);
    connect(cmbNumS3, &controls::QorCombo::Change, this, &kreRejUm::PrzykladNumeracji);
    connect(txtNumPo, &QLineEdit::textChanged, this, &kreRejUm::PrzykladNumeracji);
    // Insert in the document list opens the definitions and re-reads the list with its ticks kept.
    connect(lstDokumenty, &controls::QorChoice::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Insert) definicjePokaz();
    });

    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    // Every list gets the database before the Refresh calls below.
    for (controls::QorChoice* c :
         std::initializer_list<controls::QorChoice*>{lstRejestry, cmbRejestrMod, cmbRejestrUsun, lstDokumenty})
        c->setDatabase(db);
    // The registers and the document kinds in one step: a busy file is waited for and told, and
    // the wizard offers nothing it could not read.
    odczytany_ = !db || core::BaseReadBeforeSave(kTytulOkna + QStringLiteral(":Odczyt"), [&] {
        lstRejestry->Refresh();
        cmbRejestrMod->Refresh();
        cmbRejestrUsun->Refresh();
        lstDokumenty->Refresh();
    });
    nazwaDlugosc(txtNazwa, db);
    // No register is preselected in either combo, so the user must pick one before going on.
    cmbRejestrMod->setBlockClick(true);
    cmbRejestrMod->setListIndex(-1);
    cmbRejestrMod->setBlockClick(false);
    cmbRejestrUsun->setBlockClick(true);
    cmbRejestrUsun->setListIndex(-1);
    cmbRejestrUsun->setBlockClick(false);
    // strona_ must name the page shown, since both button handlers branch on it alone.
    strona_ = QStringLiteral("Start");
    strony->setCurrentWidget(pboxStart);
    // A user who may not change registers may still look at a register's parameters.
    if (!session::MozeEdytowacSlownik()) {
        // With the other options disabled, Modyfikuj is checked so that Dalej leads down the only
        // path left.
        opNowy->setEnabled(false);
        opUsun->setEnabled(false);
        opModyfikuj->setChecked(true);
    }
}

void kreRejUm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The name box sits on the "Nowy" page; on Start it is not visible and keeps no focus.
    if (txtNazwa->isVisible()) txtNazwa->setFocus();
}

void kreRejUm::pokaz(const QString& strona, QWidget* panel, const QString& tytul) {
    // Setting strona_ and the panel together keeps the page name and the page in step; Dalej gets
    // focus so Enter moves on, and callers may move focus afterwards.
    core::WaitCursor busy;
    strona_ = strona;
    cmdDalej->setFocus();
    strony->setCurrentWidget(panel);
    labTytul->setText(tytul);
}

void kreRejUm::definicjePokaz() {
    core::SlownikShow(slownik_, QStringLiteral("sloSWUMO"), this, QString());
    // The definitions may have changed meanwhile. Read as a step the user started: a file held
    // whole is waited for visibly and told plainly, and the list keeps what it showed.
    const core::ReadStep krok;
    try {
        // The ticked keys are saved before Refresh and put back after, so the user's choice
        // survives the re-read.
        const QString zaznaczone = lstDokumenty->CheckedKeys();
        lstDokumenty->Refresh();
        lstDokumenty->setCheckedKeys(zaznaczone);
    } catch (const std::exception& e) {
        // Errors are told under the window title; the list keeps what it had if Refresh threw.
        core::ErrorShow(windowTitle() + QStringLiteral(":definicjePokaz"), e);
    } catch (...) {
    }
}

void kreRejUm::PrzykladNumeracji() {
    // The template is the three parts' values one after another, plus "/" and the suffix when the
    // suffix is not empty.
    QString szablon = cmbNumS1->Value().toString() + cmbNumS2->Value().toString() + cmbNumS3->Value().toString();
    if (!txtNumPo->text().isEmpty()) szablon += QLatin1Char('/') + txtNumPo->text();
    const QDate dzis = ui::Today();
    // Two numbers dated today and two 28 days later: with yearly continuity the counters run 1, 2,
    // 3, 4; with monthly ones the later pair restarts at 1, 2.
    const QDate pozniej = dzis.addDays(28);
    const bool miesieczna = obNumMiesieczna->isChecked();
    const QStringList numery = {NumberUtworz(1, dzis, szablon), NumberUtworz(2, dzis, szablon),
                                NumberUtworz(miesieczna ? 1 : 3, pozniej, szablon),
                                NumberUtworz(miesieczna ? 2 : 4, pozniej, szablon)};
    labPrzykNum->setText(QStringLiteral("Przykładowe numery:\r\n") + numery.join(QStringLiteral("; ")));
}

void kreRejUm::ParametrySprawdz() {
    // Part one never appears here; with parts two and three set and suffix "X" the line reads
    // "Numer/<part two>/<part three>/X".
    QString postac = QStringLiteral("Postać numeru: Numer");
    if (!cmbNumS2->Value().toString().isEmpty()) postac += QLatin1Char('/') + cmbNumS2->Text();
    if (!cmbNumS3->Value().toString().isEmpty()) postac += QLatin1Char('/') + cmbNumS3->Text();
    if (!txtNumPo->text().isEmpty()) postac += QLatin1Char('/') + txtNumPo->text();
    const auto takNie = [](bool b) { return b ? QStringLiteral("Tak") : QStringLiteral("Nie"); };
    // The ticked kinds by the names the list shows, not by their keys.
    QStringList dokumenty;
    // Index i of the check list and of entries() are taken as the same row, so a ticked row gives
    // the name shown beside it.
    for (int i = 0; i < lstDokumenty->ListCount(); ++i)
        if (lstDokumenty->IsChecked(i)) dokumenty << lstDokumenty->entries()[i].text;
    txtParam->setPlainText(
        QStringList{QStringLiteral("Nazwa rejestru: ") + txtNazwa->text(),
                    QStringLiteral("Dokumenty: ") + dokumenty.join(QStringLiteral(", ")),
                    QStringLiteral("Ciągłość numeracji: ") +
                        (obNumRoczna->isChecked() ? QStringLiteral("Roczna") : QStringLiteral("Miesięczna")),
                    QStringLiteral("Numeruj automatycznie: ") + takNie(cbNumAuto->isChecked()),
                    QStringLiteral("Edycja numeru: ") + takNie(cbNumEdycja->isChecked()), postac,
                    QStringLiteral("Reprezentant pracodawcy: ") + cmbUmoRep->currentText()}
            .join(QStringLiteral("\r\n")));
}

void kreRejUm::UsunSprawdz(qint32 ile) {
    // The count is the one cmdDalej_Click obtained, shown as 0 for a register found empty.
    txtParam->setPlainText(QStringLiteral("Rejestr: ") + cmbRejestrUsun->Text() + QStringLiteral("\r\nLiczba dokumentów: ") +
                           QString::number(ile) + QStringLiteral("\r\nOperacja: Usunięcie rejestru."));
}

bool kreRejUm::numerySprawdz() {
    // The checks go by the parts' shown texts, so a part counts as a month or a year when its text
    // contains "Miesiąc" or "Rok".
    const QString skladniki = cmbNumS1->Text() + cmbNumS2->Text() + cmbNumS3->Text();
    // Monthly continuity without any month part is refused outright.
    if (obNumMiesieczna->isChecked() && !skladniki.contains(QStringLiteral("Miesiąc"))) {
        ui::MsgBox(kBrakMiesiaca, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
        cmbNumS1->setFocus();
        return false;
    }
    // A missing year only asks: Yes sends the user back to the parts, No lets the number stand
    // without a year.
    if (!skladniki.contains(QStringLiteral("Rok")) &&
        ui::MsgBox(kBrakRoku, ui::Buttons::YesNo, ui::Icon::Question, QString(), 1, this) == ui::Answer::Yes) {
        cmbNumS1->setFocus();
        return false;
    }
    // A free text the numbering cannot read back is refused before the summary.
    const QString szablon = NumerSzablonZloz(cmbNumS1->Value().toString(), cmbNumS2->Value().toString(),
                                             cmbNumS3->Value().toString(), txtNumPo->text());
    // SzablonBlad returns an empty string when the assembled template is acceptable; any other
    // text is shown as is.
    if (const QString blad = SzablonBlad(szablon); !blad.isEmpty()) {
        ui::MsgBox(blad, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
        txtNumPo->setFocus();
        return false;
    }
    return true;
}

void kreRejUm::koniec(const QString& tekst) {
    // The wizard ends here: no going back or forward, and the cancel button becomes the default
    // Zamknij.
    cmdWstecz->hide();
    cmdDalej->hide();
    cmdAnuluj->setText(QStringLiteral("Zamknij"));
    cmdAnuluj->setDefault(true);
    labTytul->setText(kTytulKoniec);
    txtKoniec->setPlainText(tekst);
    strony->setCurrentWidget(pboxKoniec);
}

bool kreRejUm::Utworz() {
    // The write's reads and the write; what is read after it is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    // Without rights the summary page stays and nothing is written.
    if (!session::SprawdzUprawnienia(true)) return false;
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    if (!db) return false;
    const QString nazwa = txtNazwa->text();
    try {
        std::optional<qint32> id;
        {
            core::WaitCursor busy;
            // Filled from every page of the "Nowy" path; the template is assembled as
            // numerySprawdz checked it.
            RejestrDane d;
            d.nazwa = nazwa;
            d.dokumenty = lstDokumenty->CheckedKeys();
            d.numAuto = cbNumAuto->isChecked();
            d.numEdycja = cbNumEdycja->isChecked();
            d.umoRep = cmbUmoRep->currentText();
            d.szablon = NumerSzablonZloz(cmbNumS1->Value().toString(), cmbNumS2->Value().toString(),
                                         cmbNumS3->Value().toString(), txtNumPo->text());
            d.numMiesieczna = obNumMiesieczna->isChecked();
            // A refusal is told and nothing is written; the page stays on the summary so the user
            // can go back.
            if (const QString blad = RejestrBlad(*db, d, std::nullopt); !blad.isEmpty()) {
                ui::MsgBox(blad, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
                return false;
            }
            id = RejestrDodaj(*db, d);
        }
        // An empty id means no register was added; the summary page stays with no closing text.
        if (!id) return false;
    } catch (const std::exception& e) {
        // A failed write is told as a save and the wizard stays on the summary.
        core::ErrorShowSave(kTytulOkna + QStringLiteral(":Utwórz"), e);
        return false;
    }
    przedZapisem.reset();
    const core::ReadStep odczyt;  // a busy file met there told once, as a read
    // Registers are re-read and every main window is told, so menus and lists see the new
    // register.
    RejestryOdswiez();
    mainwindow::RejestrChangeAll();
    koniec(QStringLiteral("Rejestr o nazwie: ") + nazwa +
           QStringLiteral(" został poprawnie utworzony. Aby zmienić parametry rejestru wybierz z menu Narzędzia "
                          "polecenie Parametry rejestru... Aby usunąć rejestr wybierz z menu Narzędzia polecenie "
                          "Kreator rejestru umów... i w nim Usunąć rejestr."));
    return true;
}

bool kreRejUm::UsunSpRejestr(const QVariant& id) {
    // The write's reads and the write; what is read after it is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    // No register chosen: nothing to delete, which counts as success.
    if (!id.isValid() || id.isNull()) return true;
    if (!session::SprawdzRejestr(id.toInt())) return false;
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    if (!db) return false;
    bool usuniety = false;
    try {
        core::WaitCursor busy;
        // A false result means the register could not be deleted; it is told as
        // session::kObceDokumenty and the page stays.
        usuniety = RejestrUsun(*db, id.toInt());
    } catch (const std::exception& e) {
        core::ErrorShowSave(kTytulOkna + QStringLiteral(":UsunSpRejestr"), e);
        return false;
    }
    if (!usuniety) {
        ui::MsgBox(session::kObceDokumenty, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
        return false;
    }
    przedZapisem.reset();
    const core::ReadStep odczyt;  // a busy file met there told once, as a read
    // The name is read from the combo before the registers are refreshed.
    koniec(QStringLiteral("Rejestr o nazwie: ") + cmbRejestrUsun->Text() + QStringLiteral(" został poprawnie usunięty. "));
    RejestryOdswiez();
    // Every open window follows, so none saves into the register that is gone.
    mainwindow::RejestrChangeAll();
    // Both the contract list and the bill list are sent KarRefresh with false and empty strings.
    for (const char* lista : {"karUMUMO", "karUMRCH"})
        core::FormBroadcast(core::FormByName(QString::fromLatin1(lista)), "KarRefresh",
                            {false, QString(), QString(), QString(), QString()});
    return true;
}

void kreRejUm::cmdDalej_Click() {
    const QString& s = strona_;
    // From Start the radio buttons pick the path, and focus goes to the first control of that
    // path's page.
    if (s == QLatin1String("Start")) {
        if (opNowy->isChecked()) pokaz(QStringLiteral("Nowy"), pboxNowy, kTytulNowy);
        else if (opModyfikuj->isChecked()) pokaz(QStringLiteral("Modyfikuj"), pboxModyfikuj, kTytulModyfikuj);
        else pokaz(QStringLiteral("Usun"), pboxUsun, kTytulUsun);
        cmdWstecz->show();
        (opNowy->isChecked() ? static_cast<QWidget*>(txtNazwa)
                             : opModyfikuj->isChecked() ? static_cast<QWidget*>(cmbRejestrMod)
                                                        : static_cast<QWidget*>(cmbRejestrUsun))
            ->setFocus();
    } else if (s == QLatin1String("Nowy")) {
        // An empty name is refused; its length was already capped by nazwaDlugosc.
        if (txtNazwa->text().isEmpty()) {
            ui::MsgBox(kBrakNazwy, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            txtNazwa->setFocus();
            return;
        }
        pokaz(QStringLiteral("Dokumenty"), pboxDokumenty, kTytulDokumenty);
        cmdWstecz->show();
        lstDokumenty->setFocus();
    } else if (s == QLatin1String("Dokumenty")) {
        // At least one document kind must be ticked before numbering is set.
        if (lstDokumenty->CheckedKeys().isEmpty()) {
            ui::MsgBox(kBrakDokumentow, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            lstDokumenty->setFocus();
            return;
        }
        pokaz(QStringLiteral("NumCiaglosc"), pboxNumCiaglosc, kTytulCiaglosc);
        cmdWstecz->show();
    } else if (s == QLatin1String("NumCiaglosc")) {
        pokaz(QStringLiteral("NumSklad"), pboxNumSklad, kTytulSklad);
        // The sample is built when the page opens, because the connected signals fire only on
        // later changes.
        PrzykladNumeracji();
        cmdWstecz->show();
    } else if (s == QLatin1String("NumSklad")) {
        // A refused number shape keeps the "NumSklad" page; numerySprawdz has already set the
        // focus.
        if (!numerySprawdz()) return;
        pokaz(QStringLiteral("VAT"), pboxVAT, kTytulVAT);
        cmdWstecz->show();
    } else if (s == QLatin1String("VAT")) {
        pokaz(QStringLiteral("Sprawdz"), pboxSprawdz, kTytulSprawdz);
        ParametrySprawdz();
        cmdWstecz->show();
        // The summary is built fresh each time the page is entered, so edits made after going back
        // appear.
        cmdDalej->setText(QStringLiteral("Utwórz"));
    } else if (s == QLatin1String("Sprawdz")) {
        // On failure Utworz leaves the summary in place; on success koniec has replaced it.
        Utworz();
    } else if (s == QLatin1String("Modyfikuj")) {
        if (cmbRejestrMod->Value().isNull()) {
            ui::MsgBox(kWybierzRejestr, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            cmbRejestrMod->setFocus();
            return;
        }
        // The dialog accepts with the id kept; KreRejUmPokaz opens the parameters dialog after the
        // wizard is gone.
        przekazany_ = cmbRejestrMod->Value().toInt();
        accept();
    } else if (s == QLatin1String("Usun")) {
        if (cmbRejestrUsun->Value().isNull()) {
            ui::MsgBox(kWybierzRejestr, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            cmbRejestrUsun->setFocus();
            return;
        }
        // ile receives the document count from PustaKartoteka; pusta says the register has no
        // documents.
        qint32 ile = 0;
        bool pusta = false;
        // Documents that could not be counted are not told as none: a busy file is waited for and
        // told, and the page stays.
        if (const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
            !db || !core::BaseReadBeforeSave(kTytulOkna + QStringLiteral(":Usun"), [&] {
                pusta = PustaKartoteka(*db, kUmowy, cmbRejestrUsun->Value().toInt(), ile);
            }))
            return;
        // A register with documents is deleted only if the user answers Yes to losing them.
        if (!pusta &&
            ui::MsgBox(kUsunacZDokumentami, ui::Buttons::YesNo, ui::Icon::Question, QString(), 2, this) != ui::Answer::Yes)
            return;
        pokaz(QStringLiteral("SprawdzUsun"), pboxSprawdz, kTytulSprawdzUsun);
        UsunSprawdz(pusta ? 0 : ile);
        cmdWstecz->show();
        cmdDalej->setText(QStringLiteral("Usuń"));
    } else if (s == QLatin1String("SprawdzUsun")) {
        // The register the session works in cannot be deleted while a contract or bill document
        // window is open.
        const qint32 id = cmbRejestrUsun->Value().toInt();
        QObject* forma = nullptr;
        if (id == session::state().RejestrId &&
            (core::FormFind(QStringLiteral("dokUMUMO"), forma) || core::FormFind(QStringLiteral("dokUMRCH"), forma))) {
            ui::MsgBox(kRejestrOtwarty, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            return;
        }
        UsunSpRejestr(cmbRejestrUsun->Value());
    }
}

void kreRejUm::cmdWstecz_Click() {
    core::WaitCursor busy;
    const QString s = strona_;
    // Going back to Start hides the back button, as Start has none.
    if (s == QLatin1String("Nowy") || s == QLatin1String("Modyfikuj") || s == QLatin1String("Usun")) {
        pokaz(QStringLiteral("Start"), pboxStart, kTytulStart);
        cmdWstecz->hide();
    } else if (s == QLatin1String("Dokumenty")) {
        // Returning to the name page also hides the back button.
        pokaz(QStringLiteral("Nowy"), pboxNowy, kTytulNowyWstecz);
        cmdWstecz->hide();
    } else if (s == QLatin1String("NumCiaglosc")) {
        pokaz(QStringLiteral("Dokumenty"), pboxDokumenty, kTytulDokumenty);
        lstDokumenty->setFocus();
    } else if (s == QLatin1String("NumSklad")) {
        pokaz(QStringLiteral("NumCiaglosc"), pboxNumCiaglosc, kTytulCiaglosc);
    } else if (s == QLatin1String("VAT")) {
        pokaz(QStringLiteral("NumSklad"), pboxNumSklad, kTytulSklad);
    } else if (s == QLatin1String("Sprawdz")) {
        pokaz(QStringLiteral("VAT"), pboxVAT, kTytulVATWstecz);
        // Leaving a summary page restores the forward button's caption.
        cmdDalej->setText(kDalej);
    } else if (s == QLatin1String("SprawdzUsun")) {
        pokaz(QStringLiteral("Usun"), pboxUsun, kTytulUsun);
        cmdDalej->setText(kDalej);
    }
}

void KreRejUmPokaz() {
    QWidget* owner = qobject_cast<QWidget*>(core::MdiWindow());
    std::optional<qint32> przekazany;
    {
        // Built under a wait cursor because the constructor reads the registers and document
        // kinds.
        kreRejUm* w = nullptr;
        {
            core::WaitCursor busy;
            w = new kreRejUm(owner);
        }
        // A wizard whose lists could not be read is never shown, but it is still deleted below.
        if (w->Odczytany()) w->exec();
        // Read before delete; only the "Modyfikuj" path sets a value.
        przekazany = w->Przekazany();
        delete w;
    }
    // The parameters dialog opens over the same owner after the wizard is closed and freed.
    if (przekazany) DlgParRejUmoPokazModal(*przekazany, owner);
}

}  // namespace definitions
