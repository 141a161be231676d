/*
 * A non-modal form that enters a new contract or corrects a stored one. The constructor builds and
 * connects the controls, then reads the payment forms, payment days and register definitions. If
 * that read fails, odczytany_ stays false and Pokaz deletes the window instead of showing it.
 * DokumentNowy sets the number and the register defaults for a new contract. WpiszUMUMO copies a
 * stored contract and PoprawUMUMO loads one for correction, both through wczytaj, which refuses
 * rows whose fields the form cannot hold. User edits set dokZmieniony_ alongside the form's own
 * changed flag. Pola gathers every field for ZapiszDokument, which saves, refreshes the open
 * contract list, may print, and clears the form for the next contract.
 */
#include "dokUMUMO.h"

#include "ui_dokUMUMO.h"

#include "contracts/kartoteka.h"
#include "contracts/tekst.h"
#include "contracts/zapis.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/widgetCombo.h"
#include "core/printrequest.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "dajSWBIO.h"
#include "dajUMUMO.h"
#include "definitions/frmRichBox.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "definitions/widgetRejestr.h"
#include "lists/widgetKeyPreview.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorrichtext.h"
#include "core/fieldlabels.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <array>
#include <optional>

using namespace contracts;

namespace {

// The payment-day list query. listy fills the combo with it and dniWypelnij refills it after the
// days dictionary has been edited.
const QString kDniSql = QStringLiteral("SELECT inddni from swdni ORDER by inddni");

// Turns a combo value into an id. A null value, empty text or a number of zero or below gives
// none: "" or 0 give nullopt, while 7 gives 7.
std::optional<qint32> id(const QVariant& v) {
    if (dao::IsNull(v) || v.toString().isEmpty() || v.toLongLong() <= 0) return std::nullopt;
    return qint32(v.toLongLong());
}

// A text box of at most 255 characters.
void pole255(QPlainTextEdit* e) {
    // Text beyond 255 characters is cut off after each change. setPlainText raises textChanged
    // again, but that second pass finds exactly 255 characters and stops.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
        if (e->toPlainText().size() > 255) e->setPlainText(e->toPlainText().left(255));
    });
}

}  // namespace

// polacz runs before zaladuj, so the values zaladuj sets already reach the connected handlers.
// zaladuj then resets both changed flags at its end.
dokUMUMO::dokUMUMO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dokUMUMO"));
    setWindowTitle(kDokUMUMOCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    zbuduj();
    polacz();
    new lists::KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });
    zaladuj();
}

dokUMUMO::~dokUMUMO() = default;

// Returns the open form named dokUMUMO only if it is of this class. Otherwise it constructs a new
// one under owner.
dokUMUMO* dokUMUMO::Zaladuj(QWidget* owner) {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("dokUMUMO"), w))
        if (auto* f = qobject_cast<dokUMUMO*>(w)) return f;
    return new dokUMUMO(owner);
}

void dokUMUMO::zbuduj() {
    // The Ui object is local. Only the copied widget pointers are kept.
    Ui::dokUMUMO ui;
    ui.setupUi(this);
    cmbInddok = ui.cmbInddok;
    txtNumer = ui.txtNumer;
    txtData = ui.txtData;
    txtBiorca = ui.txtBiorca;
    cmdWpiszBiorce = ui.cmdWpiszBiorce;
    tabDok = ui.tabDok;
    txtPrzedmiot = ui.txtPrzedmiot;
    txtDataod = ui.txtDataod;
    txtDatado = ui.txtDatado;
    txtDni = ui.txtDni;
    txtWartBrutto = ui.txtWartBrutto;
    cmbIndfpl = ui.cmbIndfpl;
    cmbDni = ui.cmbDni;
    cmbTerplat = ui.cmbTerplat;
    txtObowiazki = ui.txtObowiazki;
    opStandard = ui.opStandard;
    opEdycja = ui.opEdycja;
    cmdEdytTresc = ui.cmdEdytTresc;
    txtUmoTresc = ui.txtUmoTresc;
    txtUwagi = ui.txtUwagi;
    cmdZamknij = ui.cmdZamknij;
    cmdZapisz = ui.cmdZapisz;
    cbDrukuj = ui.cbDrukuj;
    cmdWczytaj = ui.cmdWczytaj;

    // The definitions combo has no SQL of its own. UmowyComboWypelnij fills it with the current
    // register's definitions, and it may not be left empty.
    cmbInddok->setSlownik(QStringLiteral("SWUMO"));
    cmbInddok->setAllowNull(false);
    for (QPlainTextEdit* e : {txtPrzedmiot, txtObowiazki, txtUwagi}) pole255(e);
    txtDni->setMask(QStringLiteral("#,##0"));
    cmbIndfpl->setSql(QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER by nazwa"));
    cmbIndfpl->setSlownik(QStringLiteral("SWFPL"));
    cmbIndfpl->setAllowNull(true);
    // An empty null string shows no placeholder text when no payment form is chosen.
    cmbIndfpl->setNullString(QString());
    // The contract text is not typed into here. It changes only through the cmdEdytTresc editor or
    // by regeneration, and the base colour marks it as a read-only field.
    txtUmoTresc->editor()->setReadOnly(true);
    {
        QPalette p = txtUmoTresc->editor()->palette();
        p.setColor(QPalette::Base, core::DisabledFieldColor());
        txtUmoTresc->editor()->setPalette(p);
    }
}

void dokUMUMO::polacz() {
    connect(cmdZamknij, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        // The form closes only after a successful save. ZapiszDokument has already cleared it for
        // the next contract.
        if (ZapiszDokument()) close();
    });
    connect(cmdWpiszBiorce, &QPushButton::clicked, this, [this] { cmdWpiszBiorce_Click(); });
    connect(cmdWczytaj, &QPushButton::clicked, this, [this] { cmdWczytaj_Click(); });
    connect(cmdEdytTresc, &QPushButton::clicked, this, [this] { cmdEdytTresc_Click(); });
    connect(opStandard, &QRadioButton::clicked, this, [this] {
        // Returning to the standard text rebuilds it from the fields and disables the text editor.
        regeneruj(true);
        cmdEdytTresc->setEnabled(false);
    });
    connect(opEdycja, &QRadioButton::clicked, this, [this] { cmdEdytTresc->setEnabled(true); });
    connect(tabDok, &QTabWidget::currentChanged, this, [this](int tab) {
        // Each time tab 1 is shown under the standard option the text is rebuilt, so it reflects
        // fields edited on the first tab.
        if (tab == 1 && opStandard->isChecked()) regeneruj(true);
    });
    // A definition of the register chosen: the shown text follows it, the standard one only.
    connect(cmbInddok, &controls::QorCombo::Change, this, [this] {
        if (tabDok->currentIndex() == 1 && opStandard->isChecked()) regeneruj(true);
    });
    connect(cmbInddok, &controls::QorCombo::RefreshRequest, this, [this] {
        // The definitions read again (one was saved meanwhile): the contract keeps its own while it
        // is still offered; a read that fails is told and leaves the list as it was.
        const QList<controls::Entry> byly = cmbInddok->entries();
        const QVariant wybrana = cmbInddok->Value();
        cmbInddok->setBlockClick(true);
        if (!core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":Definicje"), [&] {
                definitions::UmowyComboWypelnij(session::state().RejestrDokumenty, *cmbInddok, QString(), false);
            })) {
            cmbInddok->Clear();
            for (const controls::Entry& e : byly) cmbInddok->AddEntry(e.value, e.text);
        }
        if (wybrana.isValid() && cmbInddok->Exists(wybrana)) cmbInddok->setValue(wybrana);
        cmbInddok->setBlockClick(false);
        // The rebuild after a refresh passes false, so a failed read shows an empty text without a
        // message.
        if (tabDok->currentIndex() == 1 && opStandard->isChecked()) regeneruj(false);
    });
    // Either date recomputes the period's days. Only the end date also moves the payment term,
    // because the term counts from Datado.
    connect(txtDataod, &controls::QorDate::Change, this, [this] { okres(false); });
    connect(txtDatado, &controls::QorDate::Change, this, [this] { okres(true); });
    connect(txtWartBrutto, &controls::QorNumber::Change, this, [this] { dokZmieniony_ = true; });
    connect(cmbIndfpl, &controls::QorCombo::Change, this, [this] { formaPlatnosci(); });
    // Typing a number of days marks the form changed and recomputes the term. Picking days from
    // the list recomputes the term without setting dokZmieniony_.
    connect(cmbDni->lineEdit(), &QLineEdit::textEdited, this, [this] {
        dokZmieniony_ = true;
        regulaTerminu();
    });
    connect(cmbDni, &QComboBox::activated, this, [this] { regulaTerminu(); });
    connect(cmbTerplat->lineEdit(), &QLineEdit::textEdited, this, [this] { dokZmieniony_ = true; });
    connect(cmbTerplat, &QComboBox::activated, this, [this](int index) {
        core::Step([&] {
            // Item 0 of the term combo becomes a date: the end date plus the days typed. For
            // example, Datado plus 14 days gives the date two weeks later. Item 1 puts the
            // kTerminData text back into item 0.
            if (index == 0) {
                if (const auto d = txtDatado->Value())
                    cmbTerplat->setItemText(0, DataKrotka(d->addDays(qint64(Val(cmbDni->currentText())))));
            } else if (index == 1) {
                cmbTerplat->setItemText(0, kTerminData);
            }
        });
    });
    for (QPlainTextEdit* e : {txtPrzedmiot, txtObowiazki, txtUwagi})
        connect(e, &QPlainTextEdit::textChanged, this, [this] {
            // The program sets wlasne_ while it fills these boxes, so only the user's typing marks
            // the form changed.
            if (!wlasne_) dokZmieniony_ = true;
        });
    // The event filters supply the focus-out handling of the two dates and the Insert key on the
    // payment form and days combos.
    txtData->lineEdit()->installEventFilter(this);
    txtDataod->lineEdit()->installEventFilter(this);
    cmbIndfpl->installEventFilter(this);
    if (cmbIndfpl->comboBox()) cmbIndfpl->comboBox()->installEventFilter(this);
    cmbDni->installEventFilter(this);
    cmbDni->lineEdit()->installEventFilter(this);
}

// The contractor box and the days count are filled only by the program, so both are disabled.
void dokUMUMO::zaladuj() {
    core::Step([&] {
        core::ControlEnable(txtBiorca, false);
        core::ControlEnable(txtDni, false);
    });
    // A form whose lists could not be read does not open (Pokaz): a definition or a payment form
    // missing from them would be saved as none.
    odczytany_ = core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":Load"), [this] { listy(); }, core::Odczyt::Okno);
    if (!odczytany_) return;
    // A new contract starts with today as its date and as the start of its period.
    txtData->setValue(ui::Today());
    txtDataod->setValue(ui::Today());
    cmdEdytTresc->setEnabled(false);
    // Zapisz is enabled only for a user allowed to edit. zmieniony also depends on it.
    core::Step([&] { cmdZapisz->setEnabled(session::MozeEdytowac()); });
    DokumentNowy();
    // The defaults set above are not user edits, so both flags are reset after them.
    core::FormDataChangedSet(this, false);
    dokZmieniony_ = false;
}

// Throws when a read fails, so callers run it inside BaseReadBeforeSave. With no database it reads
// nothing.
void dokUMUMO::listy() {
    const auto& db = session::state().BazaDanych;
    if (!db) return;  // nothing to read, nor to save into
    cmbIndfpl->setDatabase(db);
    cmbIndfpl->Refresh();
    core::ComboFill(*cmbDni, kDniSql, QString());
    cmbInddok->setBlockClick(true);
    try {
        definitions::UmowyComboWypelnij(session::state().RejestrDokumenty, *cmbInddok, QString(), false);
    } catch (...) {
        cmbInddok->setBlockClick(false);
        throw;
    }
    cmbInddok->setBlockClick(false);
}

void dokUMUMO::dniWypelnij() {
    // Runs after the days dictionary has been edited. It refills the combo when a database is
    // open.
    core::Step([&] {
        if (session::state().BazaDanych) core::ComboPopulate(*cmbDni, kDniSql, QString());
    });
}

// --- mode, number and register defaults -----------------------------------------------------

void dokUMUMO::DokumentNowy() {
    // The title marks the mode. NumerUstaw looks for "Nowa" in it and txtData_LostFocus looks for
    // "Poprawa".
    setWindowTitle(kDokUMUMONowa);
    NumerUstaw();
    RejestrDomyslne();
}

// The current register's number template decides the number. With NumAuto, a new contract gets the
// next number for its date, and NumEdycja decides whether the box stays editable. When the read
// fails, numer stays empty.
void dokUMUMO::NumerUstaw() {
    const auto& db = session::state().BazaDanych;
    const bool nowa = windowTitle().contains(QLatin1String("Nowa"));
    definitions::NumeracjaRejestru num;
    QString numer;
    // A window's read: a busy file is waited for visibly and told plainly, and no number shown.
    if (db)
        core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":NumerUstaw"), [&] {
            definitions::NumerSzablonOdczyt(*db, QStringLiteral("swrum"), session::state().RejestrId, num);
            if (nowa && num.NumAuto)
                numer = definitions::NumerNastepny(*db, definitions::kUmowy, session::state().RejestrId,
                                                   txtData->Value().value_or(QDate()));
        });
    core::Step([&] {
        // Only a new contract's number is replaced. A correction keeps its own.
        if (nowa && db) txtNumer->setText(numer);
    });
    core::Step([&] { core::ControlEnable(txtNumer, num.NumEdycja); });
}

void dokUMUMO::RejestrDomyslne() {
    // The register's definitions and its defaults in one step: a busy file is waited for and told,
    // and none of them is offered unread.
    std::optional<std::array<dao::Value, 4>> start;
    cmbInddok->setBlockClick(true);
    const bool odczytane = core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":RejestrDomyslne"), [&] {
        definitions::UmowyComboWypelnij(session::state().RejestrDokumenty, *cmbInddok, QString(), false);
        const auto& db = session::state().BazaDanych;
        if (!db) return;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT StartDok, Startfpl, StartDni, Startter FROM swrum WHERE Indrum = ?"),
                                    dao::RecordsetType::Snapshot, {session::state().RejestrId});
        // If the register row is missing, start stays empty and no default is applied.
        if (!rs->IsEOF()) start = {rs->Get(0), rs->Get(1), rs->Get(2), rs->Get(3)};
        rs->Close();
    });
    cmbInddok->setBlockClick(false);
    if (odczytane && start) {
        const auto& [dok, fpl, dni, ter] = *start;
        // Each default is applied only when the register holds one. A null leaves the control as
        // it was.
        if (!dao::IsNull(dok)) core::Step([&] { cmbInddok->setValue(dok); });
        if (!dao::IsNull(fpl)) core::Step([&] { cmbIndfpl->setValue(fpl); });
        if (!dao::IsNull(dni)) core::Step([&] { cmbDni->setEditText(dni.toString()); });
        if (!dao::IsNull(ter)) core::Step([&] { cmbTerplat->setEditText(ter.toString()); });
    }
    // The standard text is made anew; an individual one is the contract's own and stays.
    if (opStandard->isChecked()) {
        regeneruj(false);
        cmdEdytTresc->setEnabled(false);
    }
}

// Resets the form to a blank new contract but keeps the contract date. The correction keys are
// cleared first, so the form no longer counts as a correction. FormClear then empties the
// controls, the date is put back, and the number is taken for that date.
void dokUMUMO::DokumentCzysc() {
    setWindowTitle(kDokUMUMONowa);
    core::Step([&] { core::ControlEnable(txtNumer, true); });
    numerPoprzedni_.clear();
    rejestrPoprzedni_ = 0;
    wersjaPoprzednia_.reset();
    nazbio_.clear();
    adrbio_.clear();
    indbio_ = 0;
    dokZmieniony_ = false;
    const std::optional<QDate> data = txtData->Value();
    core::Step([&] { core::FormClear(this); });
    core::Step([&] { txtUmoTresc->setTextRTF(QString()); });
    core::Step([&] { txtData->setValue(data); });
    core::Step([&] { NumerUstaw(); });
    // Clearing is not an edit, so the form's changed flag is reset.
    core::FormDataChangedSet(this, false);
}

void dokUMUMO::RejestrChange() {
    // The same register read again (month closing, the register dialog, the wizard): a correction
    // stays the correction of its contract, with the register's number switches as they now are.
    if (!numerPoprzedni_.isEmpty() && rejestrPoprzedni_ == session::state().RejestrId) {
        NumerUstaw();
        return;
    }
    // A correction does not travel into another register: the form becomes a new contract there.
    numerPoprzedni_.clear();
    rejestrPoprzedni_ = 0;
    wersjaPoprzednia_.reset();
    // The new register's defaults are not the user's edits.
    const bool byl = dokZmieniony_ || core::FormDataChanged(this);
    DokumentNowy();
    if (!byl) {
        core::FormDataChangedSet(this, false);
        dokZmieniony_ = false;
    }
}

// --- the contractor and copies ------------------------------------------------------------

void dokUMUMO::biorcaPokaz() {
    // wlasne_ keeps this fill from marking the form changed through the textChanged handlers.
    wlasne_ = true;
    txtBiorca->setPlainText(nazbio_ + QStringLiteral("\r\n") + adrbio_);
    wlasne_ = false;
}

// Reads the contractor's row. The name is surname and first name; the address is postcode, town
// and street, plus the house number and "/flat" when they exist, e.g. "Street 5/2". A missing
// database or row throws, and the form keeps the contractor it had.
void dokUMUMO::WpiszSWBIO(qint32 indbio) {
    core::WaitCursor busy;
    // A contractor the busy file kept from being read is told plainly; the form keeps the one it had.
    core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":WpiszSWBIO"), [&] {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swbio WHERE indbio = ?"), dao::RecordsetType::Snapshot,
                                    {indbio});
        if (rs->IsEOF()) throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
        const auto t = [&](const char* f) { return core::RstToText(*rs, QString::fromLatin1(f)); };
        indbio_ = qint32(rs->Get(QStringLiteral("Indbio")).toLongLong());
        nazbio_ = t("Nazwisko") + QLatin1Char(' ') + t("Imie");
        adrbio_ = t("Kod") + QLatin1Char(' ') + t("Miejscowosc") + QLatin1Char(' ') + t("Ulica");
        if (!dao::IsNull(rs->Get(QStringLiteral("Nrdomu")))) {
            adrbio_ += QLatin1Char(' ') + t("Nrdomu");
            if (!t("Nrlokalu").isEmpty()) adrbio_ += QLatin1Char('/') + t("Nrlokalu");
        }
        rs->Close();
        biorcaPokaz();
        dokZmieniony_ = true;
    });
}

// Loads a stored contract. A correction keeps the number, the register, the row version and the
// date. A copy takes everything except the number and the contract date. The amount, dates and
// other fields are checked first, and the first one the form cannot take gives a warning and
// false. A missing row or database throws.
bool dokUMUMO::wczytaj(const lists::KluczDokumentu& umowa, bool korekta) {
    const auto& db = session::state().BazaDanych;
    if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM umumo WHERE Indrum = ? AND numer = ?"),
                                dao::RecordsetType::Snapshot, {umowa.indrum, umowa.numer});
    if (rs->IsEOF()) throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    // An amount that another program stored beyond the money range, or a text in its place: the
    // list shows the row, but the form cannot take it.
    const int kolumna = rs->FieldIndex(QStringLiteral("WartBrutto"));
    if (const std::optional<QString> odmowa = dao::KwotaOdmowa(*rs, kolumna, QStringLiteral("Wartość brutto"))) {
        rs->Close();
        ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    // So is a date stored as a text, bytes or a number: its box would show it empty with no word.
    const std::pair<const char*, QString> daty[] = {{"Data", QStringLiteral("Data umowy")},
                                                    {"Dataod", QStringLiteral("Okres obowiązywania umowy")},
                                                    {"Datado", QStringLiteral("Okres obowiązywania umowy")}};
    for (const auto& [data, pole] : daty) {
        if (!korekta && QLatin1String(data) == QLatin1String("Data")) continue;  // a copy takes a date of its own
        if (const std::optional<QString> odmowa = dao::DataOdmowa(*rs, rs->FieldIndex(QLatin1String(data)), pole)) {
            rs->Close();
            ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    }
    // And a switch or a number (the definition, the payment form, the days) stored as the form
    // cannot take it: shown, it would be saved as something else.
    // The closed mark is no field of the form: the save's check reads it.
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString nazwa = rs->Field(i).name;
        if (nazwa.compare(QLatin1String("wskzam"), Qt::CaseInsensitive) == 0) continue;
        const QString etykieta = core::FieldLabel(QStringLiteral("umumo"), nazwa);
        const QString pole = etykieta.isEmpty() ? nazwa : etykieta;
        // The days field Dniplat is checked as a number labelled Dni. Every other field is checked
        // by its label, or by its column name when it has no label.
        const std::optional<QString> odmowa = nazwa.compare(QLatin1String("Dniplat"), Qt::CaseInsensitive) == 0
                                                  ? dao::LiczbaOdmowa(*rs, i, QStringLiteral("Dni"))
                                                  : dao::PoleOdmowa(*rs, i, pole);
        if (odmowa) {
            rs->Close();
            ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    }
    // The amount is read before DokumentCzysc clears the form.
    const std::optional<dao::Currency> wartBrutto = dao::ToCurrency(rs->Get(kolumna));
    const auto t = [&](const char* f) { return core::RstToText(*rs, QString::fromLatin1(f)); };
    DokumentCzysc();
    if (korekta) {
        setWindowTitle(kDokUMUMOPoprawa);
        // Pending events are processed so the title change takes effect before the fields are
        // filled.
        QCoreApplication::processEvents();
        txtNumer->setText(t("numer"));
        numerPoprzedni_ = t("numer");
        rejestrPoprzedni_ = umowa.indrum;
        // The row version is kept with the old number and register. Pola passes all three on to
        // the save.
        wersjaPoprzednia_ = definitions::WersjaWiersza(*rs);
    }
    cmbInddok->setValue(rs->Get(QStringLiteral("Indumo")));
    // A copy keeps the date DokumentCzysc restored, so it takes the date of its own.
    if (korekta) txtData->setVariantValue(rs->Get(QStringLiteral("Data")));
    txtDataod->setVariantValue(rs->Get(QStringLiteral("Dataod")));
    txtDatado->setVariantValue(rs->Get(QStringLiteral("Datado")));
    txtWartBrutto->setAmount(wartBrutto);
    wlasne_ = true;
    txtPrzedmiot->setPlainText(t("Przedmiot"));
    txtObowiazki->setPlainText(t("Obowiazki"));
    wlasne_ = false;
    // The stored switch picks the text option and whether the text editor is enabled.
    const bool edycja = dao::CzytajPrzelacznik(rs->Get(QStringLiteral("Edycja"))).wartosc.toBool();
    (edycja ? opEdycja : opStandard)->setChecked(true);
    cmdEdytTresc->setEnabled(edycja);
    indbio_ = qint32(rs->Get(QStringLiteral("Indbio")).toLongLong());
    nazbio_ = t("Nazbio");
    adrbio_ = t("Adrbio");
    biorcaPokaz();
    core::ComboWartoscZapisana(*cmbIndfpl, rs->Get(QStringLiteral("Indfpl")));
    cmbDni->setEditText(t("Dniplat"));
    // The term is first computed from the loaded end date and days, then overwritten by the stored
    // term.
    regulaTerminu();
    cmbTerplat->setEditText(t("Terplat"));
    wlasne_ = true;
    txtUwagi->setPlainText(t("Uwagi"));
    wlasne_ = false;
    // An individual text is loaded as stored. A standard one is rebuilt from the definition's
    // template, using the fields just loaded.
    if (edycja) txtUmoTresc->setTextRTF(t("UmoTresc"));
    else txtUmoTresc->setTextRTF(SzablonWypelnij(UmoTrescOdczyt(*db, Pola().indumo)));
    rs->Close();
    QCoreApplication::processEvents();
    // Loading is not an edit, so both flags are reset.
    core::FormDataChangedSet(this, false);
    dokZmieniony_ = false;
    return true;
}

// Returns true only when the form's lists were read, the read did not fail and wczytaj accepted
// the row. The picker hides itself only on true.
bool dokUMUMO::WpiszUMUMO(const lists::KluczDokumentu& umowa, const QString&) {
    bool wczytana = false;
    return odczytany_ &&
           core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":WpiszUMUMO"),
                                    [&] { wczytana = wczytaj(umowa, false); }) &&
           wczytana;
}

void dokUMUMO::PoprawUMUMO(const lists::KluczDokumentu& umowa) {
    // A form whose lists could not be read ignores the request.
    if (!odczytany_) return;
    // The lists with the row, so that its definition and payment form are there to be shown. A
    // row that cannot be loaded (busy, refused with its reason, gone): no form stays open for it.
    bool wczytana = false;
    if (!core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":PoprawUMUMO"), [&] {
            listy();
            wczytana = wczytaj(umowa, true);
        }, core::Odczyt::Okno) ||
        !wczytana)
        close();
}

void dokUMUMO::cmdWpiszBiorce_Click() {
    core::Step([&] {
        core::WaitCursor busy;
        const core::ReadStep krok;  // the picker's opening: a busy file waited for and told once
        dajSWBIO* picker = dajSWBIO::Zaladuj(this);
        picker->oknoParent = this;
        // The contractor picker opens positioned on the current contractor.
        picker->KarSetRow(indbio_);
        picker->Pokaz(this);
    });
}

void dokUMUMO::cmdWczytaj_Click() {
    core::Step([&] {
        core::WaitCursor busy;
        const core::ReadStep krok;  // the picker's opening: a busy file waited for and told once
        dajUMUMO* picker = dajUMUMO::Zaladuj(this);
        picker->oknoParent = this;
        // The contract picker opens on the register this form works in.
        picker->UstawRejestr(session::state().RejestrId);
        picker->Pokaz(this);
    });
}

// Only an answer with Zapisz replaces the text. The editor's own changed flag is set and
// dokZmieniony_ is cleared.
void dokUMUMO::cmdEdytTresc_Click() {
    definitions::RichBoxRequest r;
    r.caption = QStringLiteral("Szablon umowy nr ") + txtNumer->text();
    r.text = txtUmoTresc->TextRTF();
    const definitions::RichBoxAnswer a = definitions::RichBoxEdit(this, r);
    if (!a.Zapisz) return;
    txtUmoTresc->setTextRTF(a.text);
    txtUmoTresc->setDataChanged(true);
    dokZmieniony_ = false;
}

// --- text and field rules ----------------------------------------------------------------------

QString dokUMUMO::SzablonWypelnij(const QString& szablon) const {
    const auto& db = session::state().BazaDanych;
    // With no database the template cannot be filled, so the result is empty.
    if (!db) return QString();
    return contracts::SzablonWypelnij(*db, szablon, Pola());
}

// With zglos true a failed read is reported through BaseReadBeforeSave. With false the exception
// is swallowed. Either way a failed read shows an empty text.
void dokUMUMO::regeneruj(bool zglos) {
    const auto& db = session::state().BazaDanych;
    if (!db) return;
    QString tekst;
    const auto czytaj = [&] { tekst = TekstStandardowy(*db, Pola()); };
    bool odczytany = true;
    if (zglos) {
        // A window's read: a busy file is waited for visibly and told plainly.
        odczytany = core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":SzablonWypelnij"), czytaj);
    } else {
        try {
            czytaj();
        } catch (const std::exception&) {
            odczytany = false;
        }
    }
    // A text that could not be made is not shown: the save makes the standard text itself.
    core::Step([&] { txtUmoTresc->setTextRTF(odczytany ? tekst : QString()); });
    QCoreApplication::processEvents();
}

// The period's days are counted from both dates, and an empty end date clears the count. koniec is
// true when the end date changed, which also moves the payment term.
void dokUMUMO::okres(bool koniec) {
    const std::optional<int> dni = txtDatado->Text().isEmpty() ? std::nullopt
                                                                : DniOkresu(txtDataod->Value(), txtDatado->Value());
    txtDni->setValue(dni ? std::optional<double>(*dni) : std::nullopt);
    dokZmieniony_ = true;
    if (koniec) regulaTerminu();
}

void dokUMUMO::regulaTerminu() {
    core::Step([&] {
        // The term is replaced only when TerminPlatnosci returns a value. Otherwise the text stays
        // as it is.
        if (const auto t = TerminPlatnosci(cmbTerplat->currentText(), txtDatado->Value(), cmbDni->currentText()))
            cmbTerplat->setEditText(*t);
    });
}

void dokUMUMO::formaPlatnosci() {
    // fplWraca_ is set while the combo is being set back, so the Change raised by that reset does
    // not re-enter here.
    if (fplWraca_) return;
    const std::optional<bool> bezTerminu =
        definitions::BezTerminuKrok(windowTitle() + QStringLiteral(":cmbIndfpl"), id(cmbIndfpl->Value()).value_or(0));
    // If it cannot be read whether the payment form has a term, the combo goes back to the last
    // accepted value.
    if (!bezTerminu) {
        fplWraca_ = true;
        cmbIndfpl->setValue(fplPokazana_);
        fplWraca_ = false;
        return;
    }
    fplPokazana_ = cmbIndfpl->Value();
    const bool bez = *bezTerminu;
    // A payment form without a term empties and disables the days and term. A form with a term
    // enables them and recomputes the term.
    if (bez) {
        cmbDni->setEditText(QString());
        cmbTerplat->setEditText(QString());
    }
    core::ControlEnable(cmbDni, !bez);
    core::ControlEnable(cmbTerplat, !bez);
    if (!bez) regulaTerminu();
    dokZmieniony_ = true;
}

void dokUMUMO::txtData_LostFocus() {
    core::Step([&] {
        // Corrections keep their number. For a new contract with automatic numbering the number
        // follows the date: no date means no number.
        if (windowTitle().contains(QLatin1String("Poprawa"))) return;
        if (session::state().RejestrNumAuto) {
            const auto data = txtData->Value();
            const auto& db = session::state().BazaDanych;
            if (!data) txtNumer->clear();
            else if (db)
                txtNumer->setText(definitions::NumerNastepnyPokaz(*db, definitions::kUmowy, session::state().RejestrId,
                                                                  *data, windowTitle() + QStringLiteral(":txtData")));
        }
        // The period start follows the contract date until an end date is set.
        if (txtDatado->Text().isEmpty()) txtDataod->setValue(txtData->Value());
    });
}

void dokUMUMO::txtDataod_LostFocus() {
    core::Step([&] {
        // The end date copies the start while it is empty, and is cleared along with the start.
        if (txtDatado->Text().isEmpty() || !txtDataod->Value()) txtDatado->setValue(txtDataod->Value());
    });
}

contracts::PolaUmowy dokUMUMO::Pola() const {
    PolaUmowy p;
    p.numer = txtNumer->text();
    p.data = txtData->Value();
    p.dataTekst = txtData->Text();
    p.dataod = txtDataod->Value();
    p.dataodTekst = txtDataod->Text();
    p.datado = txtDatado->Value();
    p.datadoTekst = txtDatado->Text();
    p.wartBrutto = txtWartBrutto->Amount();
    p.wartBruttoTekst = txtWartBrutto->Text();
    // An amount text that does not parse is flagged: "abc" gives no amount but a non-empty text.
    // An empty box is not flagged.
    p.wartBruttoBledna = !p.wartBrutto && !p.wartBruttoTekst.trimmed().isEmpty();
    p.przedmiot = txtPrzedmiot->toPlainText();
    p.obowiazki = txtObowiazki->toPlainText();
    // id() turns a missing or non-positive choice into none.
    p.indumo = id(cmbInddok->Value());
    p.indfpl = id(cmbIndfpl->Value());
    p.fplTekst = cmbIndfpl->Text();
    p.dni = cmbDni->currentText();
    p.terplat = cmbTerplat->currentText();
    p.uwagi = txtUwagi->toPlainText();
    p.indbio = indbio_;
    p.nazbio = nazbio_;
    p.adrbio = adrbio_;
    p.edycja = opEdycja->isChecked();
    p.umoTresc = txtUmoTresc->TextRTF();
    p.numerPoprzedni = numerPoprzedni_;
    p.rejestrPoprzedni = rejestrPoprzedni_;
    p.wersjaPoprzednia = wersjaPoprzednia_;
    p.dokZmieniony = dokZmieniony_;
    return p;
}

// --- the save ------------------------------------------------------------------------------------

bool dokUMUMO::ZapiszDokument() {
    // Without edit rights, nothing is saved and false is returned.
    if (!session::MozeEdytowac()) return false;
    PolaUmowy p = Pola();
    const WynikZapisu w = ZapiszUmowe(session::state().BazaDanych, p, windowTitle() + QStringLiteral(":ZapiszDokument"));
    // The save may assign the number, so the new one is shown in the box.
    if (txtNumer->text() != p.numer) txtNumer->setText(p.numer);
    if (!w.zapisany) {
        // On failure, focus goes to the field the save named. The period lies on tab 0, and the
        // text gets focus only if its tab is open.
        switch (w.fokus) {
        case Fokus::Data: txtData->setFocus(); break;
        case Fokus::WartBrutto: txtWartBrutto->setFocus(); break;
        case Fokus::Biorca: cmdWpiszBiorce->setFocus(); break;
        case Fokus::Datado:
            tabDok->setCurrentIndex(0);  // the period is on the first tab
            txtDatado->setFocus();
            break;
        case Fokus::UmoTresc:
            if (tabDok->currentIndex() == 1) txtUmoTresc->setFocus();
            break;
        case Fokus::Brak: break;
        }
        if (w.parametryRejestru)
            core::Step([] {
                // The main window's register parameters are opened by slot name when the save
                // needs them set.
                if (QObject* mdi = core::MdiWindow()) QMetaObject::invokeMethod(mdi, "mnuParRejestr_Click");
            });
        return false;
    }
    // The text that was saved is shown, and the form is marked unchanged.
    txtUmoTresc->setTextRTF(p.umoTresc);
    core::FormDataChangedSet(this, false);
    // The contract is stored: what follows brings the windows up to date, reads whose busy file is
    // told once, as a read.
    const core::ReadStep odczyt;
    const QString numer = p.numer;
    core::Step([&] {
        QObject* lista = nullptr;
        if (core::FormFind(QStringLiteral("karUMUMO"), lista)) {
            // The list is remembered so closeEvent can bring it back, and its saved row is
            // refreshed.
            KarParent = lista;
            QMetaObject::invokeMethod(lista, "KarRefreshRow", Q_ARG(QString, w.tryb), Q_ARG(QVariant, QVariant(numer)));
        }
    });
    core::Step([] { definitions::KarUMRCHRefresh(); });
    if (cbDrukuj->isChecked())
        core::Step([&] {
            // The form is minimised, then the contract is printed by register and number.
            core::FormMinimize(this);
            core::PrintRequest r;
            r.MasSzabDok = QStringLiteral("DOKUM");
            r.Caption = QStringLiteral("Drukuj - Umowa");
            r.ParRap[0] = QVariant(session::state().RejestrId);
            r.ParRap[1] = QVariant(numer);
            core::ReportPrint(core::MdiWindow(), r);
        });
    // The form is emptied for the next contract, keeping its date.
    core::Step([&] { DokumentCzysc(); });
    return true;
}

// --- window ---------------------------------------------------------------------------------

void dokUMUMO::Pokaz(QWidget* owner) {
    // Its lists could not be read (the user was told): gone once its opener has returned.
    if (!odczytany_) {
        deleteLater();
        return;
    }
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

bool dokUMUMO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    // Ctrl+Enter saves only while Zapisz is enabled, and closes after a successful save. The key
    // counts as handled either way.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::ControlModifier) {
        if (cmdZapisz->isEnabled() && ZapiszDokument()) close();
        return true;
    }
    // Any other key goes on to its control.
    return false;
}

bool dokUMUMO::eventFilter(QObject* watched, QEvent* event) {
    // Losing focus on either date box runs its rule. Insert on the payment form or days combo
    // opens that dictionary.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtData->lineEdit()) txtData_LostFocus();
        else if (watched == txtDataod->lineEdit()) txtDataod_LostFocus();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        const bool fpl = watched == cmbIndfpl || watched == cmbIndfpl->comboBox();
        const bool dni = watched == cmbDni || watched == cmbDni->lineEdit();
        if (fpl || dni) {
            core::SlownikShow(slownik_, fpl ? QStringLiteral("sloSWFPL") : QStringLiteral("sloSWDNI"), this, QString());
            // After the days dictionary, the combo is refilled so new entries appear.
            if (dni) dniWypelnij();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dokUMUMO::closeEvent(QCloseEvent* event) {
    // "Zamknij", Esc and the close box drop unsaved edits without a question; a close by the
    // program (its end, a switch of company or user) asks about them first.
    if (core::ProgramClose::active() && zmieniony() && !core::FormPytanieZapisu(this, [this] { return ZapiszDokument(); })) {
        event->ignore();
        return;
    }
    core::Step([&] {
        QObject* lista = nullptr;
        // The remembered list is brought to the front only while the contract list is still open.
        if (core::FormFind(QStringLiteral("karUMUMO"), lista) && KarParent)
            if (auto* w = qobject_cast<QWidget*>(KarParent.data())) core::FormActivate(w);
    });
    event->accept();
}

// Esc goes through close, so closeEvent runs just as for the close box.
void dokUMUMO::reject() { close(); }

// The form counts as changed only where it could be saved: Zapisz enabled, edit rights, and either
// changed flag set.
bool dokUMUMO::zmieniony() {
    return cmdZapisz->isEnabled() && session::MozeEdytowac() && (dokZmieniony_ || core::FormDataChanged(this));
}
