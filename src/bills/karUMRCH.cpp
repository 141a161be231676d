/*
 * The bill list window of the current register and period. The constructor builds the grid and
 * wires the quick filters, the buttons, sorting by a header click, the sum row's scrolling, the
 * pop-up menu and the keyboard, then calls load. KarRefresh builds a quick filter from the boxes
 * and the session's register and period, pairs it with the saved filter, and reads the rows into
 * data_. It keeps both conditions in warunki_, so the sum row and the printout select the rows
 * last read. New and correct open the shared bill form with KarParent set to this list; delete
 * runs its checks before UsunRachunek and then reads the list again at the neighbouring row.
 */
#include "karUMRCH.h"

#include "ui_karUMRCH.h"

#include "bills/dokUMRCH.h"
#include "bills/rachunek.h"
#include "bills/rachunki.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "lists/aktywacja.h"
#include "lists/layouts.h"
#include "lists/listshortcuts.h"
#include "lists/sortorder.h"
#include "lists/widgetCoolBar.h"
#include "lists/widgetGrid.h"
#include "lists/widgetLayout.h"
#include "lists/widgetSum.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "schema/umrch.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

#include "lists/widgetKeyPreview.h"
#include "mainwindow/menustate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <optional>

using namespace bills;

namespace {

// The column "Numer": a click on its header sorts by year, month and the number's value.
constexpr int kKolNumer = 2;

// The order of these entries is the grid's column order, so kKolNumer (index 2) must still point
// at "Numer" if a column is added before it; the amount columns share one number format.
QList<lists::ColumnDef> kolumny() {
    const QString kw = QStringLiteral("#,##0.00");
    return {{QStringLiteral("Nr rejestru"), {}, 0, false},
            {QStringLiteral("Dokument"), {}, 700},
            {QStringLiteral("Numer"), {}, 1200},
            {QStringLiteral("Data"), QStringLiteral("Short Date"), 1100},
            {QStringLiteral("Nr umowy"), {}, 1200},
            {QStringLiteral("Nr pracownika"), {}, 800, false},
            {QStringLiteral("Pracownik (Wykonawca)"), {}, 2400},
            {QStringLiteral("Przedmiot umowy"), {}, 2400},
            {QStringLiteral("Wartość brutto"), kw, 1300},
            {QStringLiteral("PIT"), {}, 800},
            {QStringLiteral("Do wypłaty"), kw, 1300},
            {QStringLiteral("Kwota umowy"), kw, 1300, false},
            {QStringLiteral("Sposób zapłaty"), {}, 1300},
            {QStringLiteral("Dni"), {}, 500},
            {QStringLiteral("Termin płatności"), QStringLiteral("Short Date"), 1100},
            {QStringLiteral("Ub.Spo.Pracownik"), kw, 1300},
            {QStringLiteral("Koszty"), kw, 1300},
            {QStringLiteral("Ub.Zdrowotne"), kw, 1300},
            {QStringLiteral("Podatek"), kw, 1300},
            {QStringLiteral("Ub.Spo.Pracodawca"), kw, 1300},
            {QStringLiteral("Uwagi"), {}, 2000},
            {QStringLiteral("Miesiąc"), {}, 600},
            {QStringLiteral("Rok"), {}, 600},
            {QStringLiteral("Wprowadził"), {}, 600},
            {QStringLiteral("Zamknięty"), QStringLiteral("Yes/No"), 700}};
}

}  // namespace

karUMRCH::karUMRCH(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::karUMRCH>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("karUMRCH"));
    // The tracker calls aktywacja on each activation change, which moves the main window's list
    // commands to this list.
    new lists::SledzenieAktywacji(this, [this](bool aktywne) { aktywacja(aktywne); });
    setProperty("tag", lists::kTagKartoteka);
    setWindowTitle(kKarUMRCHCaption);
    // The window is deleted when it closes; closeEvent calls aktywacja(false) first, so the menus
    // do not stay bound to a deleted list.
    setAttribute(Qt::WA_DeleteOnClose);
    // Bands go in on-screen order; load later applies the widths saved under the caption.
    ui->coolUMRCH->AddBand(ui->pboxIndumo, 1500, 900);
    ui->coolUMRCH->AddBand(ui->pboxNumer, 1500, 900);
    ui->coolUMRCH->AddBand(ui->pboxNumumo, 1500, 900);
    ui->coolUMRCH->AddBand(ui->pboxBiorca, 2400, 1245);
    ui->coolUMRCH->AddBand(ui->pboxButtons, 5205, 5205);
    // The sum box stays hidden until KarSumuj turns the sum row on.
    ui->pboxSuma->setVisible(false);
    // The sum grid fills its box, so every total stands under its column and scrolls with it.
    lists::SumBoxFollow(ui->pboxSuma, ui->gridSuma);

    // The model is parented to the window and is freed with it; data_ does not own it.
    data_ = new lists::ListModel(this);
    ui->gridUMRCH->setModel(data_);
    ui->gridUMRCH->SetColumns(kolumny());
    wiersze_ = std::make_unique<lists::KeyedList>(ui->gridUMRCH, data_, QStringLiteral("Numer"), QStringLiteral("3"));
    lists::SkrotyListy(this, ui->gridUMRCH, {ui->txtNumer, ui->txtNumumo});

    // A quick-filter change and the Wybierz button read again with UseFilter false, which also
    // puts back the plain caption.
    connect(ui->cmbInddok, &controls::QorCombo::Change, this, [this] { KarRefresh(false); });
    connect(ui->cmbPracownik, &controls::QorCombo::Change, this, [this] { KarRefresh(false); });
    connect(ui->cmdWybierz, &QPushButton::clicked, this, [this] { KarRefresh(false); });
    connect(ui->cmdNowy, &QPushButton::clicked, this, [this] { cmdNowy_Click(); });
    connect(ui->cmdPopraw, &QPushButton::clicked, this, [this] { cmdPopraw_Click(); });
    connect(ui->cmdUsun, &QPushButton::clicked, this, [this] { cmdUsun_Click(); });
    connect(ui->cmdZamknij, &QPushButton::clicked, this, [this] { core::FormClose(this); });
    lists::DataGrid* g = ui->gridUMRCH;
    // The "Numer" column sorts by its special order, not by its text.
    g->SetSortSpecial(kKolNumer, kKarUMRCHPorzadekNumeru);
    // KarSortOrder rewrites KarOrder from the clicked column and the selected columns; the read
    // that follows passes UseFilter true, so a saved filter in force stays applied.
    connect(g, &lists::DataGrid::HeadClick, this, [this, g](int column) {
        core::Step([&] {
            lists::KarSortOrder(KarOrder, column, g->SelStartCol(), g->SelEndCol(), kKolNumer,
                                kKarUMRCHPorzadekNumeru);
            KarRefresh(true);
        });
    });
    connect(g, &lists::DataGrid::DblClick, this, [this] {
        // A double click corrects the bill only when the Popraw2Click setting is "1"; otherwise it
        // does nothing.
        if (core::state().Popraw2Click == QLatin1String("1")) cmdPopraw_Click();
    });
    // While the sum row is shown the list scrolls sideways through the sum grid's scroll bar.
    connect(g, &lists::DataGrid::ColResize, this,
            [this](int column) { lists::GridSumResize(column, ui->gridUMRCH, ui->pboxSuma, ui->gridSuma); });
    connect(g, &lists::DataGrid::KeyDown, this, [this](int key) {
        if (suma_) lists::GridSumScroll(key, ui->gridUMRCH, ui->gridSuma);
    });
    connect(g, &lists::DataGrid::RowColChange, this, [this] {
        // The sum grid's columns are offset by one from the list's: the list's left column 3 puts
        // the sum grid at 4, and the handler below maps 4 back to 3.
        if (suma_) ui->gridSuma->SetLeftCol(ui->gridUMRCH->LeftCol() + 1);
    });
    connect(ui->gridSuma, &lists::DataGrid::LeftColChange, this, [this] {
        if (suma_) ui->gridUMRCH->SetLeftCol(ui->gridSuma->LeftCol() - 1);
    });
    connect(g, &lists::DataGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        // The "kardok" menu gets the sum flag and the editing right, so its entries match the
        // list's state.
        lists::GridPopupMenu(QStringLiteral("kardok"), button, x, y, this, ui->gridUMRCH, data_, suma_, mozeEdytowac());
    });
    new lists::KeyPreview(this, [this](QKeyEvent* e) {
        // The keypad flag is masked off, so Alt with a keypad arrow works like Alt with the plain
        // arrow.
        const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
        if (m == Qt::AltModifier && e->key() == Qt::Key_Left) {
            ui->cmbInddok->setFocus();
            return true;
        }
        if (m == Qt::AltModifier && e->key() == Qt::Key_Right) {
            ui->gridUMRCH->setFocus();
            return true;
        }
        // Other keys go to the list's shared handling with Wybierz and Zamknij; a true result
        // means the key was used.
        return lists::KlawiszListy(e->key(), e->modifiers(), ui->cmdWybierz, ui->cmdZamknij);
    });
    // Loading comes last, after every signal is connected, so the first read goes through the same
    // handlers as later ones.
    load();
}

karUMRCH::~karUMRCH() = default;

void karUMRCH::closeEvent(QCloseEvent* event) {
    aktywacja(false);
    // The close goes ahead: there is nothing to save in a list.
    event->accept();
}

// The main window's list, print, sum and filter commands follow the active list.
void karUMRCH::aktywacja(bool aktywne) {
    // Repeated notifications of the same state are ignored; aktywne_ starts false, so the first
    // activation always gets through.
    if (aktywne == aktywne_) return;
    aktywne_ = aktywne;
    // The sum commands are enabled only for the active list with its sum row shown.
    core::Step([&] { mainwindow::KarMenuEnable(aktywne, aktywne && suma_); });
    if (aktywne) core::Step([&] { lists::FiltrStatus(filtr_.Biezacy(), this); });
}

QString karUMRCH::RegSection() const { return kKarUMRCHCaption; }
QString karUMRCH::FiltrOpis() const { return opis_ + filtr_.Biezacy().opis; }
lists::DataGrid* karUMRCH::grid() const { return ui->gridUMRCH; }

bool karUMRCH::mozeEdytowac() const { return session::MozeEdytowac(); }

// Runs at construction and again when the database changes, so the rights, the widths, the order
// and the contractor list are taken anew.
void karUMRCH::load() {
    core::WaitCursor busy;
    // The ReadStep covers every read below, so a busy file is reported once for the whole opening.
    const core::ReadStep krok;  // the opening's reads: a busy file waited for and told once
    core::Step([&] {
        const bool wolno = mozeEdytowac();
        // New, correct and delete follow the editing right; the handlers check that right again.
        for (QPushButton* b : {ui->cmdNowy, ui->cmdPopraw, ui->cmdUsun}) b->setEnabled(wolno);
    });
    core::Step([&] {
        // The layout is settled first, so the saved widths apply to bands and columns that are
        // already placed.
        layout()->activate();
        lists::BarsSetWidth(*ui->coolUMRCH, kKarUMRCHCaption, 1);
        lists::ColumnsSetWidth(ui->gridUMRCH, kKarUMRCHCaption);
    });
    // The stored sort order, or "1" when none is saved.
    KarOrder = lists::KarOrderRead(kKarUMRCHCaption, QStringLiteral("1"), kKarUMRCHPola, kKarUMRCHPorzadekNumeru);
    core::Step([&] {
        // Clicks are blocked while the combo is refilled; a null entry stands for no document
        // filter, which KarRefresh turns into an empty string.
        ui->cmbInddok->setBlockClick(true);
        ui->cmbInddok->Clear();
        ui->cmbInddok->setAllowNull(true);
        ui->cmbInddok->AddEntry(kInddok, kInddok);
        ui->cmbInddok->setBlockClick(false);
    });
    core::Step([&] {
        ui->cmbPracownik->setBlockClick(true);
        ui->cmbPracownik->setDatabase(session::state().BazaDanych);
        lists::PracownicyNaPasku(*ui->cmbPracownik);
        ui->cmbPracownik->Refresh();
        // No contractor is chosen at the start, so KarRefresh passes indbio 0.
        ui->cmbPracownik->setValue(QVariant());
        ui->cmbPracownik->setBlockClick(false);
    });
    KarRefresh(false);
    // Bills of registers deleted meanwhile go, silently, on a database that may be written.
    core::Step([&] {
        const auto db = session::state().BazaDanych;
        // The list is read a second time only when at least one bill was deleted.
        if (db && UsunRachunkiBezRejestru(*db) > 0) KarRefresh(false);
    });
    GridRefresh();
}

// The quick filter always comes from the boxes; a saved filter is used only when UseFilter is
// true.
void karUMRCH::KarRefresh(bool UseFilter, const lists::Filtr& filtr) {
    core::WaitCursor busy;
    const core::ReadStep krok;
    try {
        const session::State& s = session::state();
        SzybkiFiltrRachunkow f;
        f.rejestr = s.RejestrId;
        f.numer = ui->txtNumer->text();
        // An empty contractor box gives 0 and an empty document box gives an empty string; the
        // period comes from the session.
        f.indbio = ui->cmbPracownik->Value().isValid() ? ui->cmbPracownik->Value().toInt() : 0;
        f.pracownik = ui->cmbPracownik->Text();
        f.numumo = ui->txtNumumo->text();
        f.inddok = ui->cmbInddok->Value().isValid() ? ui->cmbInddok->Value().toString() : QString();
        f.miesiac = s.OkresMiesiac;
        f.rok = s.OkresRok;
        const lists::Filtr szybki = FiltrRachunkow(f);
        const lists::Filtr& zapisany = filtr_.Ustaw(UseFilter, filtr);
        if (!UseFilter) setWindowTitle(kKarUMRCHCaption);
        // A list whose read waits (the file busy) refuses to be read again and keeps its rows: the
        // printout and the totals keep selecting those.
        if (!data_->Reading()) {
            opis_ = szybki.opis;
            warunki_ = {szybki, zapisany};
        }
        // The left column is kept across the read, so the list does not scroll back to its first
        // column.
        const int left = ui->gridUMRCH->LeftCol();
        KarUMRCHCzytaj(*data_, s.BazaDanych, {szybki, zapisany}, KarOrder);
        ui->gridUMRCH->SetLeftCol(left);
        // The totals after the rows: a list that keeps the rows it had (its read under way, the
        // file busy) keeps the totals of those rows too.
        if (suma_) sumuj();
    } catch (const std::exception& e) {
        // A list that could not be read again shows no rows, and no totals of those it showed.
        if (suma_ && data_->rowCount() == 0) lists::GridSumClear(ui->gridSuma);
        core::ErrorShow(kKarUMRCHCaption + QStringLiteral(":KarRefresh"), e);
    }
    // The filter status is shown after a failed read as well as after a good one.
    core::Step([&] { lists::FiltrStatus(filtr_.Biezacy(), this); });
}

reports::ZapytanieListy karUMRCH::ZapytanieWydruku() const {
    return reports::ZapytanieRachunkow(warunki_, KarOrder, FiltrOpis());
}

void karUMRCH::KarRefreshRow(const QString& opcja, const QVariant& key) {
    // The KeyedList reads again through the given refresh (which keeps the saved filter) and then
    // goes to the row of key.
    core::Step([&] { wiersze_->OdswiezNaWierszu(opcja, key, [this] { KarRefresh(true); }); });
}

// Asks whether the current row's number is still taken in the register; the KeyedList reads the
// list again when it is gone.
bool karUMRCH::BiezacyJest() {
    const qint32 indrum = session::state().RejestrId;
    const auto jest = [indrum](const dao::Value& numer) {
        const auto& db = session::state().BazaDanych;
        // A closed database raises an error instead of answering that the number is free.
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        return definitions::NumerZajety(*db, definitions::kRachunki, indrum, numer.toString());
    };
    return wiersze_->Jest(jest, kRachunekUsuniety, this, [this] { KarRefresh(true); });
}

bool karUMRCH::NaUmowe(const QString& numumo) {
    // Any failure while searching counts as the contract not being shown.
    try {
        return wiersze_->NaWiersz(QStringLiteral("Numumo"), numumo);
    } catch (const std::exception&) {
        return false;
    }
}

void karUMRCH::sumuj() {
    // The totals query is built from warunki_, the same conditions that selected the rows shown.
    const lists::Zapytanie q = KarUMRCHSuma(warunki_);
    lists::GridSumExecute(q.sql, q.params, ui->gridUMRCH, ui->gridSuma);
}

void karUMRCH::KarSumuj(bool wsk_suma) {
    // The flag is set first, so aktywacja and later reads see the new state.
    suma_ = wsk_suma;
    core::Step([&] { lists::GridSumActivate(wsk_suma, ui->gridUMRCH, ui->pboxSuma, ui->gridSuma, 0); });
    if (wsk_suma) {
        try {
            // A failed total is reported, but the sum row stays on.
            sumuj();
        } catch (const std::exception& e) {
            core::ErrorShow(kKarUMRCHCaption + QStringLiteral(":KarSumuj"), e);
        }
    }
}

void karUMRCH::cmdNowy_Click() {
    if (!mozeEdytowac()) return;
    // Without a register the wizard is offered instead of a form on register 0.
    const auto& db = session::state().BazaDanych;
    if (!db || !definitions::JestRejestr(*db)) return;
    core::WaitCursor busy;
    QWidget* mdi = qobject_cast<QWidget*>(core::MdiWindow());
    // Zaladuj gives nullptr when the contract parameters cannot be read; it has already told the
    // user, so the click just ends.
    dokUMRCH* f = dokUMRCH::Zaladuj(mdi);
    if (!f) return;
    // KarParent and the tag tell the form which list opened it and for what.
    f->KarParent = this;
    f->setProperty("tag", QStringLiteral("Nowy"));
    f->Pokaz(mdi);
}

void karUMRCH::cmdPopraw_Click() {
    // Guards against an empty list (row -1) and a row beyond the model.
    if (ui->gridUMRCH->CurrentRow() < 0 || ui->gridUMRCH->CurrentRow() >= data_->rowCount()) return;
    core::WaitCursor busy;
    try {
        // The bill is read for its form as a form reads: a busy file waited for visibly, told plainly.
        std::optional<dao::ReadsBeforeWrite> dlaFormularza(std::in_place, dao::ReadsFor::Read);
        // A bill that has vanished refreshes the list, and no form is opened.
        if (wiersze_->Zniknal(kRachunekUsuniety, this, [this] { KarRefresh(true); })) return;
        const int row = ui->gridUMRCH->CurrentRow();  // the list read again puts the bill on another row
        const auto db = session::state().BazaDanych;
        const QString numer = data_->Value(row, QStringLiteral("Numer")).toString();
        const qint32 indbio = data_->Value(row, QStringLiteral("Indbio")).toInt();
        // The bill is read again from the table by register and number, so the form gets the
        // stored values, not the grid's.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM umrch WHERE Indrum = ? And numer = ?"),
                                    dao::RecordsetType::Snapshot, {session::state().RejestrId, numer});
        if (rs->IsEOF()) {
            rs->Close();
            wiersze_->Usuniety(kRachunekUsuniety, this, [this] { KarRefresh(true); });
            return;
        }
        // An amount or a rate another program stored in a form the program cannot take: the list
        // shows the row, but no form is opened for its correction.
        if (const std::optional<QString> nieczytelna = WartoscNieczytelna(*rs)) {
            rs->Close();
            ui::MsgBox(*nieczytelna, ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
        const StoredBill r = schema::umrch::Read(*rs);
        rs->Close();
        // The read scope ends before the form is loaded and filled.
        dlaFormularza.reset();
        QWidget* mdi = qobject_cast<QWidget*>(core::MdiWindow());
        dokUMRCH* f = dokUMRCH::Zaladuj(mdi);
        if (!f) return;
        f->KarParent = this;
        f->setProperty("tag", QStringLiteral("Popraw"));
        f->Pokaz(mdi);
        f->PoprawUMRCH(r, indbio);
    } catch (const std::exception& e) {
        // Errors are reported as a read for a window.
        core::ErrorShowRead(kKarUMRCHCaption + QStringLiteral(":PoprawClick"), e, core::Odczyt::Okno);
    }
}

void karUMRCH::cmdUsun_Click() {
    // The delete's reads and its write; what is read after it (the list, a form) is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    const QString tag = kKarUMRCHCaption + QStringLiteral(":UsunClick");
    // Does nothing for an empty list, a row beyond the model or a user without the editing right.
    if (ui->gridUMRCH->CurrentRow() < 0 || ui->gridUMRCH->CurrentRow() >= data_->rowCount() || !mozeEdytowac()) return;
    try {
        if (wiersze_->Zniknal(kRachunekUsuniety, this, [this] { KarRefresh(true); })) return;
        // The neighbour of the row as the user chose it: the list may be read again under the
        // questions below (the automatic refresh), and another row may stand at its place then.
        dao::Value sasiad;
        if (!wiersze_->Sasiad(QStringLiteral("Numer"), sasiad, this)) return;
        // Taken after both: the list read again puts the bill on another row.
        const int row = ui->gridUMRCH->CurrentRow();
        const auto db = session::state().BazaDanych;
        const qint32 indrum = session::state().RejestrId;
        const QString numer = data_->Value(row, QStringLiteral("Numer")).toString();
        const QString komunikat = QStringLiteral("Komunikat");
        const QString zamkniety = QStringLiteral(
            "Dokument należy do zamkniętego miesiąca. Otwórz miesiąc (menu Narzędzia, polecenie Zamknięcie miesiąca) i "
            "spróbuj ponownie.");
        // The closed month is checked early from the list's value; UsunRachunek checks it again on
        // the stored row.
        if (definitions::Zamkniety(data_->Value(row, QStringLiteral("wskzam")))) {
            ui::MsgBox(zamkniety, ui::Buttons::Ok, ui::Icon::Warning, komunikat, 1, this);
            return;
        }
        const QDate data = data_->Value(row, QStringLiteral("Data")).toDate();
        qint32 ostatni = 0;
        QDate ostatniaData;
        // Only the last number of the register may be deleted; the last number is looked up from
        // the bill's date.
        const QString ostatniNumer = definitions::NumerOstatni(*db, definitions::kRachunki, indrum, data, ostatni, ostatniaData);
        if (ostatniNumer != numer) {
            if (!session::state().RejestrNumEdycja) {
                if (ui::MsgBox(QStringLiteral("Usunięty może zostać tylko ostatni dokument (") + ostatniNumer +
                                   QStringLiteral("). Możesz poprawić dokument z niezamkniętego miesiąca. Chcesz poprawić "
                                                  "dokument teraz?"),
                               ui::Buttons::YesNo, ui::Icon::Question, komunikat, 2, this) == ui::Answer::Yes) {
                    // The delete's scope ends before the correction opens its own read.
                    przedZapisem.reset();
                    cmdPopraw_Click();
                }
                return;
            }
            // When users may edit numbers, the last-number rule cannot be trusted, so the user is
            // asked instead.
            if (ui::MsgBox(QStringLiteral("Ustawiona jest opcja edycji numeru przez użytkownika. Program nie może "
                                          "stwierdzić czy usuwany dokument jest ostatnim dokumentem w rejestrze. Usunąć "
                                          "dokument?"),
                           ui::Buttons::YesNo, ui::Icon::Information, komunikat, 2, this) != ui::Answer::Yes)
                return;
        }
        // The author check may refuse the delete; SprawdzDokument then decides what the user is
        // told.
        if (!session::SprawdzDokument(indrum, definitions::AutorDokumentu(*db, definitions::kRachunki, indrum, numer)))
            return;
        if (ui::MsgBox(QStringLiteral("Dokument: ") + numer + QStringLiteral(" zostanie usunięty. Usunąć dokument?"),
                       ui::Buttons::YesNo, ui::Icon::Question, komunikat, 2, this) != ui::Answer::Yes)
            return;
        // The stored row decides, as it is inside the delete: the list may show it as it was.
        switch (UsunRachunek(*db, indrum, numer)) {
        case UsuniecieRachunku::Zamkniety:
            ui::MsgBox(zamkniety, ui::Buttons::Ok, ui::Icon::Warning, komunikat, 1, this);
            return;
        case UsuniecieRachunku::BezUprawnien:
            // The message depends on whether the register allows editing at all or only the user's
            // own documents.
            ui::MsgBox(session::MozeEdytowacRejestr(indrum) ? session::kTylkoWlasne : session::kRejestrBezEdycji,
                       ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
            return;
        case UsuniecieRachunku::Brak:
        // A bill already gone is treated like one just deleted: the list is read again in both
        // cases.
        case UsuniecieRachunku::Usuniety: break;
        }
        przedZapisem.reset();
        const core::ReadStep odczyt;  // the lists read again: a busy file told once, as a read
        // The list is read again at the neighbour taken before the questions, so the cursor lands
        // next to the deleted row.
        KarRefreshRow(QStringLiteral("Usun"), sasiad);
        core::Step([] { definitions::KarUMUMORefresh(); });
    } catch (const std::exception& e) {
        // Errors are reported as a failed save.
        core::ErrorShowSave(tag, e);
    }
}

void karUMRCH::KarSaveParam(const QString& opcja) {
    // Saves the bars, the column widths and KarOrder under the list's caption.
    lists::SaveWindowParam(opcja, *this, kKarUMRCHCaption, ui->coolUMRCH, ui->gridUMRCH, KarOrder, QStringLiteral("1"));
}

void karUMRCH::GridRefresh() { lists::CzcionkaListy(this, ui->gridUMRCH, core::state().RozmiarCzcionkiKartoteki); }

// A new database needs the whole load again, with rights and the contractor list included.
void karUMRCH::BaseChange() { load(); }

void karUMRCH::RejestrChange() {
    KarRefresh(false);
    // KarSumuj(suma_) makes the sum row match its current state for the new register.
    KarSumuj(suma_);
}

// KarRefresh takes the month and year from the session.
void karUMRCH::MonthChange() { KarRefresh(false); }
