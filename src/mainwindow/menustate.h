// Enabling of the main window's commands: by the open database, by the logged user's rights and
// by the list window that is active. Every step stands on its own: a missing item is skipped.
#pragma once

#include <QString>

namespace mainwindow {

// The status text while no database is open: a main window with every command grey says what to do.
inline const QString kBrakBazyStatus = QStringLiteral("Brak otwartej bazy danych. Otwórz bazę: Baza → Otwórz…");

// The commands that need an open database, every toolbar button and the three selectors; off, the
// status bar shows kBrakBazyStatus until they are on again.
void MenuBazaEnable(bool enabled);
// The print commands; always on for the level "P+W", off when the user may not edit.
void DrukujEnable(bool enabled);
void FiltrEnable(bool enabled);
// The sum commands; when enabled the menu items take the check mark, when disabled they lose it
// and the toolbar button is released.
void SumujEnable(bool enabled, bool checked);
// The row commands of the active list window, then print, sum and filter.
void KarMenuEnable(bool enabled, bool summed);
// The dictionaries and the register set-up: off for a level holding "D"; the register wizard, the
// contract parameters and the month closing: off for a user who may not make their changes.
void MenuSlownikEnable();

}  // namespace mainwindow
