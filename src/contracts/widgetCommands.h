// This folder's commands of the main window.
#pragma once

namespace contracts {

// Wires "&Umowy" (mnuKarUmo, also the toolbar's "Umowy" and the start window "Umowy") and the
// bill list's pop-up command "Podgląd umowy". Called once at start.
void InstallCommands();

// The contract list as a maximised child of the main window, or brought forward when open.
void KarUMUMOPokaz();

}  // namespace contracts
