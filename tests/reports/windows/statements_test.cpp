// The list and statement printouts through the print dialog's own run, exported to PDF from the
// demo company: the contract and bill lists, the statements of contracts and bills, the monthly
// and yearly statements and the accounting note, read back with pdftotext.
#include "bills/rachunki.h"
#include "contracts/kartoteka.h"
#include "platform/export/options.h"
#include "reports/catalogue.h"
#include "reports/listquery.h"
#include "wydruk.h"

#include <QRegularExpression>

namespace {

using reports::rapPrint;

using Lista = rtest::ListaOkna;

using rtest::Tekst;

// Whether one line of the text holds the words in this order.
bool WierszKolejno(const QString& tekst, const QStringList& slowa) {
    for (const QString& wiersz : tekst.split(u'\n')) {
        qsizetype od = 0;
        bool wszystkie = true;
        for (const QString& s : slowa) {
            od = wiersz.indexOf(s, od);
            if (od < 0) {
                wszystkie = false;
                break;
            }
            od += s.size();
        }
        if (wszystkie) return true;
    }
    return false;
}

// Whether a line of the text holds `poczatek` and no amount after it: a row whose figures print empty.
bool WierszBezKwot(const QString& tekst, const QString& poczatek) {
    static const QRegularExpression kwota(QStringLiteral("\\d,\\d\\d"));
    for (const QString& wiersz : tekst.split(u'\n'))
        if (wiersz.startsWith(poczatek) && !kwota.match(wiersz).hasMatch()) return true;
    return false;
}

// The accounting note's totals, one per grouping: "count gross amount", joined by " | ".
std::string SumyNoty(const QString& tekst) {
    static const QRegularExpression razem(QStringLiteral("^\\s*Razem\\s+(\\d+)\\s+([\\d ]+,\\d\\d)"),
                                          QRegularExpression::MultilineOption);
    QStringList sumy;
    for (auto it = razem.globalMatch(tekst); it.hasNext();) {
        const auto m = it.next();
        sumy << m.captured(1) + u' ' + m.captured(2);
    }
    return sumy.join(QStringLiteral(" | ")).toStdString();
}

// The same total in each of the note's four groupings.
std::string WKazdejGrupie(int ile, const QString& brutto) {
    return QStringList(4, QString::number(ile) + u' ' + brutto).join(QStringLiteral(" | ")).toStdString();
}

class StatementsTest : public rtest::WydrukTest {};

TEST_F(StatementsTest, EveryListAndStatementShowsItsColumnsAndARow) {
    const QString maj = QStringLiteral("5.2024");
    struct Przypadek {
        const char* kod;
        const char* szablon;
        char lista;  // 'U' contracts, 'R' bills, 0 none
        QList<std::tuple<int, QVariant, QString>> parametry;
        QStringList kolumny;
        QStringList wiersz;  // a row of the fixture, in this order on one line
    };
    const QString jan = Nazwisko(QStringLiteral("1/05/2024"));
    const QString ewa = Nazwisko(QStringLiteral("2/05/2024"));
    const QList<Przypadek> przypadki = {
        {"UMUMO", "rapUMUMO1", 'U', {}, {"Dokument", "Data", "Pracownik", "Wartość brutto"},
         {"UZ", "1/05/2024", "02.05.2024", jan, "1 000,00"}},
        {"UMUMO", "rapUMUMO2", 'U', {}, {"Dokument", "Data", "Pracownik", "Brutto", "Do zapłaty"},
         {"UD", "2/05/2024", "10.05.2024", ewa, "2 000,00", "-700,00"}},
        {"UMDOK", "rapUMUMO3", 0, {{1, QVariant(), QString()}},
         {"Dokument", "Pracownik", "Przedmiot umowy", "Brutto"}, {"1/05/2024", jan, "Prace projektowe", "1 000,00"}},
        {"UMRCH", "rapUMRCH1", 'R', {}, {"Numer", "Data", "Pracownik", "Brutto", "Do wypłaty"},
         {"3/05/2024", "15.05.2024", jan, "300,00", "240,00"}},
        {"UMRCH", "rapUMRCH2", 'R', {}, {"Numer", "Data", "Pracownik", "Brutto", "Ubezpieczenia"},
         {"2/05/2024", "31.05.2024", ewa, "2 000,00"}},
        {"UMRCH", "rapUMRCH3", 'R', {}, {"Numer", "Pracownik", "Przedmiot umowy", "Brutto", "Koszt"},
         {"1/05/2024", jan, "Prace projektowe", "1 000,00", "200,00"}},
        {"RPRCH", "rapRPRCH1", 0, {{1, QVariant(), QString()}},
         {"Dokument", "Okres pracy", "Pracownik", "Brutto", "Do wypłaty"}, {"R'1", "1 500,00", "1 200,00"}},
        {"RPRCH", "rapRPRCH2", 0, {{1, QVariant(), QString()}},
         {"Dokument", "Pracownik", "Brutto", "Koszty", "Ub.zdrow.", "Podatek"},
         {"2/05/2024", ewa, "2 000,00", "400,00", "200,00"}},
        {"RPRCH", "rapRPRCH3", 0, {{1, QVariant(), QString()}},
         {"Dokument", "Pracownik", "Brutto", "Ub.społeczne", "Podatek", "F.P."}, {"1/12/2023", ewa, "700,00", "70,00"}},
        {"UMBIO", "rapUMBIO1", 0, {{1, QVariant(), QString()}}, {"Dokument", "Data", "Pracownik", "Wartość brutto"},
         {"UZ", "10/06/2024", "01.06.2024", jan, "500,00"}},
        {"UMMSC", "rapUMMSC1", 0, {{1, QVariant(), QString()}, {2, maj, maj}},
         {"Deklaracja", "Pracownik", "Brutto", "Koszty", "Podatek", "Netto"},
         {"PIT-8A", ewa, "2 000,00", "400,00", "200,00", "1 600,00"}},
        {"UMROK", "rapUMROK1", 0, {{1, QVariant(), QString()}, {2, 2023, QStringLiteral("2023")}},
         {"Podatnik", "Przychód", "Koszty", "Dochód", "Podatek"}, {ewa, "700,00", "140,00", "70,00"}},
        {"UMNOT", "rapUMNOT1", 0, {{1, QVariant(), QString()}, {2, maj, maj}},
         {"Nazwa", "Ilość", "Brutto", "Koszty", "Podstawa", "Podatek", "Netto"}, {"Rejestr B", "1", "1 500,00"}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        Lista umowy(rtest::ListaUmow(rejestr1)), rachunki(rtest::ListaRachunkow(rejestr1));
        QObject* lista = p.lista == 'U' ? &umowy : p.lista == 'R' ? &rachunki : nullptr;
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), lista, p.parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString();
        const QString t = Tekst(pdf);
        EXPECT_TRUE(WierszKolejno(t, p.kolumny)) << t.toStdString();
        EXPECT_TRUE(WierszKolejno(t, p.wiersz)) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Strona 1 z 1"))) << t.toStdString();
        // The paper the catalogue gives: landscape pages are wider than tall.
        const QString info = testsupport::RunTool(QStringLiteral("pdfinfo"), {pdf});
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
        ASSERT_TRUE(m.hasMatch());
        const bool poziomo = m.captured(1).toDouble() > m.captured(2).toDouble();
        QString papier;
        for (const reports::SzablonKatalogu& s : reports::ZnajdzKod(QString::fromLatin1(p.kod))->szablony)
            if (s.nazwa == QString::fromLatin1(p.szablon)) papier = s.papier;
        EXPECT_EQ(poziomo, papier == u"A4<->") << papier.toStdString();
        if (rapPrint* okno = rapPrint::Instance()) okno->close();
    }
}

// A bill and its contract saved without a payment form, marker, income source or the contractor's
// tax office print as any other: the empty reference prints empty, and the lists of documents
// print every row of the register with the totals of the list window's sum row.
TEST_F(StatementsTest, DocumentsWithoutOptionalReferencesArePrintedAndCounted) {
    const QString bez = QStringLiteral("2/05/2024");
    const QString tresc = QStringLiteral("Zleceniobiorca wykona projekt wnętrz biura.");
    db().Execute(QStringLiteral("UPDATE umumo SET Indfpl = NULL, UmoTresc = ? WHERE Indrum = ? And Numer = ?"),
                 {tresc, rejestr1, bez});
    db().Execute(QStringLiteral("UPDATE umrch SET Indfpl = NULL, Indwks = NULL, Indgum = NULL WHERE Indrum = ? And numer = ?"),
                 {rejestr1, bez});
    db().Execute(QStringLiteral("UPDATE swbio SET Indusk = NULL WHERE Indbio = (SELECT Indbio FROM umumo WHERE Numer = ?)"),
                 {bez});
    const QString forma = Wartosc(QStringLiteral("SELECT Nazwa FROM swfpl WHERE Indfpl = (SELECT Indfpl FROM umrch "
                                                 "WHERE numer = '1/05/2024')"))
                              .toString();
    ASSERT_FALSE(forma.isEmpty());
    const auto kwota = [](const QVariant& v) { return dao::ToCurrency(v).value_or(dao::Currency()).format(2, u",", u" ", u"-"); };
    // The list window's sum row over the register: its amount columns asked for.
    const auto sumy = [&](const lists::Zapytanie& z, std::initializer_list<int> kolumny) {
        auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
        QStringList w{QStringLiteral("Razem:")};
        for (const int k : kolumny) w << kwota(rs->Get(k));
        rs->Close();
        return w;
    };
    lists::Filtr rachunki, umowy;
    rachunki.Gdzie(QStringLiteral("umrch.Indrum = ?"), {rejestr1});
    umowy.Gdzie(QStringLiteral("umumo.Indrum = ?"), {rejestr1});
    const QStringList sumaRachunkow = sumy(bills::KarUMRCHSuma({rachunki}), {8, 10});
    const QStringList sumaUmow = sumy(contracts::KarUMUMOSuma({umowy}), {8});
    ASSERT_EQ(sumaRachunkow, (QStringList{"Razem:", "4 000,00", "3 200,00"}));

    const QVariantList rachunek{rejestr1, bez, QVariant::fromValue(dao::Currency::fromInteger(1600))};
    const QVariantList zwykly{rejestr1, QStringLiteral("1/05/2024"), QVariant::fromValue(dao::Currency::fromInteger(800))};
    const QList<std::tuple<int, QVariant, QString>> rejestr{{1, rejestr1, QStringLiteral("Rejestr")}};
    struct Przypadek {
        const char* kod;
        const char* szablon;
        QVariantList dokument;
        QList<QStringList> wiersze;  // lines of the printout, each its words in this order
        const char* wRejestrze;      // the register's documents, each on a line with its amounts
    };
    const QList<Przypadek> przypadki = {
        {"DOKRS", "rapDOKRS1", rachunek, {{bez}, {"Forma płatności: Termin:"}}, nullptr},
        {"DOKRS", "rapDOKRS2", rachunek, {{bez}, {tresc}, {"Forma płatności: Termin:"}}, nullptr},
        {"DOKRS", "rapDOKRS1", zwykly, {{"Forma płatności:", forma, "Termin:"}}, nullptr},
        {"RPRCH", "rapRPRCH1", {}, {sumaRachunkow}, "SELECT numer, WartBrutto, WartNetto FROM umrch WHERE Indrum = ?"},
        {"UMDOK", "rapUMUMO1", {}, {sumaUmow}, "SELECT Numer, WartBrutto FROM umumo WHERE Indrum = ?"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), nullptr,
                                   p.dokument.isEmpty() ? rejestr : QList<std::tuple<int, QVariant, QString>>{}, p.dokument);
        ASSERT_FALSE(pdf.isEmpty()) << (user_->messages().isEmpty() ? QString() : user_->messages().last().text).toStdString();
        const QString t = Tekst(pdf);
        for (const QStringList& w : p.wiersze)
            EXPECT_TRUE(WierszKolejno(t, w)) << w.join(u'|').toStdString() << "\n" << t.toStdString();
        if (p.wRejestrze) {
            auto rs = db().OpenRecordset(QString::fromLatin1(p.wRejestrze), dao::RecordsetType::ForwardOnly, {rejestr1});
            int ile = 0;
            for (; !rs->IsEOF(); rs->MoveNext(), ++ile) {
                QStringList w{rs->Get(0).toString()};
                for (int k = 1; k < rs->FieldCount(); ++k) w << kwota(rs->Get(k));
                EXPECT_TRUE(WierszKolejno(t, w)) << w.join(u'|').toStdString() << "\n" << t.toStdString();
            }
            rs->Close();
            EXPECT_GE(ile, 3);
        }
        if (rapPrint* o = rapPrint::Instance()) o->close();
    }
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// Bills whose sum looks ordinary: one of the 1 000,00 contract stored as a text, two of the other
// contract that cancel. Printed from the reports menu and from the contract list, those contracts
// print their unpaid amount empty and are named under the totals, in the list's order; every
// total of both entries covers the one contract left (the list's sum row shows the gross amount
// of all three), and the data export writes those cells empty.
TEST_F(StatementsTest, AContractOverABillItCannotReadPrintsItsUnpaidAmountEmptyAndNamed) {
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 'abc' WHERE numer = '1/05/2024'"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE numer = '2/05/2024'"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = -1e20 WHERE numer = '1/12/2023'"));
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok) "
                                "VALUES (?, '4/06/2024', '2024-06-10', 'RACH', '10/06/2024', 200, 'PIT-4', 6, 2024)"),
                 {rejestr1});
    lists::Filtr rejestr;
    rejestr.Gdzie(QStringLiteral("umumo.Indrum = ?"), {rejestr1});
    const lists::Zapytanie suma = contracts::KarUMUMOSuma({rejestr});
    auto rs = db().OpenRecordset(suma.sql, dao::RecordsetType::ForwardOnly, suma.params);
    const QString brutto = Kwota(rs->Get(8));
    rs->Close();
    ASSERT_EQ(brutto, QStringLiteral("3 500,00"));
    // By the paid sum, which the list shows empty for the two: they come first.
    Lista umowy(reports::ZapytanieUmow({rejestr}, QStringLiteral("10, 4"), QString()));
    const struct {
        const char* kod;
        QObject* lista;
        QList<std::tuple<int, QVariant, QString>> parametry;
    } wejscia[] = {
        {"UMDOK", nullptr, {{1, rejestr1, QStringLiteral("Rejestr")}}},
        {"UMUMO", &umowy, {}},
    };
    // Each row's last figure is its unpaid amount, or its gross amount when that is left empty.
    const struct {
        const char* numer;
        const char* koniec;
        bool pusty;
    } wiersze[] = {{"1/05/2024", " 1 000,00", true}, {"2/05/2024", " 2 000,00", true}, {"10/06/2024", " 500,00 300,00", false}};
    for (const auto& w : wejscia) {
        SCOPED_TRACE(w.kod);
        const QString pdf = Drukuj(QString::fromLatin1(w.kod), QStringLiteral("rapUMUMO2"), w.lista, w.parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString();
        const QString t = Tekst(pdf);
        const QStringList szczegoly = t.left(t.indexOf(QStringLiteral("Razem:"))).split(u'\n');
        qsizetype poprzedni = -1;
        for (const auto& r : wiersze) {
            const QString numer = QLatin1String(r.numer);
            const QStringList l = szczegoly.filter(
                QRegularExpression(QStringLiteral("^\\S+ ") + QRegularExpression::escape(numer) + QLatin1Char(' ')));
            ASSERT_EQ(l.size(), 1) << r.numer << "\n" << t.toStdString();
            EXPECT_TRUE(l[0].endsWith(QLatin1String(r.koniec))) << l[0].toStdString();
            EXPECT_GT(szczegoly.indexOf(l[0]), poprzedni) << r.numer << "\n" << t.toStdString();
            poprzedni = szczegoly.indexOf(l[0]);
        }
        EXPECT_TRUE(t.split(u'\n').contains(QStringLiteral("Razem: 500,00 300,00"))) << t.toStdString();
        const QString uwaga = t.mid(t.indexOf(QStringLiteral("Sumy nie obejmują"))).simplified();
        EXPECT_TRUE(uwaga.startsWith(QStringLiteral("Sumy nie obejmują kwot zapisanych poza zakresem"))) << t.toStdString();
        for (const auto& r : wiersze) EXPECT_EQ(uwaga.contains(QLatin1String(r.numer)), r.pusty) << uwaga.toStdString();

        const QString csv = dir_.file(QStringLiteral("umowy.csv"));
        QFile::remove(csv);
        exporter::SetFormatDefaults(exporter::Opcje(), exporter::kCsv, csv);
        exporter::Opcje().DiskFileName = csv;
        ASSERT_TRUE(rapPrint::Instance()->RepPrint(QStringLiteral("Export"), QStringLiteral("rapUMUMO2")));
        QFile plik(csv);
        ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
        const QStringList dane = QString::fromUtf8(plik.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
        for (const auto& r : wiersze) {
            const QStringList l = dane.filter(QLatin1Char('"') + QLatin1String(r.numer) + QLatin1Char('"'));
            ASSERT_EQ(l.size(), 1) << r.numer << "\n" << dane.join(u'\n').toStdString();
            EXPECT_EQ(l[0].endsWith(u','), r.pusty) << l[0].toStdString();
        }
        if (rapPrint* o = rapPrint::Instance()) o->close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// The yearly statement's income is the PIT-11's: revenue less costs. The tax base would be less
// by the social contributions and rounded bill by bill.
TEST_F(StatementsTest, YearlyStatementIncomeIsRevenueLessCosts) {
    const qint64 fpl = Wartosc(QStringLiteral("SELECT MIN(Indfpl) FROM swfpl")).toLongLong();
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, UbSpoPraWart, "
                                "PodKoszWart, PodPodstawa, PodZaliczka, WartNetto, PIT, Indfpl, miesiac, Rok) VALUES "
                                "(?, '1/03/2022', '2022-03-20', 'RACH', '1/05/2024', 6000, 822.60, 1035.48, 4142, "
                                "497, 4680.40, 'PIT-4', ?, 3, 2022)"),
                 {rejestr1, fpl});
    const QString pdf = Drukuj(QStringLiteral("UMROK"), QStringLiteral("rapUMROK1"), nullptr,
                               {{1, QVariant(), QString()}, {2, 2022, QStringLiteral("2022")}});
    ASSERT_FALSE(pdf.isEmpty());
    const QString t = Tekst(pdf);
    EXPECT_TRUE(WierszKolejno(t, {Nazwisko(QStringLiteral("1/05/2024")), "6 000,00", "1 035,48", "4 964,52", "497,00"}))
        << t.toStdString();
    EXPECT_TRUE(WierszKolejno(t, {"Razem wszystkie deklaracje:", "6 000,00", "1 035,48", "4 964,52"})) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("4 142,00"))) << t.toStdString();
}

TEST_F(StatementsTest, MonthlyStatementGroupsAContractorsBillsByDeclaration) {
    // The first contractor has bills under both declarations in May.
    const qint64 fpl = Wartosc(QStringLiteral("SELECT MIN(Indfpl) FROM swfpl")).toLongLong();
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, PodKoszWart, "
                                "PodZaliczka, PIT, Indfpl, miesiac, Rok) VALUES (?, '4/05/2024', '2024-05-20', 'RACH', "
                                "'1/05/2024', 250, 200, 50, 25, 'PIT-8A', ?, 5, 2024)"),
                 {rejestr1, fpl});
    const QString maj = QStringLiteral("05.2024");
    const QString pdf = Drukuj(QStringLiteral("UMMSC"), QStringLiteral("rapUMMSC1"), nullptr,
                               {{1, QVariant(), QString()}, {2, maj, maj}});
    ASSERT_FALSE(pdf.isEmpty());
    const QString t = Tekst(pdf);
    const QString jan = Nazwisko(QStringLiteral("1/05/2024"));
    EXPECT_EQ(t.count(jan), 2) << t.toStdString();
    EXPECT_TRUE(WierszKolejno(t, {"PIT-4", jan, "1 300,00"})) << t.toStdString();
    EXPECT_TRUE(WierszKolejno(t, {"PIT-8A", jan, "250,00"})) << t.toStdString();
    const QString maja = QStringLiteral(" FROM umrch WHERE Miesiac = 5 And Rok = 2024");
    for (const QString pit : {"PIT-4", "PIT-8A"}) {
        const QString suma = QStringLiteral(" And PIT = '") + pit + u'\'';
        EXPECT_TRUE(WierszKolejno(t, {QStringLiteral("Razem ") + pit,
                                      Kwota(Wartosc(QStringLiteral("SELECT sum(WartBrutto)") + maja + suma)),
                                      Kwota(Wartosc(QStringLiteral("SELECT sum(PodKoszWart)") + maja + suma)),
                                      Kwota(Wartosc(QStringLiteral("SELECT sum(PodZaliczka)") + maja + suma)),
                                      Kwota(Wartosc(QStringLiteral("SELECT sum(WartNetto)") + maja + suma))}))
            << pit.toStdString() << t.toStdString();
    }
    EXPECT_TRUE(WierszKolejno(t, {"Razem wszystkie deklaracje:", Kwota(Wartosc(QStringLiteral("SELECT sum(WartBrutto)") + maja)),
                                  Kwota(Wartosc(QStringLiteral("SELECT sum(WartNetto)") + maja))}))
        << t.toStdString();
}

TEST_F(StatementsTest, AccountingNoteCountsTheMonthsBillsInEachGrouping) {
    const QString maj = QStringLiteral("05.2024");
    const struct {
        QVariant rejestr;
        QString tekst;
    } przypadki[] = {{QVariant(), QStringLiteral("... (wszystkie)")}, {rejestr1, QStringLiteral("Rejestr")}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst.toStdString());
        const QString pdf =
            Drukuj(QStringLiteral("UMNOT"), QStringLiteral("rapUMNOT1"), nullptr, {{1, p.rejestr, p.tekst}, {2, maj, maj}});
        ASSERT_FALSE(pdf.isEmpty());
        const QString t = Tekst(pdf);
        const QString warunek = p.rejestr.isValid() ? QStringLiteral(" And Indrum = ") + p.rejestr.toString() : QString();
        const QString rachunki = QStringLiteral(" FROM umrch WHERE Miesiac = 5 And Rok = 2024") + warunek;
        const int ile = Wartosc(QStringLiteral("SELECT count(*)") + rachunki).toInt();
        const QString brutto = Kwota(Wartosc(QStringLiteral("SELECT sum(WartBrutto)") + rachunki));
        for (const QString grupa : {"wg rejestrów", "wg pracowników", "wg wyróżników", "wg rodzajów umów"})
            EXPECT_TRUE(t.contains(QStringLiteral("Zestawienie ") + grupa)) << grupa.toStdString();
        // Each of the four groupings closes with the month's count and gross amount.
        EXPECT_EQ(SumyNoty(t), WKazdejGrupie(ile, brutto)) << t.toStdString();
        if (rapPrint* o = rapPrint::Instance()) o->close();
    }
}

// The house layout of the thirteen: exactly their numbered sections, the style step's objects and
// the subtitle, and rows whose objects never run over one another (a long name is cut at its
// column, but for the accounting note's group names, which wrap).
TEST(StatementTemplates, HouseLayout) {
    const QStringList szablony{"rapUMUMO1", "rapUMUMO2", "rapUMUMO3", "rapUMRCH1", "rapUMRCH2", "rapUMRCH3", "rapRPRCH1",
                               "rapRPRCH2", "rapRPRCH3", "rapUMBIO1", "rapUMMSC1", "rapUMROK1", "rapUMNOT1"};
    const QStringList styl{"nagRap1", "nagRap2", "nagRap3",  "nagRap4",   "nagRap5",  "rapPakiet",
                           "picLogo", "boxNaglowek", "rapFiltr", "rapIdent", "ptyRejestr", "numStrona"};
    for (const QString& n : szablony) {
        SCOPED_TRACE(n.toStdString());
        report::Report r;
        r.Load(report::TemplatesFolder(), n);
        const int sekcje = QStringList{"rapUMBIO1", "rapUMMSC1", "rapUMROK1", "rapUMNOT1"}.contains(n) ? 7 : 5;
        QStringList numerowane;
        for (const auto& s : r.Sections())
            if (QRegularExpression(QStringLiteral("^Section\\d+$")).match(s->Name).hasMatch()) numerowane << s->Name;
        numerowane.sort();
        QStringList oczekiwane;
        for (int i = 1; i <= sekcje; ++i) oczekiwane << QStringLiteral("Section%1").arg(i);
        EXPECT_EQ(numerowane, oczekiwane);
        for (const QString& o : styl) EXPECT_TRUE(r.HasObject(o)) << o.toStdString();
        EXPECT_EQ(r.Sections(QStringLiteral("SectionTytul")).kind, report::SectionKind::PageHeader);
        for (const auto& s : r.Sections()) {
            const auto& obiekty = s->ReportObjects();
            for (size_t i = 0; i < obiekty.size(); ++i) {
                const report::ReportObject& a = *obiekty[i];
                if (a.type != report::ObjectType::Field && a.type != report::ObjectType::Summary) continue;
                // The note's group names: a name of its dictionaries can be longer than the column.
                EXPECT_EQ(a.CanGrow, n == u"rapUMNOT1" && a.Name == u"txtNazwa") << a.Name.toStdString();
                for (size_t j = i + 1; j < obiekty.size(); ++j) {
                    const report::ReportObject& b = *obiekty[j];
                    const bool poziomo = a.Left < b.Right() && b.Left < a.Right();
                    const bool pionowo = a.Top < b.Bottom() && b.Top < a.Bottom();
                    EXPECT_FALSE(poziomo && pionowo) << a.Name.toStdString() << " / " << b.Name.toStdString();
                }
            }
        }
    }
}

// An amount another program stored beyond the money range (a PIT-8A and a PIT-4 bill of May): the
// bill list prints its row without it and its totals leave it out; the statements leave the whole
// bill out of every sum, so Ewa's PIT-8A, that bill alone, prints no figure and no total. A line
// under the totals names the rows, or the statements' bills, left out.
TEST_F(StatementsTest, AnAmountBeyondTheRangePrintsEmptyAndTheTotalsSayTheyLeaveItOut) {
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE numer IN ('2/05/2024', '3/05/2024')"));
    const QString jan = Nazwisko(QStringLiteral("1/05/2024"));
    const QString ewa = Nazwisko(QStringLiteral("2/05/2024"));
    const QString maj = QStringLiteral("05.2024");
    // The statements sum the other bills of May whole: 1/05/2024 and the other register's R'1.
    const QString reszta = QStringLiteral(" FROM umrch WHERE Miesiac = 5 And Rok = 2024 And numer NOT IN ('2/05/2024', '3/05/2024')");
    const auto suma = [&](const char* kolumna) {
        return Kwota(Wartosc(QStringLiteral("SELECT sum(%1)").arg(QLatin1String(kolumna)) + reszta));
    };
    const QStringList pominiete{QStringLiteral("2/05/2024 ") + ewa, QStringLiteral("3/05/2024 ") + jan};
    const struct {
        const char* kod;
        const char* szablon;
        bool listaRachunkow;
        QList<std::tuple<int, QVariant, QString>> parametry;
        QList<QStringList> wiersze;  // each on one line of the printout
        QStringList bezKwot;         // lines that print no figure
        const char* zle;             // what must not be printed
    } przypadki[] = {
        {"UMMSC", "rapUMMSC1", false, {{1, QVariant(), QString()}, {2, maj, maj}},
         {{"Razem wszystkie deklaracje:", suma("WartBrutto"), suma("PodKoszWart"), suma("PodZaliczka"), suma("WartNetto")}},
         {QStringLiteral("PIT-8A ") + ewa, QStringLiteral("Razem PIT-8A")},
         "1 600,00"},
        {"UMROK", "rapUMROK1", false, {{1, QVariant(), QString()}, {2, 2024, QStringLiteral("2024")}},
         {{"Razem wszystkie deklaracje:", suma("WartBrutto"), suma("PodKoszWart")}},
         {ewa, QStringLiteral("Razem PIT-8A")},
         "1 600,00"},
        {"UMRCH", "rapUMRCH1", true, {}, {{"2/05/2024", "31.05.2024", ewa, "1 600,00"}}, {}, "2 000,00"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        Lista rachunki(rtest::ListaRachunkow(rejestr1));
        const int przed = int(user_->messages().size());
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon),
                                   p.listaRachunkow ? &rachunki : nullptr, p.parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString();
        EXPECT_EQ(int(user_->messages().size()), przed);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        const QString t = Tekst(pdf);
        for (const QStringList& w : p.wiersze) EXPECT_TRUE(WierszKolejno(t, w)) << w.join(u' ').toStdString() << "\n" << t.toStdString();
        for (const QString& w : p.bezKwot) EXPECT_TRUE(WierszBezKwot(t, w)) << w.toStdString() << "\n" << t.toStdString();
        for (const char* zle : {"E+", p.zle})
            EXPECT_FALSE(t.contains(QLatin1String(zle))) << zle << t.toStdString();
        const QString uwaga = t.mid(t.indexOf(QStringLiteral("Sumy nie obejmują"))).simplified();
        EXPECT_TRUE(uwaga.startsWith(QStringLiteral("Sumy nie obejmują kwot zapisanych poza zakresem"))) << t.toStdString();
        for (const QString& w : pominiete) EXPECT_TRUE(uwaga.contains(w)) << w.toStdString() << " " << uwaga.toStdString();
        if (rapPrint* okno = rapPrint::Instance()) okno->close();
    }
}

// Values whose sum looks ordinary: beside Ewa's PIT-8A bill of May two amounts beyond the range
// that cancel and a text, a text among Jan's PIT-4 costs and in the employer's contributions of the
// other register's bill (which only the accounting note sums). The statements judge each bill: one
// holding such a value is left out of every sum and named, the others count whole.
TEST_F(StatementsTest, ARowOverAValueItsSumHidesIsLeftOutAndNamed) {
    db().Execute(QStringLiteral("CREATE TEMP TABLE obce AS SELECT * FROM umrch WHERE numer = '2/05/2024'"));
    db().Execute(QStringLiteral("UPDATE obce SET WartNetto = NULL, PodKoszWart = NULL, PodZaliczka = NULL, UbSpoFirWart = NULL"));
    const std::pair<const char*, const char*> obce[] = {{"4/05/2024", "1e20"}, {"5/05/2024", "-1e20"}, {"6/05/2024", "'abc'"}};
    for (const auto& [numer, kwota] : obce) {
        db().Execute(QStringLiteral("UPDATE obce SET numer = ?, WartBrutto = %1").arg(QLatin1String(kwota)), {QLatin1String(numer)});
        db().Execute(QStringLiteral("INSERT INTO umrch SELECT * FROM obce"));
    }
    db().Execute(QStringLiteral("UPDATE umrch SET PodKoszWart = 'abc' WHERE numer = '3/05/2024'"));
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoFirWart = 'abc' WHERE numer = 'R''1'"));
    const QString jan = Nazwisko(QStringLiteral("1/05/2024"));
    const QString ewa = Nazwisko(QStringLiteral("2/05/2024"));
    const QString obcy = Nazwisko(QStringLiteral("O'Brien/1"));
    const QString maj = QStringLiteral("05.2024");
    const QStringList pominiete{QStringLiteral("3/05/2024 ") + jan, QStringLiteral("4/05/2024 ") + ewa,
                                QStringLiteral("5/05/2024 ") + ewa, QStringLiteral("6/05/2024 ") + ewa};
    const struct {
        const char* kod;
        const char* szablon;
        QList<std::tuple<int, QVariant, QString>> parametry;
        QList<QStringList> wiersze;  // each on one line of the printout
        QStringList pominiete;       // the bills the line under the totals names
        const char* zle;             // what a sum over those values would print, when it is sure
    } przypadki[] = {
        {"UMMSC", "rapUMMSC1", {{1, QVariant(), QString()}, {2, maj, maj}},
         {{"PIT-8A", ewa, "2 000,00", "400,00", "200,00", "1 600,00"}, {"Razem wszystkie deklaracje:", "4 500,00"}},
         pominiete,
         nullptr},
        {"UMROK", "rapUMROK1", {{1, QVariant(), QString()}, {2, 2024, QStringLiteral("2024")}},
         {{jan, "1 000,00", "200,00", "800,00"}, {"Razem wszystkie deklaracje:", "4 500,00"}},
         pominiete,
         "1 100,00"},
        {"UMNOT", "rapUMNOT1", {{1, QVariant(), QString()}, {2, maj, maj}},
         {},
         pominiete + QStringList{QStringLiteral("R'1 ") + obcy},
         nullptr},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), nullptr, p.parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        const QString t = Tekst(pdf);
        for (const QStringList& w : p.wiersze) EXPECT_TRUE(WierszKolejno(t, w)) << w.join(u' ').toStdString() << "\n" << t.toStdString();
        if (p.zle) {
            EXPECT_FALSE(t.contains(QLatin1String(p.zle))) << t.toStdString();
        }
        // Only 1/05/2024 and 2/05/2024 are whole in the note, in each of its four groupings.
        if (p.kod == QByteArray("UMNOT")) {
            EXPECT_EQ(SumyNoty(t), WKazdejGrupie(2, QStringLiteral("3 000,00"))) << t.toStdString();
        }
        const QString uwaga = t.mid(t.indexOf(QStringLiteral("Sumy nie obejmują"))).simplified();
        EXPECT_TRUE(uwaga.startsWith(QStringLiteral("Sumy nie obejmują kwot zapisanych poza zakresem"))) << t.toStdString();
        for (const QString& w : p.pominiete) EXPECT_TRUE(uwaga.contains(w)) << w.toStdString() << " " << uwaga.toStdString();
        if (rapPrint* okno = rapPrint::Instance()) okno->close();
    }
}

// One bill of May that the program cannot read among the four (3/05/2024 at 1e20): every total of
// the monthly and yearly statements and of each grouping of the accounting note covers the other
// three whole, and the bill is named by its number and contractor. Ewa's PIT-8A bill, alone in her
// groups, unreadable: her rows and the totals over it alone print no figure, never 0,00.
TEST_F(StatementsTest, ABillTheProgramCannotReadIsLeftOutOfEveryTotal) {
    const QString jan = Nazwisko(QStringLiteral("1/05/2024"));
    const QString ewa = Nazwisko(QStringLiteral("2/05/2024"));
    const QString maj = QStringLiteral("05.2024");
    const QList<std::tuple<int, QVariant, QString>> miesiac{{1, QVariant(), QString()}, {2, maj, maj}};
    const QList<std::tuple<int, QVariant, QString>> rok{{1, QVariant(), QString()}, {2, 2024, QStringLiteral("2024")}};
    const std::string bez3 = WKazdejGrupie(3, QStringLiteral("4 500,00"));
    const std::string bez2 = WKazdejGrupie(3, QStringLiteral("2 800,00"));
    const struct {
        const char* numer;  // the bill stored at 1e20
        QString wlasciciel;
        const char* kod;
        const char* szablon;
        QList<std::tuple<int, QVariant, QString>> parametry;
        QList<QStringList> wiersze;          // each on one line of the printout
        QStringList bezKwot;                 // lines that print no figure
        std::string sumyNoty;                // the note's four totals
    } przypadki[] = {
        {"3/05/2024", jan, "UMMSC", "rapUMMSC1", miesiac,
         {{"Razem PIT-4", "2 500,00"}, {"Razem PIT-8A", "2 000,00"}, {"Razem wszystkie deklaracje:", "4 500,00"}}, {}, {}},
        {"3/05/2024", jan, "UMROK", "rapUMROK1", rok,
         {{"Razem PIT-4", "2 500,00"}, {"Razem wszystkie deklaracje:", "4 500,00"}}, {}, {}},
        {"3/05/2024", jan, "UMNOT", "rapUMNOT1", miesiac, {}, {}, bez3},
        {"2/05/2024", ewa, "UMMSC", "rapUMMSC1", miesiac, {{"Razem wszystkie deklaracje:", "2 800,00"}},
         {QStringLiteral("PIT-8A ") + ewa, QStringLiteral("Razem PIT-8A")}, {}},
        {"2/05/2024", ewa, "UMROK", "rapUMROK1", rok, {{"Razem wszystkie deklaracje:", "2 800,00"}},
         {ewa, QStringLiteral("Razem PIT-8A")}, {}},
        {"2/05/2024", ewa, "UMNOT", "rapUMNOT1", miesiac, {}, {ewa}, bez2},
    };
    const QVariant brutto2 = Wartosc(QStringLiteral("SELECT WartBrutto FROM umrch WHERE numer = '2/05/2024'"));
    const QVariant brutto3 = Wartosc(QStringLiteral("SELECT WartBrutto FROM umrch WHERE numer = '3/05/2024'"));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.szablon) + " " + p.numer);
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = CASE numer WHEN ? THEN 1e20 WHEN '2/05/2024' THEN ? "
                                    "ELSE ? END WHERE numer IN ('2/05/2024', '3/05/2024')"),
                     {QLatin1String(p.numer), brutto2, brutto3});
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), nullptr, p.parametry);
        ASSERT_FALSE(pdf.isEmpty()) << errors_.join(u',').toStdString();
        const QString t = Tekst(pdf);
        for (const QStringList& w : p.wiersze) EXPECT_TRUE(WierszKolejno(t, w)) << w.join(u' ').toStdString() << "\n" << t.toStdString();
        for (const QString& w : p.bezKwot) EXPECT_TRUE(WierszBezKwot(t, w)) << w.toStdString() << "\n" << t.toStdString();
        if (!p.sumyNoty.empty()) {
            EXPECT_EQ(SumyNoty(t), p.sumyNoty) << t.toStdString();
        }
        const QString uwaga = t.mid(t.indexOf(QStringLiteral("Sumy nie obejmują"))).simplified();
        EXPECT_TRUE(uwaga.startsWith(QStringLiteral("Sumy nie obejmują kwot zapisanych poza zakresem"))) << t.toStdString();
        // That bill alone.
        EXPECT_TRUE(uwaga.contains(QStringLiteral("puste): ") + QLatin1String(p.numer) + u' ' + p.wlasciciel + u'.'))
            << uwaga.toStdString();
        if (rapPrint* okno = rapPrint::Instance()) okno->close();
    }
}

// A group's name longer than its column (an income source as the form words it) wraps in the
// note's row, never cut short.
TEST_F(StatementsTest, AccountingNotePrintsALongGroupNameWhole) {
    db().Execute(QStringLiteral("UPDATE swgum SET nazwa = 'Działalność wykonywana osobiście' WHERE Indgum = "
                                "(SELECT Indgum FROM umrch WHERE numer = '1/05/2024')"));
    ASSERT_EQ(Wartosc(QStringLiteral("SELECT count(*) FROM umrch, swgum WHERE umrch.Indgum = swgum.Indgum And Miesiac = 5 "
                                     "And Rok = 2024 And nazwa = 'Działalność wykonywana osobiście'"))
                  .toInt(),
              2);
    const QString maj = QStringLiteral("05.2024");
    const QString pdf =
        Drukuj(QStringLiteral("UMNOT"), QStringLiteral("rapUMNOT1"), nullptr, {{1, QVariant(), QString()}, {2, maj, maj}});
    ASSERT_FALSE(pdf.isEmpty());
    const QString t = Tekst(pdf);
    EXPECT_TRUE(WierszKolejno(t, {"Działalność wykonywana", "2", "1 300,00"})) << t.toStdString();
    const QStringList wiersze = t.split(u'\n');
    const qsizetype i = wiersze.indexOf(QRegularExpression(QStringLiteral("^Działalność wykonywana.*")));
    ASSERT_GE(i, 0) << t.toStdString();
    EXPECT_TRUE(wiersze[i].contains(QStringLiteral("osobiście")) ||
                (i + 1 < wiersze.size() && wiersze[i + 1] == QStringLiteral("osobiście")))
        << t.toStdString();
}

// Totals of eleven digits and more, wider than the note's columns, print whole in every column of
// every grouping's total row, never cut at the left to another figure.
TEST_F(StatementsTest, AccountingNotePrintsTotalsWiderThanItsColumnsWhole) {
    const char* const kolumny[] = {"WartBrutto", "UbSpoPraWart", "PodKoszWart", "PodPodstawa", "PodZaliczka",
                                   "UbZdPraWart", "PodZdroWart", "WartNetto", "UbSpoFirWart"};
    const QString maj = QStringLiteral(" WHERE Miesiac = 5 And Rok = 2024");
    for (const char* k : kolumny)
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = 9999999999.99 + 1000 * Rowid").arg(QLatin1String(k)) + maj);
    const QString okres = QStringLiteral("05.2024");
    const QString pdf =
        Drukuj(QStringLiteral("UMNOT"), QStringLiteral("rapUMNOT1"), nullptr, {{1, QVariant(), QString()}, {2, okres, okres}});
    ASSERT_FALSE(pdf.isEmpty());
    // Each total a run of its own: whole, on its line or on lines of its groups, apart from the next.
    const QString t = rtest::TekstTabeli(pdf);
    QStringList razem;
    for (const QString& wiersz : t.split(u'\n'))
        if (wiersz.startsWith(QStringLiteral("Razem "))) razem << wiersz + QStringLiteral("  ");
    ASSERT_EQ(razem.size(), 4) << t.toStdString();
    for (const char* k : kolumny) {
        const QString suma = Kwota(Wartosc(QStringLiteral("SELECT sum(%1) FROM umrch").arg(QLatin1String(k)) + maj));
        ASSERT_GE(suma.size(), 17) << k;
        for (const QString& wiersz : razem)
            EXPECT_TRUE(wiersz.contains(QStringLiteral("  ") + suma + QStringLiteral("  "))) << k << ": " << wiersz.toStdString();
    }
}

TEST_F(StatementsTest, AMonthWithoutBillsGivesTheNoDataMessage) {
    const QString pusty = QStringLiteral("01.2020");
    const int przed = int(user_->messages().size());
    EXPECT_TRUE(Drukuj(QStringLiteral("UMMSC"), QStringLiteral("rapUMMSC1"), nullptr,
                       {{1, QVariant(), QString()}, {2, pusty, pusty}})
                    .isEmpty());
    ASSERT_EQ(int(user_->messages().size()), przed + 1);
    EXPECT_EQ(user_->messages().last().text, QStringLiteral("Brak danych  - nie można utworzyć raportu."));
}

}  // namespace
