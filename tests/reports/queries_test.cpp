// Report queries on the demo company: every template's statement runs and gives the columns its
// template binds; documents, lists, parameters and months are bound values.
#include "fixture.h"
#include "support/dlugaoperacja.h"

#include "contractors/swbio.h"
#include "core/settings.h"
#include "core/errorshow.h"
#include "reports/catalogue.h"
#include "reports/listquery.h"
#include "reports/parameters.h"
#include "reports/queries.h"
#include "session/session.h"

namespace {

using namespace reports;
using rtest::Okno;
using rtest::ReportsTest;

// Sum columns shared by the monthly, yearly, note and tax-form statements, appended to several
// expected column lists below.
const QStringList kSumy = {"WartBrutto",  "UbSpoPraWart", "PodKoszWart", "PodPodstawa",
                           "PodZaliczka", "UbZdPraWart",  "PodZdroWart", "WartNetto"};
// The expected column names, in statement order, that the contractor-list templates produce. A
// name appears twice in the lists below wherever two of a statement's columns report the same
// name.
const QStringList kKontrahenci = {"indbio", "Aktywny", "nazwa",  "NIP",   "PESEL",    "NazwiskoImie", "Kod",
                                  "Miejscowosc", "Ulica", "Nrdom", "zawod", "Telefon", "Faks",  "Email",
                                  "Dataur", "Miejsceur", "Bank", "Rachunek", "Uwagi", "Indoso", "Indusk"};
const QStringList kUmowy = {"Indrum",  "Indumo",    "Symbol", "Numer",   "Data",   "Indbio",  "Nazbio",  "Przedmiot",
                            "WartBrutto", "Zaplacono", "DoZaplaty", "Nazwa", "Dniplat", "Terplat", "Dataod", "Datado",
                            "Obowiazki", "Uwagi", "Miesiac", "Rok", "Indoso", "wskzam"};
const QStringList kRachunki = {"Indrum", "Inddok", "Numer", "Data", "Numumo", "Indbio", "NazwiskoImie", "Przedmiot",
                               "WartBrutto", "PIT", "WartNetto", "WartBrutto", "Nazwa", "Dniplat", "Terplat",
                               "UbSpoPraWart", "PodKoszWart", "UbZdPraWart", "PodZaliczka", "UbSpoFirWart", "Uwagi",
                               "Miesiac", "Rok", "Indoso", "wskzam"};
// The standard bill statement carries both "Data" and "WartBrutto" twice, so the order of columns,
// not just the set, is compared.
const QStringList kRachunekStandardowy = {
    "Numer", "Data", "Numumo", "Data", "NIP", "Nazwisko", "Imie", "Dataur", "Kod", "Miejscowosc", "Ulica", "Nrdomu",
    "NrLokalu", "Kraj", "Wojewodztwo", "Powiat", "Gmina", "Poczta", "WartBrutto", "WartBrutto", "WartNetto",
    "UbEmPraWart", "UbRePraWart", "UbChPraWart", "UbSpoPraWart", "PodKoszWart", "PodPodstawa", "PodWartosc",
    "UbZdPraWart", "PodZdroWart", "PodZaliczka", "UbEmFirWart", "UbReFirWart", "UbWyFirWart", "UbFPFirWart",
    "UbFGFirWart", "UbSpoFirWart", "UmoTresc", "Nazwa", "Dniplat", "Terplat"};
const QStringList kZestawienie = {
    "Indrum", "Inddok", "Numer", "Data", "Numumo", "Data", "Dataod", "Datado", "Indbio", "NazwiskoImie", "Przedmiot",
    "WartBrutto", "PIT", "WartNetto", "WartBrutto", "Nazwa", "Dniplat", "Terplat", "UbSpoPraWart", "PodKoszWart",
    "PodWartosc", "UbZdPraWart", "PodZdroWart", "PodZaliczka", "UbSpoFirWart", "UbEmPraWart", "UbRePraWart",
    "UbChPraWart", "UbEmFirWart", "UbReFirWart", "UbWyFirWart", "UbFPFirWart", "UbFGFirWart", "Uwagi", "Miesiac", "Rok",
    "Indoso", "wskzam"};
// The PIT-11 statements give the worker's identity and address fields first, then the same sums as
// the monthly forms.
const QStringList kPit11 = QStringList{"Indbio", "NIP", "PESEL", "Nazwisko", "Imie", "Dataur", "Kraj", "Gmina",
                                       "Miejscowosc", "Wojewodztwo", "Powiat", "Ulica", "NrDomu", "NrLokalu", "Kod",
                                       "Poczta", "Identyfikator"} +
                           kSumy;

// The fixture runs the base setup, then Dokumenty(), then takes the smallest swbio key as bio1.
// The contractor codes and several filter cases use bio1 as "the chosen row".
class Zapytania : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        Dokumenty();
        bio1 = Wartosc(QStringLiteral("SELECT MIN(Indbio) FROM swbio")).toLongLong();
    }

    // The dialog of a code as the caller opens it, read back as a run reads it.
    void Przygotuj(Okno& okno, const QString& kod) {
        // parRap positions 1 and 2 carry the register and the document number as a caller passes
        // them. For SWBIO and WIBIO, position 1 is replaced by bio1's key as text, and a list
        // query sorted on column 6 is attached.
        okno.parRap[1] = rejestr1;
        okno.parRap[2] = QStringLiteral("1/05/2024");
        if (kod == u"SWBIO" || kod == u"WIBIO") {
            okno.listaZapytanie = ZapytanieKontrahentow({}, {}, QStringLiteral("6"), QString());
            okno.parRap[1] = QString::number(bio1);
        }
        if (kod == u"UMUMO") okno.listaZapytanie = rtest::ListaUmow(rejestr1);
        if (kod == u"UMRCH") okno.listaZapytanie = rtest::ListaRachunkow(rejestr1);
        Otworz(okno, kod);
        // The month sits in row 2 for UMMSC and UMNOT but in row 1 for PIT4 and PIT8A. It is set
        // to May 2024 as the value "5.2024" with the shown text "05.2024".
        if (kod == u"UMMSC" || kod == u"UMNOT") okno.siatka.Ustaw(2, QStringLiteral("5.2024"), QStringLiteral("05.2024"));
        if (kod == u"PIT4" || kod == u"PIT8A") okno.siatka.Ustaw(1, QStringLiteral("5.2024"), QStringLiteral("05.2024"));
        // Reads the grid back into the parameter array. Grid changes made after this call reach
        // the statement only if RapParamsGet is called again, which the tests below do.
        RapParamsGet(okno.siatka);
    }

    // Opens the statement forward-only with its bound values and collects the field names in
    // order. It then counts the rows by walking to EOF and closes the recordset. The count is
    // written only when a pointer is given.
    QStringList Pola(const ZapytanieRaportu& z, int* wiersze = nullptr) {
        auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
        QStringList pola;
        for (int i = 0; i < rs->FieldCount(); ++i) pola << rs->Field(i).name;
        int n = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) ++n;
        rs->Close();
        if (wiersze) *wiersze = n;
        return pola;
    }

    ZapytanieRaportu Sql(Okno& okno, const QString& szablon) { return RapSqlGet(okno, szablon); }

    qint64 bio1 = 0;
};

// Column names are compared without regard to case, since a statement may report "indbio" where
// the list says "Indbio".
QStringList male(QStringList l) {
    for (QString& s : l) s = s.toLower();
    return l;
}

TEST_F(Zapytania, EveryTemplateRunsWithItsColumns) {
    // rapWIBIO1 is expected to give every field of swbio followed by every field of swgzb, in the
    // order their table definitions list them.
    QStringList wszystkieB2;
    for (const char* t : {"swbio", "swgzb"}) {
        const std::optional<dao::TableDef> tabela = db().GetTableDef(QString::fromUtf8(t));
        ASSERT_TRUE(tabela) << t;
        for (const dao::FieldInfo& f : tabela->fields) wszystkieB2 << f.name;
    }
    const QHash<QString, QStringList> kolumny = {
        {"rapDOKUM1", {"UmoTresc"}},
        {"rapDOKRC1", {"RachTresc", "UmoTresc"}},
        {"rapDOKRC2", {"RachTresc", "UmoTresc"}},
        {"rapDOKRS1", kRachunekStandardowy},
        {"rapDOKRS2", kRachunekStandardowy},
        {"rapSWBIO1", kKontrahenci}, {"rapSWBIO2", kKontrahenci}, {"rapSWBIO3", kKontrahenci},
        {"rapSWBIO4", kKontrahenci}, {"rapSWBIO5", kKontrahenci},
        {"rapWIBIO1", wszystkieB2},
        {"rapKOBIO1", kKontrahenci}, {"rapKOBIO2", kKontrahenci},
        {"rapUMUMO1", kUmowy}, {"rapUMUMO2", kUmowy}, {"rapUMUMO3", kUmowy}, {"rapUMBIO1", kUmowy},
        {"rapUMRCH1", kRachunki}, {"rapUMRCH2", kRachunki}, {"rapUMRCH3", kRachunki},
        {"rapRPRCH1", kZestawienie}, {"rapRPRCH2", kZestawienie}, {"rapRPRCH3", kZestawienie},
        {"rapUMMSC1", QStringList{"PIT", "Indbio", "NazwiskoImie"} + kSumy},
        {"rapUMROK1", QStringList{"PIT", "Indbio", "NIP", "NazwiskoImie"} + kSumy + QStringList{"Dochod"}},
        {"rapUMNOT1", QStringList{"Rodzaj", "Ilosc", "Nazwa"} + kSumy + QStringList{"UbSpoFirWart"}},
        {"rapPIT412", kSumy}, {"rapPIT41", kSumy}, {"rapPIT42", kSumy},
        {"rapPIT8A12", kSumy}, {"rapPIT8A1", kSumy}, {"rapPIT8A2", kSumy},
        {"rapPIT8B12", kPit11}, {"rapPIT8B1", kPit11}, {"rapPIT8B2", kPit11}, {"rapPIT8B3", kPit11},
    };
    int sprawdzone = 0;
    // Each catalogue code is prepared once and then every one of its templates is run. Each
    // template must give a statement that is not stopped, a four-line heading with the demo
    // company on its second line, the expected columns and at least one row. The catalogue is
    // expected to hold 39 templates in all.
    for (const KodKatalogu& k : Katalog()) {
        Okno okno;
        Przygotuj(okno, k.kod);
        for (const SzablonKatalogu& s : k.szablony) {
            SCOPED_TRACE((k.kod + QLatin1Char(' ') + s.nazwa).toStdString());
            const ZapytanieRaportu z = Sql(okno, s.nazwa);
            ASSERT_FALSE(z.sql.isEmpty());
            EXPECT_FALSE(z.przerwane);
            EXPECT_EQ(z.naglowek.size(), 4);
            EXPECT_EQ(z.naglowek[1], QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o."));
            int wiersze = 0;
            ASSERT_TRUE(kolumny.contains(s.nazwa));
            EXPECT_EQ(male(Pola(z, &wiersze)), male(kolumny[s.nazwa]));
            EXPECT_GT(wiersze, 0);
            ++sprawdzone;
        }
    }
    EXPECT_EQ(sprawdzone, 39);
    EXPECT_TRUE(user_->messages().isEmpty());
}

TEST_F(Zapytania, NamesWithoutAStatement) {
    Okno okno;
    Przygotuj(okno, QStringLiteral("UMUMO"));
    // An unknown name, a lowercase name, a template that belongs to another code (rapUMRCH1 under
    // UMUMO) and the empty name all give no statement. None of them counts as stopped, and none
    // shows a message.
    for (const char* n : {"rapNIEMA", "rapumumo1", "rapUMRCH1", ""}) {
        const ZapytanieRaportu z = Sql(okno, QString::fromUtf8(n));
        EXPECT_TRUE(z.sql.isEmpty()) << n;
        EXPECT_FALSE(z.przerwane);
    }
    // A list template under another code.
    Przygotuj(okno, QStringLiteral("RPRCH"));
    EXPECT_TRUE(Sql(okno, QStringLiteral("rapUMUMO1")).sql.isEmpty());
    EXPECT_TRUE(user_->messages().isEmpty());
    // No company row: the heading is three empty lines.
    db().Execute(QStringLiteral("DELETE FROM dbfir"));
    // Without a company row the heading keeps its four-element shape with every line empty, so
    // naglowek[1] still exists.
    EXPECT_EQ(RapHeaderRead(db()), QStringList(4));
}

// The heading read by a printout on a file another user holds whole: the failure goes on to the
// printout's step (which waits for it and tells it), never empty heading lines printed as the
// company's.
TEST_F(Zapytania, AHeadingReadOnAFileHeldWholeIsPassedOnToThePrintoutsStep) {
    Okno okno;
    Przygotuj(okno, QStringLiteral("RPRCH"));
    testsupport::DlugaOperacja inny(db().Name());
    ASSERT_TRUE(inny.trzyma());
    // Both calls below run while krok is alive, as they would inside a printout's read step. Each
    // one throws DaoError instead of returning empty heading lines or an empty statement.
    const core::ReadStep krok;
    EXPECT_THROW(RapHeaderRead(db()), dao::DaoError);
    EXPECT_THROW(Sql(okno, QStringLiteral("rapRPRCH1")), dao::DaoError);
}

TEST_F(Zapytania, DocumentNumberWithApostrophe) {
    struct Przypadek {
        const char *kod, *szablon, *numer;
    };
    // Document numbers containing an apostrophe, in the second register, each find exactly one
    // row, since the number is bound rather than spliced into the SQL text.
    for (const Przypadek& p : {Przypadek{"DOKUM", "rapDOKUM1", "O'Brien/1"}, Przypadek{"DOKRC", "rapDOKRC2", "R'1"},
                               Przypadek{"DOKRS", "rapDOKRS1", "R'1"}}) {
        Okno okno;
        Przygotuj(okno, QString::fromUtf8(p.kod));
        okno.parRap[1] = rejestr2;
        okno.parRap[2] = QString::fromUtf8(p.numer);
        int wiersze = 0;
        Pola(Sql(okno, QString::fromUtf8(p.szablon)), &wiersze);
        EXPECT_EQ(wiersze, 1) << p.szablon;
    }
    // No document, or a register that is no number: a message and no statement.
    Okno okno;
    Przygotuj(okno, QStringLiteral("DOKUM"));
    // A register that is not a number, and then no register at all, each stop the run with an
    // empty statement. Each shows one message, so two messages in total.
    okno.parRap[1] = QStringLiteral("1 OR 1=1");
    const ZapytanieRaportu z = Sql(okno, QStringLiteral("rapDOKUM1"));
    EXPECT_TRUE(z.przerwane);
    EXPECT_TRUE(z.sql.isEmpty());
    okno.parRap[1] = std::nullopt;
    EXPECT_TRUE(Sql(okno, QStringLiteral("rapDOKUM1")).przerwane);
    EXPECT_EQ(user_->messages().size(), 2);
}

TEST_F(Zapytania, TamperedSortColumnGivesTheDefaultOrder) {
    const QString cap = QStringLiteral("Wydruk - Umowy wg dokumentów");
    // The remembered sort column carries extra SQL, so the run falls back to the template's own
    // order. The list still gives its four contracts, and swbio still has rows.
    core::RepReportKeySave(cap, QStringLiteral("Sortuj wg kolumny"), QStringLiteral("3; DROP TABLE swbio"));
    Okno okno;
    okno.caption = cap;
    Przygotuj(okno, QStringLiteral("UMDOK"));
    const ZapytanieRaportu z = Sql(okno, QStringLiteral("rapUMUMO1"));
    EXPECT_TRUE(z.sql.endsWith(QStringLiteral("ORDER BY umumo.rok, umumo.miesiac, Val(umumo.numer)")));
    int wiersze = 0;
    Pola(z, &wiersze);
    EXPECT_EQ(wiersze, 4);
    EXPECT_GT(Wiersze(QStringLiteral("SELECT * FROM swbio")), 0);
}

TEST_F(Zapytania, SortOrders) {
    struct Przypadek {
        const char *kod, *szablon, *kolumna, *kierunek, *koniec;
    };
    // Column 3 stands for a composite key of year, month and numeric value of the number, and DESC
    // is applied to each part of it. Column 9 becomes the expression umumo.WartBrutto. On RPRCH,
    // "10 DESC" stays positional with column 4 appended as a tie-breaker, while column 3 ASC gives
    // the composite with no direction word.
    const Przypadek przypadki[] = {
        {"UMDOK", "rapUMUMO1", "3", "DESC", "ORDER BY umumo.rok DESC, umumo.miesiac DESC, Val(umumo.numer) DESC"},
        // A column by its expression, as the paid and unpaid sums print exact as texts.
        {"UMDOK", "rapUMUMO1", "9", "ASC", "ORDER BY umumo.WartBrutto ASC"},
        {"RPRCH", "rapRPRCH1", "10", "DESC", "ORDER BY 10 DESC,4"},
        {"RPRCH", "rapRPRCH1", "3", "ASC", "ORDER BY umrch.rok, umrch.miesiac, Val(umrch.numer)"},
    };
    for (const Przypadek& p : przypadki) {
        Okno okno;
        Przygotuj(okno, QString::fromUtf8(p.kod));
        // The sort column is row 7 of the UMDOK grid and row 8 of the RPRCH grid, and the
        // direction always sits in the row after it.
        const int wiersz = p.kod == QByteArray("UMDOK") ? 7 : 8;
        okno.siatka.Ustaw(wiersz, QString::fromUtf8(p.kolumna));
        okno.siatka.Ustaw(wiersz + 1, QString::fromUtf8(p.kierunek));
        RapParamsGet(okno.siatka);
        const ZapytanieRaportu z = Sql(okno, QString::fromUtf8(p.szablon));
        EXPECT_TRUE(z.sql.endsWith(QString::fromUtf8(p.koniec))) << z.sql.right(80).toStdString();
        int wiersze = 0;
        Pola(z, &wiersze);
        EXPECT_GT(wiersze, 0);
    }
}

// Filters of the parameters select the rows; "Do daty" takes in its whole day.
TEST_F(Zapytania, ParameterFiltersSelectRows) {
    Okno okno;
    Przygotuj(okno, QStringLiteral("UMDOK"));
    okno.siatka.Ustaw(3, QDate(2024, 5, 20));  // the contract of 20 May has a time of day
    RapParamsGet(okno.siatka);
    // Only the "Do daty" limit is set, so the description holds just that limit, and the three
    // contracts up to and including 20 May are found.
    ZapytanieRaportu z = Sql(okno, QStringLiteral("rapUMUMO1"));
    int wiersze = 0;
    Pola(z, &wiersze);
    EXPECT_EQ(wiersze, 3);
    EXPECT_EQ(z.opis, QStringLiteral("Do daty <= 20.05.2024"));

    // Paid-out dates through DateValue of the stored due date.
    Przygotuj(okno, QStringLiteral("RPRCH"));
    // A paid-out range from 4 to 10 June, compared against the due date.
    okno.siatka.Ustaw(4, QDate(2024, 6, 4));
    okno.siatka.Ustaw(5, QDate(2024, 6, 10));
    RapParamsGet(okno.siatka);
    Pola(Sql(okno, QStringLiteral("rapRPRCH1")), &wiersze);
    EXPECT_EQ(wiersze, 3);  // due 4 June (25 May + 10) and 10 June twice

    // The contractor list's statement for one contractor (PIT-11 of one worker).
    Przygotuj(okno, QStringLiteral("PIT8B"));
    // Row 2 of PIT8B takes a contractor key, here bio1 with a placeholder text, and narrows the
    // statement to that one worker's row.
    okno.siatka.Ustaw(2, bio1, QStringLiteral("x"));
    RapParamsGet(okno.siatka);
    Pola(Sql(okno, QStringLiteral("rapPIT8B1")), &wiersze);
    EXPECT_EQ(wiersze, 1);
}

TEST_F(Zapytania, ConditionThatCannotBeBuiltStopsTheRun) {
    Okno okno;
    Przygotuj(okno, QStringLiteral("PIT8B"));
    // A year typed in words cannot be bound as a number. The run stops with an empty statement and
    // one message naming the "Rok" parameter.
    okno.siatka.Ustaw(1, QStringLiteral("dwa tysiące"));
    RapParamsGet(okno.siatka);
    const ZapytanieRaportu z = Sql(okno, QStringLiteral("rapPIT8B12"));
    EXPECT_TRUE(z.przerwane);
    EXPECT_TRUE(z.sql.isEmpty());
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_TRUE(user_->messages()[0].text.contains(QStringLiteral("Rok")));
}

TEST_F(Zapytania, MonthThatIsNoMonthIsRefused) {
    struct Przypadek {
        const char *kod, *szablon;
        int wiersz;
    };
    for (const Przypadek& p : {Przypadek{"PIT4", "rapPIT41", 1}, Przypadek{"PIT8A", "rapPIT8A1", 1},
                               Przypadek{"UMMSC", "rapUMMSC1", 2}, Przypadek{"UMNOT", "rapUMNOT1", 2}}) {
        // Each text is refused as a month: "00.0" has month 0, "abc" is not a number, "13.2024"
        // has month 13, and "5" has no year.
        for (const char* tekst : {"00.0", "abc", "13.2024", "5"}) {
            // A fresh responder for each case, so each refusal must produce exactly one message of
            // its own.
            user_ = std::make_shared<ui::ScriptedResponder>();
            ui::install(user_);
            Okno okno;
            Przygotuj(okno, QString::fromUtf8(p.kod));
            okno.siatka.Ustaw(p.wiersz, QString::fromUtf8(tekst), QString::fromUtf8(tekst));
            RapParamsGet(okno.siatka);
            const ZapytanieRaportu z = Sql(okno, QString::fromUtf8(p.szablon));
            EXPECT_TRUE(z.przerwane) << p.szablon << " " << tekst;
            EXPECT_TRUE(z.sql.isEmpty());
            ASSERT_EQ(user_->messages().size(), 1);
            EXPECT_TRUE(user_->messages()[0].text.contains(QStringLiteral("Miesiąc")));
        }
    }
    // A missing position: a message, no statement.
    Okno okno;
    // The code is set but the parameter array holds no month position, so the run still stops
    // instead of building a statement.
    okno.masSzab = QStringLiteral("UMMSC");
    RapParamsClear();
    EXPECT_TRUE(Sql(okno, QStringLiteral("rapUMMSC1")).przerwane);
}

TEST_F(Zapytania, TaxFormsOfAMonthAndYear) {
    Okno okno;
    Przygotuj(okno, QStringLiteral("PIT4"));
    okno.siatka.Ustaw(1, QStringLiteral("3.2024"), QStringLiteral("03.2024"));
    RapParamsGet(okno.siatka);
    // March 2024 has no bills. The statement aggregates without grouping, so it still gives one
    // row, and its sums are null.
    ZapytanieRaportu z = Sql(okno, QStringLiteral("rapPIT412"));
    auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_TRUE(dao::IsNull(rs->Get(QStringLiteral("WartBrutto"))));  // one row of empty sums
    rs->Close();

    // Preparing again resets the month to May 2024. The PIT-4 bills then add up to 2800 and the
    // PIT-8A bills to 2000.
    Przygotuj(okno, QStringLiteral("PIT4"));
    z = Sql(okno, QStringLiteral("rapPIT412"));
    EXPECT_EQ(Wartosc(z.sql, z.params).toDouble(), 2800.0);  // 1000 + 1500 + 300
    Przygotuj(okno, QStringLiteral("PIT8A"));
    z = Sql(okno, QStringLiteral("rapPIT8A1"));
    EXPECT_EQ(Wartosc(z.sql, z.params).toDouble(), 2000.0);

    // A year without PIT-4 bills gives no rows.
    Przygotuj(okno, QStringLiteral("PIT8B"));
    // PIT-8B is built from PIT-4 bills, so a year with no such bills gives no rows at all, not a
    // row of empty sums.
    okno.siatka.Ustaw(1, 2022);
    RapParamsGet(okno.siatka);
    int wiersze = -1;
    Pola(Sql(okno, QStringLiteral("rapPIT8B12")), &wiersze);
    EXPECT_EQ(wiersze, 0);
}

// The note's four groupings each add up to the month's bills, a bill with another program's
// marker included; with the register filter, to that register's bills.
TEST_F(Zapytania, AccountingNoteGroupingsAddUp) {
    // Runs once without a register filter and once with the first register. May 2024 holds four
    // bills in all, three of them in that register.
    for (const std::optional<qint32>& rej : {std::optional<qint32>(), std::optional<qint32>(rejestr1)}) {
        Okno okno;
        Przygotuj(okno, QStringLiteral("UMNOT"));
        if (rej) okno.siatka.Ustaw(1, *rej, QStringLiteral("R"));
        RapParamsGet(okno.siatka);
        const ZapytanieRaportu z = Sql(okno, QStringLiteral("rapUMNOT1"));
        const int rachunki =
            Wartosc(QStringLiteral("SELECT count(*) FROM umrch WHERE miesiac = 5 AND Rok = 2024") +
                        (rej ? QStringLiteral(" AND Indrum = ") + QString::number(*rej) : QString()))
                .toInt();
        EXPECT_EQ(rachunki, rej ? 3 : 4);
        QHash<QString, int> ile;
        QHash<QString, double> brutto;
        QStringList bezWyroznika;
        auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
        // Totals the counts and gross values per grouping, and separately collects the counts of
        // the "by marker" rows named " - ".
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString rodzaj = rs->Get(QStringLiteral("Rodzaj")).toString();
            ile[rodzaj] += rs->Get(QStringLiteral("Ilosc")).toInt();
            brutto[rodzaj] += rs->Get(QStringLiteral("WartBrutto")).toDouble();
            if (rodzaj == u"wg wyróżników" && rs->Get(QStringLiteral("Nazwa")).toString() == u" - ")
                bezWyroznika << QString::number(rs->Get(QStringLiteral("Ilosc")).toInt());
        }
        rs->Close();
        // Every one of the four groupings must count every bill and reach the full gross sum: 4800
        // in all, or 3300 in the first register.
        ASSERT_EQ(ile.size(), 4);
        for (auto it = ile.begin(); it != ile.end(); ++it) {
            EXPECT_EQ(it.value(), rachunki) << it.key().toStdString();
            EXPECT_EQ(brutto[it.key()], rej ? 3300.0 : 4800.0) << it.key().toStdString();
        }
        // Without a marker and with the other program's marker.
        EXPECT_EQ(bezWyroznika, QStringList({rej ? QStringLiteral("1") : QStringLiteral("2")}));
    }
}

// Statements sorted by the worker's name follow Polish order: a surname with a Polish first letter
// or written small stands among the others, not after "Z".
TEST_F(Zapytania, StatementsSortNamesInPolishOrder) {
    // bio2 and bio3 are the next two contractor keys after bio1 in key order.
    const qint64 bio2 = Wartosc(QStringLiteral("SELECT MIN(Indbio) FROM swbio WHERE Indbio > ?"), {bio1}).toLongLong();
    const qint64 bio3 = Wartosc(QStringLiteral("SELECT MIN(Indbio) FROM swbio WHERE Indbio > ?"), {bio2}).toLongLong();
    const auto nazwisko = [&](qint64 bio, const char* n) {
        db().Execute(QStringLiteral("UPDATE swbio SET Nazwisko = ?, Imie = 'Jan' WHERE Indbio = ?"), {QString::fromUtf8(n), bio});
    };
    nazwisko(bio1, "Łukasik");
    nazwisko(bio2, "Wiśniewski");
    nazwisko(bio3, "adamski");
    // The expected Polish order: the lowercase "adamski" comes first, and "Łukasik" stands between
    // L and M rather than after Z.
    const QStringList polski = {"adamski Jan", "Łukasik Jan", "Wiśniewski Jan"};
    // The names of a statement in its order, each once, optionally only the rows of one declaration.
    const auto kolejnosc = [&](const ZapytanieRaportu& z, const QString& kolumna, const QString& pit = QString()) {
        QStringList nazwy;
        auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            if (!pit.isEmpty() && rs->Get(QStringLiteral("PIT")).toString() != pit) continue;
            const QString n = rs->Get(kolumna).toString();
            if (polski.contains(n) && (nazwy.isEmpty() || nazwy.last() != n)) nazwy << n;
        }
        rs->Close();
        return nazwy;
    };
    const struct {
        const char *kod, *szablon, *kolumna;
        int wiersz;  // the sort parameter's row, or 0 for a statement with an order of its own
        const char *sortuj, *pit;
    } przypadki[] = {
        {"RPRCH", "rapRPRCH1", "NazwiskoImie", 8, "10", ""},
        {"UMROK", "rapUMROK1", "NazwiskoImie", 0, "", "PIT-4"},
    };
    for (const auto& p : przypadki) {
        Okno okno;
        Przygotuj(okno, QString::fromUtf8(p.kod));
        // RPRCH is sorted through its sort parameter, column 10 ascending. UMROK has no sort row
        // and relies on its own order.
        if (p.wiersz > 0) {
            okno.siatka.Ustaw(p.wiersz, QString::fromUtf8(p.sortuj));
            okno.siatka.Ustaw(p.wiersz + 1, QStringLiteral("ASC"));
            RapParamsGet(okno.siatka);
        }
        const ZapytanieRaportu z = Sql(okno, QString::fromUtf8(p.szablon));
        // The yearly form's rows are those of PIT-4, which the third worker has only in another year.
        const QStringList oczekiwane = p.kod == QByteArray("UMROK") ? QStringList{"adamski Jan", "Łukasik Jan"} : polski;
        EXPECT_EQ(kolejnosc(z, QString::fromUtf8(p.kolumna), QString::fromUtf8(p.pit)), oczekiwane) << p.szablon;
    }
}

TEST_F(Zapytania, ContractorsOfTheListAndTheChosenRow) {
    // The list filtered by the first contractor's town; his office is elsewhere.
    const QString miasto = Wartosc(QStringLiteral("SELECT Miejscowosc FROM swbio WHERE Indbio = ?"), {bio1}).toString();
    // The town of the tax office that bio1 is assigned to, which rapKOBIO2 prints in place of the
    // contractor's own town.
    const QString urzad =
        Wartosc(QStringLiteral("SELECT swusk.Miejscowosc FROM swusk, swbio WHERE swusk.Indusk = swbio.Indusk AND "
                               "swbio.Indbio = ?"),
                {bio1})
            .toString();
    contractors::SzybkiFiltr sf;
    sf.miejscowosc = miasto;
    const lists::Filtr szybki = contractors::FiltrKartoteki(sf);
    // The quick filter matches towns starting with bio1's town, using the * wildcard. The assert
    // makes sure the filter actually leaves some contractors out.
    const int wMiescie = Wiersze(QStringLiteral("SELECT * FROM swbio WHERE Miejscowosc LIKE ?"), {miasto + u'*'});
    const int wszyscy = Wiersze(QStringLiteral("SELECT * FROM swbio"));
    ASSERT_GT(wszyscy, wMiescie);

    struct Przypadek {
        const char *szablon, *zakres;
        int wiersze;
    };
    // "W" gives the list's filtered rows and "Z" gives only the chosen row, bio1, in each of the
    // three templates.
    const Przypadek przypadki[] = {
        {"rapWIBIO1", "W", wMiescie}, {"rapWIBIO1", "Z", 1}, {"rapKOBIO1", "W", wMiescie},
        {"rapKOBIO1", "Z", 1},        {"rapKOBIO2", "W", wMiescie}, {"rapKOBIO2", "Z", 1},
    };
    for (const Przypadek& p : przypadki) {
        Okno okno;
        okno.listaZapytanie = ZapytanieKontrahentow(szybki, {}, QStringLiteral("6 DESC"), szybki.opis);
        okno.parRap[1] = QString::number(bio1);
        Otworz(okno, QStringLiteral("WIBIO"));
        okno.siatka.Ustaw(1, QString::fromUtf8(p.zakres));
        RapParamsGet(okno.siatka);
        const ZapytanieRaportu z = Sql(okno, QString::fromUtf8(p.szablon));
        SCOPED_TRACE(std::string(p.szablon) + " " + p.zakres);
        int wiersze = 0;
        Pola(z, &wiersze);
        EXPECT_EQ(wiersze, p.wiersze);
        auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // rapKOBIO2 reports the office's town for bio1. The other templates report each
            // contractor's own town, which under the filter is always bio1's town.
            if (p.szablon == QByteArray("rapKOBIO2")) {
                if (rs->Get(QStringLiteral("indbio")).toLongLong() == bio1) {
                    EXPECT_EQ(rs->Get(QStringLiteral("Miejscowosc")).toString(), urzad);
                }
            } else {
                EXPECT_EQ(rs->Get(QStringLiteral("Miejscowosc")).toString(), miasto);
            }
        }
        rs->Close();
        if (p.szablon == QByteArray("rapWIBIO1")) { EXPECT_EQ(z.opis, szybki.opis); }
    }

    // "Z" with a row key that is no number: a message, no statement.
    Okno okno;
    okno.listaZapytanie = ZapytanieKontrahentow(szybki, {}, QStringLiteral("6"), QString());
    // A chosen-row key that is not a number, asked for with "Z", stops the run with no statement.
    okno.parRap[1] = QStringLiteral("1; DELETE FROM swbio");
    Otworz(okno, QStringLiteral("WIBIO"));
    RapParamsGet(okno.siatka);
    const ZapytanieRaportu z = Sql(okno, QStringLiteral("rapKOBIO1"));
    EXPECT_TRUE(z.przerwane);
    EXPECT_TRUE(z.sql.isEmpty());
}

// A list printout keeps the list's query as it stood when it was asked for once the window is gone.
TEST_F(Zapytania, ListClosedAfterTheDialogOpened) {
    std::optional<ZapytanieListy> okno = ZapytanieKontrahentow({}, {}, QStringLiteral("1"), QStringLiteral("Grupa = A; "));
    // ZrodloListy reads the list's query through the lambda, so changes are seen while the
    // optional holds a value. Once the optional is emptied, Czytaj still gives the query with
    // "Grupa = B", the one read earlier. Its full statement is the contractor list's SQL plus "
    // ORDER BY 1", taken from the sort argument "1".
    ZrodloListy zrodlo([&] { return okno; });
    okno->FiltrOpis = QStringLiteral("Grupa = B; ");
    EXPECT_EQ(zrodlo.Czytaj().FiltrOpis, QStringLiteral("Grupa = B; "));
    okno.reset();
    const ZapytanieListy z = zrodlo.Czytaj();
    EXPECT_EQ(z.FiltrOpis, QStringLiteral("Grupa = B; "));
    EXPECT_FALSE(z.Pusta());
    EXPECT_EQ(z.Pelne().sql, contractors::KarSWBIOSql() + QStringLiteral(" ORDER BY 1"));
}

}  // namespace

namespace {

// One row per declaration kind and contractor.
TEST_F(Zapytania, MonthlyStatementByDeclarationKind) {
    // Adds a 100 PIT-8A bill to contract 1/05/2024 in May 2024, copying its register and payment
    // form from that contract. The first worker then gets one row per declaration kind: his PIT-4
    // total of 1300 and the new 100.
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, Indfpl, miesiac, "
                                "Rok) SELECT Indrum, '4/05/2024', '2024-05-20', 'RACH', '1/05/2024', 100, 'PIT-8A', "
                                "Indfpl, 5, 2024 FROM umumo WHERE Numer = '1/05/2024'"));
    Okno okno;
    Przygotuj(okno, QStringLiteral("UMMSC"));
    const ZapytanieRaportu z = Sql(okno, QStringLiteral("rapUMMSC1"));
    QStringList wiersze;
    auto rs = db().OpenRecordset(z.sql, dao::RecordsetType::ForwardOnly, z.params);
    for (; !rs->IsEOF(); rs->MoveNext())
        if (rs->Get(QStringLiteral("Indbio")).toLongLong() == bio1)
            wiersze << rs->Get(QStringLiteral("PIT")).toString() + QLatin1Char(' ') +
                           QString::number(rs->Get(QStringLiteral("WartBrutto")).toDouble());
    rs->Close();
    EXPECT_EQ(wiersze, QStringList({"PIT-4 1300", "PIT-8A 100"}));
}

// A document number compared through its sortable key (year, month, number).
TEST_F(Zapytania, DocumentNumberCondition) {
    RapParamsClear();
    // A NUMDOK parameter compares document numbers of umrch in the first register through their
    // sortable key. For example, "2/05/2024" becomes year 2024, month 05 and number 00002, giving
    // "20240500002". With ">=", this matches 2/05 and 3/05.
    RapParamAdd(false, QStringLiteral("Od numeru"), kWhere, QStringLiteral("TEXT"), QVariant(QStringLiteral("2/05/2024")),
                QStringLiteral("NUMDOK"), 0, QString(), QStringLiteral(">="), QString(), QString(), 0, 0, rejestr1,
                QStringLiteral("umrch"), QStringLiteral("swrum"));
    QString W, O, D;
    dao::Params Wp;
    ASSERT_TRUE(RapParamsWhere(QString(), W, Wp, O, D));
    EXPECT_EQ(Wp, dao::Params({QStringLiteral("20240500002")}));
    EXPECT_EQ(Wiersze(QStringLiteral("SELECT * FROM umrch WHERE ") + W, Wp), 2);  // 2/05 and 3/05 of May 2024
    // A number the register does not hold makes no condition.
    (*RapParametry())[1].Wartosc = QStringLiteral("99/05/2024");
    W.clear();
    Wp.clear();
    ASSERT_TRUE(RapParamsWhere(QString(), W, Wp, O, D));
    EXPECT_TRUE(W.isEmpty());
}

// A document number that could not be read for any other reason (a number beyond the sequence
// numbers, a table the numbering does not know) is no number the register lacks either: the
// condition is refused naming the parameter, never dropped.
TEST_F(Zapytania, ADocumentNumberThatCannotBeReadRefusesItsConditionNamingIt) {
    // Inserts a bill whose number is beyond the range of sequence numbers.
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, Indfpl, miesiac, "
                                "Rok) SELECT Indrum, '3000000000/05/2024', '2024-05-20', 'RACH', '1/05/2024', 100, "
                                "'PIT-4', Indfpl, 5, 2024 FROM umumo WHERE Numer = '1/05/2024'"));
    const struct {
        const char* numer;
        const char* tabela;
    } przypadki[] = {{"3000000000/05/2024", "umrch"}, {"2/05/2024", "umrchx"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tabela);
        RapParamsClear();
        RapParamAdd(false, QStringLiteral("Od numeru"), kWhere, QStringLiteral("TEXT"), QVariant(QString::fromLatin1(p.numer)),
                    QStringLiteral("NUMDOK"), 0, QString(), QStringLiteral(">="), QString(), QString(), 0, 0, rejestr1,
                    QString::fromLatin1(p.tabela), QStringLiteral("swrum"));
        QString W, O, D, etykieta;
        dao::Params Wp;
        EXPECT_FALSE(RapParamsWhere(QString(), W, Wp, O, D, &etykieta));
        EXPECT_EQ(etykieta, QStringLiteral("Od numeru"));
        EXPECT_TRUE(W.isEmpty());
    }
}

// A document number read on a file another user holds whole is no number the register lacks: the
// condition is not dropped (the printout would hold every document), the failure goes on to the
// printout's step, which waits for it and tells it.
TEST_F(Zapytania, ADocumentNumberReadOnAFileHeldWholeIsPassedOnToThePrintoutsStep) {
    RapParamsClear();
    RapParamAdd(false, QStringLiteral("Od numeru"), kWhere, QStringLiteral("TEXT"), QVariant(QStringLiteral("2/05/2024")),
                QStringLiteral("NUMDOK"), 0, QString(), QStringLiteral(">="), QString(), QString(), 0, 0, rejestr1,
                QStringLiteral("umrch"), QStringLiteral("swrum"));
    QString W, O, D;
    dao::Params Wp;
    // Another user holds the whole database file while the number is read. With krok alive,
    // RapParamsWhere throws DaoError instead of returning without the condition.
    testsupport::DlugaOperacja inny(db().Name());
    ASSERT_TRUE(inny.trzyma());
    const core::ReadStep krok;
    EXPECT_THROW(RapParamsWhere(QString(), W, Wp, O, D), dao::DaoError);
}

}  // namespace
