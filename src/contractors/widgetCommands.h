// This folder's commands of the main window, and the dictionary windows other windows open.
#pragma once

#include <QString>

namespace contractors {

// Wires the main window's menu items "&Pracownicy (zleceniobiorcy)" and "&Grupy pracowników", and
// registers the dictionary windows for the Insert key of bound combos. Called once at start.
void InstallCommands();

// The contractor list as a maximised child of the main window, or brought forward when open.
void KarSWBIOPokaz();

// A dictionary window from the menu: the loaded one brought forward, else a new one, modeless,
// owned by the main window, in the normal window state. Unknown names do nothing.
void SlownikMenu(const QString& name);

}  // namespace contractors
