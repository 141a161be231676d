// Procedures that run in steps (the start, switching a user or a window's reading): each step runs on
// its own, so a step that fails ends there and the next one still runs. A failing call reports itself
// where the user must know.
#pragma once

#include <exception>

namespace core {

// A busy file met by a read while a dao::ReadsBeforeWrite stands (a save's reads, a window's reads
// before it can save, a step the user started): not a missing value for a step to skip but the
// failure of what stands, which tells it; a procedure that otherwise goes on without what it could
// not read passes it on.
bool FileBusyInStep(const std::exception& e);

template <typename F>
void Step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace core
