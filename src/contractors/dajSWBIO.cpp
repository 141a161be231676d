/*
 * Shows a non-modal contractor list that another window opens to pick a contractor. Zaladuj finds
 * the open picker by its object name or builds a new one. The constructor wires the grid, buttons
 * and keys, then calls load, which places the window and fills the list. KarRefresh reads the rows
 * through wiersze_, combining the filter typed into the quick-search boxes with the saved one in
 * filtr_. Wpisz passes the current key to oknoParent and only hides the picker. Only closing it,
 * which destroys it, goes through the edit form in form_ first, and that form can refuse the
 * close.
 */
#include "dajSWBIO.h"

#include "ui_dajSWBIO.h"

#include "contractors/state.h"
#include "contractors/swbio.h"
#include "contractors/widgetSwbioList.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "dokSWBIO.h"
#include "lists/layouts.h"
#include "lists/recordform.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyPreview.h"
#include "lists/widgetLayout.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

using namespace contractors;

namespace {

// The designed width of the buttons band, in twips.
constexpr int kPrzyciskiTwips = 5805;

}  // namespace

dajSWBIO::dajSWBIO(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dajSWBIO>()) {
    ui->setupUi(this);
    // Zaladuj and other code find the loaded picker by this name, so it must stay as it is.
    setObjectName(QStringLiteral("dajSWBIO"));
    setProperty("tag", lists::kTagKartoteka);
    setWindowTitle(kDajSWBIOCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing destroys the picker, so Wpisz hides it instead, which keeps it findable by Zaladuj.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    ui->coolSWBIO->AddBand(ui->pboxGrupa, 2000, 1005);
    ui->coolSWBIO->AddBand(ui->pboxSymbol, 1600, 1005);
    ui->coolSWBIO->AddBand(ui->pboxNazwa, 2000, 1395);
    ui->coolSWBIO->AddBand(ui->pboxMiejscowosc, 1800, 1395);
    // Minimum and preferred width are both the full twips width, so the band with the buttons
    // never shrinks.
    ui->coolSWBIO->AddBand(ui->pboxButtons, kPrzyciskiTwips, kPrzyciskiTwips);
    ui->cmdWybierz->setDefault(true);

    data_ = new lists::ListModel(this);
    ui->gridSWBIO->setModel(data_);
    ui->gridSWBIO->SetColumns(KolumnyDajSWBIO());
    ui->gridSWBIO->setTabKeyNavigation(false);
    wiersze_ = WierszeKontrahentow(ui->gridSWBIO, data_);

    PolaczListe(this, this, kontrolki(), *wiersze_, KarOrder, form_);
    connect(ui->cmdWpisz, &QPushButton::clicked, this, [this] { Wpisz(); });
    connect(ui->cmdZamknij, &QPushButton::clicked, this, [this] { close(); });
    lists::DataGrid* g = ui->gridSWBIO;
    connect(g, &lists::DataGrid::DblClick, this, [this] { Wpisz(); });
    // The pop-up offers adding a contractor only while the "new" button is enabled.
    connect(g, &lists::DataGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        lists::GridPopupMenu(QStringLiteral("daj"), button, x, y, this, ui->gridSWBIO, data_, false,
                             ui->cmdNowy->isEnabled());
    });
    // Keys reach keyDown before the focused control sees them; a true result consumes the key.
    new lists::KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });

    load();
}

dajSWBIO::~dajSWBIO() = default;

// If a form with this name is found but is not a dajSWBIO, a new picker is still built.
dajSWBIO* dajSWBIO::Zaladuj(QWidget* owner) {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("dajSWBIO"), w))
        if (auto* p = qobject_cast<dajSWBIO*>(w)) return p;
    return new dajSWBIO(owner);
}

QString dajSWBIO::RegSection() const { return kDajSWBIOSection; }

lists::DataGrid* dajSWBIO::grid() const { return ui->gridSWBIO; }

void dajSWBIO::umiesc() {
    auto* mdi = qobject_cast<QWidget*>(core::MdiWindow());
    if (!mdi) return;
    const QRect m = mdi->frameGeometry();
    const int przyciski = lists::TwipsToPixels(kPrzyciskiTwips);
    // The window takes half the main window's width, and this is raised to the buttons band's
    // width when the main window is narrow. For example, with a 400-pixel band and a 600-pixel
    // main window, 1200 < 2000, so the width is max(300, 400) = 400.
    int width = m.width() / 2;
    // A narrow main window: the buttons must still fit.
    if (m.width() * 2 < przyciski * 5) width = std::max(width, przyciski);
    const int height = int(m.height() * 0.9);
    const int top = m.top() + int(m.height() * 0.05);
    // The window sits against the main window's right edge, inset by 5% of its own width. For
    // example, with a main window at left 0 and 1000 wide, the width is 500 and left = 1000 − 500
    // − 25 = 475.
    const int left = m.left() + m.width() - width - int(width * 0.05);
    setGeometry(left, top, width, height);
}

void dajSWBIO::load() {
    const core::ReadStep krok;  // the opening's reads: a busy file waited for and told once
    core::Step([&] { umiesc(); });
    ZaladujListe(this, this, *ui->coolSWBIO, 2, kontrolki(), kDajSWBIOCaption, int(KolumnyDajSWBIO().size()),
                 KarOrder);
    core::MousePointerDefault();
}

void dajSWBIO::KarRefresh(bool UseFilter, const lists::Filtr& filtr) {
    core::WaitCursor busy;
    const core::ReadStep krok;
    try {
        const lists::Filtr szybki = FiltrWyboru(FiltrZKontrolek(ui->cmbGrupa, ui->txtNIP, ui->txtNazwa, ui->txtMiejscowosc));
        // Ustaw stores or drops the saved filter, depending on UseFilter, and returns the one to
        // apply.
        const lists::Filtr& zapisany = filtr_.Ustaw(UseFilter, filtr);
        CzytajKontrahentow(*wiersze_, DajSWBIOSql(), {szybki, zapisany}, KarOrder);
    } catch (const std::exception& e) {
        core::MousePointerDefault();
        // A failed read leaves the grid as it was; the error is reported and not rethrown.
        core::ErrorShow(kDajSWBIOCaption + QStringLiteral(":KarRefresh"), e);
    }
}

void dajSWBIO::KarRefreshRow(const QString& opcja, const QVariant& key) {
    // If the row cannot be refreshed in place, the callback reads the whole list again with the
    // saved filter.
    core::Step([&] { wiersze_->OdswiezNaWierszu(opcja, key, [this] { KarRefresh(true); }); });
}

void dajSWBIO::KarSetRow(int ost_indbio) {
    // Zero or a negative key means the opener has no contractor to point at, so the cursor stays
    // where it was.
    if (ost_indbio <= 0) return;
    core::WaitCursor busy;
    core::Step([&] { wiersze_->NaKlucz(ost_indbio); });
}

void dajSWBIO::Wpisz() {
    auto* odbiorca = dynamic_cast<lists::PickerCallback*>(oknoParent.data());
    if (!odbiorca) return;  // nobody to take the contractor
    // First whether the row's contractor is there: the list may be read again for it.
    if (!lists::BiezacyJest(*this, kDajSWBIOCaption + QStringLiteral(":Wpisz"))) return;
    const qint32 klucz = BiezacyKlucz(*wiersze_);
    if (klucz <= 0) return;
    try {
        // If the receiver throws, the picker stays visible, so the user can pick again.
        odbiorca->WpiszSWBIO(klucz);
    } catch (const std::exception& e) {
        core::ErrorShow(kDajSWBIOCaption + QStringLiteral(":Wpisz"), e);
        return;
    }
    hide();
    core::Step([] {
        QWidget* znajdz = nullptr;
        // A search dialog left open for this list is closed with it.
        if (core::FormFind(QStringLiteral("dlgZnajdz"), znajdz)) core::FormClose(znajdz);
    });
}

void dajSWBIO::Pokaz(QWidget* owner) {
    // The window flags are passed back in because setParent alone would reset them, and the picker
    // would stop being a dialog window.
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

void dajSWBIO::cmdNowy_Click() {
    core::WaitCursor busy;
    dokSWBIO* f = FormularzOtworz(form_, this, this, QStringLiteral("Nowy"), QString());
    if (!f) return;
    core::FormClear(f);
    f->Pokaz(this);
    QWidget* aktywny = f->findChild<QWidget*>(QStringLiteral("cbAktywny"));
    if (auto* cb = qobject_cast<QAbstractButton*>(aktywny)) cb->setChecked(true);
    // A form emptied for a new contractor holds nothing to save yet.
    core::FormDataChangedSet(f, false);
    if (QWidget* nip = f->findChild<QWidget*>(QStringLiteral("txtNIP"))) nip->setFocus();
}

bool dajSWBIO::BiezacyJest() { return ZleceniobiorcaJest(*wiersze_, this, this); }

void dajSWBIO::cmdPopraw_Click() {
    core::WaitCursor busy;
    if (!lists::BiezacyJest(*this, kDajSWBIOCaption + QStringLiteral(":PoprawClick"))) return;
    const qint32 klucz = BiezacyKlucz(*wiersze_);
    if (klucz <= 0) return;
    if (dokSWBIO* f = FormularzOtworz(form_, this, this, QStringLiteral("Popraw"), QString::number(klucz)))
        f->Pokaz(this);
}

void dajSWBIO::KarSaveParam(const QString& opcja) {
    // The standard order shows the newest contractors first.
    lists::SaveWindowParam(opcja, *this, kDajSWBIOCaption, ui->coolSWBIO, ui->gridSWBIO, KarOrder,
                           QStringLiteral("1 DESC"));
}

void dajSWBIO::GridRefresh() { lists::CzcionkaListy(this, ui->gridSWBIO, core::state().RozmiarCzcionkiSlownika); }

void dajSWBIO::BaseChange() {
    core::WaitCursor busy;
    FormularzPorzuc(form_);
    load();
}

void dajSWBIO::closeEvent(QCloseEvent* event) {
    // The edit form can refuse, for example with unsaved changes that are kept. In that case the
    // picker stays open.
    if (!FormularzZamknij(form_)) {
        event->ignore();
        return;
    }
    core::Step([] {
        QWidget* znajdz = nullptr;
        if (core::FormFind(QStringLiteral("dlgZnajdz"), znajdz)) core::FormClose(znajdz);
    });
    // Focus goes back to the window that opened the picker.
    if (auto* w = qobject_cast<QWidget*>(oknoParent.data())) core::Step([&] { core::FormActivate(w); });
    event->accept();
}

// Esc closes the picker through closeEvent, so the edit form's checks still run.
void dajSWBIO::reject() { close(); }

bool dajSWBIO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is removed so that keypad Enter and arrows act like the main keys.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    if (m == (Qt::ControlModifier | Qt::AltModifier) && key == Qt::Key_Down) {
        ui->gridSWBIO->setFocus();
        return true;
    }
    if (KlawiszPrzejscia(key, modifiers, kontrolki())) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::ControlModifier) {
        Wpisz();
        return true;
    }
    // Any remaining key goes to the list's common handling, with the pick and close buttons as its
    // default and cancel actions.
    return lists::KlawiszListy(key, modifiers, ui->cmdWybierz, ui->cmdZamknij);
}

dokSWBIO* dajSWBIO::Formularz() const { return form_; }

KontrolkiListy dajSWBIO::kontrolki() const {
    return {ui->gridSWBIO, ui->cmbGrupa, ui->cmdWybierz, ui->cmdNowy, ui->cmdPopraw};
}
