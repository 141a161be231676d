// PIT-11 of the form years 2007 to 2012 printed for one worker as the print run prints it and read
// back from the PDF: every box number of the year's form in order, and the figures in their boxes.
#include "pit11druk.h"
#include "pola.h"

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace pit11druk;

class Pit11Form2007Test : public Pit11Druk {
protected:
    void SetUp() override {
        Pit11Druk::SetUp();
        Urzad(0, 1);
        db().Execute(QStringLiteral("UPDATE swbio SET PESEL = '70030512345', NIP = '111-222-33-44', Dataur = '1970-03-05', "
                                    "Miejscowosc = 'Pruszków' WHERE Indbio = ?"),
                     {zleceniobiorca(0)});
        db().Execute(QStringLiteral("UPDATE dbfir SET nazwa = 'Pracownia Lumen', NIP = '525-000-10-09', "
                                    "Miejscowosc = 'Warszawa'"));
    }
};

// Whether the row label beginning with the words `wiersz` and `slowo` stands on the line of box `pole`.
bool WWierszu(const QList<pola::Slowo>& slowa, const QString& wiersz, const QString& slowo, const QString& pole) {
    for (int i = 0; i + 1 < slowa.size(); ++i) {
        if (slowa[i].tekst != wiersz || slowa[i + 1].tekst != slowo) continue;
        for (const pola::Slowo& s : slowa)
            if (s.tekst == pole + u'.' && std::abs(s.pole.top() - slowa[i].pole.top()) < 3) return true;
    }
    return false;
}

// One worker's bills of the year: a contract of mandate (source 6), copyrights (7) and other
// sources (9), the contributions on the first of them.
TEST_F(Pit11Form2007Test, BoxesOfTheFormOfTheYearInOrderWithTheirFigures) {
    // Boxes as numbered on the forms up to 2010; page by page.
    const std::vector<std::pair<int, QString>> oczekiwane[2] = {
        {{1, "525-000-10-09"}, {6, "Urząd Skarbowy Warszawa-Ursynów,"}, {9, "Pracownia Lumen"}, {17, "Warszawa"},
         {20, "111-222-33-44"}, {20, "70030512345"}, {21, Nazwisko(0)}, {23, "05.03.1970"}, {31, "Pruszków"}},
        {{50, "600,00"}, {51, "120,00"}, {52, "480,00"}, {53, "50,00"}, {54, "300,00"}, {55, "150,00"}, {56, "150,00"},
         {57, "27,00"}, {62, "200,00"}, {63, "0,00"}, {64, "200,00"}, {65, "36,00"}, {77, "82,25"}, {78, "44,10"}},
    };
    // From 2011 the costs of employment are part D on page 1 and the income table part E.
    const struct {
        int rok;
        const char* wersja;
        int ostatni;  // the last box number of the form
    } przypadki[] = {{2007, "PIT-11(14)", 85}, {2008, "PIT-11(15)", 85}, {2009, "PIT-11(16)", 85},
                     {2010, "PIT-11(17)", 85}, {2011, "PIT-11(18)", 85}, {2012, "PIT-11(19)", 85}};
    const QString umowa = Kontrakt(0);
    for (const auto& p : przypadki) {
        Bill(umowa, p.rok, 6, {"600", "120", "50"});
        Bill(umowa, p.rok, 7, {"300", "150", "27"});
        Bill(umowa, p.rok, 9, {"200", "0", "36"});
    }
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 82.25, PodZdroWart = 44.10 WHERE Indgum = 6"));
    for (const auto& p : przypadki) {
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), p.rok);
        ASSERT_EQ(testsupport::PdfPageCount(pdf), 2) << p.rok;
        QList<QList<pola::Slowo>> strony{pola::Slowa(pdf, 1), pola::Slowa(pdf, 2)};
        for (auto& slowa : strony)
            for (pola::Slowo& s : slowa) s.tekst = Zwykle(s.tekst);
        EXPECT_EQ(pola::PierwszyBrakujacy(strony, pola::Numery(1, p.ostatni)).toStdString(), "") << p.rok;
        EXPECT_EQ(pola::Nadmiarowy(strony, 13, p.ostatni).toStdString(), "") << p.rok;
        // From 2011 the year stands in box 4 instead of the period in boxes 4 and 5, the boxes up to
        // the taxpayer's one lower; the costs box 33 brings the income table back to the old numbers.
        const QString rok = QString::number(p.rok);
        const bool okres = p.rok < 2011;
        auto numer = [&](int nr) { return QString::number(!okres && nr > 4 && nr <= 33 ? nr - 1 : nr); };
        if (okres) {
            EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("4"), QStringLiteral("01.01.") + rok)) << p.rok;
            EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("5"), QStringLiteral("31.12.") + rok)) << p.rok;
        } else {
            EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("4"), rok)) << p.rok;
        }
        for (int s = 0; s < 2; ++s)
            for (const auto& [nr, wartosc] : oczekiwane[s])
                EXPECT_TRUE(pola::WPolu(strony[s], numer(nr), wartosc))
                    << p.rok << " box " << numer(nr).toStdString() << ": " << wartosc.toStdString();
        // The sources go into the rows of their meaning: personal activity, copyrights, other sources.
        for (const auto& [wiersz, slowo, pole] : {std::tuple{"6.", "Działalność", 50}, std::tuple{"7.", "Prawa", 54},
                                                  std::tuple{"9.", "Inne", 62}})
            EXPECT_TRUE(WWierszu(strony[1], QString::fromUtf8(wiersz), QString::fromUtf8(slowo), numer(pole)))
                << p.rok << " row " << wiersz;
        const QString strona1 = testsupport::PdfText(pdf, 1, 1), strona2 = testsupport::PdfText(pdf, 2, 2);
        EXPECT_TRUE(strona1.contains(QLatin1String(p.wersja)) && strona2.contains(QLatin1String(p.wersja))) << p.rok;
        EXPECT_EQ(testsupport::PdfText(pdf).count(QStringLiteral("PIT-11(")), 2) << p.rok;
        EXPECT_TRUE(strona1.contains(QStringLiteral("[X] 1. złożenie informacji"))) << p.rok;
        EXPECT_EQ(strona1.contains(QStringLiteral("D. INFORMACJA O KOSZTACH UZYSKANIA PRZYCHODU")), !okres) << p.rok;
        EXPECT_EQ(strona2.contains(QStringLiteral("E. DOCHODY PODATNIKA")), !okres) << p.rok;
        EXPECT_EQ(pola::Tytul(pdf).toStdString(),
                  std::string(p.wersja) + " Informacja o dochodach oraz o pobranych zaliczkach na podatek dochodowy")
            << p.rok;
        reports::RapParamsClear();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace
