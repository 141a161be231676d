// This folder's module state: the contractor form and the picker that the openers share. One
// instance per process; tests reset it. The user's rights are the session's (session/rights.h).
#pragma once

#include "session/rights.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace contractors {

struct State {
    // The one contractor form and the one picker of the run. A hidden window is no longer among
    // the loaded windows, yet keeps its state for the next opening, so it is held here too.
    QPointer<QObject> dokSWBIO;
    QPointer<QObject> dajSWBIO;
};

State& state();
void ResetState();

// The rights the windows ask are the session's.
using session::MozeEdytowac;
using session::MozeEdytowacSlownik;
using session::SprawdzUprawnienia;

}  // namespace contractors
