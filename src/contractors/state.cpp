/*
 * Keeps one State per process, created on first call; ResetState replaces it with a default one.
 */
#include "contractors/state.h"

namespace contractors {

State& state() {
    static State s;
    return s;
}

void ResetState() { state() = State(); }

}  // namespace contractors
