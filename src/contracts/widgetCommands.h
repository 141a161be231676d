// This folder's commands of the main window.
#pragma once

#include <QString>

namespace contracts {

// Wires "&Umowy" (mnuKarUmo, also the toolbar's "Umowy" and the start window "Umowy"). Called once
// at start.
void InstallCommands();

// The contract list as a maximised child of the main window, or brought forward when open.
void KarUMUMOPokaz();
// The contract list on the contract `numer` of the current register ("Podgląd umowy" of a bill).
void PokazUmowe(const QString& numer);

}  // namespace contracts
