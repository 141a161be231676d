// The one reading of a stored switch, number, rate and date that every window and computation
// uses: what reads, what is none, and what cannot be read.
#include "platform/dao/currency.h"
#include "platform/dao/readable.h"

#include <gtest/gtest.h>

#include <QDate>

#include <limits>

namespace {

using namespace dao;

// Each value picks which reader czytaj calls for a case; LiczbaOd1Do12 is the number reader
// bounded to 1..12, so 12 reads and 13 is unreadable.
enum class Rodzaj { Przelacznik, Liczba, LiczbaOd1Do12, Stawka, Data, Kwota, Long, Byte };

// One table row: the stored value, whether it is expected to be unreadable, and the value expected
// back, which the table gives as Null for every unreadable row.
struct Przypadek {
    const char* opis;
    Rodzaj rodzaj;
    Value zapisana;
    bool nieczytelna;
    Value wartosc;  // when readable
};

// Dispatches a case to its reader; Kwota, Long and Byte go through CzytajPole with a DataType, so
// that type's range decides, e.g. 2147483647 reads as a Long while 2147483648 and 1e300 do not.
Odczytana czytaj(const Przypadek& p) {
    switch (p.rodzaj) {
    case Rodzaj::Przelacznik: return CzytajPrzelacznik(p.zapisana);
    case Rodzaj::Liczba: return CzytajLiczbe(p.zapisana);
    case Rodzaj::LiczbaOd1Do12: return CzytajLiczbe(p.zapisana, 1, 12);
    case Rodzaj::Stawka: return CzytajStawke(p.zapisana);
    case Rodzaj::Data: return CzytajDate(p.zapisana);
    case Rodzaj::Kwota: return CzytajPole(p.zapisana, DataType::Currency);
    case Rodzaj::Long: return CzytajPole(p.zapisana, DataType::Long);
    case Rodzaj::Byte: return CzytajPole(p.zapisana, DataType::Byte);
    }
    // Reached only for a value outside the enum; gives a default Odczytana.
    return {};
}

TEST(StoredFields, AreReadOneWay) {
    // A stored Null switch reads as Null and counts as readable, -1 reads as true, and text such
    // as "True" or "0" is unreadable rather than converted, as is text "12" for a Long.
    const Przypadek przypadki[] = {
        {"switch Null is off", Rodzaj::Przelacznik, Null(), false, Null()},
        {"switch True", Rodzaj::Przelacznik, true, false, true},
        {"switch -1", Rodzaj::Przelacznik, qint64(-1), false, true},
        {"switch 0", Rodzaj::Przelacznik, qint64(0), false, false},
        {"switch text", Rodzaj::Przelacznik, QStringLiteral("tak"), true, Null()},
        {"switch text True", Rodzaj::Przelacznik, QStringLiteral("True"), true, Null()},
        {"switch text 0", Rodzaj::Przelacznik, QStringLiteral("0"), true, Null()},
        {"switch bytes", Rodzaj::Przelacznik, QByteArray("\x01"), true, Null()},
        {"number", Rodzaj::Liczba, qint64(7), false, qint64(7)},
        {"number Null", Rodzaj::Liczba, Null(), false, Null()},
        {"number text", Rodzaj::Liczba, QStringLiteral("abc"), true, Null()},
        {"number infinite", Rodzaj::Liczba, std::numeric_limits<double>::infinity(), true, Null()},
        {"number in its range", Rodzaj::LiczbaOd1Do12, qint64(12), false, qint64(12)},
        {"number beyond its range", Rodzaj::LiczbaOd1Do12, qint64(13), true, Null()},
        {"rate", Rodzaj::Stawka, 12.5, false, 12.5},
        {"rate text", Rodzaj::Stawka, QStringLiteral("abc"), true, Null()},
        {"rate beyond a rate box", Rodzaj::Stawka, 1e300, true, Null()},
        {"date", Rodzaj::Data, QDate(2024, 5, 15), false, QDate(2024, 5, 15)},
        {"date text", Rodzaj::Data, QStringLiteral("14.03.1985"), true, Null()},
        {"date number", Rodzaj::Data, qint64(20240515), true, Null()},
        {"amount", Rodzaj::Kwota, QVariant::fromValue(Currency::fromInteger(5)), false,
         QVariant::fromValue(Currency::fromInteger(5))},
        {"amount text", Rodzaj::Kwota, QStringLiteral("abc"), true, Null()},
        {"long at its end", Rodzaj::Long, qint64(2147483647), false, qint64(2147483647)},
        {"long beyond its type", Rodzaj::Long, qint64(2147483648), true, Null()},
        {"long far beyond", Rodzaj::Long, 1e300, true, Null()},
        {"long text", Rodzaj::Long, QStringLiteral("12"), true, Null()},
        {"byte beyond its type", Rodzaj::Byte, qint64(256), true, Null()},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Both the unreadable flag and the value are checked for every case, so an unreadable read
        // must also hand back Null.
        const Odczytana o = czytaj(p);
        EXPECT_EQ(o.nieczytelna, p.nieczytelna);
        EXPECT_EQ(o.wartosc, p.wartosc);
    }
    // ZapisanyTekst gives 1e300 in exponent form and passes text through unchanged.
    EXPECT_EQ(ZapisanyTekst(1e300), QStringLiteral("1e+300"));
    EXPECT_EQ(ZapisanyTekst(QStringLiteral("abc")), QStringLiteral("abc"));
}

}  // namespace
