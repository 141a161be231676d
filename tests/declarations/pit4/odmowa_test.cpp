// A tax form refused over bills it cannot read names the first ten and says how many more there are.
#include "pit4test.h"

#include <QFile>

using pit4test::Miesiecznie;
using pit4test::Par;
using pit4test::Pit4RunTest;

namespace {

TEST_F(Pit4RunTest, ARefusalOverManyBillsNamesTenAndCountsTheRest) {
    const QList<Par> rok{{QStringLiteral("2024"), 2024},
                         {QStringLiteral("...(wszyscy)"), dao::Null()},
                         {QStringLiteral("Jan"), QStringLiteral("Jan")},
                         {QStringLiteral("Kowalski"), QStringLiteral("Kowalski")},
                         {QString(), QDate(2025, 2, 20)}};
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

// Bills each readable whose sum leaves the money range (another program's doing): the form is
// refused before it prints, naming whose sum and which box, never an error report and an empty box.
TEST_F(Pit4RunTest, ASumBeyondTheMoneyRangeRefusesTheFormNamingItsBox) {
    const QList<Par> rok{{QStringLiteral("2024"), 2024},
                         {QStringLiteral("...(wszyscy)"), dao::Null()},
                         {QStringLiteral("Jan"), QStringLiteral("Jan")},
                         {QStringLiteral("Kowalski"), QStringLiteral("Kowalski")},
                         {QString(), QDate(2025, 2, 20)}};
    const QString pracownik =
        db().OpenRecordset(QStringLiteral("SELECT TRIM(swbio.Nazwisko || ' ' || swbio.Imie) FROM umrch, umumo, swbio "
                                          "WHERE umrch.numer = '1/03/2024' And umumo.Indrum = umrch.Indrum And "
                                          "umumo.Numer = umrch.Numumo And swbio.Indbio = umumo.Indbio"),
                           dao::RecordsetType::Snapshot)
            ->Get(0)
            .toString();
    ASSERT_FALSE(pracownik.isEmpty());
    const struct {
        const char* nazwa;
        const char* kod;
        const char* szablon;
        QList<Par> parametry;
        const char* formularz;
        const char* rachunek;  // copied as K02 and K03, K02 of its income source
        const char* kolumna;
        double kwota, kopia, trzecia;  // the bill, K02, K03 (another income source); 0: no K03
        QString suma;                  // whose sum and its box, as the refusal names them
    } przypadki[] = {
        {"PIT-4 period's total", "PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "PIT-4", "1/03/2024",
         "WartBrutto", 5e14, 5e14, 0, QStringLiteral("suma okresu – przychód (kwota brutto)")},
        {"PIT-4 advance", "PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "PIT-4", "1/03/2024", "PodZaliczka",
         -5e14, -5e14, 0, QStringLiteral("suma okresu – zaliczka na podatek")},
        {"PIT-8A period's total", "PIT8A", "rapPIT8A12", Miesiecznie(QStringLiteral("11.2005")), "PIT-8A", "1/11/2005",
         "WartNetto", 5e14, 5e14, 0, QStringLiteral("suma okresu – kwota do wypłaty")},
        {"PIT-11 worker's sum", "PIT8B", "rapPIT8B1", rok, "PIT-11", "1/03/2024", "WartBrutto", 5e14, 5e14, 0,
         pracownik + QStringLiteral(" – przychód (kwota brutto)")},
        {"PIT-11 one source's sum while the worker's fits", "PIT8B", "rapPIT8B1", rok, "PIT-11", "1/03/2024",
         "PodKoszWart", 5e14, 5e14, -5e14, pracownik + QStringLiteral(" – koszty uzyskania przychodu")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        errors_.clear();
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE substr(numer, 1, 1) = 'K'"));
        db().Execute(QStringLiteral("DROP TABLE IF EXISTS temp.kopia"));
        db().Execute(QStringLiteral("CREATE TEMP TABLE kopia AS SELECT * FROM umrch WHERE numer = ?"),
                     {QString::fromLatin1(p.rachunek)});
        if (p.trzecia != 0) db().Execute(QStringLiteral("UPDATE temp.kopia SET Indgum = (SELECT MIN(Indgum) FROM swgum)"));
        const QString kolumna = QString::fromLatin1(p.kolumna);
        db().Execute(QStringLiteral("UPDATE temp.kopia SET numer = 'K02', %1 = ?").arg(kolumna), {p.kopia});
        db().Execute(QStringLiteral("INSERT INTO umrch SELECT * FROM temp.kopia"));
        if (p.trzecia != 0) {
            db().Execute(QStringLiteral("UPDATE temp.kopia SET numer = 'K03', Indgum = (SELECT MAX(Indgum) FROM swgum), %1 = ?").arg(kolumna),
                         {p.trzecia});
            db().Execute(QStringLiteral("INSERT INTO umrch SELECT * FROM temp.kopia"));
        }
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = ?, Indgum = (SELECT Indgum FROM umrch WHERE numer = 'K02') "
                                    "WHERE numer = ?")
                         .arg(kolumna),
                     {p.kwota, QString::fromLatin1(p.rachunek)});
        const auto przed = user_->messages().size();
        EXPECT_TRUE(Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), p.parametry).isEmpty());
        QStringList teksty;
        for (auto i = przed; i < user_->messages().size(); ++i) {
            teksty << user_->messages()[i].text;
            EXPECT_NE(user_->messages()[i].title.toStdString(), "Błąd programu") << teksty.back().toStdString();
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
        ASSERT_EQ(teksty.size(), 1) << teksty.join(u'\n').toStdString();
        const QString tekst = teksty.front();
        EXPECT_TRUE(tekst.startsWith(QStringLiteral("Formularz %1 nie zostanie wydrukowany: suma kwot")
                                         .arg(QLatin1String(p.formularz))))
            << tekst.toStdString();
        EXPECT_EQ(tekst.section(QStringLiteral("\nSumy: "), 1).toStdString(), (p.suma + u'.').toStdString());
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = 0 WHERE numer = ?").arg(kolumna),
                     {QString::fromLatin1(p.rachunek)});
        Okno().close();
    }
}

}  // namespace
