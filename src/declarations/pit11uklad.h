// The PIT-11 layouts as data: the income rows each generation of the form knows (with their cost
// cells and the rows whose income and advance go into another row's cells), the template object of
// each form year and the procedures its page events call. The income-row code and the template
// check (templatelint) both read it, so every cell a procedure writes is checked to exist.
// Plain data on Qt Core alone.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace declarations::pit11 {

// One numbered row of the form's table of income sources: the number is the income source of the
// bill (umrch.Indgum). A row with `wspolny` n adds its income and advance into row n's cells,
// which are written once after all rows (only when the sum is not zero); its revenue and costs
// stay in its own cells.
struct Wiersz {
    int numer;
    bool koszt;       // has a cost cell
    int wspolny = 0;  // 0: own income and advance cells
};

// The contribution boxes of a form from 2019: the rows whose bills' contributions go into boxes of
// their own (the young, from 2022 the seniors too) beside the general boxes, and whether the health
// contribution is split so (to 2021; from 2022 the form shows it collected, in one box).
struct Skladki {
    std::span<const int> wiersze;
    bool zdrowotna;
};

// One income-row procedure: its rows and its error tag. A bill's source number is the row of the
// form of the bill's year it goes into (the dictionary follows the form as it changes).
struct Czlon {
    const char* nazwa;
    const char* tag;
    std::span<const Wiersz> wiersze;
    const Skladki* skladki = nullptr;
};

inline constexpr Wiersz kWiersze2003[] = {{1, true}, {2, true}, {3, true}, {4, true},
                                          {5, true}, {6, true}, {7, true}, {8, false}};
inline constexpr Wiersz kWiersze2004[] = {{1, true},  {2, false}, {3, false}, {4, false}, {5, false}, {6, true},
                                          {7, true},  {8, true},  {9, true},  {10, true}, {11, false}};
inline constexpr Wiersz kWiersze2007[] = {{1, true},  {2, false}, {3, false}, {4, false}, {5, false}, {6, true},
                                          {7, true},  {8, true},  {9, true},  {10, true}, {11, true},  {12, false}};
inline constexpr Wiersz kWiersze2013A[] = {{1, true}, {2, false}};
inline constexpr Wiersz kWiersze2013B[] = {{3, false}, {4, false}, {5, false}, {6, true},     {7, true},
                                           {8, false, 8}, {81, true, 8}, {9, true}, {10, false}};  // 10: no cost box on the form

// From 2019 rows 1 and 2 both have a cost cell (row 2: the same incomes of taxpayers under 26) and
// copyright keeps its costs in a sub-row numbered as its row with a 1 after it.
inline constexpr Wiersz kWiersze2019A[] = {{1, true}, {2, true}};
inline constexpr Wiersz kWiersze2019B[] = {{3, false}, {4, true},     {5, true},     {6, true},
                                           {7, false, 7}, {71, true, 7}, {8, true}};
inline constexpr Wiersz kWiersze2021B[] = {{3, false},    {4, true},  {5, true},  {6, true}, {7, false, 7},
                                           {71, true, 7}, {8, false}, {9, false}, {10, true}};
inline constexpr Wiersz kWiersze2022B[] = {{3, true},   {4, false},  {5, true},    {6, true},      {7, true},
                                           {8, true},   {9, false, 9}, {91, true, 9}, {10, false},  {11, false},
                                           {12, false}, {13, false}, {14, false},  {15, true}};

inline constexpr int kMlodzi2019[] = {2, 6};
inline constexpr int kMlodzi2021[] = {2, 6, 9};
inline constexpr int kMlodzi2022[] = {2, 3, 7, 8, 11};
inline constexpr Skladki kSkladki2019{kMlodzi2019, true};
inline constexpr Skladki kSkladki2021{kMlodzi2021, true};
inline constexpr Skladki kSkladki2022{kMlodzi2022, false};

inline constexpr Czlon kRodzaj2003{"WpiszRodzaj2003", "ModPrgRap:WpiszRodzaj", kWiersze2003};
inline constexpr Czlon kRodzaj2004{"WpiszRodzaj2004", "ModPrgRap:WpiszRodzaj", kWiersze2004};
inline constexpr Czlon kRodzaj2007{"WpiszRodzaj2007", "ModPrgRap:WpiszRodzaj", kWiersze2007};
inline constexpr Czlon kRodzaj2013A{"WpiszRodzaj2013A", "ModPrgRap:WpiszRodzaj2013A", kWiersze2013A};
inline constexpr Czlon kRodzaj2013B{"WpiszRodzaj2013B", "ModPrgRap:WpiszRodzaj2013B", kWiersze2013B};
inline constexpr Czlon kRodzaj2019A{"WpiszRodzaj2019A", "ModPrgRap:WpiszRodzaj2019A", kWiersze2019A};
inline constexpr Czlon kRodzaj2019B{"WpiszRodzaj2019B", "ModPrgRap:WpiszRodzaj2019B", kWiersze2019B, &kSkladki2019};
inline constexpr Czlon kRodzaj2021B{"WpiszRodzaj2021B", "ModPrgRap:WpiszRodzaj2021B", kWiersze2021B, &kSkladki2021};
inline constexpr Czlon kRodzaj2022B{"WpiszRodzaj2022B", "ModPrgRap:WpiszRodzaj2022B", kWiersze2022B, &kSkladki2022};

// The cells of the table: the prefix followed by the row number.
inline constexpr const char* kPrzychod = "txtPrzy";
inline constexpr const char* kKoszty = "txtKosz";
inline constexpr const char* kDochod = "txtDoch";
inline constexpr const char* kZaliczka = "txtZal";

// The contribution boxes: social and health, general and of the rows of `Skladki`.
inline constexpr const char* kSpoleczne = "txtSkladSpo";
inline constexpr const char* kSpoleczneWierszy = "txtSkladSpoW";
inline constexpr const char* kZdrowotne = "txtSkladZdr";
inline constexpr const char* kZdrowotneWierszy = "txtSkladZdrW";

inline QString Komorka(const char* prefiks, int wiersz) {
    return QLatin1String(prefiks) + QString::number(wiersz);
}

// Whether row `w` has its own income and advance cells.
constexpr bool WlasnyDochod(const Wiersz& w) { return w.wspolny == 0 || w.wspolny == w.numer; }

// Every cell a procedure writes (and clears before a worker's rows).
inline QStringList Komorki(const Czlon& c) {
    QStringList t;
    for (const Wiersz& w : c.wiersze) {
        t << Komorka(kPrzychod, w.numer);
        if (w.koszt) t << Komorka(kKoszty, w.numer);
        if (WlasnyDochod(w)) t << Komorka(kDochod, w.numer) << Komorka(kZaliczka, w.numer);
    }
    if (c.skladki) {
        t << QLatin1String(kSpoleczne) << QLatin1String(kSpoleczneWierszy);
        if (c.skladki->zdrowotna) t << QLatin1String(kZdrowotne) << QLatin1String(kZdrowotneWierszy);
    }
    return t;
}

// The objects the page events read and write besides the cells.
inline constexpr const char* kPoleIndbio = "fldIndbio";              // field bound to Indbio
inline constexpr const char* kUrzadPracownika = "txtUrzadPracownika";  // on page 1

// A PIT-11 template object: its first form year, the procedure of page 1 (besides the tax office;
// none before 2013), that of page 2, and its number of pages.
struct Obiekt {
    const char* nazwa;
    int rok;
    const Czlon* strona1;
    const Czlon* strona2;
    int strony;
};

inline constexpr std::array<Obiekt, 16> kObiekty{{
    {"rapPIT8B03", 2003, nullptr, &kRodzaj2003, 2},
    {"rapPIT8B04", 2004, nullptr, &kRodzaj2004, 2},
    {"rapPIT8B05", 2005, nullptr, &kRodzaj2004, 2},
    {"rapPIT8B06", 2006, nullptr, &kRodzaj2004, 2},
    {"rapPIT1107", 2007, nullptr, &kRodzaj2007, 2},
    {"rapPIT1108", 2008, nullptr, &kRodzaj2007, 2},
    {"rapPIT1109", 2009, nullptr, &kRodzaj2007, 2},
    {"rapPIT1111", 2011, nullptr, &kRodzaj2007, 2},
    {"rapPIT1113", 2013, &kRodzaj2013A, &kRodzaj2013B, 2},
    {"rapPIT1114", 2014, &kRodzaj2013A, &kRodzaj2013B, 2},
    {"rapPIT1115", 2015, &kRodzaj2013A, &kRodzaj2013B, 3},
    {"rapPIT1118", 2018, &kRodzaj2013A, &kRodzaj2013B, 3},
    {"rapPIT1119", 2019, &kRodzaj2019A, &kRodzaj2019B, 3},
    {"rapPIT1120", 2020, &kRodzaj2019A, &kRodzaj2019B, 3},
    {"rapPIT1121", 2021, &kRodzaj2019A, &kRodzaj2021B, 3},
    {"rapPIT1122", 2022, &kRodzaj2019A, &kRodzaj2022B, 4},
}};

inline const Obiekt* ObiektPit11(const QString& nazwa) {
    for (const Obiekt& o : kObiekty)
        if (nazwa == QLatin1String(o.nazwa)) return &o;
    return nullptr;
}

// Everything of the object that its page events address by name.
inline QStringList Wymagane(const Obiekt& o) {
    QStringList t{QLatin1String(kPoleIndbio), QLatin1String(kUrzadPracownika)};
    if (o.strona1) t << Komorki(*o.strona1);
    t << Komorki(*o.strona2);
    return t;
}

}  // namespace declarations::pit11
