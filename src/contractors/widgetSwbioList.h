// What the contractor list and the contractor picker share: their grid columns, the quick
// filters read from their boxes, their common controls and how those are wired and loaded, the
// reading of the rows, the contractor form they open, and the form following the list's current
// row.
#pragma once

#include "contractors/swbio.h"
#include "core/step.h"
#include "lists/listmodel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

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
void PolaczListe(QWidget* okno, lists::ListWindow* lista, const KontrolkiListy& k, lists::ListModel* data,
                 QString& order, QPointer<dokSWBIO>& form, bool& guard);

// The loading both windows share: "Nowy"/"Popraw" follow the user's rights, the bands and columns
// take their saved widths (`rowLimit` band rows at the most), `order` the saved sort order, the
// group filter its entries; then the rows are read and the grid font set.
void ZaladujListe(QWidget* okno, lists::ListWindow* lista, lists::CoolBands& bar, int rowLimit,
                  const KontrolkiListy& k, const QString& caption, int kolumny, QString& order);

// Reads the rows of `sql` in `order` (the contractor's number breaks ties) and puts the cursor on
// the first. `guard` is set meanwhile, so the form does not follow. Throws what the read throws.
void CzytajWiersze(lists::DataGrid* grid, lists::ListModel* data, const QString& sql, const dao::Params& params,
                   const QString& order, bool& guard);

// Alt+Right goes to the grid, Alt+Left to the group filter; false for any other key.
bool KlawiszPrzejscia(int key, Qt::KeyboardModifiers modifiers, const KontrolkiListy& k);

QList<lists::ColumnDef> KolumnyKarSWBIO();
QList<lists::ColumnDef> KolumnyDajSWBIO();

SzybkiFiltr FiltrZKontrolek(const controls::QorCombo* grupa, const QLineEdit* nip, const QLineEdit* nazwa,
                            const QLineEdit* miejscowosc);

// The group filter: the groups by name, with an empty choice, on the open database.
void GrupaFiltrUstaw(controls::QorCombo* cmbGrupa);

// The grid font from the setting "Rozmiar czcionki slownika" (nothing when it is not above 0).
void GridFont(lists::DataGrid* grid);

// The contractor number of the grid's current row (0 when there is none).
qint32 BiezacyKlucz(const lists::DataGrid* grid, lists::ListModel* data);

// Puts the grid's cursor on the contractor; false when the list does not show it.
bool NaKlucz(lists::DataGrid* grid, lists::ListModel* data, qint32 indbio);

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

// The visible form follows the list's current row. Unsaved edits in the form are not dropped: the
// user is asked first, and on Cancel (or a refused save) the cursor goes back to the contractor the
// form shows. `guard` is set while the cursor is moved here, so the moves do not come back.
void FormularzZaWierszem(dokSWBIO* form, lists::DataGrid* grid, lists::ListModel* data, bool& guard);

// Reads the rows again and puts the cursor on a contractor; unless the row is new, the contractor
// stays on the screen line the current row had.
void OdswiezNaWierszu(lists::DataGrid* grid, lists::ListModel* data, const QString& opcja, const QVariant& key,
                      const std::function<void()>& refresh);

}  // namespace contractors
