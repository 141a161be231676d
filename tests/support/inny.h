// Another user of the same company file, for the tests of saves that several users make at once:
// a statement on the other user's own connection, and an action taken while a question is open.
#pragma once

#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"

#include <functional>

namespace testsupport {

// Runs `sql` on the other user's connection: the Jet number it failed with, 0 when it went through.
inline int Inny(dao::Database& inny, const QString& sql, const dao::Params& params = {}) {
    try {
        inny.Execute(sql, params);
    } catch (const dao::DaoError& e) {
        return e.number;
    }
    return 0;
}

// `akcja` runs once, while the first question whose text starts with `pytanie` is open.
inline void Wtedy(ui::ScriptedResponder& user, const QString& pytanie, std::function<void()> akcja) {
    user.setOnMessage([pytanie, akcja = std::move(akcja), raz = true](const ui::Message& m) mutable {
        if (raz && m.text.startsWith(pytanie)) {
            raz = false;
            akcja();
        }
    });
}

}  // namespace testsupport
