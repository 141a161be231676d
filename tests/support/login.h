// Logs a test user into the session with a rights level; `tylkoOdczyt` stands for the read-only flag
// of the current database entry, `admin` for the administrator flag. Header only: suites that use
// it already link the session.
#pragma once

#include "session/rights.h"
#include "session/session.h"

#include <QString>

#include <optional>

namespace testsupport {

inline void Zaloguj(const QString& id, const QString& poziom, bool tylkoOdczyt = false, bool admin = false) {
    session::Uzytkownik u;
    u.UzytkownikId = id;
    u.UzytkownikPoziom = poziom;
    u.UzytkownikAdmin = admin;
    session::Zaloguj(u);
    session::UstawWpisZrodlo([tylkoOdczyt] { return std::optional<bool>(tylkoOdczyt); });
}

}  // namespace testsupport
