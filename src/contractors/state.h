// This folder's module state. The contractor form and the picker are found among the loaded
// windows (a hidden one stays loaded), so nothing of them is kept here. The user's rights are the
// session's (session/rights.h). One instance per process; tests reset it.
#pragma once

#include "session/rights.h"

#include <QString>

namespace contractors {

struct State {};

State& state();
void ResetState();

// The rights the windows ask are the session's.
using session::MozeEdytowac;
using session::MozeEdytowacSlownik;
using session::SprawdzUprawnienia;

}  // namespace contractors
