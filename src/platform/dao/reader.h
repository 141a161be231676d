// A connection of its own for a thread that only reads a file this program has open.
#pragma once

#include "platform/dao/dao.h"

#include <atomic>

namespace dao {

// Set from any thread, it stops a reader: what the reader is reading fails at once, and so does
// everything it is asked after, with ErrInterrupted.
struct ReaderStop {
    std::atomic<bool> stopped{false};
    // How long the reader waits for a file another connection holds, in ms (below 0: as long as
    // any read of the program waits); it may be changed while the reader waits.
    std::atomic<int> busyWaitMs{-1};
};

// Another connection to the file `path` under the key the program opened it with, read-only, in
// no workspace and holding none of the program's own locks, so that a thread of its own reads
// through it while the file's connection serves the window's thread. A reader lives no longer than
// the program has the file open: the close of the program's last connection to it stops every
// reader of the file (`stop`) and returns once their threads have closed them, so that the file is
// then free; a reader asked for after that close is refused (ErrObjectClosed). `cacheKiB`, where
// not 0, bounds the reader's page cache below the usual 32 MiB, for a read that visits each page
// about once. Throws DaoError.
std::shared_ptr<Database> OpenReader(const QString& path, std::shared_ptr<ReaderStop> stop = std::make_shared<ReaderStop>(),
                                     int cacheKiB = 0);

}  // namespace dao
