/*
 * Builds the fixtures for the tax-form tests on top of the bill database suite. Pit4Test clears
 * the shared report state around each test, fills the report parameter table, loads shipped
 * templates and writes a small generated PIT-11 template to the test directory. Pit4RunTest also
 * assembles the application and seeds one contract with six bills from 2005 to 2024. Its Drukuj
 * prints a form through the print dialog's single window. Drukuj needs ReportPrint to open that
 * window first, then overwrites the parameter rows the window built, and TearDown closes the
 * window and clears the parameter and field tables.
 */
#include "pit4test.h"

#include "app/assembly.h"
#include "core/printrequest.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorlist.h"
#include "reports/parameters.h"
#include "reports/state.h"

#include <QFile>

namespace pit4test {

void Pit4Test::SetUp() {
    BillDbTest::SetUp();
    // Report state is shared between tests, so it is reset once the database fixture is up, and
    // again in TearDown before the database goes down.
    reports::ResetState();
}

void Pit4Test::TearDown() {
    reports::ResetState();
    BillDbTest::TearDown();
}

void Pit4Test::Parametry(const QList<Par>& p) {
    // Row 0 stays a default parameter, so the given list lands at rows 1..n: two Par values give a
    // table of three rows, matching the i + 1 offset Drukuj uses.
    QList<reports::RapParametr> t{reports::RapParametr{}};
    for (const Par& x : p) {
        reports::RapParametr r;
        r.Tekst = x.tekst;
        r.Wartosc = x.wartosc;
        t << r;
    }
    // The whole table is replaced, so rows from an earlier call are dropped.
    reports::RapParametry() = t;
}

std::unique_ptr<report::Report> Pit4Test::Szablon(const QString& obiekt) {
    auto r = std::make_unique<report::Report>();
    // Loads the template named obiekt from the directory given by the ZELMOR_TEMPLATES build
    // macro.
    r->Load(QStringLiteral(ZELMOR_TEMPLATES), obiekt);
    return r;
}

const QStringList& Pit4Test::ObiektyPlatnika() {
    // The order here is the top-to-bottom order Pit11 lays the objects out in on page 1.
    static const QStringList o{"txtPlaRodzaj", "txtPlaNazwisko",    "txtPlaNazwa",    "txtPlaNIP",     "txtPlaKraj",
                               "txtPlaWojewodztwo", "txtPlaPowiat", "txtPlaGmina",    "txtPlaUlica",   "txtPlaNrDomu",
                               "txtPlaNrLokalu", "txtPlaMiejscowosc", "txtPlaKod",    "txtPlaPoczta",  "txtOswImie",
                               "txtOswNazwisko", "txtOswData",      "txtRok",         "txtDataod",     "txtDatado"};
    return o;
}

std::unique_ptr<report::Report> Pit4Test::Pit11(bool trzeciaStrona, const QStringList& bez) {
    // Fixed head: page and margins, empty header sections, and an 8000-high Details section
    // holding the Indbio field, the page-1 label and an empty tax-office text.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<report version=\"1\" Paper=\"A4\" PaperOrientation=\"1\" LeftMargin=\"851\" RightMargin=\"567\" "
        "TopMargin=\"567\" BottomMargin=\"567\">\n"
        "<section Name=\"Section1\" Kind=\"ReportHeader\" Height=\"0\"/>\n"
        "<section Name=\"Section2\" Kind=\"PageHeader\" Height=\"0\"/>\n"
        "<section Name=\"Section3\" Kind=\"Details\" Height=\"8000\" NewPageAfter=\"1\">\n"
        "<field Name=\"fldIndbio\" Column=\"Indbio\" Left=\"0\" Top=\"0\" Width=\"1000\" Height=\"250\"/>\n"
        "<text Name=\"opiStrona1\" Left=\"1000\" Top=\"0\" Width=\"3000\" Height=\"250\">STRONA 1</text>\n"
        "<text Name=\"txtUrzadPracownika\" Left=\"4000\" Top=\"0\" Width=\"5000\" Height=\"250\"></text>\n");
    // Each kept object gets a 250-high line and top steps by 300, so lines never overlap. The
    // first sits at 300, and with none skipped the twentieth sits at 6000, inside the section's
    // 8000.
    int top = 300;
    for (const QString& o : ObiektyPlatnika()) {
        // A skipped object leaves no gap, because top does not advance for it.
        if (bez.contains(o)) continue;
        xml += QStringLiteral("<text Name=\"%1\" Left=\"0\" Top=\"%2\" Width=\"9000\" Height=\"250\"></text>\n")
                   .arg(o)
                   .arg(top);
        top += 300;
    }
    xml += QStringLiteral(
        "</section>\n"
        "<section Name=\"Section4\" Kind=\"ReportFooter\" Height=\"0\" Suppress=\"1\"/>\n"
        "<section Name=\"Section5\" Kind=\"PageFooter\" Height=\"0\"/>\n"
        "<section Name=\"Section6\" Kind=\"Details\" Height=\"1000\" NewPageAfter=\"1\">\n"
        "<text Name=\"opiStrona2\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"250\">STRONA 2</text>\n"
        "</section>\n");
    // Section7 adds a third page only when trzeciaStrona is set.
    if (trzeciaStrona)
        xml += QStringLiteral(
            "<section Name=\"Section7\" Kind=\"Details\" Height=\"1000\" NewPageAfter=\"1\">\n"
            "<text Name=\"opiStrona3\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"250\">STRONA 3</text>\n"
            "</section>\n");
    xml += QStringLiteral("</report>\n");
    // The two variants get different file names, so one test can build both; Truncate drops any
    // earlier content of the same file.
    const QString path = dir_.file(trzeciaStrona ? QStringLiteral("pit11a.xml") : QStringLiteral("pit11b.xml"));
    QFile f(path);
    // A file that can't be opened yields nullptr, which callers must check before use.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    f.write(xml.toUtf8());
    f.close();
    auto r = std::make_unique<report::Report>();
    r->LoadFile(path);
    return r;
}

QList<Par> Miesiecznie(const QString& miesiac, const QString& imie, const QString& nazwisko, const dao::Value& data) {
    // Month and names use the same string as display text and value; the completion date has an
    // empty display text.
    return {{miesiac, miesiac}, {imie, imie}, {nazwisko, nazwisko}, {QString(), data}};
}

QList<Par> Rocznie(int rok) {
    // The year's value is an int while its text is the number; the all-workers row carries a null
    // value.
    return {{QString::number(rok), rok},
            {QStringLiteral("...(wszyscy)"), dao::Null()},
            {QStringLiteral("Jan"), QStringLiteral("Jan")},
            {QStringLiteral("Kowalski"), QStringLiteral("Kowalski")},
            {QString(), QDate(2025, 2, 20)}};
}

void Pit4RunTest::SetUp() {
    Pit4Test::SetUp();
    mainwindow::ResetCommands();
    app::Assemble();
    Umowa(billtest::Kontrakt{});
    // Six bills: two of March 2024, one of December 2023, two of May 2006 and one of November
    // 2005, all sharing the same second argument.
    Rachunek(QStringLiteral("1/03/2024"), QStringLiteral("1/06/2024"), QStringLiteral("1234,56"), QDate(2024, 3, 20));
    Rachunek(QStringLiteral("2/03/2024"), QStringLiteral("1/06/2024"), QStringLiteral("1000"), QDate(2024, 3, 25));
    Rachunek(QStringLiteral("1/12/2023"), QStringLiteral("1/06/2024"), QStringLiteral("765,43"), QDate(2023, 12, 5));
    Rachunek(QStringLiteral("1/05/2006"), QStringLiteral("1/06/2024"), QStringLiteral("2006,06"), QDate(2006, 5, 5));
    Rachunek(QStringLiteral("2/05/2006"), QStringLiteral("1/06/2024"), QStringLiteral("606,60"), QDate(2006, 5, 6));
    Rachunek(QStringLiteral("1/11/2005"), QStringLiteral("1/06/2024"), QStringLiteral("505,50"), QDate(2005, 11, 7));
    // Only these two bills switch to PIT-8A; the other four keep their stored PIT value.
    db().Execute(QStringLiteral("UPDATE umrch SET PIT = 'PIT-8A' WHERE numer IN ('2/05/2006', '1/11/2005')"));
    // Only the first March 2024 bill gets every amount column; the rest keep what Rachunek stored.
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = 100.5, PodKoszWart = 200.25, PodPodstawa = 934, "
                                "PodZaliczka = 111, UbZdPraWart = 90.12, PodZdroWart = 77.6 WHERE numer = '1/03/2024'"));
}

void Pit4RunTest::TearDown() {
    // The window is closed first, then the print handler is unset, then commands and the field
    // table are cleared, all before the base teardown.
    if (reports::rapPrint* o = reports::rapPrint::Instance()) o->close();
    core::SetReportPrintHandler(nullptr);
    mainwindow::ResetCommands();
    reports::RapFieldsTable().clear();
    Pit4Test::TearDown();
}

QString Pit4RunTest::Drukuj(const QString& kod, const QString& szablon, const QList<Par>& parametry) {
    // BezPokazu asks the run not to show the dialog; if no window exists after ReportPrint, the
    // empty path reports that the run stopped.
    core::PrintRequest r{kod, QString(), QStringLiteral("Deklaracja")};
    r.BezPokazu = true;
    core::ReportPrint(nullptr, r);
    reports::rapPrint* o = reports::rapPrint::Instance();
    if (!o) return QString();
    // The window must hold a QorList named lstSzablon; the template is chosen through it as a user
    // would.
    o->findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(szablon);
    auto& tablica = *reports::RapParametry();
    // Parameters go into rows 1.. of the table the dialog built, leaving row 0. The loop stops
    // when either side runs out: five parameters and a four-row table write rows 1..3 and drop the
    // last two.
    for (int i = 0; i < parametry.size() && i + 1 < tablica.size(); ++i) {
        tablica[i + 1].Tekst = parametry[i].tekst;
        tablica[i + 1].Wartosc = parametry[i].wartosc;
    }
    const QString pdf = dir_.file(szablon + QStringLiteral(".pdf"));
    // Any older PDF of that name is removed, so a file found afterwards comes from this run.
    QFile::remove(pdf);
    if (!o->DrukujDoPdf(szablon, pdf)) return QString();
    return pdf;
}

// Dereferences the window instance, so it is valid only while that window is open.
reports::rapPrint& Pit4RunTest::Okno() { return *reports::rapPrint::Instance(); }

}  // namespace pit4test
