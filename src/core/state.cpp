/*
 * Keeps one function-local State per process. ResetState closes the scratch recordset and the
 * session's database and workspace, ignoring failures to close, then clears the session and every
 * setting.
 */
#include "core/state.h"

#include "session/session.h"

namespace core {

State& state() {
    static State s;
    return s;
}

void ResetState() {
    State& s = state();
    try {
        if (s.BazaRecordset) s.BazaRecordset->Close();
        const session::Baza& baza = session::state();
        if (baza.BazaDanych) baza.BazaDanych->Close();
        if (baza.BazaWorkspace) baza.BazaWorkspace->Close();
    } catch (...) {
    }
    session::UstawBaze(session::Baza());
    s = State();
}

}  // namespace core
