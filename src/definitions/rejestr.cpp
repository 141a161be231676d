#include "definitions/rejestr.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/shell.h"

namespace definitions {

namespace {

void clearRegister() {
    State& s = state();
    s.RejestrId = 0;
    s.RejestrNazwa.clear();
    s.RejestrDokumenty.clear();
    s.RejestrNumAuto = false;
    s.RejestrNumEdycja = false;
}

}  // namespace

State& state() {
    static State s;
    return s;
}

void ResetState() { state() = State(); }

void RejestrOdczyt(dao::Database& database, const QVariant& value) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        bool ok = false;
        const qint64 id = value.isValid() ? value.toLongLong(&ok) : 0;
        if (!ok || id <= 0) {
            clearRegister();
            return;
        }
        rs = database.OpenRecordset(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"),
                                    dao::RecordsetType::Snapshot, {id});
        if (rs->IsEOF() || core::RstToText(*rs, QStringLiteral("NumSzablon")).isEmpty()) {
            rs->Close();
            clearRegister();
            return;
        }
        State& s = state();
        s.RejestrId = qint32(rs->Get(QStringLiteral("Indrum")).toLongLong());
        s.RejestrNazwa = core::RstToText(*rs, QStringLiteral("nazwa"));
        s.RejestrDokumenty = core::RstToText(*rs, QStringLiteral("Dokumenty"));
        s.RejestrNumAuto = rs->Get(QStringLiteral("NumAuto")).toInt() != 0;
        s.RejestrNumEdycja = rs->Get(QStringLiteral("NumEdycja")).toInt() != 0;
        rs->Close();
    } catch (const std::exception& e) {
        try {
            if (rs && rs->IsOpen()) rs->Close();
        } catch (...) {
        }
        core::ErrorShow(QStringLiteral("OdczytUmRejestr"), e);
    }
}

void OkresUstaw(const QVariant& value) {
    int month = 0;
    int year = 0;
    core::OkresParse(value.isValid() ? dao::Value(value.toString()) : dao::Null(), month, year);
    state().OkresMiesiac = qint16(month);
    state().OkresRok = qint16(year);
}

void ParametryUmowOdczyt(dao::Database& database) {
    State& s = state();
    const QString zao = core::BaseParRead(database, QStringLiteral("UmoZaoPodst"), QStringLiteral("0"));
    s.ParUmoZaoPodst = core::LeadingNumber(zao) != 0;
    // Read as the exact amount it was written as ("200,50" or "200.50"), never through a double.
    const QString kwota = core::BaseParRead(database, QStringLiteral("UmoKwota8A"), QStringLiteral("0"));
    if (const auto value = dao::Currency::tryFromText(kwota)) s.ParUmoKwota8A = *value;
}

}  // namespace definitions
