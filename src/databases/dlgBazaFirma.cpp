/*
 * A modal dialog that edits the company record of the open database: its data, document, tax
 * office, logo and signature. The constructor wires the controls and then loads them in a single
 * BaseReadBeforeSave step. FirmaOdczyt fills the stored row into `zapisana_`, the logo and the
 * unreadable-column marks in `nieczytelne_`, and OdczytPar reads the signature. Edits only enable
 * Zastosuj, and only for a writable user when the load succeeded. Zapisz rebuilds a Firma from the
 * controls, confirms changed numbers that fail their check, and stores it with the signature and
 * the pending logo change `logo_`. DlgBazaFirmaPokaz shows the dialog only when the load
 * succeeded.
 */
#include "databases/dlgBazaFirma.h"

#include "core/widgetCombo.h"
#include "core/numery.h"
#include "databases/widgetOkno.h"
#include "ui_dlgBazaFirma.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "platform/controls/controls.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace databases {
namespace {

// Index of the tab whose caption OsobaUstaw switches between the two address titles.
const int kZakladkaAdres = 1;

// A multi-line box of a dialog with a default button: Enter presses that button, Ctrl+Enter
// starts a new line, and no more than `limit` characters are kept.
class WieleLinii : public QObject {
public:
    // The filter's parent is the box, so it is deleted with the box; that is why the `new
    // WieleLinii` calls below need no owner of their own.
    WieleLinii(QPlainTextEdit* box, int limit, QPushButton* domyslny) : QObject(box), box_(box), domyslny_(domyslny) {
        box->installEventFilter(this);
        box->setTabChangesFocus(true);
        // The limit is enforced after the change by cutting the text back: pasting 300 characters
        // into a 255 box keeps the first 255. The second textChanged then finds the text within
        // the limit and stops.
        connect(box, &QPlainTextEdit::textChanged, this, [this, limit] {
            const QString t = box_->toPlainText();
            if (t.size() > limit) box_->setPlainText(t.left(limit));
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The event is swallowed either way, so Ctrl+Enter inserts the newline itself. Plain Enter
        // with a disabled default button does nothing.
        if (key->modifiers() & Qt::ControlModifier) box_->insertPlainText(QStringLiteral("\n"));
        else if (domyslny_->isEnabled()) domyslny_->click();
        return true;
    }

private:
    QPlainTextEdit* box_;
    QPushButton* domyslny_;
};

}  // namespace

dlgBazaFirma::dlgBazaFirma(QWidget* parent)
    : QDialog(parent, kOknoDialogu), ui(std::make_unique<Ui::dlgBazaFirma>()) {
    ui->setupUi(this);
    cmdZapisz = ui->cmdZapisz;
    cmdZamknij = ui->cmdZamknij;
    cmdZastosuj = ui->cmdZastosuj;
    tabDane = ui->tabDane;
    obFirma = ui->obFirma;
    obOsoba = ui->obOsoba;
    labNazwa = ui->labNazwa;
    txtNazwa = ui->txtNazwa;
    txtDataur = ui->txtDataur;
    cmbDokRodzaj = ui->cmbDokRodzaj;
    cmbIndusk = ui->cmbIndusk;
    picLogo = ui->picLogo;
    cmdLogo = ui->cmdLogo;
    cmdLogoUsun = ui->cmdLogoUsun;
    txtSygnatura = ui->txtSygnatura;
    // Each PolaFirmy field whose widget is a QLineEdit gets its width as maximum length and is
    // kept in pola_. Any other widget is not kept, which is why kontrolka answers txtNazwa
    // separately.
    for (const PoleFirmy& p : PolaFirmy())
        if (auto* e = findChild<QLineEdit*>(p.kontrolka)) {
            e->setMaxLength(p.szerokosc);
            pola_.insert(p.kontrolka, e);
        }
    new WieleLinii(txtNazwa, 255, cmdZapisz);
    new WieleLinii(txtSygnatura, 255, cmdZapisz);
    cmbIndusk->setSql(QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa"));
    cmbIndusk->setSlownik(QStringLiteral("SWUSK"));

    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (Zapisz()) accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdLogo, &QPushButton::clicked, this, &dlgBazaFirma::LogoWczytaj);
    connect(cmdLogoUsun, &QPushButton::clicked, this, &dlgBazaFirma::cmdLogoUsun_Click);
    for (QRadioButton* b : {obFirma, obOsoba})
        connect(b, &QRadioButton::clicked, this, [this] {
            OsobaUstaw();
            zmiana();
        });
    // Every field the user can edit counts as an edit, the phone, fax and imprint included.
    for (QLineEdit* e : std::as_const(pola_)) connect(e, &QLineEdit::textChanged, this, &dlgBazaFirma::zmiana);
    for (QPlainTextEdit* t : {txtNazwa, txtSygnatura}) connect(t, &QPlainTextEdit::textChanged, this, &dlgBazaFirma::zmiana);
    connect(txtDataur, &controls::QorDate::Change, this, &dlgBazaFirma::zmiana);
    connect(txtDataur->lineEdit(), &QLineEdit::textEdited, this, &dlgBazaFirma::zmiana);
    connect(cmbDokRodzaj, &controls::QorCombo::Change, this, &dlgBazaFirma::zmiana);
    connect(cmbIndusk, &controls::QorCombo::Change, this, &dlgBazaFirma::zmiana);
    // A stored value the dialog could not read is replaced only by the user's own setting.
    connect(txtDataur->lineEdit(), &QLineEdit::textEdited, this, [this] { ustawionePrzezUzytkownika(QStringLiteral("Dataur")); });
    connect(cmbIndusk->comboBox(), &QComboBox::activated, this, [this] { ustawionePrzezUzytkownika(QStringLiteral("Indusk")); });
    for (QRadioButton* o : {obOsoba, obFirma})
        connect(o, &QRadioButton::clicked, this, [this] { ustawionePrzezUzytkownika(QStringLiteral("OsobaFizyczna")); });
    // Insert in the tax-office combo opens its dictionary.
    connect(cmbIndusk, &controls::QorCombo::KeyDown, this, [this](int key) {
        if (key == Qt::Key_Insert)
            core::Step([&] { core::SlownikShow(slownik_, QStringLiteral("sloSWUSK"), this, QString()); });
    });

    // Load.
    tylkoOdczyt_ = session::UprTylkoOdczyt();
    // Zastosuj needs no disabling here: zmiana never enables it for a read-only user.
    if (tylkoOdczyt_) {
        cmdLogo->setEnabled(false);
        cmdLogoUsun->setEnabled(false);
        cmdZapisz->setEnabled(false);
    }
    // The empty value "(brak)" comes first and is selected until a stored value replaces it.
    cmbDokRodzaj->AddEntry(QString(QLatin1String("")), QStringLiteral("(brak)"));
    cmbDokRodzaj->AddEntry(QStringLiteral("Dowód"), QStringLiteral("Dowód osobisty"));
    cmbDokRodzaj->AddEntry(QStringLiteral("Paszport"), QStringLiteral("Paszport"));
    cmbDokRodzaj->setListIndex(0);
    // Every read in one step: what the file held is shown whole, or the dialog opens with nothing.
    if (const auto db = session::state().BazaDanych; db && db->IsOpen())
        odczytany_ = core::BaseReadBeforeSave(kFirmaTytul + QStringLiteral(":Odczyt"), [&] {
            // The combo gets the database before its refresh, inside the same step as the record,
            // so a busy file fails them together.
            cmbIndusk->setDatabase(db);
            cmbIndusk->Refresh();
            FirmaOdczyt();
            OdczytPar();
        });
    // Without a successful load, the buttons that write are disabled.
    if (!odczytany_)
        for (QPushButton* b : {cmdLogo, cmdLogoUsun, cmdZapisz}) b->setEnabled(false);
    OsobaUstaw();
    // Setting the controls during loading may have fired zmiana; this leaves Zastosuj off until a
    // real edit.
    cmdZastosuj->setEnabled(false);
    core::MousePointerDefault();
}

dlgBazaFirma::~dlgBazaFirma() = default;

// Null for a name that is neither txtNazwa nor a kept line edit.
QWidget* dlgBazaFirma::kontrolka(const QString& nazwa) const {
    if (nazwa == QLatin1String("txtNazwa")) return txtNazwa;
    return pola_.value(nazwa);
}

void dlgBazaFirma::zmiana() {
    // Edits count only for a writable user after a successful load.
    if (!tylkoOdczyt_ && odczytany_) cmdZastosuj->setEnabled(true);
}

void dlgBazaFirma::OdczytPar() {
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return;
    // The signature is kept both as the stored value and in `wczytana_`, which FirmaZapisz
    // receives to compare against at save time.
    sygnaturaZapisana_ = core::BaseParValue(*db, kKluczSygnatura, QString());
    wczytana_.sygnatura = sygnaturaZapisana_;
    txtSygnatura->setPlainText(sygnaturaZapisana_);
}

void dlgBazaFirma::pokazLogo(const QByteArray& dane) {
    QPixmap obraz;
    // Empty or unloadable data gives a null pixmap, so the picture is cleared.
    if (!dane.isEmpty()) obraz.loadFromData(dane);
    controls::SetPicture(picLogo, obraz);
}

void dlgBazaFirma::FirmaOdczyt() {
    const auto db = session::state().BazaDanych;
    if (db && db->IsOpen()) {
        Firma firma;
        // Failures of FirmaCzytaj and FirmaWiersz are not caught here and end the whole load step.
        const bool wiersz = FirmaCzytaj(*db, firma);
        QByteArray logo;
        try {
            logo = LogoDane(*db);
        } catch (const std::exception& e) {
            // A logo the file cannot give is reported and stays stored (a save writes only a
            // changed one); a busy file ends the reading.
            if (core::FileBusy(e)) throw;
            core::ErrorShow(QStringLiteral("LogoRead"), e);
        }
        logoZapisane_ = logo;
        wczytana_.wiersz = FirmaWiersz(*db);
        // With no stored row, zapisana_ is emptied and zapisanaPokaz shows an empty company.
        if (wiersz) zapisana_ = firma;
        else zapisana_.reset();
        zapisanaPokaz();
        QList<std::pair<QString, QString>> pozycje;
        // Columns whose stored values could not be read are listed in one warning with their
        // labels, in this fixed order.
        for (const auto& [kolumna, etykieta] : {std::pair{QStringLiteral("OsobaFizyczna"), QStringLiteral("Osoba fizyczna")},
                                                std::pair{QStringLiteral("Dataur"), QStringLiteral("Data urodzenia")},
                                                std::pair{QStringLiteral("Indusk"), QStringLiteral("Urząd skarbowy")}})
            if (nieczytelne_.contains(kolumna)) pozycje.append({etykieta, nieczytelne_.value(kolumna)});
        if (!pozycje.isEmpty())
            ui::MsgBox(core::NieczytelneWartosci(kFirmaTytul, pozycje), ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
    }
    OsobaUstaw();
    cmdZastosuj->setEnabled(false);
}

void dlgBazaFirma::zapisanaPokaz() {
    const Firma firma = zapisana_.value_or(Firma());  // no row stored shows as an empty company
    (firma.OsobaFizyczna ? obOsoba : obFirma)->setChecked(true);
    for (const PoleFirmy& p : PolaFirmy())
        if (QWidget* w = kontrolka(p.kontrolka)) {
            const QString t = firma.teksty.value(p.kolumna);
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(t);
        }
    txtDataur->setValue(firma.Dataur);
    cmbDokRodzaj->setValue(firma.DokRodzaj);
    // No stored tax office gives a null value instead of a number.
    core::ComboWartoscZapisana(*cmbIndusk, firma.Indusk ? QVariant(qint64(*firma.Indusk)) : QVariant());
    // Discards a chosen logo not yet saved, since the stored state is being shown again.
    logo_ = LogoZmiana();
    pokazLogo(logoZapisane_);
    // Every mark is cleared first and then set again from the row, so showing the row again leaves
    // no stale mark.
    core::PoleCzytelne(obOsoba, obFirma);
    core::PoleCzytelne(txtDataur);
    core::PoleCzytelne(cmbIndusk);
    nieczytelne_ = firma.nieczytelne;
    if (nieczytelne_.contains(QStringLiteral("OsobaFizyczna")))
        core::PoleNieczytelne(obOsoba, nieczytelne_.value(QStringLiteral("OsobaFizyczna")), obFirma);
    if (nieczytelne_.contains(QStringLiteral("Dataur")))
        core::PoleNieczytelne(txtDataur, nieczytelne_.value(QStringLiteral("Dataur")));
    if (nieczytelne_.contains(QStringLiteral("Indusk")))
        core::PoleNieczytelne(cmbIndusk, nieczytelne_.value(QStringLiteral("Indusk")));
}

void dlgBazaFirma::ustawionePrzezUzytkownika(const QString& kolumna) {
    // remove gives 0 when the column was not marked. Otherwise, editing an unreadable Dataur drops
    // its mark, makes the field readable and enables Zastosuj, so the user's value is what gets
    // saved.
    if (nieczytelne_.remove(kolumna) == 0) return;
    if (kolumna == QLatin1String("OsobaFizyczna")) core::PoleCzytelne(obOsoba, obFirma);
    else if (kolumna == QLatin1String("Dataur")) core::PoleCzytelne(txtDataur);
    else core::PoleCzytelne(cmbIndusk);
    zmiana();
}

void dlgBazaFirma::OsobaUstaw() {
    // With neither option checked, the dialog treats the record as a person.
    const bool osoba = !obFirma->isChecked();
    labNazwa->setText(osoba ? QStringLiteral("Nazwisko, pierwsze imię") : QStringLiteral("Pełna nazwa firmy"));
    tabDane->setTabText(kZakladkaAdres, osoba ? QStringLiteral("Adres zamieszkania") : QStringLiteral("Adres siedziby"));
    for (QWidget* w : {static_cast<QWidget*>(txtDataur), static_cast<QWidget*>(cmbDokRodzaj),
                       static_cast<QWidget*>(pola_.value(QStringLiteral("txtDokNumer"))),
                       static_cast<QWidget*>(pola_.value(QStringLiteral("txtPESEL")))})
        core::ControlEnable(w, osoba);
}

bool dlgBazaFirma::Zapisz() {
    const dao::ReadsBeforeWrite przedZapisem;
    // A read-only user has nothing to save with; a call from elsewhere is refused as well.
    if (tylkoOdczyt_ || !session::SprawdzUprawnienia()) return false;
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return false;
    Firma firma;
    firma.OsobaFizyczna = obOsoba->isChecked();
    for (const PoleFirmy& p : PolaFirmy()) {
        QWidget* w = kontrolka(p.kontrolka);
        if (auto* e = qobject_cast<QLineEdit*>(w)) firma.teksty[p.kolumna] = e->text();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) firma.teksty[p.kolumna] = m->toPlainText();
    }
    firma.Dataur = txtDataur->Value();
    firma.DokRodzaj = cmbDokRodzaj->Value().toString();
    bool ok = false;
    // When no office is chosen the conversion fails and Indusk stays empty.
    const int urzad = cmbIndusk->Value().toInt(&ok);
    if (ok) firma.Indusk = urzad;
    // The columns still marked unreadable go with the data to FirmaZapisz.
    firma.nieczytelne = nieczytelne_;

    // A number with a wrong check digit is saved when the user says so; one already stored as it
    // is was confirmed before and is not asked about again.
    Firma zapisana;
    try {
        FirmaCzytaj(*db, zapisana);
    } catch (const std::exception& e) {
        // Not read, the stored numbers would all be asked about again; a busy file ends the save.
        if (core::FileBusy(e)) {
            core::ErrorShowSave(kFirmaTytul + QStringLiteral(":Zapisz"), e);
            return false;
        }
    }
    for (const NumerFirmy& n : FirmaSprawdz(firma)) {
        // A number equal to the stored one is not asked about again, even if its check digit is
        // wrong.
        if (firma.teksty.value(n.kolumna) == zapisana.teksty.value(n.kolumna)) continue;
        // On refusal the first tab is shown and the field is focused; false keeps the dialog open.
        if (!core::NumerPotwierdz(n.pole, firma.teksty.value(n.kolumna), n.poprawny, this)) {
            tabDane->setCurrentIndex(0);
            if (QWidget* w = kontrolka(n.kontrolka)) w->setFocus();
            return false;
        }
    }
    // The wait cursor lasts until the function returns.
    core::WaitCursor busy;
    // Nothing was stored (told): the dialog stays as the user left it, the logo chosen included,
    // still to be applied, so that the next OK writes all of it.
    if (!FirmaZapisz(*db, firma, txtSygnatura->toPlainText(), logo_, &wczytana_)) return false;
    // After a successful store the pending logo is cleared, so the next Zastosuj does not write it
    // again.
    logo_ = LogoZmiana();
    cmdZastosuj->setEnabled(false);
    return true;
}

void dlgBazaFirma::LogoWczytaj() {
    ui::FileRequest r;
    r.title = QStringLiteral("Wskaż plik logo ") + ui::AppTitle();
    r.initDir = QCoreApplication::applicationDirPath();
    r.filter = QStringLiteral("Pliki grafiki (*.bmp;*.ico;*.wmf;*.jpg;*.gif)|*.bmp;*.ico;*.wmf;*.jpg;*.gif|"
                              "Wszystkie pliki (*.*)|*.*");
    r.owner = this;
    const std::optional<QString> plik = ui::current().file(r);
    // A cancelled or empty choice leaves the logo as it was.
    if (!plik || plik->isEmpty()) return;
    // A file that is no picture, or too large, is refused: the shown and chosen logo stay.
    const std::optional<QByteArray> dane = LogoPlikCzytaj(*plik, this);
    if (!dane) return;
    // The new bytes wait in logo_ until Zapisz writes them.
    logo_ = {LogoZmiana::Rodzaj::Nowe, *dane};
    pokazLogo(*dane);
    zmiana();
}

void dlgBazaFirma::cmdLogoUsun_Click() {
    // The stored logo is removed only when the dialog is saved; until then only the picture is
    // cleared.
    logo_ = {LogoZmiana::Rodzaj::Usun, QByteArray()};
    pokazLogo(QByteArray());
    zmiana();
}

void DlgBazaFirmaPokaz() {
    // The wait pointer covers the dialog's load; the constructor restores the default pointer at
    // its end.
    core::MousePointerWait();
    dlgBazaFirma okno(qobject_cast<QWidget*>(core::MdiWindow()));
    if (okno.Odczytany()) okno.exec();  // else told: nothing was read, so nothing is shown
}

}  // namespace databases
