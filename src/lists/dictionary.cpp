/*
 * Reads, checks, stores and deletes entries of a dictionary table described by a SlownikOpis.
 * Every keyed statement uses gdzieKlucz's placeholders with parametry's values, and both follow
 * opis.klucz's order, so they must come from the same description. SlownikSprawdz checks typed
 * values and converts them in place. SlownikZapisz writes inside one transaction after re-reading
 * the entry to find a deletion or a change by someone else. SlownikUsun runs the usage queries
 * before it deletes anything.
 */
#include "lists/dictionary.h"

#include "core/zmieniony.h"
#include "core/fieldops.h"
#include "core/wyliczenie.h"
#include "platform/ui/ui.h"

#include <QLocale>
#include <QStringList>

namespace lists {

namespace {

// One "= ?" per key column joined by AND: key columns a, b give " WHERE a = ? AND b = ?", each
// name passed through dao::Identifier.
QString gdzieKlucz(const SlownikOpis& opis) {
    QStringList warunki;
    for (const SlownikPole& k : opis.klucz) warunki << dao::Identifier(k.kolumna) + QStringLiteral(" = ?");
    return QStringLiteral(" WHERE ") + warunki.join(QStringLiteral(" AND "));
}

// Always yields exactly one parameter per key column: a short klucz is padded with empty values,
// and extra values are dropped.
dao::Params parametry(const SlownikOpis& opis, const SlownikKlucz& klucz) {
    dao::Params p;
    for (int i = 0; i < opis.klucz.size(); ++i) p << (i < klucz.size() ? klucz[i] : dao::Value());
    return p;
}

// Key columns are searched before the other fields, ignoring case; read-only fields are never
// returned, so their caption and range go unused.
const SlownikPole* pole(const SlownikOpis& opis, const QString& kolumna) {
    for (const QList<SlownikPole>* l : {&opis.klucz, &opis.pola})
        for (const SlownikPole& p : *l)
            if (p.kolumna.compare(kolumna, Qt::CaseInsensitive) == 0 && !p.tylkoOdczyt) return &p;
    return nullptr;
}

QString etykieta(const SlownikOpis& opis, const QString& kolumna) {
    const SlownikPole* p = pole(opis, kolumna);
    return p && !p->etykieta.isEmpty() ? p->etykieta : kolumna;
}

bool liczbaCalkowita(dao::DataType t) {
    return t == dao::DataType::Byte || t == dao::DataType::Integer || t == dao::DataType::Long;
}

}  // namespace

std::optional<QString> SlownikSprawdz(dao::Database& db, const SlownikOpis& opis, bool nowy,
                                      QList<QPair<QString, dao::Value>>& wartosci) {
    // A missing table is an error that throws, not a message returned to the window.
    const std::optional<dao::TableDef> def = db.GetTableDef(opis.tabela);
    if (!def) throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Nie znaleziono tabeli '%1'.").arg(opis.tabela));
    const auto nazwa = [&](const QString& k) { return QStringLiteral("„") + etykieta(opis, k) + QStringLiteral("”"); };
    for (auto& [kolumna, wartosc] : wartosci) {
        const dao::FieldInfo* f = def->field(kolumna);
        // Columns unknown to the table and Null values pass without any check.
        if (!f || dao::IsNull(wartosc)) continue;
        if (liczbaCalkowita(f->type)) {
            bool ok = false;
            const QString t = wartosc.toString().trimmed();
            // A plain whole-number text is taken as is. Otherwise a text is parsed with the
            // current locale and other values converted, accepted only without a fraction: "12,0"
            // gives 12 under a comma locale, "12,5" is refused.
            qint64 n = t.toLongLong(&ok);
            if (!ok) {
                const double d = wartosc.typeId() == QMetaType::QString ? QLocale().toDouble(t, &ok) : wartosc.toDouble(&ok);
                ok = ok && d == double(qint64(d));
                n = qint64(d);
            }
            if (!ok) return QStringLiteral("Pole %1 musi zawierać liczbę całkowitą.").arg(nazwa(kolumna));
            const SlownikPole* p = pole(opis, kolumna);
            // The range comes only from a writable SlownikPole; the checked number then replaces
            // the typed value in wartosci.
            if (p && ((p->min && n < *p->min) || (p->max && n > *p->max)))
                return QStringLiteral("Pole %1 musi zawierać liczbę od %2 do %3.").arg(nazwa(kolumna)).arg(*p->min).arg(*p->max);
            wartosc = n;
        } else if ((f->type == dao::DataType::Text) && f->size > 0 && wartosc.toString().size() > f->size) {
            return QStringLiteral("Pole %1 może mieć najwyżej %2.")
                .arg(nazwa(kolumna), core::Liczebnie(f->size, core::kZnaki));
        }
    }
    // The duplicate check runs only when a new entry's key is typed rather than assigned by the
    // database.
    if (nowy && !opis.kluczAutomatyczny) {
        SlownikKlucz klucz;
        QStringList nazwy;
        for (const SlownikPole& k : opis.klucz) {
            dao::Value v;
            for (const auto& [kolumna, wartosc] : wartosci)
                if (kolumna.compare(k.kolumna, Qt::CaseInsensitive) == 0) v = wartosc;
            if (dao::IsNull(v)) return std::nullopt;  // the record check asks for it
            klucz << v;
            // Key columns set by the window are looked up but not named in the message.
            if (!k.kontrolka.isEmpty()) nazwy << nazwa(k.kolumna);
        }
        if (SlownikOdczyt(db, opis, klucz))
            return QStringLiteral("Wpis o podanej wartości pola %1 już istnieje.").arg(nazwy.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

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
    return core::WierszOdczyt(db, QStringLiteral("SELECT * FROM ") + dao::Identifier(opis.tabela) + gdzieKlucz(opis),
                              parametry(opis, klucz));
}

QString WpisZmieniony() { return core::ZmienionyPrzezInnego(QStringLiteral("Wybrany wpis")); }

std::optional<SlownikKlucz> SlownikZapisz(dao::Database& db, const SlownikOpis& opis, bool nowy,
                                          const SlownikKlucz& klucz, const QList<QPair<QString, dao::Value>>& wartosci,
                                          const std::optional<SlownikWiersz>& wczytany) {
    // The write shows nothing: a refusal is told after the rollback.
    QString odmowa;
    // An edit returns the key it was given.
    SlownikKlucz wynik = klucz;
    {
        dao::TransactionGuard transakcja(db);
        // The entry changed is the one the window read, under the write's own lock.
        if (!nowy) {
            // The entry is re-read inside the transaction, so the comparison and the write see the
            // same state; without wczytany, only a deletion is caught.
            const std::optional<SlownikWiersz> teraz = SlownikOdczyt(db, opis, klucz);
            if (!teraz)
                odmowa = kWpisUsuniety;
            else if (wczytany && *teraz != *wczytany)
                odmowa = WpisZmieniony();
        }
        if (odmowa.isEmpty()) {
            // A new entry opens no existing row: its key is not looked for.
            SlownikKlucz zadny;
            for (int i = 0; i < opis.klucz.size(); ++i) zadny << dao::Value();
            // A Null parameter compared with "=" matches no row, so the dynaset opens empty and
            // holds only the addition.
            auto rs = db.OpenRecordset(SelectBezAutonumeru(db, opis.tabela) + gdzieKlucz(opis),
                                       dao::RecordsetType::Dynaset, parametry(opis, nowy ? zadny : klucz));
            try {
                if (nowy)
                    rs->AddNew();
                else
                    rs->Edit();
                // Values are set in wartosci's order, and the record check sees the pending row; a
                // refusal cancels it and the transaction is never committed.
                for (const auto& [kolumna, wartosc] : wartosci) rs->Set(kolumna, wartosc);
                odmowa = core::RstCheckText(db, *rs, opis.tag);
                if (!odmowa.isEmpty())
                    rs->CancelUpdate();
                else
                    rs->Update();
            } catch (...) {
                // The pending edit is cancelled and the recordset closed before rethrowing; the
                // guard then goes out of scope uncommitted.
                if (rs->IsOpen()) {
                    if (rs->GetEditMode() != dao::Recordset::EditMode::None) rs->CancelUpdate();
                    rs->Close();
                }
                throw;
            }
            rs->Close();
            if (odmowa.isEmpty() && nowy) {
                // Only a one-column AutoNumber key is read back from the database. Otherwise
                // klucz, padded to the key size, is overridden by each key column found in
                // wartosci: typed key (x, y) with only y given keeps x.
                if (opis.kluczAutomatyczny && opis.klucz.size() == 1) {
                    wynik = {db.LastInsertId()};
                } else {
                    wynik = parametry(opis, klucz);
                    for (int i = 0; i < opis.klucz.size(); ++i)
                        for (const auto& [kolumna, wartosc] : wartosci)
                            if (kolumna.compare(opis.klucz[i].kolumna, Qt::CaseInsensitive) == 0) wynik[i] = wartosc;
                }
            }
            if (odmowa.isEmpty()) transakcja.Commit();
        }
    }
    // The message appears after the guard's scope has closed, so no transaction stays open while
    // the user reads it.
    if (!odmowa.isEmpty()) {
        ui::MsgBox(odmowa, ui::Buttons::Ok, ui::Icon::Information);
        return std::nullopt;
    }
    return wynik;
}

bool SlownikUsun(dao::Database& db, const SlownikOpis& opis, const SlownikKlucz& klucz) {
    // Each usage query takes the key as its parameters, and the first one that yields a row stops
    // the deletion before any DELETE runs.
    for (const QString& sql : opis.uzycie) {
        auto rs = db.OpenRecordset(sql, dao::RecordsetType::Snapshot, parametry(opis, klucz));
        const bool uzyty = !rs->IsEOF();
        rs->Close();
        if (uzyty) return false;
    }
    try {
        db.Execute(QStringLiteral("DELETE FROM ") + dao::Identifier(opis.tabela) + gdzieKlucz(opis), parametry(opis, klucz));
    } catch (const dao::DaoError& e) {
        // A relation refusing the delete returns false, as a usage query does; any other error
        // propagates.
        if (e.number == dao::ErrRelatedRecordsExist) return false;
        throw;
    }
    return true;
}

}  // namespace lists
