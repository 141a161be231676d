// Procedures of this folder that run in steps (the start, switching to a user): each step runs on
// its own, so a step that fails ends there and the next one still runs. A failing call reports
// itself where the user must know.
#pragma once

namespace databases {

template <typename F>
void Step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace databases
