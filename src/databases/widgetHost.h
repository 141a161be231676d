// The windows behind the database list, the check and the login: the main window's database
// selector, the password prompt, the login dialog; and the procedures the main window calls.
#pragma once

namespace databases {

// Installs the windows for the logic of this folder and gives the main window its procedures of
// databases, users and registers (BaseOpen, BaseLogin, BaseSetUser, the list of databases, the
// logged user's rights, the current register and period).
void Install();

}  // namespace databases
