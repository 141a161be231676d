// The tax forms' printed texts: each ends inside its place at the printed size, and the form of
// 2022 on speaks the words of the official form.
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "pit11druk.h"
#include "pola.h"

#include <QDir>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace pit11druk;

// Every tax-form template: PIT-4, PIT-8A and PIT-11 (PIT-8B) of every year.
QStringList Formularze() {
    return QDir(QStringLiteral(ZELMOR_TEMPLATES)).entryList({QStringLiteral("rapPIT*.xml")}, QDir::Files, QDir::Name);
}

// Where a text ends laid out as the report lays it out: its box's width, wrapped at words, from
// the top.
QRectF Potrzeba(const report::ReportObject& o) {
    const QFontMetricsF m(report::TwipsFont(o.font));
    const int flags = int(o.Alignment) | Qt::AlignTop | Qt::TextWordWrap;
    return m.boundingRect(QRectF(o.Left, o.Top, o.Width, 1e9), flags, o.Text());
}

// A text laid out as the report lays it out must end inside its object, and inside the drawn box
// its top-left corner stands in (the innermost one), so that it runs neither below its box nor
// into the text under it.
TEST(PitTeksty, EveryTextOfEveryTaxFormEndsInsideItsBox) {
    const QStringList pliki = Formularze();
    ASSERT_GE(pliki.size(), 20);
    for (const QString& plik : pliki) {
        report::Report rap;
        rap.Load(QStringLiteral(ZELMOR_TEMPLATES), plik.chopped(4));
        for (const auto& sekcja : rap.Sections()) {
            std::vector<QRectF> ramki;
            for (const auto& o : sekcja->ReportObjects())
                if (o->type == report::ObjectType::Box && !o->Suppress) ramki.emplace_back(o->Left, o->Top, o->Width, o->Height);
            for (const auto& o : sekcja->ReportObjects()) {
                if (o->type != report::ObjectType::Text || o->Suppress || o->Text().isEmpty()) continue;
                const QRectF potrzeba = Potrzeba(*o);
                const std::string gdzie = (plik + u' ' + o->Name).toStdString();
                EXPECT_LE(potrzeba.bottom(), o->Bottom() + 1.0) << gdzie << ": " << o->Text().toStdString();
                const QRectF* ramka = nullptr;
                for (const QRectF& r : ramki)
                    if (r.contains(QPointF(o->Left, o->Top) + QPointF(0.5, 0.5)) &&
                        (!ramka || r.width() * r.height() < ramka->width() * ramka->height()))
                        ramka = &r;
                if (ramka) { EXPECT_LE(potrzeba.bottom(), ramka->bottom() + 1.0) << gdzie << " leaves its drawn box"; }
            }
        }
    }
}

// PIT-11 from (25) on: the numbered explanations stand under their heading "Objaśnienia", one
// under another in each column with the same gap between one's last line and the next.
TEST(PitTeksty, TheExplanationsStandUnderTheirHeadingEvenlySpaced) {
    const QRegularExpression numer(QStringLiteral("^\\d{1,2}\\) "));
    for (const char* plik : {"rapPIT1119", "rapPIT1120", "rapPIT1121", "rapPIT1122"}) {
        report::Report rap;
        rap.Load(QStringLiteral(ZELMOR_TEMPLATES), QLatin1String(plik));
        const report::ReportObject* naglowek = nullptr;
        std::map<int, std::vector<const report::ReportObject*>> kolumny;  // by their left edge
        for (const auto& sekcja : rap.Sections()) {
            for (const auto& o : sekcja->ReportObjects()) {
                if (o->type != report::ObjectType::Text || o->Suppress) continue;
                if (o->Text() == u"Objaśnienia") naglowek = o.get();
                if (numer.match(o->Text()).hasMatch()) kolumny[o->Left].push_back(o.get());
            }
        }
        ASSERT_TRUE(naglowek) << plik;
        ASSERT_FALSE(kolumny.empty()) << plik;
        std::optional<double> odstep;
        for (auto& [lewa, objasnienia] : kolumny) {
            std::sort(objasnienia.begin(), objasnienia.end(), [](auto* a, auto* b) { return a->Top < b->Top; });
            EXPECT_GE(objasnienia.front()->Top, Potrzeba(*naglowek).bottom()) << plik << " column at " << lewa;
            for (size_t i = 0; i + 1 < objasnienia.size(); ++i) {
                const double o = objasnienia[i + 1]->Top - Potrzeba(*objasnienia[i]).bottom();
                if (!odstep) odstep = o;
                EXPECT_NEAR(o, *odstep, 1.0) << plik << " after " << objasnienia[i]->Name.toStdString() << " (needs "
                                             << Potrzeba(*objasnienia[i]).height() << ")";
            }
        }
    }
}

class PitTekstyDruk : public Pit11Druk {};

// PIT-11(29), the form of 2022 on, in the words of its official form: title, legal basis, the line
// at the head of every page, the part headings, the boxes of the filer and the taxpayer, the
// heading of the explanations and the caution, the explanations' marks raised. Box 8 marks a company, box 11 a worker living in Poland, box 12 the worker's one
// identifier, box 121 the PIT-R the program never attaches.
TEST_F(PitTekstyDruk, TheFormOf2022OnInTheOfficialWords) {
    const QString umowa = Kontrakt(0);
    const QString pesel = Wartosc(QStringLiteral("SELECT PESEL FROM swbio WHERE Indbio = ?"), {zleceniobiorca(0)}).toString();
    const QString nip = Wartosc(QStringLiteral("SELECT NIP FROM swbio WHERE Indbio = ?"), {zleceniobiorca(0)}).toString();
    ASSERT_FALSE(pesel.isEmpty());
    ASSERT_FALSE(nip.isEmpty());
    const QString naglowek = QStringLiteral("POLA JASNE WYPEŁNIA SKŁADAJĄCY, POLA CIEMNE WYPEŁNIA URZĄD. WYPEŁNIAĆ DUŻYMI, "
                                            "DRUKOWANYMI LITERAMI, CZARNYM LUB NIEBIESKIM KOLOREM.");
    const QStringList strona1{
        QStringLiteral("KOLOREM. POLTAX Składanie w wersji elektronicznej: www.podatki.gov.pl 1. Identyfikator"),
        QStringLiteral("7. Cel złożenia formularza: ☒ 1. złożenie informacji"),
        QStringLiteral("1. Identyfikator podatkowy NIP¹⁾ / numer PESEL (niepotrzebne skreślić) składającego"),
        QStringLiteral("INFORMACJA O PRZYCHODACH Z INNYCH ŹRÓDEŁ ORAZ O DOCHODACH I POBRANYCH ZALICZKACH NA PODATEK "
                       "DOCHODOWY"),
        QStringLiteral("w roku²⁾"),
        QStringLiteral("Art. 35 ust. 6⁴⁾, art. 39 ust. 1, art. 42 ust. 2 pkt 1, art. 42a ust. 1, art. 42e ust. 6 ustawy z "
                       "dnia 26 lipca 1991 r. o podatku dochodowym od osób fizycznych (Dz. U. z 2021 r. poz. 1128, z późn. "
                       "zm.)"),
        QStringLiteral("Terminy składania:"),
        QStringLiteral("Do końca stycznia roku następującego po roku podatkowym⁵⁾ –"),
        QStringLiteral("B. DANE IDENTYFIKACYJNE SKŁADAJĄCEGO"),
        QStringLiteral("* - dotyczy składającego niebędącego osobą fizyczną, ** - dotyczy składającego będącego osobą "
                       "fizyczną"),
        QStringLiteral("8. Rodzaj składającego"),
        QStringLiteral("☒ 1. składający niebędący osobą fizyczną □ 2. osoba fizyczna"),
        QStringLiteral("☒ 1. nieograniczony obowiązek podatkowy (rezydent)"),
        QStringLiteral("□ 2. ograniczony obowiązek podatkowy (nierezydent)¹⁰⁾"),
        QStringLiteral("13. Zagraniczny numer identyfikacyjny podatnika (numer dokumentu stwierdzającego tożsamość)¹¹⁾"),
    };
    const QStringList strona2{
        QStringLiteral("E. DOCHODY PODATNIKA, POBRANE ZALICZKI ORAZ POBRANE SKŁADKI NA UBEZPIECZENIA SPOŁECZNE"),
        QStringLiteral("(część tę wypełniają składający będący płatnikami)"),
        // Box 95's note mark after "od dochodu" (its number stands within the label's lines).
        QStringLiteral("dochodu²⁰⁾, w tym zagraniczne, o których mowa w art. 26 ust. 1 pkt 2a ustawy, z wyjątkiem "
                       "wykazanych w poz. 96"),
    };
    const QStringList strona3{
        QStringLiteral("G. INFORMACJA O PRZYCHODACH ZWOLNIONYCH OD PODATKU, ZAŁĄCZNIKU ORAZ O POBRANYCH PRZEZ PŁATNIKA "
                       "SKŁADKACH: NA UBEZPIECZENIE ZDROWOTNE ORAZ CZŁONKOWSKICH NA RZECZ ZWIĄZKÓW ZAWODOWYCH"),
        QStringLiteral("☒ 2. nie"),
    };
    const QStringList strona4{
        QStringLiteral("KOLOREM. Objaśnienia 1) W przypadku przedsiębiorstwa w spadku"),
        QStringLiteral("kraj inny niż Rzeczypospolita Polska"),
        QStringLiteral("Za uchybienie obowiązkom płatnika / składającego niebędącego płatnikiem, grozi odpowiedzialność "
                       "przewidziana w Kodeksie karnym skarbowym."),
    };
    for (int rok : {2022, 2025}) {
        Bill(umowa, rok, 6, {"1000", "200", "80"});
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), rok);
        ASSERT_EQ(testsupport::PdfPageCount(pdf), 4) << rok;
        EXPECT_EQ(pola::Tytul(pdf), QStringLiteral("PIT-11(29) Informacja o przychodach z innych źródeł oraz o dochodach "
                                                   "i pobranych zaliczkach na podatek dochodowy"))
            << rok;
        const QStringList* oczekiwane[] = {&strona1, &strona2, &strona3, &strona4};
        for (int s = 1; s <= 4; ++s) {
            const QString tekst = Zwykle(testsupport::PdfText(pdf, s, s)).simplified();
            EXPECT_TRUE(tekst.startsWith(naglowek)) << rok << " page " << s;
            for (const QString& t : *oczekiwane[s - 1])
                EXPECT_TRUE(tekst.contains(t)) << rok << " page " << s << ": " << t.toStdString();
            // The marks of the explanations stand raised after their word; only the explanations
            // themselves begin with their number at full size.
            if (s < 4) {
                const auto znak = QRegularExpression(QStringLiteral("\\S \\d{1,2}\\)")).match(tekst);
                EXPECT_FALSE(znak.hasMatch()) << rok << " page " << s << ": " << znak.captured().toStdString();
            }
        }
        const auto strona = pola::Slowa(pdf, 1);
        EXPECT_TRUE(pola::WPolu(strona, QStringLiteral("12"), pesel)) << rok;
        EXPECT_FALSE(pola::WPolu(strona, QStringLiteral("12"), nip)) << rok;
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace
