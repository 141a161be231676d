#include "databases/bazawlas.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "session/session.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace databases {

bool HasloBazyZmien(BazaWpis& wpis, const QString& nowe, const QString& tag) {
    const QString stare = session::state().BazaHaslo;
    bool zmienione = false;
    core::BaseDisconnect();
    if (core::BaseConnect(wpis.path, stare, false, true)) {
        try {
            session::state().BazaDanych->NewPassword(stare, nowe);
            zmienione = true;
        } catch (const std::exception& e) {
            core::ErrorShow(tag, e);
        }
        core::BaseDisconnect();
    }
    wpis.password = zmienione ? nowe : stare;
    if (!core::BaseConnect(wpis.path, wpis.password, wpis.readOnly) && zmienione) {
        // Reported by BaseConnect; the file keeps the password it was given.
    }
    return zmienione;
}

bool TrybBazyZmien(BazaWpis& wpis, bool archiwum) {
    // The mark and the mode change together: a mark the file did not take (reported by
    // BaseParSave) leaves the mode as it was.
    const auto zapiszTryb = [&] {
        const auto& db = session::state().BazaDanych;
        return !db || !db->IsOpen() ||
               core::BaseParSave(*db, kKluczTylkoOdczyt, archiwum ? QStringLiteral("1") : QStringLiteral("0"));
    };
    if (!wpis.readOnly && !zapiszTryb()) return false;  // switched on while still writable
    wpis.readOnly = !wpis.readOnly;
    bool ok = core::BaseConnect(wpis.path, wpis.password, wpis.readOnly);
    if (!ok) {
        wpis.readOnly = !wpis.readOnly;
        core::BaseConnect(wpis.path, wpis.password, wpis.readOnly);
    }
    if (!wpis.readOnly && !zapiszTryb() && ok) {
        // Switched off, the mark still on: read only again.
        wpis.readOnly = true;
        core::BaseConnect(wpis.path, wpis.password, wpis.readOnly);
        ok = false;
    }
    return ok;
}

qint64 WolneMiejsce(const QString& path) {
    const QStorageInfo dysk(QFileInfo(path).absolutePath());
    return dysk.isValid() ? dysk.bytesAvailable() : -1;
}

}  // namespace databases
