// A write that queues behind another user's long operation: who is told of its wait, and what it
// says when it waited in vain.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace dao {

// What a write that waited in vain for another user's long operation (3261) tells the user.
QString WriteBusyText();

// While one stands, a read of this thread outside a transaction that finds the file held whole by
// another user's long operation waits for it as a write does: told through SetWriteWait, for as
// long as a write waits, given up when the told says so (then 3262). For the reads a save or
// delete makes before it writes, and those a window makes before it can save; every other read
// waits its short time unseen.
class ReadsBeforeWrite {
public:
    ReadsBeforeWrite();
    ~ReadsBeforeWrite();
    ReadsBeforeWrite(const ReadsBeforeWrite&) = delete;
    ReadsBeforeWrite& operator=(const ReadsBeforeWrite&) = delete;
    // One stands on this thread.
    static bool Active();
};

namespace DBEngine {

// As SetOpenWait, for a write transaction queueing behind another user's save (BeginTrans): told
// every tenth of a second while it waits, and once more with -1; false gives the write up (3261).
// Unset, a write waits its whole time without a word.
OpenWait SetWriteWait(OpenWait wait);

}  // namespace DBEngine

}  // namespace dao
