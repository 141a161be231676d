// The PIT-8B forms of 2003 to 2006 printed as the print run prints them and read back from the PDF:
// every box number of the form in order, and the figures of a small company in their boxes.
#include "pit11druk.h"
#include "pola.h"

using namespace declarations;

namespace {

using namespace pit11druk;
using Pit8bFormTest = Pit11Druk;

// What the record, the company and the dictionary put into the boxes: "@..." stands for a column
// of the first worker or of the company, read from the database.
struct Pole {
    int strona;
    const char* numer;
    const char* wartosc;
};

TEST_F(Pit8bFormTest, FiguresStandInTheBoxesOfTheFormOfTheYear) {
    Urzad(0, 1);
    const QString umowa = Kontrakt(0);
    // Contracts of mandate, copyright and other sources of each year under the numbers of that
    // year's rows (2003: 1, 2, 7; 2004-2006: 6, 7, 10), and a number the form has no row for.
    for (int rok = 2003; rok <= 2006; ++rok) {
        const bool pierwszy = rok == 2003;
        Bill(umowa, rok, pierwszy ? 1 : 6, {"800", "160", "115"});
        Bill(umowa, rok, pierwszy ? 2 : 7, {"500", "250", "45"});
        Bill(umowa, rok, pierwszy ? 7 : 10, {"300", "60", "43"});
        Bill(umowa, rok, pierwszy ? 11 : 12, {"700", "0", "70"});
    }
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 41.25, PodZdroWart = 12.5 WHERE WartBrutto = 800"));

    const struct {
        int rok;
        int ostatni;    // the form's last box number
        int pierwszyD;  // its first box on page 2
        QList<Pole> pola;
        QStringList nigdzie;  // figures that stand nowhere on the form
    } przypadki[] = {
        {2003, 73, 34,
         {{1, "1", "@dbfir.NIP"}, {1, "4", "2003"}, {1, "5", "Urząd Skarbowy Warszawa-Ursynów,"},
          {1, "8", "@dbfir.nazwa"}, {1, "9", "Polska"}, {1, "13", "Nowoursynowska"}, {1, "17", "02-797"},
          {1, "19", "@swbio.NIP"}, {1, "20", "@swbio.PESEL"}, {1, "21", "@swbio.Nazwisko"}, {1, "22", "@swbio.Imie"},
          // row 1, contracts of mandate
          {2, "34", "800,00"}, {2, "35", "160,00"}, {2, "36", "640,00"}, {2, "37", "115,00"},
          // row 2, copyright
          {2, "38", "500,00"}, {2, "39", "250,00"}, {2, "40", "250,00"}, {2, "41", "45,00"},
          // row 7, other sources
          {2, "58", "300,00"}, {2, "59", "60,00"}, {2, "60", "240,00"}, {2, "61", "43,00"},
          {2, "65", "41,25"}, {2, "66", "12,50"}},
         {"700,00", "70,00"}},
        {2004, 82, 35,
         {{1, "1", "@dbfir.NIP"}, {1, "4", "01.01.2004"}, {1, "5", "31.12.2004"},
          {1, "6", "Urząd Skarbowy Warszawa-Ursynów,"}, {1, "9", "@dbfir.nazwa"}, {1, "14", "Nowoursynowska"},
          {1, "20", "@swbio.NIP"}, {1, "21", "@swbio.PESEL"}, {1, "22", "@swbio.Nazwisko"}, {1, "23", "@swbio.Imie"},
          // row 6, contracts of mandate
          {2, "51", "800,00"}, {2, "52", "160,00"}, {2, "53", "640,00"}, {2, "54", "115,00"},
          // row 7, copyright
          {2, "55", "500,00"}, {2, "56", "250,00"}, {2, "57", "250,00"}, {2, "58", "45,00"},
          // row 10, other sources
          {2, "67", "300,00"}, {2, "68", "60,00"}, {2, "69", "240,00"}, {2, "70", "43,00"},
          {2, "74", "41,25"}, {2, "75", "12,50"}},
         {"700,00", "70,00"}},
        {2005, 82, 35,
         {{1, "4", "01.01.2005"}, {1, "5", "31.12.2005"}, {1, "22", "@swbio.Nazwisko"}, {2, "51", "800,00"},
          {2, "67", "300,00"}, {2, "74", "41,25"}},
         {"700,00"}},
        {2006, 82, 35,
         {{1, "4", "01.01.2006"}, {1, "5", "31.12.2006"}, {1, "22", "@swbio.Nazwisko"}, {2, "54", "115,00"},
          {2, "70", "43,00"}, {2, "75", "12,50"}},
         {"700,00"}},
    };
    auto wartosc = [&](const char* w) {
        const QString t = QString::fromUtf8(w);
        if (!t.startsWith(u'@')) return t;
        const QString tabela = t.mid(1).section(u'.', 0, 0), kolumna = t.section(u'.', 1);
        if (tabela == u"dbfir") return Wartosc(QStringLiteral("SELECT %1 FROM dbfir").arg(kolumna)).toString();
        return Wartosc(QStringLiteral("SELECT %1 FROM swbio WHERE Indbio = ?").arg(kolumna), {zleceniobiorca(0)})
            .toString();
    };
    for (const auto& p : przypadki) {
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), p.rok);
        ASSERT_EQ(testsupport::PdfPageCount(pdf), 2) << p.rok;
        const QList<QList<pola::Slowo>> strony{pola::Slowa(pdf, 1), pola::Slowa(pdf, 2)};
        EXPECT_EQ(pola::PierwszyBrakujacy(strony, pola::Numery(1, p.ostatni)), QString()) << p.rok;
        EXPECT_EQ(pola::Nadmiarowy(strony, 13, p.ostatni), QString()) << p.rok;
        // Page 2 starts with the income table.
        EXPECT_EQ(pola::PierwszyBrakujacy({strony[1]}, pola::Numery(p.pierwszyD, p.ostatni)), QString()) << p.rok;
        for (const Pole& f : p.pola) {
            const QString w = wartosc(f.wartosc);
            ASSERT_FALSE(w.isEmpty()) << f.wartosc;
            QList<pola::Slowo> slowa = strony[f.strona - 1];
            for (pola::Slowo& s : slowa) s.tekst = Zwykle(s.tekst);
            EXPECT_TRUE(pola::WPolu(slowa, QLatin1String(f.numer), w)) << p.rok << " box " << f.numer << ": "
                                                                        << w.toStdString();
        }
        const QString tekst = Zwykle(testsupport::PdfText(pdf));
        EXPECT_TRUE(tekst.contains(QStringLiteral("PIT-8B"))) << p.rok;
        EXPECT_TRUE(tekst.contains(QStringLiteral("X 1. złożenie informacji"))) << p.rok;
        EXPECT_EQ(pola::Tytul(pdf), QStringLiteral("PIT-8B(%1) Informacja o przychodach z innych źródeł oraz o dochodach i pobranych "
                                                   "zaliczkach na podatek dochodowy")
                                        .arg(p.rok == 2003 ? 7 : p.rok == 2004 ? 10 : p.rok == 2005 ? 12 : 14))
            << p.rok;
        for (const QString& k : p.nigdzie) EXPECT_FALSE(tekst.contains(k)) << p.rok << " " << k.toStdString();
        reports::RapParamsClear();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace
