// What the logged user may do, for every window: the questions read the session only. Nobody
// logged in, the level "P", no current entry in the list of databases, an entry marked read-only
// or a failure to tell: may not edit.
#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace session {

// The read-only mark of the entry of the list of databases that the database selector shows;
// nullopt when there is no such entry. The databases folder answers it (wired in src/app); with no
// answer there is no entry.
using WpisZrodlo = std::function<std::optional<bool>()>;
void UstawWpisZrodlo(WpisZrodlo zrodlo);

// The stored level as one of the four forms the users dialog writes ("E+W", "EDW", "P+W", "P"),
// compared without regard to case; nullopt for anything else (an empty level among them), which
// the questions below read as the lowest level.
std::optional<QString> PoziomZnany(const QString& poziom);

// True when the user may not edit.
bool UprTylkoOdczyt();
// True when the level holds "W".
bool UprWydruk();

// The level is exactly "P+W": the print commands stay on whatever else is asked.
bool PoziomPodgladWydruk();
// The level locks the dictionaries and the register set-up: it holds "D", or it is not a level.
bool PoziomBlokujeSlowniki();

// The user may change data.
bool MozeEdytowac();
// The user may change a dictionary: as above, and a level holding "D" locks every dictionary but
// the calculation periods.
bool MozeEdytowacSlownik(bool okresy = false);
// For a write about to happen: True when allowed, else tells the user and gives False.
bool SprawdzUprawnienia(bool slownik = false, bool okresy = false);
// For a change of the users and their rights: True for a logged-in administrator, else tells the
// user and gives False.
bool SprawdzAdministratora();

}  // namespace session
