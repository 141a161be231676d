// This folder's module state: the contractor form and the picker that the openers share, and the
// user's rights as the windows ask them. One instance per process; tests reset it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace contractors {

struct State {
    // The one contractor form and the one picker of the run. A hidden window is no longer among
    // the loaded windows, yet keeps its state for the next opening, so it is held here too.
    QPointer<QObject> dokSWBIO;
    QPointer<QObject> dajSWBIO;
};

State& state();
void ResetState();

// The user may change data (not read-only, no "P" level, the database is not read-only).
bool MozeEdytowac();
// The user may change a dictionary: as above, and a level holding "D" locks every dictionary but
// the calculation periods.
bool MozeEdytowacSlownik(bool okresy = false);
// For a write about to happen: True when allowed, else tells the user and gives False.
bool SprawdzUprawnienia(bool slownik = false, bool okresy = false);

}  // namespace contractors
