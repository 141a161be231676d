// What the contractor list and the contractor picker share: their grid columns, the quick
// filters read from their boxes, their common controls and how those are wired and loaded, the
// contractor form they open, and the form following the list's current row. Their rows are a
// keyed list (lists::KeyedList) keyed by the contractor's number.
#pragma once

#include "contractors/swbio.h"
#include "lists/listmodel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QWidget;
class dokSWBIO;

namespace controls {
class QorCombo;
}

namespace lists {
class CoolBands;
class DataGrid;
class KeyedList;
class ListWindow;
}

namespace contractors {

// The controls the list and the picker both have, under the same names.
struct KontrolkiListy {
    lists::DataGrid* grid;          // gridSWBIO
    controls::QorCombo* grupa;      // cmbGrupa
    QAbstractButton* wybierz;       // cmdWybierz
    QAbstractButton* nowy;          // cmdNowy
    QAbstractButton* popraw;        // cmdPopraw
};

// The wiring both windows share: the group filter and "Wybierz" read the rows again without the
// saved filter, "Nowy" and "Popraw" open the form, a header click sorts by that column (`order`),
// and the visible form follows the current row (FormularzZaWierszem). The references are members
// of `okno`, which `lista` is.
void PolaczListe(QWidget* okno, lists::ListWindow* lista, const KontrolkiListy& k, lists::KeyedList& wiersze,
                 QString& order, QPointer<dokSWBIO>& form);

// The rows of both windows, keyed by the contractor's number.
std::unique_ptr<lists::KeyedList> WierszeKontrahentow(lists::DataGrid* grid, lists::ListModel* data);
// Reads the contractors of `select` under `filtry` in `order` into the keyed list.
void CzytajKontrahentow(lists::KeyedList& wiersze, const QString& select, const QList<lists::Filtr>& filtry,
                        const QString& order);

// The loading both windows share: "Nowy"/"Popraw" follow the user's rights, the bands and columns
// take their saved widths (`rowLimit` band rows at the most), `order` the saved sort order, the
// group filter its entries; then the rows are read and the grid font set.
void ZaladujListe(QWidget* okno, lists::ListWindow* lista, lists::CoolBands& bar, int rowLimit,
                  const KontrolkiListy& k, const QString& caption, int kolumny, QString& order);

// Alt+Right goes to the grid, Alt+Left to the group filter; false for any other key.
bool KlawiszPrzejscia(int key, Qt::KeyboardModifiers modifiers, const KontrolkiListy& k);

QList<lists::ColumnDef> KolumnyKarSWBIO();
QList<lists::ColumnDef> KolumnyDajSWBIO();

SzybkiFiltr FiltrZKontrolek(const controls::QorCombo* grupa, const QLineEdit* nip, const QLineEdit* nazwa,
                            const QLineEdit* miejscowosc);

// The group filter: the groups by name, with an empty choice, on the open database.
void GrupaFiltrUstaw(controls::QorCombo* cmbGrupa);

// The contractor number of the current row (0 when there is none).
qint32 BiezacyKlucz(const lists::KeyedList& wiersze);

// The window's contractor form: the one it has, else the shared one, else a new one.
dokSWBIO* FormularzDla(QPointer<dokSWBIO>& form, QWidget* owner);

// The window's form made ready for `tag` ("Nowy" or "Popraw") on the contractor `klucz` (empty for
// a new one), reporting to `lista`; not shown yet. nullptr when there is no form.
dokSWBIO* FormularzOtworz(QPointer<dokSWBIO>& form, QObject* lista, QWidget* owner, const QString& tag,
                          const QString& klucz);

// Closes the window's form before the window closes; false when it stays open (the user cancelled
// its question about unsaved edits).
bool FormularzZamknij(QPointer<dokSWBIO>& form);

// The open database changed: the form goes without writing anything, and is forgotten.
void FormularzPorzuc(QPointer<dokSWBIO>& form);

// The contractor of the current row of `wiersze` is still in the file; when another user deleted
// him, told over `okno` and the rows of `lista` read again without him (KeyedList::Jest).
bool ZleceniobiorcaJest(lists::KeyedList& wiersze, lists::ListWindow* lista, QObject* okno);

// The visible form follows the list's current row. Unsaved edits in the form are not dropped: the
// user is asked first, and on Cancel (or a refused save) the cursor goes back to the contractor the
// form shows. The cursor moves made here are the list's own, so they do not come back. A row whose
// contractor is gone is told and dropped, and the form follows the row after it.
void FormularzZaWierszem(dokSWBIO* form, lists::KeyedList& wiersze, lists::ListWindow* lista);

}  // namespace contractors
