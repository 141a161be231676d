#include "reports/queries.h"

#include "core/step.h"

#include "contracts/kartoteka.h"
#include "core/fieldops.h"
#include "platform/dao/kwotalimit.h"
#include "reports/nieczytelne.h"
#include "reports/parameters.h"
#include "session/session.h"
#include "platform/ui/ui.h"

#include <cmath>

namespace reports {

namespace {

enum class Zrodlo { Brak, A1, A2, A3, B1, B2, B3, B4, C1, C2, C3, D1, D2, D3, D4, E1Pit4, E1Pit8A, E2 };

Zrodlo zrodloSzablonu(const QString& n, const QString& kod) {
    if (n == u"rapDOKUM1") return Zrodlo::A1;
    if (n == u"rapDOKRC1" || n == u"rapDOKRC2") return Zrodlo::A2;
    if (n == u"rapDOKRS1" || n == u"rapDOKRS2") return Zrodlo::A3;
    for (int i = 1; i <= 5; ++i)
        if (n == QStringLiteral("rapSWBIO%1").arg(i)) return Zrodlo::B1;
    if (n == u"rapWIBIO1") return Zrodlo::B2;
    if (n == u"rapKOBIO1") return Zrodlo::B3;
    if (n == u"rapKOBIO2") return Zrodlo::B4;
    for (int i = 1; i <= 3; ++i) {
        if (n == QStringLiteral("rapUMUMO%1").arg(i))
            return kod == u"UMUMO" ? Zrodlo::C1 : kod == u"UMDOK" ? Zrodlo::C2 : Zrodlo::Brak;
        if (n == QStringLiteral("rapUMRCH%1").arg(i)) return kod == u"UMRCH" ? Zrodlo::C3 : Zrodlo::Brak;
        if (n == QStringLiteral("rapRPRCH%1").arg(i)) return Zrodlo::D1;
    }
    if (n == u"rapUMBIO1") return Zrodlo::C2;
    if (n == u"rapUMMSC1") return Zrodlo::D2;
    if (n == u"rapUMROK1") return Zrodlo::D3;
    if (n == u"rapUMNOT1") return Zrodlo::D4;
    if (n == u"rapPIT412" || n == u"rapPIT41" || n == u"rapPIT42") return Zrodlo::E1Pit4;
    if (n == u"rapPIT8A12" || n == u"rapPIT8A1" || n == u"rapPIT8A2") return Zrodlo::E1Pit8A;
    if (n == u"rapPIT8B12" || n == u"rapPIT8B1" || n == u"rapPIT8B2" || n == u"rapPIT8B3") return Zrodlo::E2;
    return Zrodlo::Brak;
}

// Jet's "a & ' ' & b": Null joins as the empty text. A joined text has no collation of its own, so
// it takes the columns' Polish one for a sort on it, as the list windows do.
const QString kNazwiskoImie = QStringLiteral("(IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '')) COLLATE PLCI");

// The tax forms' sums, each exact to the grosz whatever its size, as a text (SumaKwotDokladna): from
// some seventy trillion on a double no longer holds every grosz. A total over a bill whose amount
// is no amount is none either, and the form over it is refused.
QString sumyFormularza() {
    QStringList sumy;
    for (const QString& k : KwotyZestawienia())
        sumy << QStringLiteral("SumaKwotDokladna(") + k + QStringLiteral(") AS ") + k.section(u'.', -1);
    return sumy.join(QStringLiteral(", "));
}
const QString kSumy = sumyFormularza();

// The statements' sums: a bill holding an amount of `kwoty` that the program cannot read is left
// out of every one of them whole, so all totals of a printout cover the same bills; the printout
// names it under them. A group of such bills alone has no sums: they print empty. Each sum comes
// exact to the grosz, as a text, whatever its size.
QString sumaCzytelnych(const QString& wyrazenie, const QStringList& kwoty, const QString& nazwa) {
    return QStringLiteral("SumaKwotCzytelnych(") + wyrazenie + QStringLiteral(", ") + kwoty.join(QStringLiteral(", ")) +
           QStringLiteral(") AS ") + nazwa;
}

QString sumyCzytelnych(const QStringList& kwoty) {
    QStringList sumy;
    for (const QString& k : kwoty) sumy << sumaCzytelnych(k, kwoty, k.section(u'.', -1));
    return sumy.join(QStringLiteral(", "));
}

// The yearly statement's income as the PIT-11 states it: revenue less costs. The tax base is not
// it: that is less by the social contributions too and rounded to whole złoty bill by bill. The
// two sums are taken apart and their difference exactly, as no double may stand between.
QString dochod(const QStringList& kwoty) {
    const QString k = kwoty.join(QStringLiteral(", "));
    return QStringLiteral("RoznicaKwot(SumaKwotCzytelnych(IFNULL(umrch.WartBrutto, 0), %1), "
                          "SumaKwotCzytelnych(IFNULL(umrch.PodKoszWart, 0), %1)) AS Dochod")
        .arg(k);
}

// The contract statement's order by its columns' numbers, each sum as the list orders by it: the
// printed sums are exact texts, which would sort as texts.
QString porzadekUmow(const QString& kolumny) {
    ZapytanieListy l;
    l.pola = contracts::KarUMUMOPolaPorzadku();
    l.order = kolumny;
    return l.OrderWyrazenia();
}

// A bill printed as a row is named by its number and contractor.
const QStringList kNazwaRachunku{QStringLiteral("Numer"), QStringLiteral("NazwiskoImie")};

// The statements group by the contractor's key alone: his name, NIP and address go with it, and
// grouping the joined bills by Polish-collated texts as well would only cost time.
const QString kZlaczenieRachunkow = QStringLiteral(
    "WHERE umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer And umumo.Indbio = swbio.Indbio ");

class Odmowa {
public:
    explicit Odmowa(QString tekst) : tekst(std::move(tekst)) {}
    QString tekst;
};

// A whole number given by the caller (a register key, a contractor key, the text of a grid's first
// column); nothing for anything else.
std::optional<qint64> liczbaCalkowita(const std::optional<QVariant>& v) {
    if (!v || !v->isValid()) return std::nullopt;
    double d = 0;
    if (Liczba(*v, d)) {
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return qint64(d);
        return std::nullopt;
    }
    if (v->typeId() != QMetaType::QString) return std::nullopt;
    const QString t = v->toString().trimmed();
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    return t.toLongLong();
}

QString tekstDokumentu(const std::optional<QVariant>& v) {
    if (!v || !v->isValid()) return QString();
    if (v->typeId() == QMetaType::QString) return v->toString();
    if (auto n = liczbaCalkowita(v)) return QString::number(*n);
    return QString();
}

struct Budowa {
    OknoWydruku& okno;
    QString szablon;
    ZapytanieRaportu& wynik;
    QString W, O, D;
    dao::Params Wp;

    void filtrParametrow() {
        if (!RapParamsExist()) return;
        QString etykieta;
        if (!RapParamsWhere(szablon, W, Wp, O, D, &etykieta))
            throw Odmowa(QStringLiteral("Nie można zbudować warunku parametru raportu: ") + etykieta +
                         QStringLiteral(".\nWydruk został przerwany."));
    }
    // " And " + W with its values, when there is a condition.
    QString iW(dao::Params& params) const {
        if (W.isEmpty()) return QString();
        params += Wp;
        return QStringLiteral(" And ") + W;
    }
    const RapParametr& parametr(int pozycja, const QString& etykieta) const {
        const RapParametr* p = RapParam(pozycja);
        if (!p) throw Odmowa(QStringLiteral("Brak parametru raportu: ") + etykieta + QLatin1Char('.'));
        return *p;
    }
    void miesiac(int pozycja, int& m, int& y) const {
        const RapParametr& p = parametr(pozycja, QStringLiteral("Miesiąc"));
        const QString t = TekstParametru(p);
        if (!MiesiacZTekstu(t, m, y))
            throw Odmowa(QStringLiteral("Parametr \"") + p.Etykieta + QStringLiteral("\" nie wskazuje miesiąca: \"") + t +
                         QStringLiteral("\".\nWybierz miesiąc z listy."));
    }
    // The document of ParRap1 (register) and ParRap2 (number).
    void dokument(qint64& rejestr, QString& numer) const {
        const auto r = liczbaCalkowita(okno.ParRap(1));
        numer = tekstDokumentu(okno.ParRap(2));
        if (!r || numer.isEmpty()) throw Odmowa(QStringLiteral("Nie wskazano dokumentu do wydruku."));
        rejestr = *r;
    }
    // "Z" of "Zakres drukowania": the current contractor of the list (ParRap1).
    std::optional<qint64> wskazanyWiersz() const {
        const RapParametr& p = parametr(1, QStringLiteral("Zakres drukowania"));
        if (!p.Wartosc || dao::IsNull(*p.Wartosc) || p.Wartosc->toString() != u"Z") return std::nullopt;
        const auto k = liczbaCalkowita(okno.ParRap(1));
        if (!k || *k <= 0)
            throw Odmowa(QStringLiteral("Nie wskazano pracownika do wydruku: \"") + okno.ParRap(1).value_or(QVariant()).toString() +
                         QStringLiteral("\"."));
        return k;
    }
    void lista(const lists::Zapytanie& z, const QString& order) {
        wynik.sql = z.sql;
        wynik.params = z.params;
        if (!order.trimmed().isEmpty()) wynik.sql += QStringLiteral(" ORDER BY ") + order;
    }
};

QString nazwaPola(const QString& pole) {
    const QString bez = BezAliasu(pole);
    if (bez != pole) return pole.mid(bez.size()).trimmed().mid(2).trimmed().remove(u'[').remove(u']');
    return pole.section(u'.', -1);
}

// The tax office's address in place of the contractor's, for the office envelopes.
QStringList polaUrzedu(const QStringList& pola) {
    const auto z = [](const QString& wyr, const QString& nazwa) {
        return QStringLiteral("(SELECT ") + wyr + QStringLiteral(" FROM swusk WHERE swusk.Indusk = swbio.Indusk) AS ") + nazwa;
    };
    QStringList wynik;
    for (const QString& pole : pola) {
        const QString n = nazwaPola(pole);
        if (n.compare(u"Kod", Qt::CaseInsensitive) == 0) wynik << z(QStringLiteral("swusk.Kod"), QStringLiteral("Kod"));
        else if (n.compare(u"Miejscowosc", Qt::CaseInsensitive) == 0)
            wynik << z(QStringLiteral("swusk.Miejscowosc"), QStringLiteral("Miejscowosc"));
        else if (n.compare(u"Ulica", Qt::CaseInsensitive) == 0) wynik << z(QStringLiteral("swusk.Ulica"), QStringLiteral("Ulica"));
        else if (n.compare(u"Nrdom", Qt::CaseInsensitive) == 0)
            wynik << z(QStringLiteral("IFNULL(swusk.NrDomu, '') || CASE WHEN length(swusk.NrLokalu) > 0 THEN '/' || "
                                      "swusk.NrLokalu ELSE '' END"),
                       QStringLiteral("Nrdom"));
        else wynik << pole;
    }
    return wynik;
}

void zbuduj(Budowa& b, Zrodlo zrodlo) {
    ZapytanieRaportu& w = b.wynik;
    switch (zrodlo) {
    case Zrodlo::Brak: return;
    case Zrodlo::A1:
    case Zrodlo::A2:
    case Zrodlo::A3: {
        // One document: its register as a number, its number as a text, both bound.
        qint64 r = 0;
        QString numer;
        b.dokument(r, numer);
        if (zrodlo == Zrodlo::A1)
            w.sql = QStringLiteral("SELECT umumo.UmoTresc FROM umumo WHERE umumo.indrum = ? And umumo.numer = ?");
        else if (zrodlo == Zrodlo::A2)
            w.sql = QStringLiteral("SELECT umrch.RachTresc, umumo.UmoTresc FROM umrch, umumo WHERE umrch.indrum = "
                                   "umumo.indrum And umrch.Numumo = umumo.Numer And umrch.indrum = ? And umrch.numer = ?");
        else
            w.sql = QStringLiteral(
                "SELECT umrch.Numer, umrch.Data, umrch.Numumo, umumo.Data, swbio.NIP, swbio.Nazwisko, swbio.Imie, "
                "swbio.Dataur, swbio.Kod, swbio.Miejscowosc, swbio.Ulica, swbio.Nrdomu, swbio.NrLokalu, swbio.Kraj, "
                "swbio.Wojewodztwo, swbio.Powiat, swbio.Gmina, swbio.Poczta, umumo.WartBrutto, umrch.WartBrutto, "
                "umrch.WartNetto, umrch.UbEmPraWart, umrch.UbRePraWart, umrch.UbChPraWart, umrch.UbSpoPraWart, "
                "umrch.PodKoszWart, umrch.PodPodstawa, umrch.PodWartosc, umrch.UbZdPraWart, umrch.PodZdroWart, "
                "umrch.PodZaliczka, umrch.UbEmFirWart, umrch.UbReFirWart, umrch.UbWyFirWart, umrch.UbFPFirWart, "
                "umrch.UbFGFirWart, umrch.UbSpoFirWart, umumo.UmoTresc, swfpl.Nazwa, umrch.Dniplat, umrch.Terplat "
                "FROM umrch, umumo, swbio LEFT JOIN swfpl ON umrch.Indfpl = swfpl.Indfpl "
                "WHERE umrch.Indrum = umumo.Indrum And umrch.numumo = umumo.numer "
                "And umumo.Indbio = swbio.Indbio And umrch.indrum = ? And umrch.numer = ?");
        w.params = {r, numer};
        w.opis.clear();
        return;
    }
    case Zrodlo::B1:
    case Zrodlo::C1:
    case Zrodlo::C3: {
        const ZapytanieListy l = b.okno.ListaZapytanie();
        if (l.Pusta()) return;
        if (zrodlo == Zrodlo::C3) w.nazwaWiersza = kNazwaRachunku;
        const lists::Zapytanie z = l.Pelne();
        w.sql = z.sql;
        w.params = z.params;
        w.opis = QLatin1Char(' ') + l.FiltrOpis;
        return;
    }
    case Zrodlo::B2:
    case Zrodlo::B3:
    case Zrodlo::B4: {
        const ZapytanieListy l = b.okno.ListaZapytanie();
        if (l.Pusta()) return;
        QList<lists::Filtr> filtry;
        if (const auto k = b.wskazanyWiersz()) {
            lists::Filtr f;
            f.Gdzie(QStringLiteral("swbio.indbio = ?"), {*k});
            filtry << f;
        }
        if (zrodlo == Zrodlo::B4) {
            lists::Filtr f;
            f.Gdzie(QStringLiteral("EXISTS (SELECT swusk.Indusk FROM swusk WHERE swusk.Indusk = swbio.Indusk)"));
            filtry << f;
        }
        filtry += l.filtry;
        if (zrodlo == Zrodlo::B2) {
            b.lista(lists::Polacz(QStringLiteral("SELECT *") + l.zrodlo, l.params, filtry, l.groupBy), l.OrderWyrazenia());
            w.opis = l.FiltrOpis;
        } else if (zrodlo == Zrodlo::B3) {
            b.lista(lists::Polacz(QStringLiteral("SELECT ") + l.pola.join(QStringLiteral(", ")) + l.zrodlo, l.params,
                                  filtry, l.groupBy),
                    l.order);
        } else {
            b.lista(lists::Polacz(QStringLiteral("SELECT ") + polaUrzedu(l.pola).join(QStringLiteral(", ")) + l.zrodlo,
                                  l.params, filtry, l.groupBy),
                    l.OrderWyrazenia());
        }
        return;
    }
    case Zrodlo::C2: {
        b.filtrParametrow();
        // The contract list's fields and joins, its paid and unpaid sums judged bill by bill: a sum
        // the program cannot read prints empty and is named, as printed from the list.
        w.sql = QStringLiteral("SELECT ") + contracts::KarUMUMOPolaWydruku().join(QStringLiteral(", ")) +
                contracts::KarUMUMOZrodlo() + b.iW(w.params) + QLatin1Char(' ');
        if (b.O.isEmpty() || b.O == u"ORDER BY 3 ASC")
            w.sql += QStringLiteral("ORDER BY umumo.rok, umumo.miesiac, Val(umumo.numer)");
        else if (b.O == u"ORDER BY 3 DESC")
            w.sql += QStringLiteral("ORDER BY umumo.rok DESC, umumo.miesiac DESC, Val(umumo.numer) DESC");
        else
            w.sql += QStringLiteral("ORDER BY ") + porzadekUmow(b.O.mid(QStringLiteral("ORDER BY ").size()));
        w.opis = b.D;
        return;
    }
    case Zrodlo::D1: {
        b.filtrParametrow();
        w.sql = QStringLiteral(
            "SELECT umrch.Indrum, umrch.Inddok, umrch.Numer, umrch.Data, umrch.Numumo, umumo.Data, umumo.Dataod, "
            "Umumo.Datado, umumo.Indbio, ") +
                kNazwiskoImie +
                QStringLiteral(
                    " AS NazwiskoImie, umumo.Przedmiot, umrch.WartBrutto, umrch.PIT, umrch.WartNetto, umumo.WartBrutto, "
                    "swfpl.Nazwa, umrch.Dniplat, umrch.Terplat, umrch.UbSpoPraWart, umrch.PodKoszWart, umrch.PodWartosc, "
                    "umrch.UbZdPraWart, umrch.PodZdroWart, umrch.PodZaliczka, umrch.UbSpoFirWart, umrch.UbEmPraWart, "
                    "umrch.UbRePraWart, umrch.UbChPraWart, umrch.UbEmFirWart, umrch.UbReFirWart, umrch.UbWyFirWart, "
                    "umrch.UbFPFirWart, umrch.UbFGFirWart, umrch.Uwagi, umrch.Miesiac, umrch.Rok, umrch.Indoso, "
                    "umrch.wskzam FROM umrch, umumo, swbio LEFT JOIN swfpl ON umrch.Indfpl = swfpl.Indfpl "
                    "WHERE umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer And umumo.Indbio = swbio.Indbio") +
            b.iW(w.params);
        w.niepelne = {RachunkiNiepelneSql(b.W.isEmpty() ? QString() : QStringLiteral(" And ") + b.W, false), w.params};
        w.nazwaWiersza = kNazwaRachunku;
        if (b.O == u"ORDER BY 3 ASC")
            w.sql += QStringLiteral(" ORDER BY umrch.rok, umrch.miesiac, Val(umrch.numer)");
        else if (b.O == u"ORDER BY 3 DESC")
            w.sql += QStringLiteral(" ORDER BY umrch.rok DESC, umrch.miesiac DESC, Val(umrch.numer) DESC");
        else if (!b.O.isEmpty())
            w.sql += QLatin1Char(' ') + b.O + QStringLiteral(",4");
        w.opis = b.D;
        return;
    }
    case Zrodlo::D2: {
        int m = 0, y = 0;
        b.miesiac(2, m, y);
        b.filtrParametrow();
        const QString warunki = (b.W.isEmpty() ? QString() : QStringLiteral(" And ") + b.W) +
                                QStringLiteral(" And umrch.Miesiac = ? And umrch.Rok = ? ");
        const QString zrodloZestawienia = QStringLiteral(" FROM umrch, umumo, swbio ") + kZlaczenieRachunkow +
                                          b.iW(w.params) + QStringLiteral(" And umrch.Miesiac = ? And umrch.Rok = ? ");
        w.params << m << y;
        w.niepelne = {RachunkiNiepelneSql(warunki, false), w.params};
        w.sumy = true;
        const QStringList kwoty = KwotyZestawienia();
        w.sql = QStringLiteral("SELECT umrch.PIT, umumo.Indbio, ") + kNazwiskoImie + QStringLiteral(" AS NazwiskoImie, ") +
                sumyCzytelnych(kwoty) + zrodloZestawienia +
                QStringLiteral("GROUP BY umrch.PIT, umumo.Indbio "
                               "ORDER BY umrch.PIT, umumo.Indbio, swbio.Nazwisko, swbio.Imie ");
        w.pominiete = {RachunkiPominieteSql(zrodloZestawienia, kwoty), w.params};
        w.opis = b.D;
        return;
    }
    case Zrodlo::D3: {
        b.filtrParametrow();
        const QString zrodloZestawienia =
                QStringLiteral(" FROM umrch, umumo, swbio ") + kZlaczenieRachunkow + b.iW(w.params);
        w.niepelne = {RachunkiNiepelneSql(b.W.isEmpty() ? QString() : QStringLiteral(" And ") + b.W, false), w.params};
        w.sumy = true;
        const QStringList kwoty = KwotyZestawienia();
        w.sql = QStringLiteral("SELECT umrch.PIT, umumo.Indbio, swbio.NIP, ") + kNazwiskoImie +
                QStringLiteral(" AS NazwiskoImie, ") + sumyCzytelnych(kwoty) + QStringLiteral(", ") + dochod(kwoty) +
                zrodloZestawienia +
                QStringLiteral(" GROUP BY umrch.PIT, umumo.Indbio "
                               "ORDER BY umrch.PIT, swbio.Nazwisko, swbio.Imie ");
        w.pominiete = {RachunkiPominieteSql(zrodloZestawienia, kwoty), w.params};
        w.opis = b.D;
        return;
    }
    case Zrodlo::D4: {
        int m = 0, y = 0;
        b.miesiac(2, m, y);
        b.filtrParametrow();
        // Every sum counts the same bills, the number of bills too.
        const QStringList kwoty = KwotyZestawienia() << QStringLiteral("umrch.UbSpoFirWart");
        const QString ilosc = QStringLiteral("IleCzytelnych(") + kwoty.join(QStringLiteral(", ")) + QStringLiteral(") AS Ilosc");
        const QString sumy = sumyCzytelnych(kwoty) + QLatin1Char(' ');
        const QString czesci[4] = {
            QStringLiteral("SELECT 'wg rejestrów' AS Rodzaj, ") + ilosc + QStringLiteral(", swrum.Nazwa AS Nazwa, ") + sumy +
                QStringLiteral("FROM umrch, swrum WHERE umrch.Indrum = swrum.Indrum warwhere GROUP BY 1, swrum.Nazwa "),
            QStringLiteral("UNION SELECT 'wg pracowników' AS Rodzaj, ") + ilosc + QStringLiteral(", ") + kNazwiskoImie +
                QStringLiteral(" AS Nazwa, ") + sumy +
                QStringLiteral("FROM umrch, umumo, swbio WHERE umrch.Indrum = umumo.Indrum And umrch.numumo = umumo.numer "
                               "And umumo.Indbio = swbio.Indbio warwhere GROUP BY 1, swbio.Nazwisko, swbio.Imie "),
            // The marker of this program only: a bill whose marker belongs to another program (or to
            // none) counts under " - ".
            QStringLiteral("UNION SELECT 'wg wyróżników' AS Rodzaj, ") + ilosc +
                QStringLiteral(", IFNULL(swwks.Indwks, '') || ' - ' || IFNULL(swwks.Nazwa, '') AS Nazwa, ") +
                sumy +
                QStringLiteral("FROM umrch LEFT JOIN swwks ON umrch.Indwks = swwks.Indwks And swwks.Indprg = 'QV' "
                               "WHERE 1 = 1 warwhere GROUP BY 1, swwks.Indwks, swwks.Nazwa "),
            QStringLiteral("UNION SELECT 'wg rodzajów umów' AS Rodzaj, ") + ilosc + QStringLiteral(", swgum.Nazwa AS Nazwa, ") +
                sumy +
                QStringLiteral("FROM umrch LEFT JOIN swgum ON umrch.Indgum = swgum.Indgum WHERE 1 = 1 warwhere "
                               "GROUP BY 1, swgum.Nazwa ")};
        const QString okres = QStringLiteral(" And umrch.Miesiac = ? And umrch.Rok = ? ") +
                              (b.W.isEmpty() ? QString() : QStringLiteral(" And ") + b.W);
        // Each grouping over the same bills: those a join of another one would lose are out of all.
        const QString warunki = okres + RachunekPelny();
        for (const QString& c : czesci) {
            w.sql += QString(c).replace(QStringLiteral("warwhere"), warunki);
            w.params << m << y;
            if (!b.W.isEmpty()) w.params += b.Wp;
        }
        w.sql += QStringLiteral("ORDER BY 1, 2 ");
        dao::Params rachunki{m, y};
        if (!b.W.isEmpty()) rachunki += b.Wp;
        w.pominiete = {RachunkiPominieteSql(QStringLiteral(" FROM umrch LEFT JOIN umumo ON umrch.Indrum = umumo.Indrum And "
                                                           "umrch.Numumo = umumo.Numer LEFT JOIN swbio ON "
                                                           "umumo.Indbio = swbio.Indbio WHERE 1 = 1") + warunki,
                                            kwoty),
                       rachunki};
        w.niepelne = {RachunkiNiepelneSql(okres, true), rachunki};
        w.niepelneRejestr = true;
        w.sumy = true;
        w.opis = b.D;
        return;
    }
    case Zrodlo::E1Pit4:
    case Zrodlo::E1Pit8A: {
        int m = 0, y = 0;
        b.miesiac(1, m, y);
        b.filtrParametrow();
        const QString zrodloFormularza = QStringLiteral(" FROM umrch WHERE umrch.PIT = ") +
                (zrodlo == Zrodlo::E1Pit4 ? QStringLiteral("'PIT-4' ") : QStringLiteral("'PIT-8A' ")) + b.iW(w.params) +
                QStringLiteral(" And umrch.Miesiac = ? And umrch.Rok = ? ");
        w.params << m << y;
        w.sql = QStringLiteral("SELECT ") + kSumy + zrodloFormularza;
        w.nieczytelne = {RachunkiNieczytelneSql(zrodloFormularza), w.params};
        w.sumyFormularza = {{QStringLiteral("SELECT NULL, ") + kSumy + zrodloFormularza, w.params}};
        return;
    }
    case Zrodlo::E2: {
        b.filtrParametrow();
        const QString pola = QStringLiteral(
            "umumo.Indbio, swbio.NIP, swbio.PESEL, swbio.Nazwisko, swbio.Imie, swbio.Dataur, swbio.Kraj, swbio.Gmina, "
            "swbio.Miejscowosc, swbio.Wojewodztwo, swbio.Powiat, swbio.Ulica, swbio.NrDomu, swbio.NrLokalu, swbio.Kod, "
            "swbio.Poczta, "
            // The one identifier box 12 of the forms from 2019 asks for: the PESEL of a person, the NIP
            // of one who has no PESEL.
            "CASE WHEN TRIM(IFNULL(swbio.PESEL, '')) <> '' THEN swbio.PESEL ELSE swbio.NIP END AS Identyfikator");
        const QString zrodloFormularza = QStringLiteral(" FROM umrch, umumo, swbio ") + kZlaczenieRachunkow +
                QStringLiteral("And umrch.PIT = 'PIT-4' ") + b.iW(w.params);
        w.sql = QStringLiteral("SELECT ") + pola + QStringLiteral(", ") + kSumy + zrodloFormularza +
                QStringLiteral(" GROUP BY umumo.Indbio") +
                QStringLiteral(" ORDER BY umumo.Indbio, swbio.PESEL, swbio.Nazwisko, swbio.Imie ");
        // The figures the form prints beyond the money range are judged by its page events, which
        // make them (declarations::Pit11Zdarzenia).
        w.nieczytelne = {RachunkiNieczytelneSql(zrodloFormularza), w.params};
        // The bills the join leaves out (their contract or contractor gone) are named, as by the
        // statements: the monthly form still counts their advance.
        w.niepelne = {RachunkiNiepelneSql(QStringLiteral(" And umrch.PIT = 'PIT-4' ") +
                                              (b.W.isEmpty() ? QString() : QStringLiteral(" And ") + b.W),
                                          false),
                      w.params};
        return;
    }
    }
}

}  // namespace

QStringList RapHeaderRead(dao::Database& db) {
    QStringList linie(4);
    try {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT Naglowek1, Naglowek2, Naglowek3 FROM dbfir"),
                                   dao::RecordsetType::Snapshot);
        if (!rs->IsEOF())
            for (int i = 1; i <= 3; ++i) {
                const dao::Value v = rs->Get(QStringLiteral("Naglowek%1").arg(i));
                if (!dao::IsNull(v)) linie[i] = v.toString();
            }
        rs->Close();
    } catch (const std::exception& e) {
        // A printout goes on without a heading it has no row for, but not past a busy file: that
        // is told by the step the printout stands in, and nothing is printed without its heading.
        if (core::FileBusyInStep(e)) throw;
    }
    return linie;
}

bool MiesiacZTekstu(const QString& tekst, int& miesiac, int& rok) {
    int m = 0, y = 0;
    const QString t = tekst.trimmed();
    const qsizetype kropka = t.indexOf(QLatin1Char('.'));
    if (kropka <= 0) return false;
    bool okM = false, okY = false;
    m = t.left(kropka).toInt(&okM);
    y = t.mid(kropka + 1).toInt(&okY);
    if (!okM || !okY || m < 1 || m > 12 || y < 1900 || y > 9999) return false;
    miesiac = m;
    rok = y;
    return true;
}

ZapytanieRaportu RapSqlGet(OknoWydruku& okno, const QString& szablon, const QString& opis) {
    ZapytanieRaportu wynik;
    wynik.opis = opis;
    wynik.naglowek = QStringList(4);
    const Zrodlo zrodlo = zrodloSzablonu(szablon, okno.MasSzab());
    if (zrodlo == Zrodlo::Brak) return wynik;
    if (const auto& db = session::state().BazaDanych; db && db->IsOpen()) wynik.naglowek = RapHeaderRead(*db);
    Budowa b{okno, szablon, wynik, {}, {}, {}, {}};
    try {
        zbuduj(b, zrodlo);
    } catch (const Odmowa& o) {
        wynik.sql.clear();
        wynik.params.clear();
        wynik.przerwane = true;
        ui::MsgBox(o.tekst, ui::Buttons::Ok, ui::Icon::Warning);
    } catch (const std::exception& e) {
        if (core::FileBusyInStep(e)) throw;  // the printout's step tells it
        // A step that cannot be built leaves no statement: the run then names the template.
        wynik.sql.clear();
        wynik.params.clear();
    }
    return wynik;
}

}  // namespace reports
