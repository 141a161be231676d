/*
 * Writes the print run's settings and the company style into the named sections and objects of one
 * loaded template. RepSetStyle runs a fixed sequence of steps, most of them through a Kroki
 * instance. Kroki catches each step's exception, reports it at most once and lets the next step
 * run. Reported failures are kept in a process-wide set, keyed by template and step, until
 * RepSetStyleReset clears it. The own style goes through RapSetElement; otherwise RapWithoutLogo
 * moves the heading when the logo is off. RapStylZaladuj caches the shared style record per
 * database.
 */
#include "reports/stylapply.h"

#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/settings.h"
#include "core/step.h"
#include "mainwindow/programs.h"
#include "platform/report/pdfimage.h"
#include "platform/ui/ui.h"
#include "preview/drukarka.h"

#include <QImage>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

const QString kRepSetStyle = QStringLiteral("RepSetStyle");
const QString kSection2 = QStringLiteral("Section2");
const QString kPicLogo = QStringLiteral("picLogo");
const QString kRapPakiet = QStringLiteral("rapPakiet");
const QString kLewy = QStringLiteral("Lewy");
const QString kPrawy = QStringLiteral("Prawy");

// Twips per millimetre: 1440 per inch divided by 25.4 mm, rounded, so 10 mm gives 567 twips.
constexpr double kTwipyNaMm = 56.7;
constexpr int kLewaKrawedz = 120;     // where the heading stands without a logo beside it
constexpr int kOdstepLogo = 115;      // the right logo ends this far inside the program line

// Holds the keys already reported, as "template|step" or "template|obiekty". They are kept across
// calls until RepSetStyleReset.
QSet<QString>& zgloszone() {
    static QSet<QString> s;
    return s;
}

// Reports the first failure of one style step call, and the same failure of the same template
// only once per run: a batch of printouts of one faulty template shows one message.
class Kroki {
public:
    // One instance serves one RepSetStyle call and is named after that call's template.
    explicit Kroki(QString szablon) : szablon_(std::move(szablon)) {}

    template <class F>
    void operator()(const QString& krok, F&& f) {
        // Only std::exception is caught here; any other exception leaves RepSetStyle.
        try {
            f();
        } catch (const std::exception& e) {
            zglos(krok, e);
        }
    }

    void zglos(const QString& krok, const std::exception& e) {
        // A missing section or object is one fault of the template, whichever step meets it.
        const auto* r = dynamic_cast<const report::ReportError*>(&e);
        // Both not-found errors share the key "obiekty". A missing object met in step 4 and again
        // in step 10 therefore shows one message.
        const bool brak = r && (r->number == report::ErrObjectNotFound || r->number == report::ErrSectionNotFound);
        const QString klucz = szablon_ + u'|' + (brak ? QStringLiteral("obiekty") : krok);
        // After this instance's first report, later failures are neither shown nor remembered, so
        // a later call for the same template can still show them.
        if (zgloszony_ || zgloszone().contains(klucz)) return;
        zgloszone().insert(klucz);
        zgloszony_ = true;
        core::ErrorShow(kRepSetStyle, e);
    }

private:
    QString szablon_;
    bool zgloszony_ = false;
};

// A stored colour the runtime can draw: a system colour (the style dialog's automatic choice)
// draws as black.
quint32 Kolor(qint32 kolor) { return kolor < 0 ? 0u : quint32(kolor); }

// Objects of Kind 1 or 2 get fonts and the heading move; objects of Kind 3 or 4 get line styles
// and colours.
bool Tekstowy(const report::ReportObject& o) { return o.Kind() == 1 || o.Kind() == 2; }
bool Liniowy(const report::ReportObject& o) { return o.Kind() == 3 || o.Kind() == 4; }

QImage LogoFirmy(dao::Database& db) {
    QString sciezka;
    // An empty path means no logo and no message.
    core::LogoRead(db, sciezka);
    if (sciezka.isEmpty()) return {};
    QImage obraz;
    if (!report::LoadPicture(obraz, sciezka)) {
        // Reported once for the company; the printout goes on without it.
        const core::ProgramException e(core::ProgramError(
            core::ErrInvalidCall, QStringLiteral("Logo firmy nie jest obrazem w znanym formacie. Wydruk bez logo.")));
        // A fresh Kroki starts unreported, so only the shared set limits this message, under the
        // key "logo|<database>|8", to once per database per run.
        Kroki(QStringLiteral("logo|") + db.Name()).zglos(QStringLiteral("8"), e);
    }
    return obraz;
}

}  // namespace

// Once the set is cleared, every failure can be reported again.
void RepSetStyleReset() { zgloszone().clear(); }

QString LiniaFiltra(const QString& opis) {
    // Example: " Numer = 12; Okres: 06.2024 ; " becomes "Numer = 12; Okres: 06.2024". Only one
    // trailing semicolon is removed, and a blank text stays empty.
    QString linia = opis.trimmed();
    if (linia.endsWith(u';')) linia.chop(1);
    return linia.trimmed();
}

bool FormularzPodatkowy(const QString& templateObject) {
    // The prefix test ignores case, so "RAPPIT11" also counts as a tax form.
    return templateObject.startsWith(QLatin1String("rapPIT"), Qt::CaseInsensitive);
}

bool MaLogoWSekcji2(const QString& templateObject) {
    // The two named templates must match as whole names, case-insensitively, not by prefix.
    return !FormularzPodatkowy(templateObject) &&
           templateObject.compare(QLatin1String("rapKOBIO1"), Qt::CaseInsensitive) != 0 &&
           templateObject.compare(QLatin1String("rapKOBIO2"), Qt::CaseInsensitive) != 0;
}

void LogoZdarzenie(report::Report& rap) {
    // The handler reads r.Logo when the section is formatted, not when it is registered. So step
    // 8z can register it before step 8 loads the logo. A null logo leaves picLogo as the template
    // has it.
    rap.OnFormat(kSection2, [](report::Report& r) {
        if (r.Logo.isNull()) return;
        core::Step([&] { r.Object(kPicLogo).SetPicture(r.Logo); });
    });
}

MarginesyTwipy MarginesyZMm(qint16 gorny, qint16 dolny, qint16 lewy) {
    // Negative millimetres count as 0.
    const auto twipy = [](int mm) { return std::max(0, mm) * kTwipyNaMm; };
    MarginesyTwipy m;
    m.lewy = twipy(lewy);
    // The right margin is 25 mm less the left one. Left 10 gives right 15, that is 850.5 twips;
    // left 30 gives -5, which is taken as 0.
    m.prawy = twipy(qint16(25 - lewy));
    m.gorny = twipy(gorny);
    m.dolny = twipy(dolny);
    return m;
}

QString ElementObiektu(const RapStylRekord& styl, const QString& name) {
    static const struct {
        const char* przedrostek;
        QString RapStylRekord::*pole;
    } tabela[] = {
        {"nag", &RapStylRekord::RapEleNaglowek}, {"kol", &RapStylRekord::RapEleNagKolum},
        {"txt", &RapStylRekord::RapElePoleText}, {"num", &RapStylRekord::RapElePoleNume},
        {"dat", &RapStylRekord::RapElePoleData}, {"sum", &RapStylRekord::RapElePoleSuma},
        {"uwa", &RapStylRekord::RapElePoleUwag}, {"opi", &RapStylRekord::RapElePoleOpis},
        {"tyt", &RapStylRekord::RapEleTytulRap}, {"pty", &RapStylRekord::RapElePodtytul},
    };
    // Prefixes are tried in table order and the first match wins, case-sensitively. "numKwota"
    // takes RapElePoleNume, while "Numer" falls through to RapElePoleInne.
    for (const auto& w : tabela)
        if (name.startsWith(QLatin1String(w.przedrostek), Qt::CaseSensitive)) return styl.*(w.pole);
    // The filter and identifier objects are matched by their whole name.
    if (name == u"rapFiltr") return styl.RapEleFiltrRap;
    if (name == u"rapIdent") return styl.RapEleIdentRap;
    return styl.RapElePoleInne;
}

void RapSetFont(report::ReportObject& o, const QString& spec) {
    const auto e = ElementParse(spec);
    // An empty specification leaves the object untouched.
    if (!e) return;
    // kKolorWlasny keeps the object's own colour; a negative stored colour draws as black through
    // Kolor.
    if (e->kolor != kKolorWlasny) o.TextColor = Kolor(e->kolor);
    // Only the value 1 turns a flag on; 0, 2 or any other value turns it off.
    o.font.Bold = e->pogrubienie == 1;
    o.font.Italic = e->kursywa == 1;
    o.font.Underline = e->podkreslenie == 1;
}

void RapWithoutLogo(report::Report& rap) {
    // Errors here are shown every time, directly, without Kroki's once-per-run set.
    try {
        for (const auto& s : rap.Sections())
            for (const auto& o : rap.Sections(s->Name).ReportObjects())
                if (Tekstowy(*o) && o->Name.startsWith(QLatin1String("nag"), Qt::CaseSensitive)) o->Left = kLewaKrawedz;
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("RapWithoutLogo"), e);
    }
}

void RapSetElement(report::Report& rap, const RapStylRekord& styl, bool bezLogo) {
    try {
        // The heading moves to the left edge when there is no logo, no logo placement, or the logo
        // stands at the right.
        const bool przesun = bezLogo || styl.RapLogoMiejsce.isEmpty() || styl.RapLogoMiejsce == kPrawy;
        // The lookup by name makes the runtime lay the report out again.
        for (const auto& s : rap.Sections())
            for (const auto& o : rap.Sections(s->Name).ReportObjects()) {
                // The heading frame is the line object named boxNaglowek; every other line object
                // gets the line settings.
                if (Liniowy(*o) && o->Name == u"boxNaglowek") {
                    o->LineStyle = styl.RapRamStyl;
                    o->HasDropShadow = styl.RapRamCien != 0;
                    if (styl.RapRamKolLini != kKolorWlasny) o->LineColor = Kolor(styl.RapRamKolLini);
                    // The frame style is set just above. Thickness applies only to a single line,
                    // so any other frame style keeps the template's thickness.
                    if (o->LineStyle == report::LineSingle) o->LineThickness = styl.RapRamGrub;
                    // The automatic fill (a system colour) leaves the frame unfilled.
                    if (styl.RapRamKolTla != kKolorWlasny) o->FillColor = styl.RapRamKolTla < 0 ? -1 : styl.RapRamKolTla;
                } else if (Liniowy(*o)) {
                    if (styl.RapLinieKolor != kKolorWlasny) o->LineColor = Kolor(styl.RapLinieKolor);
                    // A line style of 0 or below hides the line instead of setting it.
                    if (styl.RapLinieStyl > 0)
                        o->LineStyle = styl.RapLinieStyl;
                    else
                        o->Suppress = true;
                } else if (Tekstowy(*o)) {
                    RapSetFont(*o, ElementObiektu(styl, o->Name));
                    if (przesun && o->Name.startsWith(QLatin1String("nag"), Qt::CaseSensitive)) o->Left = kLewaKrawedz;
                    if (styl.RapLinieKolor != kKolorWlasny) o->BorderColor = Kolor(styl.RapLinieKolor);
                    // Sides the template draws take the style's line style, clamped at 0; sides
                    // without a line stay without one.
                    for (int* bok : {&o->BottomLineStyle, &o->TopLineStyle, &o->LeftLineStyle, &o->RightLineStyle})
                        if (*bok != report::LineNone) *bok = std::max<int>(0, styl.RapLinieStyl);
                }
            }
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("RapSetElement"), e);
    }
}

void RapStylZaladuj(dao::Database& db) {
    RapStylRekord& styl = RapStyl();
    // Reads again only when the record was never loaded or the database has changed.
    if (!styl.RapStandard.isEmpty() && RapStylBaza() == db.Name()) return;
    // Reading into a copy means an exception from the read leaves the shared record and its
    // database name as they were.
    RapStylRekord przeczytany = styl;
    RapStyleRead(db, przeczytany);
    styl = przeczytany;
    RapStylBaza() = db.Name();
}

void RepSetStyle(dao::Database& db, report::Report& rap, const RapStylRekord& styl, const StylWydruku& w) {
    // One Kroki per call: its once-only flag covers this printout, while the shared set covers the
    // whole run.
    Kroki krok(rap.TemplateName());
    // Tax forms keep the template's look whatever the style.
    const bool podatkowy = FormularzPodatkowy(rap.TemplateName());

    // 1. The printer: every output goes to the program's current one; none installed, no margins.
    const QString drukarka = preview::CurrentPrinter();
    // 2. The orientation.
    krok(QStringLiteral("2"), [&] { rap.PaperOrientation = w.papier.contains(QLatin1String("<->")) ? 2 : 1; });
    // 3. The margins this printer keeps for the paper, unless it keeps the template's own.
    krok(QStringLiteral("3"), [&] {
        // With no printer installed, the template's margins stay.
        if (drukarka.isEmpty()) return;
        qint16 standard = 1, gorny = 0, dolny = 0, lewy = 0;
        QList<std::pair<QString, QString>> nieczytelne;
        // The stored margins are millimetres, as MarginesyZMm takes them; texts that could not be
        // read come back in nieczytelne.
        core::RegPrintKeyRead(drukarka, w.papier, standard, gorny, dolny, lewy, &nieczytelne);
        // A margin that could not be read is no margin: the template keeps its own.
        if (!nieczytelne.isEmpty())
            throw core::ProgramException(core::ProgramError(
                core::ErrTypeMismatch, QStringLiteral("Zapisane marginesy drukarki %1 są nieczytelne. "
                                                      "Wydruk z marginesami szablonu.")
                                           .arg(drukarka)));
        // Any nonzero standard flag keeps the template's margins.
        if (standard != 0) return;
        const MarginesyTwipy m = MarginesyZMm(gorny, dolny, lewy);
        const QSizeF papier = rap.PaperSize();
        // Margins that fill the page in either direction are refused, and the template keeps its
        // own margins.
        if (m.lewy + m.prawy >= papier.width() || m.gorny + m.dolny >= papier.height())
            throw core::ProgramException(core::ProgramError(
                core::ErrOverflow, QStringLiteral("Marginesy drukarki %1 nie zostawiają miejsca na stronie. "
                                                  "Wydruk z marginesami szablonu.")
                                       .arg(drukarka)));
        // Rounded to whole twips, halves away from zero, so 850.5 becomes 851.
        rap.LeftMargin = int(std::lround(m.lewy));
        rap.RightMargin = int(std::lround(m.prawy));
        rap.TopMargin = int(std::lround(m.gorny));
        rap.BottomMargin = int(std::lround(m.dolny));
    });
    // 4. The program line.
    krok(QStringLiteral("4"), [&] {
        rap.Object(kRapPakiet)
            .SetText(QStringLiteral("Brenvo ") + ui::AppTitle() + QStringLiteral(" - ") + mainwindow::AdresStronyProgramu());
    });
    // 5. The heading lines; a sixth only where the template has its object.
    krok(QStringLiteral("5"), [&] {
        // Position 0 is skipped. A list of four entries sets nagRap1 to nagRap3 and leaves nagRap4
        // and nagRap5 as the template has them.
        for (int i = 1; i <= 5 && i < w.naglowek.size(); ++i)
            rap.Object(QStringLiteral("nagRap%1").arg(i)).SetText(w.naglowek[i]);
    });
    // The sixth line needs at least seven entries and runs through core::Step rather than Kroki.
    if (w.naglowek.size() > 6) core::Step([&] { rap.Object(QStringLiteral("nagRap6")).SetText(w.naglowek[6]); });
    // 6. No company lines, no heading.
    krok(QStringLiteral("6"), [&] {
        if ((w.naglowek.value(1) + w.naglowek.value(2) + w.naglowek.value(3)).isEmpty())
            rap.Sections(kSection2).Suppress = true;
    });
    // 7. The style. The standard style (and every tax form) keeps the template's look with the
    // logo at the left.
    const bool wlasny = styl.Wlasny() && !podatkowy;
    // Any style other than the own one places the logo at the left.
    const QString miejsce = wlasny ? styl.RapLogoMiejsce : kLewy;
    // The style step does not run through Kroki: RapSetElement and RapWithoutLogo show their own
    // errors each time.
    if (wlasny)
        RapSetElement(rap, styl, w.bezLogo);
    else if (w.bezLogo)
        RapWithoutLogo(rap);
    // 8. The logo.
    krok(QStringLiteral("8z"), [&] {
        // Only templates that keep their logo in Section2 get the format handler.
        if (MaLogoWSekcji2(rap.TemplateName())) LogoZdarzenie(rap);
    });
    krok(QStringLiteral("8"), [&] {
        // picLogo is looked up first, so a template without it fails this step before anything
        // else changes.
        report::ReportObject& pic = rap.Object(kPicLogo);
        // With no placement, or no logo asked for, the picture is hidden and nothing else is done.
        if (miejsce.isEmpty() || w.bezLogo) {
            pic.Suppress = true;
            return;
        }
        // The logo is read from the database on every call.
        rap.Logo = LogoFirmy(db);
        // A missing or unreadable logo hides the picture and moves the heading left. The frame
        // settings below are still applied to the hidden object.
        if (rap.Logo.isNull()) {
            RapWithoutLogo(rap);
            pic.Suppress = true;
        }
        if (styl.RapLogoKolRamki != kKolorWlasny) pic.BorderColor = Kolor(styl.RapLogoKolRamki);
        pic.HasDropShadow = styl.RapLogoCien != 0;
        // Only a stored 1 draws a frame; any other value removes all four sides.
        const int ramka = styl.RapLogoRamka == 1 ? report::LineSingle : report::LineNone;
        pic.BottomLineStyle = pic.TopLineStyle = pic.LeftLineStyle = pic.RightLineStyle = ramka;
        if (miejsce == kPrawy) {
            const report::ReportObject& pakiet = rap.Object(kRapPakiet);
            // The logo's right edge stands kOdstepLogo inside the program line's right edge, never
            // below 0. Left 100, width 10000 and a logo width of 1500 give 8485.
            pic.Left = std::max(0, pakiet.Left + pakiet.Width - pic.Width - kOdstepLogo);
        }
    });
    // 9. The description.
    krok(QStringLiteral("9"), [&] { rap.ReportComments = w.opis; });
    // 10. The filter and the identifier, each where it is given.
    krok(QStringLiteral("10"), [&] {
        const QString linia = LiniaFiltra(w.filtr);
        // An empty filter leaves the template's own text in rapFiltr.
        if (!linia.isEmpty()) rap.Object(QStringLiteral("rapFiltr")).SetText(linia);
    });
    krok(QStringLiteral("10i"), [&] {
        // Likewise, an empty identifier leaves rapIdent untouched.
        if (!w.ident.isEmpty()) rap.Object(QStringLiteral("rapIdent")).SetText(w.ident);
    });
}

}  // namespace reports
