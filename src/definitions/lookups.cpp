/*
 * Reads single values for the register, contract and bill windows: whether any contract definition
 * exists, whether a payment form needs a due date, how a contract's bill is printed and who saved
 * a document. It also asks the open contract and bill lists to refresh. JestDokument and
 * BezTerminuKrok catch and report their errors and return nullopt; the others let exceptions reach
 * the caller. Each recordset is closed before a normal return, and OdczytRachStandard also closes
 * it quietly when a read throws.
 */
#include "definitions/lookups.h"

#include "platform/dao/readable.h"
#include "core/errorshow.h"
#include "core/fieldlabels.h"
#include "core/forms.h"
#include "session/session.h"

#include <stdexcept>

namespace definitions {

std::optional<bool> JestDokument(dao::Database& db) {
    // Asked for by the user to open the register wizard: a busy file waited for visibly and told
    // as a window not opened.
    const core::ReadStep krok(core::Odczyt::Okno);
    try {
        // One row is enough to answer whether any definition exists.
        auto rs = db.OpenRecordset(QStringLiteral("SELECT Indumo FROM swumo LIMIT 1"), dao::RecordsetType::ForwardOnly);
        const bool jest = !rs->IsEOF();
        rs->Close();
        return jest;
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("JestDokument"), e);
        return std::nullopt;
    }
}

bool JestBezTerminu(dao::Database& db, qint32 indfpl) {
    // An id of 0 or less is answered false without a query.
    if (indfpl <= 0) return false;
    core::WaitCursor busy;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT BezTerminu FROM swfpl WHERE indfpl = ?"),
                               dao::RecordsetType::ForwardOnly, {indfpl});
    // A missing row or a switch that reads false both give false.
    const bool bez = !rs->IsEOF() && dao::CzytajPrzelacznik(rs->Get(QStringLiteral("BezTerminu"))).wartosc.toBool();
    rs->Close();
    return bez;
}

std::optional<bool> BezTerminuKrok(const QString& tag, qint32 indfpl) {
    const core::ReadStep krok;
    const auto db = session::state().BazaDanych;
    try {
        // With no database the answer is false, not nullopt.
        return db && JestBezTerminu(*db, indfpl);
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return std::nullopt;
    }
}

QString DefinicjaNieczytelnaKomunikat(const QString& czego, const QString& definicja, const QString& pole) {
    return QStringLiteral("Nie można %1: definicja umowy „%2” ma w polu „%3” wartość, której program nie może "
                          "odczytać. Popraw definicję umowy.")
        .arg(czego, definicja, pole);
}

void SprawdzPrzelacznikDefinicji(const dao::Recordset& rs, const char* kolumna, const QString& czego) {
    // A readable switch returns at once; only an unreadable one builds the message.
    if (!dao::CzytajPrzelacznik(rs.Get(QLatin1String(kolumna))).nieczytelna) return;
    QStringList nazwa;
    // Symbol and name, each trimmed and kept only when not empty, are joined with " - "; a symbol
    // "A" with an empty name gives "A".
    for (const char* n : {"symbol", "nazwa"})
        if (const QString t = dao::GetReadable(rs, rs.FieldIndex(QLatin1String(n))).toString().trimmed(); !t.isEmpty())
            nazwa << t;
    throw DefinicjaNieczytelna(DefinicjaNieczytelnaKomunikat(
        czego, nazwa.join(QStringLiteral(" - ")), core::FieldLabel(QStringLiteral("swumo"), QLatin1String(kolumna))));
}

bool OdczytRachStandard(dao::Database& db, qint32 indrum, const QString& numer, RachunekDruk& druk) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db.OpenRecordset(
            QStringLiteral("SELECT swumo.RachStandard, swumo.RachDrukPot, swumo.RachDrukRach, swumo.RachDrukWyp, "
                           "swumo.RachDrukOsw, swumo.RachDrukStr, swumo.symbol, swumo.nazwa FROM umumo, swumo "
                           "WHERE umumo.Indumo = swumo.Indumo AND umumo.Indrum = ? AND umumo.numer = ?"),
            dao::RecordsetType::ForwardOnly, {indrum, numer});
        // No matching contract: false, and druk keeps what it held.
        if (rs->IsEOF()) {
            rs->Close();
            return false;
        }
        // Each switch is first checked as readable, so an unreadable one throws
        // DefinicjaNieczytelna instead of being read as false.
        const auto flag = [&](const char* column) {
            SprawdzPrzelacznikDefinicji(*rs, column, QStringLiteral("wydrukować rachunku"));
            return dao::CzytajPrzelacznik(rs->Get(QLatin1String(column))).wartosc.toBool();
        };
        // Which printout first: a standard bill's parts matter only to it.
        const bool standard = flag("RachStandard");
        // The print parts are read and checked only for a standard bill.
        if (standard)
            druk = {flag("RachDrukPot"), flag("RachDrukRach"), flag("RachDrukWyp"), flag("RachDrukOsw"),
                    flag("RachDrukStr")};
        rs->Close();
        return standard;
    } catch (...) {
        // The recordset is closed quietly before the exception goes on to the caller.
        dao::CloseQuietly(rs);
        throw;
    }
}

QString AutorDokumentu(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer) {
    // Only the contract and bill tables are accepted; any other value throws before a query is
    // made.
    const QString sql = t.dokumenty == kUmowy.dokumenty
                            ? QStringLiteral("SELECT Indoso FROM umumo WHERE Indrum = ? AND numer = ?")
                            : QStringLiteral("SELECT Indoso FROM umrch WHERE Indrum = ? AND numer = ?");
    if (t.dokumenty != kUmowy.dokumenty && t.dokumenty != kRachunki.dokumenty)
        throw std::invalid_argument("AutorDokumentu: unknown table");
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, {indrum, numer});
    // The first column, trimmed; no row gives an empty string.
    const QString autor = rs->IsEOF() ? QString() : rs->Get(0).toString().trimmed();
    rs->Close();
    return autor;
}

// Both refreshes send KarRefresh with true to the list form of that name.
void KarUMRCHRefresh() { core::FormBroadcast(core::FormByName(QStringLiteral("karUMRCH")), "KarRefresh", {true}); }

void KarUMUMORefresh() { core::FormBroadcast(core::FormByName(QStringLiteral("karUMUMO")), "KarRefresh", {true}); }

}  // namespace definitions
