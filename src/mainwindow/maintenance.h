// The database commands the main window runs itself: copy and compaction of the open database,
// change of user, and the register wizard's precondition.
#pragma once

namespace mainwindow {

enum class Konserwacja { Kopia, Defragmentacja };

// Asks to close the other windows (when there are any), closes the database, runs the copy or
// the compaction and opens the database again. When it cannot be reopened the user is told and
// the database commands go off.
void Konserwuj(Konserwacja k);
// The login dialog; a confirmed user becomes the user of the selected database.
void ZmienUzytkownika();
// The register wizard, or the offer to define a contract first.
void KreatorRejestru();

}  // namespace mainwindow
