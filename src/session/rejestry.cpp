#include "session/rejestry.h"

#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

namespace session {
namespace {

// A dbpar value of the open database without storing anything; nullopt when it cannot be read.
std::optional<QString> parametr(const QString& key) {
    const State& s = state();
    if (!s.BazaPolaczona || !s.BazaDanych || !s.BazaDanych->IsOpen()) return std::nullopt;
    try {
        auto rs = s.BazaDanych->OpenRecordset(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                                              dao::RecordsetType::ForwardOnly, {key.left(50)});
        QString value;
        if (!rs->IsEOF()) {
            const dao::Value v = rs->Get(0);
            if (!dao::IsNull(v)) value = v.toString();
        }
        rs->Close();
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

QString KluczUpr(const QString& user, const QString& table) { return QStringLiteral("UPR") + user + table; }
QString KluczWyk(const QString& user, const QString& table) { return QStringLiteral("WYK") + user + table; }
QString KluczWlasne(const QString& user) { return QStringLiteral("USERED") + user; }

Dostep DostepZList(const QString& upr, const QString& wyk, qint64 id) {
    const QString nr = QString::number(id);
    const QString u = QStringLiteral(" ,") + upr;
    if (u.contains(QLatin1Char(',') + nr + QStringLiteral("e,"))) return Dostep::Edycja;
    if (u.contains(QLatin1Char(',') + nr + QStringLiteral("p,"))) return Dostep::Podglad;
    if ((QStringLiteral(" ,") + wyk).contains(QLatin1Char(',') + nr + QLatin1Char(','))) return Dostep::Brak;
    return Dostep::WgUprawnien;
}

Dostep DostepDoRejestru(qint64 indrum) {
    const QString user = state().UzytkownikId;
    const std::optional<QString> upr = parametr(KluczUpr(user));
    const std::optional<QString> wyk = parametr(KluczWyk(user));
    if (!upr || !wyk) return Dostep::Brak;
    return DostepZList(*upr, *wyk, indrum);
}

bool MozeEdytowacRejestr(qint64 indrum) {
    if (!MozeEdytowac()) return false;
    const Dostep d = DostepDoRejestru(indrum);
    return d == Dostep::WgUprawnien || d == Dostep::Edycja;
}

bool TylkoWlasneDokumenty() {
    const std::optional<QString> v = parametr(KluczWlasne(state().UzytkownikId));
    return !v || v->trimmed() == QLatin1String("1");
}

bool MozeZmienicDokument(qint64 indrum, const QString& autor) {
    if (!MozeEdytowacRejestr(indrum)) return false;
    if (autor.isEmpty() || !TylkoWlasneDokumenty()) return true;
    return autor.compare(state().UzytkownikId, Qt::CaseInsensitive) == 0;
}

bool SprawdzDokument(qint64 indrum, const QString& autor) {
    if (MozeZmienicDokument(indrum, autor)) return true;
    ui::MsgBox(MozeEdytowacRejestr(indrum) ? kTylkoWlasne : kRejestrBezEdycji, ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

}  // namespace session
