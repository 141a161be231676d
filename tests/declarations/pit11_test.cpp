// PIT-11: the income rows of each layout on bills of the demo company, and whole yearly forms run
// as the print run runs them (query, template object of the year, program fields, page events) to
// PDF, read back page by page.
#include "pit11druk.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "support/dlugaoperacja.h"

#include <QFile>

#include <map>

using namespace declarations;

namespace {

using namespace pit11druk;
using Pit11Test = Pit11Druk;

// The office text that the first worker's first page is expected to show once Urzad(0, 1) has set
// it. The tests below search for it on the first page of a print.
const QString kUrsynow = QStringLiteral("Urząd Skarbowy Warszawa-Ursynów, 02-797 Warszawa, Wąwozowa 28");
// The second worker's first page is expected to show this text exactly when Urzad(1, ...) gives
// him office 2, and never when his office is null.
const QString kPruszkow = QStringLiteral("Urząd Skarbowy w Pruszkowie");

// Each case writes one layout member for one worker into its template and then checks every cell
// of that member. The listed cells must hold their text and the rest must be empty, so stale text
// left in a cell fails the case.
TEST_F(Pit11Test, IncomeRowsOfEachLayout) {
    // One bill of the case. zrodlo is a QVariant so that a bill with no source can be stored. pit
    // defaults to PIT-4. rokOdchylenie shifts the stored year away from the case's year.
    struct Rachunek {
        QVariant zrodlo;
        Kwoty kwoty;
        const char* pit = "PIT-4";
        int rokOdchylenie = 0;  // stored with another year
        bool rejestrB = false;
        bool drugaUmowa = false;
    };
    // Worked example for "2013 rows 8 and 81 share income and advance": txtDoch8 = (1000 − 200) +
    // (500 − 100) = 1 200,00 and txtZal8 = 144 + 72 = 216,00. Row 81 keeps only its own revenue
    // and cost cells.
    const struct {
        const char* opis;
        const pit11::Czlon& czlon;
        int rok;
        QList<Rachunek> rachunki;
        std::map<QString, QString> komorki;  // every other cell of the layout stays empty
    } przypadki[] = {
        {"2003 row 8 has no cost cell", pit11::kRodzaj2003, 2003, {{8, {"1000", "200", "0"}}},
         {{"txtPrzy8", "1 000,00"}, {"txtDoch8", "800,00"}, {"txtZal8", "0,00"}}},
        {"2013 rows 8 and 81 share income and advance", pit11::kRodzaj2013B, 2013,
         {{8, {"1000", "200", "144"}}, {81, {"500", "100", "72"}}},
         {{"txtPrzy8", "1 000,00"}, {"txtPrzy81", "500,00"}, {"txtKosz81", "100,00"}, {"txtDoch8", "1 200,00"},
          {"txtZal8", "216,00"}}},
        {"2013 row 81 alone", pit11::kRodzaj2013B, 2014, {{81, {"500", "100", "72"}}},
         {{"txtPrzy81", "500,00"}, {"txtKosz81", "100,00"}, {"txtDoch8", "400,00"}, {"txtZal8", "72,00"}}},
        {"2013 incomes of 8 and 81 add up to zero", pit11::kRodzaj2013B, 2015,
         {{8, {"100", "300", "0"}}, {81, {"300", "100", nullptr}}},
         {{"txtPrzy8", "100,00"}, {"txtPrzy81", "300,00"}, {"txtKosz81", "100,00"}}},
        {"several registers and contracts in one row", pit11::kRodzaj2007, 2009,
         {{6, {"600", "120", "50"}}, {6, {"400", "80", "30"}, "PIT-4", 0, false, true}, {6, {"1234.5", "0", "0"}, "PIT-4", 0, true}},
         {{"txtPrzy6", "2 234,50"}, {"txtKosz6", "200,00"}, {"txtDoch6", "2 034,50"}, {"txtZal6", "80,00"}}},
        {"no source, 0 and a number the layout lacks count nowhere", pit11::kRodzaj2003, 2003,
         {{QVariant(), {"10", "1", "1"}}, {0, {"20", "2", "2"}}, {11, {"30", "3", "3"}}, {81, {"40", "4", "4"}}},
         {}},
        {"81 before 2013 counts nowhere; row 12 has no cost cell", pit11::kRodzaj2007, 2011,
         {{81, {"40", "4", "4"}}, {12, {"50", "5", "5"}}}, {{"txtPrzy12", "50,00"}, {"txtDoch12", "45,00"}, {"txtZal12", "5,00"}}},
        {"rows 1 and 2 from 2013 only on page 1", pit11::kRodzaj2013A, 2014,
         {{1, {"3100", "111.25", "250"}}, {2, {"70", "0", "7"}}, {6, {"1500", "300", "108"}}},
         {{"txtPrzy1", "3 100,00"}, {"txtKosz1", "111,25"}, {"txtDoch1", "2 988,75"}, {"txtZal1", "250,00"},
          {"txtPrzy2", "70,00"}, {"txtDoch2", "70,00"}, {"txtZal2", "7,00"}}},
        {"PIT-8A bills and bills of another year count nowhere", pit11::kRodzaj2004, 2005,
         {{6, {"500", "100", "40"}, "PIT-8A"}, {7, {"500", "100", "40"}, "PIT-4", 1}}, {}},
        {"costs above revenue give a minus", pit11::kRodzaj2007, 2010, {{7, {"100", "250", "0"}}},
         {{"txtPrzy7", "100,00"}, {"txtKosz7", "250,00"}, {"txtDoch7", "-150,00"}, {"txtZal7", "0,00"}}},
        {"empty sums count as 0", pit11::kRodzaj2013B, 2016,
         {{6, {"500", nullptr, nullptr}}, {8, {"300", nullptr, nullptr}}},
         {{"txtPrzy6", "500,00"}, {"txtKosz6", "0,00"}, {"txtDoch6", "500,00"}, {"txtZal6", "0,00"},
          {"txtPrzy8", "300,00"}, {"txtDoch8", "300,00"}}},
        {"a group of zeros shows 0,00", pit11::kRodzaj2004, 2006, {{6, {"0", "0", "0"}}},
         {{"txtPrzy6", "0,00"}, {"txtKosz6", "0,00"}, {"txtDoch6", "0,00"}, {"txtZal6", "0,00"}}},
        {"fifteen digits keep every grosz, as the yearly statement prints them", pit11::kRodzaj2007, 2012,
         {{6, {"123456789012345.67", "24691357802469.13", "12345678901234.57"}},
          {6, {"775320988776432.25", "155064197755286.50", "77532098877643.25"}}},
         {{"txtPrzy6", "898 777 777 788 777,92"}, {"txtKosz6", "179 755 555 557 755,63"}, {"txtDoch6", "719 022 222 231 022,29"},
          {"txtZal6", "89 877 777 778 877,82"}}},
    };
    // For "several registers and contracts in one row", the three bills add up in row 6: revenue
    // 600 + 400 + 1234.5 = 2 234,50, costs 200,00, income 2 034,50 and advance 80,00.
    for (const auto& p : przypadki) {
        // Several cases share a year, for example the two 2003 cases. Without this delete, earlier
        // cases' bills, including the other worker's, would add into later totals.
        db().Execute(QStringLiteral("DELETE FROM umrch"));
        const QString umowa = Kontrakt(0);
        for (const Rachunek& r : p.rachunki) {
            // A rejestrB bill passes true as Kontrakt's second argument. A drugaUmowa bill gets
            // its own Kontrakt(0) call instead of the case's shared umowa.
            const QString u = r.rejestrB ? Kontrakt(0, true) : r.drugaUmowa ? Kontrakt(0) : umowa;
            // With rokOdchylenie 1 the bill is stored in the next year, so the case's print year
            // must leave it out.
            Bill(u, p.rok + r.rokOdchylenie, r.zrodlo, r.kwoty, r.pit);
        }
        // Another worker's bills of the same year and sources stay his.
        Bill(Kontrakt(1), p.rok, 6, {"999", "1", "1"});
        // Worker 1's bills of 999 in rows 6 and 8 would show up in the first worker's totals if
        // the rows were summed without filtering by worker.
        Bill(Kontrakt(1), p.rok, 8, {"999", "1", "1"});
        // Takes the last object in kObiekty whose page-1 or page-2 member is the case's layout.
        // obiekt stays nullptr when none matches and is dereferenced on the next line, so every
        // case's czlon must belong to some object.
        const pit11::Obiekt* obiekt = nullptr;
        for (const auto& o : pit11::kObiekty)
            if (o.strona2 == &p.czlon || o.strona1 == &p.czlon) obiekt = &o;
        auto rap = Szablon(QLatin1String(obiekt->nazwa));
        const QStringList komorki = pit11::Komorki(p.czlon);
        // Each cell is pre-filled with "poprzedni" so that a cell the writer leaves untouched
        // fails the emptiness check, instead of passing as empty.
        for (const QString& k : komorki) rap->Object(k).SetText(QStringLiteral("poprzedni"));
        ZgloszeniaRaz z;
        // Writes the layout for the case's year and worker 0, passing z as the last argument.
        WpiszRodzaj(*rap, p.czlon, p.rok, int(zleceniobiorca(0)), z);
        for (const QString& k : komorki) {
            const auto it = p.komorki.find(k);
            // A cell missing from the case's map must come out empty, and a listed cell must match
            // exactly after Zwykle.
            EXPECT_EQ(Zwykle(rap->Object(k).Text()), it == p.komorki.end() ? QString() : it->second)
                << p.opis << ": " << k.toStdString();
        }
        // This is the reverse check. A key that is not a cell of the layout is never visited by
        // the loop above, so without it a misspelled expectation would pass silently.
        for (const auto& [k, v] : p.komorki) EXPECT_TRUE(komorki.contains(k)) << p.opis << ": " << k.toStdString();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    // No recordset may be left open after all the cases have been written.
    EXPECT_EQ(db().OpenRecordsetCount(), 0);
}

// Each named procedure is called directly on its own template. Worked example: the 2013 bill of
// source 10 gives 40 − 4 = 36, so txtDoch10 reads "36,00".
TEST_F(Pit11Test, MembersByName) {
    const QString umowa = Kontrakt(0);
    Bill(umowa, 2004, 11, {"10", "0", "1"});
    Bill(umowa, 2007, 12, {"20", "0", "2"});
    Bill(umowa, 2003, 8, {"30", "0", "3"});
    Bill(umowa, 2013, 10, {"40", "4", "4"});
    Bill(umowa, 2013, 2, {"50", "0", "5"});
    const struct {
        // Every procedure takes the template, the year and the worker's id, in that order.
        void (*procedura)(report::Report&, int, int);
        const char* obiekt;
        int rok;
        const char* komorka;
        const char* tekst;
    } przypadki[] = {
        {WpiszRodzaj2003, "rapPIT8B03", 2003, "txtDoch8", "30,00"}, {WpiszRodzaj2004, "rapPIT8B05", 2004, "txtPrzy11", "10,00"},
        {WpiszRodzaj2007, "rapPIT1108", 2007, "txtZal12", "2,00"},  {WpiszRodzaj2013A, "rapPIT1113", 2013, "txtPrzy2", "50,00"},
        {WpiszRodzaj2013B, "rapPIT1118", 2013, "txtDoch10", "36,00"},
    };
    for (const auto& p : przypadki) {
        auto rap = Szablon(QLatin1String(p.obiekt));
        p.procedura(*rap, p.rok, int(zleceniobiorca(0)));
        // The text is compared without Zwykle. Every expected figure is below 1 000, so it has no
        // thousands separator that would need normalizing.
        EXPECT_EQ(rap->Object(QLatin1String(p.komorka)).Text(), QLatin1String(p.tekst)) << p.obiekt;
    }
}

// Two workers, the first with rows the second lacks: each worker's pages show that worker's
// office and rows only.
TEST_F(Pit11Test, EachWorkersPagesShowTheirOwnOfficeAndRows) {
    // pierwszy and drugi are (source, amounts) lists for the two workers. Worked example for 2012:
    // row 6 gives 1500 − 300 = 1 200,00, and that figure must appear on the first worker's page 2
    // and not on the second's.
    const struct {
        int rok;
        QList<std::pair<int, Kwoty>> pierwszy, drugi;
        QVariant urzadDrugiego;  // Null: none
        QStringList strona1Pierwszego, strona2Pierwszego;  // amounts seen there and nowhere on the second's pages
        QString kwotaDrugiego;
    } przypadki[] = {
        {2012, {{6, {"1500", "300", "108"}}, {10, {"777", "0", "0"}}}, {{7, {"2345", "469", "169"}}}, 2, {},
         {"1 500,00", "1 200,00", "108,00", "777,00"}, "2 345,00"},
        {2014, {{1, {"3100", "0", "250"}}, {6, {"1500", "300", "108"}}, {81, {"500", "100", "72"}}},
         {{9, {"2345", "0", "0"}}}, QVariant(), {"3 100,00", "250,00"}, {"1 500,00", "1 200,00", "400,00", "72,00"},
         "2 345,00"},
    };
    for (const auto& p : przypadki) {
        // Each case starts from no bills, so only its own two workers' bills reach the print.
        db().Execute(QStringLiteral("DELETE FROM umrch"));
        Urzad(0, 1);
        // In 2014 the second worker has a null office. That checks that the first worker's office
        // is not carried over to the next worker when the second has none.
        Urzad(1, p.urzadDrugiego);
        const QString u1 = Kontrakt(0), u2 = Kontrakt(1);
        for (const auto& [zrodlo, k] : p.pierwszy) Bill(u1, p.rok, zrodlo, k);
        for (const auto& [zrodlo, k] : p.drugi) Bill(u2, p.rok, zrodlo, k);
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), p.rok);
        // The form has two pages per worker: pages 1–2 belong to the first worker and pages 3–4 to
        // the second.
        ASSERT_EQ(testsupport::PdfPageCount(pdf), 4) << p.rok;
        QStringList strony;
        for (int s = 1; s <= 4; ++s) strony << Zwykle(testsupport::PdfText(pdf, s, s));
        const auto opis = std::to_string(p.rok);
        EXPECT_TRUE(strony[0].contains(kUrsynow)) << opis << strony[0].toStdString();
        EXPECT_TRUE(strony[0].contains(Nazwisko(0))) << opis;
        EXPECT_TRUE(strony[1].contains(Nazwisko(0))) << opis;
        EXPECT_TRUE(strony[2].contains(Nazwisko(1))) << opis;
        EXPECT_TRUE(strony[3].contains(Nazwisko(1))) << opis;
        // The first worker's office must never reach the second worker's first page, whether or
        // not the second worker has an office of his own.
        EXPECT_FALSE(strony[2].contains(QStringLiteral("Ursynów"))) << opis;
        EXPECT_EQ(strony[2].contains(kPruszkow), !p.urzadDrugiego.isNull()) << opis;
        for (const QString& k : p.strona1Pierwszego) {
            EXPECT_TRUE(strony[0].contains(k)) << opis << " " << k.toStdString();
            EXPECT_FALSE(strony[2].contains(k)) << opis << " " << k.toStdString();
        }
        for (const QString& k : p.strona2Pierwszego) {
            EXPECT_TRUE(strony[1].contains(k)) << opis << " " << k.toStdString() << strony[1].toStdString();
            EXPECT_FALSE(strony[3].contains(k)) << opis << " " << k.toStdString();
        }
        // The second worker's amount must stand only on his own page 2.
        EXPECT_TRUE(strony[3].contains(p.kwotaDrugiego)) << opis;
        EXPECT_FALSE(strony[1].contains(p.kwotaDrugiego)) << opis;
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// The year's rows read for a form while another user's long operation holds the whole file, in
// the printout's reading step: the busy file stops the form (the step tells it, once), rather than
// the form printing its rows empty, told or not. Read on the free file, the form prints them and
// the worker's tax office, even when its pages are drawn while the file is held.
TEST_F(Pit11Test, AFormsReadsMetByAFileHeldWholeStopItAndItsPagesShowWhatItRead) {
    // Installs the base wait handling that the program's start installs, so that a held file
    // behaves as it does in the program.
    core::BaseWaitInstall();  // as the program's start does
    Urzad(0, 1);
    Bill(Kontrakt(0), 2014, 6, {"1500", "300", "108"});
    const QString szablon = QStringLiteral("rapPIT8B12");
    Rok(2014);
    rtest::Okno okno;
    okno.masSzab = QStringLiteral("PIT8B");
    // Builds the printout's query the way the print run does, from a window whose masSzab is PIT8B
    // and for the year set by Rok.
    const auto q = reports::RapSqlGet(okno, szablon);
    auto rs = db().OpenRecordset(q.sql, dao::RecordsetType::Snapshot, q.params);
    auto rap = Szablon(reports::RapObjectGet(szablon));
    rap->SetDataSource(*rs);
    const ParRapy parRap(8);

    bool zatrzymany = false;
    {
        // While inny holds the whole file, the reading step must stop the form with an exception
        // that core::FileBusy recognizes. The hold ends with this block.
        testsupport::DlugaOperacja inny(baza()->Name());
        ASSERT_TRUE(inny.trzyma());
        const core::ReadStep krok;
        try {
            // If this call returns without throwing, zatrzymany stays false and the expectation
            // below fails.
            Pit11Zdarzenia(*rap, szablon, parRap);
        } catch (const std::exception& e) {
            zatrzymany = core::FileBusy(e);
        }
    }
    EXPECT_TRUE(zatrzymany) << "the form goes on without the rows it could not read";
    // The stopped form leaves no message in user_'s list.
    EXPECT_TRUE(user_->messages().isEmpty()) << Komunikaty().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();

    // Read on the free file, the form is drawn while the other user holds it again (a preview draws
    // its pages as they are shown): every page shows what the printout read, the worker's tax office
    // and his rows, none left empty.
    Pit11Zdarzenia(*rap, szablon, parRap);
    const QString pdf = dir_.file(QStringLiteral("wolny.pdf"));
    {
        testsupport::DlugaOperacja inny(baza()->Name());
        ASSERT_TRUE(inny.trzyma());
        // The file is held again while the pages are drawn. The export must use what the free-file
        // call read, with nothing left empty.
        rap->ExportPdf(pdf);
    }
    // The recordset is closed only after the export, because the report draws its pages from it.
    rs->Close();
    EXPECT_TRUE(testsupport::PdfText(pdf, 1, 1).contains(kUrsynow)) << testsupport::PdfText(pdf, 1, 1).toStdString();
    EXPECT_TRUE(Zwykle(testsupport::PdfText(pdf, 2, 2)).contains(QStringLiteral("1 500,00")));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// Every object prints through the run for a year of its own, page 2 with the worker's row 6.
TEST_F(Pit11Test, EveryLayoutRendersForItsYear) {
    Urzad(0, 1);
    const QString umowa = Kontrakt(0);
    // Every object gets the same row-6 figures in its own year. The income 1234.5 − 246.9 = 987,60
    // must then appear on page 2 of every object's print.
    for (const auto& o : pit11::kObiekty) Bill(umowa, o.rok, 6, {"1234.5", "246.9", "89"});
    for (const auto& o : pit11::kObiekty) {
        const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), o.rok);
        ASSERT_EQ(testsupport::PdfPageCount(pdf), o.strony) << o.nazwa;
        const QString s1 = Zwykle(testsupport::PdfText(pdf, 1, 1)), s2 = Zwykle(testsupport::PdfText(pdf, 2, 2));
        EXPECT_TRUE(s1.contains(kUrsynow)) << o.nazwa;
        // Objects of the years before 2007 carry the PIT-8B title, and later ones carry PIT-11.
        EXPECT_TRUE(s1.contains(o.rok < 2007 ? QStringLiteral("PIT-8B") : QStringLiteral("PIT-11"))) << o.nazwa;
        for (const char* k : {"1 234,50", "246,90", "987,60", "89,00"}) EXPECT_TRUE(s2.contains(QLatin1String(k))) << o.nazwa << " " << k;
        // Clears the report parameters that this print set before the next object's year is
        // printed.
        reports::RapParamsClear();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// The page selections: page 2 alone for 2014 shows each worker's rows 3 to 10 and 81; page 3
// alone for 2016 prints the third page for each worker, no handler attached to it.
TEST_F(Pit11Test, PageSelections) {
    const QString u1 = Kontrakt(0), u2 = Kontrakt(1);
    Bill(u1, 2014, 6, {"1500", "300", "108"});
    Bill(u2, 2014, 7, {"2345", "469", "169"});
    Bill(u1, 2016, 6, {"10", "0", "0"});
    Bill(u2, 2016, 6, {"20", "0", "0"});
    // Page 2 alone is printed for 2014 with Section3 in the list. The first worker's income is
    // 1500 − 300 = 1 200,00 and the second worker's is 2345 − 469 = 1 876,00, one per printed
    // page.
    const QString strona2 = Drukuj(QStringLiteral("rapPIT8B2"), 2014, {QStringLiteral("Section3")});
    ASSERT_EQ(testsupport::PdfPageCount(strona2), 2);
    EXPECT_TRUE(Zwykle(testsupport::PdfText(strona2, 1, 1)).contains(QStringLiteral("1 200,00")));
    EXPECT_TRUE(Zwykle(testsupport::PdfText(strona2, 2, 2)).contains(QStringLiteral("1 876,00")));
    EXPECT_FALSE(Zwykle(testsupport::PdfText(strona2, 2, 2)).contains(QStringLiteral("1 200,00")));

    // Page 3 alone for 2016 gives one page per worker. Each page must name its own worker and show
    // the form version and the page mark 3/3.
    const QString strona3 = Drukuj(QStringLiteral("rapPIT8B3"), 2016, {QStringLiteral("Section3"), QStringLiteral("Section6")});
    ASSERT_EQ(testsupport::PdfPageCount(strona3), 2);
    for (int s = 1; s <= 2; ++s) {
        const QString t = testsupport::PdfText(strona3, s, s);
        EXPECT_TRUE(t.contains(QStringLiteral("Pouczenie")));
        EXPECT_TRUE(t.contains(Nazwisko(s - 1)));
        EXPECT_TRUE(t.contains(QStringLiteral("PIT-11(23)")) && t.contains(QStringLiteral("3/3")));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A template lacking txtUrzadPracownika and a cell: each defect is reported once for the run, not
// once per worker, and the forms still print with what can be written.
TEST_F(Pit11Test, DefectsOfTheTemplateAreReportedOnce) {
    const QString u1 = Kontrakt(0), u2 = Kontrakt(1), u3 = Kontrakt(2);
    Bill(u1, 2014, 6, {"1500", "300", "108"});
    // Two workers have bills in row 5, so the renamed txtZal5 cell is missed once for each of
    // them. The run must still report it only once.
    Bill(u2, 2014, 5, {"2345", "0", "169"});
    Bill(u3, 2014, 5, {"100", "0", "9"});
    QFile f(QStringLiteral(ZELMOR_TEMPLATES "/rapPIT1114.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString xml = QString::fromUtf8(f.readAll());
    // Renames the office cell and the row-5 advance cell in a copy of the template, so that the
    // writer cannot find either of them.
    xml.replace(QStringLiteral("Name=\"txtUrzadPracownika\""), QStringLiteral("Name=\"txtUrzadInny\""))
        .replace(QStringLiteral("Name=\"txtZal5\""), QStringLiteral("Name=\"txtZalPiec\""));
    const QString sciezka = dir_.file(QStringLiteral("rapPIT1114.xml"));
    QFile g(sciezka);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(xml.toUtf8());
    g.close();
    auto rap = std::make_unique<report::Report>();
    rap->LoadFile(sciezka);
    // Prints with the altered template in place of the one the run would load itself.
    const QString pdf = Drukuj(QStringLiteral("rapPIT8B12"), 2014, {}, std::move(rap));
    // Exactly two reports are expected for three workers: one for the missing office cell and one
    // for the missing row-5 cell.
    EXPECT_EQ(errors_, QStringList({QStringLiteral("rapPIT1114:Section3_Format"), QStringLiteral("ModPrgRap:WpiszRodzaj2013B")}));
    // Six pages are expected, two per worker, so none of the workers' forms was dropped because of
    // the defects.
    ASSERT_EQ(testsupport::PdfPageCount(pdf), 6);
    EXPECT_TRUE(Zwykle(testsupport::PdfText(pdf, 2, 2)).contains(QStringLiteral("1 200,00")));
    // The second worker's page 2 still shows his row-5 revenue, even though his row-5 advance cell
    // is missing.
    EXPECT_TRUE(Zwykle(testsupport::PdfText(pdf, 4, 4)).contains(QStringLiteral("2 345,00")));
}

}  // namespace
