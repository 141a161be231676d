// Opening a database file chosen by the user during a run (the menu command "&Otwórz...").
#pragma once

namespace databases {

class BazySelektor;

// Lets the user choose a database file, checks it, adds it to the selector and to BazyLista
// (offering to register it for later starts), makes it the current entry and, while no database is
// connected, connects it. True when a file was chosen and passed the check.
bool BaseOpen(BazySelektor& cmb);

}  // namespace databases
