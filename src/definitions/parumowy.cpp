#include "definitions/parumowy.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/shell.h"
#include "core/zmieniony.h"
#include "platform/dao/busy.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"

#include <stdexcept>

namespace definitions {

std::optional<dao::Currency> KwotaLimitu(const QString& tekst) {
    const auto kwota = dao::Currency::tryFromText(tekst.trimmed());
    if (!kwota || *kwota < dao::Currency{}) return std::nullopt;
    return kwota;
}

QString KwotaTekst(const dao::Currency& kwota) {
    return kwota.format(2, ui::UsePolish() ? u"," : u".", u"", u"-");
}

session::ParametryUmow ParametryUmowCzytaj(dao::Database& db, QString* kwotaZapisana) {
    session::ParametryUmow p;
    p.ParUmoZaoPodst = core::LeadingNumber(core::BaseParValue(db, kKluczZaoPodst, QStringLiteral("0"))) != 0;
    const QString kwota = core::BaseParValue(db, kKluczKwota8A, QStringLiteral("0"));
    if (kwotaZapisana) *kwotaZapisana = kwota;
    if (const auto k = dao::Currency::tryFromText(kwota.trimmed())) {
        p.ParUmoKwota8A = *k;
        p.ParUmoOdczytane = true;
    } else {
        ui::MsgBox(kKwotaNieczytelna.arg(kwota), ui::Buttons::Ok, ui::Icon::Warning);
    }
    return p;
}

std::optional<dao::Currency> ParametryUmowSprawdz(const QString& kwota) {
    bool zaDuza = false;
    try {
        zaDuza = !dao::KwotaDopuszczalna(dao::Currency::fromText(kwota.trimmed()));
    } catch (const std::overflow_error&) {
        zaDuza = true;
    } catch (const std::exception&) {
    }
    if (zaDuza) {
        ui::MsgBox(dao::KwotaPozaZakresem(kPoleKwota8A), ui::Buttons::Ok, ui::Icon::Warning);
        return std::nullopt;
    }
    const auto k = KwotaLimitu(kwota);
    if (!k) ui::MsgBox(kKwotaNiepoprawna, ui::Buttons::Ok, ui::Icon::Warning);
    return k;
}

core::BaseParStan ParametryUmowStan(dao::Database& db) {
    return core::BaseParStanCzytaj(db, {kKluczKwota8A, kKluczZaoPodst});
}

bool ParametryUmowZapisz(dao::Database& db, const QString& kwota, bool zaokraglaj, core::BaseParStan* stan) {
    const dao::ReadsBeforeWrite przedZapisem;
    // The parameters steer every later bill of every register: as closing a month, they need edit
    // rights on every register.
    if (!session::SprawdzKazdyRejestr()) return false;
    const auto k = ParametryUmowSprawdz(kwota);
    if (!k) return false;
    if (!core::BaseParSave(db,
                           {{kKluczKwota8A, KwotaTekst(*k)},
                            {kKluczZaoPodst, zaokraglaj ? QStringLiteral("1") : QStringLiteral("0")}},
                           stan, core::ZmienionePrzezInnego(QStringLiteral("Parametry umów"))))
        return false;
    session::ParametryUmow p;
    p.ParUmoKwota8A = *k;
    p.ParUmoZaoPodst = zaokraglaj;
    p.ParUmoOdczytane = true;
    session::UstawParametryUmow(p);
    return true;
}

}  // namespace definitions
