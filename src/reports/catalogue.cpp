/*
 * Holds the catalogue of report codes and fills a print window from it. zbuduj builds, once, each
 * code's templates (name, paper, description) and the parameters the window asks for; Katalog
 * keeps that list and ZnajdzKod finds a code in it. RapTemplatesSet takes the window's code, works
 * out each parameter's default with DomyslnaWartosc, adds the parameters, shows them, and then
 * lists the templates. It swallows what each of those calls throws, so one failure skips only its
 * own item. Remembered answers are read from the settings under the window's caption.
 */
#include "reports/catalogue.h"

#include "core/forms.h"
#include "core/settings.h"
#include "reports/parameters.h"
#include "session/session.h"
#include "platform/ui/ui.h"

namespace reports {

namespace {

using D = Domyslna;

// Turns UTF-8 literals into a ParametrKatalogu in the order of its fields; zrodlo already comes as
// a QString. stala is read only for a Stala default, and parRap only for a Przelacznik one.
ParametrKatalogu p(const char* etykieta, const char* rodzaj, const char* kontrolka, const char* typ,
                   const char* kolumna, const char* op, const QString& zrodlo, const char* pusty, bool pamietaj,
                   D domyslna, QVariant stala = QVariant(), int parRap = 0) {
    return {QString::fromUtf8(etykieta), QString::fromUtf8(rodzaj), QString::fromUtf8(kontrolka),
            QString::fromUtf8(typ), QString::fromUtf8(kolumna), QString::fromUtf8(op), zrodlo,
            QString::fromUtf8(pusty), pamietaj, domyslna, stala, parRap};
}

// A template is its name, its paper text as listed, and its description.
SzablonKatalogu s(const char* nazwa, const char* papier, const char* opis) {
    return {QString::fromUtf8(nazwa), QString::fromUtf8(papier), QString::fromUtf8(opis)};
}

// A remembered choice from kL1 whose default is the print window's report parameter number parRap,
// read by przelacznikZ.
ParametrKatalogu przelacznik(const char* etykieta, int parRap) {
    return p(etykieta, "PARAM", "COMBO", "TEXT", "", "", kL1, "", true, D::Przelacznik, QVariant(), parRap);
}

// Never remembered. A Rejestr default takes the session's register, and a Pusta default gives an
// empty value.
ParametrKatalogu rejestr(const char* kolumna, D domyslna) {
    return p("Rejestr", "WHERE", "COMBO", "NUMBER", kolumna, "=", kQ1, "... (wszystkie)", false, domyslna);
}

// A remembered month whose default is today's month as the month number, a dot and the year, with
// no leading zero on the month.
ParametrKatalogu miesiac(const QString& zrodlo) {
    return p("Miesiąc", "PARAM", "COMBO", "STRING", "umrch.Rok", "=", zrodlo, "", true, D::Miesiac);
}

// The signature block the PIT codes end with: the name and surname come from the session's user
// and the filling date is today; all three are remembered.
QList<ParametrKatalogu> podpis() {
    return {p("Imię", "PARAM", "TEXT", "TEXT", "", "", QString(), "", true, D::Imie),
            p("Nazwisko", "PARAM", "TEXT", "TEXT", "", "", QString(), "", true, D::Nazwisko),
            p("Data wypełnienia", "PARAM", "DATE", "DATE", "", "", QString(), "", true, D::Dzis)};
}

// Shared by UMDOK and UMBIO: register, date, document, group and worker filters, then sort column
// "3", ascending by default.
QList<ParametrKatalogu> umowyWgDokumentow() {
    return {rejestr("umumo.Indrum", D::Rejestr),
            p("Od daty", "WHERE", "DATE", "DATE", "umumo.data", ">=", QString(), "", true, D::Brak),
            p("Do daty", "WHERE", "DATE", "DATE", "umumo.data", "<=", QString(), "", true, D::Brak),
            p("Dokument", "WHERE", "COMBO", "NUMBER", "umumo.indumo", "=", kQ2, "...", true, D::Pusta),
            p("Grupa pracowników", "WHERE", "COMBO", "NUMBER", "swbio.Indgzb", "=", kQ3, "...", true, D::Brak),
            p("Pracownik (wykonawca)", "WHERE", "CLICK", "NUMBER", "umumo.indbio", "=", QString(), "", false, D::Brak),
            p("Sortuj wg kolumny", "ORDER", "COMBO", "TEXT", "", "", kL7, "", true, D::Stala, QStringLiteral("3")),
            p("Porządek sortowania", "SORT", "COMBO", "TEXT", "", "", kL9, "", true, D::Stala, QStringLiteral("ASC"))};
}

// Codes go into the list in this order, which is the order Katalog gives and ZnajdzKod searches. A
// code repeated here would be found only at its first place.
QList<KodKatalogu> zbuduj() {
    QList<KodKatalogu> k;
    k.append({QStringLiteral("DOKUM"), {s("rapDOKUM1", "A4", "Umowa")}, {}});
    k.append({QStringLiteral("DOKRC"),
              {s("rapDOKRC1", "A4", "Rachunek do umowy"), s("rapDOKRC2", "A4", "Umowa + Rachunek")},
              {}});
    // Each switch names the report parameter, 4 to 8, that gives its default.
    k.append({QStringLiteral("DOKRS"),
              {s("rapDOKRS1", "A4", "Rachunek do umowy"), s("rapDOKRS2", "A4", "Umowa + Rachunek")},
              {przelacznik("Drukuj Potw.wykonania", 4), przelacznik("Drukuj Rachunek", 5),
               przelacznik("Drukuj Potw.wypłaty", 6), przelacznik("Drukuj Oświadczenie", 7),
               przelacznik("Drukuj od nowej strony", 8)}});
    k.append({QStringLiteral("SWBIO"),
              {s("rapSWBIO1", "A4", "NIP, Nazwisko, Imię, Adres"),
               s("rapSWBIO2", "A4<->", "Nazwisko, Imię, Adres, Telefon, Faks"),
               s("rapSWBIO3", "A4", "Nazwisko, Imię, Adres, Telefon, E-Mail"),
               s("rapSWBIO4", "A4<->", "Nazwisko, Imię, Adres, Telefon, E-Mail, Bank"),
               s("rapSWBIO5", "A4", "NIP, Grupa, Nazwisko, Imię, Urząd skarbowy")},
              {}});
    k.append({QStringLiteral("WIBIO"),
              {s("rapWIBIO1", "A4", "Oświadczenie - dane pracownika"), s("rapKOBIO1", "A4<->", "Adres na kopercie"),
               s("rapKOBIO2", "A4<->", "Adres urzędu skarbowego na kopercie")},
              {p("Zakres drukowania", "PARAM", "COMBO", "TEXT", "", "", kL2, "", true, D::Stala, QStringLiteral("Z")),
               p("Format koperty", "PARAM", "COMBO", "TEXT", "", "", kL3, "", true, D::Stala, QStringLiteral("#10")),
               p("Podawanie", "PARAM", "COMBO", "TEXT", "", "", kL4, "", true, D::Stala, QStringLiteral("L")),
               p("Kierunek drukowania", "PARAM", "COMBO", "TEXT", "", "", kL5, "", true, D::Stala, QStringLiteral("P")),
               p("Dane nadawcy", "PARAM", "COMBO", "TEXT", "", "", kL6, "", true, D::Stala, QStringLiteral("B")),
               p("Przesunięcie danych nadawcy[mm]", "PARAM", "NUMBER", "NUMER", "", "", QString(), "", true, D::Stala,
                 QVariant::fromValue<qint16>(0))}});
    // The same three templates serve UMUMO and UMDOK.
    const QList<SzablonKatalogu> umowy = {s("rapUMUMO1", "A4", "Dokument, Data, Pracownik, Wartość brutto"),
                                          s("rapUMUMO2", "A4<->", "Dokument, Data, Pracownik, Brutto, Do zapłaty"),
                                          s("rapUMUMO3", "A4<->", "Dokument, Pracownik, Przedmiot umowy, Brutto")};
    k.append({QStringLiteral("UMUMO"), umowy, {}});
    k.append({QStringLiteral("UMRCH"),
              {s("rapUMRCH1", "A4", "Numer, Data, Pracownik, Brutto, Do wypłaty"),
               s("rapUMRCH2", "A4<->", "Numer, Data, Pracownik, Brutto, Ubezpieczenia"),
               s("rapUMRCH3", "A4<->", "Numer, Pracownik, Przedmiot umowy, Brutto, Koszt")},
              {}});
    k.append({QStringLiteral("UMDOK"), umowy, umowyWgDokumentow()});
    k.append({QStringLiteral("RPRCH"),
              {s("rapRPRCH1", "A4", "Dokument, Okres pracy, Pracownik, Brutto, Do wypłaty"),
               s("rapRPRCH2", "A4<->", "Dokument, Pracownik, Brutto, Koszty, Ub.zdrow., Podatek"),
               s("rapRPRCH3", "A4<->", "Dokument, Pracownik, Brutto, Ub.społeczne, Podatek, F.P.")},
              {rejestr("umumo.Indrum", D::Rejestr),
               p("Od daty wystawienia", "WHERE", "DATE", "DATE", "umrch.data", ">=", QString(), "", true, D::Brak),
               p("Do daty wystawienia", "WHERE", "DATE", "DATE", "umrch.data", "<=", QString(), "", true, D::Brak),
               p("Data wypłaty od", "WHERE", "DATE", "DATE", "DateValue(umrch.terplat)", ">=", QString(), "", true, D::Brak),
               p("Data wypłaty do", "WHERE", "DATE", "DATE", "DateValue(umrch.terplat)", "<=", QString(), "", true, D::Brak),
               p("Grupa pracowników", "WHERE", "COMBO", "NUMBER", "swbio.Indgzb", "=", kQ3, "...", true, D::Brak),
               p("Pracownik (wykonawca)", "WHERE", "CLICK", "NUMBER", "umumo.indbio", "=", QString(), "", false, D::Brak),
               p("Sortuj wg kolumny", "ORDER", "COMBO", "TEXT", "", "", kL8, "", true, D::Stala, QStringLiteral("3")),
               p("Porządek sortowania", "SORT", "COMBO", "TEXT", "", "", kL9, "", true, D::Stala, QStringLiteral("ASC"))}});
    k.append({QStringLiteral("UMBIO"), {s("rapUMBIO1", "A4", "Dokument, Data, Pracownik, Wartość brutto")},
              umowyWgDokumentow()});
    k.append({QStringLiteral("UMMSC"), {s("rapUMMSC1", "A4<->", "Deklaracja, Brutto, Koszty, Podatek, Netto")},
              {rejestr("umumo.Indrum", D::Pusta), miesiac(kQ4)}});
    k.append({QStringLiteral("UMROK"), {s("rapUMROK1", "A4<->", "Podatnik, Przychód, Koszty, Dochód, Podatek")},
              {rejestr("umumo.Indrum", D::Pusta),
               p("Rok", "WHERE", "COMBO", "NUMBER", "umrch.Rok", "=", kQ6, "", true, D::OstatniRok)}});
    k.append({QStringLiteral("UMNOT"), {s("rapUMNOT1", "A4<->", "Wg rejestrów, pracowników, wyróżników")},
              {rejestr("umrch.Indrum", D::Pusta), miesiac(kQ4)}});
    // The month comes first, then the signature block, joined by list concatenation.
    k.append({QStringLiteral("PIT4"),
              {s("rapPIT412", "A4", "Deklaracja PIT-4 - strona 1 i 2 (druk dwustronny)"),
               s("rapPIT41", "A4", "Deklaracja PIT-4 - strona 1"), s("rapPIT42", "A4", "Deklaracja PIT-4 - strona 2")},
              QList<ParametrKatalogu>{miesiac(kQ4)} + podpis()});
    k.append({QStringLiteral("PIT8A"),
              {s("rapPIT8A12", "A4", "Deklaracja PIT-8A - strona 1 i 2 (druk dwustronny)"),
               s("rapPIT8A1", "A4", "Deklaracja PIT-8A - strona 1"), s("rapPIT8A2", "A4", "Deklaracja PIT-8A - strona 2")},
              QList<ParametrKatalogu>{miesiac(kQ5)} + podpis()});
    k.append({QStringLiteral("PIT8B"),
              {s("rapPIT8B12", "A4", "Deklaracja PIT-11 - strona 1,2,3"), s("rapPIT8B1", "A4", "Deklaracja PIT-11 - strona 1"),
               s("rapPIT8B2", "A4", "Deklaracja PIT-11 - strona 2"), s("rapPIT8B3", "A4", "Deklaracja PIT-11 - strona 3")},
              QList<ParametrKatalogu>{
                  p("Rok", "WHERE", "COMBO", "NUMBER", "umrch.Rok", "=", kQ7, "", true, D::OstatniRok),
                  p("Pracownik", "WHERE", "COMBO", "NUMBER", "umumo.Indbio", "=", kQ8, "...(wszyscy)", true, D::Pusta)} +
                  podpis()});
    return k;
}

// A switch of the dialog as true or false; nothing when the value is neither.
std::optional<bool> przelacznikZ(const std::optional<QVariant>& v) {
    if (!v || !v->isValid()) return std::nullopt;
    if (v->typeId() == QMetaType::Bool) return v->toBool();
    double d = 0;
    if (Liczba(*v, d)) return d != 0;
    if (v->typeId() != QMetaType::QString) return std::nullopt;
    const QString t = v->toString().trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    d = t.toDouble(&ok);
    if (ok) return d != 0;
    return std::nullopt;
}

}  // namespace

const QList<KodKatalogu>& Katalog() {
    // Built on the first call. C++ makes that start-up happen once even across threads, and the
    // list lives to the end of the program.
    static const QList<KodKatalogu> k = zbuduj();
    return k;
}

// A linear search with a case-sensitive match. The pointer stays valid because the list never
// changes.
const KodKatalogu* ZnajdzKod(const QString& kod) {
    for (const KodKatalogu& k : Katalog())
        if (k.kod == kod) return &k;
    return nullptr;
}

// nullopt means no default at all, while dao::Null is an explicit empty one.
std::optional<dao::Value> DomyslnaWartosc(const ParametrKatalogu& p, const OknoWydruku& okno) {
    const session::State& s = session::state();
    switch (p.domyslna) {
    case D::Brak: return std::nullopt;
    case D::Pusta: return dao::Null();
    case D::Stala: return p.stala;
    case D::Przelacznik: {
        // Only a value read as false gives "0"; a missing or unreadable one gives "1". For
        // example, "0" gives "0" and an absent value gives "1".
        const std::optional<bool> b = przelacznikZ(okno.ParRap(p.parRap));
        return QString(b && !*b ? QStringLiteral("0") : QStringLiteral("1"));
    }
    case D::Rejestr:
        // A register id of 0 or below means none is chosen, which gives an empty value.
        return s.RejestrId > 0 ? dao::Value(qint32(s.RejestrId)) : dao::Null();
    case D::Miesiac: {
        const QDate d = ui::Today();
        return QString(QString::number(d.month()) + QLatin1Char('.') + QString::number(d.year()));
    }
    // This is 0 when no database is open or it has no years.
    case D::OstatniRok: return QVariant::fromValue<qint16>(OstatniRok());
    case D::Imie: return s.UzytkownikImie;
    case D::Nazwisko: return s.UzytkownikNazwisko;
    case D::Dzis: return ui::Today();
    }
    // Reached only for a value outside the enumerators handled above.
    return std::nullopt;
}

// Keyed by label and filled only for remembered parameters; an unknown code gives an empty hash.
QHash<QString, QString> ZapamietaneParametry(const QString& kod, const QString& caption) {
    QHash<QString, QString> h;
    if (const KodKatalogu* k = ZnajdzKod(kod))
        for (const ParametrKatalogu& p : k->parametry)
            if (p.pamietaj) h.insert(p.etykieta, core::RegReportKeyRead(caption, p.etykieta));
    return h;
}

void RapTemplatesSet(OknoWydruku& okno, const QHash<QString, QString>* zapamietane) {
    core::WaitCursor busy;
    const KodKatalogu* k = ZnajdzKod(okno.MasSzab());
    // An unknown code leaves the window as it was.
    if (!k) return;
    for (const ParametrKatalogu& p : k->parametry) {
        // A default the file could not give is not left out for an empty or zero one: what reading
        // it throws stops the fill.
        const std::optional<dao::Value> domyslna = DomyslnaWartosc(p, okno);
        try {
            // A throw from RapParamAdd drops only that parameter.
            RapParamAdd(p.pamietaj, p.etykieta, p.rodzaj, p.kontrolka, domyslna, p.typ, 0, p.kolumna, p.op, p.zrodlo,
                        p.pusty);
        } catch (...) {
        }
    }
    // Codes without parameters skip showing the parameter panel.
    if (!k->parametry.isEmpty()) {
        try {
            RapParamsShow(okno.parParam(), okno.Caption(), zapamietane);
        } catch (...) {
        }
    }
    for (const SzablonKatalogu& sz : k->szablony) {
        // A template that fails to add is left out, and the others are still added.
        try {
            RapTemplateAdd(okno, sz.nazwa, sz.papier, sz.opis);
        } catch (...) {
        }
    }
}

void RapTemplateAdd(OknoWydruku& okno, const QString& nazwa, const QString& papier, const QString& opis) {
    // n is the count before this item, and so the new item's index. The paper and description
    // lists are padded to n+2 entries so that index n exists. For example, with an empty list n is
    // 0, both lists grow to two entries, and slot 0 is set.
    const int n = okno.lstSzablon().ListCount();
    while (okno.RapSzablonPapier.size() < n + 2) okno.RapSzablonPapier.append(QString());
    while (okno.RapSzablonOpis.size() < n + 2) okno.RapSzablonOpis.append(QString());
    okno.RapSzablonPapier[n] = papier;
    okno.RapSzablonOpis[n] = opis;
    // The list's second column is the paper, a tab, then the description.
    okno.lstSzablon().AddItem(nazwa, papier + QLatin1Char('\t') + opis);
}

void RapTemplatesClear(OknoWydruku& okno) {
    // Each clear is tried on its own, so a failing list clear still lets the parameter panel
    // clear.
    RapParamsClear();
    try {
        okno.lstSzablon().Clear();
    } catch (...) {
    }
    try {
        okno.parParam().Clear();
    } catch (...) {
    }
}

qint16 OstatniRok(dao::Database& db) {
    // Years come newest first and only the first row is read, so this is the highest Rok.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCT Rok FROM dboko ORDER BY Rok DESC "),
                               dao::RecordsetType::Snapshot);
    qint16 rok = 0;
    if (!rs->IsEOF()) {
        const qint64 r = rs->Get(QStringLiteral("Rok")).toLongLong();
        // A year outside 1..32767 does not fit a positive qint16 and gives 0, as an empty table
        // does.
        rok = r > 0 && r <= 32767 ? qint16(r) : 0;
    }
    rs->Close();
    return rok;
}

qint16 OstatniRok() {
    const auto& db = session::state().BazaDanych;
    // Without an open database there is no year to read, so the result is 0.
    return db && db->IsOpen() ? OstatniRok(*db) : 0;
}

}  // namespace reports
