/*
 * A single function-local static State; ResetState assigns a fresh default State to it.
 */
#include "mainwindow/state.h"

namespace mainwindow {

State& state() {
    static State s;
    return s;
}

void ResetState() { state() = State(); }

}  // namespace mainwindow
