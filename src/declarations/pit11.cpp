#include "declarations/pit11.h"

#include "core/errorshow.h"
#include "declarations/lookups.h"
#include "lists/formats.h"
#include "reports/parameters.h"
#include "session/session.h"

#include <QHash>

#include <algorithm>

#include <map>
#include <memory>
#include <optional>

namespace declarations {

using pit11::Czlon;
using pit11::Obiekt;
using pit11::Wiersz;

std::optional<int> RokRaportu() {
    const reports::RapParametr* p = reports::RapParam(1);
    if (!p || !p->Wartosc || dao::IsNull(*p->Wartosc)) return std::nullopt;
    bool ok = false;
    const double rok = p->Wartosc->toString().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok) return std::nullopt;
    return int(rok);
}

void ZgloszeniaRaz::Zglos(const QString& tag, const std::exception& e) {
    if (tagi_.contains(tag)) return;
    tagi_.insert(tag);
    core::ErrorShow(tag, e);
}

namespace {

// One row per income source of the worker's "PIT-4" bills stored with the year, in every register.
// The worker's contracts lead (CROSS JOIN keeps that order) and each contract's bills are found by
// its key (the unary plus keeps the year's index out): a year holds the bills of every worker, a
// worker's contracts are few.
const QString kZapytanie = QStringLiteral(
    "SELECT umrch.Indgum, sum(umrch.WartBrutto) AS WartBrutto, sum(umrch.PodKoszWart) AS PodKoszWart, "
    "sum(umrch.PodZaliczka) AS PodZaliczka, sum(umrch.UbSpoPraWart) AS UbSpoPraWart, "
    "sum(umrch.PodZdroWart) AS PodZdroWart FROM umumo CROSS JOIN umrch WHERE +umrch.Rok = ? "
    "And umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer And umumo.Indbio = ? And umrch.PIT = 'PIT-4' "
    "GROUP BY umrch.Indgum");

// The same rows for every worker of the year at once, for a printout of many workers: the year's
// bills lead through their index.
const QString kZapytanieRoku = QStringLiteral(
    "SELECT umumo.Indbio, umrch.Indgum, sum(umrch.WartBrutto) AS WartBrutto, sum(umrch.PodKoszWart) AS PodKoszWart, "
    "sum(umrch.PodZaliczka) AS PodZaliczka, sum(umrch.UbSpoPraWart) AS UbSpoPraWart, "
    "sum(umrch.PodZdroWart) AS PodZdroWart FROM umrch CROSS JOIN umumo WHERE umrch.Rok = ? "
    "And umumo.Indrum = umrch.Indrum And umumo.Numer = umrch.Numumo And umrch.PIT = 'PIT-4' "
    "GROUP BY umumo.Indbio, umrch.Indgum ORDER BY umumo.Indbio");

const QString kFormat = QStringLiteral("#,##0.00");

QString Tekst(dao::Currency kwota) { return lists::FormatAmount(kwota, kFormat); }

// An empty sum is no amount: it counts as 0.
dao::Currency Kwota(const dao::Value& v) {
    const auto k = dao::ToCurrency(v);
    return k ? *k : dao::Currency{};
}

// The cells of one member in one template, found once; nullptr for a cell the template lacks.
class Komorki {
public:
    Komorki(report::Report& rap, const Czlon& czlon) : rap_(rap), czlon_(czlon) {
        for (const QString& n : pit11::Komorki(czlon)) obiekty_.insert(n, rap.HasObject(n) ? &rap.Object(n) : nullptr);
    }
    const Czlon& czlon() const { return czlon_; }

    // Empties every cell; a missing one is reported with the runtime's own error.
    void Wyczysc(ZgloszeniaRaz& z) {
        for (auto it = obiekty_.begin(); it != obiekty_.end(); ++it) {
            if (it.value()) it.value()->SetText(QString());
            else Brak(it.key(), z);
        }
    }
    void Pisz(const char* prefiks, int wiersz, const QString& tekst, ZgloszeniaRaz& z) {
        Pisz(pit11::Komorka(prefiks, wiersz), tekst, z);
    }
    void Pisz(const QString& n, const QString& tekst, ZgloszeniaRaz& z) {
        if (report::ReportObject* o = obiekty_.value(n)) o->SetText(tekst);
        else Brak(n, z);
    }

private:
    void Brak(const QString& n, ZgloszeniaRaz& z) {
        try {
            rap_.Object(n);
        } catch (const std::exception& e) {
            z.Zglos(QLatin1String(czlon_.tag), e);
        }
    }
    report::Report& rap_;
    const Czlon& czlon_;
    QHash<QString, report::ReportObject*> obiekty_;
};

const Wiersz* WierszZrodla(const Czlon& c, const dao::Value& zrodlo) {
    if (dao::IsNull(zrodlo)) return nullptr;
    bool ok = false;
    const int numer = zrodlo.toInt(&ok);
    if (!ok) return nullptr;
    for (const Wiersz& w : c.wiersze)
        if (w.numer == numer) return &w;
    return nullptr;
}

// One income source's sums for a worker and year.
struct SumaZrodla {
    dao::Value zrodlo;
    dao::Currency przychod, koszty, zaliczka, spoleczne, zdrowotne;
};
using SumyRoku = QHash<int, QList<SumaZrodla>>;

// Reads the rows of `sql`: column 0 is the worker unless `jedenPracownik` names the one asked for,
// and the columns from `pierwsza` on are the source, revenue, costs, advance and contributions.
void CzytajSumy(const QString& sql, const dao::Params& params, int pierwsza, std::optional<int> jedenPracownik,
                SumyRoku& sumy) {
    const auto& db = session::state().BazaDanych;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int indbio = jedenPracownik ? *jedenPracownik : rs->Get(0).toInt();
            sumy[indbio].append({rs->Get(pierwsza), Kwota(rs->Get(pierwsza + 1)), Kwota(rs->Get(pierwsza + 2)),
                                 Kwota(rs->Get(pierwsza + 3)), Kwota(rs->Get(pierwsza + 4)),
                                 Kwota(rs->Get(pierwsza + 5))});
        }
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
    dao::CloseQuietly(rs);
}

bool WierszSkladek(const pit11::Skladki& s, const dao::Value& zrodlo) {
    if (dao::IsNull(zrodlo)) return false;
    bool ok = false;
    const int numer = zrodlo.toInt(&ok);
    return ok && std::find(s.wiersze.begin(), s.wiersze.end(), numer) != s.wiersze.end();
}

// The contributions of every bill of the worker: those of the rows with boxes of their own there
// (only when the worker has bills in those rows), the rest in the general boxes.
void WpiszSkladki(Komorki& k, const pit11::Skladki& s, const QList<SumaZrodla>& sumy, ZgloszeniaRaz& z) {
    dao::Currency spoleczne, zdrowotne, spoleczneWierszy, zdrowotneWierszy;
    bool wiersze = false;
    for (const SumaZrodla& r : sumy) {
        if (WierszSkladek(s, r.zrodlo)) {
            wiersze = true;
            spoleczneWierszy += r.spoleczne;
            zdrowotneWierszy += r.zdrowotne;
        } else {
            spoleczne += r.spoleczne;
            zdrowotne += r.zdrowotne;
        }
    }
    k.Pisz(QLatin1String(pit11::kSpoleczne), Tekst(spoleczne), z);
    if (wiersze) k.Pisz(QLatin1String(pit11::kSpoleczneWierszy), Tekst(spoleczneWierszy), z);
    if (!s.zdrowotna) return;
    k.Pisz(QLatin1String(pit11::kZdrowotne), Tekst(zdrowotne), z);
    if (wiersze) k.Pisz(QLatin1String(pit11::kZdrowotneWierszy), Tekst(zdrowotneWierszy), z);
}

void Wpisz(Komorki& k, const QList<SumaZrodla>& sumy, ZgloszeniaRaz& z) {
    const Czlon& c = k.czlon();
    if (c.skladki) WpiszSkladki(k, *c.skladki, sumy, z);
    // Income and advance of the rows that share another row's cells, by that row.
    std::map<int, std::pair<dao::Currency, dao::Currency>> wspolne;
    for (const SumaZrodla& s : sumy) {
        const Wiersz* w = WierszZrodla(c, s.zrodlo);
        if (!w) continue;
        k.Pisz(pit11::kPrzychod, w->numer, Tekst(s.przychod), z);
        if (w->koszt) k.Pisz(pit11::kKoszty, w->numer, Tekst(s.koszty), z);
        if (w->wspolny == 0) {
            k.Pisz(pit11::kDochod, w->numer, Tekst(s.przychod - s.koszty), z);
            k.Pisz(pit11::kZaliczka, w->numer, Tekst(s.zaliczka), z);
        } else {
            auto& suma = wspolne[w->wspolny];
            suma.first += s.przychod - s.koszty;
            suma.second += s.zaliczka;
        }
    }
    for (const auto& [wiersz, s] : wspolne) {
        if (s.first != dao::Currency{}) k.Pisz(pit11::kDochod, wiersz, Tekst(s.first), z);
        if (s.second != dao::Currency{}) k.Pisz(pit11::kZaliczka, wiersz, Tekst(s.second), z);
    }
}

bool BazaOtwarta() {
    const auto& db = session::state().BazaDanych;
    return db && db->IsOpen();
}

void Wpisz(Komorki& k, int rok, int indbio, ZgloszeniaRaz& z) {
    k.Wyczysc(z);
    if (!BazaOtwarta()) return;
    SumyRoku sumy;
    try {
        CzytajSumy(kZapytanie, {rok, indbio}, 0, indbio, sumy);
    } catch (const std::exception& e) {
        z.Zglos(QLatin1String(k.czlon().tag), e);
        return;
    }
    Wpisz(k, sumy.value(indbio), z);
}

void Pojedynczo(report::Report& rap, const Czlon& c, int rok, int indbio) {
    ZgloszeniaRaz z;
    Komorki k(rap, c);
    Wpisz(k, rok, indbio, z);
}

// What the two events of one template share for the run: the objects found once and the defects
// already reported.
struct Zdarzenia {
    const Obiekt* obiekt = nullptr;
    report::Section* strona1 = nullptr;
    report::Section* strona2 = nullptr;
    report::ReportObject* pole = nullptr;
    report::ReportObject* urzad = nullptr;
    // Box 11 (from 2015): its two squares and the field of the worker's country.
    report::ReportObject *rezydent = nullptr, *nierezydent = nullptr, *kraj = nullptr;
    std::optional<Komorki> wiersze1, wiersze2;
    ZgloszeniaRaz zgloszenia;
    // Every worker's rows of the year, read once for the run at its first record.
    std::optional<int> rokSum;
    SumyRoku sumy;

    QString Tag(const char* zdarzenie) const { return QLatin1String(obiekt->nazwa) + u':' + QLatin1String(zdarzenie); }

    // A missing object of the template: the runtime's error, once.
    void Brak(report::Report& r, const char* nazwa, const char* zdarzenie) {
        try {
            r.Object(QLatin1String(nazwa));
        } catch (const std::exception& e) {
            zgloszenia.Zglos(Tag(zdarzenie), e);
        }
    }

    std::optional<int> Pracownik(report::Report& r, const char* zdarzenie) {
        if (!pole) {
            Brak(r, pit11::kPoleIndbio, zdarzenie);
            return std::nullopt;
        }
        bool ok = false;
        const int indbio = pole->Value().toInt(&ok);
        if (!ok) return std::nullopt;
        return indbio;
    }

    std::optional<int> Rok(const char* zdarzenie) {
        const auto rok = RokRaportu();
        if (!rok)
            zgloszenia.Zglos(Tag(zdarzenie),
                             core::ProgramException(core::ProgramError(
                                 core::ErrInvalidUseOfNull, QStringLiteral("Brak roku w parametrach raportu."))));
        return rok;
    }

    void Wiersze(Komorki& k, std::optional<int> indbio, const char* zdarzenie) {
        const auto rok = indbio ? Rok(zdarzenie) : std::nullopt;
        k.Wyczysc(zgloszenia);  // no worker's rows stay from the one before
        if (!rok || !BazaOtwarta()) return;
        if (rokSum != rok) {
            sumy.clear();
            rokSum = rok;
            try {
                CzytajSumy(kZapytanieRoku, {*rok}, 1, std::nullopt, sumy);
            } catch (const std::exception& e) {
                sumy.clear();
                zgloszenia.Zglos(QLatin1String(k.czlon().tag), e);
            }
        }
        Wpisz(k, sumy.value(*indbio), zgloszenia);
    }

    void Strona1(report::Report& r) {
        // The rows of this event stand on page 2 of some forms: they are written with page 1 hidden too.
        const bool ukryta = strona1 && strona1->Suppress;
        if (ukryta && !wiersze1) return;
        const auto indbio = Pracownik(r, "Section3_Format");
        if (!ukryta) {
            if (urzad) urzad->SetText(indbio ? UrzadPracownika(*indbio) : QString());
            else Brak(r, pit11::kUrzadPracownika, "Section3_Format");
            ObowiazekPodatkowy();
        }
        if (wiersze1) Wiersze(*wiersze1, indbio, "Section3_Format");
    }

    // A worker living in Poland (or with no country given) is taxed there without limit; one living
    // abroad is a non-resident, whose address abroad the form asks for.
    void ObowiazekPodatkowy() {
        if (!rezydent || !nierezydent || !kraj) return;
        const QString k = kraj->Value().toString().trimmed();
        const bool polska = k.isEmpty() || k.compare(QStringLiteral("Polska"), Qt::CaseInsensitive) == 0 ||
                            k.compare(QStringLiteral("PL"), Qt::CaseInsensitive) == 0;
        Zaznacz(*rezydent, polska);
        Zaznacz(*nierezydent, !polska);
    }
    static void Zaznacz(report::ReportObject& o, bool tak) {
        const QString t = o.Text();
        o.SetText((tak ? QStringLiteral("☒") : QStringLiteral("□")) + t.mid(1));
    }

    void Strona2(report::Report& r) {
        if (strona2 && strona2->Suppress) return;
        Wiersze(*wiersze2, Pracownik(r, "Section6_Format"), "Section6_Format");
    }
};

report::ReportObject* Znajdz(report::Report& rap, const char* nazwa) {
    const QString n = QLatin1String(nazwa);
    return rap.HasObject(n) ? &rap.Object(n) : nullptr;
}

report::Section* Sekcja(report::Report& rap, const QString& nazwa) {
    for (const auto& s : rap.Sections())
        if (s->Name.compare(nazwa, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

}  // namespace

void WpiszRodzaj(report::Report& rap, const Czlon& czlon, int rok, int indbio, ZgloszeniaRaz& zgloszenia) {
    Komorki k(rap, czlon);
    Wpisz(k, rok, indbio, zgloszenia);
}

void WpiszRodzaj2003(report::Report& rap, int rok, int indbio) { Pojedynczo(rap, pit11::kRodzaj2003, rok, indbio); }
void WpiszRodzaj2004(report::Report& rap, int rok, int indbio) { Pojedynczo(rap, pit11::kRodzaj2004, rok, indbio); }
void WpiszRodzaj2007(report::Report& rap, int rok, int indbio) { Pojedynczo(rap, pit11::kRodzaj2007, rok, indbio); }
void WpiszRodzaj2013A(report::Report& rap, int rok, int indbio) { Pojedynczo(rap, pit11::kRodzaj2013A, rok, indbio); }
void WpiszRodzaj2013B(report::Report& rap, int rok, int indbio) { Pojedynczo(rap, pit11::kRodzaj2013B, rok, indbio); }

void Pit11Zdarzenia(report::Report& rap, const QString& name, const ParRapy&) {
    const Obiekt* obiekt = pit11::ObiektPit11(rap.TemplateName());
    if (!obiekt) obiekt = pit11::ObiektPit11(name);
    if (!obiekt) return;
    auto z = std::make_shared<Zdarzenia>();
    z->obiekt = obiekt;
    z->strona1 = Sekcja(rap, QStringLiteral("Section3"));
    z->strona2 = Sekcja(rap, QStringLiteral("Section6"));
    z->pole = Znajdz(rap, pit11::kPoleIndbio);
    z->urzad = Znajdz(rap, pit11::kUrzadPracownika);
    z->rezydent = Znajdz(rap, "txtRezydent");
    z->nierezydent = Znajdz(rap, "txtNierezydent");
    z->kraj = Znajdz(rap, "fldKraj");
    if (obiekt->strona1) z->wiersze1.emplace(rap, *obiekt->strona1);
    z->wiersze2.emplace(rap, *obiekt->strona2);
    if (z->strona1) rap.OnFormat(QStringLiteral("Section3"), [z](report::Report& r) { z->Strona1(r); });
    if (z->strona2) rap.OnFormat(QStringLiteral("Section6"), [z](report::Report& r) { z->Strona2(r); });
}

}  // namespace declarations
