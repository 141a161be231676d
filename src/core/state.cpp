#include "core/state.h"

namespace core {

State& state() {
    static State s;
    return s;
}

void ResetState() {
    State& s = state();
    try {
        if (s.BazaRecordset) s.BazaRecordset->Close();
        if (s.BazaDanych) s.BazaDanych->Close();
        if (s.BazaWorkspace) s.BazaWorkspace->Close();
    } catch (...) {
    }
    s = State();
}

}  // namespace core
