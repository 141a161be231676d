// The print run's style step on the demo company: margins per printer, the heading, the logo in
// every place and style, the own style on lines and texts, the tax forms left alone, the faults it
// reports once, and a list printed to PDF in an own style with the logo at the right.
#include "fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "mainwindow/programs.h"
#include "preview/drukarka.h"
#include "reports/queries.h"
#include "reports/styl.h"
#include "reports/stylapply.h"
#include "support/support.h"
#include "support/login.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <array>
#include <optional>

namespace {

using namespace reports;

const QString kTemplates = QStringLiteral(ZELMOR_TEMPLATES);
const QString kLista = QStringLiteral(ZELMOR_REPORTS_TESTS "/rapStylLista.xml");

// Each test runs with a user logged in and with the shared style state cleared both before and
// after, so no cached record, database name or one-time report carries over from another test.
class StylWydrukuTest : public rtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"));
        Czysc();
    }
    void TearDown() override {
        Czysc();
        ReportsTest::TearDown();
    }
    // Resets all four pieces of process-wide state that RepSetStyle depends on. The loops below
    // also call it between cases, so each case starts from a blank style record, an unknown
    // database and fresh one-time fault reporting.
    static void Czysc() {
        RapStyl() = RapStylRekord();
        RapStylBaza().clear();
        // Without this, a fault reported in an earlier test or case would not be reported again,
        // and Zgloszenia would count the wrong number.
        RepSetStyleReset();
        preview::ResetState();
    }

    std::unique_ptr<report::Report> Szablon(const QString& name) {
        auto r = std::make_unique<report::Report>();
        r->Load(kTemplates, name);
        return r;
    }
    // The list fixture, under another name when asked (a tax form's name).
    std::unique_ptr<report::Report> Lista(const QString& name = QString()) {
        auto r = std::make_unique<report::Report>();
        // An empty name loads the fixture from its own path. Any other name loads a copy whose
        // file name is the one given.
        if (name.isEmpty()) {
            r->LoadFile(kLista);
        } else {
            const QString kopia = dir_.file(name + QStringLiteral(".xml"));
            // QFile::copy does not overwrite an existing file, so a copy left from an earlier call
            // is removed first.
            QFile::remove(kopia);
            EXPECT_TRUE(QFile::copy(kLista, kopia));
            r->LoadFile(kopia);
        }
        return r;
    }

    // The default record with RapStandard left as the default has it. Wlasny below sets it to "0"
    // to switch to the own style.
    static RapStylRekord Standard() { return RapStylDomyslny(); }
    static RapStylRekord Wlasny(const QString& miejsce) {
        RapStylRekord s = RapStylDomyslny();
        // RapStandard "0" marks the own style, as RapStyl().Wlasny() shows in
        // StyleReadForEachDatabase.
        s.RapStandard = QStringLiteral("0");
        s.RapLogoMiejsce = miejsce;
        return s;
    }
    static StylWydruku Wydruk(const QStringList& linie = {QStringLiteral("Firma"), QStringLiteral("Adres"),
                                                          QStringLiteral("Telefon")}) {
        StylWydruku w;
        // An empty entry comes first, so heading line i sits at index i. HeadingLinesAndItsSection
        // expects nagRap i to show linie[i-1], which is naglowek[i].
        w.naglowek = QStringList{QString()} + linie;
        w.papier = QStringLiteral("A4");
        w.opis = QStringLiteral("Nazwisko, Imię, Miejscowość");
        return w;
    }

    // Builds a 200 x 140 picture in a single colour and encodes it as PNG bytes, to be stored as
    // the company logo.
    static QByteArray Png(Qt::GlobalColor kolor) {
        QImage obraz(200, 140, QImage::Format_RGB32);
        obraz.fill(kolor);
        QByteArray dane;
        QBuffer bufor(&dane);
        bufor.open(QIODevice::WriteOnly);
        obraz.save(&bufor, "PNG");
        return dane;
    }
    void Logo(const QByteArray& dane) {
        // Updates every dbfir row. An empty array stores NULL, which means the company has no
        // logo.
        db().Execute(QStringLiteral("UPDATE dbfir SET logo = ?"), {dane.isEmpty() ? dao::Null() : dao::Value(dane)});
    }
    // Counts only the faults RepSetStyle has reported under its own name.
    int Zgloszenia() const { return int(errors_.count(QStringLiteral("RepSetStyle"))); }
};

TEST_F(StylWydrukuTest, ElementByObjectName) {
    RapStylRekord s;
    const struct {
        QString RapStylRekord::*pole;
        const char* spec;
    } pola[] = {{&RapStylRekord::RapEleNaglowek, "1,0,0,1"}, {&RapStylRekord::RapEleIdentRap, "1,0,0,2"},
                {&RapStylRekord::RapEleTytulRap, "1,0,0,3"}, {&RapStylRekord::RapElePodtytul, "1,0,0,4"},
                {&RapStylRekord::RapEleFiltrRap, "1,0,0,5"}, {&RapStylRekord::RapEleNagKolum, "1,0,0,6"},
                {&RapStylRekord::RapElePoleText, "1,0,0,7"}, {&RapStylRekord::RapElePoleNume, "1,0,0,8"},
                {&RapStylRekord::RapElePoleData, "1,0,0,9"}, {&RapStylRekord::RapElePoleSuma, "1,0,0,10"},
                {&RapStylRekord::RapElePoleUwag, "1,0,0,11"}, {&RapStylRekord::RapElePoleOpis, "1,0,0,12"},
                {&RapStylRekord::RapElePoleInne, "1,0,0,13"}};
    // Gives each element field a distinct last number, 1 to 13, so the returned spec shows which
    // field was picked.
    for (const auto& p : pola) s.*(p.pole) = QString::fromLatin1(p.spec);
    const struct {
        const char* nazwa;
        int element;
    } przypadki[] = {{"nagRap1", 1},   {"nagRap6", 1},      {"NagFirma", 13},    {"rapIdent", 2},  {"tytRaport", 3},
                     {"ptyRejestr", 4}, {"rapFiltr", 5},    {"RapFiltr", 13},    {"rapFiltr2", 13}, {"kolNazwisko", 6},
                     {"Kolumna", 13},  {"txtUrzad", 7},     {"TXTUrzad", 13},    {"numBrutto", 8}, {"datRachunek", 9},
                     {"sumLiczba", 10}, {"uwaWyplata", 11}, {"opiNumer", 12},    {"fldNumer", 13}, {"rapPakiet", 13},
                     {"na", 13}};
    // The expected results show that matching is by prefix and case-sensitive. "nagRap6" still
    // maps to the heading, while "NagFirma", "TXTUrzad" and "Kolumna" fall to the other element,
    // 13. rapFiltr matches only by its exact name: "RapFiltr" and "rapFiltr2" both get 13, as does
    // the bare "na".
    for (const auto& p : przypadki)
        EXPECT_EQ(ElementObiektu(s, QString::fromLatin1(p.nazwa)), QStringLiteral("1,0,0,%1").arg(p.element)) << p.nazwa;
}

TEST_F(StylWydrukuTest, FontSpecificationOnOneObject) {
    const struct {
        const char* spec;
        bool bold, italic, underline;
        quint32 kolor;
    } przypadki[] = {{"", true, false, false, 0x123456},        {"0,0,0,0", false, false, false, 0},
                     {"1,0,0,255", true, false, false, 255},    {"0,1,0,1", false, true, false, 0x123456},
                     {"1,1,1,1", true, true, true, 0x123456},   {"1,0", true, false, false, 0},
                     {"0,0,1,-2147483642", false, false, true, 0}};
    for (const auto& p : przypadki) {
        report::ReportObject o;
        o.font.Bold = true;
        o.TextColor = 0x123456;
        // Each spec reads as bold, italic, underline, colour. An empty spec leaves the object as
        // it was (bold, colour 0x123456). "1,0" clears underline and colour, so missing fields
        // count as 0. The negative colour in the last case comes out as 0.
        RapSetFont(o, QString::fromLatin1(p.spec));
        EXPECT_EQ(o.font.Bold, p.bold) << p.spec;
        EXPECT_EQ(o.font.Italic, p.italic) << p.spec;
        EXPECT_EQ(o.font.Underline, p.underline) << p.spec;
        EXPECT_EQ(o.TextColor, p.kolor) << p.spec;
    }
}

TEST_F(StylWydrukuTest, MarginsOfThePrinterPerPaper) {
    // Arguments are top, bottom and left in mm, with 56.7 twips per mm. Left 20 gives 1134, top
    // and bottom 10 give 567 each. The right margin is what remains of 25 mm after the left: 25 -
    // 20 = 5 mm, which is 283.5 twips.
    const MarginesyTwipy m = MarginesyZMm(10, 10, 20);
    EXPECT_NEAR(m.lewy, 1134, 1e-9);
    EXPECT_NEAR(m.prawy, 283.5, 1e-9);
    EXPECT_NEAR(m.gorny, 567, 1e-9);
    EXPECT_NEAR(m.dolny, 567, 1e-9);
    // Left 30 mm leaves nothing of the 25 mm, so the right margin is clamped to 0 instead of going
    // negative.
    EXPECT_EQ(MarginesyZMm(15, 15, 30).prawy, 0);

    using Zapis = std::array<qint16, 4>;  // Standard, top, bottom, left
    const struct {
        const char* opis;
        const char* papier;
        bool drukarka;
        std::optional<Zapis> zapis;
        int orientacja, lewy, prawy, gorny, dolny;
        int bledy;
        const char* dolnyZapisany = nullptr;  // the bottom margin as another program left it
    } przypadki[] = {
        {"A4 own margins", "A4", true, Zapis{0, 10, 10, 20}, 1, 1134, 284, 567, 567, 0},
        {"landscape keeps the template's", "A4<->", true, std::nullopt, 2, 1134, 1134, 1134, 1134, 0},
        {"left above 25 mm", "A4", true, Zapis{0, 10, 10, 30}, 1, 1701, 0, 567, 567, 0},
        {"Standard 1", "A4", true, Zapis{1, 10, 10, 20}, 1, 1134, 1134, 1134, 1134, 0},
        {"no printer installed", "A4", false, Zapis{0, 10, 10, 20}, 1, 1134, 1134, 1134, 1134, 0},
        {"no room left", "A4", true, Zapis{0, 200, 150, 20}, 1, 1134, 1134, 1134, 1134, 1},
        {"a margin that is no number", "A4", true, Zapis{0, 10, 10, 20}, 1, 1134, 1134, 1134, 1134, 1, "szeroki"},
    };
    // Every fallback row expects 1134 on all four sides, which are the list template's own
    // margins. The A4 row expects a right margin of 284, which is 283.5 rounded.
    for (const auto& p : przypadki) {
        // Clearing the state and the fault list for each row lets every row count its own reports,
        // even though a fault is reported only once per run.
        Czysc();
        errors_.clear();
        // "Biuro" is the only printer installed. With no printer at all, the saved margins are
        // ignored without any report.
        user_->setPrinters(p.drukarka ? QStringList{QStringLiteral("Biuro")} : QStringList());
        if (p.zapis) {
            const Zapis& z = *p.zapis;
            core::RegPrintKeySave(QStringLiteral("Biuro"), QString::fromLatin1(p.papier), z[0], z[1], z[2], z[3]);
        }
        // Overwrites the saved bottom margin with text after the valid record was written. The
        // unreadable value makes RepSetStyle keep the template's margins and report once.
        if (p.dolnyZapisany)
            core::RegStringSave(core::kFamilyRoot + QStringLiteral("\\Drukarki\\Biuro\\") + QString::fromLatin1(p.papier),
                                QStringLiteral("Margines dolny"), QString::fromLatin1(p.dolnyZapisany));
        auto r = Lista();
        StylWydruku w = Wydruk();
        w.papier = QString::fromLatin1(p.papier);
        // The "no room left" row has a top of 200 plus a bottom of 150, which is 350 mm and more
        // than the 297 mm height of A4. The template's margins stay, with one report.
        RepSetStyle(db(), *r, Standard(), w);
        EXPECT_EQ(r->PaperOrientation, p.orientacja) << p.opis;
        EXPECT_EQ(r->LeftMargin, p.lewy) << p.opis;
        EXPECT_EQ(r->RightMargin, p.prawy) << p.opis;
        EXPECT_EQ(r->TopMargin, p.gorny) << p.opis;
        EXPECT_EQ(r->BottomMargin, p.dolny) << p.opis;
        EXPECT_EQ(Zgloszenia(), p.bledy) << p.opis;
        // The other steps ran all the same.
        EXPECT_EQ(r->Object(QStringLiteral("nagRap1")).Text(), QStringLiteral("Firma")) << p.opis;
    }
}

TEST_F(StylWydrukuTest, HeadingLinesAndItsSection) {
    const struct {
        QStringList linie;
        bool ukryta;
    } przypadki[] = {
        {{"", "", ""}, true},
        {{"", "", "tel. 22 555 01 23"}, false},
        {{"Firma", "", ""}, false},
        {{"", "", "", "czwarta"}, true},
        {{"1", "2", "3", "4", "5", "6"}, false},  // a sixth line and no object for it
    };
    for (const auto& p : przypadki) {
        auto r = Lista();
        RepSetStyle(db(), *r, Standard(), Wydruk(p.linie));
        // The cases show that only the first three lines decide whether Section2 is hidden. A
        // fourth line with text still leaves it hidden when lines one to three are blank.
        EXPECT_EQ(r->Sections(QStringLiteral("Section2")).Suppress, p.ukryta) << p.linie.join('|').toStdString();
        // Lines missing from the list read as empty through value(), so nagRap4 and nagRap5 must
        // end up blank in the three-line cases. A sixth line has no object and causes no report.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(r->Object(QStringLiteral("nagRap%1").arg(i)).Text(), p.linie.value(i - 1));
    }
    EXPECT_EQ(Zgloszenia(), 0);

    // The program line, the description, the filter and the identifier.
    auto r = Lista();
    StylWydruku w = Wydruk();
    w.filtr = QStringLiteral("Miejscowość = Warszawa");
    w.ident = QStringLiteral("KADRY-01");
    RepSetStyle(db(), *r, Standard(), w);
    // The program line is built from the product name, the application title and the program's web
    // address, whatever the template held.
    EXPECT_EQ(r->Object(QStringLiteral("rapPakiet")).Text(),
              QStringLiteral("Brenvo ") + ui::AppTitle() + QStringLiteral(" - ") + mainwindow::AdresStronyProgramu());
    EXPECT_EQ(r->ReportComments, w.opis);
    EXPECT_EQ(r->Object(QStringLiteral("rapFiltr")).Text(), w.filtr);
    EXPECT_EQ(r->Object(QStringLiteral("rapIdent")).Text(), w.ident);
    // A list's filter description prints as one line without the separator after its last condition.
    const struct {
        const char* opis;
        const char* linia;
    } filtry[] = {
        {" Okres obliczeniowy: 12.2026; ", "Okres obliczeniowy: 12.2026"},
        {" Numer = 12; Okres obliczeniowy: 06.2024; ", "Numer = 12; Okres obliczeniowy: 06.2024"},
        {" ", "bez filtru"},
    };
    // The filter is trimmed and its trailing "; " separator dropped. For example, " Numer = 12;
    // Okres obliczeniowy: 06.2024; " becomes the text between the outer separators. A filter that
    // is only blank keeps the template's "bez filtru".
    for (const auto& f : filtry) {
        auto lista = Lista();
        StylWydruku z = Wydruk();
        z.filtr = QString::fromUtf8(f.opis);
        RepSetStyle(db(), *lista, Standard(), z);
        EXPECT_EQ(lista->Object(QStringLiteral("rapFiltr")).Text(), QString::fromUtf8(f.linia)) << f.opis;
    }
    // Neither given: both keep the template's text.
    auto bez = Lista();
    RepSetStyle(db(), *bez, Standard(), Wydruk());
    EXPECT_EQ(bez->Object(QStringLiteral("rapFiltr")).Text(), QStringLiteral("bez filtru"));
    EXPECT_EQ(bez->Object(QStringLiteral("rapIdent")).Text(), QString());
}

TEST_F(StylWydrukuTest, LogoPlaceStyleAndCompanyLogo) {
    // rapDOKUM1: picLogo at 120 (1400 wide), the heading at 1700, rapPakiet from 0 over 9638.
    const int prawy = 9638 - 1400 - 115;
    const struct {
        bool wlasny;
        const char* miejsce;
        bool logo;
        bool bezLogo;
        bool pokazane;
        int logoLeft, naglowekLeft;
    } przypadki[] = {
        {false, "Lewy", true, false, true, 120, 1700},   {false, "Lewy", false, false, false, 120, 120},
        {false, "", true, false, true, 120, 1700},       {false, "Prawy", true, false, true, 120, 1700},
        {false, "", false, false, false, 120, 120},      {false, "Lewy", true, true, false, 120, 120},
        {true, "Lewy", true, false, true, 120, 1700},    {true, "Lewy", false, false, false, 120, 120},
        {true, "Prawy", true, false, true, prawy, 120},  {true, "Prawy", false, false, false, prawy, 120},
        {true, "", true, false, false, 120, 120},        {true, "", false, false, false, 120, 120},
        {true, "Prawy", true, true, false, 120, 120},
    };
    // In the standard style the place is ignored, so "Prawy" and "" still put the logo at 120 with
    // the heading moved to 1700. In the own style "Lewy" does the same, "Prawy" moves the logo
    // right and leaves the heading at 120, and "" hides the logo. With no logo, or with bezLogo
    // set, the heading stays at 120.
    for (const auto& p : przypadki) {
        const std::string opis = std::string(p.wlasny ? "own " : "standard ") + p.miejsce + (p.logo ? " logo" : " none") +
                                 (p.bezLogo ? " no-logo flag" : "");
        // Each row sets or clears the logo first, because the style step reads it from dbfir on
        // every run.
        Logo(p.logo ? Png(Qt::red) : QByteArray());
        auto r = Szablon(QStringLiteral("rapDOKUM1"));
        StylWydruku w = Wydruk();
        w.bezLogo = p.bezLogo;
        // The standard record also gets the place, so that the rows show it is ignored unless the
        // own style is chosen.
        RepSetStyle(db(), *r, p.wlasny ? Wlasny(QString::fromLatin1(p.miejsce)) : [&] {
            RapStylRekord s = Standard();
            s.RapLogoMiejsce = QString::fromLatin1(p.miejsce);
            return s;
        }(), w);
        const auto& pic = r->Object(QStringLiteral("picLogo"));
        EXPECT_EQ(!pic.Suppress, p.pokazane) << opis;
        // The report's Logo picture is set only when picLogo is shown, so the two checks must
        // always agree.
        EXPECT_EQ(!r->Logo.isNull(), p.pokazane) << opis;
        EXPECT_EQ(pic.Left, p.logoLeft) << opis;
        // Every one of the five heading lines shifts together. None of them moves on its own.
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(r->Object(QStringLiteral("nagRap%1").arg(i)).Left, p.naglowekLeft) << opis;
    }
    EXPECT_EQ(Zgloszenia(), 0);
}

TEST_F(StylWydrukuTest, LogoFrameShadowAndColour) {
    Logo(Png(Qt::blue));
    // Frame, shadow and frame colour are applied in both styles, unlike the line and font
    // settings.
    for (const bool wlasny : {false, true}) {
        RapStylRekord s = wlasny ? Wlasny(QStringLiteral("Lewy")) : Standard();
        s.RapLogoRamka = 1;
        s.RapLogoCien = 1;
        s.RapLogoKolRamki = 0x0000ff;
        auto r = Lista();
        RepSetStyle(db(), *r, s, Wydruk());
        const auto& pic = r->Object(QStringLiteral("picLogo"));
        EXPECT_TRUE(pic.HasDropShadow);
        EXPECT_EQ(pic.BorderColor, 0x0000ffu);
        for (int bok : {pic.TopLineStyle, pic.BottomLineStyle, pic.LeftLineStyle, pic.RightLineStyle})
            EXPECT_EQ(bok, report::LineSingle);
    }
}

// Only the own style is applied to lines, boxes and fonts. Line style 0 hides the line objects,
// while 3 is copied onto them.
TEST_F(StylWydrukuTest, OwnStyleOnLinesBoxesAndBorders) {
    const struct {
        qint16 linie;
        bool ukryte;
    } przypadki[] = {{0, true}, {3, false}};
    for (const auto& p : przypadki) {
        RapStylRekord s = Wlasny(QStringLiteral("Prawy"));
        s.RapLinieStyl = p.linie;
        s.RapLinieKolor = 0x008000;
        s.RapRamStyl = 1;
        s.RapRamGrub = 40;
        s.RapRamKolTla = 0xeeeeee;
        s.RapEleNagKolum = QStringLiteral("0,1,0,255");
        s.RapElePoleInne = QStringLiteral("0,0,1,1");
        auto r = Lista();
        RepSetStyle(db(), *r, s, Wydruk());
        // The line colour is set even when the objects are hidden, so it is checked outside the
        // ukryte branch.
        for (const char* n : {"linRazem", "boxRazem"}) {
            const auto& o = r->Object(QString::fromLatin1(n));
            EXPECT_EQ(o.Suppress, p.ukryte) << n;
            if (!p.ukryte) { EXPECT_EQ(o.LineStyle, p.linie) << n; }
            EXPECT_EQ(o.LineColor, 0x008000u) << n;
        }
        const auto& ramka = r->Object(QStringLiteral("boxNaglowek"));
        EXPECT_FALSE(ramka.Suppress);
        EXPECT_EQ(ramka.LineStyle, report::LineSingle);
        EXPECT_EQ(ramka.LineThickness, 40);
        EXPECT_EQ(ramka.FillColor, 0xeeeeee);
        // Sides with a line take the style; sides without stay without.
        const auto& kol = r->Object(QStringLiteral("kolNazwisko"));
        EXPECT_EQ(kol.BottomLineStyle, p.linie);
        EXPECT_EQ(kol.TopLineStyle, report::LineNone);
        EXPECT_TRUE(kol.font.Italic);
        EXPECT_FALSE(kol.font.Bold);
        EXPECT_EQ(kol.TextColor, 255u);
        // "Nag..." is not the heading: the other element, and it stays where it is.
        const auto& stopka = r->Object(QStringLiteral("NagStopka"));
        EXPECT_EQ(stopka.LeftLineStyle, p.linie);
        EXPECT_TRUE(stopka.font.Underline);
        EXPECT_EQ(stopka.Left, 5000);
        EXPECT_EQ(r->Object(QStringLiteral("nagRap1")).Left, 120);
    }
}

// The copy is loaded under a tax form's name. The own style then changes nothing: lines stay
// visible, frames stay single, and the title keeps bold and colour 0 despite "0,0,0,255".
TEST_F(StylWydrukuTest, TaxFormsKeepTheirLook) {
    RapStylRekord s = Wlasny(QStringLiteral("Prawy"));
    s.RapLinieStyl = 0;
    s.RapEleTytulRap = QStringLiteral("0,0,0,255");
    s.RapRamStyl = 3;
    auto r = Lista(QStringLiteral("rapPIT4"));
    RepSetStyle(db(), *r, s, Wydruk());
    EXPECT_FALSE(r->Object(QStringLiteral("linRazem")).Suppress);
    EXPECT_FALSE(r->Object(QStringLiteral("boxRazem")).Suppress);
    EXPECT_EQ(r->Object(QStringLiteral("boxNaglowek")).LineStyle, report::LineSingle);
    EXPECT_EQ(r->Object(QStringLiteral("kolNazwisko")).BottomLineStyle, report::LineSingle);
    EXPECT_TRUE(r->Object(QStringLiteral("tytRaport")).font.Bold);
    EXPECT_EQ(r->Object(QStringLiteral("tytRaport")).TextColor, 0u);
    EXPECT_EQ(Zgloszenia(), 0);
}

TEST_F(StylWydrukuTest, FaultsAreReportedOnceAndThePrintoutGoesOn) {
    // A company logo that is not a picture: one report, no logo, the heading at the left.
    Logo(QByteArray("to nie jest obraz"));
    // Two runs in one test with no Czysc between them. The bad logo is reported in the first run
    // only, and both runs still print the heading.
    for (int i = 0; i < 2; ++i) {
        auto r = Lista();
        RepSetStyle(db(), *r, Standard(), Wydruk());
        EXPECT_TRUE(r->Object(QStringLiteral("picLogo")).Suppress);
        EXPECT_TRUE(r->Logo.isNull());
        EXPECT_EQ(r->Object(QStringLiteral("nagRap1")).Left, 120);
        EXPECT_EQ(r->Object(QStringLiteral("nagRap1")).Text(), QStringLiteral("Firma"));
    }
    EXPECT_EQ(Zgloszenia(), 1);

    // A template without the style objects: one report per run; what it has is still set.
    errors_.clear();
    const QString plik = dir_.file(QStringLiteral("rapStary.xml"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A minimal template with one text object and none of the named style objects (nagRap,
    // picLogo, rapFiltr and the rest).
    f.write("<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n"
            "<text Name=\"txtPole\" Left=\"0\" Top=\"0\" Width=\"2000\" Height=\"250\">x</text>\n</section>\n</report>\n");
    f.close();
    // Each run misses the same objects, but both runs together are expected to raise one report,
    // while orientation, comments and txtPole's font are still set.
    for (int i = 0; i < 2; ++i) {
        report::Report r;
        r.LoadFile(plik);
        StylWydruku w = Wydruk();
        w.papier = QStringLiteral("A4<->");
        w.filtr = QStringLiteral("filtr");
        w.ident = QStringLiteral("ID");
        RapStylRekord s = Wlasny(QStringLiteral("Lewy"));
        s.RapElePoleText = QStringLiteral("0,1,0,1");
        RepSetStyle(db(), r, s, w);
        EXPECT_EQ(r.PaperOrientation, 2);
        EXPECT_EQ(r.ReportComments, w.opis);
        EXPECT_TRUE(r.Object(QStringLiteral("txtPole")).font.Italic);
    }
    EXPECT_EQ(Zgloszenia(), 1);
}

TEST_F(StylWydrukuTest, StyleReadForEachDatabase) {
    RapStylRekord wlasny = Wlasny(QStringLiteral("Prawy"));
    ASSERT_TRUE(RapStyleSave(db(), wlasny));
    // Loaded in another company's database: this one's is read.
    RapStyl() = Standard();
    RapStylBaza() = dir_.file(QStringLiteral("inna.db"));
    RapStylZaladuj(db());
    EXPECT_TRUE(RapStyl().Wlasny());
    EXPECT_EQ(RapStyl().RapLogoMiejsce, QStringLiteral("Prawy"));
    // After loading, the stored name is that of the database the record came from, and the next
    // call with the same database skips reading it.
    EXPECT_EQ(RapStylBaza(), db().Name());
    // Once loaded for this database, the record serves the run unchanged.
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapLogoMiejsce"), QStringLiteral("Lewy")));
    RapStylZaladuj(db());
    EXPECT_EQ(RapStyl().RapLogoMiejsce, QStringLiteral("Prawy"));
}

// A list of the demo contractors (64 rows, two pages) in an own style with a red logo at the right.
TEST_F(StylWydrukuTest, ListPrintedInOwnStyleWithTheLogoAtTheRight) {
    Logo(Png(Qt::red));
    RapStylRekord s = Wlasny(QStringLiteral("Prawy"));
    s.RapLogoRamka = 1;
    s.RapRamStyl = 1;
    s.RapRamGrub = 30;
    s.RapRamKolLini = 0x800000;  // navy
    s.RapRamKolTla = 0xf5ebe1;   // light blue
    s.RapLinieStyl = 3;
    s.RapLinieKolor = 0x808080;
    s.RapEleTytulRap = QStringLiteral("1,0,0,128");  // dark red
    s.RapEleNagKolum = QStringLiteral("1,1,0,1");
    auto r = Lista();
    // The self join of swbio squares its row count, which makes the list long enough for two
    // pages.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT a.Nazwisko, a.Imie, b.Miejscowosc FROM swbio a, swbio b "
                                                "ORDER BY a.Nazwisko, b.Nazwisko"),
                                 dao::RecordsetType::Snapshot);
    r->SetDataSource(*rs);
    rs->Close();
    StylWydruku w;
    // Uses the company heading stored in the database rather than fixed lines, so the demo
    // company's name and address must show on both pages.
    w.naglowek = RapHeaderRead(db());
    w.papier = QStringLiteral("A4");
    w.opis = QStringLiteral("Nazwisko, Imię, Miejscowość");
    w.filtr = QStringLiteral("Aktywni wykonawcy");
    w.ident = QStringLiteral("KADRY-01");
    RepSetStyle(db(), *r, s, w);
    EXPECT_EQ(Zgloszenia(), 0);

    const QString pdf = dir_.file(QStringLiteral("lista.pdf"));
    r->ExportPdf(pdf);
    // Both pages are checked, because the heading, filter and identifier are expected on each of
    // them.
    ASSERT_EQ(testsupport::PdfPageCount(pdf), 2);
    for (int strona = 1; strona <= 2; ++strona) {
        const QString tekst = testsupport::PdfText(pdf, strona, strona);
        for (const char* t : {"Pracownia Projektowa Lumen", "Nowoursynowska 154/8", "Brenvo", "Lista wykonawców",
                              "Aktywni wykonawcy", "KADRY-01", "Nazwisko"})
            EXPECT_TRUE(tekst.contains(QString::fromUtf8(t))) << strona << " " << t;

        // The page image: the red logo at the right end of the heading and nowhere at its left.
        const QString przedrostek = dir_.file(QStringLiteral("strona%1").arg(strona));
        // Renders just this page at 50 dpi into a single PNG named after the prefix.
        testsupport::RunTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QString::number(strona),
                              QStringLiteral("-l"), QString::number(strona), QStringLiteral("-png"),
                              QStringLiteral("-singlefile"), pdf, przedrostek});
        const QImage obraz(przedrostek + QStringLiteral(".png"));
        ASSERT_FALSE(obraz.isNull()) << strona;
        // Counts strongly red pixels in the top quarter of the page, between the given fractions
        // of its width.
        const auto czerwone = [&](double od, double doX) {
            int n = 0;
            for (int y = 0; y < obraz.height() / 4; ++y)
                for (int x = int(obraz.width() * od); x < int(obraz.width() * doX); ++x) {
                    const QColor c = obraz.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
                }
            return n;
        };
        // The logo must fall in the right 40% of the page and leave no red pixel anywhere in the
        // left half.
        EXPECT_GT(czerwone(0.6, 1.0), 100) << strona;
        EXPECT_EQ(czerwone(0.0, 0.5), 0) << strona;
    }
}

}  // namespace
