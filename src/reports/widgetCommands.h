// The main window's print commands: "Drukuj..." over the active list and the "&Raport" menu.
#pragma once

namespace reports {

void InstallCommands();
// "Drukuj..." over the active child window.
void DrukujListe();

}  // namespace reports
