// The windows behind the database list, the check and the login: the main window's database
// selector, the password prompt, the login dialog.
#pragma once

namespace databases {

// Installs the windows for the logic of this folder (the main window's procedures of this folder
// are wired in src/app).
void Install();

}  // namespace databases
