// This folder's module state and the user's rights as the windows ask them. One instance per
// process; tests reset it.
#pragma once

#include <QString>

namespace contractors {

// The contractor form and the picker are found among the loaded windows (a hidden one stays
// loaded), so nothing of them is kept here.
struct State {};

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
