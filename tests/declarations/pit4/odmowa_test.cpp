// A tax form refused over bills it cannot read names the first ten and says how many more there are;
// one refused over a figure beyond the money range only where it prints it; every sum it prints exact.
#include "pit4test.h"

#include <QFile>
#include <QRegularExpression>

using pit4test::Miesiecznie;
using pit4test::Par;
using pit4test::Pit4RunTest;
using pit4test::Rocznie;

namespace {

// Whether the text of the PDF `pdf` shows `figura`: whole on its line or, too wide for its box at
// the smallest size printed, on two lines of its digit groups, which a reader gives with the
// line's other texts between.
bool Pokazuje(const QString& pdf, const QString& figura) {
    const QString tekst = testsupport::PdfText(pdf);
    bool jest = tekst.contains(figura);
    for (qsizetype i = figura.indexOf(u' '); !jest && i > 0; i = figura.indexOf(u' ', i + 1))
        jest = tekst.contains(QRegularExpression(QRegularExpression::escape(figura.left(i)) +
                                                 QStringLiteral("\\s(?s:.*)\\s") +
                                                 QRegularExpression::escape(figura.mid(i + 1))));
    return jest;
}

TEST_F(Pit4RunTest, ARefusalOverManyBillsNamesTenAndCountsTheRest) {
    const QList<Par> rok = Rocznie(2024);
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE numer = '1/03/2024'"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartNetto = 9e999 WHERE numer = '1/11/2005'"));
    const struct {
        const char* kod;
        const char* szablon;
        QList<Par> parametry;
        const char* formularz;
        const char* rachunek;  // the bill copied under other numbers, all of them unreadable
        int ile;
        const char* reszta;
    } przypadki[] = {
        {"PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "PIT-4", "1/03/2024", 10, "."},
        {"PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "PIT-4", "1/03/2024", 11, " i 1 inny rachunek."},
        {"PIT8A", "rapPIT8A12", Miesiecznie(QStringLiteral("11.2005")), "PIT-8A", "1/11/2005", 13, " i 3 inne rachunki."},
        {"PIT8B", "rapPIT8B1", rok, "PIT-11", "1/03/2024", 15, " i 5 innych rachunków."},
        {"PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "PIT-4", "1/03/2024", 24, " i 14 innych rachunków."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.formularz) + " " + std::to_string(p.ile));
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE substr(numer, 1, 1) = 'K'"));
        db().Execute(QStringLiteral("DROP TABLE IF EXISTS temp.kopia"));
        db().Execute(QStringLiteral("CREATE TEMP TABLE kopia AS SELECT * FROM umrch WHERE numer = ?"),
                     {QString::fromLatin1(p.rachunek)});
        for (int i = 2; i <= p.ile; ++i) {
            db().Execute(QStringLiteral("UPDATE temp.kopia SET numer = ?"), {QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'))});
            db().Execute(QStringLiteral("INSERT INTO umrch SELECT * FROM temp.kopia"));
        }
        const auto przed = user_->messages().size();
        EXPECT_TRUE(Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), p.parametry).isEmpty());
        ASSERT_EQ(user_->messages().size(), przed + 1);
        const QString tekst = user_->messages().back().text;
        EXPECT_TRUE(tekst.startsWith(QStringLiteral("Formularz %1 nie zostanie wydrukowany").arg(QLatin1String(p.formularz))));
        const QString rachunki = tekst.section(QStringLiteral("\nRachunki: "), 1);
        EXPECT_EQ(rachunki.section(QStringLiteral(", "), 0, 1),
                  QString::fromLatin1(p.rachunek) + QStringLiteral(", K02"));
        EXPECT_EQ(rachunki.count(QStringLiteral(", ")), 9) << tekst.toStdString();
        EXPECT_TRUE(rachunki.endsWith(QStringLiteral("K10") + QString::fromUtf8(p.reszta))) << tekst.toStdString();
        Okno().close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
}

// Bills each readable, whose sums or the figures a form makes of them (a row's income, the rows
// that share a cell, the contribution boxes) leave the money range (another program's doing):
// the form is refused before it prints when one of them stands in a box of the pages chosen,
// naming whose figure and which box, never an error report and an empty box; a figure the form
// does not print refuses nothing.
TEST_F(Pit4RunTest, AFigureBeyondTheMoneyRangeRefusesTheFormOnlyWhereItPrintsIt) {
    const QString w =
        Wartosc(QStringLiteral("SELECT TRIM(swbio.Nazwisko || ' ' || swbio.Imie) FROM umrch, umumo, swbio WHERE "
                               "umrch.numer = '1/03/2024' And umumo.Indrum = umrch.Indrum And umumo.Numer = "
                               "umrch.Numumo And swbio.Indbio = umumo.Indbio"))
            .toString() +
        QStringLiteral(" – ");
    ASSERT_NE(w, QStringLiteral(" – "));
    // Every bill in row 1, so that every source of the year has a row.
    db().Execute(QStringLiteral("UPDATE umrch SET Indgum = 1 WHERE Indgum IS NULL"));
    struct Kopia {
        int zrodlo;
        QList<std::pair<const char*, double>> kwoty;
    };
    const struct {
        const char* nazwa;
        const char* kod;
        const char* szablon;
        QList<Par> parametry;
        const char* rachunek;  // copied as K01, K02...
        int rok;               // of the copies; 0: the bill's
        QList<Kopia> kopie;
        QString sumy;    // the refusal's line of sums; empty: the form prints
        QString figura;  // a figure the printed form shows
        // The boxes whose figure, in the money range, no box of the form holds legibly on one line:
        // the form is refused over them instead.
        QString pola = {};
    } przypadki[] = {
        {"PIT-4 advance", "PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "1/03/2024", 0,
         {{1, {{"PodZaliczka", 5e14}}}, {1, {{"PodZaliczka", 5e14}}}},
         QStringLiteral("suma okresu – zaliczka na podatek"), {}},
        {"PIT-8A advance, page 2", "PIT8A", "rapPIT8A2", Miesiecznie(QStringLiteral("11.2005")), "1/11/2005", 0,
         {{1, {{"PodZaliczka", -5e14}}}, {1, {{"PodZaliczka", -5e14}}}},
         QStringLiteral("suma okresu – zaliczka na podatek"), {}},
        {"PIT-11 income of a row whose revenue and costs fit", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"WartBrutto", 5e14}, {"PodKoszWart", -5e14}}}}, w + QStringLiteral("dochód (wiersz 1)"), {}},
        {"PIT-11 revenue of a row", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"WartBrutto", 5e14}}}, {1, {{"WartBrutto", 5e14}}}},
         w + QStringLiteral("przychód (wiersz 1), dochód (wiersz 1)"), {}},
        {"PIT-11 costs of a row while the worker's fit", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"PodKoszWart", 5e14}}}, {1, {{"PodKoszWart", 5e14}}}, {3, {{"PodKoszWart", -5e14}}}},
         w + QStringLiteral("koszty uzyskania przychodu (wiersz 1), dochód (wiersz 1)"), {}},
        {"PIT-11 advance of a row", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"PodZaliczka", 5e14}}}, {1, {{"PodZaliczka", 5e14}}}},
         w + QStringLiteral("zaliczka na podatek (wiersz 1)"), {}},
        {"PIT-11 income of the rows sharing a cell", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{9, {{"WartBrutto", 5e14}}}, {91, {{"WartBrutto", 5e14}}}}, w + QStringLiteral("dochód (wiersz 9)"), {}},
        {"PIT-11 contributions of the general box", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"UbSpoPraWart", 5e14}}}, {4, {{"UbSpoPraWart", 5e14}}}},
         w + QStringLiteral("składki na ubezpieczenia społeczne"), {}},
        {"PIT-11 contributions of the box of the young", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         {{2, {{"UbSpoPraWart", 5e14}}}, {3, {{"UbSpoPraWart", 5e14}}}},
         w + QStringLiteral("składki na ubezpieczenia społeczne (wiersze 2, 3, 7, 8, 11)"), {}},
        {"PIT-11 health contribution of the worker's record, page 3", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024",
         0, {{1, {{"UbZdPraWart", 5e14}}}, {1, {{"UbZdPraWart", 5e14}}}},
         w + QStringLiteral("składka na ubezpieczenie zdrowotne"), {}},
        {"PIT-11 of 2013, a row of page 1 printed alone", "PIT8B", "rapPIT8B1", Rocznie(2013), "1/03/2024", 2013,
         {{1, {{"WartBrutto", 5e14}, {"PodKoszWart", -5e14}}}}, w + QStringLiteral("dochód (wiersz 1)"), {}},
        {"PIT-11 of 2013, contributions of the worker's record", "PIT8B", "rapPIT8B12", Rocznie(2013), "1/03/2024",
         2013, {{1, {{"UbSpoPraWart", 5e14}}}, {1, {{"UbSpoPraWart", 5e14}}}},
         w + QStringLiteral("składki na ubezpieczenia społeczne"), {}},
        // What the pages chosen do not print refuses nothing.
        {"PIT-4 revenue, in no box", "PIT4", "rapPIT412", Miesiecznie(QStringLiteral("3.2024")), "1/03/2024", 0,
         {{1, {{"WartBrutto", 5e14}}}, {1, {{"WartBrutto", 5e14}}}}, {}, QStringLiteral("333,00")},
        {"PIT-8A amount to pay, in no box", "PIT8A", "rapPIT8A12", Miesiecznie(QStringLiteral("11.2005")), "1/11/2005",
         0, {{1, {{"WartNetto", 5e14}}}, {1, {{"WartNetto", 5e14}}}}, {}, {}},
        {"PIT-11 the worker's revenue, in no box, while each row's fits", "PIT8B", "rapPIT8B12", Rocznie(2024),
         "1/03/2024", 0, {{1, {{"WartBrutto", 5e14}}}, {4, {{"WartBrutto", 5e14}}}}, {},
         QStringLiteral("500 000 000 000 000,00"),
         w + QStringLiteral("przychód (wiersz 1), dochód (wiersz 1), przychód (wiersz 4), dochód (wiersz 4)")},
        {"PIT-11 income of a row on page 2, page 1 printed", "PIT8B", "rapPIT8B1", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"WartBrutto", 5e14}, {"PodKoszWart", -5e14}}}}, {}, {}},
        {"PIT-11 health contribution on page 3, page 2 printed", "PIT8B", "rapPIT8B2", Rocznie(2024), "1/03/2024", 0,
         {{1, {{"UbZdPraWart", 5e14}}}, {1, {{"UbZdPraWart", 5e14}}}}, {}, {}},
        {"PIT-11 rows sharing a cell, one row's income beyond the range, their sum within", "PIT8B", "rapPIT8B12",
         Rocznie(2024), "1/03/2024", 0,
         {{91, {{"WartBrutto", 5e14}, {"PodKoszWart", -5e14}}}, {9, {{"WartBrutto", -5e14}}}}, {},
         QStringLiteral("499 999 999 999 799,75"),
         w + QStringLiteral("przychód (wiersz 9), dochód (wiersz 9), przychód (wiersz 91), koszty uzyskania "
                            "przychodu (wiersz 91)")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        errors_.clear();
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE substr(numer, 1, 1) = 'K'"));
        for (int i = 0; i < p.kopie.size(); ++i) {
            db().Execute(QStringLiteral("DROP TABLE IF EXISTS temp.kopia"));
            db().Execute(QStringLiteral("CREATE TEMP TABLE kopia AS SELECT * FROM umrch WHERE numer = ?"),
                         {QString::fromLatin1(p.rachunek)});
            db().Execute(QStringLiteral("UPDATE temp.kopia SET numer = ?, Indgum = ?"),
                         {QStringLiteral("K%1").arg(i + 1, 2, 10, QLatin1Char('0')), p.kopie[i].zrodlo});
            if (p.rok) db().Execute(QStringLiteral("UPDATE temp.kopia SET Rok = ?"), {p.rok});
            for (const auto& [kolumna, kwota] : p.kopie[i].kwoty)
                db().Execute(QStringLiteral("UPDATE temp.kopia SET %1 = ?").arg(QLatin1String(kolumna)), {kwota});
            db().Execute(QStringLiteral("INSERT INTO umrch SELECT * FROM temp.kopia"));
        }
        const auto przed = user_->messages().size();
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), p.parametry);
        QStringList teksty;
        for (auto i = przed; i < user_->messages().size(); ++i) {
            teksty << user_->messages()[i].text;
            EXPECT_NE(user_->messages()[i].title.toStdString(), "Błąd programu") << teksty.back().toStdString();
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
        if (!p.pola.isEmpty()) {
            // Beyond no range, yet a figure no box holds legibly on one line.
            EXPECT_TRUE(pdf.isEmpty());
            ASSERT_EQ(teksty.size(), 1) << teksty.join(u'\n').toStdString();
            EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Formularz PIT-11 nie zostanie wydrukowany: kwota nie mieści "
                                                            "się w polu formularza w jednym wierszu")))
                << teksty[0].toStdString();
            EXPECT_EQ(teksty[0].section(QStringLiteral("\nPola: "), 1).toStdString(), (p.pola + u'.').toStdString());
        } else if (p.sumy.isEmpty()) {
            EXPECT_FALSE(pdf.isEmpty());
            EXPECT_TRUE(teksty.isEmpty()) << teksty.join(u'\n').toStdString();
            if (!p.figura.isEmpty() && !pdf.isEmpty()) {
                EXPECT_TRUE(Pokazuje(pdf, p.figura)) << p.figura.toStdString();
            }
        } else {
            EXPECT_TRUE(pdf.isEmpty());
            EXPECT_EQ(teksty.size(), 1) << teksty.join(u'\n').toStdString();
            const QString tekst = teksty.value(0);
            const QString formularz = QString::fromLatin1(p.kod) == u"PIT8B" ? QStringLiteral("PIT-11")
                                      : QString::fromLatin1(p.kod) == u"PIT8A" ? QStringLiteral("PIT-8A")
                                                                               : QStringLiteral("PIT-4");
            EXPECT_TRUE(
                tekst.startsWith(QStringLiteral("Formularz %1 nie zostanie wydrukowany: suma kwot").arg(formularz)))
                << tekst.toStdString();
            EXPECT_EQ(tekst.section(QStringLiteral("\nSumy: "), 1).toStdString(), (p.sumy + u'.').toStdString());
        }
        Okno().close();
    }
}

// Each sum a form prints, from bills of fourteen and fifteen digits that each read to the grosz,
// is their exact sum, up to the money range's end, where a double holds a figure only to a few
// grosze: PIT-4 and PIT-8A's advance, PIT-11's health contributions of the worker's record.
TEST_F(Pit4RunTest, EverySumAFormPrintsIsExactToTheGrosz) {
    const struct {
        const char* nazwa;
        const char* kod;
        const char* szablon;
        QList<Par> parametry;
        const char* rachunek;  // holds the first amount, its copies the rest
        int rok;               // of the bills; 0: the bill's
        const char* kolumna;
        QList<double> kwoty;
        QString suma;  // exact; a double would print the figure after "≠"
    } przypadki[] = {
        {"PIT-4 advance", "PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "1/03/2024", 0, "PodZaliczka",
         {50000000000000.03, 50000000000000.04}, QStringLiteral("100 000 000 000 000,07")},  // ≠ ,06
        {"PIT-8A advance at the range's end", "PIT8A", "rapPIT8A12", Miesiecznie(QStringLiteral("11.2005")),
         "1/11/2005", 0, "PodZaliczka", QList<double>(12, 70000000000000.0) << 70000000000000.06,
         QStringLiteral("910 000 000 000 000,06")},  // ≠ ,00
        {"PIT-11 health contribution of the worker's record", "PIT8B", "rapPIT8B12", Rocznie(2024), "1/03/2024", 0,
         "UbZdPraWart", QList<double>(12, 70000000000000.0) << 58777777788777.73,
         QStringLiteral("898 777 777 788 777,73")},  // ≠ ,80
        {"PIT-11 of 2013, health contribution deducted, of the worker's record", "PIT8B", "rapPIT8B12", Rocznie(2013),
         "1/03/2024", 2013, "PodZdroWart", {50000000000000.03, 50000000000000.04},
         QStringLiteral("100 000 000 000 000,07")},  // ≠ ,06
    };
    // Every bill in row 1, so that every source of the year has a row.
    db().Execute(QStringLiteral("UPDATE umrch SET Indgum = 1 WHERE Indgum IS NULL"));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString kolumna = QString::fromLatin1(p.kolumna);
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE substr(numer, 1, 1) = 'K'"));
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = 0").arg(kolumna));
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = ? WHERE numer = ?").arg(kolumna),
                     {p.kwoty.first(), QString::fromLatin1(p.rachunek)});
        if (p.rok)
            db().Execute(QStringLiteral("UPDATE umrch SET Rok = ? WHERE numer = ?"),
                         {p.rok, QString::fromLatin1(p.rachunek)});
        db().Execute(QStringLiteral("DROP TABLE IF EXISTS temp.kopia"));
        db().Execute(QStringLiteral("CREATE TEMP TABLE kopia AS SELECT * FROM umrch WHERE numer = ?"),
                     {QString::fromLatin1(p.rachunek)});
        for (int i = 1; i < p.kwoty.size(); ++i) {
            db().Execute(QStringLiteral("UPDATE temp.kopia SET numer = ?, %1 = ?").arg(kolumna),
                         {QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), p.kwoty[i]});
            db().Execute(QStringLiteral("INSERT INTO umrch SELECT * FROM temp.kopia"));
        }
        const auto przed = user_->messages().size();
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), p.parametry);
        for (auto i = przed; i < user_->messages().size(); ++i)
            ADD_FAILURE() << user_->messages()[i].text.toStdString();
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(Pokazuje(pdf, p.suma)) << p.suma.toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
        Okno().close();
    }
}

}  // namespace
