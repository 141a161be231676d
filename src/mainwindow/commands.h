// The commands of the main window's menus, toolbar and status bar.
//
// Each menu has one table of commands by item name. A folder whose windows a command opens wires
// it with one line, e.g.
//     mainwindow::Commands("mnuSlownik")["mnuSloGrupyZle"] = [] { ... };
// An item without a command does nothing.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace mainwindow {

using Command = std::function<void()>;
using CommandTable = QHash<QString, Command>;

// The table of a menu: "mnuBaza", "mnuEdycja", "mnuKartoteka", "mnuSlownik", "mnuParametry",
// "mnuRaport", "mnuOkno", "mnuPomoc" and the list pop-up menu "mnuRSlownik".
CommandTable& Commands(const QString& menu);
// Back to the commands the main window brings itself (tests).
void ResetCommands();

// Runs an item's command. "&Filtr" and everything that runs it do nothing while the item is
// disabled. A command's failure stops that command only.
void Run(const QString& item);
// A toolbar click, dispatched by the button's tool tip; false for an unknown tool tip.
bool RunTool(const QString& toolTip);
// The menu item a toolbar button runs (empty for an unknown tool tip).
QString ToolItem(const QString& toolTip);
// A double click on a status bar panel (2: change of user, 4: filter).
void RunPanel(int panel);

// Opening a menu: "&Kartoteka" follows the active list's sum row, "&Narzędzia" offers the
// register parameters only with a current register.
void KartotekaOtwarcie();
void NarzedziaOtwarcie();

// The sum row of the active list on or off.
void Sumuj();
// Saves or resets the layout of the first visible picker, else of the active window.
void ZapiszWyglad();
// Opens the start list window named by the setting "Okno start".
void StartOkno();
// What the main window keeps when it closes: database, register and period.
void ZapiszPrzyZamknieciu();

}  // namespace mainwindow
