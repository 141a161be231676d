// The logged user and what the rights level allows: BaseSetUser makes a user of the open database
// the program's user and switches the main window's commands (the command groups themselves are
// switched by the main window's enable procedures); the questions UprTylkoOdczyt and UprWydruk
// answer every window.
//
// Rights levels ("E+W", "EDW", "P+W", "P") are tested by single letters, case-sensitively:
// "P" may not edit, "W" may print, "D" may not edit dictionaries and registers.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

#include <memory>

namespace databases {

// The level of a user without a rights row in this program, and the level left when the user
// cannot be read.
inline const QString kPoziomDomyslny = QStringLiteral("E+W");
inline const QString kPoziomNajnizszy = QStringLiteral("P");

// Makes user `id` of `database` the logged user: reads the user and the rights level, shows the
// name in the status bar and switches the administrator, editing, printing, dictionary and register
// commands; with a database open, refills the register selector for the user. A user who is not in
// dboso, or who cannot be read, is not given anybody's rights: the lowest level is left, without
// administrator commands, until a user logs in.
void BaseSetUser(const std::shared_ptr<dao::Database>& database, const QString& id);

// True when the user may not edit: the level holds "P", the current database is read-only, or
// the current database entry cannot be found.
bool UprTylkoOdczyt();
// True when the level holds "W".
bool UprWydruk();

}  // namespace databases
