// The windows behind the database list, the check and the login: the main window's database
// selector, the password prompt, the login dialog.
#pragma once

#include <QString>

namespace controls {
class QorCombo;
}

namespace databases {

// Takes the entry of `path` out of the database selector, the others keeping their order, texts
// and the current one; its change event is not raised.
void SelektorUsun(controls::QorCombo& combo, const QString& path);

// Installs the windows for the logic of this folder (the main window's procedures of this folder
// are wired in src/app).
void Install();

}  // namespace databases
