#include "bills/rachunki.h"

#include "definitions/zapisdok.h"
#include "session/rejestry.h"

namespace bills {

namespace {

// The contract and contractor must exist; a payment form may be missing.
const QString kZrodlo = QStringLiteral(
    " FROM ((umrch INNER JOIN umumo ON umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer) "
    "INNER JOIN swbio ON umumo.Indbio = swbio.Indbio) LEFT JOIN swfpl ON umrch.Indfpl = swfpl.Indfpl WHERE 1 = 1 ");

// The first value of a query; Null without rows.
dao::Value pierwsza(dao::Database& db, const QString& sql, const dao::Params& params) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const dao::Value v = rs->IsEOF() ? dao::Value() : rs->Get(0);
    rs->Close();
    return v;
}

}  // namespace

QStringList KarUMRCHPola() {
    return {QStringLiteral("umrch.Indrum"),
            QStringLiteral("umrch.Inddok"),
            QStringLiteral("umrch.Numer"),
            QStringLiteral("umrch.Data"),
            QStringLiteral("umrch.Numumo"),
            QStringLiteral("umumo.Indbio"),
            QStringLiteral("(IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '')) COLLATE PLCI AS NazwiskoImie"),
            QStringLiteral("umumo.Przedmiot"),
            QStringLiteral("umrch.WartBrutto AS WartBrutto"),
            QStringLiteral("umrch.PIT"),
            QStringLiteral("umrch.WartNetto"),
            QStringLiteral("umumo.WartBrutto AS WartUmowy"),
            QStringLiteral("swfpl.Nazwa"),
            QStringLiteral("umrch.Dniplat"),
            QStringLiteral("umrch.Terplat"),
            QStringLiteral("umrch.UbSpoPraWart"),
            QStringLiteral("umrch.PodKoszWart"),
            QStringLiteral("umrch.UbZdPraWart"),
            QStringLiteral("umrch.PodZaliczka"),
            QStringLiteral("umrch.UbSpoFirWart"),
            QStringLiteral("umrch.Uwagi"),
            QStringLiteral("umrch.Miesiac"),
            QStringLiteral("umrch.Rok"),
            QStringLiteral("umrch.Indoso"),
            QStringLiteral("umrch.wskzam")};
}

QString KarUMRCHZrodlo() { return kZrodlo; }

QString KarUMRCHSql() { return QStringLiteral("SELECT ") + KarUMRCHPola().join(QStringLiteral(", ")) + kZrodlo; }

lists::Filtr FiltrRachunkow(const SzybkiFiltrRachunkow& f) {
    lists::Filtr w;
    w.Gdzie(QStringLiteral("umrch.Indrum = ?"), {f.rejestr});
    if (!f.numer.isEmpty()) {
        w.Gdzie(QStringLiteral("umrch.numer LIKE ?"), {f.numer + QLatin1Char('*')});
        w.opis += QStringLiteral("Nr rachunku = ") + f.numer + QStringLiteral("; ");
    }
    if (f.indbio > 0) {
        w.Gdzie(QStringLiteral("swbio.Indbio = ?"), {f.indbio});
        w.opis += QStringLiteral("Pracownik = ") + f.pracownik + QStringLiteral("; ");
    }
    if (!f.numumo.isEmpty()) {
        w.Gdzie(QStringLiteral("umrch.numumo LIKE ?"), {f.numumo + QLatin1Char('*')});
        w.opis += QStringLiteral("Nr umowy = ") + f.numumo + QStringLiteral("; ");
    }
    if (!f.inddok.isEmpty()) {
        w.Gdzie(QStringLiteral("umrch.inddok = ?"), {f.inddok});
        w.opis += QStringLiteral("Dokument = ") + f.inddok + QStringLiteral("; ");
    }
    if (f.miesiac > 0 && f.rok > 0) {
        w.Gdzie(QStringLiteral("umrch.miesiac = ? AND umrch.rok = ?"), {f.miesiac, f.rok});
        w.opis += lists::OpisOkresu(f.miesiac, f.rok);
    }
    return w;
}

void KarUMRCHCzytaj(lists::ListModel& model, const std::shared_ptr<dao::Database>& db,
                    const QList<lists::Filtr>& filtry, const QString& order) {
    const lists::Zapytanie q = lists::Polacz(KarUMRCHSql(), {}, filtry);
    model.SetRecordSource(db, q.sql, q.params, order, kKarUMRCHKlucz);
    // Each row is one bill (one contract, one contractor, one payment form): pages by the bills' keys.
    model.SetLeadingTable(lists::Wiodaca(KarUMRCHSql(), QStringLiteral("umrch"), filtry));
    model.Requery();
}

lists::Zapytanie KarUMRCHSuma(const QList<lists::Filtr>& filtry) {
    // Over the list's own join and conditions, so the count and the sums are those of exactly the
    // bills listed; the contract's amount comes with its row of the join, once per bill. Amounts
    // are summed each at the grosz it shows (groszeZ), exactly, and come as exact texts
    // (SumaKwotDokladna): from some seventy trillion on a double no longer holds every grosz.
    QStringList pola;
    for (int i = 0; i < kKarUMRCHPola; ++i) pola << QStringLiteral("Null");
    const std::pair<int, const char*> kwoty[] = {{8, "umrch.WartBrutto"},    {10, "umrch.WartNetto"},   {11, "umumo.WartBrutto"},
                                                 {15, "umrch.UbSpoPraWart"}, {16, "umrch.PodKoszWart"}, {17, "umrch.UbZdPraWart"},
                                                 {18, "umrch.PodZaliczka"},  {19, "umrch.UbSpoFirWart"}};
    pola[2] = QStringLiteral("count(*)");
    for (const auto& [i, kolumna] : kwoty) pola[i] = QStringLiteral("SumaKwotDokladna(%1)").arg(QLatin1String(kolumna));
    return lists::Polacz(QStringLiteral("SELECT ") + pola.join(QStringLiteral(", ")) + kZrodlo, {}, filtry);
}

UsuniecieRachunku UsunRachunek(dao::Database& db, qint32 indrum, const QString& numer) {
    dao::TransactionGuard tx(db);
    const definitions::WersjaDokumentu w = definitions::Wersja(db, definitions::kRachunki, indrum, numer);
    if (!w.jest) return UsuniecieRachunku::Brak;
    if (w.zamkniety) return UsuniecieRachunku::Zamkniety;
    if (!session::MozeZmienicDokument(indrum, w.autor)) return UsuniecieRachunku::BezUprawnien;
    db.Execute(QStringLiteral("DELETE FROM umrch WHERE Indrum = ? And numer = ?"), {indrum, numer});
    tx.Commit();
    return UsuniecieRachunku::Usuniety;
}

int UsunRachunkiBezRejestru(dao::Database& db) {
    if (db.ReadOnly()) return 0;
    // Such bills are left only by a failed or foreign write. The registers the bills name are
    // walked through the bills' index, one look each, so a clean file is neither read whole nor
    // written: a write would make every other user's save wait.
    QList<qint32> bezRejestru;
    dao::Value indrum = pierwsza(db, QStringLiteral("SELECT min(Indrum) FROM umrch"), {});
    while (!dao::IsNull(indrum)) {
        if (dao::IsNull(pierwsza(db, QStringLiteral("SELECT Indrum FROM swrum WHERE Indrum = ?"), {indrum})))
            bezRejestru.append(indrum.toInt());
        indrum = pierwsza(db, QStringLiteral("SELECT min(Indrum) FROM umrch WHERE Indrum > ?"), {indrum});
    }
    if (bezRejestru.isEmpty()) return 0;
    dao::TransactionGuard tx(db);
    int n = 0;
    for (const qint32 id : std::as_const(bezRejestru))
        n += db.Execute(QStringLiteral("DELETE FROM umrch WHERE Indrum = ? AND Indrum NOT IN (SELECT indrum FROM swrum)"),
                        {id});
    tx.Commit();
    return n;
}

}  // namespace bills
