// The program's waits for a busy file, installed as its start installs them (the user gives a wait
// up at once in a headless run) and taken away again when the test's scope ends.
#pragma once

#include "core/database.h"
#include "platform/dao/dao.h"

#include <QScopeGuard>

namespace testsupport {

[[nodiscard]] inline auto CzekanieProgramu() {
    core::BaseWaitInstall();
    return qScopeGuard([] {
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
        dao::DBEngine::SetReadWait(nullptr);
    });
}

}  // namespace testsupport
