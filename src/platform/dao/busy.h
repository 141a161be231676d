// A write that queues behind another user's long operation: who is told of its wait, and what it
// says when it waited in vain.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace dao {

// What a write that waited in vain for another user's long operation (3261) tells the user.
QString WriteBusyText();

namespace DBEngine {

// As SetOpenWait, for a write transaction queueing behind another user's save (BeginTrans): told
// every tenth of a second while it waits, and once more with -1; false gives the write up (3261).
// Unset, a write waits its whole time without a word.
OpenWait SetWriteWait(OpenWait wait);

}  // namespace DBEngine

}  // namespace dao
