// The program's start: from nothing to the main window with a company database open, a user
// logged in, the register and month chosen and the start window shown.
#pragma once

#include <functional>

class QWidget;

namespace databases {

struct StartupWindows {
    // The start-up window, shown modeless while the program starts.
    std::function<QWidget*()> splash;
    // The main window; creating it shows it and closes the start-up window.
    std::function<QWidget*()> mainWindow;
};

// Runs the start. False when this copy must end because the user went back to a copy that was
// already running (no main window was made); true when the main window is up, with a database or
// with the database commands off.
bool Main(const StartupWindows& windows);

}  // namespace databases
