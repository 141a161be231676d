/*
 * One State per process lives in a function-local static; ResetState overwrites it with a
 * default-constructed one.
 */
#include "reports/state.h"

namespace reports {

State& state() {
    static State s;
    return s;
}

void ResetState() { state() = State{}; }

}  // namespace reports
