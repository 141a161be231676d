// This folder's commands of the main window, and the dictionary windows other windows open.
#pragma once

#include <QString>

namespace contractors {

// Wires the main window's menu items "&Pracownicy (zleceniobiorcy)" and the dictionaries of the menu
// "&Słownik" this folder keeps, and registers those windows for the Insert key of bound combos.
// Called once at start.
void InstallCommands();

// The contractor list as a maximised child of the main window, or brought forward when open.
void KarSWBIOPokaz();

// A dictionary window from the menu: the loaded one brought forward, else a new one, modeless,
// owned by the main window, in the normal window state. Unknown names do nothing.
void SlownikMenu(const QString& name);

// The accounting markers from the menu: opened as SlownikMenu does, then set to this program's code
// with the caption "Wyróżniki księgowe umów (rachunków)" (also when it was open).
void WyroznikiMenu();

}  // namespace contractors
