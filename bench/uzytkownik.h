// Another copy of the program saving as one user, for the benchmarks of several users: a user who
// answers every question Yes, and the session and the contract its saves start from.
#pragma once

#include "contracts/zapis.h"
#include "core/database.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "session/rights.h"
#include "session/session.h"

namespace bench {

// A user who answers every question Yes (and every notice OK), and is counted.
class Tak : public ui::ScriptedResponder {
public:
    ui::Answer message(const ui::Message& m) override {
        ScriptedResponder::message(m);
        return m.buttons == ui::Buttons::YesNo || m.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes
                                                                                         : ui::Answer::Ok;
    }
};

inline dao::Value Jeden(dao::Database& db, const QString& sql, const dao::Params& params = {}) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const dao::Value v = rs->IsEOF() ? dao::Null() : rs->Get(0);
    rs->Close();
    return v;
}

// Logs user `id` in with edit rights and connects `path`; the first register, numbering by itself,
// and the month of `dzis` are chosen. `wzor` is the contract every save starts from. False when the
// file does not connect.
inline bool Uzytkownik(const QString& path, const QString& haslo, const QString& id, const QDate& dzis,
                       const QString& przedmiot, qint32& rejestr, contracts::PolaUmowy& wzor) {
    session::Zaloguj({.UzytkownikId = id, .UzytkownikPoziom = QStringLiteral("E+W")});
    session::UstawWpisZrodlo([] { return std::optional<bool>(false); });
    if (!core::BaseConnect(path, haslo)) return false;
    dao::Database& db = *session::state().BazaDanych;
    rejestr = Jeden(db, QStringLiteral("SELECT MIN(Indrum) FROM swrum")).toInt();
    session::UstawRejestr({.RejestrId = rejestr, .RejestrNumAuto = true, .RejestrNumEdycja = false});
    session::UstawOkres({qint16(dzis.month()), qint16(dzis.year())});
    wzor.data = dzis;
    wzor.dataod = dzis;
    wzor.datado = dzis.addDays(30);
    wzor.wartBrutto = dao::Currency::fromInteger(1000);
    wzor.przedmiot = przedmiot;
    wzor.indumo = Jeden(db, QStringLiteral("SELECT Indumo FROM swumo WHERE symbol = 'UZ'")).toInt();
    wzor.indbio = Jeden(db, QStringLiteral("SELECT MIN(Indbio) FROM swbio")).toInt();
    wzor.nazbio = QStringLiteral("Zleceniobiorca");
    wzor.adrbio = QStringLiteral("Adres");
    return true;
}

}  // namespace bench
