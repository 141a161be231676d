#include "dokSWBIO.h"
#include "core/step.h"

#include "ui_dokSWBIO.h"

#include "contractors/pesel.h"
#include "contractors/state.h"
#include "contractors/widgetKeyPreview.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/mail.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "lists/widgetListWindow.h"
#include "platform/controls/controls.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

using namespace contractors;

namespace {

const QString kNowy = QStringLiteral("Nowy");
const QString kPopraw = QStringLiteral("Popraw");
const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

const char* const kWojewodztwa[] = {
    "dolnośląskie", "kujawsko - pomorskie", "lubelskie",      "lubuskie",
    "łódzkie",      "małopolskie",          "mazowieckie",    "opolskie",
    "podkarpackie", "podlaskie",            "pomorskie",      "śląskie",
    "świętokrzyskie", "warmińsko - mazurskie", "wielkopolskie", "zachodniopomorskie"};

// A column's value as a text box shows it.
QString tekst(const Wiersz& w, const char* kolumna) {
    const dao::Value v = w.value(QString::fromLatin1(kolumna).toLower());
    if (dao::IsNull(v)) return QString();
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

dao::Value tekstPola(const QString& text) { return text.isEmpty() ? dao::Null() : dao::Value(text); }

}  // namespace

dokSWBIO::dokSWBIO(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dokSWBIO>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dokSWBIO"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    for (const char* w : kWojewodztwa) ui->txtWojew->addItem(QString::fromUtf8(w));
    ui->txtWojew->setCurrentIndex(-1);
    ui->txtWojew->lineEdit()->setMaxLength(40);
    ui->txtWojew->setInsertPolicy(QComboBox::NoInsert);
    connect(ui->txtUwagi, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = ui->txtUwagi->toPlainText();
        if (t.size() > 255) ui->txtUwagi->setPlainText(t.left(255));
    });
    controls::TrackChanges(this);
    layout()->activate();
    setFixedSize(sizeHint().expandedTo(size()));

    connect(ui->txtIndbio, &QLineEdit::textChanged, this, &dokSWBIO::txtIndbio_Change);
    connect(ui->cmdZapisz, &QPushButton::clicked, this, &dokSWBIO::cmdZapisz_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &dokSWBIO::cmdAnuluj_Click);
    connect(ui->txtEmail, &controls::QorClick::ButtonClick, this, &dokSWBIO::txtEmail_ButtonClick);
    connect(ui->cmbUrzad, &controls::QorCombo::KeyDown, this, [this](int key) { cmbUrzad_KeyDown(key); });
    ui->txtPESEL->installEventFilter(this);
    new KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });

    state().dokSWBIO = this;
    load();
}

dokSWBIO::~dokSWBIO() = default;

dokSWBIO* dokSWBIO::Znajdz() {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("dokSWBIO"), w))
        if (auto* f = qobject_cast<dokSWBIO*>(w)) return f;
    return qobject_cast<dokSWBIO*>(state().dokSWBIO.data());
}

dokSWBIO* dokSWBIO::Zaladuj(QWidget* owner) {
    if (dokSWBIO* f = Znajdz()) return f;
    return new dokSWBIO(owner);
}

QString dokSWBIO::Tag() const { return property("tag").toString(); }

void dokSWBIO::setTag(const QString& tag) { setProperty("tag", tag); }

QString dokSWBIO::tagBledu(const char* procedura) const {
    return windowTitle() + QLatin1Char(':') + QString::fromLatin1(procedura);
}

void dokSWBIO::load() {
    core::Step([&] { ui->cmdZapisz->setEnabled(MozeEdytowac()); });
    core::Step([&] { core::ControlEnable(ui->txtIndbio, false); });
    core::Step([&] {
        ui->cmbRodzaj->setAllowNull(false);
        ui->cmbRodzaj->setSql(QStringLiteral("LIST O;Pracownik obcy|W;Pracownik firmy"));
        ui->cmbRodzaj->Refresh();
    });
    core::Step([&] {
        ui->cmbDokRodzaj->setAllowNull(true);
        ui->cmbDokRodzaj->setNullString(QStringLiteral("(brak)"));
        ui->cmbDokRodzaj->setSql(QStringLiteral("LIST 1;Dow.osobisty|2;Paszport"));
        ui->cmbDokRodzaj->Refresh();
    });
    baza_ = session::state().BazaDanych;
    core::Step([&] {
        ui->cmbGrupa->setAllowNull(false);
        ui->cmbGrupa->setSlownik(kTagSWGZB);
        ui->cmbGrupa->setSql(QStringLiteral("SELECT indgzb, nazwa FROM swgzb"));
        ui->cmbGrupa->setDatabase(session::state().BazaDanych);
        ui->cmbGrupa->Refresh();
    });
    core::Step([&] {
        ui->cmbUrzad->setAllowNull(true);
        ui->cmbUrzad->setNullString(QStringLiteral("(brak)"));
        ui->cmbUrzad->setSlownik(kTagSWUSK);
        ui->cmbUrzad->setSql(QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa"));
        ui->cmbUrzad->setDatabase(session::state().BazaDanych);
        ui->cmbUrzad->Refresh();
    });
    // "0" names no contractor: the read finds nothing and only clears the changed flags, and the
    // opener's next key (or the empty text of a new one) always starts a read.
    core::Step([&] { ui->txtIndbio->setText(QStringLiteral("0")); });
    wlasnyZapis_ = false;
    core::MousePointerDefault();
}

void dokSWBIO::txtIndbio_Change() {
    if (!wlasnyZapis_) KarOdczyt(Tag());
}

void dokSWBIO::kluczWlasny(const QString& text) {
    wlasnyZapis_ = true;
    ui->txtIndbio->setText(text);
    wlasnyZapis_ = false;
}

void dokSWBIO::wypelnij(const Wiersz& w) {
    ui->txtIndbio->blockSignals(true);
    ui->txtIndbio->setText(tekst(w, "Indbio"));
    ui->txtIndbio->blockSignals(false);
    ui->txtNIP->setText(tekst(w, "NIP"));
    ui->cmbGrupa->setValue(w.value(QStringLiteral("indgzb")));
    ui->txtNazwisko->setText(tekst(w, "Nazwisko"));
    ui->txtImie->setText(tekst(w, "Imie"));
    ui->cmbRodzaj->setValue(tekstPola(tekst(w, "rodzaj")));
    ui->cmbDokRodzaj->setValue(tekstPola(tekst(w, "DokRodzaj")));
    ui->txtDokNumer->setText(tekst(w, "DokNumer"));
    ui->txtPESEL->setText(tekst(w, "PESEL"));
    ui->txtZawod->setText(tekst(w, "Zawod"));
    ui->txtImieOjca->setText(tekst(w, "ImieOjca"));
    ui->txtImieMatki->setText(tekst(w, "ImieMatki"));
    ui->txtDataur->setVariantValue(w.value(QStringLiteral("dataur")));
    ui->txtMiesjsceur->setText(tekst(w, "Miejsceur"));
    ui->txtKraj->setText(tekst(w, "Kraj"));
    ui->txtWojew->setCurrentIndex(-1);
    ui->txtWojew->setEditText(tekst(w, "Wojewodztwo"));
    ui->txtPowiat->setText(tekst(w, "Powiat"));
    ui->txtKod->setText(tekst(w, "Kod"));
    ui->txtMiejscowosc->setText(tekst(w, "Miejscowosc"));
    ui->txtGmina->setText(tekst(w, "Gmina"));
    ui->txtUlica->setText(tekst(w, "Ulica"));
    ui->txtNrdomu->setText(tekst(w, "Nrdomu"));
    ui->txtNrLokalu->setText(tekst(w, "Nrlokalu"));
    ui->txtPoczta->setText(tekst(w, "Poczta"));
    ui->cmbUrzad->setValue(w.value(QStringLiteral("indusk")));
    ui->txtBank->setText(tekst(w, "Bank"));
    ui->txtRachLk->setText(tekst(w, "RachLk"));
    ui->txtRachBank->setText(tekst(w, "RachBank"));
    ui->txtRachunek->setText(tekst(w, "Rachunek"));
    ui->txtTelefon->setText(tekst(w, "Telefon"));
    ui->txtFaks->setText(tekst(w, "Faks"));
    ui->txtEmail->setText(tekst(w, "Email"));
    ui->txtUwagi->setPlainText(tekst(w, "Uwagi"));
    ui->cbAktywny->setChecked(w.value(QStringLiteral("aktywny")).toBool());
}

void dokSWBIO::KarOdczyt(const QString& opcja) {
    try {
        if (opcja != kNowy) {
            const QString klucz = ui->txtIndbio->text();
            const auto& db = session::state().BazaDanych;
            if (!klucz.isEmpty() && db) {
                if (const std::optional<Wiersz> w = OdczytajZleceniobiorce(*db, KluczZTekstu(klucz))) {
                    setWindowTitle(QStringLiteral("Dane pracownika: ") + tekst(*w, "Nazwisko") + QLatin1Char(' ') +
                                   tekst(*w, "Imie"));
                    wypelnij(*w);
                }
            }
        } else {
            setWindowTitle(QStringLiteral("Nowy pracownik (wykonawca)"));
            if (!isVisible()) {
                // The key box keeps what the opener wrote.
                const QString klucz = ui->txtIndbio->text();
                wlasnyZapis_ = true;
                core::FormClear(this);
                ui->txtIndbio->setText(klucz);
                wlasnyZapis_ = false;
            }
            ui->tabSWBIO->setCurrentIndex(0);
            ui->cbAktywny->setChecked(true);
        }
        QCoreApplication::processEvents();
        core::FormDataChangedSet(this, false);
        core::MousePointerDefault();
    } catch (const std::exception& e) {
        wlasnyZapis_ = false;
        core::ErrorShow(tagBledu("KarOdczyt"), e);
    }
}

Pola dokSWBIO::pola() const {
    const auto t = [](const QString& s) { return tekstPola(s); };
    return {
        {QStringLiteral("Imie"), t(ui->txtImie->text())},
        {QStringLiteral("rodzaj"), core::TextToRst(ui->cmbRodzaj->Value())},
        {QStringLiteral("DokRodzaj"), core::TextToRst(ui->cmbDokRodzaj->Value())},
        {QStringLiteral("DokNumer"), t(ui->txtDokNumer->text())},
        {QStringLiteral("Aktywny"), dao::Value(ui->cbAktywny->isChecked())},
        {QStringLiteral("Dataur"), ui->txtDataur->VariantValue()},
        {QStringLiteral("Miejsceur"), t(ui->txtMiesjsceur->text())},
        {QStringLiteral("Indusk"), ui->cmbUrzad->Value()},
        {QStringLiteral("Indgzb"), ui->cmbGrupa->Value()},
        {QStringLiteral("NIP"), t(ui->txtNIP->text())},
        {QStringLiteral("Nazwisko"), t(ui->txtNazwisko->text())},
        {QStringLiteral("ImieMatki"), t(ui->txtImieMatki->text())},
        {QStringLiteral("ImieOjca"), t(ui->txtImieOjca->text())},
        {QStringLiteral("PESEL"), t(ui->txtPESEL->text())},
        {QStringLiteral("Kod"), t(ui->txtKod->text())},
        {QStringLiteral("Miejscowosc"), t(ui->txtMiejscowosc->text())},
        {QStringLiteral("Ulica"), t(ui->txtUlica->text())},
        {QStringLiteral("Nrdomu"), t(ui->txtNrdomu->text())},
        {QStringLiteral("Nrlokalu"), t(ui->txtNrLokalu->text())},
        {QStringLiteral("Bank"), t(ui->txtBank->text())},
        {QStringLiteral("RachLk"), t(ui->txtRachLk->text())},
        {QStringLiteral("RachBank"), t(ui->txtRachBank->text())},
        {QStringLiteral("Rachunek"), t(ui->txtRachunek->text())},
        {QStringLiteral("Kraj"), t(ui->txtKraj->text())},
        {QStringLiteral("Telefon"), t(ui->txtTelefon->text())},
        {QStringLiteral("Faks"), t(ui->txtFaks->text())},
        {QStringLiteral("Wojewodztwo"), t(ui->txtWojew->currentText())},
        {QStringLiteral("Powiat"), t(ui->txtPowiat->text())},
        {QStringLiteral("Gmina"), t(ui->txtGmina->text())},
        {QStringLiteral("Poczta"), t(ui->txtPoczta->text())},
        {QStringLiteral("Email"), t(ui->txtEmail->Text())},
        {QStringLiteral("Uwagi"), t(ui->txtUwagi->toPlainText())},
        {QStringLiteral("Zawod"), t(ui->txtZawod->text())},
    };
}

bool dokSWBIO::KarZapisz(const QString& opcja) {
    const QString tag = tagBledu("KarZapisz");
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    // A contractor read from another database never goes into the one open now.
    if (!db || baza_.lock() != db) {
        core::ErrorShow(tag, core::ProgramError(core::ErrInvalidCall,
                                                QStringLiteral("Dane pracownika pochodzą z innej bazy danych.")));
        return false;
    }
    qint32 klucz = KluczZTekstu(ui->txtIndbio->text());
    const bool nowy = klucz <= 0 || opcja == kNowy;
    if (nowy) {
        klucz = 0;
        kluczWlasny(QStringLiteral("0"));
    }
    core::WaitCursor busy;
    const ZapisWynik wynik = KarZapiszSwbio(db, klucz, pola(), tag);
    if (wynik.stan != ZapisWynik::Stan::Zapisany) return false;

    // Stored and committed: what follows cannot undo it.
    core::Step([&] {
        if (nowy) kluczWlasny(QString::number(wynik.indbio));
    });
    core::Step([&] { setTag(kPopraw); });
    core::Step([&] {
        setWindowTitle(QStringLiteral("Dane pracownika: ") + ui->txtNazwisko->text() + QLatin1Char(' ') +
                       ui->txtImie->text());
    });
    // Cleared before the opener moves its list, so that following the row finds nothing unsaved.
    core::Step([&] { core::FormDataChangedSet(this, false); });
    core::Step([&] {
        if (auto* parent = dynamic_cast<lists::ListWindow*>(KarParent.data()))
            parent->KarRefreshRow(nowy ? kNowy : opcja, wynik.indbio);
    });
    core::Step([&] { core::FormDataChangedSet(this, false); });
    core::MousePointerDefault();
    core::Step([&] { core::ComboRefreshBySlownik(kTagSWBIO); });
    return true;
}

bool dokSWBIO::pytanieZapisu() {
    if (!MozeEdytowac() || !core::FormDataChanged(this)) return true;
    const ui::Answer a = ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, QString(), 1, this);
    if (a == ui::Answer::Yes) return KarZapisz(Tag());
    return a == ui::Answer::No;
}

void dokSWBIO::cmdZapisz_Click() {
    if (!KarZapisz(Tag())) return;
    hide();
    ui->txtIndbio->setText(QStringLiteral("0"));
}

void dokSWBIO::cmdAnuluj_Click() {
    if (!pytanieZapisu()) return;
    hide();
    ui->txtIndbio->setText(QStringLiteral("0"));
}

void dokSWBIO::reject() { cmdAnuluj_Click(); }

void dokSWBIO::closeEvent(QCloseEvent* event) {
    if (!bezPytania_ && !pytanieZapisu()) {
        event->ignore();
        return;
    }
    event->accept();
}

void dokSWBIO::BaseChange() {
    // The edits belong to the database that was closed: dropped without a question.
    bezPytania_ = true;
    if (!close()) bezPytania_ = false;
}

void dokSWBIO::showEvent(QShowEvent* event) {
    // While hidden the form was not among the loaded windows, so no dictionary refresh reached it.
    // An empty choice stays empty (a refresh would take the first entry).
    for (controls::QorCombo* c : {ui->cmbGrupa, ui->cmbUrzad}) {
        core::Step([&] {
            const QVariant value = c->Value();
            const bool changed = c->DataChanged();
            c->setBlockClick(true);
            c->Refresh();
            if (dao::IsNull(value)) c->setValue(QVariant());
            c->setBlockClick(false);
            c->setDataChanged(changed);
        });
        c->setBlockClick(false);
    }
    QDialog::showEvent(event);
}

void dokSWBIO::Pokaz(QWidget* owner) {
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

void dokSWBIO::UstawKlucz(const QString& text) { ui->txtIndbio->setText(text); }

qint32 dokSWBIO::Klucz() const { return KluczZTekstu(ui->txtIndbio->text()); }

bool dokSWBIO::Zmieniony() { return core::FormDataChanged(this); }

bool dokSWBIO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (ui->cmdZapisz->isEnabled()) ui->cmdZapisz->click();
        return true;
    }
    return false;
}

bool dokSWBIO::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->txtPESEL && event->type() == QEvent::FocusOut) txtPESEL_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void dokSWBIO::txtPESEL_LostFocus() {
    if (!ui->txtDataur->Text().isEmpty()) return;
    if (const std::optional<QDate> data = PeselDataUrodzenia(ui->txtPESEL->text())) ui->txtDataur->setValue(*data);
}

void dokSWBIO::txtEmail_ButtonClick() {
    const QString text = ui->txtEmail->Text();
    if (text.isEmpty()) return;
    core::WaitCursor busy;
    const std::optional<QString> adres = AdresEmail(text);
    if (!adres) {
        ui::MsgBox(QStringLiteral("Nieprawidłowy adres poczty elektronicznej: ") + text, ui::Buttons::Ok,
                   ui::Icon::Warning, QString(), 1, this);
        return;
    }
    core::Step([&] {
        if (core::state().BezMAPI == QLatin1String("1"))
            ui::current().openUrl(LinkEmail(*adres).toString(QUrl::FullyEncoded));
        else
            core::MailCompose({*adres}, QString(), QString(), {});
    });
}

void dokSWBIO::cmbUrzad_KeyDown(int key) {
    if (key != Qt::Key_Insert) return;
    core::Step([&] { core::SlownikShow(slownik_, QStringLiteral("sloSWUSK"), this, QString()); });
}
