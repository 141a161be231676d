#include "lists/dictionary.h"

#include "core/fieldops.h"

#include <QStringList>

namespace lists {

namespace {

QString gdzieKlucz(const SlownikOpis& opis) {
    QStringList warunki;
    for (const SlownikPole& k : opis.klucz) warunki << dao::Identifier(k.kolumna) + QStringLiteral(" = ?");
    return QStringLiteral(" WHERE ") + warunki.join(QStringLiteral(" AND "));
}

dao::Params parametry(const SlownikOpis& opis, const SlownikKlucz& klucz) {
    dao::Params p;
    for (int i = 0; i < opis.klucz.size(); ++i) p << (i < klucz.size() ? klucz[i] : dao::Value());
    return p;
}

}  // namespace

QString SelectBezAutonumeru(dao::Database& db, const QString& table) {
    const std::optional<dao::TableDef> def = db.GetTableDef(table);
    if (!def) throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Nie znaleziono tabeli '%1'.").arg(table));
    QStringList columns;
    for (const dao::FieldInfo& f : def->fields)
        if (!f.autoIncrement) columns << dao::Identifier(f.name);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           dao::Identifier(def->name);
}

std::optional<SlownikWiersz> SlownikOdczyt(dao::Database& db, const SlownikOpis& opis, const SlownikKlucz& klucz) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + dao::Identifier(opis.tabela) + gdzieKlucz(opis),
                               dao::RecordsetType::Snapshot, parametry(opis, klucz));
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    SlownikWiersz w;
    for (int i = 0; i < rs->FieldCount(); ++i) w.insert(rs->Field(i).name.toLower(), rs->Get(i));
    rs->Close();
    return w;
}

std::optional<SlownikKlucz> SlownikZapisz(dao::Database& db, const SlownikOpis& opis, bool nowy,
                                          const SlownikKlucz& klucz, const QList<QPair<QString, dao::Value>>& wartosci) {
    // A new entry opens no existing row: its key is not looked for.
    SlownikKlucz zadny;
    for (int i = 0; i < opis.klucz.size(); ++i) zadny << dao::Value();
    auto rs = db.OpenRecordset(SelectBezAutonumeru(db, opis.tabela) + gdzieKlucz(opis), dao::RecordsetType::Dynaset,
                               parametry(opis, nowy ? zadny : klucz));
    try {
        if (nowy) {
            rs->AddNew();
        } else {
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
    SlownikKlucz wynik = klucz;
    if (nowy) {
        if (opis.kluczAutomatyczny && opis.klucz.size() == 1) {
            wynik = {db.LastInsertId()};
        } else {
            wynik = parametry(opis, klucz);
            for (int i = 0; i < opis.klucz.size(); ++i)
                for (const auto& [kolumna, wartosc] : wartosci)
                    if (kolumna.compare(opis.klucz[i].kolumna, Qt::CaseInsensitive) == 0) wynik[i] = wartosc;
        }
    }
    rs->Close();
    return wynik;
}

bool SlownikUsun(dao::Database& db, const SlownikOpis& opis, const SlownikKlucz& klucz) {
    try {
        db.Execute(QStringLiteral("DELETE FROM ") + dao::Identifier(opis.tabela) + gdzieKlucz(opis), parametry(opis, klucz));
    } catch (const dao::DaoError& e) {
        if (e.number == dao::ErrRelatedRecordsExist) return false;
        throw;
    }
    return true;
}

}  // namespace lists
