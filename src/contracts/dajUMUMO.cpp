/*
 * A non-modal window for picking a contract. The constructor builds the controls from the designer
 * form, connects their signals and reads the register and document-type combos. After that, a
 * change of either combo, the Wybierz button or a header click reads the grid again through
 * KarRefresh. Zaladuj returns a picker already open under the object name dajUMUMO, so that window
 * is reused. UmowaWpisz checks the current row and passes its register and number to oknoParent's
 * WpiszUMUMO, then hides the picker if the contract was taken. Closing runs closeEvent, which
 * brings oknoParent back to the front.
 */
#include "dajUMUMO.h"

#include "ui_dajUMUMO.h"

#include "contracts/kartoteka.h"
#include "contracts/widgetUmumoList.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "lists/layouts.h"
#include "lists/recordform.h"
#include "lists/sortorder.h"
#include "lists/widgetCoolBar.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyPreview.h"
#include "lists/widgetLayout.h"
#include "platform/controls/qorcombo.h"
#include "session/session.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace contracts;

namespace {


// Closes the form with the object name dlgZnajdz if one is open. It runs after every hand-over
// attempt and on close.
void zamknijZnajdz() {
    core::Step([] {
        QWidget* znajdz = nullptr;
        if (core::FormFind(QStringLiteral("dlgZnajdz"), znajdz)) core::FormClose(znajdz);
    });
}

}  // namespace

// Zaladuj searches for the object name set here. zbuduj must run before load, because load uses
// the widgets and the model that zbuduj stores. WA_DeleteOnClose destroys a closed picker, so the
// next Zaladuj creates a new one.
dajUMUMO::dajUMUMO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dajUMUMO"));
    setProperty("tag", lists::kTagKartoteka);
    setWindowTitle(kDajUMUMOCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    zbuduj();
    load();
}

dajUMUMO::~dajUMUMO() = default;

// Returns the open form named dajUMUMO only if it is of this class. Otherwise it constructs a new
// picker under owner. The caller still sets oknoParent and calls Pokaz.
dajUMUMO* dajUMUMO::Zaladuj(QWidget* owner) {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("dajUMUMO"), w))
        if (auto* p = qobject_cast<dajUMUMO*>(w)) return p;
    return new dajUMUMO(owner);
}

void dajUMUMO::zbuduj() {
    // The Ui object is local. Only the widget pointers copied from it are kept, and the widgets
    // belong to the dialog once setupUi has run.
    Ui::dajUMUMO ui;
    ui.setupUi(this);
    coolUMUMO = ui.coolUMUMO;
    cmbRejestr = ui.cmbRejestr;
    cmbDokum = ui.cmbDokum;
    txtNazwa = ui.txtNazwa;
    txtNumer = ui.txtNumer;
    txtPrzedmiot = ui.txtPrzedmiot;
    cmdWybierz = ui.cmdWybierz;
    cmdWpisz = ui.cmdWpisz;
    cmdZamknij = ui.cmdZamknij;
    gridUMUMO = ui.gridUMUMO;

    cmbRejestr->setSql(QStringLiteral("SELECT indrum, nazwa FROM swrum ORDER BY nazwa"));
    cmbRejestr->setSlownik(QStringLiteral("SWRUM"));
    // Both combos accept no value. With no register, KarRefresh returns before any read. An empty
    // document type is only passed on in the filter.
    cmbRejestr->setAllowNull(true);
    cmbDokum->setSql(QStringLiteral("SELECT indumo, symbol FROM swumo ORDER BY symbol"));
    cmbDokum->setSlownik(QStringLiteral("SWUMO"));
    cmbDokum->setAllowNull(true);
    // Each band is given its box and two widths. load then applies the saved widths through
    // BarsSetWidth.
    coolUMUMO->AddBand(ui.pboxDzial, 2000, 1200);
    coolUMUMO->AddBand(ui.pboxRodzaj, 1500, 900);
    coolUMUMO->AddBand(ui.pboxNazwa, 2000, 1200);
    coolUMUMO->AddBand(ui.pboxNumer, 1500, 900);
    coolUMUMO->AddBand(ui.pboxTytulem, 2000, 1200);
    coolUMUMO->AddBand(ui.pboxButtons, 3600, 3600);
    dataUMUMO = new lists::ListModel(this);
    dataUMUMO->setObjectName(QStringLiteral("dataUMUMO"));
    // SiatkaUmow ties the grid to dataUMUMO and returns the keyed list. KarRefresh reads rows
    // through it, and UmowaWpisz takes the current key from it.
    wiersze_ = SiatkaUmow(gridUMUMO, dataUMUMO);

    // Changing either combo or pressing Wybierz reads the list with UseFilter false. A header
    // click passes true instead.
    connect(cmbRejestr, &controls::QorCombo::Change, this, [this] { KarRefresh(false); });
    connect(cmbDokum, &controls::QorCombo::Change, this, [this] { KarRefresh(false); });
    connect(cmdWybierz, &QPushButton::clicked, this, [this] { KarRefresh(false); });
    connect(cmdWpisz, &QPushButton::clicked, this, [this] { UmowaWpisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, [this] { close(); });
    connect(gridUMUMO, &lists::DataGrid::DblClick, this, [this] { UmowaWpisz(); });
    // Column kKolNumer sorts by kNumerPorzadek. The header-click handler below passes the same
    // pair to KarSortOrder.
    gridUMUMO->SetSortSpecial(kKolNumer, kNumerPorzadek);
    connect(gridUMUMO, &lists::DataGrid::HeadClick, this, [this](int column) {
        core::Step([&] {
            // KarSortOrder rewrites KarOrder from the clicked column and the grid's selected
            // column range. The list is then read again in that order.
            lists::KarSortOrder(KarOrder, column, gridUMUMO->SelStartCol(), gridUMUMO->SelEndCol(), kKolNumer,
                                kNumerPorzadek);
            KarRefresh(true);
        });
    });
    connect(gridUMUMO, &lists::DataGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        lists::GridPopupMenu(QStringLiteral("dajdok"), button, x, y, this, gridUMUMO, dataUMUMO, false, false);
    });
    // Every key reaches keyDown first. It returns true for the combinations it handles itself.
    new lists::KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });
}

QString dajUMUMO::RegSection() const { return kDajUMUMOSection; }

// Runs from the constructor and again from BaseChange. It places the window, restores the bar and
// column widths and the sort order, and refills both combos from the current database.
void dajUMUMO::load() {
    core::WaitCursor busy;
    const core::ReadStep krok;  // the opening's reads: a busy file waited for and told once
    core::Step([&] {
        if (auto* mdi = qobject_cast<QWidget*>(core::MdiWindow())) {
            const QRect m = mdi->frameGeometry();
            // The width is half the main window's frame but never under 5800 twips. The window
            // sits at the right edge, inset by 5% of its own width, and spans 90% of the height
            // starting 5% down. For example, a 1600×1000 frame at (0,0) whose half exceeds the
            // minimum gives width 800, left 760, top 50 and height 900.
            const int width = std::max(m.width() / 2, lists::TwipsToPixels(5800));
            setGeometry(m.left() + m.width() - width - int(width * 0.05), m.top() + int(m.height() * 0.05), width,
                        int(m.height() * 0.9));
        }
    });
    core::Step([&] {
        // The layout is activated first, so the widths set next apply to widgets that are already
        // laid out.
        layout()->activate();
        lists::BarsSetWidth(*coolUMUMO, kDajUMUMOCaption, 2);
        lists::ColumnsSetWidth(gridUMUMO, kDajUMUMOCaption);
    });
    KarOrder = lists::KarOrderRead(kDajUMUMOCaption, QStringLiteral("1"), kKolumny, kNumerPorzadek);
    for (controls::QorCombo* c : {cmbRejestr, cmbDokum}) {
        // Clicks are blocked while the combo refreshes. The block is lifted after the try, so it
        // also ends when the refresh threw and the error was shown.
        c->setBlockClick(true);
        try {
            c->setDatabase(session::state().BazaDanych);
            c->Refresh();
        } catch (const std::exception& e) {
            // Without its registers the picker reads no contracts: the user is told why.
            core::ErrorShow(kDajUMUMOCaption + QStringLiteral(":load"), e);
        }
        c->setBlockClick(false);
    }
    GridRefresh();
    QCoreApplication::processEvents();
}

void dajUMUMO::UstawRejestr(qint32 indrum) { cmbRejestr->setValue(indrum); }

void dajUMUMO::KarRefresh(bool UseFilter, const lists::Filtr& filtr) {
    // A null, zero or negative register returns at once, before the wait cursor or any read.
    if (dao::IsNull(cmbRejestr->Value()) || cmbRejestr->Value().toLongLong() <= 0) return;
    core::WaitCursor busy;
    const core::ReadStep krok;
    try {
        // The text boxes and the document combo form the entry filter. It is combined with the
        // filter kept in filtr_ and read in KarOrder.
        FiltrWpisu f;
        f.rejestr = cmbRejestr->Value();
        f.numer = txtNumer->text();
        f.nazwisko = txtNazwa->text();
        f.przedmiot = txtPrzedmiot->text();
        f.indumo = cmbDokum->Value();
        const lists::Filtr& zapisany = filtr_.Ustaw(UseFilter, filtr);
        wiersze_->Czytaj([&](lists::ListModel& m) {
            KarUMUMOCzytaj(m, session::state().BazaDanych, {FiltrWyboru(f), zapisany}, KarOrder);
        });
    } catch (const std::exception& e) {
        // The pointer is set back to normal before the error message appears.
        core::MousePointerDefault();
        core::ErrorShow(kDajUMUMOCaption + QStringLiteral(":KarRefresh"), e);
    }
    QCoreApplication::processEvents();
}

bool dajUMUMO::BiezacyJest() {
    // The register id goes with the check. The callback lets UmowaJest read the list again with
    // UseFilter true.
    return contracts::UmowaJest(*wiersze_, qint32(cmbRejestr->Value().toLongLong()), this, [this] { KarRefresh(true); });
}

void dajUMUMO::UmowaWpisz(const QString& opcja) {
    // Only an oknoParent that implements PickerCallback receives the contract. With any other
    // opener nothing is handed over, but the search window is still closed.
    auto* odbiorca = dynamic_cast<lists::PickerCallback*>(oknoParent.data());
    core::WaitCursor busy;
    // First whether the row's contract is there: the list may be read again for it.
    if (!lists::BiezacyJest(*this, kDajUMUMOCaption + QStringLiteral(":UmowaWpisz"))) return;
    const dao::Value numer = wiersze_->Klucz();
    // A row without a key, such as in an empty list, hands nothing over.
    if (dao::IsNull(numer)) return;
    bool wziety = false;
    core::Step([&] {
        // The receiver gets the register id, the number as text and opcja. Its return value says
        // whether it took the contract.
        if (odbiorca) wziety = odbiorca->WpiszUMUMO({qint32(cmbRejestr->Value().toLongLong()), numer.toString()}, opcja);
    });
    // Only a taken contract hides the picker. It is hidden rather than closed, so Zaladuj finds it
    // again later.
    if (wziety) {
        hide();
        QCoreApplication::processEvents();
    }
    zamknijZnajdz();
}

void dajUMUMO::Pokaz(QWidget* owner) {
    // A picker created under a different owner is reparented with its flags kept, then shown
    // un-minimised and brought to the front.
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

void dajUMUMO::KarSaveParam(const QString& opcja) {
    lists::SaveWindowParam(opcja, *this, kDajUMUMOCaption, coolUMUMO, gridUMUMO, KarOrder, QStringLiteral("2"));
}

void dajUMUMO::GridRefresh() { lists::CzcionkaListy(this, gridUMUMO, core::state().RozmiarCzcionkiKartoteki); }

// A change of database reruns load, so both combos read from the new one.
void dajUMUMO::BaseChange() { load(); }

bool dajUMUMO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is masked out, so Enter and the arrows on the numeric keypad match the same
    // combinations.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    // Ctrl+Alt+Down or Alt+Right moves to the grid, Alt+Left moves to the register, and Ctrl+Enter
    // hands over the current contract.
    if ((m == (Qt::ControlModifier | Qt::AltModifier) && key == Qt::Key_Down) || (m == Qt::AltModifier && key == Qt::Key_Right)) {
        gridUMUMO->setFocus();
        return true;
    }
    if (m == Qt::AltModifier && key == Qt::Key_Left) {
        cmbRejestr->setFocus();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::ControlModifier) {
        UmowaWpisz();
        return true;
    }
    // All other keys go to KlawiszListy with the Wybierz and Zamknij buttons.
    return lists::KlawiszListy(key, modifiers, cmdWybierz, cmdZamknij);
}

void dajUMUMO::closeEvent(QCloseEvent* event) {
    zamknijZnajdz();
    // On close, the opener is brought back to the front if it is a widget.
    if (auto* w = qobject_cast<QWidget*>(oknoParent.data())) core::Step([&] { core::FormActivate(w); });
    event->accept();
}

// Esc goes through close, so closeEvent runs just as for the close box.
void dajUMUMO::reject() { close(); }
