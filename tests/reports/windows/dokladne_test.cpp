// Amounts of fourteen and fifteen digits, as another program may store them or as some ten thousand
// bills at the typed maximum add up to: every printout of the same bills prints each of them and
// each total to the grosz.
#include "reports/listquery.h"
#include "wydruk.h"

#include <QRegularExpression>

namespace {

using dao::Currency;
using namespace dao::literals;
using reports::rapPrint;
using rtest::Parametry;

// A bill's amounts as another program stored them.
struct Rachunek {
    const char* numer;
    Currency brutto, netto, koszty, podatek, firmy;
};

const Rachunek kRachunki[] = {
    {"1/05/2024", 123456789012345.67_zl, 61728394506172.83_zl, 24691357802469.13_zl, 12345678901234.57_zl,
     6172839450617.28_zl},
    {"3/05/2024", 775320988776432.25_zl, 387660494388216.25_zl, 155064197755286.50_zl, 77532098877643.25_zl,
     38766049438821.63_zl},
    {"2/05/2024", 987654321.99_zl, 790123457.59_zl, 197530864.40_zl, 98765432.20_zl, 49382716.10_zl},
    {"R'1", 11111111111111.11_zl, 8888888888888.89_zl, 2222222222222.22_zl, 1111111111111.11_zl, 555555555555.56_zl},
    // As the demo company has it.
    {"1/12/2023", 700_zl, 560_zl, 140_zl, 70_zl, 35_zl},
};
// The contract of the first two, a little above what their bills paid.
constexpr Currency kUmowa = 900000000000000_zl;

using Pole = Currency Rachunek::*;

QString Tekst(Currency c) { return c.format(2, u",", u" ", u"-"); }

// The sum of an amount over bills, as the printout writes it.
QString Suma(const QStringList& numery, Pole pole) {
    Currency suma;
    for (const Rachunek& r : kRachunki)
        if (numery.contains(QLatin1String(r.numer))) suma += r.*pole;
    return Tekst(suma);
}

QStringList Sumy(const QStringList& numery, const QList<Pole>& pola) {
    QStringList s;
    for (Pole p : pola) s << Suma(numery, p);
    return s;
}

// Whether a line starts with the label `w[0]` and has the figures after it as runs of their own,
// in order: a figure neither cut nor run into another.
bool Wiersz(const QString& linia, const QStringList& w) {
    if (!linia.simplified().startsWith(w[0])) return false;
    const QStringList runy = linia.split(QRegularExpression(QStringLiteral(" {2,}")), Qt::SkipEmptyParts);
    qsizetype od = 0;
    for (qsizetype i = 1; i < w.size(); ++i) {
        od = runy.indexOf(w[i], od);
        if (od < 0) return false;
        ++od;
    }
    return true;
}

class DokladneTest : public rtest::WydrukTest {
protected:
    void SetUp() override {
        rtest::WydrukTest::SetUp();
        for (const Rachunek& r : kRachunki) {
            const auto k = [](Currency c) { return c.toText(); };
            db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1, WartNetto = %2, PodKoszWart = %3, PodZaliczka = "
                                        "%4, UbSpoFirWart = %5 WHERE numer = ?")
                             .arg(k(r.brutto), k(r.netto), k(r.koszty), k(r.podatek), k(r.firmy)),
                         {QString::fromLatin1(r.numer)});
        }
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = %1 WHERE numer = '1/05/2024'").arg(kUmowa.toText()));
        // Every one of them as the file holds it reads back as written: the REAL keeps its grosze.
        for (const Rachunek& r : kRachunki) {
            auto rs = db().OpenRecordset(QStringLiteral("SELECT WartBrutto, WartNetto, PodKoszWart, PodZaliczka, UbSpoFirWart "
                                                        "FROM umrch WHERE numer = ?"),
                                         dao::RecordsetType::ForwardOnly, {QString::fromLatin1(r.numer)});
            int i = 0;
            for (Pole p : {&Rachunek::brutto, &Rachunek::netto, &Rachunek::koszty, &Rachunek::podatek, &Rachunek::firmy})
                ASSERT_EQ(dao::ToCurrency(rs->Get(i++)), r.*p) << r.numer;
            rs->Close();
        }
    }
};

// Each printout, from the entries a user prints it from, with the lines it must hold: a line
// starting with the label and holding those figures in that order, to the grosz.
TEST_F(DokladneTest, EveryPrintoutOfHugeAmountsPrintsEachFigureAndTotalToTheGrosz) {
    const QStringList pierwszyRejestr{"1/05/2024", "2/05/2024", "3/05/2024", "1/12/2023"};
    const QStringList maj{"1/05/2024", "2/05/2024", "3/05/2024", "R'1"};
    const QStringList pit4{"1/05/2024", "3/05/2024", "R'1"};
    const QStringList pierwszego{"1/05/2024", "3/05/2024"};  // the first contractor's, on one contract
    const QList<Pole> zestawienie{&Rachunek::brutto, &Rachunek::koszty, &Rachunek::podatek, &Rachunek::netto};
    const auto roczne = [](const QStringList& n) {
        Currency przychod, koszty, podatek;
        for (const Rachunek& r : kRachunki)
            if (n.contains(QLatin1String(r.numer))) {
                przychod += r.brutto;
                koszty += r.koszty;
                podatek += r.podatek;
            }
        return QStringList{Tekst(przychod), Tekst(koszty), Tekst(przychod - koszty), Tekst(podatek)};
    };
    const auto nota = [&] {
        // Brutto, social, costs, base, tax, health, health deducted, net, the employer's social.
        return QStringList{Suma(maj, &Rachunek::brutto), "0,00", Suma(maj, &Rachunek::koszty), "0,00",
                           Suma(maj, &Rachunek::podatek), "0,00", "0,00", Suma(maj, &Rachunek::netto),
                           Suma(maj, &Rachunek::firmy)};
    };
    // The contracts of the first register: 1/05 (the two bills), 2/05 (2/05 and 1/12/2023), 10/06 (none).
    const Currency doZaplaty1 = kUmowa - 123456789012345.67_zl - 775320988776432.25_zl;
    const Currency doZaplaty = doZaplaty1 + (2000_zl - 987654321.99_zl - 700_zl) + 500_zl;
    const QString umowy = Tekst(kUmowa + 2000_zl + 500_zl);
    const QString pierwszy = Nazwisko(QStringLiteral("1/05/2024"));

    lists::Filtr wRejestrze;
    wRejestrze.Gdzie(QStringLiteral("umrch.Indrum = ?"), {rejestr1});
    rtest::ListaOkna rachunki(reports::ZapytanieRachunkow({wRejestrze}, QStringLiteral("3"), QString()));
    lists::Filtr umowyRejestru;
    umowyRejestru.Gdzie(QStringLiteral("umumo.Indrum = ?"), {rejestr1});
    rtest::ListaOkna listaUmow(reports::ZapytanieUmow({umowyRejestru}, QStringLiteral("4"), QString()));

    const Parametry wRejestrze1{{1, rejestr1, QStringLiteral("Rejestr")}};
    const QString m = QStringLiteral("05.2024");
    const Parametry majParam{{1, QVariant(), QString()}, {2, m, m}};
    const Parametry rok{{1, QVariant(), QString()}, {2, 2024, QStringLiteral("2024")}};
    const struct {
        const char* kod;
        const char* szablon;
        QObject* lista;
        Parametry parametry;
        QList<QStringList> wiersze;  // label, then figures
    } przypadki[] = {
        {"UMRCH", "rapUMRCH1", &rachunki, {},
         {QStringList{"Razem:"} + Sumy(pierwszyRejestr, {&Rachunek::brutto, &Rachunek::netto}),
          {"1/05/2024", "123 456 789 012 345,67", "61 728 394 506 172,83"}}},
        {"UMRCH", "rapUMRCH3", &rachunki, {},
         {QStringList{"Razem:"} + Sumy(pierwszyRejestr, {&Rachunek::brutto, &Rachunek::koszty})}},
        {"RPRCH", "rapRPRCH1", nullptr, wRejestrze1,
         {QStringList{"Razem:"} + Sumy(pierwszyRejestr, {&Rachunek::brutto, &Rachunek::netto}),
          {"1/05/2024", "123 456 789 012 345,67", "61 728 394 506 172,83"}}},
        {"RPRCH", "rapRPRCH2", nullptr, wRejestrze1,
         {QStringList{"Razem:", Suma(pierwszyRejestr, &Rachunek::brutto), Suma(pierwszyRejestr, &Rachunek::koszty), "0,00",
                      Suma(pierwszyRejestr, &Rachunek::podatek)}}},
        {"UMMSC", "rapUMMSC1", nullptr, majParam,
         {QStringList{"PIT-4", pierwszy} + Sumy(pierwszego, zestawienie),
          QStringList{"Razem PIT-4"} + Sumy(pit4, zestawienie),
          QStringList{"Razem PIT-8A"} + Sumy({"2/05/2024"}, zestawienie),
          QStringList{"Razem wszystkie deklaracje:"} + Sumy(maj, zestawienie)}},
        {"UMROK", "rapUMROK1", nullptr, rok,
         {QStringList{pierwszy} + roczne(pierwszego), QStringList{"Razem PIT-4"} + roczne(pit4),
          QStringList{"Razem wszystkie deklaracje:"} + roczne(maj)}},
        {"UMNOT", "rapUMNOT1", nullptr, majParam, QList<QStringList>(4, QStringList{"Razem", "4"} + nota())},
        {"UMDOK", "rapUMUMO2", nullptr, wRejestrze1,
         {{"UZ 1/05/2024", Tekst(kUmowa), Tekst(doZaplaty1)}, {"Razem:", umowy, Tekst(doZaplaty)}}},
        {"UMUMO", "rapUMUMO2", &listaUmow, {},
         {{"UZ 1/05/2024", Tekst(kUmowa), Tekst(doZaplaty1)}, {"Razem:", umowy, Tekst(doZaplaty)}}},
        {"UMDOK", "rapUMUMO1", nullptr, wRejestrze1, {{"Razem:", umowy}}},
        {"UMBIO", "rapUMBIO1", nullptr, wRejestrze1, {{"Razem:", umowy}}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), p.lista, p.parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString() << " "
                                    << (user_->messages().isEmpty() ? QString() : user_->messages().last().text).toStdString();
        const QString t = rtest::TekstTabeli(pdf);
        const QStringList linie = t.split(u'\n');
        // Each expected line as often as it is expected: the note's four groupings each.
        QMap<QStringList, int> razy;
        for (const QStringList& w : p.wiersze) ++razy[w];
        for (auto it = razy.begin(); it != razy.end(); ++it) {
            const qsizetype ile =
                std::count_if(linie.begin(), linie.end(), [&](const QString& l) { return Wiersz(l, it.key()); });
            EXPECT_EQ(ile, it.value()) << it.key().join(u' ').toStdString() << "\n" << t.toStdString();
        }
        EXPECT_FALSE(t.contains(QStringLiteral("Kwoty poza zakresem"))) << t.toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        if (rapPrint* o = rapPrint::Instance()) o->close();
    }
}

}  // namespace
