// What the contractor list and the contractor picker share: their grid columns, the quick
// filters read from their boxes, the contractor form they open, and the form following the list's
// current row.
#pragma once

#include "contractors/swbio.h"
#include "lists/listmodel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class dokSWBIO;

namespace controls {
class QorCombo;
}

namespace lists {
class DataGrid;
}

namespace contractors {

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

// The visible form follows the list's current row. Unsaved edits in the form are not dropped: the
// user is asked first, and on Cancel (or a refused save) the cursor goes back to the contractor the
// form shows. `guard` is set while the cursor is moved here, so the moves do not come back.
void FormularzZaWierszem(dokSWBIO* form, lists::DataGrid* grid, lists::ListModel* data, bool& guard);

// Reads the rows again and puts the cursor on a contractor; unless the row is new, the contractor
// stays on the screen line the current row had.
void OdswiezNaWierszu(lists::DataGrid* grid, lists::ListModel* data, const QString& opcja, const QVariant& key,
                      const std::function<void()>& refresh);

}  // namespace contractors
