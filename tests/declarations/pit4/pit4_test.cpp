// The tax-form pages: the page selections, the period, the company's tax office, the person filling
// in the form, the margins, the PIT-11 period rule, and the printouts that must not go on; then whole
// printouts through the print dialog's run read back from the PDF.
#include "pit4test.h"

#include "../pola.h"
#include "declarations/lookups.h"
#include "declarations/pity.h"
#include "reports/parameters.h"
#include "core/database.h"
#include "core/printrequest.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/export/options.h"
#include "reports/rapExport.h"
#include "reports/rapPrint.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <optional>

using namespace declarations;
using pit4test::Miesiecznie;
using pit4test::Par;
using pit4test::Pit4RunTest;
using pit4test::Pit4Test;

namespace {

// The page sections hidden (the form's empty report footer is hidden in the template itself).
QStringList Ukryte(report::Report& r) {
    // Collects the names of the Details sections marked Suppress, in the order Sections() gives
    // them; the cases compare whole lists, so that order must match the expected lists.
    QStringList u;
    for (const auto& s : r.Sections())
        if (s->Suppress && s->kind == report::SectionKind::Details) u << s->Name;
    return u;
}

// Returns the text of the report object with the given name; every box check below reads through
// it.
QString T(report::Report& r, const char* obiekt) { return r.Object(QString::fromLatin1(obiekt)).Text(); }

// Each case sets the monthly parameters, loads the form's report object and fills it for printing.
// The first three checks compare the hidden page sections and the three period boxes. A "Miesiąc"
// of "2024" or an empty one gives "00", "0" and "00.0", and filling still succeeds at this level.
TEST_F(Pit4Test, MonthlyFormsPagesPeriodOfficeDeclarantAndMargins) {
    const struct {
        const char* szablon;
        const char* obiekt;
        QString miesiac;
        QStringList ukryte;
        QString mm, rok, miesRok;
    } przypadki[] = {
        {"rapPIT412", "rapPIT4", "03.2024", {}, "03", "2024", "03.2024"},
        {"rapPIT41", "rapPIT4", "3.2024", {"Section6"}, "03", "2024", "03.2024"},
        {"rapPIT42", "rapPIT406", "7.2006", {"Section3"}, "07", "2006", "07.2006"},
        {"rapPIT8A12", "rapPIT8A", "12.2023", {}, "12", "2023", "12.2023"},
        {"rapPIT8A1", "rapPIT8A", "12.2005", {"Section6"}, "12", "2005", "12.2005"},
        {"rapPIT8A2", "rapPIT8A06", "1.2006", {"Section3"}, "01", "2006", "01.2006"},
        {"rapPIT41", "rapPIT4", "2024", {"Section6"}, "00", "0", "00.0"},
        {"rapPIT41", "rapPIT4", "", {"Section6"}, "00", "0", "00.0"},
    };
    const QString urzad = UrzadFirmy();
    ASSERT_FALSE(urzad.isEmpty());
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.szablon) + " " + p.miesiac.toStdString());
        // The month given here is the one the period boxes below are checked against, so it is set
        // before the template is loaded and filled.
        Parametry(Miesiecznie(p.miesiac));
        auto r = Szablon(QString::fromLatin1(p.obiekt));
        // Left and top are set to values no template carries, so the checks can tell they were
        // kept, while right and bottom must come back as 0.
        r->LeftMargin = 777;
        r->TopMargin = 888;
        // The template name picks the pages. rapPIT41 and rapPIT8A1 hide Section6, the second page
        // of those report objects. rapPIT42 and rapPIT8A2 hide Section3 of the 2006 objects. The
        // two-page templates hide nothing.
        EXPECT_TRUE(RapFieldsSet(*r, QString::fromLatin1(p.szablon), {}, kDrukuj));
        EXPECT_EQ(Ukryte(*r), p.ukryte);
        EXPECT_EQ(T(*r, "txtMiesiac"), p.mm);
        EXPECT_EQ(T(*r, "txtRok"), p.rok);
        EXPECT_EQ(T(*r, "txtMiesRok"), p.miesRok);
        EXPECT_EQ(T(*r, "txtPlaUS"), urzad);
        EXPECT_EQ(T(*r, "txtOswImie"), QStringLiteral("Ewa"));
        EXPECT_EQ(T(*r, "txtOswNazwisko"), QStringLiteral("Wiśniewska"));
        EXPECT_EQ(T(*r, "txtOswData"), QStringLiteral("10.04.2024"));
        EXPECT_EQ(T(*r, "txtPlaRodzaj"), kPlatnikNieOsoba);
        EXPECT_EQ(T(*r, "txtPlaNazwa"), QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o."));
        EXPECT_EQ(r->RightMargin, 0);
        EXPECT_EQ(r->BottomMargin, 0);
        EXPECT_EQ(r->LeftMargin, 777);
        EXPECT_EQ(r->TopMargin, 888);
    }
    // No case, not even those with no readable month, leaves a message for the user.
    EXPECT_TRUE(user_->messages().empty());
}

// Each case gives the declarant date in a different form: a date, a date with time, and ISO text
// all come out as dd.MM.yyyy. A null or a text that is no date leaves the box's template text in
// place. The name boxes are cleared either way.
TEST_F(Pit4Test, DeclarantLeftEmptyOrUnsetKeepsItsBoxes) {
    const struct {
        const char* opis;
        dao::Value data;
        QString oczekiwana;
    } przypadki[] = {
        {"date", QDate(2024, 12, 31), QStringLiteral("31.12.2024")},
        {"date and time", QDateTime(QDate(2024, 1, 2), QTime(13, 5)), QStringLiteral("02.01.2024")},
        {"ISO text", QStringLiteral("2024-02-29"), QStringLiteral("29.02.2024")},
        {"unset", dao::Null(), QStringLiteral("szablon")},
        {"not a date", QStringLiteral("wczoraj"), QStringLiteral("szablon")},
    };
    for (const auto& p : przypadki) {
        // The two empty strings after the month come out as empty name boxes (see the checks
        // below). The case's date is the fourth argument.
        Parametry(Miesiecznie(QStringLiteral("5.2024"), QString(), QString(), p.data));
        auto r = Szablon(QStringLiteral("rapPIT4"));
        // Both boxes are preset to "szablon", so a box the code left alone can be told from one it
        // overwrote.
        r->Object(QStringLiteral("txtOswData")).SetText(QStringLiteral("szablon"));
        r->Object(QStringLiteral("txtOswImie")).SetText(QStringLiteral("szablon"));
        // This runs in preview mode and the result is not checked; only the boxes and the margin
        // matter here.
        RapFieldsSet(*r, QStringLiteral("rapPIT412"), {}, kPodglad);
        EXPECT_EQ(T(*r, "txtOswData"), p.oczekiwana) << p.opis;
        EXPECT_EQ(T(*r, "txtOswImie"), QString()) << p.opis;
        EXPECT_EQ(T(*r, "txtOswNazwisko"), QString()) << p.opis;
        EXPECT_EQ(r->RightMargin, 0) << p.opis;
    }
}

// Runs the PIT-11 templates through the year rule. For 2003 and 2011 only the year box is filled.
// For 2002, 2005 and 2010 the year box is empty and the range 01.01 to 31.12 of that year is
// filled. Each template's hidden sections decide which "STRONA" labels the exported PDF shows.
TEST_F(Pit4Test, Pit11PeriodRuleAndPageSelections) {
    const struct {
        const char* szablon;
        int rok;
        QString txtRok, od, doDnia;
        QStringList ukryte;
        QStringList strony;  // what the PDF shows
    } przypadki[] = {
        {"rapPIT8B12", 2003, "2003", "", "", {}, {"STRONA 1", "STRONA 2", "STRONA 3"}},
        {"rapPIT8B1", 2005, "", "01.01.2005", "31.12.2005", {"Section6", "Section7"}, {"STRONA 1"}},
        {"rapPIT8B2", 2010, "", "01.01.2010", "31.12.2010", {"Section3", "Section7"}, {"STRONA 2"}},
        {"rapPIT8B3", 2011, "2011", "", "", {"Section3", "Section6"}, {"STRONA 3"}},
        {"rapPIT8B12", 2002, "", "01.01.2002", "31.12.2002", {}, {"STRONA 1", "STRONA 2", "STRONA 3"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.szablon) + " " + std::to_string(p.rok));
        const QString rok = QString::number(p.rok);
        // Five parameters: the year as text and number, an entry with a null value, the first and
        // last name, and a date with no text. That date is the 20.02.2025 expected back in
        // txtOswData.
        Parametry({{rok, p.rok}, {QStringLiteral("...(wszyscy)"), dao::Null()}, {QStringLiteral("Jan"), QStringLiteral("Jan")},
                   {QStringLiteral("Kowalski"), QStringLiteral("Kowalski")}, {QString(), QDate(2025, 2, 20)}});
        // Called with true, this gives the three-page form; rapPIT8B3 needs that third page (see
        // the next test).
        auto r = Pit11(true);
        ASSERT_TRUE(r);
        // A snapshot of the single person with Indbio 1 gives the export one record to print.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Indbio FROM swbio WHERE Indbio = 1"), dao::RecordsetType::Snapshot);
        r->SetDataSource(*rs);
        EXPECT_TRUE(RapFieldsSet(*r, QString::fromLatin1(p.szablon), {}, kDrukuj));
        EXPECT_EQ(Ukryte(*r), p.ukryte);
        EXPECT_EQ(T(*r, "txtRok"), p.txtRok);
        EXPECT_EQ(T(*r, "txtDataod"), p.od);
        EXPECT_EQ(T(*r, "txtDatado"), p.doDnia);
        EXPECT_EQ(T(*r, "txtOswImie"), QStringLiteral("Jan"));
        EXPECT_EQ(T(*r, "txtOswNazwisko"), QStringLiteral("Kowalski"));
        EXPECT_EQ(T(*r, "txtOswData"), QStringLiteral("20.02.2025"));
        EXPECT_EQ(T(*r, "txtPlaRodzaj"), kPlatnikNieOsoba);
        EXPECT_EQ(r->RightMargin, 0);
        EXPECT_EQ(r->BottomMargin, 0);
        const QString pdf = dir_.file(QStringLiteral("pit11.pdf"));
        // The recordset is closed only after the export, because the report reads from it while
        // writing the PDF.
        r->ExportPdf(pdf);
        rs->Close();
        // The page count must equal the number of pages the selection leaves visible, for example
        // 1 for rapPIT8B1.
        EXPECT_EQ(testsupport::PdfPageCount(pdf), p.strony.size());
        const QString tekst = testsupport::PdfText(pdf);
        // Each page label must appear exactly when that page is listed, so an extra page fails
        // just as a missing one does.
        for (const QString s : {"STRONA 1", "STRONA 2", "STRONA 3"}) EXPECT_EQ(tekst.contains(s), p.strony.contains(s)) << s.toStdString();
    }
}

// First, the two-page form asked for page 3 refuses with exactly one message naming the year. Its
// payer kind stays empty, so the refusal comes before the payer is filled, and the same report
// object still fills page 2. Then, with the company record gone, every template refuses with
// kBrakPlatnika.
TEST_F(Pit4Test, AFormWithoutItsPayerOrPageDoesNotGoOn) {
    const QList<Par> rok{{QStringLiteral("2014"), 2014}, {QString(), dao::Null()}};
    auto dwieStrony = Pit11(false);
    ASSERT_TRUE(dwieStrony);
    Parametry(rok);
    EXPECT_FALSE(RapFieldsSet(*dwieStrony, QStringLiteral("rapPIT8B3"), {}, kDrukuj));
    ASSERT_EQ(user_->messages().size(), 1u);
    EXPECT_EQ(user_->messages().back().text, kBrakStrony3.arg(QStringLiteral("2014")));
    EXPECT_EQ(T(*dwieStrony, "txtPlaRodzaj"), QString());
    EXPECT_TRUE(RapFieldsSet(*dwieStrony, QStringLiteral("rapPIT8B2"), {}, kDrukuj));

    // Deleting the company row leaves no payer, so each case below must stop with kBrakPlatnika.
    db().Execute(QStringLiteral("DELETE FROM dbfir"));
    const struct {
        const char* szablon;
        bool trzeciaStrona;
    } przypadki[] = {{"rapPIT41", false}, {"rapPIT8A12", false}, {"rapPIT8B1", true}, {"rapPIT8B3", false}};
    for (const auto& p : przypadki) {
        // PIT-11 templates take the yearly parameters and the Pit11 report; the monthly ones take
        // March 2024 and the rapPIT4 object.
        Parametry(QString::fromLatin1(p.szablon).startsWith(u"rapPIT8B") ? rok : Miesiecznie(QStringLiteral("3.2024")));
        auto r = QString::fromLatin1(p.szablon).startsWith(u"rapPIT8B") ? Pit11(p.trzeciaStrona) : Szablon(QStringLiteral("rapPIT4"));
        const auto przed = user_->messages().size();
        EXPECT_FALSE(RapFieldsSet(*r, QString::fromLatin1(p.szablon), {}, kDrukuj)) << p.szablon;
        ASSERT_EQ(user_->messages().size(), przed + 1) << p.szablon;
        EXPECT_EQ(user_->messages().back().text, kBrakPlatnika);
        // No section is hidden, which shows the refusal comes before the page selection is
        // applied.
        EXPECT_TRUE(Ukryte(*r).isEmpty()) << p.szablon;
    }
}

// --- whole printouts --------------------------------------------------------------------------

TEST_F(Pit4RunTest, PageSelectionsPeriodsAndAmounts) {
    // Each case prints through the dialog and reads the PDF. The "1/2" and "2/2" marks show which
    // pages came out, and the listed texts must appear somewhere. March 2024 carries 111,00, the
    // sum of that month's advances.
    const struct {
        const char* kod;
        const char* szablon;
        QString miesiac;
        QStringList strony;  // "1/2", "2/2" at the foot of the page
        QStringList widac;
    } przypadki[] = {
        {"PIT4", "rapPIT412", "03.2024", {"1", "2"},
         {"PIT-4", "03", "2024", "111,00", "Ewa", "Wiśniewska", "10.04.2024"}},
        {"PIT4", "rapPIT41", "3.2024", {"1"}, {"2024", "111,00", "Pracownia Projektowa Lumen Sp. z o.o."}},
        {"PIT4", "rapPIT42", "3.2024", {"2"}, {"Ewa", "Wiśniewska", "10.04.2024", "111,00"}},
        {"PIT4", "rapPIT41", "12.2023", {"1"}, {"PIT-4", "12", "2023"}},
        {"PIT4", "rapPIT41", "5.2006", {"1"}, {"PIT-4(17)", "05", "2006"}},
        {"PIT8A", "rapPIT8A12", "11.2005", {"1", "2"}, {"PIT-8A", "11", "2005"}},
        {"PIT8A", "rapPIT8A1", "11.2005", {"1"}, {"PIT-8A", "2005"}},
        {"PIT8A", "rapPIT8A2", "11.2005", {"2"}, {"Wiśniewska"}},
        {"PIT8A", "rapPIT8A12", "5.2006", {"1", "2"}, {"PIT-8A(13)", "05", "2006"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.szablon) + " " + p.miesiac.toStdString());
        const QString pdf = Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), Miesiecznie(p.miesiac));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(testsupport::PdfPageCount(pdf), p.strony.size());
        const QString tekst = testsupport::PdfText(pdf);
        // Each page mark must be present exactly when its page is listed, so a two-page template
        // whose page was dropped is caught.
        for (const QString s : {"1", "2"})
            EXPECT_EQ(tekst.contains(QStringLiteral("%1/2").arg(s)), p.strony.contains(s)) << s.toStdString();
        for (const QString& w : p.widac) EXPECT_TRUE(tekst.contains(w)) << w.toStdString() << "\n" << tekst.toStdString();
        // After the run the dialog still holds the report it printed. Right and bottom margins are
        // 0, while left and top stay above 0, as in the template test with 777 and 888.
        report::Report& r = *Okno().objReport;
        EXPECT_EQ(r.RightMargin, 0);
        EXPECT_EQ(r.BottomMargin, 0);
        EXPECT_GT(r.LeftMargin, 0);
        EXPECT_GT(r.TopMargin, 0);
    }
}

// May 2024 has no bills. The three amount boxes must show nothing at all rather than a zero, while
// the month and year boxes are still filled.
TEST_F(Pit4RunTest, AMonthWithoutBillsPrintsEmptyAmounts) {
    const QString pdf = Drukuj(QStringLiteral("PIT4"), QStringLiteral("rapPIT41"), Miesiecznie(QStringLiteral("5.2024")));
    ASSERT_FALSE(pdf.isEmpty());
    report::Report& r = *Okno().objReport;
    // The first record is made current, so that DisplayText reads the values the printed page
    // showed.
    r.SetCurrentRecord(0);
    for (const char* o : {"numPodZaliczka", "numRazem", "numDoZaplaty"})
        EXPECT_EQ(r.Object(QString::fromLatin1(o)).DisplayText(), QString()) << o;
    const auto slowa = pola::Slowa(pdf, 1);
    EXPECT_TRUE(pola::WPolu(slowa, QStringLiteral("4"), QStringLiteral("05")));
    EXPECT_TRUE(pola::WPolu(slowa, QStringLiteral("5"), QStringLiteral("2024")));
}

TEST_F(Pit4RunTest, PayerBlockOfACompanyAndOfANaturalPerson) {
    const QString firma = testsupport::PdfText(Drukuj(QStringLiteral("PIT4"), QStringLiteral("rapPIT41"),
                                                      Miesiecznie(QStringLiteral("3.2024"))));
    // The constant is compared in simplified form, because its whitespace need not reach the PDF
    // text as is.
    EXPECT_TRUE(firma.contains(kPlatnikNieOsoba.simplified())) << firma.toStdString();
    for (const char* w : {"Pracownia Projektowa Lumen Sp. z o.o.", "Nowoursynowska", "02-797", "mazowieckie"})
        EXPECT_TRUE(firma.contains(QString::fromUtf8(w))) << w;
    EXPECT_EQ(Okno().objReport->Object(QStringLiteral("txtPlaRodzaj")).Text(), kPlatnikNieOsoba);

    // Turns the company row into a natural person named Nowak Anna, with a birth date and a NIP.
    // The PDF must then show "Nowak Anna, 05.03.1970" in place of the company name.
    db().Execute(QStringLiteral("UPDATE dbfir SET OsobaFizyczna = -1, nazwa = 'Nowak', Imie = 'Anna', Dataur = ?, "
                                "NIP = '526-104-43-71'"),
                 {QDateTime(QDate(1970, 3, 5), QTime())});
    // The dialog from the first run is closed, so the second run opens its own window and report.
    Okno().close();
    const QString osoba = testsupport::PdfText(Drukuj(QStringLiteral("PIT8A"), QStringLiteral("rapPIT8A1"),
                                                      Miesiecznie(QStringLiteral("11.2005"))));
    EXPECT_TRUE(osoba.contains(kPlatnikOsoba.simplified())) << osoba.toStdString();
    EXPECT_TRUE(osoba.contains(QStringLiteral("Nowak Anna, 05.03.1970")));
    EXPECT_TRUE(osoba.contains(QStringLiteral("526-104-43-71")));
    EXPECT_FALSE(osoba.contains(QStringLiteral("Pracownia Projektowa Lumen")));
    EXPECT_EQ(Okno().objReport->Object(QStringLiteral("txtPlaRodzaj")).Text(), kPlatnikOsoba);
}

// An amount another program stored beyond the money range is no figure for a tax form, however
// its sum looks: two that cancel, a text, an infinity. The run stops, naming exactly the bills of
// the form's own period and kind, and nothing is printed; a period without such a bill prints.
TEST_F(Pit4RunTest, AFormOverABillWithAnAmountBeyondTheRangeIsRefusedNamingTheBill) {
    // The two March 2024 bills carry +1e20 and -1e20, whose sum is zero, yet the run must still
    // refuse and name both.
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20, PodZaliczka = 1e20 WHERE numer = '1/03/2024'"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = -1e20, PodZaliczka = -1e20 WHERE numer = '2/03/2024'"));
    db().Execute(QStringLiteral("UPDATE umrch SET PodZaliczka = 'abc' WHERE numer = '1/05/2006'"));
    // 9e999 is beyond the range of a double and is stored as an infinity; it sits in WartNetto,
    // not in the advance.
    db().Execute(QStringLiteral("UPDATE umrch SET WartNetto = 9e999 WHERE numer = '1/11/2005'"));
    const QList<Par> rok = pit4test::Rocznie(2024);
    const struct {
        const char* kod;
        const char* szablon;
        QList<Par> parametry;
        const char* formularz;
        const char* rachunki;
    } przypadki[] = {
        {"PIT4", "rapPIT41", Miesiecznie(QStringLiteral("3.2024")), "PIT-4", "1/03/2024, 2/03/2024"},
        {"PIT4", "rapPIT41", Miesiecznie(QStringLiteral("5.2006")), "PIT-4", "1/05/2006"},
        {"PIT8A", "rapPIT8A12", Miesiecznie(QStringLiteral("11.2005")), "PIT-8A", "1/11/2005"},
        {"PIT8B", "rapPIT8B1", rok, "PIT-11", "1/03/2024, 2/03/2024"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.szablon) + " " + p.parametry.first().tekst.toStdString());
        const auto przed = user_->messages().size();
        // An empty path means the run refused. Each case expects exactly one message, naming the
        // form and only the bills of its own period and kind. The 5.2006 PIT-4 names 1/05/2006 but
        // not 2/05/2006, and the 2024 PIT-11 names the two March bills.
        EXPECT_TRUE(Drukuj(QString::fromLatin1(p.kod), QString::fromLatin1(p.szablon), p.parametry).isEmpty());
        ASSERT_EQ(user_->messages().size(), przed + 1);
        const QString tekst = user_->messages().back().text;
        EXPECT_TRUE(tekst.startsWith(QStringLiteral("Formularz %1 nie zostanie wydrukowany").arg(QLatin1String(p.formularz))))
            << tekst.toStdString();
        // The bill numbers are joined with ", " and end with a full stop after a line break.
        EXPECT_TRUE(tekst.endsWith(QStringLiteral("\nRachunki: %1.").arg(QLatin1String(p.rachunki)))) << tekst.toStdString();
        // No PDF is written under the template's name and the dialog made no report, so nothing
        // was printed.
        EXPECT_FALSE(QFile::exists(dir_.file(QString::fromLatin1(p.szablon) + QStringLiteral(".pdf"))));
        EXPECT_EQ(Okno().objReport, nullptr);
        Okno().close();
    }
    // December 2023 has no out-of-range bill, so the same form prints; this shows the refusal is
    // tied to the bills, not to the form.
    EXPECT_FALSE(Drukuj(QStringLiteral("PIT4"), QStringLiteral("rapPIT41"), Miesiecznie(QStringLiteral("12.2023"))).isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
}

// The dialog as the user opens it, its "Miesiąc" empty (a month without bills): the export asks
// for the month as the preview does, and writes nothing.
TEST_F(Pit4RunTest, TheExportAsksForTheMonthAsThePreviewDoes) {
    // Opens the PIT4 print dialog with BezPokazu set; Okno() then returns that dialog.
    core::PrintRequest r{QStringLiteral("PIT4"), QString(), QStringLiteral("Deklaracja")};
    r.BezPokazu = true;
    core::ReportPrint(nullptr, r);
    reports::rapPrint& o = Okno();
    o.findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(QStringLiteral("rapPIT41"));
    const auto przed = user_->messages().size();
    const QString plik = dir_.file(QStringLiteral("pit4.pdf"));
    // The export dialog is confirmed with a PDF file; shown again after the refused run, it is
    // cancelled.
    int pokazany = 0;
    // The export dialog is modal, so the click below blocks. The zero-interval timer runs inside
    // the dialog's event loop and acts once the dialog is visible.
    auto* zegar = new QTimer(&o);
    QObject::connect(zegar, &QTimer::timeout, &o, [&pokazany, zegar, plik] {
        auto* d = qobject_cast<rapExport*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // The first showing is confirmed with a PDF path. The dialog is shown a second time after
        // the refused run, and that showing is rejected and the timer stopped; otherwise the test
        // would hang in the modal loop.
        if (++pokazany > 1) {
            zegar->stop();
            d->reject();
            return;
        }
        d->findChild<controls::QorCombo*>(QStringLiteral("cmbFormat"))->setValue(qint16(exporter::kPdf));
        d->findChild<controls::QorClick*>(QStringLiteral("txtPlik"))->setText(plik);
        d->cmdOK_Click();
    });
    zegar->start(0);
    o.findChild<QPushButton*>(QStringLiteral("cmdExport"))->click();
    // The timer is deleted once the click returns, since its handler holds the pointer and no
    // further dialog is expected.
    delete zegar;
    EXPECT_EQ(pokazany, 2);
    ASSERT_EQ(user_->messages().size(), przed + 1);
    const QString odmowa = user_->messages().back().text;
    EXPECT_TRUE(odmowa.contains(QStringLiteral("nie wskazuje miesiąca"))) << odmowa.toStdString();
    // The refusal came before anything was written, so the chosen file does not exist.
    EXPECT_FALSE(QFile::exists(plik));

    // The preview must refuse with the very same text, adding one more message.
    o.cmdPodglad_Click();
    ASSERT_EQ(user_->messages().size(), przed + 2);
    EXPECT_EQ(user_->messages().back().text, odmowa);
}

TEST_F(Pit4RunTest, RunsThatStopSaySoAndPrintNothing) {
    // A "Miesiąc" that reads as no month never reaches the form (no declaration for "00.0").
    EXPECT_TRUE(Drukuj(QStringLiteral("PIT4"), QStringLiteral("rapPIT41"), Miesiecznie(QStringLiteral("2024"))).isEmpty());
    ASSERT_FALSE(user_->messages().empty());
    EXPECT_TRUE(user_->messages().back().text.contains(QStringLiteral("nie wskazuje miesiąca")));
    Okno().close();

    const auto przed = user_->messages().size();
    // March 2007 with rapPIT8A1 loads no template, so the run stops with the template message and
    // nothing more.
    EXPECT_TRUE(Drukuj(QStringLiteral("PIT8A"), QStringLiteral("rapPIT8A1"), Miesiecznie(QStringLiteral("3.2007"))).isEmpty());
    ASSERT_EQ(user_->messages().size(), przed + 1);
    EXPECT_EQ(user_->messages().back().text,
              QStringLiteral("Szablon raportu nie został załadowany. Operacja wydruku zostanie przerwana."));

    // With the payer gone, the two-page PIT-4 stops with kBrakPlatnika, writes no PDF and keeps no
    // report in the dialog.
    db().Execute(QStringLiteral("DELETE FROM dbfir"));
    Okno().close();
    EXPECT_TRUE(Drukuj(QStringLiteral("PIT4"), QStringLiteral("rapPIT412"), Miesiecznie(QStringLiteral("3.2024"))).isEmpty());
    EXPECT_EQ(user_->messages().back().text, kBrakPlatnika);
    EXPECT_FALSE(QFile::exists(dir_.file(QStringLiteral("rapPIT412.pdf"))));
    EXPECT_EQ(Okno().objReport, nullptr);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
}

// A form printed while another user's long operation holds the whole file: from the start (its rows
// unread), or taken after its rows were read, just before the form's own fields (the payer, his tax
// office, the count of taxpayers). The run waits once, visibly, tells the busy file once in the plain
// warning under the program's title, never the error report, and prints nothing: a form never
// prints empty what it could not read. On the free file the same form prints whole.
TEST_F(Pit4RunTest, AFormOnAFileHeldWholeIsToldPlainlyAndPrintsNothing) {
    // Installs the wait handling the program's start installs; without it the busy file would not
    // be waited on and told as expected.
    core::BaseWaitInstall();  // as the program's start does
    // The expected wait line names the database file by its base name, without folder or
    // extension.
    const QString czekanie = QStringLiteral(
        "Baza %1 jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...")
                                 .arg(QFileInfo(session::state().BazaDanych->Name()).completeBaseName());
    std::optional<testsupport::DlugaOperacja> inny;
    // Starts the other user's long operation on the session's database and returns whether it now
    // holds the file.
    const auto zajmij = [&] {
        inny.emplace(session::state().BazaDanych->Name());
        return inny->trzyma();
    };
    // Every form's fields, taken over so that the other user may come just before them.
    bool przedPolami = false;
    // Each entry of the fields table is wrapped around its original. When przedPolami is set and
    // no operation is running yet, the file is taken just before that form's fields run, after its
    // rows were read.
    for (auto it = reports::RapFieldsTable().begin(); it != reports::RapFieldsTable().end(); ++it)
        it.value() = [pola = it.value(), &przedPolami, &inny, zajmij](reports::rapPrint& o, report::Report& r,
                                                                        const QString& s, const QString& m) {
            if (przedPolami && !inny) {
                EXPECT_TRUE(zajmij());
            }
            return pola(o, r, s, m);
        };
    const struct {
        const char* kod;
        const char* szablon;
        const char* miesiac;
    } formularze[] = {{"PIT4", "rapPIT41", "3.2024"}, {"PIT8A", "rapPIT8A1", "11.2005"}};
    for (const auto& f : formularze) {
        for (const bool pola : {false, true}) {
            SCOPED_TRACE(std::string(f.szablon) + (pola ? " taken before its fields" : " held from the start"));
            const qsizetype komunikaty = user_->messages().size();
            const qsizetype czekania = user_->waits().size();
            przedPolami = pola;
            // In the first mode the file is taken before the run starts, so even the rows cannot
            // be read.
            if (!pola) {
                ASSERT_TRUE(zajmij());
            }
            const QString pdf = Drukuj(QString::fromLatin1(f.kod), QString::fromLatin1(f.szablon),
                                       Miesiecznie(QString::fromLatin1(f.miesiac)));
            // Both modes must have taken the file. Resetting the optional ends the other user's
            // operation, so the second run in the same case finds the file free.
            const bool zajety = inny.has_value();
            inny.reset();
            przedPolami = false;
            EXPECT_TRUE(zajety);
            EXPECT_TRUE(pdf.isEmpty()) << testsupport::PdfText(pdf).toStdString();
            // Compares the messages and waits since the counts taken before the run against the
            // wait line and the busy-read text for printing.
            ZajetyPowiedzianyRaz(komunikaty, czekania, czekanie, core::BusyReadText(core::Odczyt::Wydruk));
            // The error list is emptied, so the free-file run and the next case start from none.
            errors_.clear();
            Okno().close();

            // The file free: the same form prints, its payer in it, without a word.
            const qsizetype potem = user_->messages().size();
            const QString wolny = Drukuj(QString::fromLatin1(f.kod), QString::fromLatin1(f.szablon),
                                         Miesiecznie(QString::fromLatin1(f.miesiac)));
            ASSERT_FALSE(wolny.isEmpty());
            EXPECT_TRUE(testsupport::PdfText(wolny).contains(QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o.")));
            EXPECT_EQ(user_->messages().size(), potem);
            Okno().close();
        }
    }
}

}  // namespace
