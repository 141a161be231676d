// What the logged user may do, for every window: the questions read the session only. Nobody
// logged in, the level "P", no current entry in the list of databases, an entry marked read-only
// or a failure to tell: may not edit.
#pragma once

#include <functional>
#include <optional>

namespace session {

// The read-only mark of the entry of the list of databases that the database selector shows;
// nullopt when there is no such entry. The databases folder answers it (wired in src/app); with no
// answer there is no entry.
using WpisZrodlo = std::function<std::optional<bool>()>;
void UstawWpisZrodlo(WpisZrodlo zrodlo);

// True when the user may not edit.
bool UprTylkoOdczyt();
// True when the level holds "W".
bool UprWydruk();

// The user may change data.
bool MozeEdytowac();
// The user may change a dictionary: as above, and a level holding "D" locks every dictionary but
// the calculation periods.
bool MozeEdytowacSlownik(bool okresy = false);
// For a write about to happen: True when allowed, else tells the user and gives False.
bool SprawdzUprawnienia(bool slownik = false, bool okresy = false);

}  // namespace session
