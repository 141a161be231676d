/*
 * Reads, stores and deletes one dictionary entry by its single key column, as a SlownikOpis
 * describes it. Each function opens its own recordset or statement and closes it before returning.
 * gdzieKlucz builds the key condition, and the key value is always bound as a parameter, never put
 * into the text.
 */
#include "contractors/slownik.h"

#include "contractors/swbio.h"
#include "core/fieldops.h"

namespace contractors {

namespace {

// The key column goes through dao::Identifier; its value is bound to the single placeholder.
QString gdzieKlucz(const SlownikOpis& opis) {
    return QStringLiteral(" WHERE ") + dao::Identifier(opis.klucz) + QStringLiteral(" = ?");
}

}  // namespace

std::optional<SlownikWiersz> SlownikOdczyt(dao::Database& db, const SlownikOpis& opis, const dao::Value& klucz) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + dao::Identifier(opis.tabela) + gdzieKlucz(opis),
                               dao::RecordsetType::Snapshot, {klucz});
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    SlownikWiersz w;
    // Names are lower-cased, so lookups must use lower case, e.g. "nazwa" for a column "Nazwa".
    for (int i = 0; i < rs->FieldCount(); ++i) w.insert(rs->Field(i).name.toLower(), rs->Get(i));
    rs->Close();
    return w;
}

std::optional<dao::Value> SlownikZapisz(dao::Database& db, const SlownikOpis& opis, bool nowy, const dao::Value& klucz,
                                        const QList<QPair<QString, dao::Value>>& wartosci) {
    // For a new entry the key is bound as a default dao::Value rather than an existing key; the
    // recordset then serves only AddNew.
    auto rs = db.OpenRecordset(SelectBezAutonumeru(db, opis.tabela) + gdzieKlucz(opis), dao::RecordsetType::Dynaset,
                               {nowy ? dao::Value() : klucz});
    try {
        if (nowy) {
            rs->AddNew();
        } else {
            // An entry removed since it was shown leaves the recordset empty; this ends as a
            // thrown DaoError, not as nullopt.
            if (rs->IsEOF()) throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
            rs->Edit();
        }
        for (const auto& [kolumna, wartosc] : wartosci) rs->Set(kolumna, wartosc);
        if (!core::RstCheck(db, *rs, opis.tag)) {
            rs->CancelUpdate();
            rs->Close();
            return std::nullopt;
        }
        rs->Update();
    } catch (...) {
        if (rs->IsOpen()) {
            if (rs->GetEditMode() != dao::Recordset::EditMode::None) rs->CancelUpdate();
            rs->Close();
        }
        throw;
    }
    dao::Value wynik = klucz;
    if (nowy) {
        if (opis.kluczAutomatyczny) {
            // LastInsertId is read right after Update, before the recordset is closed.
            wynik = db.LastInsertId();
        } else {
            // A typed key is taken from the written values, e.g. ("indgzb", 7) with klucz "Indgzb"
            // returns 7; without that column the passed klucz is returned.
            for (const auto& [kolumna, wartosc] : wartosci)
                if (kolumna.compare(opis.klucz, Qt::CaseInsensitive) == 0) wynik = wartosc;
        }
    }
    rs->Close();
    return wynik;
}

bool SlownikUsun(dao::Database& db, const SlownikOpis& opis, const dao::Value& klucz) {
    try {
        db.Execute(QStringLiteral("DELETE FROM ") + dao::Identifier(opis.tabela) + gdzieKlucz(opis), {klucz});
    } catch (const dao::DaoError& e) {
        // Only the related-records error becomes false; every other failure propagates.
        if (e.number == dao::ErrRelatedRecordsExist) return false;
        throw;
    }
    return true;
}

}  // namespace contractors
