#include "contractors/swbio.h"

#include "contractors/state.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "session/session.h"
#include "platform/ui/ui.h"

namespace contractors {

namespace {

// Jet joined texts with "&", which reads Null as empty; SQLite's "||" would give Null.
const QString kNazwiskoImie = QStringLiteral("(IFNULL(swbio.nazwisko, '') || ' ' || IFNULL(swbio.imie, '')) COLLATE PLCI");
const QString kNrdom = QStringLiteral(
    "(IFNULL(swbio.Nrdomu, '') || CASE WHEN length(swbio.Nrlokalu) > 0 THEN '/' || swbio.Nrlokalu ELSE '' END) COLLATE PLCI");
const QString kZrodlo = QStringLiteral(" FROM swbio, swgzb WHERE swbio.Indgzb = swgzb.Indgzb ");

QString wzorzec(const QString& text) { return text + QLatin1Char('*'); }

void nip(Warunki& w, const SzybkiFiltr& f) {
    if (f.nip.isEmpty()) return;
    w.sql += QStringLiteral(" AND swbio.NIP LIKE ? ");
    w.params << wzorzec(f.nip);
    w.opis += QStringLiteral("NIP = ") + f.nip + QStringLiteral("; ");
}

void nazwa(Warunki& w, const SzybkiFiltr& f) {
    if (f.nazwa.isEmpty()) return;
    w.sql += QStringLiteral(" AND IFNULL(swbio.nazwisko, '') || IFNULL(swbio.imie, '') LIKE ? ");
    w.params << wzorzec(f.nazwa);
    w.opis += QStringLiteral("Nazwisko,imię = ") + f.nazwa + QStringLiteral("; ");
}

void miejscowosc(Warunki& w, const SzybkiFiltr& f) {
    if (f.miejscowosc.isEmpty()) return;
    w.sql += QStringLiteral(" AND swbio.Miejscowosc LIKE ? ");
    w.params << wzorzec(f.miejscowosc);
    w.opis += QStringLiteral("Miejscowość = ") + f.miejscowosc + QStringLiteral("; ");
}

void grupa(Warunki& w, const SzybkiFiltr& f) {
    if (dao::IsNull(f.grupa)) return;
    w.sql += QStringLiteral(" AND swbio.indgzb = ? ");
    w.params << f.grupa;
    w.opis += QStringLiteral("Grupa = ") + f.grupaNazwa + QStringLiteral("; ");
}

}  // namespace

QString KarSWBIOSql() {
    return QStringLiteral("SELECT swbio.indbio, swbio.Aktywny, swgzb.nazwa, swbio.NIP, swbio.PESEL, ") + kNazwiskoImie +
           QStringLiteral(" AS NazwiskoImie, swbio.Kod, swbio.Miejscowosc, swbio.Ulica, ") + kNrdom +
           QStringLiteral(" AS Nrdom, swbio.zawod, swbio.Telefon, swbio.Faks, swbio.Email, swbio.Dataur, "
                          "swbio.Miejsceur, swbio.Bank, swbio.Rachunek, swbio.Uwagi, swbio.Indoso, swbio.Indusk") +
           kZrodlo;
}

QString DajSWBIOSql() {
    return QStringLiteral("SELECT swbio.indbio, swbio.Aktywny, swgzb.nazwa, swbio.NIP, swbio.PESEL, ") + kNazwiskoImie +
           QStringLiteral(" AS NazwiskoImie, swbio.Kod, swbio.Miejscowosc, swbio.Ulica, ") + kNrdom +
           QStringLiteral(" AS Nrdom, swbio.Telefon, swbio.Dataur, swbio.Bank, swbio.Rachunek, swbio.Uwagi, swbio.Indoso") +
           kZrodlo;
}

Warunki FiltrKartoteki(const SzybkiFiltr& f) {
    Warunki w;
    grupa(w, f);
    nip(w, f);
    nazwa(w, f);
    miejscowosc(w, f);
    return w;
}

Warunki FiltrWyboru(const SzybkiFiltr& f) {
    Warunki w;
    nip(w, f);
    nazwa(w, f);
    miejscowosc(w, f);
    grupa(w, f);
    w.opis.clear();
    return w;
}

qint32 KluczZTekstu(const QString& text) {
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit() && n < 10) ++n;
    bool ok = false;
    const qint64 v = t.left(n).toLongLong(&ok);
    return ok && v > 0 && v <= 0x7fffffff ? qint32(v) : 0;
}

std::optional<Wiersz> OdczytajZleceniobiorce(dao::Database& db, qint32 indbio) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM swbio WHERE indbio = ?"), dao::RecordsetType::ForwardOnly,
                               {indbio});
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    Wiersz w;
    for (int i = 0; i < rs->FieldCount(); ++i) w.insert(rs->Field(i).name.toLower(), rs->Get(i));
    rs->Close();
    return w;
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

ZapisWynik KarZapiszSwbio(const std::shared_ptr<dao::Database>& db, qint32 indbio, const Pola& pola, const QString& tag) {
    ZapisWynik wynik;
    if (!SprawdzUprawnienia()) {
        wynik.stan = ZapisWynik::Stan::Odmowa;
        return wynik;
    }
    const bool nowy = indbio <= 0;
    try {
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        if (nowy) {
            QString nipText;
            for (const auto& [kolumna, wartosc] : pola)
                if (kolumna.compare(QLatin1String("NIP"), Qt::CaseInsensitive) == 0 && !dao::IsNull(wartosc))
                    nipText = wartosc.toString();
            if (!nipText.isEmpty()) {
                auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swbio WHERE nip = ?"),
                                            dao::RecordsetType::ForwardOnly, {nipText});
                const bool jest = !rs->IsEOF();
                rs->Close();
                if (jest &&
                    ui::MsgBox(QStringLiteral("Zleceniobiorca o podanym numerze NIP: ") + nipText +
                                   QStringLiteral(" istnieje w bazie danych. Zapisać zleceniobiorcę?"),
                               ui::Buttons::YesNo, ui::Icon::Question, QString(), 2) != ui::Answer::Yes) {
                    wynik.stan = ZapisWynik::Stan::Odmowa;
                    return wynik;
                }
            }
        }

        dao::TransactionGuard transakcja(*db);
        auto rs = db->OpenRecordset(SelectBezAutonumeru(*db, QStringLiteral("swbio")) +
                                        QStringLiteral(" WHERE indbio = ?"),
                                    dao::RecordsetType::Dynaset, {nowy ? 0 : indbio});
        if (nowy) {
            rs->AddNew();
        } else {
            if (rs->IsEOF())
                throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
            rs->Edit();
        }
        for (const auto& [kolumna, wartosc] : pola) rs->Set(kolumna, wartosc);
        rs->Set(QStringLiteral("Indoso"), core::TextToRst(session::state().UzytkownikId));
        rs->Set(QStringLiteral("Datazap"), ui::Now());
        if (!core::RstCheck(*db, *rs, kTagSWBIO)) {
            rs->CancelUpdate();
            rs->Close();
            wynik.stan = ZapisWynik::Stan::Odmowa;
            return wynik;
        }
        rs->Update();
        const qint32 klucz = nowy ? qint32(db->LastInsertId()) : indbio;
        rs->Close();
        transakcja.Commit();
        wynik.stan = ZapisWynik::Stan::Zapisany;
        wynik.indbio = klucz;
    } catch (const std::exception& e) {
        core::ErrorShow(tag, e);
        wynik.stan = ZapisWynik::Stan::Blad;
    }
    return wynik;
}

bool UsunZleceniobiorce(dao::Database& db, qint32 indbio) {
    try {
        db.Execute(QStringLiteral("DELETE FROM swbio WHERE indbio = ?"), {indbio});
    } catch (const dao::DaoError& e) {
        if (e.number == dao::ErrRelatedRecordsExist) return false;
        throw;
    }
    return true;
}

}  // namespace contractors
