#include "session/rejestry.h"
#include "session/wykluczenia.h"

#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QRegularExpression>

#include <functional>

namespace session {
namespace {

ZglaszanieZajetego& zglaszanie() {
    static ZglaszanieZajetego z;
    return z;
}

// Another user's long operation kept the file from being read: nothing is known of the rights yet.
bool zajety(const dao::DaoError& e) { return e.number == dao::ErrTableLocked || e.number == dao::ErrFileBusy; }

// A dbpar value of the open database without storing anything; nullopt when it cannot be read,
// which is "no". A busy file is not read at all: its error goes on to the caller.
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
    } catch (const dao::DaoError& e) {
        if (zajety(e)) throw;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Runs a check that tells the user why it refuses; a busy file met by its reads is told as the
// write it guards would tell it, and refuses too.
bool sprawdz(const QString& tag, const std::function<bool()>& check) {
    try {
        return check();
    } catch (const dao::DaoError& e) {
        if (!zajety(e)) throw;
        if (const ZglaszanieZajetego& z = zglaszanie()) z(tag, e);
        return false;
    }
}

}  // namespace

void UstawZglaszanieZajetego(ZglaszanieZajetego z) { zglaszanie() = std::move(z); }

QString KluczUpr(const QString& user, const QString& table) { return QStringLiteral("UPR") + user + table; }
QString KluczWyk(const QString& user, const QString& table) { return QStringLiteral("WYK") + user + table; }
QString KluczWlasne(const QString& user) { return QStringLiteral("USERED") + user; }

std::optional<QList<qint64>> WykluczeniaZListy(const QString& wyk) {
    // Only the form the register access dialog writes.
    static const QRegularExpression kWyk(QStringLiteral("^(?:[1-9][0-9]*,)*$"));
    if (!kWyk.match(wyk).hasMatch()) return std::nullopt;
    QList<qint64> ids;
    for (const QString& part : wyk.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        ids.append(part.toLongLong(&ok, 10));
        if (!ok) return std::nullopt;
    }
    return ids;
}

Dostep DostepZList(const QString& upr, const QString& wyk, qint64 id) {
    // Only the forms the register access dialog writes are read; a list that is anything else
    // cannot be told, and then no register of it may be used.
    static const QRegularExpression kUpr(QStringLiteral("^(?:[1-9][0-9]*[ep],)*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!kUpr.match(upr).hasMatch() || !WykluczeniaZListy(wyk)) return Dostep::Brak;
    const QString nr = QString::number(id);
    const QString u = QStringLiteral(" ,") + upr.toLower();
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

bool MozeEdytowacKazdyRejestr() {
    if (!MozeEdytowac()) return false;
    const QString user = state().UzytkownikId;
    const std::optional<QString> upr = parametr(KluczUpr(user));
    const std::optional<QString> wyk = parametr(KluczWyk(user));
    if (!upr || !wyk) return false;
    // Register 0 is no register: the lists answer only whether they are readable.
    return DostepZList(*upr, *wyk, 0) == Dostep::WgUprawnien && !upr->contains(QLatin1Char('p'), Qt::CaseInsensitive) &&
           wyk->isEmpty();
}

namespace {

// Every document in reach belongs to the user, or he may change anyone's; else tells him.
bool sprawdzDokumenty(qint64 indrum, int miesiac, int rok) {
    const std::shared_ptr<dao::Database> db = state().BazaDanych;
    if (db && MozeZmienicDokumenty(*db, indrum, miesiac, rok)) return true;
    ui::MsgBox(kObceDokumenty, ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

}  // namespace

bool SprawdzRejestr(qint64 indrum) {
    return sprawdz(QStringLiteral("SprawdzRejestr"), [&] {
        if (!SprawdzUprawnienia(true)) return false;
        if (!MozeEdytowacRejestr(indrum)) {
            ui::MsgBox(kRejestrBezEdycji, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        return sprawdzDokumenty(indrum, 0, 0);
    });
}

bool SprawdzKazdyRejestr(int miesiac, int rok) {
    return sprawdz(QStringLiteral("SprawdzKazdyRejestr"), [&] {
        if (!SprawdzUprawnienia()) return false;
        if (!MozeEdytowacKazdyRejestr()) {
            ui::MsgBox(kNieKazdyRejestr, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        return rok == 0 || sprawdzDokumenty(0, miesiac, rok);
    });
}

bool WlasneWlaczone(const QString& wartosc) {
    // "0" or nothing stored is off; "1", and any value the users dialog does not write, is on.
    return !wartosc.isEmpty() && wartosc != QLatin1String("0");
}

bool TylkoWlasneDokumenty() {
    const std::optional<QString> v = parametr(KluczWlasne(state().UzytkownikId));
    return !v || WlasneWlaczone(*v);
}

bool MozeZmienicDokument(qint64 indrum, const QString& autor) {
    if (!MozeEdytowacRejestr(indrum)) return false;
    if (autor.isEmpty() || !TylkoWlasneDokumenty()) return true;
    return autor.compare(state().UzytkownikId, Qt::CaseInsensitive) == 0;
}

bool MozeZmienicDokumenty(dao::Database& db, qint64 indrum, int miesiac, int rok) {
    if (!TylkoWlasneDokumenty()) return true;
    try {
        QString warunek = QStringLiteral("Indoso IS NOT NULL");
        dao::Params p;
        if (indrum != 0) {
            warunek += QStringLiteral(" AND Indrum = ?");
            p << indrum;
        }
        if (rok != 0) {
            warunek += QStringLiteral(" AND Rok = ? AND Miesiac = ?");
            p << rok << miesiac;
        }
        auto rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCT Indoso FROM umumo WHERE %1 UNION "
                                                  "SELECT DISTINCT Indoso FROM umrch WHERE %1").arg(warunek),
                                   dao::RecordsetType::ForwardOnly, p + p);
        bool obce = false;
        for (; !obce && !rs->IsEOF(); rs->MoveNext()) {
            const QString autor = rs->Get(0).toString().trimmed();
            obce = !autor.isEmpty() && autor.compare(state().UzytkownikId, Qt::CaseInsensitive) != 0;
        }
        rs->Close();
        return !obce;
    } catch (const dao::DaoError& e) {
        if (zajety(e)) throw;
        return false;
    } catch (...) {
        return false;
    }
}

bool SprawdzDokument(qint64 indrum, const QString& autor) {
    return sprawdz(QStringLiteral("SprawdzDokument"), [&] {
        if (MozeZmienicDokument(indrum, autor)) return true;
        ui::MsgBox(MozeEdytowacRejestr(indrum) ? kTylkoWlasne : kRejestrBezEdycji, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    });
}

bool WidokUprawnien(const std::function<bool()>& pytanie) {
    try {
        return pytanie();
    } catch (const dao::DaoError& e) {
        if (!zajety(e)) throw;
        return MozeEdytowac();
    }
}

}  // namespace session
