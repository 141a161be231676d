/*
 * Maps the style record to its 25 stored keys through one descriptor table that pairs each key
 * name with its default text, a kind and a member pointer into RapStylRekord. Lookup, text
 * conversion, defaults, reading and saving all walk that table, so its order is the reading order
 * and the order of RapStylKlucze. RapStyleRead converts each stored text with RapStylUstaw, falls
 * back to the default field and lists what failed. RapStyleSave gathers the key values for one
 * BaseParSave call. The element helpers split and join comma-separated element specifications.
 */
#include "reports/styl.h"

#include "core/database.h"
#include "core/forms.h"
#include "core/zmieniony.h"
#include "session/rejestry.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace reports {

namespace {

// The kind picks the conversion in RapStylUstaw. Tekst, Miejsce and Element are kept as text and
// Kolor as a 32-bit number. Every other kind (Styl, Grubosc, Flaga) is kept as a 16-bit number.
enum class Rodzaj { Tekst, Miejsce, Element, Styl, Grubosc, Flaga, Kolor };

// The macros below set exactly one of the three member pointers. RapStylPole tests them in the
// order tekst, krotka, dluga, while RapStylUstaw chooses by kind, so the kind and the set pointer
// must agree.
struct Pole {
    const char* nazwa;
    const char* domyslna;
    Rodzaj rodzaj;
    QString RapStylRekord::* tekst = nullptr;
    qint16 RapStylRekord::* krotka = nullptr;
    qint32 RapStylRekord::* dluga = nullptr;
};

// The key name is the stringized member name, so a key and its field cannot drift apart; I32
// always gives the Kolor kind.
#define TXT(n, d, r) Pole{#n, d, r, &RapStylRekord::n, nullptr, nullptr}
#define I16(n, d, r) Pole{#n, d, r, nullptr, &RapStylRekord::n, nullptr}
#define I32(n, d) Pole{#n, d, Rodzaj::Kolor, nullptr, nullptr, &RapStylRekord::n}

// Reading order.
const QList<Pole>& Pola() {
    // Built once on first use. Each default here must itself pass RapStylUstaw, since both
    // RapStylDomyslny and the read's fallback go through it.
    static const QList<Pole> pola{
        TXT(RapStandard, "1", Rodzaj::Tekst),
        I16(RapRamStyl, "1", Rodzaj::Styl),
        I16(RapRamGrub, "0", Rodzaj::Grubosc),
        I16(RapRamCien, "0", Rodzaj::Flaga),
        I32(RapRamKolLini, "0"),
        I32(RapRamKolTla, "16777215"),
        TXT(RapLogoMiejsce, "Lewy", Rodzaj::Miejsce),
        I16(RapLogoRamka, "0", Rodzaj::Flaga),
        I32(RapLogoKolRamki, "0"),
        I16(RapLogoCien, "0", Rodzaj::Flaga),
        I16(RapLinieStyl, "1", Rodzaj::Styl),
        I32(RapLinieKolor, "0"),
        TXT(RapEleNaglowek, "", Rodzaj::Element),
        TXT(RapEleIdentRap, "", Rodzaj::Element),
        TXT(RapEleTytulRap, "", Rodzaj::Element),
        TXT(RapElePodtytul, "", Rodzaj::Element),
        TXT(RapEleFiltrRap, "", Rodzaj::Element),
        TXT(RapEleNagKolum, "", Rodzaj::Element),
        TXT(RapElePoleText, "", Rodzaj::Element),
        TXT(RapElePoleNume, "", Rodzaj::Element),
        TXT(RapElePoleData, "", Rodzaj::Element),
        TXT(RapElePoleSuma, "", Rodzaj::Element),
        TXT(RapElePoleUwag, "", Rodzaj::Element),
        TXT(RapElePoleOpis, "", Rodzaj::Element),
        TXT(RapElePoleInne, "", Rodzaj::Element),
    };
    return pola;
}

#undef TXT
#undef I16
#undef I32

// A linear, case-sensitive exact match on the key name. An unknown key gives nullptr, which makes
// RapStylPole return an empty text and RapStylUstaw return false.
const Pole* Znajdz(const QString& key) {
    for (const Pole& p : Pola())
        if (key == QLatin1String(p.nazwa)) return &p;
    return nullptr;
}

// A whole number of the given range from a stored text, rounded half to even; nothing when the
// text is not a number or falls outside the range.
std::optional<qint64> Liczba(const QString& text, qint64 min, qint64 max) {
    bool ok = false;
    // Blanks around the number are dropped. An empty or non-numeric text fails here, and so does
    // an infinite or NaN result.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    const double r = std::nearbyint(d);  // the default rounding mode: halves to even
    // The bounds are compared as doubles. Under the default rounding "2.5" gives 2 and "3.5" gives
    // 4. For a 16-bit field "70000" fails here while "-32768" passes.
    if (r < static_cast<double>(min) || r > static_cast<double>(max)) return std::nullopt;
    return static_cast<qint64>(r);
}

// Leading digits with an optional sign and decimal point, rounded; 0 when there is none.
double Przedrostek(const QString& text) {
    // Only the number at the start counts: "12abc" gives 12, "-.5x" gives -0.5, and "abc" or an
    // empty text gives 0. The value is returned as parsed; Zaokraglij rounds it later.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Rounds as Liczba does but clamps instead of refusing: 40000.0 as qint16 gives 32767, and -1e12
// as qint32 gives the qint32 minimum.
template <typename T>
T Zaokraglij(double d) {
    const double r = std::nearbyint(d);
    if (r < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (r > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

}  // namespace

// The run's shared record. An empty RapStandard marks it as not loaded, which RapStylZaladuj
// relies on.
RapStylRekord& RapStyl() {
    static RapStylRekord styl;
    return styl;
}

// Name of the database RapStyl was last read from; RapStylZaladuj compares against it.
QString& RapStylBaza() {
    static QString baza;
    return baza;
}

// Copied once from the descriptor table, in the same order.
const QList<RapStylKlucz>& RapStylKlucze() {
    static const QList<RapStylKlucz> klucze = [] {
        QList<RapStylKlucz> k;
        for (const Pole& p : Pola()) k.push_back({p.nazwa, p.domyslna});
        return k;
    }();
    return klucze;
}

// Numbers are written with QString::number, which RapStylUstaw reads back to the same value.
QString RapStylPole(const RapStylRekord& styl, const QString& key) {
    const Pole* p = Znajdz(key);
    if (!p) return {};
    if (p->tekst) return styl.*(p->tekst);
    if (p->krotka) return QString::number(styl.*(p->krotka));
    return QString::number(styl.*(p->dluga));
}

// Returns false for an unknown key or for a text that does not convert; in both cases the field is
// left unchanged.
bool RapStylUstaw(RapStylRekord& styl, const QString& key, const QString& text) {
    const Pole* p = Znajdz(key);
    if (!p) return false;
    // The keys are shared with the other programs of the family: whatever converts is kept as
    // stored, also a value this program's dialog does not offer.
    switch (p->rodzaj) {
    // Text kinds take any text, the empty one included, so only the numeric keys can ever fail to
    // read.
    case Rodzaj::Tekst:
    case Rodzaj::Miejsce:
    case Rodzaj::Element:
        styl.*(p->tekst) = text;
        return true;
    case Rodzaj::Kolor: {
        // Colours take any 32-bit value, negative system colours included.
        const auto v = Liczba(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        if (!v) return false;
        styl.*(p->dluga) = static_cast<qint32>(*v);
        return true;
    }
    default: {
        // Applies to Styl, Grubosc and Flaga fields: "1.5" is stored as 2, and "70000" is refused.
        const auto v = Liczba(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        if (!v) return false;
        styl.*(p->krotka) = static_cast<qint16>(*v);
        return true;
    }
    }
}

// Each default text passes through RapStylUstaw, so the result equals a read of a database holding
// only defaults. The element fields stay empty and RapStandard is "1".
RapStylRekord RapStylDomyslny() {
    RapStylRekord s;
    for (const Pole& p : Pola()) RapStylUstaw(s, QLatin1String(p.nazwa), QLatin1String(p.domyslna));
    return s;
}

void RapStyleRead(dao::Database& db, RapStylRekord& styl, core::BaseParStan* stan, RapStylNieczytelne* nieczytelne) {
    // The default record supplies the fallback for a key whose stored text fails; RapStylPole
    // turns it back into text.
    const RapStylRekord domyslny = RapStylDomyslny();
    // Cleared first, so the list holds only this read's failures.
    if (nieczytelne) nieczytelne->clear();
    for (const Pole& p : Pola()) {
        const QString key = QLatin1String(p.nazwa);
        const QString text = core::BaseParValue(db, key, QLatin1String(p.domyslna));
        if (RapStylUstaw(styl, key, text)) continue;
        // A failed conversion leaves the field untouched, so the default is written here
        // explicitly. Without this, the field would keep whatever the caller's record already
        // held.
        RapStylUstaw(styl, key, RapStylPole(domyslny, key));
        if (nieczytelne) nieczytelne->append({key, text});
    }
    // An empty stored standard would look like a record that was never loaded, so it is read as
    // the standard style "1" instead.
    if (styl.RapStandard.isEmpty()) styl.RapStandard = QStringLiteral("1");
    // The keys' stored state is taken after all the values, for the change check of a later
    // RapStyleSave.
    if (stan) {
        QStringList klucze;
        for (const Pole& p : Pola()) klucze << QLatin1String(p.nazwa);
        *stan = core::BaseParStanCzytaj(db, klucze);
    }
}

bool RapStyleSave(dao::Database& db, const RapStylRekord& styl, core::BaseParStan* stan, const QStringList& zachowaj) {
    // The style is the company's, on every printout of every register: as closing a month, it
    // needs edit rights on every register.
    if (!session::SprawdzKazdyRejestr()) return false;
    const core::WaitCursor czekaj;
    // Every key in one transaction: the company's printouts never take a half-stored style.
    core::BaseParWartosci wartosci{{QStringLiteral("RapStandard"), styl.RapStandard}};
    // With the standard style, RapStandard is the only key written and the other 24 keep what is
    // stored.
    if (styl.Wlasny()) {
        // Write order: the frame, the logo, the lines, then the element keys in record order.
        static const char* const kolejnosc[] = {"RapRamStyl",   "RapRamGrub",     "RapRamCien",   "RapRamKolLini",
                                                "RapRamKolTla", "RapLogoMiejsce", "RapLogoRamka", "RapLogoKolRamki",
                                                "RapLogoCien",  "RapLinieStyl",   "RapLinieKolor"};
        // Only these eleven keys are checked against zachowaj; each key skipped keeps its stored
        // text.
        for (const char* k : kolejnosc)
            if (!zachowaj.contains(QLatin1String(k))) wartosci.append({QLatin1String(k), RapStylPole(styl, QLatin1String(k))});
        // Element keys are taken from the table in record order and are always written with the
        // own style.
        for (const Pole& p : Pola())
            if (p.rodzaj == Rodzaj::Element) wartosci.append({QLatin1String(p.nazwa), styl.*(p.tekst)});
    }
    // stan carries the state read by RapStyleRead for the change check, and BaseParSave's result
    // is the save's result.
    return core::BaseParSave(db, wartosci, stan, core::ZmienionyPrzezInnego(QStringLiteral("Styl raportów")));
}

std::optional<ElementStylu> ElementParse(const QString& spec) {
    // An empty specification gives nothing, and RapSetFont then changes nothing; any other text
    // yields a value.
    if (spec.isEmpty()) return std::nullopt;
    ElementStylu e;
    QString reszta = spec;
    qint16* flagi[] = {&e.pogrubienie, &e.kursywa, &e.podkreslenie};
    for (qint16* f : flagi) {
        const int przecinek = reszta.indexOf(u',');
        // Without a comma this flag stays 0, and since the rest is unchanged so do the following
        // flags. So "1,0" gives bold 1 and colour 0, and "255" gives colour 255 with all flags 0.
        if (przecinek < 0) continue;
        *f = Zaokraglij<qint16>(Przedrostek(reszta.left(przecinek)));
        reszta = reszta.mid(przecinek + 1);
    }
    // The colour is read from all that is left, so "1,1,1,12,34" gives colour 12.
    e.kolor = Zaokraglij<qint32>(Przedrostek(reszta));
    return e;
}

ElementStylu ElementRozloz(const QString& spec) {
    ElementStylu e;
    // An empty text gives all zeros, the same as a reading that stops at once.
    if (spec.isEmpty()) return e;
    QString reszta = spec;
    qint16* flagi[] = {&e.pogrubienie, &e.kursywa, &e.podkreslenie};
    for (qint16* f : flagi) {
        const int przecinek = reszta.indexOf(u',');
        // The reading ends here with the colour still 0. So "255" gives all zeros, and "1,0" gives
        // bold 1 and nothing else.
        if (przecinek < 0) return e;
        *f = Zaokraglij<qint16>(Przedrostek(reszta.left(przecinek)));
        reszta = reszta.mid(przecinek + 1);
    }
    e.kolor = Zaokraglij<qint32>(Przedrostek(reszta));
    return e;
}

QString ElementTekst(const ElementStylu& e) {
    // Writes the four numbers joined by commas, for example "1,0,0,255" for bold with colour 255.
    // Both parsers read this text back to the same values.
    return QStringLiteral("%1,%2,%3,%4").arg(e.pogrubienie).arg(e.kursywa).arg(e.podkreslenie).arg(e.kolor);
}

}  // namespace reports
