// The main window's module state; tests reset it.
#pragma once

namespace mainwindow {

struct State {
    // A database switch or a maintenance command could not reopen any database: the database
    // commands are off and choosing a database in the selector opens it.
    bool ZmianaPrzerwana = false;
};

State& state();
void ResetState();

}  // namespace mainwindow
