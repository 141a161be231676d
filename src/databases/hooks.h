// What the main window calls of this folder: the list of databases, opening a database file, the
// login, the logged user and the rights.
#pragma once

namespace databases {

// Fills the main window's hooks with the procedures of this folder.
void InstallHooks();

}  // namespace databases
