#include "declarations/pity.h"

#include "core/fieldops.h"
#include "core/step.h"
#include "declarations/lookups.h"
#include "declarations/pit11.h"
#include "declarations/pit11zrodla.h"
#include "platform/dao/readable.h"
#include "reports/parameters.h"
#include "session/session.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <exception>
#include <optional>

namespace declarations {

namespace {

const QString kSekcja3 = QStringLiteral("Section3");
const QString kSekcja6 = QStringLiteral("Section6");
const QString kSekcja7 = QStringLiteral("Section7");
const QString kSekcja8 = QStringLiteral("Section8");  // the last page of a four-page form, with page 3

// The sections a page selection hides, in the order it hides them; a whole form hides none. A
// section the template lacks is passed over.
QStringList Ukryte(const QString& name) {
    static const QHash<QString, QStringList> ukryte{
        {QStringLiteral("rapPIT41"), {kSekcja6}},
        {QStringLiteral("rapPIT42"), {kSekcja3}},
        {QStringLiteral("rapPIT8A1"), {kSekcja6}},
        {QStringLiteral("rapPIT8A2"), {kSekcja3}},
        {QStringLiteral("rapPIT8B1"), {kSekcja6, kSekcja7, kSekcja8}},
        {QStringLiteral("rapPIT8B2"), {kSekcja3, kSekcja7, kSekcja8}},
        {QStringLiteral("rapPIT8B3"), {kSekcja3, kSekcja6}},
    };
    return ukryte.value(name);
}

void Wpisz(report::Report& rap, const QString& obiekt, const QString& tekst) {
    Krok([&] { rap.Object(obiekt).SetText(tekst); });
}

void UkryjStrony(report::Report& rap, const QString& name) {
    for (const QString& s : Ukryte(name)) Krok([&] { rap.Sections(s).Suppress = true; });
}

// Report parameter `n` (from 1), or nullptr.
const reports::RapParametr* Parametr(int n) { return reports::RapParam(n); }

QString Tekst(int n) {
    const reports::RapParametr* p = Parametr(n);
    return p ? reports::TekstParametru(*p) : QString();
}

// A date value as "dd.mm.yyyy"; nothing when it is no date.
std::optional<QString> DataFormularza(const dao::Value& v) {
    QDate d;
    switch (v.typeId()) {
    case QMetaType::QDate: d = v.toDate(); break;
    case QMetaType::QDateTime: d = v.toDateTime().date(); break;
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        break;
    }
    default: break;
    }
    if (!d.isValid()) return std::nullopt;
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The person filling in the form and the date: parameters `imie`, `imie` + 1 and `imie` + 2.
void Wypelniajacy(report::Report& rap, int imie) {
    Wpisz(rap, QStringLiteral("txtOswImie"), Tekst(imie));
    Wpisz(rap, QStringLiteral("txtOswNazwisko"), Tekst(imie + 1));
    const reports::RapParametr* p = Parametr(imie + 2);
    if (!p || !p->Wartosc) return;
    if (const auto data = DataFormularza(*p->Wartosc)) Wpisz(rap, QStringLiteral("txtOswData"), *data);
}

void BezPrawegoIDolnegoMarginesu(report::Report& rap) {
    rap.RightMargin = 0;
    rap.BottomMargin = 0;
}

// The version of the PIT-11 of `rok` where one layout served years of different versions (their
// templates leave the mark to the program); empty for the other years.
QString WersjaPit11(int rok) {
    switch (rok) {
    case 2009: return QStringLiteral("PIT-11(16)");
    case 2010: return QStringLiteral("PIT-11(17)");
    case 2011: return QStringLiteral("PIT-11(18)");
    case 2012: return QStringLiteral("PIT-11(19)");
    default: return {};
    }
}

// The version mark at the foot of each page of a template that has one to write.
void WpiszWersje(report::Report& rap, const QString& wersja) {
    if (wersja.isEmpty()) return;
    for (const char* obiekt : {"txtWersja1", "txtWersja2", "txtWersja3"})
        if (rap.HasObject(QLatin1String(obiekt))) Wpisz(rap, QLatin1String(obiekt), wersja);
    // The PDF's title carries the version as the form does.
    const QString bezWersji = QStringLiteral("PIT-11 ");
    if (rap.Title.startsWith(bezWersji)) rap.Title = wersja + u' ' + rap.Title.mid(bezWersji.size());
}

void Rodzaj(report::Report& rap, bool osoba) {
    Krok([&] {
        report::ReportObject& o = rap.Object(QStringLiteral("txtPlaRodzaj"));
        o.SetText(RodzajPlatnika(o.Text(), osoba));
    });
}

// A form is not printed without its payer.
void WymagajPlatnika() {
    if (!FirmaJest()) throw WydrukPrzerwany{kBrakPlatnika};
}

}  // namespace

QString RodzajPlatnika(const QString& wzor, bool osoba) {
    static const QString kPuste = QStringLiteral("□"), kZaznaczone = QStringLiteral("☒");
    QString t = wzor;
    t.replace(kZaznaczone, kPuste);
    const qsizetype pierwszy = t.indexOf(kPuste), drugi = pierwszy < 0 ? -1 : t.indexOf(kPuste, pierwszy + 1);
    if (drugi < 0) return osoba ? kPlatnikOsoba : kPlatnikNieOsoba;
    t.replace(osoba ? drugi : pierwszy, 1, kZaznaczone);
    return t;
}

const QStringList& NazwyPit4() {
    static const QStringList n{QStringLiteral("rapPIT412"), QStringLiteral("rapPIT41"), QStringLiteral("rapPIT42")};
    return n;
}

const QStringList& NazwyPit8A() {
    static const QStringList n{QStringLiteral("rapPIT8A12"), QStringLiteral("rapPIT8A1"), QStringLiteral("rapPIT8A2")};
    return n;
}

const QStringList& NazwyPit11() {
    static const QStringList n{QStringLiteral("rapPIT8B12"), QStringLiteral("rapPIT8B1"), QStringLiteral("rapPIT8B2"),
                               QStringLiteral("rapPIT8B3")};
    return n;
}

void DeklaracjaMiesieczna(report::Report& rap, const QString& name, const ParRapy&, const QString&) {
    WymagajPlatnika();
    UkryjStrony(rap, name);
    int miesiac = 0, rok = 0;
    Krok([&] { core::OkresParse(dao::Value(Tekst(1)), miesiac, rok); });
    const QString mm = (QStringLiteral("0") + QString::number(miesiac)).right(2);
    Wpisz(rap, QStringLiteral("txtMiesiac"), mm);
    Wpisz(rap, QStringLiteral("txtRok"), QString::number(rok));
    Wpisz(rap, QStringLiteral("txtMiesRok"), mm + u'.' + QString::number(rok));
    Wpisz(rap, QStringLiteral("txtPlaUS"), UrzadFirmy());
    Wypelniajacy(rap, 2);
    const bool pit4 = NazwyPit4().contains(name);
    // The number of taxpayers stands beside the advances of the contracts' row; none: left empty.
    if (pit4 && rap.HasObject(QStringLiteral("txtLiczbaPodatnikow")))
        if (const int podatnicy = PodatnicyMiesiaca(miesiac, rok); podatnicy > 0)
            Wpisz(rap, QStringLiteral("txtLiczbaPodatnikow"), QString::number(podatnicy));
    Krok([&] { WpiszPlatnika(rap, pit4 ? QStringLiteral("PIT-4") : QStringLiteral("PIT-8A")); });
    BezPrawegoIDolnegoMarginesu(rap);
}

void DeklaracjaRoczna(report::Report& rap, const QString& name, const ParRapy& parRap, const QString&) {
    WymagajPlatnika();
    const QString rok = Tekst(1);
    // The page-3 selection of a two-page layout would print sheets without the form.
    if (name == u"rapPIT8B3") {
        const auto& sekcje = rap.Sections();
        if (std::none_of(sekcje.begin(), sekcje.end(), [](const auto& s) { return s->Name == kSekcja7; }))
            throw WydrukPrzerwany{kBrakStrony3.arg(rok)};
    }
    UkryjStrony(rap, name);
    Wypelniajacy(rap, 3);
    Krok([&] {
        const reports::RapParametr* p = Parametr(1);
        if (!p || !p->Wartosc || dao::IsNull(*p->Wartosc)) return;
        bool ok = false;
        const double r = p->Wartosc->toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok) return;
        if (r == 2003 || r > 2010) {
            Wpisz(rap, QStringLiteral("txtRok"), rok);
        } else {
            Wpisz(rap, QStringLiteral("txtDataod"), QStringLiteral("01.01.") + rok);
            Wpisz(rap, QStringLiteral("txtDatado"), QStringLiteral("31.12.") + rok);
        }
        WpiszWersje(rap, WersjaPit11(int(r)));
    });
    Krok([&] { WpiszPlatnika(rap, QStringLiteral("PIT-8B")); });
    BezPrawegoIDolnegoMarginesu(rap);
    Krok([&] { Pit11Zdarzenia(rap, name, parRap); });
    Krok([&] { OstrzezZrodlaBezWiersza(rap, name); });
}

QString PlatnikNieczytelny(const QList<std::pair<QString, QString>>& pozycje) {
    QStringList opisy;
    for (const auto& [nazwa, tekst] : pozycje) opisy << QStringLiteral("%1 (zapisano: „%2”)").arg(nazwa, tekst);
    return QStringLiteral("Nie udało się odczytać zapisanych danych firmy: %1. Formularz nie zostanie wydrukowany. "
                          "Popraw dane firmy i spróbuj ponownie.")
        .arg(opisy.join(QStringLiteral("; ")));
}

void WpiszPlatnika(report::Report& rap, const QString& rodzaj) {
    if (rodzaj != u"PIT-4" && rodzaj != u"PIT-8A" && rodzaj != u"PIT-8B") return;
    const auto& db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM dbfir"), dao::RecordsetType::Snapshot);
        if (!rs->IsEOF()) {
            // The kind of payer and the date of birth are read as the company data window reads
            // them: a value it shows as unreadable is not printed as one on a tax form.
            const dao::Value fizyczna = rs->Get(QStringLiteral("OsobaFizyczna"));
            const dao::Odczytana platnik = dao::CzytajPrzelacznik(fizyczna);
            const bool osoba = platnik.wartosc.toBool();
            dao::Value dataur;
            if (osoba) dataur = rs->Get(QStringLiteral("Dataur"));
            const dao::Odczytana urodzenie = dao::CzytajDate(dataur);
            QList<std::pair<QString, QString>> nieczytelne;
            if (platnik.nieczytelna) nieczytelne.append({QStringLiteral("Osoba fizyczna"), dao::ZapisanyTekst(fizyczna)});
            if (urodzenie.nieczytelna) nieczytelne.append({QStringLiteral("Data urodzenia"), dao::ZapisanyTekst(dataur)});
            if (!nieczytelne.isEmpty()) {
                dao::CloseQuietly(rs);
                throw WydrukPrzerwany{PlatnikNieczytelny(nieczytelne)};
            }
            auto kolumna = [&](const char* nazwa) { return core::RstToText(*rs, QString::fromLatin1(nazwa)); };
            if (osoba) {
                Rodzaj(rap, true);
                Krok([&] {
                    const QString data = DataFormularza(urodzenie.wartosc).value_or(QString());
                    Wpisz(rap, QStringLiteral("txtPlaNazwisko"),
                          kolumna("nazwa") + u' ' + kolumna("Imie") + QStringLiteral(", ") + data);
                });
            } else {
                Rodzaj(rap, false);
                Wpisz(rap, QStringLiteral("txtPlaNazwa"), kolumna("nazwa"));
            }
            const struct {
                const char* obiekt;
                const char* kolumna;
            } adres[] = {{"txtPlaNIP", "NIP"},
                         {"txtPlaKraj", "Kraj"},
                         {"txtPlaWojewodztwo", "Wojewodztwo"},
                         {"txtPlaPowiat", "Powiat"},
                         {"txtPlaGmina", "Gmina"},
                         {"txtPlaUlica", "Ulica"},
                         {"txtPlaNrDomu", "Nrdomu"},
                         {"txtPlaNrLokalu", "Nrlokalu"},
                         {"txtPlaMiejscowosc", "Miejscowosc"},
                         {"txtPlaKod", "Kod"},
                         {"txtPlaPoczta", "Poczta"}};
            for (const auto& a : adres) Wpisz(rap, QString::fromLatin1(a.obiekt), kolumna(a.kolumna));
        }
    } catch (const std::exception& e) {
        // A payer the busy file kept from the printout's reading step stops it: never an empty one.
        if (core::FileBusyInStep(e)) {
            dao::CloseQuietly(rs);
            throw;
        }
    }
    dao::CloseQuietly(rs);
}

}  // namespace declarations
