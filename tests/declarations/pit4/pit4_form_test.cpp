// The monthly declarations on the forms of their years, printed through the print dialog's run
// and read back from the PDF: every box number of the form in the form's order over both pages,
// the program's figures in the boxes the form has for them, and the sums it has no box for left out.
#include "pit4test.h"

#include "../pola.h"
#include "declarations/lookups.h"

using pit4test::Miesiecznie;
using pit4test::Pit4RunTest;

namespace {

constexpr const char* kTytulPit4 = "PIT-4 Deklaracja o pobranych zaliczkach na podatek dochodowy";
constexpr const char* kTytulPit8A = "PIT-8A Deklaracja o zryczałtowanym podatku dochodowym";
constexpr const char* kTytulPit4z2006 = "PIT-4(17) Deklaracja o pobranych zaliczkach na podatek dochodowy";
constexpr const char* kTytulPit8Az2006 = "PIT-8A(13) Deklaracja o zryczałtowanym podatku dochodowym";

struct Pole {
    int strona;
    const char* numer;
    QString wartosc;
};

TEST_F(Pit4RunTest, MonthlyFormsCarryTheBoxesOfTheirYearsAndTheFiguresInThem) {
    // Advances under 1 000 of the months printed (the March 2024 bills carry 111 between them).
    db().Execute(QStringLiteral("UPDATE umrch SET PodZaliczka = 123 WHERE numer = '1/05/2006'"));
    db().Execute(QStringLiteral("UPDATE umrch SET PodZaliczka = 45 WHERE numer = '2/05/2006'"));
    db().Execute(QStringLiteral("UPDATE umrch SET PodZaliczka = 56 WHERE numer = '1/11/2005'"));
    const QString nip = db().OpenRecordset(QStringLiteral("SELECT NIP FROM dbfir"))->Get(0).toString();
    const QString urzad = declarations::UrzadFirmy();
    ASSERT_FALSE(nip.isEmpty());
    ASSERT_FALSE(urzad.isEmpty());
    const QList<Pole> platnik{{1, "1", nip},
                              {1, "6", urzad},
                              {1, "9", QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o.")},
                              {1, "10", QStringLiteral("Polska")},
                              {1, "11", QStringLiteral("mazowieckie")},
                              {1, "14", QStringLiteral("Nowoursynowska")},
                              {1, "15", QStringLiteral("154")},
                              {1, "16", QStringLiteral("8")},
                              {1, "18", QStringLiteral("02-797")}};
    const struct {
        const char* kod;
        const char* szablon;
        QString miesiac;
        const char* wersja;  // the version mark; without a number: the form's name alone, as for a
                             // month whose version is not known or when no monthly form was in force
        const char* tytul;   // the PDF's title
        int ostatni;         // the form's boxes are numbered 1 to this
        QList<Pole> pola;
        QStringList bezPola;  // sums of the month the form has no box for
    } przypadki[] = {
        {"PIT4", "rapPIT412", "03.2024", "PIT-4", kTytulPit4, 37,
         {{1, "4", "03"}, {1, "5", "2024"}, {1, "24", "1"}, {1, "25", "111,00"}, {2, "28", "111,00"}, {2, "30", "111,00"},
          {2, "31", "Ewa"}, {2, "32", "Wiśniewska"}, {2, "33", "10.04.2024"}},
         {"2 234,56", "100,50", "200,25", "934,00", "90,12", "77,60"}},
        {"PIT4", "rapPIT412", "5.2006", "PIT-4(17)", kTytulPit4z2006, 37,
         {{1, "4", "05"}, {1, "5", "2006"}, {1, "24", "1"}, {1, "25", "123,00"}, {2, "28", "123,00"}, {2, "30", "123,00"}},
         {"2 006,06"}},
        {"PIT8A", "rapPIT8A12", "11.2005", "PIT-8A", kTytulPit8A, 33,
         {{1, "4", "11"}, {1, "5", "2005"}, {1, "22", "56,00"}, {2, "24", "56,00"}, {2, "26", "56,00"},
          {2, "27", "Ewa"}, {2, "28", "Wiśniewska"}, {2, "29", "10.04.2024"}},
         {"505,50"}},
        {"PIT8A", "rapPIT8A12", "5.2006", "PIT-8A(13)", kTytulPit8Az2006, 33,
         {{1, "4", "05"}, {1, "5", "2006"}, {1, "22", "45,00"}, {2, "24", "45,00"}, {2, "26", "45,00"}},
         {"606,60"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.wersja) + " " + p.miesiac.toStdString());
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), Miesiecznie(p.miesiac));
        ASSERT_FALSE(pdf.isEmpty());
        ASSERT_EQ(testsupport::PdfPageCount(pdf), 2);
        const QList<QList<pola::Slowo>> strony{pola::Slowa(pdf, 1), pola::Slowa(pdf, 2)};
        EXPECT_EQ(pola::PierwszyBrakujacy(strony, pola::Numery(1, p.ostatni)), QString());
        EXPECT_EQ(pola::Nadmiarowy(strony, 5, p.ostatni), QString());
        for (const Pole& pole : platnik + p.pola)
            EXPECT_TRUE(pola::WPolu(strony[pole.strona - 1], QString::fromLatin1(pole.numer), pole.wartosc))
                << pole.numer << " " << pole.wartosc.toStdString();
        const QString tekst = testsupport::PdfText(pdf);
        // The mark at the foot of both pages, and no other version anywhere.
        const QString wersja = QString::fromLatin1(p.wersja);
        const QString forma = wersja.section(u'(', 0, 0) + u'(';
        EXPECT_EQ(tekst.count(forma), wersja.contains(u'(') ? 2 : 0);
        if (wersja.contains(u'(')) { EXPECT_EQ(tekst.count(wersja), 2); }
        EXPECT_TRUE(tekst.contains(QStringLiteral("X 1. złożenie deklaracji")));
        EXPECT_EQ(pola::Tytul(pdf), QString::fromUtf8(p.tytul));
        for (const QString& s : p.bezPola) EXPECT_FALSE(tekst.contains(s)) << s.toStdString();
        Okno().close();
    }
}

}  // namespace
