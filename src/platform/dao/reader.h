// A connection of its own for a thread that only reads a file this program has open.
#pragma once

#include "platform/dao/dao.h"

namespace dao {

// Another connection to the file `path` under the key the program opened it with, read-only, in
// no workspace and holding none of the program's own locks, so that a thread of its own reads
// through it while the file's connection serves the window's thread. Throws DaoError.
std::shared_ptr<Database> OpenReader(const QString& path);

}  // namespace dao
