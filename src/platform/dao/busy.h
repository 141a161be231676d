// A write that queues behind another user's long operation: who is told of its wait, and what it
// says when it waited in vain.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace dao {

// What a write that waited in vain for another user's long operation (3261) tells the user.
QString WriteBusyText();

// Whose reads stand: those of a save or delete (told as its write is told), or those of something
// the user asked to see (a window, a list, a printout), told as a read.
enum class ReadsFor { Write, Read };

// While one stands, a read of this thread outside a transaction that finds the file held whole by
// another user's long operation waits for it as a write does: told through SetWriteWait, for as
// long as a write waits, given up when the told says so (then 3262). Once such a wait (or a
// write's) has ended in vain, the later reads and writes under it try once without waiting: the
// user waits for a busy file once. For the reads a save or delete makes before it writes, those a
// window makes before it can save, and those the user starts (core::ReadStep); every other read
// waits its short time unseen.
class ReadsBeforeWrite {
public:
    // The outermost one standing decides whose reads they are: a read the user asked for inside a
    // save is the save's.
    explicit ReadsBeforeWrite(ReadsFor purpose = ReadsFor::Write);
    ~ReadsBeforeWrite();
    ReadsBeforeWrite(const ReadsBeforeWrite&) = delete;
    ReadsBeforeWrite& operator=(const ReadsBeforeWrite&) = delete;
    // One stands on this thread.
    static bool Active();
    // One stands on this thread and the outermost is a read's.
    static bool ForRead();
};

// While one stands, a read of this thread outside a transaction that finds the file held by
// another user tries once and fails at once (ErrFileBusy), unwaited and untold: for what the
// program reads on its own, unasked, and can do without, so that the window is never held for it.
// A ReadsBeforeWrite standing outside it is not asked to wait either.
class ReadsOnce {
public:
    ReadsOnce();
    ~ReadsOnce();
    ReadsOnce(const ReadsOnce&) = delete;
    ReadsOnce& operator=(const ReadsOnce&) = delete;
};

namespace DBEngine {

// As SetOpenWait, for a write transaction queueing behind another user's save (BeginTrans): told
// every tenth of a second while it waits, and once more with -1; false gives the write up (3261).
// Unset, a write waits its whole time without a word.
OpenWait SetWriteWait(OpenWait wait);
// Told instead of the write's wait while a read's ReadsBeforeWrite stands (see ForRead) and a read
// waits; a write's own wait is always the write's. Unset, such a read is told through the write's;
// with the write's unset, no wait is told.
OpenWait SetReadWait(OpenWait wait);

}  // namespace DBEngine

}  // namespace dao
