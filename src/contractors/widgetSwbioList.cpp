/*
 * Helpers that the contractor list window and the contractor picker both call: column sets, the
 * quick filter read from the boxes, the keyed row list and its reads, the wiring of shared buttons
 * and grid signals, and the loading of saved layout. A per-window QPointer<dokSWBIO> holds the
 * contractor form: FormularzDla creates it when needed, FormularzOtworz prepares it, and
 * FormularzZaWierszem keeps it on the grid's current row. Cursor moves made through Przesun are
 * seen as Przesuwa by FormularzZaWierszem, which then returns at once, so the row changes they
 * cause do not start another read.
 */
#include "contractors/widgetSwbioList.h"

#include "contractors/state.h"
#include "core/step.h"
#include "dokSWBIO.h"
#include "lists/layouts.h"
#include "lists/sortorder.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetLayout.h"
#include "lists/widgetListWindow.h"
#include "platform/controls/qorcombo.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>

namespace contractors {

namespace {

// The contractor's number breaks ties of every order.
const QString kKlucz = QStringLiteral("swbio.indbio");

// Every column gets the same trailing true flag; the format is empty unless given, e.g. "Yes/No"
// for the active flag.
lists::ColumnDef kol(const char* caption, int width, const char* format = "") {
    return {QString::fromUtf8(caption), QString::fromLatin1(format), width, true};
}

}  // namespace

QList<lists::ColumnDef> KolumnyKarSWBIO() {
    return {kol("Nr pracownika", 1200),  kol("Aktywny", 800, "Yes/No"),
            kol("Grupa", 1800),          kol("NIP", 1500),
            kol("PESEL", 1500),          kol("Nazwisko i imię", 2800),
            kol("Kod", 900),             kol("Miejscowość", 2000),
            kol("Ulica", 2000),          kol("Nr domu", 900),
            kol("Zawód", 1500),          kol("Telefon", 1500),
            kol("Faks", 1500),           kol("Adres poczty elektronicznej (E-Mail)", 2500),
            kol("Data urodzenia", 1300, "Short Date"), kol("Miejsce urodzenia", 1800),
            kol("Bank", 2000),           kol("Rachunek bankowy", 3000),
            kol("Uwagi", 3000),          kol("Wprowadził", 1000)};
}

// The picker shows 16 columns against the list's 20.
QList<lists::ColumnDef> KolumnyDajSWBIO() {
    return {kol("Numer", 800),         kol("Aktywny", 800, "Yes/No"),
            kol("Grupa", 1800),        kol("NIP", 1500),
            kol("PESEL", 1500),        kol("Nazwisko, imie", 2800),
            kol("Kod", 900),           kol("Miejscowosc", 2000),
            kol("Ulica", 2000),        kol("Nr domu", 900),
            kol("Telefon", 1500),      kol("Data urodzenia", 1300, "Short Date"),
            kol("Nazwa banku", 2000),  kol("Nr rachunku bankowego", 3000),
            kol("Uwagi", 3000),        kol("Wprowadzil", 1000)};
}

// The group is taken both as key and as shown text; the text boxes are taken as typed, untrimmed.
SzybkiFiltr FiltrZKontrolek(const controls::QorCombo* grupa, const QLineEdit* nip, const QLineEdit* nazwa,
                            const QLineEdit* miejscowosc) {
    SzybkiFiltr f;
    f.grupa = grupa->Value();
    f.grupaNazwa = grupa->Text();
    f.nip = nip->text();
    f.nazwa = nazwa->text();
    f.miejscowosc = miejscowosc->text();
    return f;
}

// The SQL, tag and empty choice are set before the database and Refresh, so the one refresh reads
// the groups ordered by name.
void GrupaFiltrUstaw(controls::QorCombo* cmbGrupa) {
    cmbGrupa->setSql(QStringLiteral("SELECT indgzb, nazwa FROM swgzb ORDER BY nazwa"));
    cmbGrupa->setSlownik(kTagSWGZB);
    cmbGrupa->setAllowNull(true);
    cmbGrupa->setDatabase(session::state().BazaDanych);
    cmbGrupa->Refresh();
}

std::unique_ptr<lists::KeyedList> WierszeKontrahentow(lists::DataGrid* grid, lists::ListModel* data) {
    // Rows are identified by the indbio column and ordered last by swbio.indbio, so two rows never
    // tie.
    return std::make_unique<lists::KeyedList>(grid, data, QStringLiteral("indbio"), kKlucz);
}

void CzytajKontrahentow(lists::KeyedList& wiersze, const QString& select, const QList<lists::Filtr>& filtry,
                        const QString& order) {
    const lists::Zapytanie q = lists::Polacz(select, {}, filtry);
    wiersze.Czytaj([&](lists::ListModel& model) {
        model.SetRecordSource(session::state().BazaDanych, q.sql, q.params, order, kKlucz);
        // Each row is one contractor (with its one group): pages by the contractors' keys.
        model.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("swbio"), filtry));
        model.Requery();
    });
}

void PolaczListe(QWidget* okno, lists::ListWindow* lista, const KontrolkiListy& k, lists::KeyedList& wiersze,
                 QString& order, QPointer<dokSWBIO>& form) {
    // Each connection is tied to okno, so Qt drops it when the window is destroyed.
    QObject::connect(k.grupa, &controls::QorCombo::Change, okno, [lista] { lista->KarRefresh(false); });
    QObject::connect(k.wybierz, &QAbstractButton::clicked, okno, [lista] { lista->KarRefresh(false); });
    QObject::connect(k.nowy, &QAbstractButton::clicked, okno, [lista] { lista->cmdNowy_Click(); });
    QObject::connect(k.popraw, &QAbstractButton::clicked, okno, [lista] { lista->cmdPopraw_Click(); });
    lists::DataGrid* grid = k.grid;
    // order and the row list are captured by reference; they are members of okno, which outlives
    // these connections.
    QObject::connect(grid, &lists::DataGrid::HeadClick, okno, [lista, grid, &order](int column) {
        core::Step([&] {
            lists::KarSortOrder(order, column, grid->SelStartCol(), grid->SelEndCol(), -1, QString());
            lista->KarRefresh(true);
        });
    });
    QObject::connect(grid, &lists::DataGrid::RowColChange, okno, [&wiersze, &form, lista] {
        core::Step([&] { FormularzZaWierszem(form, wiersze, lista); });
    });
}

void ZaladujListe(QWidget* okno, lists::ListWindow* lista, lists::CoolBands& bar, int rowLimit,
                  const KontrolkiListy& k, const QString& caption, int kolumny, QString& order) {
    // The buttons follow edit rights before anything is read.
    core::Step([&] {
        const bool wolno = MozeEdytowac();
        k.nowy->setEnabled(wolno);
        k.popraw->setEnabled(wolno);
    });
    core::Step([&] {
        // The layout is activated first, so the bands and columns take their widths from the final
        // geometry.
        okno->layout()->activate();
        lists::BarsSetWidth(bar, caption, rowLimit);
        lists::ColumnsSetWidth(k.grid, caption);
    });
    order = lists::KarOrderRead(caption, QStringLiteral("1"), kolumny, QString());
    core::Step([&] {
        // Clicks stay blocked while the combo is filled; unblocking is outside the step, and the
        // rows are read once after it.
        k.grupa->setBlockClick(true);
        GrupaFiltrUstaw(k.grupa);
    });
    k.grupa->setBlockClick(false);
    lista->KarRefresh(false);
    lista->GridRefresh();
}

bool KlawiszPrzejscia(int key, Qt::KeyboardModifiers modifiers, const KontrolkiListy& k) {
    // The keypad flag is ignored, so the keypad arrows work with Alt too; Alt with any other
    // modifier, e.g. Alt+Shift, is not handled.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    if (key == Qt::Key_Right) {
        k.grid->setFocus();
        return true;
    }
    if (key == Qt::Key_Left) {
        k.grupa->setFocus();
        return true;
    }
    return false;
}

// A key that isn't a number converts to 0, as an empty current key does.
qint32 BiezacyKlucz(const lists::KeyedList& wiersze) { return wiersze.Klucz().toInt(); }

dokSWBIO* FormularzDla(QPointer<dokSWBIO>& form, QWidget* owner) {
    // The form is created only when the pointer is null, which a QPointer also becomes once the
    // form is deleted.
    if (!form) form = dokSWBIO::Zaladuj(owner);
    return form;
}

dokSWBIO* FormularzOtworz(QPointer<dokSWBIO>& form, QObject* lista, QWidget* owner, const QString& tag,
                          const QString& klucz) {
    dokSWBIO* f = FormularzDla(form, owner);
    if (!f) return nullptr;
    // KarParent is set on each call, so the form reports to the window that opened it last.
    f->KarParent = lista;
    f->setTag(tag);
    f->UstawKlucz(klucz);
    return f;
}

bool FormularzZamknij(QPointer<dokSWBIO>& form) {
    // A refused close leaves the pointer set and tells the window to stay open; a null pointer
    // counts as closed.
    if (form && !form->close()) return false;
    form = nullptr;
    return true;
}

void FormularzPorzuc(QPointer<dokSWBIO>& form) {
    core::Step([&] {
        // BaseChange is called instead of close, so no save question is asked; the pointer is
        // cleared either way and the next FormularzDla makes a new form.
        if (form) form->BaseChange();
    });
    form = nullptr;
}

bool ZleceniobiorcaJest(lists::KeyedList& wiersze, lists::ListWindow* lista, QObject* okno) {
    const auto jest = [](const dao::Value& klucz) {
        const auto& db = session::state().BazaDanych;
        // Without an open database the check throws a DaoError rather than reporting the
        // contractor as gone.
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        return JestZleceniobiorca(*db, qint32(klucz.toLongLong()));
    };
    return wiersze.Jest(jest, kZleceniobiorcaUsuniety, okno, [lista] { lista->KarRefresh(true); });
}

void FormularzZaWierszem(dokSWBIO* form, lists::KeyedList& wiersze, lists::ListWindow* lista) {
    // Moves inside Przesun are ignored, as is any move while the form is absent or hidden.
    if (wiersze.Przesuwa() || !form || !form->isVisible()) return;
    const qint32 klucz = BiezacyKlucz(wiersze);
    // A row without a positive contractor number, such as an empty grid, leaves the form alone.
    if (klucz <= 0) return;
    // Another column of the same contractor: nothing to read.
    if (form->Klucz() == klucz && form->Tag() == QLatin1String("Popraw")) return;
    const auto naFormularz = [&] {
        // Returns the cursor to the contractor the form shows, as the list's own move; a new entry
        // with key 0 has no row to return to.
        if (form->Klucz() > 0) wiersze.Przesun([&] { wiersze.NaKlucz(form->Klucz()); });
    };
    if (MozeEdytowac() && form->Zmieniony()) {
        const ui::Answer a = ui::MsgBox(QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"), ui::Buttons::YesNoCancel,
                                        ui::Icon::Question, QString(), 1, form);
        if (a == ui::Answer::Cancel) {
            naFormularz();
            return;
        }
        if (a == ui::Answer::Yes) {
            bool zapisany = false;
            // The save runs inside Przesun because it moves the cursor, and that row change must
            // not re-enter here.
            wiersze.Przesun([&] { zapisany = form->KarZapisz(form->Tag()); });
            if (!zapisany) {
                naFormularz();
                return;
            }
            // The save put the cursor on the saved contractor; back to the one chosen.
            wiersze.Przesun([&] { wiersze.NaKlucz(klucz); });
        }
    }
    // A row whose contractor is gone stops here, and the form keeps what it shows.
    if (!lists::BiezacyJest(*lista, form->windowTitle())) return;
    // Switches to editing the chosen contractor, also when the form held a new one: a form on
    // contractor 12 and a row moved to 15 asks about edits first, then loads "15".
    form->setTag(QStringLiteral("Popraw"));
    form->UstawKlucz(QString::number(klucz));
}

}  // namespace contractors
