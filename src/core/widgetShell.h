// The shell and timer services that work on the main window and the loaded windows.
#pragma once

#include "core/shell.h"

#include <QString>

namespace controls {
class QorCombo;
}

namespace core {

// Switches the main window's refresh timer on (one tick a minute, counting from 0) for a positive
// number of minutes, off otherwise.
void AutoRefreshStart(qint16 minutes);
// One tick of that timer: re-reads the list windows (their KarRefresh(true), in load order) when
// "Auto Refresh" ticks have passed and a list window is active. A tick that fails switches the
// timer off until the next AutoRefreshStart.
void AutoRefreshTick();

// Applies the list font sizes: GridRefresh() on every list window and picker.
void GridRefreshAll();

// The main window's size by the setting "Rozmiar MDI": one of the three sizes in the normal state,
// else maximised.
void RozmiarMDIUstaw(const QString& text);

// Gives `combo` the row source `source` less the rows whose `column` the user `user` may not see
// (the list "WYK" + user + table in the open database's dbpar), and reloads it; a list that could
// not be read (told) leaves it offering nothing. Throws when no database is open or the column is
// no plain identifier, and passes on the combo's failure.
void WykluczeniaUstaw(controls::QorCombo& combo, const RowSource& source, const QString& table,
                      const QString& column, const QString& user);

// Brings the main window forward maximised: what this copy does when a later copy asks for it
// (the program installs it with SetInstanceRaiseHandler).
void MdiBringForward();

}  // namespace core
