#include "definitions/dlgParRejUmo.h"

#include "ui_dlgParRejUmo.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/widgetCombo.h"
#include "core/widgetForms.h"
#include "definitions/numeracja.h"
#include "definitions/rejestry.h"
#include "definitions/widgetRejestr.h"
#include "mainwindow/selectors.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/dao/busy.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>

namespace definitions {

namespace {

const QString kNazwaOkna = QStringLiteral("dlgParRejUmo");
const QString kTytul = QStringLiteral("Parametry rejestru");
const QString kTerminNieLiczba = QStringLiteral("Termin płatności należy podać jako liczbę dni.");

dao::Value tekstLubNull(const QString& s) { return s.isEmpty() ? dao::Null() : dao::Value(s); }

// Shows a template component; one the template lacks shows no entry.
void skladnikPokaz(controls::QorCombo& c, const QString& wartosc) {
    if (wartosc.isEmpty()) c.setListIndex(-1);
    else c.setValue(wartosc);
}

}  // namespace

dlgParRejUmo::dlgParRejUmo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    Ui::dlgParRejUmo ui;
    ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    txtNazwa = ui.txtNazwa;
    tabParametry = ui.tabParametry;
    lstDokumenty = ui.lstDokumenty;
    cmbUmoRep = ui.cmbUmoRep;
    chkNumAuto = ui.chkNumAuto;
    fraCiaglosc = ui.fraCiaglosc;
    obMiesieczna = ui.obMiesieczna;
    obRoczna = ui.obRoczna;
    cmbNumS1 = ui.cmbNumS1;
    cmbNumS2 = ui.cmbNumS2;
    cmbNumS3 = ui.cmbNumS3;
    txtNumPo = ui.txtNumPo;
    chkNumEdycja = ui.chkNumEdycja;
    cmbStartDok = ui.cmbStartDok;
    cmbStartfpl = ui.cmbStartfpl;
    cmbStartDni = ui.cmbStartDni;
    cmbStartter = ui.cmbStartter;
    cmdOK = ui.cmdOK;
    cmdAnuluj = ui.cmdAnuluj;
    cmdZastosuj = ui.cmdZastosuj;

    cmbUmoRep->setEditText(QString());
    PostacNumeruUstaw({cmbNumS1, cmbNumS2, cmbNumS3, txtNumPo});
    cmbStartDok->setNullString(QStringLiteral("(brak)"));
    cmbStartfpl->setNullString(QStringLiteral("(brak)"));
    cmbStartfpl->setSql(QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER by nazwa"));
    cmbStartfpl->setSlownik(QStringLiteral("SWFPL"));
    cmbStartter->setEditText(QString());
    connect(cmdOK, &QPushButton::clicked, this, &dlgParRejUmo::cmdOK_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdZastosuj, &QPushButton::clicked, this, &dlgParRejUmo::cmdZastosuj_Click);

    // Every change but the name's offers "Zastosuj".
    const auto zmianaSlot = [this] { zmiana(); };
    connect(lstDokumenty, &controls::QorListCheck::ItemCheck, this, [this] { dokumentyZmiana(); });
    for (controls::QorCombo* c : {cmbNumS2, cmbNumS3, cmbStartDok, cmbStartfpl})
        connect(c, &controls::QorCombo::Change, this, zmianaSlot);
    connect(txtNumPo, &QLineEdit::textChanged, this, zmianaSlot);
    for (QCheckBox* c : {chkNumAuto, chkNumEdycja}) connect(c, &QCheckBox::toggled, this, zmianaSlot);
    for (QRadioButton* o : {obMiesieczna, obRoczna}) connect(o, &QRadioButton::toggled, this, zmianaSlot);
    // A switch the window could not read is written again only once the user sets it (a half tick
    // clicked becomes a tick without a toggle).
    const auto ustawiony = [this](const char* kolumna, QAbstractButton* b, QAbstractButton* drugi = nullptr) {
        connect(b, &QAbstractButton::clicked, this, [this, kolumna, b, drugi] {
            if (nieczytelne_.removeAll(QString::fromLatin1(kolumna)) == 0) return;
            core::PoleCzytelne(b == obRoczna ? obMiesieczna : b, drugi);
            zmiana();
        });
    };
    ustawiony("NumAuto", chkNumAuto);
    ustawiony("NumEdycja", chkNumEdycja);
    ustawiony("NumMiesieczna", obMiesieczna, obRoczna);
    ustawiony("NumMiesieczna", obRoczna, obRoczna);
    for (QComboBox* c : {cmbStartDni, cmbStartter, cmbUmoRep}) connect(c, &QComboBox::editTextChanged, this, zmianaSlot);

    zbuduj();
}

void dlgParRejUmo::zbuduj() {
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    lstDokumenty->setDatabase(db);
    lstDokumenty->setSql(QStringLiteral("SELECT indumo, nazwa FROM swumo ORDER BY nazwa"));
    lstDokumenty->setSlownik(QStringLiteral("SWUMO"));
    for (controls::QorCombo* c : {cmbNumS2, cmbNumS3}) SkladnikiNumeru(*c);
    cmbStartfpl->setDatabase(db);
    const bool tylkoOdczyt = !session::MozeEdytowacSlownik();
    cmdOK->setEnabled(!tylkoOdczyt);
    cmdZastosuj->setEnabled(false);
}

void dlgParRejUmo::zmiana() {
    if (!wypelnianie_ && session::MozeEdytowacSlownik()) cmdZastosuj->setEnabled(true);
}

void dlgParRejUmo::dokumentyZmiana() {
    if (wypelnianie_) return;
    // The start definition among the ticked ones, the first chosen, from the list as the dialog
    // read it: no read here that a busy file could leave empty, to be saved as none.
    cmbStartDok->Clear();
    const QList<controls::Entry>& definicje = lstDokumenty->entries();
    for (int i = 0; i < definicje.size(); ++i)
        if (lstDokumenty->IsChecked(i)) cmbStartDok->AddEntry(definicje[i].value, definicje[i].text);
    if (cmbStartDok->ListCount() > 0) cmbStartDok->setListIndex(0);
    zmiana();
}

void dlgParRejUmo::RejestrChange() {
    // A register the window cannot read leaves nothing in it to save.
    if (!Wczytaj()) close();
}

bool dlgParRejUmo::Wczytaj() {
    wypelnianie_ = true;
    szablonOdczytany_.clear();
    wczytany_.reset();
    nieczytelne_.clear();
    core::PoleCzytelne(chkNumAuto);
    core::PoleCzytelne(chkNumEdycja);
    core::PoleCzytelne(obMiesieczna, obRoczna);
    QList<std::pair<QString, QString>> pozycje;
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    bool pusta = true;
    // The lists the row's values are chosen from and the row itself, in one step: a busy file
    // shows nothing of the register, not the fields of a register never read.
    const bool odczytany = db && core::BaseReadBeforeSave(kTytul + QStringLiteral(":Odczyt"), [&] {
        lstDokumenty->Refresh();
        cmbStartfpl->Refresh();
        core::ComboFill(*cmbStartDni, QStringLiteral("SELECT inddni FROM swdni ORDER BY inddni"), QString());
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"),
                                    dao::RecordsetType::Snapshot, {NumRejestr});
        txtNazwa->setText(session::state().RejestrNazwa);
        wczytany_ = RejestrOdczyt(*db, NumRejestr);
        if (!rs->IsEOF()) {
            const auto tekst = [&](const char* pole) { return rs->Get(QString::fromLatin1(pole)).toString(); };
            // A switch reads as the numbering reads it; one it cannot read is shown as such.
            const auto przelacznik = [&](const char* pole, QAbstractButton* b, QAbstractButton* drugi, const QString& etykieta) {
                const dao::Value zapisana = rs->Get(QString::fromLatin1(pole));
                const dao::Odczytana o = dao::CzytajPrzelacznik(zapisana);
                if (!o.nieczytelna) {
                    b->setChecked(o.wartosc.toBool());
                    if (drugi) drugi->setChecked(!o.wartosc.toBool());
                    return;
                }
                nieczytelne_ << QString::fromLatin1(pole);
                core::PoleNieczytelne(b, dao::ZapisanyTekst(zapisana), drugi);
                pozycje.append({etykieta, dao::ZapisanyTekst(zapisana)});
            };
            txtNazwa->setText(tekst("nazwa"));
            szablonOdczytany_ = tekst("NumSzablon");
            lstDokumenty->setBlockClick(true);
            lstDokumenty->setCheckedKeys(tekst("Dokumenty"));
            lstDokumenty->setBlockClick(false);
            przelacznik("NumAuto", chkNumAuto, nullptr, chkNumAuto->text().remove(QLatin1Char('&')));
            przelacznik("NumEdycja", chkNumEdycja, nullptr, chkNumEdycja->text().remove(QLatin1Char('&')));
            const SzablonCzesci c = NumerSzablonRozloz(tekst("NumSzablon"));
            skladnikPokaz(*cmbNumS2, c.skladnik2);
            skladnikPokaz(*cmbNumS3, c.skladnik3);
            txtNumPo->setText(c.tekst);
            przelacznik("NumMiesieczna", obMiesieczna, obRoczna, fraCiaglosc->title().remove(QLatin1Char('&')));
            UmowyComboWypelnij(tekst("Dokumenty"), *cmbStartDok, QString(), false);
            cmbStartDok->setValue(rs->Get(QStringLiteral("StartDok")));
            core::ComboWartoscZapisana(*cmbStartfpl, rs->Get(QStringLiteral("Startfpl")));
            cmbStartDni->setEditText(tekst("StartDni"));
            cmbStartter->setEditText(tekst("Startter"));
            cmbUmoRep->setEditText(tekst("UmoRep"));
        }
        rs->Close();
        qint32 ile = 0;
        pusta = PustaKartoteka(*db, kUmowy, NumRejestr, ile);
    });
    cmdZastosuj->setEnabled(false);
    wypelnianie_ = false;
    if (!odczytany) return false;
    const QString komunikat =
        pozycje.isEmpty() ? QString()
                          : core::NieczytelneWartosci(kTytul + QStringLiteral(" „") + txtNazwa->text() + QStringLiteral("”"), pozycje);
    if (!komunikat.isEmpty() && komunikat != zgloszone_)
        ui::MsgBox(komunikat, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
    zgloszone_ = komunikat;
    for (QWidget* w : {static_cast<QWidget*>(fraCiaglosc), static_cast<QWidget*>(cmbNumS2),
                       static_cast<QWidget*>(cmbNumS3), static_cast<QWidget*>(txtNumPo)})
        core::ControlEnable(w, pusta);
    // A broken free text stays correctable in a register with documents.
    const QString t = txtNumPo->text();
    if (t == QLatin1String("Rok[2") || t == QLatin1String("Rok[4") || t == QLatin1String("Miesi"))
        core::ControlEnable(txtNumPo, true);
    return true;
}

void dlgParRejUmo::BaseChange() {
    zbuduj();
    RejestrChange();
}

RejestrDane dlgParRejUmo::dane() const {
    RejestrDane d;
    d.nazwa = txtNazwa->text();
    d.dokumenty = lstDokumenty->CheckedKeys();
    d.umoRep = cmbUmoRep->currentText();
    const auto przelacznik = [&](const char* kolumna, bool wartosc) {
        return nieczytelne_.contains(QString::fromLatin1(kolumna)) ? std::nullopt : std::optional<bool>(wartosc);
    };
    d.numAuto = przelacznik("NumAuto", chkNumAuto->isChecked());
    d.numEdycja = przelacznik("NumEdycja", chkNumEdycja->isChecked());
    d.szablon = NumerSzablonZloz(cmbNumS1->Value().toString(), cmbNumS2->Value().toString(),
                                 cmbNumS3->Value().toString(), txtNumPo->text());
    // Numbering left as shown keeps the stored template to the letter: the choosers cannot show
    // every template a file may hold (a text with a slash of its own), and a register with
    // contracts must not have its numbering changed behind the user's back.
    const SzablonCzesci c = NumerSzablonRozloz(szablonOdczytany_);
    if (!szablonOdczytany_.isEmpty() &&
        d.szablon == NumerSzablonZloz(QStringLiteral("Numer"), c.skladnik2, c.skladnik3, c.tekst))
        d.szablon = szablonOdczytany_;
    d.numMiesieczna = przelacznik("NumMiesieczna", obMiesieczna->isChecked());
    d.zPoczatkowymi = true;
    d.startDok = cmbStartDok->Value();
    d.startfpl = cmbStartfpl->Value();
    const QString dni = cmbStartDni->currentText().trimmed();
    d.startDni = dni.isEmpty() ? dao::Null() : dao::Value(dni.toInt());
    d.startter = tekstLubNull(cmbStartter->currentText());
    return d;
}

bool dlgParRejUmo::Zapisz() {
    // The write's reads and the write; what is read after it is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    if (obMiesieczna->isChecked() && cmbNumS2->Value().toString() != kSkladnikMiesiac &&
        cmbNumS3->Value().toString() != kSkladnikMiesiac) {
        ui::MsgBox(kRejestrMiesiecznyBezMiesiaca, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
        tabParametry->setCurrentIndex(1);
        cmbNumS2->setFocus();
        return false;
    }
    // The register set-up is locked for a level holding "D" as well.
    if (!session::MozeEdytowacSlownik()) {
        ui::MsgBox(kBrakUprawnien, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
        return false;
    }
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    if (!db) return false;
    bool zapisany = false;
    try {
        const QString dni = cmbStartDni->currentText().trimmed();
        bool liczba = true;
        if (!dni.isEmpty()) dni.toInt(&liczba);
        if (!liczba) {
            ui::MsgBox(kTerminNieLiczba, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            tabParametry->setCurrentIndex(2);
            cmbStartDni->setFocus();
            return false;
        }
        const RejestrDane d = dane();
        // Only a template the user changed is checked: one written earlier stays saveable.
        if (const QString blad = RejestrBlad(*db, d, NumRejestr, d.szablon != szablonOdczytany_); !blad.isEmpty()) {
            ui::MsgBox(blad, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            const bool nazwa = blad == RejestrIstniejeTekst(d.nazwa);
            tabParametry->setCurrentIndex(nazwa ? tabParametry->currentIndex() : 1);
            (nazwa ? static_cast<QWidget*>(txtNazwa) : static_cast<QWidget*>(txtNumPo))->setFocus();
            return false;
        }
        core::WaitCursor busy;
        // Refused (told), the fields stay as the user left them.
        const std::optional<core::WierszBazy> wiersz = RejestrZapisz(*db, NumRejestr, d, wczytany_);
        zapisany = wiersz.has_value();
        if (zapisany) wczytany_ = wiersz;
    } catch (const std::exception& e) {
        // Nothing was stored: the fields stay as the user left them, for OK to try again.
        core::ErrorShowSave(kTytul + QStringLiteral(":Zapisz"), e);
        return false;
    }
    przedZapisem.reset();
    const core::ReadStep odczyt;  // a busy file met there told once, as a read
    RejestryOdswiez();
    // Only a written row is told: a refused save keeps what the user typed.
    if (zapisany && NumRejestr == session::state().RejestrId) mainwindow::RejestrChangeAll();
    return zapisany;
}

void dlgParRejUmo::cmdOK_Click() {
    if (Zapisz()) accept();
}

void dlgParRejUmo::cmdZastosuj_Click() {
    if (Zapisz()) cmdZastosuj->setEnabled(false);
}

void DlgParRejUmoPokaz() {
    if (!session::MozeEdytowacSlownik()) return;
    core::WaitCursor busy;
    QWidget* okno = nullptr;
    auto* d = core::FormFind(kNazwaOkna, okno) ? qobject_cast<dlgParRejUmo*>(okno) : nullptr;
    if (!d) d = new dlgParRejUmo(qobject_cast<QWidget*>(core::MdiWindow()));
    d->NumRejestr = session::state().RejestrId;
    if (!d->Wczytaj()) {
        d->close();  // told: nothing of the register is shown
        return;
    }
    d->setModal(false);
    d->show();
    d->raise();
}

void DlgParRejUmoPokazModal(qint32 id, QWidget* owner) {
    dlgParRejUmo* d = nullptr;
    {
        core::WaitCursor busy;
        QWidget* okno = nullptr;
        if (core::FormFind(kNazwaOkna, okno)) core::FormClose(okno);
        d = new dlgParRejUmo(owner);
        d->NumRejestr = id;
        if (!d->Wczytaj()) {
            d->close();
            return;
        }
    }
    d->exec();
}

}  // namespace definitions
