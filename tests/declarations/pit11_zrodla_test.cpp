// PIT-11: bills whose income source the form of their year has no row for are named at print
// time, worker by worker with the sources, since their revenue is left off the form.
#include "declarations/pit11zrodla.h"
#include "reports/nieczytelne.h"
#include "pit11druk.h"

#include <gtest/gtest.h>

namespace {

using namespace pit11druk;

class Pit11ZrodlaTest : public Pit11Druk {
protected:
    QString Osoba(int pracownik) {
        const QString imie =
            Wartosc(QStringLiteral("SELECT Imie FROM swbio WHERE Indbio = ?"), {zleceniobiorca(pracownik)}).toString();
        return Nazwisko(pracownik) + u' ' + imie;
    }
    // The warnings shown while the form of `rok` was printed.
    QStringList Ostrzezenia(int rok) {
        const qsizetype przed = user_->messages().size();
        Drukuj(QStringLiteral("rapPIT8B12"), rok);
        QStringList t;
        for (qsizetype i = przed; i < user_->messages().size(); ++i) {
            const ui::Message& m = user_->messages()[i];
            EXPECT_EQ(m.icon, ui::Icon::Warning);
            t << m.text;
        }
        return t;
    }
};

// Each form numbers its rows: copyright's cost sub-row is 81 to 2018, 71 from 2019 and 91 from
// 2022, so a source of another year's numbering has no row. The worker with such a bill is named
// with its source; the one whose bills all have a row is not.
TEST_F(Pit11ZrodlaTest, WorkersWithSourcesTheYearsFormHasNoRowForAreNamed) {
    const struct {
        int rok, bezWiersza, zWierszem;
    } przypadki[] = {{2016, 71, 81}, {2021, 91, 71}, {2023, 81, 91}};
    const QString u0 = Kontrakt(0), u1 = Kontrakt(1);
    for (const auto& p : przypadki) {
        Bill(u0, p.rok, 6, {"1000", "200", "80"});
        Bill(u0, p.rok, p.bezWiersza, {"13300", "6650", "931"});
        Bill(u1, p.rok, p.zWierszem, {"500", "250", "45"});
    }
    for (const auto& p : przypadki) {
        const QStringList ostrzezenia = Ostrzezenia(p.rok);
        ASSERT_EQ(ostrzezenia.size(), 1) << p.rok;
        const QString& t = ostrzezenia[0];
        EXPECT_TRUE(t.startsWith(QStringLiteral("Formularz PIT-11 za rok %1 nie ma wiersza").arg(p.rok))) << p.rok;
        EXPECT_TRUE(t.contains(QStringLiteral("\n%1 – źródło %2\n").arg(Osoba(0)).arg(p.bezWiersza)))
            << p.rok << ": " << t.toStdString();
        EXPECT_FALSE(t.contains(Nazwisko(1))) << p.rok;
    }
    // Every bill in a row of its form: no warning.
    for (const auto& p : przypadki)
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE Indgum = ? AND Rok = ?"), {p.bezWiersza, p.rok});
    for (const auto& p : przypadki) EXPECT_TRUE(Ostrzezenia(p.rok).isEmpty()) << p.rok;
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A bill without a source counts as one with no row; a worker's sources are listed together.
TEST_F(Pit11ZrodlaTest, ABillWithoutASourceIsNamedWithTheWorkersOtherSources) {
    const QString umowa = Kontrakt(2);
    Bill(umowa, 2023, QVariant(), {"100", "20", "8"});
    Bill(umowa, 2023, 99, {"100", "20", "8"});
    const QStringList ostrzezenia = Ostrzezenia(2023);
    ASSERT_EQ(ostrzezenia.size(), 1);
    EXPECT_TRUE(ostrzezenia[0].contains(QStringLiteral("\n%1 – źródła (brak), 99\n").arg(Osoba(2))))
        << ostrzezenia[0].toStdString();
}

// A long list names twenty workers and counts the rest, after "rachunków tych pracowników:".
TEST(Pit11Zrodla, ALongListCountsTheWorkersPastTwenty) {
    const struct {
        int ile;
        const char* reszta;
    } przypadki[] = {
        {20, ""},
        {21, "\ni 1 innego pracownika"},
        {23, "\ni 3 innych pracowników"},
        {25, "\ni 5 innych pracowników"},
    };
    for (const auto& p : przypadki) {
        QList<ZrodlaPracownika> pracownicy;
        for (int i = 1; i <= p.ile; ++i)
            pracownicy.append({QStringLiteral("Nazwisko%1").arg(i), QStringLiteral("Imię"), {QStringLiteral("81")}});
        const QString t = KomunikatZrodelBezWiersza(2023, pracownicy);
        EXPECT_TRUE(t.contains(QStringLiteral("\nNazwisko20 Imię – źródło 81") + QString::fromUtf8(p.reszta) +
                               QStringLiteral("\n\nPrzychód")))
            << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Nazwisko21")));
    }
    EXPECT_TRUE(KomunikatZrodelBezWiersza(2023, {}).isEmpty());
}

// The workers a message does not name are counted in the form their number takes: after "i" in
// the nominative ("i 1 inny pracownik", "i 22 innych pracowników"), governed by "rachunków tych
// pracowników" in the genitive ("i 1 innego pracownika").
TEST(Pit11Zrodla, TheWorkersNotNamedAreCountedInTheFormOfTheirNumber) {
    const struct {
        int reszta;
        const char* odmowa;   // the refusal over figures beyond the money range
        const char* zrodla;   // the warning of sources without a row
    } przypadki[] = {
        {1, "i 1 inny pracownik", "i 1 innego pracownika"},
        {2, "i 2 innych pracowników", "i 2 innych pracowników"},
        {5, "i 5 innych pracowników", "i 5 innych pracowników"},
        {22, "i 22 innych pracowników", "i 22 innych pracowników"},
        {24, "i 24 innych pracowników", "i 24 innych pracowników"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.reszta);
        QStringList sumy;
        for (int i = 1; i <= 10; ++i) sumy << QStringLiteral("Nazwisko%1 Imię – dochód (wiersz 1)").arg(i);
        EXPECT_TRUE(reports::OdmowaSumTekst(QStringLiteral("PIT-11"), sumy, 10 + p.reszta)
                        .endsWith(QStringLiteral("Nazwisko10 Imię – dochód (wiersz 1) ") + QString::fromUtf8(p.odmowa) +
                                  u'.'));
        QList<ZrodlaPracownika> pracownicy;
        for (int i = 1; i <= 20 + p.reszta; ++i)
            pracownicy.append({QStringLiteral("Nazwisko%1").arg(i), QStringLiteral("Imię"), {QStringLiteral("81")}});
        EXPECT_TRUE(KomunikatZrodelBezWiersza(2023, pracownicy)
                        .contains(QStringLiteral("– źródło 81\n") + QString::fromUtf8(p.zrodla) + u'\n'));
    }
}

}  // namespace
