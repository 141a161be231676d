#include "declarations/pit11.h"

#include "core/errorshow.h"
#include "core/step.h"
#include "core/wyliczenie.h"
#include "declarations/lookups.h"
#include "lists/formats.h"
#include "reports/nieczytelne.h"
#include "reports/parameters.h"
#include "session/session.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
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
    if (!ciche_) core::ErrorShow(tag, e);
}

namespace {

// The amounts summed per worker and income source, as umrch names them: those the rows and the
// contribution boxes take, then every other a worker's record may print.
const char* const kKolumny[] = {"WartBrutto",  "PodKoszWart", "PodZaliczka", "UbSpoPraWart",
                                "PodZdroWart", "UbZdPraWart", "PodPodstawa", "WartNetto"};
enum Kolumna { Przychod, Koszty, Zaliczka, Spoleczne, Zdrowotne, kIleKolumn = int(std::size(kKolumny)) };

// The sums of kKolumny, each added exactly as the form's own record adds them and given exactly, as
// a text: from some seventy trillion on a double no longer holds every grosz.
QString Sumy() {
    QStringList t;
    for (const char* k : kKolumny) t << QStringLiteral("SumaKwotDokladna(umrch.%1) AS %1").arg(QLatin1String(k));
    return t.join(QStringLiteral(", "));
}

// One row per income source of the worker's "PIT-4" bills stored with the year, in every register.
// The worker's contracts lead (CROSS JOIN keeps that order) and each contract's bills are found by
// its key (the unary plus keeps the year's index out): a year holds the bills of every worker, a
// worker's contracts are few.
const QString kZapytanie = QStringLiteral("SELECT umrch.Indgum, ") + Sumy() +
                           QStringLiteral(" FROM umumo CROSS JOIN umrch WHERE +umrch.Rok = ? And umrch.Indrum = "
                                          "umumo.Indrum And umrch.Numumo = umumo.Numer And umumo.Indbio = ? And "
                                          "umrch.PIT = 'PIT-4' GROUP BY umrch.Indgum");

// The same rows for every worker of the year at once, for a printout of many workers: the year's
// bills lead through their index.
const QString kZapytanieRoku = QStringLiteral("SELECT umumo.Indbio, umrch.Indgum, ") + Sumy() +
                               QStringLiteral(" FROM umrch CROSS JOIN umumo WHERE umrch.Rok = ? And umumo.Indrum = "
                                              "umrch.Indrum And umumo.Numer = umrch.Numumo And umrch.PIT = 'PIT-4' "
                                              "GROUP BY umumo.Indbio, umrch.Indgum ORDER BY umumo.Indbio");

const QString kFormat = QStringLiteral("#,##0.00");

// An amount the form makes of the bills' sums, in 1/10000 złoty, kept whole beyond the money
// range: only a figure the form prints is judged, so a part beyond the range of a figure that
// fits is no fault. A sum that is no number at all has no value.
class Kwota {
public:
    // A sum as the query gives it: an empty sum is no amount, it counts as 0; an exact sum (a text)
    // is taken to its grosz.
    static Kwota Z(const dao::Value& v) {
        Kwota k;
        if (dao::IsNull(v)) return k;
        if (v.typeId() == QMetaType::QString) {
            if (const std::optional<__int128> j = report::ValueUnits(v)) k.Ustaw(*j);
            else k.poza_ = true;
            return k;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d)) k.poza_ = true;
        else if (const auto c = dao::Currency::tryFromDouble(d)) k.j_ = c->units;
        else k.Ustaw(std::nearbyintl(static_cast<long double>(d) * dao::Currency::kScale));
        return k;
    }
    Kwota& operator+=(const Kwota& o) {
        poza_ = poza_ || o.poza_;
        if (!poza_) Ustaw(j_ + o.j_);
        return *this;
    }
    friend Kwota operator-(Kwota a, const Kwota& b) {
        Kwota minus = b;
        minus.j_ = -b.j_;
        return a += minus;
    }
    bool Zero() const { return !poza_ && j_ == 0; }
    // The figure as the form prints it; nothing beyond the money range.
    std::optional<dao::Currency> Figura() const {
        if (poza_ || j_ > INT64_MAX || j_ < INT64_MIN) return std::nullopt;
        return dao::Currency::fromUnits(std::int64_t(j_));
    }

private:
    // Far beyond the range the amount is only beyond it: the sums of such stay within 128 bits.
    static constexpr long double kGranica = 1e36L;
    template <class T>
    void Ustaw(T j) {
        if (j >= T(kGranica) || j <= -T(kGranica)) poza_ = true;
        else j_ = static_cast<__int128>(j);
    }
    __int128 j_ = 0;
    bool poza_ = false;
};

// One income source's sums for a worker and year, by Kolumna.
struct SumaZrodla {
    dao::Value zrodlo;
    std::array<Kwota, kIleKolumn> kwoty;
};
using SumyRoku = QHash<int, QList<SumaZrodla>>;

// A figure of a worker's form that the page events write: its cell and the box a refusal names.
struct Figura {
    QString komorka;
    Kwota kwota;
    QString pole;
};

// The boxes of a row's cells as a refusal names them, by the cells' prefixes.
QString PoleWiersza(const char* prefiks, int wiersz) {
    static const QHash<QString, QString> pola{
        {QLatin1String(pit11::kPrzychod), QStringLiteral("przychód")},
        {QLatin1String(pit11::kKoszty), QStringLiteral("koszty uzyskania przychodu")},
        {QLatin1String(pit11::kDochod), QStringLiteral("dochód")},
        {QLatin1String(pit11::kZaliczka), QStringLiteral("zaliczka na podatek")}};
    return pola.value(QLatin1String(prefiks)) + QStringLiteral(" (wiersz %1)").arg(wiersz);
}

Figura WWierszu(const char* prefiks, int wiersz, const Kwota& kwota) {
    return {pit11::Komorka(prefiks, wiersz), kwota, PoleWiersza(prefiks, wiersz)};
}

QString Tekst(dao::Currency kwota) { return lists::FormatAmount(kwota, kFormat); }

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

// Reads the rows of `sql`: column 0 is the worker unless `jedenPracownik` names the one asked for,
// and the columns from `pierwsza` on are the source and the sums of kKolumny.
void CzytajSumy(const QString& sql, const dao::Params& params, int pierwsza, std::optional<int> jedenPracownik,
                SumyRoku& sumy) {
    const auto& db = session::state().BazaDanych;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int indbio = jedenPracownik ? *jedenPracownik : rs->Get(0).toInt();
            SumaZrodla s{rs->Get(pierwsza), {}};
            for (int i = 0; i < kIleKolumn; ++i) s.kwoty[size_t(i)] = Kwota::Z(rs->Get(pierwsza + 1 + i));
            sumy[indbio].append(s);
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
void Skladki(QList<Figura>& f, const pit11::Skladki& s, const QList<SumaZrodla>& sumy) {
    Kwota spoleczne, zdrowotne, spoleczneWierszy, zdrowotneWierszy;
    bool wiersze = false;
    for (const SumaZrodla& r : sumy) {
        if (WierszSkladek(s, r.zrodlo)) {
            wiersze = true;
            spoleczneWierszy += r.kwoty[Spoleczne];
            zdrowotneWierszy += r.kwoty[Zdrowotne];
        } else {
            spoleczne += r.kwoty[Spoleczne];
            zdrowotne += r.kwoty[Zdrowotne];
        }
    }
    QStringList numery;
    for (int w : s.wiersze) numery << QString::number(w);
    const QString zWierszy = QStringLiteral(" (wiersze ") + numery.join(QStringLiteral(", ")) + u')';
    const auto pole = [](Kolumna k) { return reports::PoleKwoty(QLatin1String(kKolumny[k])); };
    f.append({QLatin1String(pit11::kSpoleczne), spoleczne, pole(Spoleczne)});
    if (wiersze) f.append({QLatin1String(pit11::kSpoleczneWierszy), spoleczneWierszy, pole(Spoleczne) + zWierszy});
    if (!s.zdrowotna) return;
    f.append({QLatin1String(pit11::kZdrowotne), zdrowotne, pole(Zdrowotne)});
    if (wiersze) f.append({QLatin1String(pit11::kZdrowotneWierszy), zdrowotneWierszy, pole(Zdrowotne) + zWierszy});
}

// Every figure member `c` writes for a worker with the sums `sumy`, in the order written.
QList<Figura> Figury(const Czlon& c, const QList<SumaZrodla>& sumy) {
    QList<Figura> f;
    if (c.skladki) Skladki(f, *c.skladki, sumy);
    // Income and advance of the rows that share another row's cells, by that row.
    std::map<int, std::pair<Kwota, Kwota>> wspolne;
    for (const SumaZrodla& s : sumy) {
        const Wiersz* w = WierszZrodla(c, s.zrodlo);
        if (!w) continue;
        f.append(WWierszu(pit11::kPrzychod, w->numer, s.kwoty[Przychod]));
        if (w->koszt) f.append(WWierszu(pit11::kKoszty, w->numer, s.kwoty[Koszty]));
        const Kwota dochod = s.kwoty[Przychod] - s.kwoty[Koszty];
        if (w->wspolny == 0) {
            f.append(WWierszu(pit11::kDochod, w->numer, dochod));
            f.append(WWierszu(pit11::kZaliczka, w->numer, s.kwoty[Zaliczka]));
        } else {
            auto& suma = wspolne[w->wspolny];
            suma.first += dochod;
            suma.second += s.kwoty[Zaliczka];
        }
    }
    for (const auto& [wiersz, s] : wspolne) {
        if (!s.first.Zero()) f.append(WWierszu(pit11::kDochod, wiersz, s.first));
        if (!s.second.Zero()) f.append(WWierszu(pit11::kZaliczka, wiersz, s.second));
    }
    return f;
}

// A figure beyond the money range is left empty: a printout showing it is refused before.
void Wpisz(Komorki& k, const QList<SumaZrodla>& sumy, ZgloszeniaRaz& z) {
    for (const Figura& f : Figury(k.czlon(), sumy)) {
        const auto kwota = f.kwota.Figura();
        k.Pisz(f.komorka, kwota ? Tekst(*kwota) : QString(), z);
    }
}

// The boxes of the worker's form, of template object `o` loaded in `rap`, that print a figure
// beyond the money range: the cells of its page events and the fields of the worker's record.
QStringList PolaPozaZakresem(const report::Report& rap, const Obiekt& o, const QList<SumaZrodla>& sumy,
                             const QStringList& kolumny) {
    QStringList pola;
    for (const Czlon* c : {o.strona1, o.strona2})
        if (c)
            for (const Figura& f : Figury(*c, sumy))
                if (!f.kwota.Figura() && reports::Drukuje(rap, f.komorka) && !pola.contains(f.pole)) pola << f.pole;
    // The record's sums are the worker's, over every source.
    for (const QString& kolumna : kolumny)
        for (int i = 0; i < kIleKolumn; ++i) {
            if (kolumna.compare(QLatin1String(kKolumny[i]), Qt::CaseInsensitive) != 0) continue;
            Kwota suma;
            for (const SumaZrodla& s : sumy) suma += s.kwoty[size_t(i)];
            if (const QString pole = reports::PoleKwoty(kolumna); !suma.Figura() && !pola.contains(pole)) pola << pole;
        }
    return pola;
}

// A worker of the printout: his key and his name as the record prints it ("Nazwisko Imię").
struct PracownikWydruku {
    int indbio;
    QString nazwa;
    int rekord;  // the first record of his form
};

// The field of the record's column `kolumna`; nullptr when the template shows none.
const report::ReportObject* PoleKolumny(const report::Report& rap, const QString& kolumna) {
    for (const auto& s : rap.Sections())
        for (const auto& o : s->ReportObjects())
            if (o->type == report::ObjectType::Field &&
                o->column.section(u'.', -1).compare(kolumna, Qt::CaseInsensitive) == 0)
                return o.get();
    return nullptr;
}

// The workers of the printout, each once, in the order of its records.
QList<PracownikWydruku> Pracownicy(report::Report& rap) {
    QList<PracownikWydruku> t;
    const QString pole = QLatin1String(pit11::kPoleIndbio);
    if (!rap.HasObject(pole)) return t;
    const report::ReportObject& o = rap.Object(pole);
    const report::ReportObject* nazwisko = PoleKolumny(rap, QStringLiteral("Nazwisko"));
    const report::ReportObject* imie = PoleKolumny(rap, QStringLiteral("Imie"));
    QSet<int> byli;
    for (int i = 0; i < rap.RecordCount(); ++i) {
        rap.SetCurrentRecord(i);
        bool ok = false;
        const int indbio = o.Value().toInt(&ok);
        if (!ok || byli.contains(indbio)) continue;
        byli.insert(indbio);
        QString nazwa;
        for (const report::ReportObject* p : {nazwisko, imie})
            if (p) nazwa += u' ' + p->Value().toString().trimmed();
        nazwa = nazwa.trimmed();
        t.append({indbio, nazwa.isEmpty() ? QString::number(indbio) : nazwa, i});
    }
    rap.SetCurrentRecord(-1);
    return t;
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
    // Every worker's rows of the year, read once for the run.
    std::optional<int> rokSum;
    SumyRoku sumy;
    // Every worker's tax office, read with the rows: the pages are drawn later (a preview page by
    // page), when the file may be another user's; what a page shows was read with the printout.
    QHash<int, QString> urzedy;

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

    // The rows of the year; a read that fails is reported under `tag` and leaves none. A busy file
    // met in the printout's reading step stops the printout (that step tells it): the form is not
    // printed with the rows it could not read left empty, nor are they kept as read.
    const SumyRoku& Czytaj(int rok, const char* tag) {
        if (rokSum != rok) {
            sumy.clear();
            rokSum = rok;
            try {
                CzytajSumy(kZapytanieRoku, {rok}, 1, std::nullopt, sumy);
            } catch (const std::exception& e) {
                sumy.clear();
                if (core::FileBusyInStep(e)) {
                    rokSum.reset();
                    throw;
                }
                zgloszenia.Zglos(QLatin1String(tag), e);
            }
        }
        return sumy;
    }

    void Wiersze(Komorki& k, std::optional<int> indbio, const char* zdarzenie) {
        const auto rok = indbio ? Rok(zdarzenie) : std::nullopt;
        k.Wyczysc(zgloszenia);  // no worker's rows stay from the one before
        if (!rok || !BazaOtwarta()) return;
        Wpisz(k, Czytaj(*rok, k.czlon().tag).value(*indbio), zgloszenia);
    }

    // Every worker of the printout whose form would print a figure beyond the money range, as
    // "Nazwisko Imię – boxes", the first of them in the printout's order; `wszystkich` counts them.
    QStringList PozaZakresem(report::Report& r, qint64& wszystkich) {
        wszystkich = 0;
        const auto rok = RokRaportu();
        if (!rok || !BazaOtwarta()) return {};
        const SumyRoku& roku = Czytaj(*rok, obiekt->strona2->tag);
        const QStringList kolumny = reports::KolumnyDrukowane(r);
        QStringList wymienieni;
        for (const PracownikWydruku& p : Pracownicy(r)) {
            const QStringList pola = PolaPozaZakresem(r, *obiekt, roku.value(p.indbio), kolumny);
            if (pola.isEmpty()) continue;
            if (++wszystkich <= core::kWymienionychNajwiecej)
                wymienieni << p.nazwa + QStringLiteral(" – ") + pola.join(QStringLiteral(", "));
        }
        return wymienieni;
    }

    // Every worker of the printout whose form would print a figure that stays on one line of its
    // box only smaller than it can be read, as "Nazwisko Imię – boxes", the first of them in the
    // printout's order; `wszystkich` counts them. His figures are written as his pages would write
    // them and measured as the layout fits them; the cells are left empty again.
    QStringList NieczytelneWPolach(report::Report& r, qint64& wszystkich) {
        wszystkich = 0;
        const auto rok = RokRaportu();
        if (!rok || !BazaOtwarta()) return {};
        const SumyRoku& roku = Czytaj(*rok, obiekt->strona2->tag);
        ZgloszeniaRaz cicho(true);  // a cell the template lacks is reported by the page events
        QStringList wymienieni;
        for (const PracownikWydruku& p : Pracownicy(r)) {
            r.SetCurrentRecord(p.rekord);
            const QList<SumaZrodla> sumy = roku.value(p.indbio);
            QHash<QString, QString> polaKomorek;
            for (std::optional<Komorki>* k : {&wiersze1, &wiersze2}) {
                if (!*k) continue;
                (*k)->Wyczysc(cicho);
                Wpisz(**k, sumy, cicho);
                for (const Figura& f : Figury((*k)->czlon(), sumy)) polaKomorek.insert(f.komorka.toLower(), f.pole);
            }
            QStringList pola;
            for (const QString& nazwa : r.FiguresTooWide()) {
                QString pole = polaKomorek.value(nazwa.toLower());
                if (pole.isEmpty()) {
                    const QString kolumna = r.Object(nazwa).column.section(u'.', -1);
                    pole = reports::PoleKwoty(kolumna);
                    if (pole.isEmpty()) pole = kolumna.isEmpty() ? nazwa : kolumna;
                }
                if (!pola.contains(pole)) pola << pole;
            }
            if (pola.isEmpty()) continue;
            if (++wszystkich <= core::kWymienionychNajwiecej)
                wymienieni << p.nazwa + QStringLiteral(" – ") + pola.join(QStringLiteral(", "));
        }
        for (std::optional<Komorki>* k : {&wiersze1, &wiersze2})
            if (*k) (*k)->Wyczysc(cicho);
        r.SetCurrentRecord(-1);
        return wymienieni;
    }

    void Strona1(report::Report& r) {
        // The rows of this event stand on page 2 of some forms: they are written with page 1 hidden too.
        const bool ukryta = strona1 && strona1->Suppress;
        if (ukryta && !wiersze1) return;
        const auto indbio = Pracownik(r, "Section3_Format");
        if (!ukryta) {
            if (urzad) urzad->SetText(indbio ? urzedy.value(*indbio) : QString());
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

QList<int> PracownicyWydruku(report::Report& rap) {
    QList<int> t;
    for (const PracownikWydruku& p : Pracownicy(rap)) t << p.indbio;
    return t;
}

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
    // A box left empty, or a figure the money type cannot hold, would be a wrong form.
    qint64 ilu = 0;
    if (const QStringList poza = z->PozaZakresem(rap, ilu); !poza.isEmpty())
        throw WydrukPrzerwany{reports::OdmowaSumTekst(QStringLiteral("PIT-11"), poza, ilu)};
    // Nor does a figure wrap in a form's fixed box, over its rule and the rows below.
    rap.FixedBoxes = true;
    if (const QStringList pola = z->NieczytelneWPolach(rap, ilu); !pola.isEmpty())
        throw WydrukPrzerwany{reports::OdmowaPolTekst(QStringLiteral("PIT-11"), pola, ilu)};
    if (z->urzad)
        for (const PracownikWydruku& p : Pracownicy(rap)) z->urzedy.insert(p.indbio, UrzadPracownika(p.indbio));
    if (z->strona1) rap.OnFormat(QStringLiteral("Section3"), [z](report::Report& r) { z->Strona1(r); });
    if (z->strona2) rap.OnFormat(QStringLiteral("Section6"), [z](report::Report& r) { z->Strona2(r); });
}

}  // namespace declarations
