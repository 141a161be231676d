// PIT-11 of the form years 2013 on, printed to PDF as the print run prints them: every box number
// of the year's form in its order, and the worker's, payer's and income figures in the boxes the
// form has for them.
#include "pit11druk.h"
#include "pola.h"

#include <array>

using namespace declarations;

namespace {

using namespace pit11druk;
using Pit11FormTest = Pit11Druk;

const QString kUrsynow = QStringLiteral("Urząd Skarbowy Warszawa-Ursynów, 02-797 Warszawa, Wąwozowa 28");

QList<QList<pola::Slowo>> Strony(const QString& pdf) {
    QList<QList<pola::Slowo>> strony;
    for (int s = 1; s <= testsupport::PdfPageCount(pdf); ++s) strony << pola::Slowa(pdf, s);
    return strony;
}

// Every box number of the form in its order; from box 29 on (below it the option and row labels
// carry small numbers too) each once and none beyond the last.
void KazdePoleRaz(const QList<QList<pola::Slowo>>& strony, int ostatni, int rok) {
    EXPECT_EQ(pola::PierwszyBrakujacy(strony, pola::Numery(1, ostatni)), QString()) << rok;
    EXPECT_EQ(pola::NumeryOd(strony, 29), pola::Numery(29, ostatni)) << rok;
}

// The row labels stand one after another in the first column of the table on `slowa`'s page
// (its left 3140 twips, from the 1134-twip margin): the first one missing, or the empty text.
QString PierwszyBrakujacyWiersz(const QList<pola::Slowo>& slowa, const QStringList& wiersze) {
    const QString kolumna = pola::Kolumna(slowa, 56, 215);
    qsizetype od = 0;
    for (const QString& w : wiersze) {
        const qsizetype i = kolumna.indexOf(w, od);
        if (i < 0) return w;
        od = i + w.size();
    }
    return QString();
}

// One year of each template: the form of 2013 and 2014 numbers its boxes 1-78 over two pages,
// the forms of 2015-2017 1-82 over three, that of 2018 1-91 over three, its rows (with their
// notes) on page 2.
struct Forma {
    int rok;
    const char* wersja;
    int strony;
    int ostatni;
    QStringList wiersze;
};
const QList<Forma>& Formy() {
    static const QList<Forma> f{
        {2013, "PIT-11(20)", 2, 78, {}},
        {2014, "PIT-11(21)", 2, 78, {}},
        {2016, "PIT-11(23)", 3, 82, {}},
        {2018, "PIT-11(24)", 3, 91,
         {QStringLiteral("1. Należności ze stosunku: pracy, służbowego, spółdzielczego i z pracy nakładczej, a także zasiłki"),
          QStringLiteral("W poz. 34 należy wykazać przychody, do których zastosowano odliczenie kosztów"),
          QStringLiteral("2. Należności z tytułu członkostwa w rolniczej spółdzielni produkcyjnej"),
          QStringLiteral("3. Emerytury – renty zagraniczne"),
          QStringLiteral("4. Należności za pracę przypadające tymczasowo aresztowanym lub skazanym"),
          QStringLiteral("5. Świadczenia wypłacone z Funduszów: Pracy i Gwarantowanych Świadczeń Pracowniczych"),
          QStringLiteral("6. Działalność wykonywana osobiście, o której mowa w art. 13 pkt 2, 4, 6 (z wyjątkiem czynności "
                         "wymienionych w wierszu 7) i 7-9 ustawy, w tym umowy zlecenia i o dzieło"),
          QStringLiteral("7. Czynności związane z pełnieniem obowiązków społecznych lub obywatelskich (art. 13 pkt 5 i 6 "
                         "ustawy) Należy wpisać kwotę wynikającą z PIT-R"),
          QStringLiteral("8. Prawa autorskie i inne prawa, o których mowa w art. 18 ustawy W poz. 60 należy wykazać"),
          QStringLiteral("9. Należności wynikające z umowy aktywizacyjnej"), QStringLiteral("10. Inne źródła")}},
    };
    return f;
}

TEST_F(Pit11FormTest, EveryBoxOfTheYearsFormInItsOrder) {
    const QString umowa = Kontrakt(0);
    for (const Forma& r : Formy()) {
        Bill(umowa, r.rok, 6, {"600", "120", "43"});
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), r.rok);
        ASSERT_EQ(testsupport::PdfPageCount(pdf), r.strony) << r.rok;
        EXPECT_TRUE(testsupport::PdfText(pdf, 1, 1).contains(QLatin1String(r.wersja))) << r.rok;
        const auto strony = Strony(pdf);
        if (r.rok >= 2018) {
            KazdePoleRaz(strony, r.ostatni, r.rok);
        } else {
            EXPECT_EQ(pola::PierwszyBrakujacy(strony, pola::Numery(1, r.ostatni)), QString()) << r.rok;
        }
        if (!r.wiersze.isEmpty()) {
            EXPECT_EQ(PierwszyBrakujacyWiersz(strony[1], r.wiersze), QString()) << r.rok;
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// The forms from 2019 on, one year of each version. From 2019 contracts of mandate have a row of
// their own; copyright keeps its costs in a sub-row and its income and advance in the row.
struct Wersja {
    int rok;
    const char* wersja;
    int strony, ostatni;
    int zlecenie, autorskie;             // their income sources: the rows of the year's form
    std::array<int, 4> polaZlecenia;     // revenue, costs, income, advance
    std::array<int, 4> polaAutorskich;   // revenue and costs of the sub-row, income, advance
    int spoleczne, zdrowotne, stronaZdrowotnych;
    const char* zdrowotneKwota;
    QStringList wiersze;                 // the beginnings of the income table's row labels
};

QStringList Wiersze2019(const char* mlodziZlecenie) {
    return {QStringLiteral("1. Należności ze stosunku: pracy, służbowego, spółdzielczego i z pracy nakładczej"),
            QStringLiteral("2. Należności z tytułów wymienionych w wierszu 1, otrzymane przez podatników"),
            QStringLiteral("3. Emerytury – renty zagraniczne"),
            QStringLiteral("4. Działalność wykonywana osobiście, o której mowa w art. 13 pkt 2, 4-9 ustawy, w tym umowy o dzieło"),
            QStringLiteral("5. Należności z tytułu umowy zlecenia, o której mowa w art. 13 pkt 8 ustawy"),
            QString::fromUtf8(mlodziZlecenie),
            QStringLiteral("7. Prawa autorskie i inne prawa, o których mowa w art. 18 ustawy")};
}

const QList<Wersja>& Wersje() {
    static const QList<Wersja> w{
        {2019, "PIT-11(25)", 3, 91, 5, 71, {51, 52, 53, 54}, {62, 63, 60, 61}, 69, 72, 2, "15,50",
         Wiersze2019("6. Należności z tytułu wymienionego w wierszu 5, otrzymane przez podatników od dnia 1.08.2019 r.")
             << QStringLiteral("8. Inne źródła")},
        {2020, "PIT-11(26)", 3, 91, 5, 71, {51, 52, 53, 54}, {62, 63, 60, 61}, 69, 72, 2, "15,50",
         Wiersze2019("6. Należności z tytułu wymienionego w wierszu 5, otrzymane przez podatników do ukończenia 26.")
             << QStringLiteral("8. Inne źródła")},
        {2021, "PIT-11(27)", 3, 98, 5, 71, {51, 52, 53, 54}, {62, 63, 60, 61}, 75, 78, 2, "15,50",
         Wiersze2019("6. Należności z tytułu wymienionego w wierszu 5, otrzymane przez podatników do ukończenia 26.")
             << QStringLiteral("8. Należności z tytułu praktyk absolwenckich lub staży uczniowskich")
             << QStringLiteral("9. Należności z tytułu wymienionego w wierszu 8") << QStringLiteral("10. Inne źródła")},
        {2025, "PIT-11(29)", 4, 125, 6, 91, {58, 59, 60, 61}, {73, 74, 71, 72}, 95, 122, 3, "18,00",
         {QStringLiteral("1. Należności ze stosunku: pracy, służbowego, spółdzielczego i z pracy nakładczej"),
          QStringLiteral("2. Należności z tytułów wymienionych w wierszu 1, otrzymane przez podatników do ukończenia 26."),
          QStringLiteral("3. Należności z tytułów wymienionych w wierszu 1, otrzymane przez podatników od ukończenia wieku"),
          QStringLiteral("4. Emerytury - renty zagraniczne"),
          QStringLiteral("5. Działalność wykonywana osobiście, o której mowa w art. 13 pkt 2, 4-9 ustawy, w tym z umowy o dzieło"),
          QStringLiteral("6. Należności z tytułu umowy zlecenia, o której mowa w art. 13 pkt 8 ustawy"),
          QStringLiteral("7. Należności z tytułu wymienionego w wierszu 6, otrzymane przez podatników do ukończenia 26."),
          QStringLiteral("8. Należności z tytułu wymienionego w wierszu 6, otrzymane przez podatników od ukończenia wieku"),
          QStringLiteral("9. Prawa autorskie i inne prawa"),
          QStringLiteral("10. Należności z tytułu praktyk absolwenckich lub staży uczniowskich"),
          QStringLiteral("11. Należności z tytułu wymienionego w wierszu 10"),
          QStringLiteral("12. Zasiłki macierzyńskie, z wyjątkiem"),
          QStringLiteral("13. Zasiłki macierzyńskie otrzymane przez podatników do ukończenia 26."),
          QStringLiteral("14. Zasiłki macierzyńskie otrzymane przez podatników od ukończenia wieku"),
          QStringLiteral("15. Inne źródła")}},
    };
    return w;
}

TEST_F(Pit11FormTest, FormsFrom2019OnTheVersionOfTheirYear) {
    Urzad(0, 1);
    const QString umowa = Kontrakt(0);
    for (const Wersja& w : Wersje()) {
        Bill(umowa, w.rok, w.zlecenie, {"600", "120", "43"});
        Bill(umowa, w.rok, w.autorskie, {"500", "250", "45"});
    }
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 41.1, PodZdroWart = 7.75, UbZdPraWart = 9"));
    for (const Wersja& w : Wersje()) {
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), w.rok);
        ASSERT_EQ(testsupport::PdfPageCount(pdf), w.strony) << w.rok;
        const QString strona1 = testsupport::PdfText(pdf, 1, 1);
        EXPECT_TRUE(strona1.contains(QLatin1String(w.wersja))) << w.rok;
        EXPECT_TRUE(strona1.contains(QStringLiteral("☒ 1. złożenie informacji"))) << w.rok;
        const auto strony = Strony(pdf);
        KazdePoleRaz(strony, w.ostatni, w.rok);
        EXPECT_EQ(PierwszyBrakujacyWiersz(strony[1], w.wiersze), QString()) << w.rok;
        EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("4"), QString::number(w.rok))) << w.rok;
        EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("6"), kUrsynow)) << w.rok;
        const QStringList zlecenie{QStringLiteral("600,00"), QStringLiteral("120,00"), QStringLiteral("480,00"),
                                   QStringLiteral("43,00")};
        const QStringList autorskie{QStringLiteral("500,00"), QStringLiteral("250,00"), QStringLiteral("250,00"),
                                    QStringLiteral("45,00")};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(pola::WPolu(strony[1], QString::number(w.polaZlecenia[i]), zlecenie[i]))
                << w.rok << " box " << w.polaZlecenia[i];
            EXPECT_TRUE(pola::WPolu(strony[1], QString::number(w.polaAutorskich[i]), autorskie[i]))
                << w.rok << " box " << w.polaAutorskich[i];
        }
        EXPECT_TRUE(pola::WPolu(strony[1], QString::number(w.spoleczne), QStringLiteral("82,20"))) << w.rok;
        EXPECT_TRUE(pola::WPolu(strony[w.stronaZdrowotnych - 1], QString::number(w.zdrowotne),
                                QString::fromLatin1(w.zdrowotneKwota)))
            << w.rok;
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A worker with bills of several sources, each in the row of its number: copyright with its costs
// in the sub-row (81) shares the income and advance boxes of row 8; row 10 has no cost box.
TEST_F(Pit11FormTest, FiguresStandInTheBoxesOfTheYearsForm) {
    Urzad(0, 1);
    const QString umowa = Kontrakt(0);
    for (int rok : {2013, 2014, 2016, 2018}) {
        Bill(umowa, rok, 1, {"900", "111", "70"});
        Bill(umowa, rok, 6, {"600", "120", "43"});
        Bill(umowa, rok, 7, {"300", "60", "27"});
        Bill(umowa, rok, 81, {"500", "250", "45"});
        Bill(umowa, rok, 9, {"200", "40", "18"});
        Bill(umowa, rok, 10, {"500", "0", "90"});
    }
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 41.1, PodZdroWart = 7.75"));
    const auto tekst = [&](const char* sql) {
        return Wartosc(QString::fromLatin1(sql), {zleceniobiorca(0)}).toString();
    };
    const QString nazwisko = tekst("SELECT Nazwisko FROM swbio WHERE Indbio = ?");
    const QString imie = tekst("SELECT Imie FROM swbio WHERE Indbio = ?");
    const QString pesel = tekst("SELECT PESEL FROM swbio WHERE Indbio = ?");
    const QString nip = tekst("SELECT NIP FROM swbio WHERE Indbio = ?");
    const QString miejscowosc = tekst("SELECT Miejscowosc FROM swbio WHERE Indbio = ?");
    const QString urodzony = QDate::fromString(tekst("SELECT Dataur FROM swbio WHERE Indbio = ?").left(10), Qt::ISODate)
                                 .toString(QStringLiteral("dd.MM.yyyy"));
    const QString platnik = Wartosc(QStringLiteral("SELECT nazwa FROM dbfir")).toString();
    const QString nipPlatnika = Wartosc(QStringLiteral("SELECT NIP FROM dbfir")).toString();
    // The boxes of the 2014 form are those of the 2016 form less four (no tax residence and
    // foreign identity boxes); 2013 follows 2014, 2018 follows 2016.
    struct Pole {
        int strona1421, numer1421, strona1618, numer1618;
        QString wartosc;
    };
    const QList<Pole> pola{
        {1, 1, 1, 1, nipPlatnika},   {1, 8, 1, 8, platnik},       {1, 5, 1, 5, kUrsynow},
        {1, 10, 1, 11, pesel},       {1, 10, 1, 11, nip},         {1, 11, 1, 15, nazwisko},
        {1, 12, 1, 16, imie},        {1, 13, 1, 17, urodzony},    {1, 14, 1, 18, QStringLiteral("Polska")},
        {1, 21, 1, 25, miejscowosc},
        // Row 1.
        {1, 25, 2, 29, QStringLiteral("900,00")}, {1, 26, 2, 30, QStringLiteral("111,00")},
        {1, 27, 2, 31, QStringLiteral("789,00")}, {1, 29, 2, 33, QStringLiteral("70,00")},
        // Row 6, personal activity.
        {2, 45, 2, 49, QStringLiteral("600,00")}, {2, 46, 2, 50, QStringLiteral("120,00")},
        {2, 47, 2, 51, QStringLiteral("480,00")}, {2, 48, 2, 52, QStringLiteral("43,00")},
        // Row 7, public and civic duties.
        {2, 49, 2, 53, QStringLiteral("300,00")}, {2, 50, 2, 54, QStringLiteral("60,00")},
        {2, 51, 2, 55, QStringLiteral("240,00")}, {2, 52, 2, 56, QStringLiteral("27,00")},
        // Row 8, copyright: revenue and costs in the sub-row, income and advance in the row.
        {2, 56, 2, 60, QStringLiteral("500,00")}, {2, 57, 2, 61, QStringLiteral("250,00")},
        {2, 54, 2, 58, QStringLiteral("250,00")}, {2, 55, 2, 59, QStringLiteral("45,00")},
        // Row 9, the activation contract.
        {2, 58, 2, 62, QStringLiteral("200,00")}, {2, 59, 2, 63, QStringLiteral("40,00")},
        {2, 60, 2, 64, QStringLiteral("160,00")}, {2, 61, 2, 65, QStringLiteral("18,00")},
        // Row 10, other sources.
        {2, 62, 2, 66, QStringLiteral("500,00")}, {2, 63, 2, 67, QStringLiteral("500,00")},
        {2, 65, 2, 69, QStringLiteral("90,00")},
        // The contributions of the six bills.
        {2, 66, 2, 70, QStringLiteral("246,60")}, {2, 68, 2, 72, QStringLiteral("46,50")},
    };
    for (int rok : {2013, 2014, 2016, 2018}) {
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), rok);
        const auto strony = Strony(pdf);
        ASSERT_GE(strony.size(), 2) << rok;
        const bool nowy = rok >= 2015;
        EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("4"), QString::number(rok))) << rok;
        for (const Pole& p : pola) {
            const int strona = nowy ? p.strona1618 : p.strona1421, numer = nowy ? p.numer1618 : p.numer1421;
            EXPECT_TRUE(pola::WPolu(strony[strona - 1], QString::number(numer), p.wartosc))
                << rok << " box " << numer << ": " << p.wartosc.toStdString();
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// From 2015 rows 1 and 2 stand on page 2 of the form: page 2 printed alone shows them, one page
// a worker (the four-page form of 2022 on hides its last page too). Row 2's advance box moved
// from 38 to 40 in 2019.
TEST_F(Pit11FormTest, PageTwoAloneShowsRowsOneAndTwo) {
    const QString u1 = Kontrakt(0), u2 = Kontrakt(1);
    const std::pair<int, const char*> lata[] = {{2016, "38"}, {2018, "38"}, {2025, "40"}};
    for (const auto& [rok, zaliczka2] : lata) {
        Bill(u1, rok, 1, {"900", "111", "70"});
        Bill(u2, rok, 2, {"400", "0", "32"});
    }
    for (const auto& [rok, zaliczka2] : lata) {
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B2"), rok);
        const auto strony = Strony(pdf);
        ASSERT_EQ(strony.size(), 2) << rok;
        EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("29"), QStringLiteral("900,00"))) << rok;
        EXPECT_TRUE(pola::WPolu(strony[0], QStringLiteral("33"), QStringLiteral("70,00"))) << rok;
        EXPECT_FALSE(pola::WPolu(strony[0], QStringLiteral("36"), QStringLiteral("400,00"))) << rok;
        EXPECT_TRUE(pola::WPolu(strony[1], QStringLiteral("36"), QStringLiteral("400,00"))) << rok;
        EXPECT_TRUE(pola::WPolu(strony[1], QString::fromLatin1(zaliczka2), QStringLiteral("32,00"))) << rok;
        EXPECT_FALSE(pola::WPolu(strony[1], QStringLiteral("29"), QStringLiteral("900,00"))) << rok;
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// From 2019 the contributions of the rows for the young (from 2022 the seniors' too) stand in boxes
// of their own, and the general boxes hold the rest: a worker with mandates in the general row and
// in the row for the young.
TEST_F(Pit11FormTest, ContributionsOfTheRowsForTheYoungInTheirOwnBoxes) {
    const struct {
        int rok, ogolny, mlodzi;
        const char *spoleczne, *spoleczneMlodych, *zdrowotne, *zdrowotneMlodych;
        int stronaZdrowotnych;
    } przypadki[] = {
        {2019, 5, 6, "69", "70", "72", "73", 2},
        {2021, 5, 6, "75", "76", "78", "79", 2},
        {2023, 6, 7, "95", "96", "122", nullptr, 3},
    };
    const QString umowa = Kontrakt(0);
    for (const auto& p : przypadki) {
        Bill(umowa, p.rok, p.ogolny, {"1000", "200", "80"});
        Bill(umowa, p.rok, p.mlodzi, {"400", "80", "32"});
    }
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 137.1, PodZdroWart = 71.22, UbZdPraWart = 77.7 "
                                "WHERE WartBrutto = 1000"));
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 54.84, PodZdroWart = 28.49, UbZdPraWart = 31.08 "
                                "WHERE WartBrutto = 400"));
    for (const auto& p : przypadki) {
        const auto strony = Strony(Drukuj(QStringLiteral("rapPIT8B12"), p.rok));
        ASSERT_GE(strony.size(), 3) << p.rok;
        EXPECT_TRUE(pola::WPolu(strony[1], QLatin1String(p.spoleczne), QStringLiteral("137,10"))) << p.rok;
        EXPECT_TRUE(pola::WPolu(strony[1], QLatin1String(p.spoleczneMlodych), QStringLiteral("54,84"))) << p.rok;
        const auto& zdrowotne = strony[p.stronaZdrowotnych - 1];
        if (p.zdrowotneMlodych) {
            EXPECT_TRUE(pola::WPolu(zdrowotne, QLatin1String(p.zdrowotne), QStringLiteral("71,22"))) << p.rok;
            EXPECT_TRUE(pola::WPolu(zdrowotne, QLatin1String(p.zdrowotneMlodych), QStringLiteral("28,49"))) << p.rok;
        } else {
            // The health contribution collected, of every row, in one box.
            EXPECT_TRUE(pola::WPolu(zdrowotne, QLatin1String(p.zdrowotne), QStringLiteral("108,78"))) << p.rok;
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A figure keeps its one line in the box of the form: the widest a box holds at the smallest size
// a figure is drawn in prints whole on one line of the printed page; a wider one (eleven bills at
// the typed maximum, on the form of 2024; fifteen digits on the form of 2007) refuses the form
// before it prints, naming the worker and the boxes, as a figure beyond the money range does,
// rather than wrap over the box's rule and open a band across the table below it.
TEST_F(Pit11FormTest, AFigureKeepsOneLineInItsBoxOrTheFormIsRefused) {
    const struct {
        int rok, zrodlo, rachunkow;
        const char* kwota;
        const char* pola;  // the boxes the refusal names; nullptr: the form prints
        const char* figura;
    } przypadki[] = {
        {2024, 6, 1, "9999999999.99", nullptr, "9 999 999 999,99"},
        {2024, 6, 11, "9999999999.99", "przychód (wiersz 6), dochód (wiersz 6)", "109 999 999 999,89"},
        {2007, 1, 1, "999999999999.99", nullptr, "999 999 999 999,99"},
        {2007, 1, 1, "123456789012345.67", "przychód (wiersz 1), dochód (wiersz 1)", "123 456 789 012 345,67"},
    };
    const QString osoba = Nazwisko(0) + u' ' +
                          Wartosc(QStringLiteral("SELECT Imie FROM swbio WHERE Indbio = ?"), {zleceniobiorca(0)}).toString();
    const QString umowa = Kontrakt(0);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.rok) + " " + p.figura);
        db().Execute(QStringLiteral("DELETE FROM umrch"));
        for (int i = 0; i < p.rachunkow; ++i) Bill(umowa, p.rok, p.zrodlo, {p.kwota, "0", "0"});
        if (!p.pola) {
            const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), p.rok);
            EXPECT_TRUE(Zwykle(testsupport::PdfText(pdf)).contains(QString::fromUtf8(p.figura)))
                << Zwykle(testsupport::PdfText(pdf)).toStdString();
            continue;
        }
        try {
            Drukuj(QStringLiteral("rapPIT8B12"), p.rok);
            ADD_FAILURE() << "printed";
        } catch (const WydrukPrzerwany& w) {
            EXPECT_EQ(w.tekst.toStdString(),
                      (QStringLiteral("Formularz PIT-11 nie zostanie wydrukowany: kwota nie mieści się w polu formularza "
                                      "w jednym wierszu nawet najmniejszym czytelnym pismem, więc byłaby "
                                      "nieczytelna.\nPola: ") +
                       osoba + QStringLiteral(" – ") + QString::fromUtf8(p.pola) + u'.')
                          .toStdString());
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace
