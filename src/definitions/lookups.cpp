#include "definitions/lookups.h"

#include "platform/dao/readable.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "session/session.h"

#include <stdexcept>

namespace definitions {

std::optional<bool> JestDokument(dao::Database& db) {
    // Asked for by the user to open the register wizard: a busy file waited for visibly and told
    // as a window not opened.
    const core::ReadStep krok(core::Odczyt::Okno);
    try {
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
    if (indfpl <= 0) return false;
    core::WaitCursor busy;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT BezTerminu FROM swfpl WHERE indfpl = ?"),
                               dao::RecordsetType::ForwardOnly, {indfpl});
    const bool bez = !rs->IsEOF() && dao::CzytajPrzelacznik(rs->Get(QStringLiteral("BezTerminu"))).wartosc.toBool();
    rs->Close();
    return bez;
}

std::optional<bool> BezTerminuKrok(const QString& tag, qint32 indfpl) {
    const core::ReadStep krok;
    const auto db = session::state().BazaDanych;
    try {
        return db && JestBezTerminu(*db, indfpl);
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return std::nullopt;
    }
}

bool OdczytRachStandard(dao::Database& db, qint32 indrum, const QString& numer, RachunekDruk& druk) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db.OpenRecordset(
            QStringLiteral("SELECT swumo.RachStandard, swumo.RachDrukPot, swumo.RachDrukRach, swumo.RachDrukWyp, "
                           "swumo.RachDrukOsw, swumo.RachDrukStr FROM umumo, swumo "
                           "WHERE umumo.Indumo = swumo.Indumo AND umumo.Indrum = ? AND umumo.numer = ?"),
            dao::RecordsetType::ForwardOnly, {indrum, numer});
        if (rs->IsEOF()) {
            rs->Close();
            return false;
        }
        const auto flag = [&](const char* column) {
            return dao::CzytajPrzelacznik(rs->Get(QLatin1String(column))).wartosc.toBool();
        };
        druk = {flag("RachDrukPot"), flag("RachDrukRach"), flag("RachDrukWyp"), flag("RachDrukOsw"),
                flag("RachDrukStr")};
        const bool standard = flag("RachStandard");
        rs->Close();
        return standard;
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
}

QString AutorDokumentu(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer) {
    const QString sql = t.dokumenty == kUmowy.dokumenty
                            ? QStringLiteral("SELECT Indoso FROM umumo WHERE Indrum = ? AND numer = ?")
                            : QStringLiteral("SELECT Indoso FROM umrch WHERE Indrum = ? AND numer = ?");
    if (t.dokumenty != kUmowy.dokumenty && t.dokumenty != kRachunki.dokumenty)
        throw std::invalid_argument("AutorDokumentu: unknown table");
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, {indrum, numer});
    const QString autor = rs->IsEOF() ? QString() : rs->Get(0).toString().trimmed();
    rs->Close();
    return autor;
}

void KarUMRCHRefresh() { core::FormBroadcast(core::FormByName(QStringLiteral("karUMRCH")), "KarRefresh", {true}); }

void KarUMUMORefresh() { core::FormBroadcast(core::FormByName(QStringLiteral("karUMUMO")), "KarRefresh", {true}); }

}  // namespace definitions
