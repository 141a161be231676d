// What every list window and picker offers under the same names, so the main window and the list
// tools can reach it. A list window's object name starts with "kar", a picker's with "daj"; both
// carry the tag "kartoteka". The windows also declare the members they have as Q_INVOKABLE, so the
// main window's broadcasts can call them by name; a member a window lacks does nothing here.
#pragma once

#include "lists/filter.h"
#include "lists/listmodel.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace lists {

class DataGrid;

inline const QString kTagKartoteka = QStringLiteral("kartoteka");

class ListWindow {
public:
    virtual ~ListWindow() = default;

    // The registry section of the window's saved filters.
    virtual QString RegSection() const = 0;
    // The quick filters' description followed by the applied saved filter's (list windows only).
    virtual QString FiltrOpis() const { return QString(); }
    virtual DataGrid* grid() const = 0;
    virtual ListModel* DataSource() const = 0;

    virtual void cmdNowy_Click() {}
    virtual void cmdPopraw_Click() {}
    virtual void cmdUsun_Click() {}
    // "1": save the layout; "0": back to the standard order now and the designed columns at the
    // next opening (see SaveWindowParam).
    virtual void KarSaveParam(const QString& opcja) = 0;
    // Rebuilds the query from the quick filters, the order and (UseFilter) the stored filter, and
    // reads the rows again. A filter given with a name (a saved filter being applied) replaces the
    // stored one; the window keeps it with FiltrZapisany.
    virtual void KarRefresh(bool UseFilter, const Filtr& filtr = Filtr()) = 0;
    virtual void KarRefreshRow(const QString& opcja, const QVariant& key) {
        Q_UNUSED(opcja);
        Q_UNUSED(key);
    }
    virtual void KarSetRow(int ost_indbio) { Q_UNUSED(ost_indbio); }
    // Whether the record of the current row is still in the file, read before a form is opened on
    // it. When another user deleted it, the window says so and reads its rows again without it.
    // Throws what the read throws.
    virtual bool BiezacyJest() { return true; }
    virtual void BaseChange() = 0;
    virtual void RejestrChange() {}
    virtual void MonthChange() {}
    virtual void KarSumuj(bool wsk_suma) { Q_UNUSED(wsk_suma); }
    virtual void GridRefresh() = 0;
};

// A picker also knows the window that receives the chosen record.
class PickerWindow : public ListWindow {
public:
    QPointer<QWidget> oknoParent;
};

// BiezacyJest, a failed read reported under `tag` and taken for "not there": no form opens.
bool BiezacyJest(ListWindow& lista, const QString& tag);

// The list-window side of a window, nullptr for any other window.
ListWindow* AsListWindow(QObject* window);
bool IsListWindow(const QObject* window);  // name starts "kar"
bool IsPicker(const QObject* window);      // name starts "daj"

// Which window the main window's list commands act on.
// - LayoutTarget: the first loaded picker that is visible, else the active window (find, filter).
// - ActiveTarget: the active window (new, correct, delete, sum, mark and copy rows).
QObject* ChooseLayoutTarget(const QList<QObject*>& loaded, QObject* active);
QObject* LayoutTarget();
QObject* ActiveTarget();

// The row pop-up menu over a grid, opened from the grid's mouse-up event. `context` is "slownik",
// "kardok", "daj" or "dajdok"; x and y are the pointer in the grid's data area. Acts only on the
// right button over the rows the grid shows (or its header and the space below the rows, which
// leave the current row as it is). Errors are ignored.
void GridPopupMenu(const QString& context, Qt::MouseButton button, int x, int y, QWidget* window, DataGrid* grid,
                   ListModel* dataControl, bool sumShown, bool editingAllowed);

// GridRefresh of every list window and picker: the list font of `rozmiar` points (the window's
// setting; nothing when it is not above 0) for the window's list grid with its header and, where
// the window has one ("gridSuma" in "pboxSuma"), its sum row, shown or not. Every open window
// takes it alike, the active one or not; the columns widen with it.
void CzcionkaListy(QWidget* window, DataGrid* grid, const QString& rozmiar);

// "Zapisz wygląd okna...": asks, then saves the layout of `window` (Tak), restores its standard
// layout (Nie) or does nothing (Anuluj).
void ZapiszWygladOkna(QObject* window);

}  // namespace lists
