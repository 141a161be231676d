/*
 * Parses, checks, reads and saves the PIT-8A limit and the rounding switch of the contract
 * parameters. KwotaLimitu parses a non-negative amount, and KwotaZapisana adds the amount-box
 * range that every stored value must meet. ParametryUmowCzytaj reads both values and warns about
 * any it cannot take. ParametryUmowZapisz checks rights and the typed limit, stores both against
 * the state in `stan`, and only after a successful store pushes the values into the session.
 */
#include "definitions/parumowy.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/shell.h"
#include "core/zmieniony.h"
#include "platform/dao/busy.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"

#include <cmath>
#include <stdexcept>

namespace definitions {

std::optional<dao::Currency> KwotaLimitu(const QString& tekst) {
    const auto kwota = dao::Currency::tryFromText(tekst.trimmed());
    // Zero is a valid limit; negative amounts are refused.
    if (!kwota || *kwota < dao::Currency{}) return std::nullopt;
    return kwota;
}

std::optional<dao::Currency> KwotaZapisana(const QString& tekst) {
    const auto kwota = KwotaLimitu(tekst);
    if (!kwota || !dao::KwotaDopuszczalna(*kwota)) return std::nullopt;
    return kwota;
}

QString KwotaTekst(const dao::Currency& kwota) {
    // No grouping separator: 1234.5 becomes "1234,50" with Polish settings and "1234.50"
    // otherwise.
    return kwota.format(2, ui::UsePolish() ? u"," : u".", u"", u"-");
}

std::optional<bool> ZaoPodstWartosc(const QString& tekst) {
    bool liczba = false;
    const double v = tekst.trimmed().toDouble(&liczba);
    if (!liczba || !std::isfinite(v)) return std::nullopt;
    // "0" and "0.0" give false, any other finite number gives true, and "abc" or "inf" give
    // nullopt.
    return v != 0;
}

session::ParametryUmow ParametryUmowCzytaj(dao::Database& db, QString* kwotaZapisana, bool* zaoPodstNieczytelne) {
    session::ParametryUmow p;
    const QString zaoPodst = core::BaseParValue(db, kKluczZaoPodst, QStringLiteral("0"));
    const std::optional<bool> zaokraglaj = ZaoPodstWartosc(zaoPodst);
    // An unreadable switch falls back to no rounding, but ParUmoOdczytane stays false.
    p.ParUmoZaoPodst = zaokraglaj.value_or(false);
    if (zaoPodstNieczytelne) *zaoPodstNieczytelne = !zaokraglaj;
    const QString kwota = core::BaseParValue(db, kKluczKwota8A, QStringLiteral("0"));
    if (kwotaZapisana) *kwotaZapisana = kwota;
    const auto k = KwotaZapisana(kwota);
    if (k) p.ParUmoKwota8A = *k;
    else ui::MsgBox(kKwotaNieczytelna.arg(kwota), ui::Buttons::Ok, ui::Icon::Warning);
    if (!zaokraglaj) ui::MsgBox(kZaoPodstNieczytelne.arg(zaoPodst), ui::Buttons::Ok, ui::Icon::Warning);
    p.ParUmoOdczytane = k && zaokraglaj;
    return p;
}

std::optional<dao::Currency> ParametryUmowSprawdz(const QString& kwota) {
    bool zaDuza = false;
    try {
        // fromText throws on overflow, which gets the out-of-range message. Other parse errors are
        // ignored here and left to KwotaLimitu, which reports them as not an amount.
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

bool ParametryUmowZapisz(dao::Database& db, const QString& kwota, std::optional<bool> zaokraglaj,
                         core::BaseParStan* stan) {
    // Held for the whole save, so the rights check and the store run under it.
    const dao::ReadsBeforeWrite przedZapisem;
    // The parameters steer every later bill of every register: as closing a month, they need edit
    // rights on every register.
    if (!session::SprawdzKazdyRejestr()) return false;
    const auto k = ParametryUmowSprawdz(kwota);
    if (!k) return false;
    core::BaseParWartosci wartosci{{kKluczKwota8A, KwotaTekst(*k)}};
    // Without a switch the key is left out, so the stored value is not overwritten.
    if (zaokraglaj) wartosci.append({kKluczZaoPodst, *zaokraglaj ? QStringLiteral("1") : QStringLiteral("0")});
    if (!core::BaseParSave(db, wartosci, stan, core::ZmienionePrzezInnego(QStringLiteral("Parametry umów"))))
        return false;
    // A rounding switch stored unreadable and not set stays so: bills are not computed until it is.
    session::ParametryUmow p;
    p.ParUmoKwota8A = *k;
    p.ParUmoZaoPodst = zaokraglaj.value_or(false);
    // Without a switch value the session keeps the parameters marked not read, so bills stay
    // uncomputed.
    p.ParUmoOdczytane = zaokraglaj.has_value();
    session::UstawParametryUmow(p);
    return true;
}

}  // namespace definitions
