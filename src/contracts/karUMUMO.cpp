/*
 * The contracts list window: it builds its controls from the generated form, reads the saved
 * widths, sort order and contractor entries at opening, and reads rows through the keyed list
 * `wiersze_` under the quick filter plus the saved filter. `warunki_` keeps the conditions the
 * shown rows were read with, and both the sum row and the printout use it. They therefore stay
 * tied to the rows even after the filter boxes are edited. New and correct open the shared
 * contract form with this window as `KarParent`. Delete runs its checks before `UsunUmowe` and
 * then re-reads the list at the neighbour row.
 */
#include "karUMUMO.h"

#include "ui_karUMUMO.h"

#include "contracts/kartoteka.h"
#include "contracts/widgetUmumoList.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "definitions/widgetRejestr.h"
#include "dokUMUMO.h"
#include "lists/aktywacja.h"
#include "lists/listshortcuts.h"
#include "lists/sortorder.h"
#include "lists/widgetCoolBar.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyPreview.h"
#include "lists/widgetLayout.h"
#include "lists/widgetSum.h"
#include "mainwindow/menustate.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/rejestry.h"
#include "session/session.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <optional>

using namespace contracts;

namespace {

// Turns painting of the widget off for its own lifetime and back on when the scope ends, including
// when the scope is left by an exception.
class Zamrozenie {
public:
    explicit Zamrozenie(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
    ~Zamrozenie() { w_->setUpdatesEnabled(true); }

private:
    QWidget* w_;
};

}  // namespace

karUMUMO::karUMUMO(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("karUMUMO"));
    // Activation changes of this window reach `aktywacja`, which switches the main menu's list
    // commands.
    new lists::SledzenieAktywacji(this, [this](bool aktywne) { aktywacja(aktywne); });
    setProperty("tag", lists::kTagKartoteka);
    setWindowTitle(kKarUMUMOCaption);
    // Closing the window destroys it, so every opening runs the constructor, `zbuduj` and `load`
    // again.
    setAttribute(Qt::WA_DeleteOnClose);
    zbuduj();
    load();
}

karUMUMO::~karUMUMO() = default;

void karUMUMO::zbuduj() {
    // The generated `Ui` object is local; only the widget pointers copied below outlive this
    // method.
    Ui::karUMUMO ui;
    ui.setupUi(this);
    coolUMUMO = ui.coolUMUMO;
    cmbIndumo = ui.cmbIndumo;
    txtNumer = ui.txtNumer;
    cmbPracownik = ui.cmbPracownik;
    txtTresc = ui.txtTresc;
    cmdWybierz = ui.cmdWybierz;
    cmdNowy = ui.cmdNowy;
    cmdPopraw = ui.cmdPopraw;
    cmdUsun = ui.cmdUsun;
    cmdZamknij = ui.cmdZamknij;
    gridUMUMO = ui.gridUMUMO;
    pboxSuma = ui.pboxSuma;
    gridSuma = ui.gridSuma;

    cmbIndumo->setAllowNull(true);
    lists::PracownicyNaPasku(*cmbPracownik);
    cmbPracownik->setSlownik(QStringLiteral("SWBIO"));
    coolUMUMO->AddBand(ui.pboxIndumo, 1500, 900);
    coolUMUMO->AddBand(ui.pboxNumer, 1500, 900);
    coolUMUMO->AddBand(ui.pboxBiorca, 2400, 1200);
    coolUMUMO->AddBand(ui.pboxTresc, 2000, 1200);
    coolUMUMO->AddBand(ui.pboxButtons, 5205, 5205);

    dataUMUMO = new lists::ListModel(this);
    dataUMUMO->setObjectName(QStringLiteral("dataUMUMO"));
    // Every read of the rows goes through `wiersze_`, which wraps this grid and model (see
    // `KarRefresh`, `KarRefreshRow`, `BiezacyJest`).
    wiersze_ = SiatkaUmow(gridUMUMO, dataUMUMO);
    lists::SumBoxFollow(pboxSuma, gridSuma);
    // The sum row starts hidden, and `SumaPokazana` is exactly its visibility, so no totals are
    // read until `KarSumuj` turns them on.
    pboxSuma->hide();

    // A change in the kind or contractor box, or the choose button, re-reads with `UseFilter`
    // false, which also puts back the plain caption.
    connect(cmbIndumo, &controls::QorCombo::Change, this, [this] { KarRefresh(false); });
    connect(cmbPracownik, &controls::QorCombo::Change, this, [this] { KarRefresh(false); });
    connect(cmdWybierz, &QPushButton::clicked, this, [this] { KarRefresh(false); });
    connect(cmdNowy, &QPushButton::clicked, this, [this] { cmdNowy_Click(); });
    connect(cmdPopraw, &QPushButton::clicked, this, [this] { cmdPopraw_Click(); });
    connect(cmdUsun, &QPushButton::clicked, this, [this] { cmdUsun_Click(); });
    connect(cmdZamknij, &QPushButton::clicked, this, [this] { core::FormClose(this); });
    lists::SkrotyListy(this, gridUMUMO, {txtNumer, txtTresc});
    lists::DataGrid* g = gridUMUMO;
    connect(g, &lists::DataGrid::DblClick, this, [this] {
        // A double click corrects the contract only when the `Popraw2Click` setting is "1".
        if (core::state().Popraw2Click == QLatin1String("1")) cmdPopraw_Click();
    });
    connect(g, &lists::DataGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        lists::GridPopupMenu(QStringLiteral("kardok"), button, x, y, this, gridUMUMO, dataUMUMO, SumaPokazana(), wolno_);
    });
    g->SetSortSpecial(kKolNumer, kNumerPorzadek);
    connect(g, &lists::DataGrid::HeadClick, this, [this](int column) {
        // A header click rewrites `KarOrder` from the clicked and selected columns and re-reads
        // with the saved filter kept.
        core::Step([&] {
            lists::KarSortOrder(KarOrder, column, gridUMUMO->SelStartCol(), gridUMUMO->SelEndCol(), kKolNumer,
                                kNumerPorzadek);
            KarRefresh(true);
        });
    });
    connect(g, &lists::DataGrid::ColResize, this,
            [this](int column) { lists::GridSumResize(column, gridUMUMO, pboxSuma, gridSuma); });
    connect(g, &lists::DataGrid::KeyDown, this, [this](int key) {
        if (SumaPokazana()) lists::GridSumScroll(key, gridUMUMO, gridSuma);
    });
    connect(g, &lists::DataGrid::RowColChange, this, [this] {
        // The sum grid has one extra leading column, so list column c lines up with sum column
        // c+1: a list scrolled to left column 3 puts the sum grid at 4, and back again by
        // subtracting one.
        if (SumaPokazana()) gridSuma->SetLeftCol(gridUMUMO->LeftCol() + 1);
    });
    connect(gridSuma, &lists::DataGrid::LeftColChange, this, [this] {
        if (SumaPokazana()) gridUMUMO->SetLeftCol(gridSuma->LeftCol() - 1);
    });
    // Under a filter on a sum the list has no leading table, and its rows may move under it.
    connect(g, &lists::DataGrid::ReadAgain, this, [this] {
        // With the totals hidden there is nothing to keep in step with the re-read rows.
        if (!SumaPokazana()) return;
        // The totals of the rows shown before go with them; a list that could not be read again
        // (the file busy, told) shows no rows and no totals.
        lists::GridSumClear(gridSuma);
        if (dataUMUMO->rowCount() > 0) sumaWypelnij(warunki_);
    });
    // Returns true for a key `keyDown` handled, so the key goes no further.
    new lists::KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });
}

QString karUMUMO::RegSection() const { return kKarUMUMOSection; }

// The caption's filter text: the quick filter's description followed by that of the saved filter
// now in force.
QString karUMUMO::FiltrOpis() const { return opis_ + filtr_.Biezacy().opis; }

bool karUMUMO::SumaPokazana() const { return !pboxSuma->isHidden(); }

QString karUMUMO::SumaTekst(int column) const {
    const QAbstractItemModel* m = gridSuma->model();
    // Row 0 at `column + 1`, for the same one-column offset as the scrolling above; an empty
    // string while the sum grid has no model.
    return m ? m->index(0, column + 1).data().toString() : QString();
}

void karUMUMO::load() {
    core::WaitCursor busy;
    const core::ReadStep krok;  // the opening's reads: a busy file waited for and told once
    core::Step([&] {
        layout()->activate();
        lists::BarsSetWidth(*coolUMUMO, kKarUMUMOCaption, 1);
        lists::ColumnsSetWidth(gridUMUMO, kKarUMUMOCaption);
    });
    KarOrder = lists::KarOrderRead(kKarUMUMOCaption, QStringLiteral("1"), kKolumny, kNumerPorzadek);
    core::Step([&] {
        cmbPracownik->setBlockClick(true);
        cmbPracownik->setDatabase(session::state().BazaDanych);
        cmbPracownik->Refresh();
    });
    cmbPracownik->setBlockClick(false);
    // The editing right is read once per load; `cmdNowy_Click` and `cmdUsun_Click` check it again,
    // since it may change while the window stays open.
    wolno_ = session::MozeEdytowac();
    for (QPushButton* b : {cmdNowy, cmdPopraw, cmdUsun}) b->setEnabled(wolno_);
    // The kinds are filled before the rows are read, because `szybki` takes the kind box's value
    // and text.
    rodzaje();
    KarRefresh(false);
    GridRefresh();
    QCoreApplication::processEvents();
}

// Register and period come from the session, the rest from the filter boxes as they stand now,
// typed or not.
lists::Filtr karUMUMO::szybki() const {
    SzybkiFiltr f;
    const session::State& s = session::state();
    f.rejestr = s.RejestrId;
    f.numer = txtNumer->text();
    f.indbio = cmbPracownik->Value();
    f.pracownik = cmbPracownik->Text();
    f.tresc = txtTresc->text();
    f.indumo = cmbIndumo->Value();
    f.dokument = cmbIndumo->Text();
    f.miesiac = s.OkresMiesiac;
    f.rok = s.OkresRok;
    return FiltrKartoteki(f);
}

// The totals query is built from the same filters as the rows it sums.
void karUMUMO::sumaWypelnij(const QList<lists::Filtr>& filtry) {
    const lists::Zapytanie suma = KarUMUMOSuma(filtry);
    lists::GridSumExecute(suma.sql, suma.params, gridUMUMO, gridSuma);
}

void karUMUMO::KarRefresh(bool UseFilter, const lists::Filtr& filtr) {
    core::WaitCursor busy;
    const core::ReadStep krok;
    try {
        const lists::Filtr quick = szybki();
        // The saved filter in force after this call, the one the rows are read with beside the
        // quick filter.
        const lists::Filtr& zapisany = filtr_.Ustaw(UseFilter, filtr);
        if (!UseFilter) setWindowTitle(kKarUMUMOCaption);
        // A list whose read waits (the file busy) refuses to be read again and keeps its rows: the
        // printout and the totals keep selecting those.
        if (!dataUMUMO->Reading()) {
            opis_ = quick.opis;
            warunki_ = {quick, zapisany};
        }
        // The horizontal scroll is kept across the re-read, so the user stays on the same columns.
        const int left = gridUMUMO->LeftCol();
        wiersze_->Czytaj([&](lists::ListModel& m) { KarUMUMOCzytaj(m, session::state().BazaDanych, {quick, zapisany}, KarOrder); });
        gridUMUMO->SetLeftCol(left);
        // The totals after the rows: a list that keeps the rows it had (its read under way, the
        // file busy) keeps the totals of those rows too.
        if (SumaPokazana()) sumaWypelnij(warunki_);
    } catch (const std::exception& e) {
        // The busy pointer is reset before the error box is shown.
        core::MousePointerDefault();
        // A list that could not be read again shows no rows, and no totals of those it showed.
        if (SumaPokazana() && dataUMUMO->rowCount() == 0) lists::GridSumClear(gridSuma);
        core::ErrorShow(kKarUMUMOCaption + QStringLiteral(":KarRefresh"), e);
    }
    // The status line shows the saved filter after a failed read as well as after a good one.
    core::Step([&] { lists::FiltrStatus(filtr_.Biezacy(), this); });
}

reports::ZapytanieListy karUMUMO::ZapytanieWydruku() const {
    // The printout selects with `warunki_`, so it prints the rows as shown, not what the filter
    // boxes hold.
    return reports::ZapytanieUmow(warunki_, KarOrder, FiltrOpis());
}

void karUMUMO::KarRefreshRow(const QString& opcja, const QVariant& key) {
    // Painting stays off while the list is re-read and repositioned at the row with `key`; the
    // callback lets the keyed list fall back to a full re-read with the saved filter.
    Zamrozenie z(this);
    core::Step([&] { wiersze_->OdswiezNaWierszu(opcja, key, [this] { KarRefresh(true); }); });
}

void karUMUMO::KarSumuj(bool wsk_suma) {
    lists::GridSumActivate(wsk_suma, gridUMUMO, pboxSuma, gridSuma, 0);
    // The totals of the rows shown: the conditions they were read with, not what the filter boxes
    // hold now (typed, not applied yet).
    if (SumaPokazana()) sumaWypelnij(warunki_);
}

void karUMUMO::KarSaveParam(const QString& opcja) {
    lists::SaveWindowParam(opcja, *this, kKarUMUMOCaption, coolUMUMO, gridUMUMO, KarOrder, QStringLiteral("1"));
}

void karUMUMO::GridRefresh() { lists::CzcionkaListy(this, gridUMUMO, core::state().RozmiarCzcionkiKartoteki); }

// A database change repeats the whole opening: rights, contractors, kinds and rows.
void karUMUMO::BaseChange() { load(); }

void karUMUMO::rodzaje() {
    try {
        const auto wpisy = definitions::UmowyWpisy(session::state().RejestrDokumenty, true);
        // The box is filled only after the read above succeeded, so a failed read leaves the kinds
        // as they were.
        cmbIndumo->setBlockClick(true);
        definitions::UmowyComboUstaw(*cmbIndumo, QStringLiteral("..."), wpisy);
        cmbIndumo->setBlockClick(false);
    } catch (const std::exception& e) {
        // Told once in the caller's step; the filter keeps the kinds it offered and the one chosen.
        core::ErrorShowSave(kKarUMUMOCaption + QStringLiteral(":cmbIndumo"), e);
    }
}

void karUMUMO::RejestrChange() {
    const core::ReadStep krok;  // the kinds and the list read again: a busy file waited for and told once
    rodzaje();
    KarRefresh(false);
    // With the totals shown they are read again for the new register; with them hidden this keeps
    // them hidden.
    KarSumuj(SumaPokazana());
}

void karUMUMO::MonthChange() { KarRefresh(false); }

void karUMUMO::cmdNowy_Click() {
    // Nothing opens without both the right read at load and the current one.
    if (!wolno_ || !session::MozeEdytowac()) return;
    const auto& db = session::state().BazaDanych;
    // Without a database or a register the click does nothing, with no message.
    if (!db || !definitions::JestRejestr(*db)) return;
    core::WaitCursor busy;
    auto* mdi = qobject_cast<QWidget*>(core::MdiWindow());
    dokUMUMO* f = dokUMUMO::Zaladuj(mdi);
    // The shared form reports its save to this window.
    f->KarParent = this;
    f->setProperty("tag", QStringLiteral("Nowy"));
    f->Pokaz(mdi);
}

bool karUMUMO::BiezacyJest() {
    // The keyed list checks the current row against the register, and may re-read the list with
    // the saved filter through the callback.
    return contracts::UmowaJest(*wiersze_, session::state().RejestrId, this, [this] { KarRefresh(true); });
}

void karUMUMO::cmdPopraw_Click() {
    core::WaitCursor busy;
    // First whether the row's contract is there: a row the list no longer holds has no key.
    if (!lists::BiezacyJest(*this, kKarUMUMOCaption + QStringLiteral(":PoprawClick"))) return;
    const dao::Value numer = wiersze_->Klucz();
    // A row with no number gives no contract to correct.
    if (dao::IsNull(numer)) return;
    auto* mdi = qobject_cast<QWidget*>(core::MdiWindow());
    dokUMUMO* f = dokUMUMO::Zaladuj(mdi);
    f->KarParent = this;
    f->setProperty("tag", QStringLiteral("Popraw"));
    f->Pokaz(mdi);
    // The key is the current register with the row's number, and the form is shown before the
    // contract is loaded into it.
    f->PoprawUMUMO({session::state().RejestrId, numer.toString()});
}

void karUMUMO::cmdUsun_Click() {
    // The delete's reads and its write; what is read after it (the list, a form) is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    int row = gridUMUMO->CurrentRow();
    // An out-of-range current row or a missing right ends the delete silently.
    if (row < 0 || row >= dataUMUMO->rowCount() || !wolno_ || !session::MozeEdytowac()) return;
    const QString tag = kKarUMUMOCaption + QStringLiteral(":UsunClick");
    const auto& db = session::state().BazaDanych;
    if (!db) return;
    const session::State& s = session::state();
    const QString komunikat = QStringLiteral("Komunikat");
    const QString rachunki =
        QStringLiteral("Do umowy wystawione zostały rachunki. Usuń rachunki do umowy i spróbuj ponownie.");
    const QString zamkniety = QStringLiteral("Dokument należy do zamkniętego miesiąca. Otwórz miesiąc (menu Narzędzia, "
                                             "polecenie Zamknięcie miesiąca) i spróbuj ponownie.");
    QString numer;
    dao::Value sasiad;
    try {
        // A row whose contract has already gone is reported, and the list re-read, by the keyed
        // list.
        if (wiersze_->Zniknal(kUmowaUsunieta, this, [this] { KarRefresh(true); })) return;
        // The neighbour of the row as the user chose it: the list may be read again under the
        // questions below (the automatic refresh), and another row may stand at its place then.
        if (!wiersze_->Sasiad(QStringLiteral("Numer"), sasiad, this)) return;
        row = gridUMUMO->CurrentRow();  // the list read again puts the contract on another row
        numer = dataUMUMO->Value(row, kKolNumer).toString();
        // The bills are counted: a bill of 0.00 keeps the contract as any other.
        if (IleRachunkow(*db, s.RejestrId, numer) > 0) {
            ui::MsgBox(rachunki, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
            return;
        }
        if (definitions::Zamkniety(dataUMUMO->Value(row, kKolWskzam))) {
            ui::MsgBox(zamkniety, ui::Buttons::Ok, ui::Icon::Warning, komunikat, 1, this);
            return;
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return;
    }
    QString ostatni;
    try {
        qint32 n = 0;
        QDate d;
        // Only the returned number is used here; `n` and `d` are filled and dropped.
        ostatni = definitions::NumerOstatni(*db, definitions::kUmowy, s.RejestrId,
                                            dataUMUMO->Value(row, kKolData).toDate(), n, d);
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return;
    }
    // Only the register's last number may be deleted; for example, with 12 as the last and row 10
    // chosen, the user is offered the correction instead.
    if (numer != ostatni) {
        // When users may type numbers the program cannot tell which number is last, so it only
        // asks.
        if (!s.RejestrNumEdycja) {
            if (ui::MsgBox(QStringLiteral("Usunięty może zostać tylko ostatni dokument (") + ostatni +
                               QStringLiteral("). Możesz poprawić dokument z niezamkniętego miesiąca. Chcesz poprawić "
                                              "dokument teraz?"),
                           ui::Buttons::YesNo, ui::Icon::Question, komunikat, 2, this) == ui::Answer::Yes) {
                // The correction's reads run as plain reads, not as reads before this delete's
                // write.
                przedZapisem.reset();
                cmdPopraw_Click();
            }
            return;
        }
        if (ui::MsgBox(QStringLiteral("Ustawiona jest opcja edycji numeru przez użytkownika. Program nie może stwierdzić "
                                      "czy usuwany dokument jest ostatnim dokumentem w rejestrze. Usunąć dokument?"),
                       ui::Buttons::YesNo, ui::Icon::Information, komunikat, 2, this) != ui::Answer::Yes)
            return;
    }
    try {
        // Read after a question: the file may have become busy meanwhile.
        if (!session::SprawdzDokument(s.RejestrId, definitions::AutorDokumentu(*db, definitions::kUmowy, s.RejestrId, numer)))
            return;
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return;
    }
    // The final confirmation comes after every check, so no check is followed by another question
    // before the write.
    if (ui::MsgBox(QStringLiteral("Dokument: ") + numer + QStringLiteral(" zostanie usunięty. Usunąć dokument?"),
                   ui::Buttons::YesNo, ui::Icon::Question, komunikat, 1, this) != ui::Answer::Yes)
        return;
    try {
        // The delete checks bills, the closed month and rights again, as they may have changed
        // while the questions were open; `Brak` (nothing deleted) is treated as done.
        switch (UsunUmowe(*db, s.RejestrId, numer)) {
        case Usuniecie::SaRachunki: ui::MsgBox(rachunki, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this); return;
        case Usuniecie::Zamknieta: ui::MsgBox(zamkniety, ui::Buttons::Ok, ui::Icon::Warning, komunikat, 1, this); return;
        case Usuniecie::BezUprawnien:
            // With the register editable at all, the refusal means only the user's own documents
            // may be deleted; otherwise the register allows no editing.
            ui::MsgBox(session::MozeEdytowacRejestr(s.RejestrId) ? session::kTylkoWlasne : session::kRejestrBezEdycji,
                       ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
            return;
        case Usuniecie::Brak:
        case Usuniecie::Usunieta: break;
        }
        przedZapisem.reset();
        // The deleted row is gone, so the list is repositioned at the neighbour taken before the
        // questions.
        KarRefreshRow(QStringLiteral("Usun"), sasiad);
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
    }
}

bool karUMUMO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Alt alone, with the keypad flag ignored, moves focus between the grid and the kind box;
    // other keys go to the list's shared handling with the choose and close buttons.
    if ((modifiers & ~Qt::KeypadModifier) == Qt::AltModifier) {
        if (key == Qt::Key_Right) {
            gridUMUMO->setFocus();
            return true;
        }
        if (key == Qt::Key_Left) {
            cmbIndumo->setFocus();
            return true;
        }
    }
    return lists::KlawiszListy(key, modifiers, cmdWybierz, cmdZamknij);
}

void karUMUMO::closeEvent(QCloseEvent* event) {
    // The menu's list commands are switched off before the window goes.
    aktywacja(false);
    event->accept();
}

void karUMUMO::aktywacja(bool aktywne) {
    // Repeated reports of the same state change nothing.
    if (aktywne == aktywne_) return;
    aktywne_ = aktywne;
    // The menu's sum commands are enabled only while this window is active and its totals are
    // shown.
    core::Step([&] { mainwindow::KarMenuEnable(aktywne, aktywne && SumaPokazana()); });
    if (aktywne) core::Step([&] { lists::FiltrStatus(filtr_.Biezacy(), this); });
}
