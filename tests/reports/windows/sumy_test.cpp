// Every total of a printout over the same bills, whatever another program stored: amounts the
// program cannot read, amounts whose total leaves the money range, bills whose contract or
// register row is gone. The bill lists (from the list window and from the reports menu), the
// monthly and yearly statements and the four groupings of the accounting note, printed to PDF.
#include "bills/rachunki.h"
#include "reports/listquery.h"
#include "wydruk.h"

#include <QRegularExpression>

namespace {

using rtest::Parametry;

// One total line of a printout: how it starts, the bills of the printout it covers (an SQL
// condition over umrch, or none) and how many times it is printed.
struct Suma {
    const char* etykieta;
    const char* warunek;
    int ile;
};

struct Wydruk {
    const char* kod;
    const char* szablon;
    bool lista;                 // printed from the bill list of the first register
    const char* zakres;         // the bills it prints (%1: the first register)
    QStringList kolumny;        // the columns its totals add, in print order
    QStringList naglowki;       // their headings
    QStringList kwoty;          // the amounts judged: a bill holding one it cannot read is out of every total
    bool ilosc;                 // its totals start with the number of bills
    QList<Suma> sumy;
    QStringList pomija;         // what a bill lacks that leaves it out ("bez umowy", "bez rejestru")
    bool nazywa;                // names those bills under its totals
};

// What another program stored.
struct Obce {
    const char* nazwa;
    QStringList sql;                                       // %1: the second register
    QList<std::pair<QString, QString>> nieczytelne;       // bill, the column it cannot read
    QList<std::pair<QString, QString>> niepelne;          // bill, what it lacks ("bez umowy", "bez rejestru")
};

const QStringList kZestawienie{"WartBrutto", "UbSpoPraWart", "PodKoszWart", "PodPodstawa", "PodZaliczka",
                               "UbZdPraWart", "PodZdroWart", "WartNetto"};

// The sentence of a note under the totals that starts with `poczatek`, to its full stop.
QString Uwaga(const QString& tekst, const QString& poczatek) {
    const qsizetype od = tekst.indexOf(poczatek);
    if (od < 0) return QString();
    const qsizetype koniec = tekst.indexOf(QStringLiteral(".\n"), od);
    return tekst.mid(od, koniec < 0 ? -1 : koniec + 1 - od).simplified();
}

const QList<Suma> kRazem{{"Razem:", nullptr, 1}};
const QList<Suma> kDeklaracje{{"Razem PIT-4", "PIT = 'PIT-4'", 1},
                              {"Razem PIT-8A", "PIT = 'PIT-8A'", 1},
                              {"Razem wszystkie deklaracje:", nullptr, 1}};
const QStringList kNota = kZestawienie + QStringList{"UbSpoFirWart"};
// A statement joins a bill's contract and contractor; the note's grouping by register its register too.
const QStringList kBezUmowy{"bez umowy", "bez pracownika"};
const QStringList kBezCzegokolwiek = kBezUmowy + QStringList{"bez rejestru"};

const QList<Wydruk> kWydruki = {
    {"UMRCH", "rapUMRCH1", true, "Indrum = %1", {"WartBrutto", "WartNetto"}, {"Brutto", "Do wypłaty"},
     {"WartBrutto", "WartNetto"}, false, kRazem, kBezCzegokolwiek, false},
    {"UMRCH", "rapUMRCH2", true, "Indrum = %1", {"WartBrutto", "UbSpoPraWart"}, {"Brutto", "Ubezpieczenia"},
     {"WartBrutto", "UbSpoPraWart"}, false, kRazem, kBezCzegokolwiek, false},
    {"UMRCH", "rapUMRCH3", true, "Indrum = %1", {"WartBrutto", "PodKoszWart"}, {"Brutto", "Koszt"},
     {"WartBrutto", "PodKoszWart"}, false, kRazem, kBezCzegokolwiek, false},
    {"RPRCH", "rapRPRCH1", false, "Indrum = %1", {"WartBrutto", "WartNetto"}, {"Brutto", "Do wypłaty"},
     {"WartBrutto", "WartNetto"}, false, kRazem, kBezUmowy, true},
    {"RPRCH", "rapRPRCH2", false, "Indrum = %1", {"WartBrutto", "PodKoszWart", "UbZdPraWart", "PodZaliczka"},
     {"Brutto", "Koszty", "Ub.zdrow.", "Podatek"}, {"WartBrutto", "PodKoszWart", "UbZdPraWart", "PodZaliczka"}, false,
     kRazem, kBezUmowy, true},
    {"RPRCH", "rapRPRCH3", false, "Indrum = %1", {"WartBrutto", "UbSpoPraWart", "PodZaliczka", "UbFPFirWart"},
     {"Brutto", "Ub.społeczne", "Podatek", "F.P."}, {"WartBrutto", "UbSpoPraWart", "PodZaliczka", "UbFPFirWart"}, false,
     kRazem, kBezUmowy, true},
    {"UMMSC", "rapUMMSC1", false, "Miesiac = 5 And Rok = 2024", {"WartBrutto", "PodKoszWart", "PodZaliczka", "WartNetto"},
     {"Brutto", "Koszty", "Podatek", "Netto"}, kZestawienie, false, kDeklaracje, kBezUmowy, true},
    {"UMROK", "rapUMROK1", false, "Rok = 2024",
     {"WartBrutto", "PodKoszWart", "IFNULL(WartBrutto, 0) - IFNULL(PodKoszWart, 0)", "PodZaliczka"},
     {"Przychód", "Koszty", "Dochód", "Podatek"}, kZestawienie, false, kDeklaracje, kBezUmowy, true},
    {"UMNOT", "rapUMNOT1", false, "Miesiac = 5 And Rok = 2024", kNota,
     {"Brutto", "Ub. społ.", "Koszty", "Podstawa", "Podatek", "Ub. zdrow.", "Zdrow. odlicz.", "Netto", "Ub. społ. firmy"},
     kNota, true, {{"Razem", nullptr, 4}}, kBezCzegokolwiek, true},
};

const Obce kObce[] = {
    // Ewa's only bill of May unreadable in its gross amount, Jan's 3/05 in its tax.
    {"nieczytelne",
     {"UPDATE umrch SET WartBrutto = 'abc' WHERE numer = '2/05/2024'",
      "UPDATE umrch SET PodZaliczka = 1e20 WHERE numer = '3/05/2024'"},
     {{"2/05/2024", "WartBrutto"}, {"3/05/2024", "PodZaliczka"}},
     {}},
    // Each amount reads, their total does not.
    {"poza_zakresem", {"UPDATE umrch SET WartBrutto = 5e14 WHERE numer IN ('2/05/2024', '3/05/2024')"}, {}, {}},
    // Beside a bill left out, groups of readable bills beyond the range.
    {"nieczytelne_i_poza_zakresem",
     {"UPDATE umrch SET WartBrutto = 'abc' WHERE numer = '2/05/2024'",
      "UPDATE umrch SET WartBrutto = 5e14 WHERE numer IN ('3/05/2024', 'R''1')"},
     {{"2/05/2024", "WartBrutto"}},
     {}},
    // Half grosze another program stored: each amount reads to the grosz above, as the list shows it,
    // in every total too.
    {"pol_grosza",
     {"UPDATE umrch SET WartBrutto = 1000.005 WHERE numer IN ('2/05/2024', '3/05/2024')",
      "UPDATE umrch SET PodZaliczka = 2.675, WartNetto = -0.005 WHERE numer = '3/05/2024'"},
     {},
     {}},
    // Ewa's contract (also under the bill of December) and the second register are gone.
    {"bez_umowy_i_rejestru",
     {"PRAGMA foreign_keys = OFF", "DELETE FROM umumo WHERE Numer = '2/05/2024'", "DELETE FROM swrum WHERE Indrum = %1"},
     {},
     {{"2/05/2024", "bez umowy"}, {"1/12/2023", "bez umowy"}, {"R'1", "bez rejestru"}}},
};

void PrintTo(const Obce& o, std::ostream* os) { *os << o.nazwa; }

class SumyTest : public rtest::WydrukTest, public ::testing::WithParamInterface<Obce> {
protected:
    // The amount of `wyrazenie` summed over `rachunki`, each read as the program reads a stored
    // amount (to the grosz, half away from zero): "0,00" over amounts that add nothing, empty
    // beyond the money range.
    QString Razem(const QString& wyrazenie, const QStringList& rachunki) {
        QStringList znaki;
        dao::Params params;
        for (const QString& r : rachunki) {
            znaki << QStringLiteral("?");
            params << r;
        }
        __int128 razem = 0;
        auto rs = db().OpenRecordset(
            QStringLiteral("SELECT %1 FROM umrch WHERE numer IN (%2)").arg(wyrazenie, znaki.join(u',')),
            dao::RecordsetType::ForwardOnly, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QVariant v = rs->Get(0);
            if (v.isNull()) continue;
            const auto c = dao::Currency::tryFromDouble(v.toDouble());
            if (!c) return QString();
            razem += c->rounded(2).units;
        }
        rs->Close();
        if (razem > INT64_MAX || razem < INT64_MIN) return QString();
        return dao::Currency::fromUnits(std::int64_t(razem)).format(2, u",", u" ", u"-");
    }
    QStringList Numery(const QString& warunek) {
        QStringList n;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT numer FROM umrch WHERE ") + warunek, dao::RecordsetType::ForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) n << rs->Get(0).toString();
        rs->Close();
        return n;
    }
};

// Each printout's totals, each as a line of the printout: over the bills it prints but those it
// leaves out whole, a total beyond the range empty and named, a total of amounts that add
// nothing 0,00; the bills left out named under the totals; never the error report.
TEST_P(SumyTest, EveryTotalOfAPrintoutCoversTheSameBills) {
    const Obce& o = GetParam();
    for (const QString& sql : o.sql) db().Execute(QString(sql).replace(QStringLiteral("%1"), QString::number(rejestr2)));
    const QString maj = QStringLiteral("05.2024");
    lists::Filtr pierwszy;
    pierwszy.Gdzie(QStringLiteral("umrch.Indrum = ?"), {rejestr1});
    rtest::ListaOkna lista(reports::ZapytanieRachunkow({pierwszy}, QStringLiteral("3"), QString()));
    for (const Wydruk& w : kWydruki) {
        SCOPED_TRACE(w.szablon);
        const QByteArray kod(w.kod);
        const Parametry parametry = kod == "RPRCH" ? Parametry{{1, rejestr1, QStringLiteral("Rejestr")}}
                                    : kod == "UMROK" ? Parametry{{1, QVariant(), QString()}, {2, 2024, QStringLiteral("2024")}}
                                    : w.lista        ? Parametry{}
                                                     : Parametry{{1, QVariant(), QString()}, {2, maj, maj}};
        const int przed = int(user_->messages().size());
        const QString pdf = Drukuj(QString::fromLatin1(w.kod), QString::fromLatin1(w.szablon), w.lista ? &lista : nullptr, parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        EXPECT_EQ(int(user_->messages().size()), przed);
        const QString t = rtest::TekstTabeli(pdf);
        QStringList linie = t.split(u'\n');
        for (QString& l : linie) l = l.simplified();

        // The bills its totals cover: those it prints but any holding an amount it judges that
        // cannot be read, and any whose contract or register is gone.
        const QString zakres = QString::fromLatin1(w.zakres).replace(QStringLiteral("%1"), QString::number(rejestr1));
        QStringList objete, pominiete, niepelne;
        for (const QString& n : Numery(zakres)) {
            const auto brak = std::find_if(o.niepelne.begin(), o.niepelne.end(),
                                           [&](const auto& b) { return b.first == n && w.pomija.contains(b.second); });
            if (brak != o.niepelne.end()) {
                niepelne << QRegularExpression::escape(n) + QStringLiteral("[^;]*\\(") + brak->second + QStringLiteral("\\)");
                continue;
            }
            const bool zla = std::any_of(o.nieczytelne.begin(), o.nieczytelne.end(),
                                         [&](const auto& b) { return b.first == n && w.kwoty.contains(b.second); });
            (zla ? pominiete : objete) << n;
        }
        QStringList poza;  // the headings of totals beyond the range
        for (const Suma& s : w.sumy) {
            SCOPED_TRACE(s.etykieta);
            // The group's bills, or none when it prints no such total.
            QStringList grupa = objete, wszystkie = objete + pominiete;
            if (s.warunek) {
                const QStringList wGrupie = Numery(zakres + QStringLiteral(" And ") + QLatin1String(s.warunek));
                grupa.removeIf([&](const QString& n) { return !wGrupie.contains(n); });
                wszystkie.removeIf([&](const QString& n) { return !wGrupie.contains(n); });
            }
            QStringList oczekiwane{QString::fromLatin1(s.etykieta)};
            if (w.ilosc && !grupa.isEmpty()) oczekiwane << QString::number(grupa.size());
            for (qsizetype k = 0; k < w.kolumny.size() && !grupa.isEmpty(); ++k) {
                const QString kwota = Razem(w.kolumny[k], grupa);
                if (kwota.isEmpty()) poza << w.naglowki[k];
                else oczekiwane << kwota;
            }
            const QStringList znalezione = linie.filter(
                QRegularExpression(u'^' + QRegularExpression::escape(QLatin1String(s.etykieta)) + QStringLiteral("( |$)")));
            // Blanks aside: a figure wider than its field may run into the next.
            EXPECT_EQ(znalezione.join(u'\n').remove(u' ').toStdString(),
                      (wszystkie.isEmpty() ? QStringList() : QStringList(s.ile, oczekiwane.join(QString())))
                          .join(u'\n')
                          .remove(u' ')
                          .toStdString())
                << t.toStdString();
        }

        const QString nieczytelne = Uwaga(t, QStringLiteral("Sumy nie obejmują"));
        EXPECT_EQ(nieczytelne.isEmpty(), pominiete.isEmpty()) << t.toStdString();
        for (const QString& n : pominiete) {
            const QString umowa = Wartosc(QStringLiteral("SELECT numumo FROM umrch WHERE numer = ?"), {n}).toString();
            // By its number and contractor alone.
            EXPECT_TRUE(nieczytelne.contains(QRegularExpression(QRegularExpression::escape(n + u' ' + Nazwisko(umowa)) +
                                                                QStringLiteral("[;.]"))))
                << n.toStdString() << "\n" << t.toStdString();
        }
        const QString zaDuze = Uwaga(t, QStringLiteral("Kwoty poza zakresem"));
        EXPECT_EQ(zaDuze.isEmpty(), poza.isEmpty()) << t.toStdString();
        for (const QString& n : poza)
            EXPECT_TRUE(zaDuze.contains(u'(' + n) || zaDuze.contains(u' ' + n + u')')) << n.toStdString() << "\n" << t.toStdString();
        const QString bez = Uwaga(t, QStringLiteral("Wydruk nie obejmuje rachunków"));
        EXPECT_EQ(bez.isEmpty(), !w.nazywa || niepelne.isEmpty()) << t.toStdString();
        if (w.nazywa) {
            for (const QString& n : niepelne)
                EXPECT_TRUE(bez.contains(QRegularExpression(n))) << n.toStdString() << "\n" << t.toStdString();
        }
        if (reports::rapPrint* okno = reports::rapPrint::Instance()) okno->close();
    }
}

// A printout whose every bill is left out, its contract gone, still names them: the no-data
// message says which bills the printout would have held, where PIT-4 counts them. So does the
// yearly form PIT-11, whose contractor's data the bill's contract gave.
TEST_F(SumyTest, APrintoutWithNothingLeftToPrintNamesTheBillsItLeftOut) {
    for (const char* sql : {"PRAGMA foreign_keys = OFF", "DELETE FROM umumo WHERE Numer IN ('2/05/2024', 'O''Brien/1')"})
        db().Execute(QString::fromUtf8(sql));
    const QString grudzien = QStringLiteral("12.2023");
    const QString bezUmowy = QStringLiteral("Wydruk nie obejmuje rachunków, których umowy lub pracownika nie ma w bazie: ");
    const struct {
        const char* kod;
        const char* szablon;
        Parametry parametry;
        QString uwaga;
    } przypadki[] = {
        {"UMMSC", "rapUMMSC1", {{1, QVariant(), QString()}, {2, grudzien, grudzien}}, bezUmowy + "1/12/2023 (bez umowy)."},
        {"UMROK", "rapUMROK1", {{1, QVariant(), QString()}, {2, 2023, QStringLiteral("2023")}},
         bezUmowy + "1/12/2023 (bez umowy)."},
        {"UMNOT", "rapUMNOT1", {{1, QVariant(), QString()}, {2, grudzien, grudzien}},
         "Wydruk nie obejmuje rachunków, których umowy, pracownika lub rejestru nie ma w bazie: 1/12/2023 (bez umowy)."},
        {"RPRCH", "rapRPRCH1", {{1, rejestr2, QStringLiteral("Rejestr B")}}, bezUmowy + "R'1 (bez umowy)."},
        {"PIT8B", "rapPIT8B1", {{1, 2023, QStringLiteral("2023")}, {2, QVariant(), QString()}},
         bezUmowy + "1/12/2023 (bez umowy)."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        const int przed = int(user_->messages().size());
        EXPECT_TRUE(Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), nullptr, p.parametry).isEmpty());
        ASSERT_EQ(int(user_->messages().size()), przed + 1);
        EXPECT_EQ(user_->messages().last().text, QStringLiteral("Brak danych  - nie można utworzyć raportu.\n") + p.uwaga);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        if (reports::rapPrint* okno = reports::rapPrint::Instance()) okno->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Obce, SumyTest, ::testing::ValuesIn(kObce),
                         [](const ::testing::TestParamInfo<Obce>& i) { return std::string(i.param.nazwa); });

}  // namespace
