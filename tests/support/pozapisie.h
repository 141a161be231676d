// Another user's long operation that takes the company file right after a save of this program's
// is committed: what the save reads after its write then meets a busy file.
#pragma once

#include "platform/dao/dao_internal.h"
#include "support/dlugaoperacja.h"

#include <QScopeGuard>

#include <functional>
#include <optional>

namespace testsupport {

// Runs `akcja`; right after the first commit it makes, `inny` takes the file at `path` whole and
// holds it until the test lets it go.
inline void ZajetyPoZapisie(std::optional<DlugaOperacja>& inny, const QString& path, const std::function<void()>& akcja) {
    dao::detail::committedHook() = [&] {
        if (!inny) inny.emplace(path);
    };
    const auto bezHaka = qScopeGuard([] { dao::detail::committedHook() = nullptr; });
    akcja();
}

}  // namespace testsupport
