// The program assembled in one place: which folder fills which procedure of the main window,
// where the session learns the current database entry, and the folders' menu commands.
#pragma once

namespace app {

// The main window's hooks, each from the folder that owns it, and the session's source of the
// current database entry.
void InstallHooks();

// Everything the program wires before it starts: the hooks and the menu commands.
void Assemble();

}  // namespace app
