/*
 * The contractor list window. The constructor lays out the filter bar, binds a ListModel to the
 * grid and wraps both in a keyed row list, then wires the buttons, grid events and keys, and
 * finally reads the rows. KarRefresh reads the rows through the quick filters of the bar together
 * with the saved filter. KarRefreshRow reads them again around one key, after a form's save or a
 * delete. New and correct open the shared contractor form, held in form_. The list asks that form
 * about unsaved edits before it closes, and drops it on a database switch. Activating the window
 * switches the main menu's list items on or off.
 */
#include "karSWBIO.h"

#include "ui_karSWBIO.h"

#include "contractors/state.h"
#include "contractors/swbio.h"
#include "contractors/widgetSwbioList.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "dokSWBIO.h"
#include "lists/aktywacja.h"
#include "lists/listshortcuts.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyPreview.h"
#include "lists/widgetLayout.h"
#include "mainwindow/frame.h"
#include "mainwindow/menustate.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <optional>

using namespace contractors;

namespace {

// Repainting held back while the rows are read again and the cursor is placed.
class Zamrozenie {
public:
    // Repainting comes back on in the destructor, so an exception leaving the scope still
    // unfreezes the window.
    explicit Zamrozenie(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
    ~Zamrozenie() { w_->setUpdatesEnabled(true); }

private:
    QWidget* w_;
};

}  // namespace

karSWBIO::karSWBIO(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::karSWBIO>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("karSWBIO"));
    // The tracker calls aktywacja with each activation state, and aktywacja ignores a state it
    // already holds.
    new lists::SledzenieAktywacji(this, [this](bool aktywne) { aktywacja(aktywne); });
    setProperty("tag", lists::kTagKartoteka);
    setWindowTitle(kKarSWBIOCaption);
    // The window is destroyed once it closes, but closeEvent may still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);

    ui->collSWBIO->AddBand(ui->pboxGrupa, 2400, 1095);
    ui->collSWBIO->AddBand(ui->pboxSymbol, 1800, 900);
    ui->collSWBIO->AddBand(ui->pboxNazwa, 2400, 1440);  // the bar widens it further where the font needs
    ui->collSWBIO->AddBand(ui->pboxMiejscowosc, 2000, 1245);
    ui->collSWBIO->AddBand(ui->pboxButtons, 5205, 5205);

    // The model is parented to the window, so Qt owns it; data_ only points at it.
    data_ = new lists::ListModel(this);
    ui->gridSWBIO->setModel(data_);
    ui->gridSWBIO->SetColumns(KolumnyKarSWBIO());
    // wiersze_ serves every later read of the rows, delete and current-key lookup.
    wiersze_ = WierszeKontrahentow(ui->gridSWBIO, data_);

    PolaczListe(this, this, kontrolki(), *wiersze_, KarOrder, form_);
    lists::SkrotyListy(this, ui->gridSWBIO, {ui->txtSymbol, ui->txtNazwa, ui->txtMiejscowosc});
    connect(ui->cmdUsun, &QPushButton::clicked, this, [this] { cmdUsun_Click(); });
    connect(ui->cmdZamknij, &QPushButton::clicked, this, [this] { core::FormClose(this); });
    lists::DataGrid* g = ui->gridSWBIO;
    connect(g, &lists::DataGrid::DblClick, this, [this] { cmdPopraw_Click(); });
    connect(g, &lists::DataGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        // Ctrl+Enter on the grid opens the correct form. The keypad bit is masked off, so keypad
        // Enter with Ctrl also counts: Control|Keypad masks to Control. Enter without Ctrl does
        // not match.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier)
            cmdPopraw_Click();
    });
    connect(g, &lists::DataGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        // The last argument passes whether the New button is currently enabled.
        lists::GridPopupMenu(QStringLiteral("slownik"), button, x, y, this, ui->gridSWBIO, data_, false,
                             ui->cmdNowy->isEnabled());
    });
    // Window-wide keys go through keyDown, which tries the transition keys first and then the list
    // keys.
    new lists::KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });
    load();
}

karSWBIO::~karSWBIO() = default;

QString karSWBIO::RegSection() const { return kKarSWBIOSection; }

QString karSWBIO::FiltrOpis() const { return opis_ + filtr_.Biezacy().opis; }

lists::DataGrid* karSWBIO::grid() const { return ui->gridSWBIO; }

reports::ZapytanieListy karSWBIO::ZapytanieWydruku() const {
    return reports::ZapytanieKontrahentow(szybki_, filtr_.Biezacy(), KarOrder, FiltrOpis());
}

void karSWBIO::load() {
    const core::ReadStep krok;  // the opening's reads: a busy file waited for and told once
    core::Step([&] { ui->cmdUsun->setEnabled(MozeEdytowac()); });
    ZaladujListe(this, this, *ui->collSWBIO, 1, kontrolki(), kKarSWBIOCaption, int(KolumnyKarSWBIO().size()),
                 KarOrder);
    // Pending events, such as the grid's paints, run before the pointer goes back to normal.
    QCoreApplication::processEvents();
    core::MousePointerDefault();
}

void karSWBIO::KarRefresh(bool UseFilter, const lists::Filtr& filtr) {
    core::WaitCursor busy;
    const core::ReadStep krok;
    try {
        // The quick filter is built from the group, symbol, name and town controls of the bar.
        const lists::Filtr szybki =
            FiltrKartoteki(FiltrZKontrolek(ui->cmbGrupa, ui->txtSymbol, ui->txtNazwa, ui->txtMiejscowosc));
        // A list whose read waits (the file busy) refuses to be read again and keeps its rows: the
        // printout keeps selecting those.
        if (!data_->Reading()) {
            opis_ = szybki.opis;
            szybki_ = szybki;
        }
        const lists::Filtr& zapisany = filtr_.Ustaw(UseFilter, filtr);
        // The first visible column is saved and restored, so reading the rows again does not
        // scroll the grid sideways.
        const int left = ui->gridSWBIO->LeftCol();
        CzytajKontrahentow(*wiersze_, KarSWBIOSql(), {szybki, zapisany}, KarOrder);
        ui->gridSWBIO->SetLeftCol(left);
    } catch (const std::exception& e) {
        // The wait pointer is reset before the error box appears, so the box is not shown under
        // it.
        core::MousePointerDefault();
        core::ErrorShow(kKarSWBIOCaption + QStringLiteral(":KarRefresh"), e);
    }
    // This runs after the try, so the filter status is updated even when the read failed.
    core::Step([&] { lists::FiltrStatus(filtr_.Biezacy(), this); });
}

void karSWBIO::KarRefreshRow(const QString& opcja, const QVariant& key) {
    // Painting stays frozen for the whole re-read and cursor placement.
    Zamrozenie zamrozenie(this);
    core::Step([&] {
        // KarRefresh(true) is handed over as the way to read the whole list again with the saved
        // filter kept.
        wiersze_->OdswiezNaWierszu(opcja, key, [this] { KarRefresh(true); });
    });
}

void karSWBIO::cmdNowy_Click() {
    core::WaitCursor busy;
    QWidget* mdi = qobject_cast<QWidget*>(core::MdiWindow());
    // The form opens in mode "Nowy" with an empty key; a null result ends the command.
    dokSWBIO* f = FormularzOtworz(form_, this, mdi, QStringLiteral("Nowy"), QString());
    if (!f) return;
    f->Pokaz(mdi);
    // The NIP box is looked up by name; if it is missing, focus is left where it is.
    if (QWidget* nip = f->findChild<QWidget*>(QStringLiteral("txtNIP"))) nip->setFocus();
}

bool karSWBIO::BiezacyJest() { return ZleceniobiorcaJest(*wiersze_, this, this); }

void karSWBIO::cmdPopraw_Click() {
    core::WaitCursor busy;
    // First whether the row's contractor is there: the list may be read again for it.
    if (!lists::BiezacyJest(*this, kKarSWBIOCaption + QStringLiteral(":PoprawClick"))) return;
    const qint32 klucz = BiezacyKlucz(*wiersze_);
    // A row without a positive key has no contractor to open.
    if (klucz <= 0) return;
    QWidget* mdi = qobject_cast<QWidget*>(core::MdiWindow());
    if (dokSWBIO* f = FormularzOtworz(form_, this, mdi, QStringLiteral("Popraw"), QString::number(klucz)))
        f->Pokaz(mdi);
}

void karSWBIO::cmdUsun_Click() {
    // The delete's reads and its write; the list read after it is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    const QString tag = kKarSWBIOCaption + QStringLiteral(":UsunClick");
    if (!SprawdzUprawnienia()) return;
    try {
        // A current row outside the model's range goes to the error box below as a
        // no-current-record error.
        if (ui->gridSWBIO->CurrentRow() < 0 || ui->gridSWBIO->CurrentRow() >= data_->rowCount())
            throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
        // When the row's contractor is already gone, the delete ends here; KarRefresh(true) is
        // handed over for reading the list again.
        if (wiersze_->Zniknal(kZleceniobiorcaUsuniety, this, [this] { KarRefresh(true); })) return;
        // The neighbour of the row as the user chose it: the list may be read again under the
        // question below (the automatic refresh), and another row may stand at its place then.
        dao::Value sasiad;
        // Sasiad stores the neighbour's Indbio value in sasiad; false ends the delete.
        if (!wiersze_->Sasiad(QStringLiteral("Indbio"), sasiad, this)) return;
        // Taken after both: the list read again puts the record on another row.
        const int row = ui->gridSWBIO->CurrentRow();
        const qint32 klucz = data_->Value(row, QStringLiteral("indbio")).toInt();
        const QString nazwa = data_->Value(row, QStringLiteral("NazwiskoImie")).toString();
        if (ui::MsgBox(QStringLiteral("Zleceniobiorca: ") + nazwa +
                           QStringLiteral(" zostanie usunięty. Usunąć zleceniobiorcę?"),
                       ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Komunikat"), 2, this) != ui::Answer::Yes)
            return;
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        // A false result means the contractor still has contracts, as the message says; nothing
        // was deleted.
        if (!UsunZleceniobiorce(*db, klucz)) {
            ui::MsgBox(QStringLiteral("Zleceniobiorca: ") + nazwa +
                           QStringLiteral(" nie może zostać usunięty, ponieważ są z nim zawarte umowy."),
                       ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Komunikat"), 1, this);
            return;
        }
        przedZapisem.reset();
        // The cursor goes to the neighbour, because the deleted row no longer exists.
        KarRefreshRow(QStringLiteral("Usun"), sasiad);
    } catch (const std::exception& e) {
        // Errors from the delete path are shown through the save variant of the error box.
        core::ErrorShowSave(tag, e);
    }
}

void karSWBIO::KarSaveParam(const QString& opcja) {
    lists::SaveWindowParam(opcja, *this, kKarSWBIOCaption, ui->collSWBIO, ui->gridSWBIO, KarOrder, QStringLiteral("1"));
}

void karSWBIO::GridRefresh() { lists::CzcionkaListy(this, ui->gridSWBIO, core::state().RozmiarCzcionkiSlownika); }

void karSWBIO::BaseChange() {
    core::WaitCursor busy;
    // The open form is dropped before the reload, so it does not stay on a record of the previous
    // database.
    FormularzPorzuc(form_);
    load();
}

void karSWBIO::closeEvent(QCloseEvent* event) {
    // Unsaved edits in the form keep the list open when the user cancels their question.
    if (!FormularzZamknij(form_)) {
        event->ignore();
        return;
    }
    // The menu items are switched off before the window goes away.
    aktywacja(false);
    event->accept();
}

void karSWBIO::aktywacja(bool aktywne) {
    if (aktywne == aktywne_) return;
    aktywne_ = aktywne;
    const auto set = [](const char* name, bool on) {
        core::Step([&] {
            if (mainwindow::Frame* f = mainwindow::frame())
                if (QAction* a = f->item(QString::fromLatin1(name))) a->setEnabled(on);
        });
    };
    set("mnuKarFiltr", aktywne);
    set("mnuKarSumuj", false);
    set("mnuKarZnajdz", aktywne);
    set("mnuEdycjaZaznaczWiersze", aktywne);
    set("mnuEdycjaKopiujWiersze", aktywne);
    if (aktywne) {
        core::Step([] {
            // Printing is enabled only for a user who may edit.
            if (MozeEdytowac()) mainwindow::DrukujEnable(true);
        });
        core::Step([] { mainwindow::FiltrEnable(true); });
        core::Step([&] { lists::FiltrStatus(filtr_.Biezacy(), this); });
    } else {
        core::Step([] { mainwindow::DrukujEnable(false); });
        core::Step([] { mainwindow::FiltrEnable(false); });
    }
}

bool karSWBIO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    // A key the transition handler takes is not passed on to the list's key handling.
    if (KlawiszPrzejscia(key, modifiers, kontrolki())) return true;
    return lists::KlawiszListy(key, modifiers, ui->cmdWybierz, ui->cmdZamknij);
}

dokSWBIO* karSWBIO::Formularz() const { return form_; }

KontrolkiListy karSWBIO::kontrolki() const {
    return {ui->gridSWBIO, ui->cmbGrupa, ui->cmdWybierz, ui->cmdNowy, ui->cmdPopraw};
}
