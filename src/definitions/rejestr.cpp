/*
 * Loads the current register, the period and the contract parameters into the session.
 * RejestrOdczyt reads the register row and its numbering inside one BaseReadBeforeSave step,
 * keeping the results in locals. Only once that step succeeds does it copy the numbering into the
 * file-level numeracja and pass the register to session::UstawRejestr, so a failed read changes
 * neither.
 */
#include "definitions/rejestr.h"

#include "definitions/parumowy.h"

#include <limits>
#include <optional>

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/shell.h"
#include "session/session.h"

namespace definitions {

namespace {
// The numbering filled by the last successful RejestrOdczyt. RejestrNumeracja returns a reference
// to it, so a caller holding that reference sees later reads.
NumeracjaRejestru numeracja;
}

const NumeracjaRejestru& RejestrNumeracja() { return numeracja; }

bool RejestrOdczyt(dao::Database& database, const QVariant& value) {
    std::optional<session::Rejestr> r;  // nothing: no current register
    std::optional<NumeracjaRejestru> n;  // nothing: the numbering kept as it was
    const bool odczytany = core::BaseReadBeforeSave(QStringLiteral("OdczytUmRejestr"), [&] {
        bool ok = false;
        const qint64 id = value.isValid() ? value.toLongLong(&ok) : 0;
        // An id that does not convert or lies outside 1..INT32_MAX leaves both optionals empty.
        // For example id 0 clears the current register and leaves numeracja as it was.
        if (!ok || id <= 0 || id > std::numeric_limits<qint32>::max()) return;
        // Starts from the current numbering, so the template read works on a copy and numeracja
        // changes only after the step succeeded.
        n = numeracja;
        if (!NumerSzablonOdczyt(database, QStringLiteral("swrum"), qint32(id), *n)) return;
        auto rs = database.OpenRecordset(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"),
                                         dao::RecordsetType::Snapshot, {id});
        if (!rs->IsEOF()) {
            r = session::state();
            r->RejestrId = qint32(rs->Get(QStringLiteral("Indrum")).toLongLong());
            r->RejestrNazwa = core::RstToText(*rs, QStringLiteral("nazwa"));
            r->RejestrDokumenty = core::RstToText(*rs, QStringLiteral("Dokumenty"));
            r->RejestrNumAuto = n->NumAuto;
            r->RejestrNumEdycja = n->NumEdycja;
        }
        rs->Close();
    });
    if (!odczytany) return false;
    if (n) numeracja = *n;
    // With no row found r stays empty, and the default Rejestr clears the current register.
    session::UstawRejestr(r.value_or(session::Rejestr()));
    return true;
}

void OkresUstaw(const QVariant& value) {
    int month = 0;
    int year = 0;
    core::OkresParse(value.isValid() ? dao::Value(value.toString()) : dao::Null(), month, year);
    session::UstawOkres({qint16(month), qint16(year)});
}

bool ParametryUmowOdczyt(dao::Database& database) {
    session::ParametryUmow p;
    const bool odczytane =
        core::BaseReadBeforeSave(QStringLiteral("ParametryUmowOdczyt"), [&] { p = ParametryUmowCzytaj(database); });
    session::UstawParametryUmow(p);
    // Both the read step and the parameters' own read flag must hold. The session still receives
    // p, even when it is unread.
    return odczytane && p.ParUmoOdczytane;
}

}  // namespace definitions
