// The logged user and what the rights level allows: BaseSetUser makes a user of the open database
// the session's logged user and switches the main window's commands (the command groups themselves
// are switched by the main window's enable procedures). The questions UprTylkoOdczyt and UprWydruk
// that every window asks are the session's (session/rights.h).
//
// Rights levels ("E+W", "EDW", "P+W", "P") are tested by single letters, case-sensitively:
// "P" may not edit, "W" may print, "D" may not edit dictionaries and registers.
#pragma once

#include "platform/dao/dao.h"
#include "session/rights.h"
#include "session/session.h"

#include <QString>

#include <memory>
#include <optional>

namespace databases {

// The level of a user without a rights row in this program, and the level left when the user
// cannot be read.
using session::kPoziomDomyslny;
using session::kPoziomNajnizszy;

using session::UprTylkoOdczyt;
using session::UprWydruk;

// Makes user `id` of `database` the logged user: reads the user and the rights level, shows the
// name in the status bar and switches the administrator, editing, printing, dictionary and register
// commands; with a database open, refills the register selector for the user. A user who is not in
// dboso, or who cannot be read, is not given anybody's rights: nobody is logged in (the lowest
// level, no administrator commands, an empty user panel) until a user logs in. `id` is taken by
// value: the first step logs the current user out, which empties the session's own id.
void BaseSetUser(const std::shared_ptr<dao::Database>& database, QString id);

// The read-only mark of the BazyLista entry at the database selector's position; nullopt when
// there is none. The session asks it (src/app wires it).
std::optional<bool> BiezacyWpisTylkoOdczyt();

}  // namespace databases
