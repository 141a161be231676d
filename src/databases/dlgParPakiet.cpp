/*
 * Edits the program-wide parameters: exit and instance switches, the default user, the
 * inactive-field colour with a preview, font sizes, MDI size, start window, mail, auto-refresh
 * minutes and program folders. The constructor sets each combo's source and builds the folder
 * boxes found by name from `FolderyProgramu`. It connects every control to `zmiana` and then calls
 * `pokaz`. When the read fails, OK is disabled and `DlgParPakietPokaz` does not show the dialog.
 * `Zapisz` gathers `wartosci`, validates it with `ParametrySprawdz`, stores it, and applies
 * refresh, MDI size and grid refresh; Apply is enabled only after an edit of a dialog that was
 * read.
 */
#include "databases/dlgParPakiet.h"
#include "databases/widgetOkno.h"
#include "ui_dlgParPakiet.h"

#include "core/database.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/shell.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "databases/login.h"
#include "definitions/widgetRejestr.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorupdown.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace databases {

dlgParPakiet::dlgParPakiet(QWidget* parent)
    : QDialog(parent, kOknoDialogu), ui(std::make_unique<Ui::dlgParPakiet>()) {
    ui->setupUi(this);
    tabPar = ui->tabPar;
    cbZapiszWyjscie = ui->cbZapiszWyjscie;
    cmbUzyt = ui->cmbUzyt;
    kolTlo = ui->kolTlo;
    txtPole = ui->txtPole;
    cmbKarFontSize = ui->cmbKarFontSize;
    cmbSloFontSize = ui->cmbSloFontSize;
    cmbRozmiar = ui->cmbRozmiar;
    cbInstancje = ui->cbInstancje;
    cmbOkno = ui->cmbOkno;
    cbPopraw = ui->cbPopraw;
    cbNieZamykaj = ui->cbNieZamykaj;
    cbAutoRefresh = ui->cbAutoRefresh;
    txtAutoRefresh = ui->txtAutoRefresh;
    cmbPoczta = ui->cmbPoczta;
    cmdOk = ui->cmdOk;
    cmdZamknij = ui->cmdZamknij;
    cmdZastosuj = ui->cmdZastosuj;
    cmbUzyt->setSql(UzytkownicyNazwySql());
    cmbUzyt->setSlownik(QStringLiteral("DBOSO"));
    for (controls::QorCombo* c : {cmbKarFontSize, cmbSloFontSize}) c->setSql(kListaCzcionek);
    cmbRozmiar->setSql(kListaRozmiarow);
    cmbPoczta->setSql(kListaPoczty);
    kolTlo->setAutomaticColor(palette().color(QPalette::Base));
    txtAutoRefresh->setRange(0, kAutoRefreshMax);
    // Each box is looked up by its object name. `foldery_` maps that name to the box for `pokaz`,
    // `przegladaj` and `wartosci`. `fp` is captured by value, so the click handler keeps its own
    // copy.
    for (const FolderProgramu& fp : FolderyProgramu()) {
        auto* box = findChild<controls::QorClick*>(fp.kontrolka);
        foldery_.insert(fp.kontrolka, box);
        connect(box, &controls::QorClick::Change, this, &dlgParPakiet::zmiana);
        connect(box, &controls::QorClick::ButtonClick, this, [this, fp] { przegladaj(fp); });
    }

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (Zapisz()) accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // Every setting the user can change counts as an edit, the refresh minutes included.
    for (QCheckBox* c : {cbZapiszWyjscie, cbInstancje, cbPopraw, cbNieZamykaj})
        connect(c, &QCheckBox::clicked, this, &dlgParPakiet::zmiana);
    for (controls::QorCombo* c : {cmbUzyt, cmbOkno, cmbKarFontSize, cmbSloFontSize, cmbRozmiar, cmbPoczta})
        connect(c, &controls::QorCombo::Change, this, &dlgParPakiet::zmiana);
    connect(kolTlo, &controls::QorColor::Change, this, [this] {
        kolorUstawiony_ = true;
        podglad();
        zmiana();
    });
    // Unticking sets the minutes to 0, so `wartosci` stores 0, which `pokaz` shows as off.
    connect(cbAutoRefresh, &QCheckBox::clicked, this, [this](bool on) {
        core::ControlEnable(txtAutoRefresh, on);
        if (!on) txtAutoRefresh->setValue(0);
        zmiana();
    });
    connect(txtAutoRefresh, &controls::QorUpDown::Change, this, &dlgParPakiet::zmiana);

    // `odczytany_` is still false while `pokaz` runs, so the Change signals fired by loading do
    // not enable Apply. Apply is disabled again here in any case.
    odczytany_ = pokaz();
    if (!odczytany_) cmdOk->setEnabled(false);
    cmdZastosuj->setEnabled(false);
    core::MousePointerDefault();
}

dlgParPakiet::~dlgParPakiet() = default;

bool dlgParPakiet::pokaz() {
    // What is stored, and the users the stored one is chosen from, read first: what could not be
    // read is never shown (nor stored by OK).
    ParametryProgramu p;
    // The stored parameters are read first; on failure nothing is shown.
    if (!core::RegReadBeforeSave([&] { p = ParametryCzytaj(); })) return false;
    const session::State& s = session::state();
    // The users combo is read only from a connected, open database, and a failed read stops
    // loading.
    if (s.BazaPolaczona && s.BazaDanych && s.BazaDanych->IsOpen() &&
        !core::BaseReadBeforeSave(kParPakietTytul, [&] {
            cmbUzyt->setDatabase(s.BazaDanych);
            cmbUzyt->Refresh();
        }))
        return false;
    // Then each step on its own.
    core::Step([&] {
        cbZapiszWyjscie->setChecked(p.ZapiszWyjscie);
        cbInstancje->setChecked(p.Instancje);
    });
    core::Step([&] {
        cmbPoczta->Refresh();
        cmbPoczta->setValue(p.BezMAPI);
    });
    core::Step([&] {
        // A stored value above 0 means on: 5 ticks the box and enables the field with 5, while 0
        // leaves both off.
        core::ControlEnable(txtAutoRefresh, p.AutoRefresh > 0);
        txtAutoRefresh->setValue(p.AutoRefresh);
        cbAutoRefresh->setChecked(p.AutoRefresh > 0);
    });
    core::Step([&] {
        cmbRozmiar->Refresh();
        // An empty stored size selects nothing.
        cmbRozmiar->setValue(p.RozmiarMDI.isEmpty() ? QVariant() : QVariant(p.RozmiarMDI));
    });
    core::Step([&] {
        cbPopraw->setChecked(p.Popraw2Click);
        cbNieZamykaj->setChecked(p.NieZamykaj);
    });
    core::Step([&] {
        const std::optional<qint64> kolor = core::KolorTlaWartosc(p.KolorTla);
        kolTlo->setValue(kolor.value_or(controls::QorColor::Automatic));
        podglad();
        // A stored colour that is no colour number (nor the automatic one) is shown automatic,
        // told, and kept as stored until the user sets one.
        const QString zapisany = p.KolorTla.trimmed();
        // A blank stored text is not reported. Any other text that gives no colour is kept for
        // `wartosci` and reported below.
        kolorNieczytelny_ = !kolor && !zapisany.isEmpty() && zapisany != QLatin1String("1") ? p.KolorTla : QString();
        // Cleared so that only a later Change of the colour counts as set by the user.
        kolorUstawiony_ = false;
    });
    core::Step([&] {
        cmbKarFontSize->Refresh();
        cmbKarFontSize->setValue(p.CzcionkaKartoteki);
        cmbSloFontSize->Refresh();
        cmbSloFontSize->setValue(p.CzcionkaSlownika);
    });
    for (const FolderProgramu& fp : FolderyProgramu())
        core::Step([&] { foldery_.value(fp.kontrolka)->setText(p.Foldery.value(fp.kontrolka)); });
    // No database open: the list of users stays empty.
    core::Step([&] { cmbUzyt->setValue(p.Uzytkownik.isEmpty() ? QVariant() : QVariant(p.Uzytkownik)); });
    core::Step([&] {
        definitions::StartOknoLista(*cmbOkno);
        cmbOkno->setValue(p.OknoStart);
    });
    // Reported once, after every step has run.
    if (!kolorNieczytelny_.isEmpty())
        ui::MsgBox(core::NieczytelneUstawienia(kParPakietTytul, {{QStringLiteral("Kolor tła nieaktywnego pola"),
                                                                  kolorNieczytelny_}}),
                   ui::Buttons::Ok, ui::Icon::Warning, kParPakietTytul, 1, this);
    return true;
}

void dlgParPakiet::zmiana() {
    // Before the read finishes, or after it failed, an edit never enables Apply.
    if (odczytany_) cmdZastosuj->setEnabled(true);
}

void dlgParPakiet::podglad() {
    // Automatic shows the dialog's own base colour; otherwise the chosen number is converted to a
    // colour.
    const qint64 kolor = kolTlo->Value();
    QPalette paleta = txtPole->palette();
    paleta.setColor(QPalette::Base, kolor == controls::QorColor::Automatic
                                        ? palette().color(QPalette::Base)
                                        : controls::QorColor::ToQColor(kolor));
    txtPole->setPalette(paleta);
}

void dlgParPakiet::przegladaj(const FolderProgramu& f) {
    core::Step([&] {
        controls::QorClick* box = foldery_.value(f.kontrolka);
        // The current directory is restored after the browse, whatever it did. An empty choice
        // keeps the box's text.
        const QString dawny = QDir::currentPath();
        QString start = box->Text();
        const QString wybrany = core::FolderBrowse(this, f.tytul, start);
        if (!wybrany.isEmpty()) box->setText(wybrany);
        QDir::setCurrent(dawny);
    });
    zmiana();
}

ParametryProgramu dlgParPakiet::wartosci() const {
    ParametryProgramu p;
    p.ZapiszWyjscie = cbZapiszWyjscie->isChecked();
    p.Instancje = cbInstancje->isChecked();
    p.Popraw2Click = cbPopraw->isChecked();
    p.NieZamykaj = cbNieZamykaj->isChecked();
    p.BezMAPI = cmbPoczta->Value().toString();
    p.AutoRefresh = txtAutoRefresh->Value();
    // The unreadable stored colour is written back unchanged until the user sets one. Otherwise
    // the number shown is stored.
    p.KolorTla = kolorNieczytelny_.isEmpty() || kolorUstawiony_ ? QString::number(kolTlo->Value()) : kolorNieczytelny_;
    p.CzcionkaKartoteki = cmbKarFontSize->Value().toString();
    p.CzcionkaSlownika = cmbSloFontSize->Value().toString();
    p.RozmiarMDI = cmbRozmiar->Value().toString();
    p.Uzytkownik = cmbUzyt->Value().toString();
    p.OknoStart = cmbOkno->Value().toString();
    for (auto it = foldery_.cbegin(); it != foldery_.cend(); ++it) p.Foldery[it.key()] = it.value()->Text();
    return p;
}

bool dlgParPakiet::Zapisz() {
    const ParametryProgramu p = wartosci();
    // On a validation error, the error's tab and control are brought forward and nothing is
    // stored.
    if (const auto blad = ParametrySprawdz(p)) {
        ui::MsgBox(blad->komunikat, ui::Buttons::Ok, ui::Icon::Warning, blad->tytul, 1, this);
        tabPar->setCurrentIndex(blad->zakladka);
        if (auto* w = findChild<QWidget*>(blad->kontrolka)) w->setFocus();
        return false;
    }
    {
        core::WaitCursor busy;
        // The store kept none of it (told): the window stays as the user left it, still to be
        // applied, so that the next OK writes all of it.
        if (!ParametryZapisz(p, this)) return false;
        // Auto refresh and MDI size are applied only after the store succeeded.
        core::AutoRefreshStart(qint16(p.AutoRefresh));
        cmdZastosuj->setEnabled(false);
        core::RozmiarMDIUstaw(p.RozmiarMDI);
    }
    // Runs after the wait cursor's block ends.
    core::GridRefreshAll();
    return true;
}

void DlgParPakietPokaz() {
    core::MousePointerWait();
    dlgParPakiet okno(qobject_cast<QWidget*>(core::MdiWindow()));
    if (okno.Odczytany()) okno.exec();  // else told: nothing was read, so nothing is shown
}

}  // namespace databases
