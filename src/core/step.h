// Procedures that run in steps (the start, switching a user or a window's reading): each step runs on
// its own, so a step that fails ends there and the next one still runs. A failing call reports itself
// where the user must know.
#pragma once

namespace core {

template <typename F>
void Step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace core
