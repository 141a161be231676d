/*
 * Tests report printouts of lists and declarations by driving the print dialog the way the
 * application does and reading back the exported PDF as text. Most tests go through Wydruk, which
 * calls core::ReportPrint, switches the dialog to the wanted page, writes report parameters into
 * the shared RapParametry table, exports one template to PDF and extracts its text. Linie then
 * splits that PDF into simplified lines so expected texts can be matched as whole lines. The
 * fixture sets a current register before each test and clears the dialog singleton, print handler,
 * commands and field handler table afterwards, so no test inherits another's dialog or handlers.
 */
#include "app/assembly.h"
#include "core/printrequest.h"
#include "declarations/fields.h"
#include "declarations/lookups.h"
#include "mainwindow/commands.h"
#include "reports/fixture.h"
#include "reports/listquery.h"
#include "reports/parameters.h"
#include "reports/objects.h"
#include "reports/rapPrint.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace {

using reports::rapPrint;

// The contractor list as a printout takes it over, with a quick filter.
class Kontrahenci : public QObject, public reports::ListaWydruku {
public:
    // Quick filter applied to the contractor query; left empty it filters nothing, and
    // EmptyListSaysThereIsNoData adds a condition meant to match no row.
    lists::Filtr filtr;
    // The printout runs this query instead of the list's own, built from filtr with the other
    // arguments fixed.
    reports::ZapytanieListy ZapytanieWydruku() const override {
        return reports::ZapytanieKontrahentow(filtr, {}, QStringLiteral("1"), QString());
    }
};

using Lista = rtest::ListaOkna;

// A report parameter as the grid read it back: its display text and value.
struct Parametr {
    // Index into the RapParametry table; an index past its end is reported as a test failure and
    // skipped, not written.
    int pozycja;
    QString tekst;
    // An invalid QVariant is written as dao::Null rather than as a value.
    QVariant wartosc;
};

class ListyTest : public rtest::ReportsTest {
protected:
    // Base setup runs first so the database exists before the register name is read; commands are
    // reset before app::Assemble so it registers them afresh.
    void SetUp() override {
        ReportsTest::SetUp();
        mainwindow::ResetCommands();
        app::Assemble();
        Dokumenty();
        // The register name is read from the database so expected subtitles such as "Rejestr:
        // <name>" match whatever the fixture holds.
        rejestrNazwa_ = Wartosc(QStringLiteral("SELECT nazwa FROM swrum WHERE Indrum = ?"), {rejestr1}).toString();
        session::UstawRejestr({.RejestrId = rejestr1, .RejestrNazwa = rejestrNazwa_});
    }
    void TearDown() override {
        // Deleting the singleton makes the next core::ReportPrint build a new dialog instead of
        // reusing this test's one.
        if (rapPrint* o = rapPrint::Instance()) delete o;
        core::SetReportPrintHandler(nullptr);
        mainwindow::ResetCommands();
        reports::RapFieldsTable().clear();
        ReportsTest::TearDown();
    }

    // Opens the print dialog as the caller would, takes the page of `kod`, sets the parameters,
    // exports `szablon` through the dialog's run and gives the PDF's text (empty when the run
    // stopped).
    QString Wydruk(const QString& dok, const QString& rap, const QString& tytul, const QString& kod,
                   const QString& szablon, QObject* lista = nullptr, const QList<Parametr>& parametry = {},
                   const QVariant& parRap1 = QVariant()) {
        // BezPokazu is set so the request runs without showing the dialog; parRap1 only replaces
        // ParRap[0] when it is valid.
        core::PrintRequest r{dok, rap, tytul};
        if (parRap1.isValid()) r.ParRap[0] = parRap1;
        r.BezPokazu = true;
        core::ReportPrint(nullptr, r);
        rapPrint* o = rapPrint::Instance();
        // A non-empty marker, so a missing dialog is not mistaken for a stopped run, which returns
        // an empty string.
        if (!o) return QStringLiteral("(brak okna)");
        o->UstawListe(lista);
        // Tab chosen only when the page differs: 1 when kod equals dok, 2 when the title contains
        // "Raport ", else 3. Example: dok "WIBIO", kod "SWBIO", title "Wydruk - ..." gives 3.
        if (o->MasSzab() != kod) o->toolRap_Click(kod == dok ? 1 : tytul.contains(QStringLiteral("Raport ")) ? 2 : 3);
        EXPECT_EQ(o->MasSzab(), kod);
        for (const Parametr& p : parametry) {
            auto& t = *reports::RapParametry();
            if (p.pozycja >= t.size()) {
                ADD_FAILURE() << "no parameter " << p.pozycja << " of " << kod.toStdString();
                continue;
            }
            t[p.pozycja].Tekst = p.tekst;
            t[p.pozycja].Wartosc = p.wartosc.isValid() ? dao::Value(p.wartosc) : dao::Null();
        }
        const QString pdf = dir_.file(szablon + QStringLiteral(".pdf"));
        // Removing the old PDF keeps a file from an earlier case from passing later checks, and
        // lets a stopped run leave no file at all.
        QFile::remove(pdf);
        // A failed export gives an empty string, which callers test with isEmpty.
        if (!o->DrukujDoPdf(szablon, pdf)) return QString();
        return testsupport::PdfText(pdf);
    }
    // Same path Wydruk writes to, so tests can re-read the PDF by page.
    QString pdf(const QString& szablon) const { return dir_.file(szablon + QStringLiteral(".pdf")); }

    QString rejestrNazwa_;
};

// The lines of a PDF's text (of one page, or all), each simplified.
QStringList Linie(const QString& pdf, int strona = 0) {
    // -layout keeps each printed row on one text line, -enc UTF-8 keeps Polish letters, and the
    // trailing "-" sends the text to standard output.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // A positive strona limits extraction to that single page through -f and -l; 0 extracts every
    // page.
    if (strona > 0) args << QStringLiteral("-f") << QString::number(strona) << QStringLiteral("-l") << QString::number(strona);
    QStringList w;
    for (const QString& l : testsupport::RunTool(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).split(u'\n'))
        w << QString(l).replace(QChar(0x00a0), u' ').simplified();
    return w;
}

TEST_F(ListyTest, SubtitleAndPeriodLines) {
    // A bill of March 2024 for the monthly statement.
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, PIT, "
                                "Indfpl, miesiac, Rok) SELECT Indrum, '1/03/2024', '2024-03-29', Inddok, numumo, "
                                "WartBrutto, WartNetto, PIT, Indfpl, 3, 2024 FROM umrch WHERE numer = '1/05/2024'"));
    Lista umowy(rtest::ListaUmow(rejestr1));
    Lista rachunki(rtest::ListaRachunkow(rejestr1));
    const QString wszystkie = QStringLiteral("... (wszystkie)");
    const QString wszystkieRejestry = QStringLiteral("Wszystkie rejestry");
    const QString rejestrB = QStringLiteral("Rejestr B");
    // Each case names the request, target page and template; bezRejestru clears the session
    // register, podtytul empty means no "Rejestr:" line may appear, and filtr empty means the
    // filter line is not checked.
    const struct {
        const char* opis;
        QString dok, rap, tytul, kod, szablon;
        QObject* lista;
        QList<Parametr> parametry;
        bool bezRejestru;
        QString podtytul, filtr;
    } przypadki[] = {
        {"contract list", "", "UMUMO", "Wydruk - Umowy", "UMUMO", "rapUMUMO2", &umowy, {}, false,
         "Rejestr: " + rejestrNazwa_, ""},
        {"contract list, no current register", "", "UMUMO", "Wydruk - Umowy", "UMUMO", "rapUMUMO2", &umowy, {}, true,
         "", ""},
        {"contracts by document", "", "UMDOK", "Raport - Umowy wg dokumentów", "UMDOK", "rapUMUMO2", nullptr,
         {{1, rejestrNazwa_, rejestr1}}, false, "", ""},
        {"bill list", "", "UMRCH", "Wydruk - Rachunki", "UMRCH", "rapUMRCH1", &rachunki, {}, false,
         "Rejestr: " + rejestrNazwa_, ""},
        {"bills by document 1", "", "RPRCH", "Raport - Rachunki wg dokumentów", "RPRCH", "rapRPRCH1", nullptr,
         {{1, wszystkie, QVariant()}}, false, "Okres pracy", ""},
        {"bills by document 2", "", "RPRCH", "Raport - Rachunki wg dokumentów", "RPRCH", "rapRPRCH2", nullptr,
         {{1, wszystkie, QVariant()}}, false, "Podatek dochodowy", ""},
        {"bills by document 3", "", "RPRCH", "Raport - Rachunki wg dokumentów", "RPRCH", "rapRPRCH3", nullptr,
         {{1, wszystkie, QVariant()}}, false, "Ubezpieczenia społeczne", ""},
        {"contracts by worker name the chosen register", "", "UMBIO", "Raport - Umowy wg pracowników", "UMBIO",
         "rapUMBIO1", nullptr, {{1, rejestrB, rejestr2}}, false, "Rejestr: " + rejestrB, ""},
        {"monthly, March 2024, every register", "", "UMMSC", "Raport - Miesięczne zobowiązania podatkowe", "UMMSC",
         "rapUMMSC1", nullptr, {{1, wszystkie, QVariant()}, {2, "03.2024", "3.2024"}}, false, wszystkieRejestry,
         "Za miesiąc: 03.2024"},
        {"monthly, the register left at its empty choice", "", "UMMSC", "Raport - Miesięczne zobowiązania podatkowe",
         "UMMSC", "rapUMMSC1", nullptr, {{1, "", QVariant()}, {2, "03.2024", "3.2024"}}, false, wszystkieRejestry,
         "Za miesiąc: 03.2024"},
        {"yearly, 2023", "", "UMROK", "Raport - Roczne zestawienie wypłat", "UMROK", "rapUMROK1", nullptr,
         {{1, rejestrNazwa_, rejestr1}, {2, "2023", 2023}}, false, "Rejestr: " + rejestrNazwa_, "Rok: 2023"},
        {"accounting note, no register chosen", "", "UMNOT", "Raport - Nota księgowa", "UMNOT", "rapUMNOT1", nullptr,
         {{1, wszystkie, QVariant()}, {2, "05.2024", "5.2024"}}, false, wszystkieRejestry,
         "Za miesiąc: 05.2024"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The register is set again for every case because a previous case may have cleared it.
        session::UstawRejestr(p.bezRejestru ? session::Rejestr{}
                                            : session::Rejestr{.RejestrId = rejestr1, .RejestrNazwa = rejestrNazwa_});
        const QString tekst = Wydruk(p.dok, p.rap, p.tytul, p.kod, p.szablon, p.lista, p.parametry);
        // On an empty result the last user message is shown, since the dialog reports why it
        // stopped there.
        ASSERT_FALSE(tekst.isEmpty()) << "messages: " << (user_->messages().isEmpty() ? "" : user_->messages().last().text.toStdString());
        const QStringList linie = Linie(pdf(p.szablon));
        if (p.podtytul.isEmpty()) {
            // Under another code the subtitle keeps the template's own (empty) text.
            EXPECT_TRUE(linie.filter(QRegularExpression(QStringLiteral("^Rejestr:"))).isEmpty()) << tekst.toStdString();
        } else {
            EXPECT_TRUE(linie.contains(p.podtytul)) << tekst.toStdString();
        }
        if (!p.filtr.isEmpty()) {
            EXPECT_TRUE(linie.contains(p.filtr)) << tekst.toStdString();
        }
    }
    // Collected errors are checked once after all cases so every case still runs.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(ListyTest, ContractorListShowsEachOwnTaxOffice) {
    // Nowak's office gets a flat number, which the line leaves out; Wiśniewski, right after him,
    // and Wójcik have none.
    db().Execute(QStringLiteral("UPDATE swusk SET NrLokalu = '7' WHERE Indusk = 2"));
    // These two workers lose their office, so their rows must show neither office name nor
    // address.
    db().Execute(QStringLiteral("UPDATE swbio SET Indusk = NULL WHERE Nazwisko IN ('Wiśniewski', 'Wójcik')"));
    Kontrahenci lista;
    const QString tekst = Wydruk(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"),
                                 QStringLiteral("Wydruk - Pracownicy (Wykonawcy)"), QStringLiteral("SWBIO"),
                                 QStringLiteral("rapSWBIO5"), &lista);
    ASSERT_FALSE(tekst.isEmpty());
    const QStringList linie = Linie(pdf(QStringLiteral("rapSWBIO5")));
    const QString ursynow = QStringLiteral("Urząd Skarbowy Warszawa-Ursynów");
    const QString pruszkow = QStringLiteral("Urząd Skarbowy w Pruszkowie");
    const QString krakow = QStringLiteral("Pierwszy Urząd Skarbowy w Krakowie");
    const struct {
        const char* nazwisko;
        QString urzad, adres;
    } przypadki[] = {
        {"Kowalska Anna", ursynow, "02-797 Warszawa, Wąwozowa 28"},
        {"Nowak Piotr", pruszkow, "05-800 Pruszków, Kraszewskiego 12"},
        {"Wiśniewski Tomasz", "", ""},
        {"Wójcik Katarzyna", "", ""},
        {"Lewandowski Marek", ursynow, "02-797 Warszawa, Wąwozowa 28"},
        {"Zielińska Joanna", krakow, "31-148 Kraków, Wrocławska 20"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwisko);
        const QString nazwisko = QString::fromUtf8(p.nazwisko);
        // The first line containing the name is the worker's row; the line after it is expected to
        // be the office address.
        const auto w = std::find_if(linie.begin(), linie.end(), [&](const QString& l) { return l.contains(nazwisko); });
        ASSERT_NE(w, linie.end()) << tekst.toStdString();
        ASSERT_NE(w + 1, linie.end());
        if (p.urzad.isEmpty()) {
            EXPECT_FALSE(w->contains(QStringLiteral("Urząd"))) << w->toStdString();
            // Without an office, the next line holds no ", " that would join postal town and
            // street.
            EXPECT_FALSE((w + 1)->contains(QStringLiteral(", "))) << (w + 1)->toStdString();
        } else {
            EXPECT_TRUE(w->endsWith(p.urzad)) << w->toStdString();
            EXPECT_EQ(*(w + 1), p.adres);
        }
    }
    EXPECT_FALSE(tekst.contains(QStringLiteral("12/7")));
    // The count covers every worker in the list, eight, more than the six rows checked above.
    EXPECT_TRUE(linie.contains(QStringLiteral("Liczba pracowników: 8"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Strona 1 z 1")));
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// The contractor list with tax offices and a worker's data statement, their pages drawn while
// another user's long operation holds the whole file, their rows and fields read before he came:
// each page shows the office read with the printout, never an empty one.
TEST_F(ListyTest, OfficesOfPagesDrawnOnAFileHeldWholeAreThoseReadWithThePrintout) {
    // Nowak's id is passed as ParRap[0] so the statement covers only him.
    const QString nowak = Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = 'Nowak'")).toString();
    const QString pruszkow = QStringLiteral("Urząd Skarbowy w Pruszkowie");
    const struct {
        const char* kod;
        const char* szablon;
        QList<Parametr> parametry;
        QVariant parRap1;
        QString widac;
    } przypadki[] = {
        {"SWBIO", "rapSWBIO5", {}, QVariant(), pruszkow},
        {"WIBIO", "rapWIBIO1", {{1, QString(), QStringLiteral("Z")}}, nowak, QStringLiteral("Urząd skarbowy: ") + pruszkow},
    };
    Kontrahenci lista;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        // The printout's fields, then the other user, before its pages are drawn.
        std::optional<testsupport::DlugaOperacja> inny;
        // Reference into the shared handler table entry for this template, so assigning to it
        // replaces the handler the printout calls.
        reports::RapFieldsHandler& pola = reports::RapFieldsTable()[reports::RapObjectGet(QString::fromLatin1(p.szablon))];
        // A copy of the original handler, which the wrapper calls and which is put back
        // afterwards.
        const reports::RapFieldsHandler wlasne = pola;
        ASSERT_TRUE(wlasne);
        // Fields are filled by the original handler first, then the whole file is taken by another
        // operation on path_, so the pages are drawn only after it holds the file.
        pola = [&](rapPrint& o, report::Report& r, const QString& s, const QString& m) {
            const bool dalej = wlasne(o, r, s, m);
            inny.emplace(path_);
            EXPECT_TRUE(inny->trzyma());
            return dalej;
        };
        const QString tekst = Wydruk(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"),
                                     QStringLiteral("Wydruk - Pracownicy (Wykonawcy)"), QString::fromLatin1(p.kod),
                                     QString::fromLatin1(p.szablon), &lista, p.parametry, p.parRap1);
        // The operation is released before the handler is restored; restoring matters because the
        // wrapper refers to this iteration's wlasne, which is gone in the next one.
        inny.reset();
        pola = wlasne;
        ASSERT_FALSE(tekst.isEmpty());
        EXPECT_TRUE(Linie(pdf(QString::fromLatin1(p.szablon))).join(u'\n').contains(p.widac)) << tekst.toStdString();
        // Closing the dialog between cases lets the next Wydruk start from a new request.
        if (rapPrint* o = rapPrint::Instance()) o->close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(ListyTest, WorkerStatementOfEveryContractorShowsHisOwnOfficeAndDocument) {
    // Nowak's document type becomes '2', which the table below expects to print as "Paszport".
    db().Execute(QStringLiteral("UPDATE swbio SET DokRodzaj = '2' WHERE Nazwisko = 'Nowak'"));
    // Wiśniewski loses both office and document type, so his statement must show neither.
    db().Execute(QStringLiteral("UPDATE swbio SET Indusk = NULL, DokRodzaj = NULL WHERE Nazwisko = 'Wiśniewski'"));
    const QString nowak = Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = 'Nowak'")).toString();
    const struct {
        const char* zakres;
        QVariant parRap1;
        int strony;
    } zakresy[] = {{"W", QStringLiteral("1"), 8}, {"Z", nowak, 1}};
    const struct {
        const char* nazwisko;
        QString urzad, dokument;
    } osoby[] = {
        {"Kowalska", "Urząd Skarbowy Warszawa-Ursynów", "Dowód osobisty"},
        {"Nowak", "Urząd Skarbowy w Pruszkowie", "Paszport"},
        {"Wiśniewski", "", ""},
        {"Zielińska", "Pierwszy Urząd Skarbowy w Krakowie", "Dowód osobisty"},
    };
    Kontrahenci lista;
    for (const auto& z : zakresy) {
        SCOPED_TRACE(z.zakres);
        const QString tekst = Wydruk(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"),
                                     QStringLiteral("Wydruk - Pracownicy (Wykonawcy)"), QStringLiteral("WIBIO"),
                                     QStringLiteral("rapWIBIO1"), &lista,
                                     {{1, QString(), QString::fromLatin1(z.zakres)}}, z.parRap1);
        ASSERT_FALSE(tekst.isEmpty());
        const QString plik = pdf(QStringLiteral("rapWIBIO1"));
        ASSERT_EQ(testsupport::PdfPageCount(plik), z.strony);
        for (const auto& o : osoby) {
            const QString nazwisko = QString::fromUtf8(o.nazwisko);
            int strona = 0;
            QStringList linie;
            // Pages are scanned until the name is found; linie keeps the lines of that page for
            // the checks below.
            for (int s = 1; s <= z.strony && !strona; ++s) {
                linie = Linie(plik, s);
                if (linie.contains(QStringLiteral("Nazwisko: ") + nazwisko)) strona = s;
            }
            // In range "Z" only Nowak has a page, so everyone else must be absent.
            if (z.zakres == std::string_view("Z") && nazwisko != u"Nowak") {
                EXPECT_EQ(strona, 0) << o.nazwisko;
                continue;
            }
            ASSERT_NE(strona, 0) << o.nazwisko;
            // With no office the expected line is the bare label, since Linie's simplification
            // drops the trailing space.
            const QString urzad = QStringLiteral("Urząd skarbowy:") + (o.urzad.isEmpty() ? QString() : u' ' + o.urzad);
            EXPECT_TRUE(linie.contains(urzad)) << o.nazwisko << "\n" << linie.join(u'\n').toStdString();
            const auto dokument = std::find_if(linie.begin(), linie.end(), [](const QString& l) {
                return l.startsWith(QStringLiteral("Dokument tożsamości:"));
            });
            ASSERT_NE(dokument, linie.end());
            // The text after the label, trimmed, is the printed document type.
            const QString rodzaj = dokument->mid(QStringLiteral("Dokument tożsamości:").size()).trimmed();
            if (o.dokument.isEmpty()) {
                EXPECT_FALSE(rodzaj.startsWith(QStringLiteral("Dowód")) || rodzaj.startsWith(QStringLiteral("Paszport")))
                    << o.nazwisko << ": " << rodzaj.toStdString();
            } else {
                EXPECT_TRUE(rodzaj.startsWith(o.dokument)) << o.nazwisko << ": " << rodzaj.toStdString();
            }
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(ListyTest, EmptyListSaysThereIsNoData) {
    Kontrahenci lista;
    // A filter meant to leave the list with no contractor.
    lista.filtr.Gdzie(QStringLiteral("swbio.NIP = ?"), {QStringLiteral("brak")});
    for (const QString& szablon : {QStringLiteral("rapSWBIO1"), QStringLiteral("rapSWBIO5")}) {
        // The message count is taken before each run so exactly one new message can be required.
        const qsizetype przed = user_->messages().size();
        EXPECT_TRUE(Wydruk(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"), QStringLiteral("Wydruk - Pracownicy (Wykonawcy)"),
                           QStringLiteral("SWBIO"), szablon, &lista)
                        .isEmpty());
        ASSERT_EQ(user_->messages().size(), przed + 1);
        EXPECT_EQ(user_->messages().last().text, QStringLiteral("Brak danych  - nie można utworzyć raportu."));
        // No PDF exists because Wydruk removed it before a run that stopped.
        EXPECT_FALSE(QFile::exists(pdf(szablon)));
    }
}

TEST_F(ListyTest, OfficeNameAndAddressLookup) {
    db().Execute(QStringLiteral("UPDATE swusk SET NrLokalu = '7' WHERE Indusk = 2"));
    // Office 3 loses postal code, street and house number, so its address shrinks to "Kraków,".
    db().Execute(QStringLiteral("UPDATE swusk SET Kod = NULL, Ulica = NULL, Nrdomu = NULL WHERE Indusk = 3"));
    const struct {
        int indusk;
        QString nazwa, adres;
    } przypadki[] = {
        {1, "Urząd Skarbowy Warszawa-Ursynów", "02-797 Warszawa, Wąwozowa 28"},
        {2, "Urząd Skarbowy w Pruszkowie", "05-800 Pruszków, Kraszewskiego 12"},
        {3, "Pierwszy Urząd Skarbowy w Krakowie", "Kraków,"},
        {0, "", ""},
        {-4, "", ""},
        {999, "", ""},
    };
    for (const auto& p : przypadki) {
        // A non-empty starting value shows UrzadAdres overwrites the address, clearing it for ids
        // 0, -4 and 999.
        QString adres = QStringLiteral("poprzedni");
        EXPECT_EQ(declarations::UrzadAdres(p.indusk, adres), p.nazwa) << p.indusk;
        EXPECT_EQ(adres, p.adres) << p.indusk;
    }
    // Every lookup must close the recordsets it opened.
    EXPECT_EQ(db().OpenRecordsetCount(), 0);
}

TEST_F(ListyTest, ATemplateWithoutTheSubtitleStillGetsItsOtherTexts) {
    core::PrintRequest r{QString(), QStringLiteral("UMMSC"), QStringLiteral("Raport - Miesięczne zobowiązania podatkowe")};
    r.BezPokazu = true;
    // Running the request fills RapParametry for UMMSC, so the month can be set at index 2 before
    // the fields are set.
    core::ReportPrint(nullptr, r);
    auto& t = *reports::RapParametry();
    t[2].Tekst = QStringLiteral("05.2024");
    const QString plik = QStringLiteral(ZELMOR_LISTY_FIXTURES "/bezpodtytulu.xml");
    report::Report rap;
    rap.LoadFile(plik);
    // The fixture template lacks the subtitle object; the filter text must still be set to "Za
    // miesiąc: 05.2024".
    declarations::RapFieldsSet(rap, QStringLiteral("rapUMMSC1"), {}, declarations::kPodglad, QStringLiteral("UMMSC"));
    EXPECT_EQ(rap.Object(QStringLiteral("rapFiltr")).Text(), QStringLiteral("Za miesiąc: 05.2024"));

    // The worker's statement without its office object still names the document.
    report::Report oswiadczenie;
    oswiadczenie.LoadFile(plik);
    // Same fixture file, set up as the worker's statement with {1}; the document type must still
    // be named.
    declarations::RapFieldsSet(oswiadczenie, QStringLiteral("rapWIBIO1"), {1}, declarations::kPodglad,
                               QStringLiteral("WIBIO"));
    EXPECT_EQ(oswiadczenie.Object(QStringLiteral("txtRodzajdok")).Text(), QStringLiteral("Dowód osobisty"));
}

}  // namespace
