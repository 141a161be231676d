// Records into pages: groups with their sums, the page numbers, section events, suppressed and
// breaking sections, and a section too tall for any page.
#include "reporttest.h"

#include <QImage>
#include <QPainter>

using namespace reporttest;

namespace {

QString Amount(dao::Currency c) {
    const QLocale l;
    return Simplified(c.format(2, l.decimalPoint(), l.groupSeparator(), l.negativeSign()));
}

class LayoutTest : public ReportTest {};

TEST_F(LayoutTest, GroupsWithSumsAndPageNumbers) {
    bills(200);
    auto& r = load(QStringLiteral("rapGrupy"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    // Page header 400 and footer 400 leave 13 770 twips; the report header (600), ten months of a
    // header (300), twenty bills (250 each) and a footer (300), and the report footer fill five.
    ASSERT_EQ(r.PageCount(), 5);
    const QString pdf = exportPdf(QStringLiteral("grupy.pdf"));
    EXPECT_EQ(PdfPages(pdf), 5);
    EXPECT_TRUE(FontsEmbedded(pdf));
    const QString text = PdfText(pdf);
    dao::Currency total;
    for (int month = 1; month <= 10; ++month) {
        dao::Currency sum;
        for (int i = (month - 1) * 20 + 1; i <= month * 20; ++i) sum += dao::Currency::fromText(QString::number(i * 10.25, 'f', 2));
        total += sum;
        EXPECT_TRUE(text.contains(QStringLiteral("Razem miesiąc %1 20 %2").arg(month).arg(Amount(sum))))
            << "month " << month << " " << Amount(sum).toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Razem raport ") + Amount(total))) << text.right(300).toStdString();
    EXPECT_TRUE(PdfText(pdf, 5, 5).contains(QStringLiteral("Strona 5 z 5")));
    EXPECT_TRUE(PdfText(pdf, 2, 2).contains(QStringLiteral("Strona 2 z 5")));
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("Pracownik")), 5);  // the page header on every page
    EXPECT_TRUE(text.contains(QStringLiteral("R/200 Kowalski Jan 200 2 050,00")));
}

TEST_F(LayoutTest, EmptyDataPrintsHeaderAndFooterWithZeroSums) {
    auto& r = load(QStringLiteral("rapGrupy"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    ASSERT_EQ(r.PageCount(), 1);
    const QString text = PdfText(exportPdf(QStringLiteral("pusty.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zestawienie rachunków"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem raport 0,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 1 z 1")));
}

// An amount another program stored beyond the money range: its row prints without it, no sum
// or count of the report takes the row, and a line under the last totals names the row.
TEST_F(LayoutTest, AnAmountBeyondTheRangePrintsEmptyAndTheTotalsNameTheRowTheyLeaveOut) {
    bills(40);
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE Indrum = 3"));
    auto& r = load(QStringLiteral("rapGrupy"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    EXPECT_EQ(r.UnreadableRows(), QStringList{QStringLiteral("R/3 Kowalski Jan 3")});
    const QString text = PdfText(exportPdf(QStringLiteral("poza.pdf")));
    dao::Currency first, total;
    for (int i = 1; i <= 40; ++i) {
        if (i == 3) continue;
        const dao::Currency c = dao::Currency::fromText(QString::number(i * 10.25, 'f', 2));
        if (i <= 20) first += c;
        total += c;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("R/3 Kowalski Jan 3 R/4 Kowalski Jan 4 41,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("E+"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem miesiąc 1 19 ") + Amount(first))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem raport ") + Amount(total))) << text.toStdString();
    EXPECT_TRUE(text.contains(Simplified(report::UnreadableNote({QStringLiteral("R/3 Kowalski Jan 3")}))))
        << text.toStdString();

    // Without such a value there is no such line.
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 30.75 WHERE Indrum = 3"));
    auto again = billQuery();
    r.SetDataSource(*again);
    EXPECT_TRUE(r.UnreadableRows().isEmpty());
    EXPECT_FALSE(PdfText(exportPdf(QStringLiteral("w.pdf"))).contains(QStringLiteral("Sumy nie obejmują")));
}

// A row left out of the totals is named for what it held: an amount the file holds beyond the
// range, one the query computed beyond it (nothing stored is wrong), or in an amount's field a
// text that is no amount at all.
TEST_F(LayoutTest, ARowLeftOutIsNamedForWhatItHeld) {
    const QString row3 = QStringLiteral("R/3 Kowalski Jan 3");
    const struct {
        const char* name;
        const char* kwota;  // what the data give in the bill's amount
        QString note;
        bool othersAdd;     // the other rows' amounts are the bills' own
    } cases[] = {
        {"stored", "umrch.WartBrutto", report::UnreadableNote({row3}), true},
        {"computed", "CASE WHEN umrch.Indrum = 3 THEN umrch.WartBrutto * 1e19 ELSE umrch.WartBrutto END",
         report::ComputedBeyondNote({row3}), true},
        // No number at all is what a sum over a stored amount that is no amount gives: named for the
        // amount the file holds.
        {"computed_infinite", "CASE WHEN umrch.Indrum = 3 THEN 1e308 * 10 ELSE umrch.WartBrutto END",
         report::UnreadableNote({row3}), true},
        {"computed_text", "CASE WHEN umrch.Indrum = 3 THEN tekst.Tekst ELSE umrch.WartBrutto END",
         report::NoAmountNote({row3}), true},
        {"stored_text", "tekst.Tekst", report::NoAmountNote({row3}), false},
    };
    bills(5);
    db().Execute(QStringLiteral("INSERT INTO tekst VALUES (3, 'PIT-4')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool stored = QLatin1String(c.name) == QLatin1String("stored");
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1 WHERE Indrum = 3").arg(stored ? "1e20" : "30.75"));
        auto& r = load(QStringLiteral("rapGrupy"));
        auto rs = db().OpenRecordset(
            QStringLiteral("SELECT umrch.Numer, umrch.Miesiac, %1 AS \"umrch.WartBrutto\", umumo.WartBrutto, "
                           "umrch.indbio, 'Kowalski Jan ' || umrch.Indrum AS NazwiskoImie FROM umrch JOIN umumo ON "
                           "umrch.Indrum = umumo.Indrum LEFT JOIN tekst ON tekst.Indrum = umrch.Indrum "
                           "ORDER BY umrch.Indrum")
                .arg(QLatin1String(c.kwota)),
            dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs);
        const QString text = PdfText(exportPdf(QStringLiteral("%1.pdf").arg(QLatin1String(c.name))));
        dao::Currency total;
        if (c.othersAdd)
            for (int i : {1, 2, 4, 5}) total += dao::Currency::fromText(QString::number(i * 10.25, 'f', 2));
        EXPECT_TRUE(text.contains(QStringLiteral("Razem raport ") + Amount(total))) << text.toStdString();
        EXPECT_TRUE(text.contains(Simplified(c.note))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Sumy nie obejmują")), 1) << text.toStdString();
    }
}

// Amounts another program stored with more decimals than a grosz: every total adds the grosze
// its rows print, half grosze away from zero, of either sign.
TEST_F(LayoutTest, TotalsAddTheGroszeTheirRowsPrint) {
    bills(3);
    const struct {
        double kwota;
        const char* wiersz;
        const char* razem;
    } przypadki[] = {{0.005, "0,01", "0,03"}, {-0.005, "-0,01", "-0,03"}, {2.0049, "2,00", "6,00"}, {1.125, "1,13", "3,39"}};
    auto& r = load(QStringLiteral("rapGrupy"));
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.kwota);
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = ?"), {c.kwota});
        auto rs = billQuery();
        r.SetDataSource(*rs);
        const QString text = PdfText(exportPdf(QStringLiteral("grosze.pdf")));
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(text.contains(QStringLiteral("R/%1 Kowalski Jan %1 %2").arg(i).arg(QLatin1String(c.wiersz))))
                << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Razem miesiąc 1 3 ") + QLatin1String(c.razem))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Razem raport ") + QLatin1String(c.razem))) << text.toStdString();
    }
}

TEST_F(LayoutTest, HandlerTextsStayWithTheirRecords) {
    bills(60);
    auto& r = load(QStringLiteral("rapKlucze"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    int calls = 0;
    r.OnFormat(QStringLiteral("Section3"), [&](report::Report& rep) {
        ++calls;
        const qint64 key = rep.Object(QStringLiteral("fldIndbio")).Value().toLongLong();
        rep.Object(QStringLiteral("txtKlucz")).SetText(QStringLiteral("Klucz-%1").arg(key));
    });
    const int pages = r.PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(calls, 60);
    // Drawing the pages again, backwards, runs nothing and shows the same texts.
    QImage image(400, 300, QImage::Format_RGB32);
    for (int i = pages - 1; i >= 0; --i) {
        QPainter p(&image);
        r.RenderPage(i, p, 0.02);
    }
    EXPECT_EQ(calls, 60);
    const QString text = PdfText(exportPdf(QStringLiteral("klucze.pdf")));
    EXPECT_EQ(calls, 60);
    for (int i = 1; i <= 60; ++i) {
        EXPECT_EQ(text.count(QStringLiteral("%1 Klucz-%1 ").arg(1000 + i)), 1) << i;
        // umumo.WartBrutto beside umrch.WartBrutto binds the contract's amount.
        EXPECT_TRUE(text.contains(QStringLiteral("Klucz-%1 %2,00").arg(1000 + i).arg(i * 3))) << i;
    }
}

TEST_F(LayoutTest, FailingHandlerNeverStopsThePrintout) {
    bills(5);
    auto& r = load(QStringLiteral("rapKlucze"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    r.OnFormat(QStringLiteral("section3"), [](report::Report& rep) {
        rep.Object(QStringLiteral("txtKlucz")).SetText(QStringLiteral("zmieniony"));
        rep.Object(QStringLiteral("txtNieMa"));  // throws: the section prints as the objects stand
    });
    ASSERT_EQ(r.PageCount(), 1);
    EXPECT_EQ(PdfText(exportPdf(QStringLiteral("blad.pdf"))).count(QStringLiteral("zmieniony")), 5);
}

struct SectionCase {
    const char* name;
    bool suppressDetails;
    bool newPageAfter;
    bool oversized;
    int pages;
    bool detailsPrinted;
};

class SectionCases : public LayoutTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionCases, PagesAsTheSectionsAsk) {
    const SectionCase& c = GetParam();
    bills(3);
    auto& r = load(QStringLiteral("rapKlucze"));
    auto rs = billQuery();
    r.SetDataSource(*rs);
    auto& details = r.Sections(QStringLiteral("Section3"));
    details.Suppress = c.suppressDetails;
    details.NewPageAfter = c.newPageAfter;
    if (c.oversized) {
        // A picture higher than any page, in a section of its own: clipped on a page of its own.
        auto& second = r.Sections(QStringLiteral("Section4"));
        second.Suppress = false;
        second.Height = 40000;
        auto& pic = r.Object(QStringLiteral("picDuzy"));
        pic.Suppress = false;
        pic.Height = 40000;
        QImage tall(10, 400, QImage::Format_RGB32);
        tall.fill(Qt::blue);
        pic.SetPicture(tall);
    }
    EXPECT_EQ(r.PageCount(), c.pages);
    const QString pdf = exportPdf(QStringLiteral("przypadek.pdf"));
    EXPECT_EQ(PdfPages(pdf), c.pages);
    EXPECT_EQ(PdfText(pdf).contains(QStringLiteral("1002")), c.detailsPrinted);
    EXPECT_TRUE(PdfText(pdf, c.pages, c.pages).contains(QStringLiteral("Strona %1 z %1").arg(c.pages)));
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionCases,
    ::testing::Values(SectionCase{"plain", false, false, false, 1, true},
                      SectionCase{"newPageAfter", false, true, false, 3, true},
                      SectionCase{"suppressed", true, false, false, 1, false},
                      SectionCase{"suppressedNewPageAfter", true, true, false, 1, false},
                      SectionCase{"oversizedPicture", false, false, true, 6, true},
                      SectionCase{"oversizedAlone", true, false, true, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
