#include "contracts/kartoteka.h"

#include "definitions/zapisdok.h"
#include "platform/dao/kwotalimit.h"
#include "session/rejestry.h"

#include <QRegularExpression>

namespace contracts {

namespace {

// The bills of the row's contract: same register, their contract number equal to its number.
const QString kRachunkiUmowy = QStringLiteral(" FROM umrch WHERE umrch.Indrum = umumo.Indrum AND umrch.numumo = umumo.Numer)");

// `wartosc` of the exact total of its bills (%1, a text; Null where there are none), or
// `nieczytelna` where a bill holds an amount the program cannot read (beyond the range, or a text):
// judged bill by bill, as two such amounts can cancel and a text sums as 0.
QString rachunki(const QString& wartosc, const char* nieczytelna) {
    return QStringLiteral("(SELECT CASE WHEN max(%1) THEN %2 ELSE ")
               .arg(dao::KwotaNieczytelnaSql(QStringLiteral("umrch.WartBrutto")), QLatin1String(nieczytelna)) +
           wartosc.arg(QStringLiteral("SumaKwotDokladna(umrch.WartBrutto)")) + QStringLiteral(" END") + kRachunkiUmowy;
}

// The list's fields; `nieczytelna` stands for a paid or unpaid sum that cannot be known (a bill's
// amount, or for the unpaid one the contract's own, the program cannot read). The sums come
// exactly, as texts: at fourteen digits and more a double no longer holds the grosze. The list is
// ordered by them as numbers (KarUMUMOPorzadek).
QStringList pola(const char* nieczytelna) {
    const QString n = QLatin1String(nieczytelna);
    return {QStringLiteral("umumo.Indrum"),
            QStringLiteral("umumo.Indumo"),
            QStringLiteral("swumo.Symbol"),
            QStringLiteral("umumo.Numer"),
            QStringLiteral("umumo.Data"),
            QStringLiteral("umumo.Indbio"),
            QStringLiteral("(IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '')) COLLATE PLCI AS Nazbio"),
            QStringLiteral("umumo.Przedmiot"),
            QStringLiteral("umumo.WartBrutto"),
            rachunki(QStringLiteral("%1"), nieczytelna) + QStringLiteral(" AS Zaplacono"),
            QStringLiteral("CASE WHEN ") + dao::KwotaNieczytelnaSql(QStringLiteral("umumo.WartBrutto")) +
                QStringLiteral(" THEN ") + n + QStringLiteral(" ELSE ") +
                rachunki(QStringLiteral("RoznicaKwot(umumo.WartBrutto, IFNULL(%1, 0))"), nieczytelna) +
                QStringLiteral(" END AS DoZaplaty"),
            QStringLiteral("swfpl.Nazwa"),
            QStringLiteral("umumo.Dniplat"),
            QStringLiteral("umumo.Terplat"),
            QStringLiteral("umumo.Dataod"),
            QStringLiteral("umumo.Datado"),
            QStringLiteral("umumo.Obowiazki"),
            QStringLiteral("umumo.Uwagi"),
            QStringLiteral("umumo.Miesiac"),
            QStringLiteral("umumo.Rok"),
            QStringLiteral("umumo.Indoso"),
            QStringLiteral("umumo.wskzam")};
}

// Contracts whose contractor and definition exist; the payment form may be missing.
const QString kZrodlo = QStringLiteral(
    " FROM umumo INNER JOIN swbio ON swbio.Indbio = umumo.Indbio INNER JOIN swumo ON swumo.Indumo = umumo.Indumo "
    "LEFT JOIN swfpl ON swfpl.Indfpl = umumo.Indfpl WHERE 1=1");

lists::ColumnDef kol(const char* caption, int width, bool visible = true, const char* format = "") {
    return {QString::fromUtf8(caption), QString::fromLatin1(format), width, visible};
}

QString wzorzec(const QString& text) { return text + QLatin1Char('*'); }

bool pusty(const dao::Value& v) { return dao::IsNull(v) || v.toString().isEmpty(); }

}  // namespace

QList<lists::ColumnDef> KolumnyUMUMO() {
    const char* kwota = "#,##0.00";
    return {kol("Nr rejestru", 900, false),
            kol("Nr szablonu umowy", 900, false),
            kol("Dokument", 900),
            kol("Numer", 1300),
            kol("Data", 1100, true, "Short Date"),
            kol("Nr zleceniobiorcy", 900, false),
            kol("Pracownik (zleceniobiorca, wykonawca)", 2600),
            kol("Przedmiot umowy", 2600),
            kol("Wartość brutto", 1300, true, kwota),
            kol("Zapłacono", 1300, true, kwota),
            kol("Do zapłaty", 1300, false, kwota),
            kol("Sposób zapłaty", 1400),
            kol("Dni", 600),
            kol("Termin płatności", 1400),
            kol("Okres od", 1100, true, "Short Date"),
            kol("Data do", 1100, true, "Short Date"),
            kol("Zobowiązania pracodawcy", 2400),
            kol("Uwagi", 2400),
            kol("Miesiąc", 700),
            kol("Rok", 700),
            kol("Wprowadził", 900),
            kol("Zamknięty", 900, true, "Yes/No")};
}

// The list shows such a sum empty; a printout takes an infinity, which it leaves empty and names
// under its totals.
QStringList KarUMUMOPola() { return pola("NULL"); }

QStringList KarUMUMOPolaWydruku() { return pola("9e999"); }

QStringList KarUMUMOPolaPorzadku() {
    QStringList p = KarUMUMOPola();
    for (const int k : {kKolZaplacono, kKolDoZaplaty}) {
        QString wyrazenie = p[k];
        wyrazenie.truncate(wyrazenie.lastIndexOf(QLatin1String(" AS ")));
        p[k] = QStringLiteral("GroszeKwoty(") + wyrazenie + u')';
    }
    return p;
}

QString KarUMUMOPorzadek(const QString& order) {
    static const QRegularExpression numer(QStringLiteral("^\\s*(\\d+)(\\s+(?:ASC|DESC))?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList klucze = KarUMUMOPolaPorzadku();
    QStringList czesci = order.split(u',');
    for (QString& c : czesci) {
        const QRegularExpressionMatch m = numer.match(c);
        const int k = m.hasMatch() ? m.captured(1).toInt() - 1 : -1;
        if (k == kKolZaplacono || k == kKolDoZaplaty) c = klucze[k] + m.captured(2);
    }
    return czesci.join(u',');
}

QString KarUMUMOZrodlo() { return kZrodlo; }

QString KarUMUMOSql() { return QStringLiteral("SELECT ") + KarUMUMOPola().join(QStringLiteral(", ")) + kZrodlo; }

bool MaWarunekSum(const QList<lists::Filtr>& filtry) {
    for (const lists::Filtr& f : filtry)
        if (!f.majac.isEmpty()) return true;
    return false;
}

QString KarUMUMOGroupBy() { return QStringLiteral("umumo.Indrum, umumo.Numer"); }

lists::Filtr FiltrKartoteki(const SzybkiFiltr& f) {
    lists::Filtr w;
    w.Gdzie(QStringLiteral("umumo.Indrum = ?"), {f.rejestr});
    if (!f.numer.isEmpty()) {
        w.Gdzie(QStringLiteral("umumo.numer LIKE ?"), {wzorzec(f.numer)});
        w.opis += QStringLiteral("Numer = ") + f.numer + QStringLiteral("; ");
    }
    if (!dao::IsNull(f.indbio) && f.indbio.toLongLong() > 0) {
        w.Gdzie(QStringLiteral("umumo.Indbio = ?"), {f.indbio.toLongLong()});
        w.opis += QStringLiteral("Pracownik = ") + f.pracownik + QStringLiteral("; ");
    }
    if (!f.tresc.isEmpty()) {
        w.Gdzie(QStringLiteral("umumo.przedmiot LIKE ?"), {wzorzec(f.tresc)});
        w.opis += QStringLiteral("Treść = ") + f.tresc + QStringLiteral("; ");
    }
    if (!pusty(f.indumo)) {
        w.Gdzie(QStringLiteral("umumo.indumo = ?"), {f.indumo.toLongLong()});
        w.opis += QStringLiteral("Dokument = ") + f.dokument + QStringLiteral("; ");
    }
    if (f.miesiac > 0 && f.rok > 0) {
        w.Gdzie(QStringLiteral("umumo.miesiac = ? AND umumo.rok = ?"), {f.miesiac, f.rok});
        w.opis += lists::OpisOkresu(f.miesiac, f.rok);
    }
    return w;
}

lists::Filtr FiltrWyboru(const FiltrWpisu& f) {
    lists::Filtr w;
    if (!pusty(f.rejestr)) w.Gdzie(QStringLiteral("umumo.indrum = ?"), {f.rejestr.toLongLong()});
    if (!f.numer.isEmpty()) w.Gdzie(QStringLiteral("umumo.numer LIKE ?"), {wzorzec(f.numer)});
    if (!f.nazwisko.isEmpty()) w.Gdzie(QStringLiteral("swbio.Nazwisko LIKE ?"), {wzorzec(f.nazwisko)});
    if (!f.przedmiot.isEmpty()) w.Gdzie(QStringLiteral("umumo.przedmiot LIKE ?"), {wzorzec(f.przedmiot)});
    if (!pusty(f.indumo)) w.Gdzie(QStringLiteral("umumo.Indumo = ?"), {f.indumo.toLongLong()});
    return w;
}

lists::Zapytanie KarUMUMOZapytanie(const QList<lists::Filtr>& filtry) {
    return lists::Polacz(KarUMUMOSql(), {}, filtry, MaWarunekSum(filtry) ? KarUMUMOGroupBy() : QString());
}

void KarUMUMOCzytaj(lists::ListModel& model, const std::shared_ptr<dao::Database>& db,
                    const QList<lists::Filtr>& filtry, const QString& order) {
    const lists::Zapytanie q = KarUMUMOZapytanie(filtry);
    model.SetRecordSource(db, q.sql, q.params, KarUMUMOPorzadek(order), kKluczPorzadku);
    // Each row is one contract (one contractor, definition and payment form): pages by its keys.
    model.SetLeadingTable(lists::Wiodaca(KarUMUMOSql(), QStringLiteral("umumo"), filtry));
    model.Requery();
}

lists::Zapytanie KarUMUMOSuma(const QList<lists::Filtr>& filtry) {
    const bool majac = MaWarunekSum(filtry);
    QStringList pola;
    for (int i = 0; i < kKolumny; ++i) pola << QStringLiteral("NULL");
    pola[2] = QStringLiteral("count(*)");
    if (!majac) {
        // No condition on the bills' sums: each listed contract once, over the list's own join,
        // which leaves out a contract whose contractor or definition is missing as the list does.
        // SumaKwotDokladna: a total over an amount that is no amount is none, and the sum row says
        // so; any other comes exact, as a text, to the grosz at any size.
        pola[8] = QStringLiteral("SumaKwotDokladna(umumo.WartBrutto)");
        return lists::Polacz(QStringLiteral("SELECT ") + pola.join(QStringLiteral(", ")) + kZrodlo, {}, filtry);
    }
    const lists::Zapytanie lista = KarUMUMOZapytanie(filtry);
    pola[8] = QStringLiteral("SumaKwotDokladna(lista.WartBrutto)");
    return {QStringLiteral("SELECT ") + pola.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + lista.sql +
                QStringLiteral(") AS lista"),
            lista.params};
}

int IleRachunkow(dao::Database& db, qint32 indrum, const QString& numer) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM umrch WHERE Indrum = ? AND numumo = ?"),
                               dao::RecordsetType::ForwardOnly, {indrum, numer});
    const int n = rs->Get(0).toInt();
    rs->Close();
    return n;
}

Usuniecie UsunUmowe(dao::Database& db, qint32 indrum, const QString& numer) {
    dao::TransactionGuard transakcja(db);
    const definitions::WersjaDokumentu w = definitions::Wersja(db, definitions::kUmowy, indrum, numer);
    if (!w.jest) return Usuniecie::Brak;
    if (IleRachunkow(db, indrum, numer) > 0) return Usuniecie::SaRachunki;
    if (w.zamkniety) return Usuniecie::Zamknieta;
    // The rights and the author the question relied on, again as stored now: another user may have
    // taken the contract over meanwhile.
    if (!session::MozeZmienicDokument(indrum, w.autor)) return Usuniecie::BezUprawnien;
    db.Execute(QStringLiteral("DELETE FROM umumo WHERE Indrum = ? AND numer = ?"), {indrum, numer});
    transakcja.Commit();
    return Usuniecie::Usunieta;
}

}  // namespace contracts
