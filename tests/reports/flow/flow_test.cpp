// Whole printouts through the print dialog with the shipped templates: preview, print, mail and
// the contractor picker of the parameter grid.
#include "contractors/dajSWBIO.h"
#include "core/database.h"
#include "core/printrequest.h"
#include "platform/registry/registry.h"
#include "core/settings.h"
#include "core/registry.h"
#include "platform/dao/busy.h"
#include "core/state.h"
#include "platform/controls/qorparam.h"
#include "platform/controls/qorupdown.h"
#include "preview/printout.h"
#include "preview/rapView.h"
#include "reports/flow/druk.h"
#include "reports/parameters.h"
#include "reports/queries.h"
#include "reports/rapPrint.h"
#include "support/dlugaoperacja.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QToolButton>
#include <QTimer>

namespace {

using reports::rapPrint;

class DrukFlowTest : public rtest::DrukTest {};

// The text of a printed job, blanks normalised.
QString TekstWydruku(const ui::ScriptedResponder& user) {
    return user.printJobs().isEmpty() ? QString() : testsupport::PdfText(user.printJobs().last().file);
}

TEST_F(DrukFlowTest, PreviewOfABillShowsItsRenderedPages) {
    struct Przypadek {
        const char* szablon;
        bool trescUmowy;  // the contract text is printed before the bill
    };
    const Przypadek przypadki[] = {{"rapDOKRS2", true}, {"rapDOKRS1", false}};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024")), QString::fromLatin1(p.szablon));
        ASSERT_EQ(o.Szablon(), QString::fromLatin1(p.szablon));
        int strony = 0;
        bool pokazany = false;
        QPointer<rapPrint> okno(&o);
        GdyOtwarte<rapView>(&o, [&](rapView* podglad) {
            pokazany = podglad->isModal() && podglad->oknoParent == okno.data();
            strony = podglad->Report() ? podglad->Report()->PageCount() : 0;
            // What the preview shows, put on paper to be read back.
            if (strony > 0) preview::PrintOut(*podglad->Report(), 1, true);
            podglad->butZamknij_Click();
        });
        o.cmdPodglad_Click();
        EXPECT_TRUE(pokazany);
        EXPECT_GE(strony, 1);
        // The preview owns the report now; the dialog stays, enabled, for the next action.
        EXPECT_EQ(rapPrint::Instance(), &o);
        EXPECT_TRUE(o.isEnabled());
        EXPECT_EQ(o.objReport, nullptr);
        const QString tekst = TekstWydruku(*user_);
        for (const QString& w : {QStringLiteral("1/05/2024"), QStringLiteral("Pracownia Projektowa Lumen"),
                                 QStringLiteral("Słownie: osiemset 0/100 zł")})
            EXPECT_TRUE(tekst.contains(w)) << w.toStdString() << "\n" << tekst.toStdString();
        EXPECT_EQ(tekst.contains(kTrescUmowy), p.trescUmowy) << tekst.toStdString();
        o.close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(DrukFlowTest, PrintMakesTheCopiesOnTheChosenPrinterAndCloses) {
    int jednaKopia = 0;
    for (const int kopie : {1, 3}) {
        SCOPED_TRACE(kopie);
        rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024")), QStringLiteral("rapDOKRS1"));
        o.findChild<controls::QorUpDown*>(QStringLiteral("upLiczbaKopi"))->setValue(kopie);
        const int zadania = int(user_->printJobs().size());
        o.cmdDrukuj_Click();
        EXPECT_EQ(rapPrint::Instance(), nullptr);  // closed after a print that went through
        ASSERT_EQ(int(user_->printJobs().size()), zadania + 1);
        const QString plik = user_->printJobs().last().file;
        EXPECT_EQ(user_->printJobs().last().printer, QStringLiteral("Biuro"));
        const int strony = testsupport::PdfPageCount(plik);
        if (kopie == 1) jednaKopia = strony;
        ASSERT_GE(jednaKopia, 1);
        EXPECT_EQ(strony, kopie * jednaKopia);
        // Every copy is the whole bill: its number on the first page of each.
        for (int k = 0; k < kopie; ++k) {
            const int pierwsza = k * jednaKopia + 1;
            EXPECT_TRUE(testsupport::PdfText(plik, pierwsza, pierwsza + jednaKopia - 1).contains(QStringLiteral("1/05/2024")))
                << "copy " << k + 1;
        }
    }
    EXPECT_TRUE(user_->messages().isEmpty());
}

// The standard bill names both parties on one line each, its parts apart by commas.
TEST_F(DrukFlowTest, TheStandardBillNamesEachPartyOnOneLine) {
    rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024")), QStringLiteral("rapDOKRS1"));
    o.cmdDrukuj_Click();
    const QString tekst = TekstWydruku(*user_);
    const QString wykonawca =
        Wartosc(QStringLiteral("SELECT swbio.Nazwisko || ' ' || swbio.Imie || ', NIP: ' || swbio.NIP FROM swbio, umumo, umrch "
                               "WHERE swbio.Indbio = umumo.Indbio And umumo.Numer = umrch.numumo And umumo.Indrum = umrch.Indrum "
                               "And umrch.numer = '1/05/2024'"))
            .toString();
    for (const QString& w : {QStringLiteral("Zleceniodawca: Pracownia Projektowa Lumen Sp. z o.o., 02-797 Warszawa, "
                                            "Nowoursynowska 154/8"),
                             QStringLiteral("Wykonawca: ") + wykonawca})
        EXPECT_TRUE(tekst.contains(w)) << w.toStdString() << "\n" << tekst.toStdString();
    EXPECT_TRUE(user_->messages().isEmpty());
}

TEST_F(DrukFlowTest, MailWritesTheDocumentAsAReadablePdf) {
    core::state().BezMAPI.clear();
    rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024")), QStringLiteral("rapDOKRS2"));
    const QString pdf = Wyslij(o);
    ASSERT_EQ(pdf, dir_.file(QStringLiteral("Dokument.pdf")));
    const QString tekst = testsupport::PdfText(pdf);
    const QString nazwisko = Wartosc(QStringLiteral("SELECT Nazwisko FROM swbio WHERE Indbio = (SELECT Indbio FROM umumo "
                                                    "WHERE Numer = '1/05/2024')"))
                                 .toString();
    for (const QString& w : {QStringLiteral("1/05/2024"), nazwisko, kTrescUmowy, QStringLiteral("Słownie: osiemset 0/100 zł")})
        EXPECT_TRUE(tekst.contains(w)) << w.toStdString() << "\n" << tekst.toStdString();
    const ui::ProcessRequest& poczta = user_->processes().last();
    EXPECT_EQ(poczta.program, QStringLiteral("xdg-email"));
    EXPECT_TRUE(poczta.arguments.contains(pdf));
    EXPECT_EQ(rapPrint::Instance(), &o);  // mail keeps the dialog
}

TEST_F(DrukFlowTest, ContractorPickerFillsTheWorkerParameter) {
    const QString etykieta = QStringLiteral("Pracownik (wykonawca)");
    const qint32 indbio = Wartosc(QStringLiteral("SELECT MAX(Indbio) FROM swbio")).toInt();
    const QString nazwisko = Wartosc(QStringLiteral("SELECT Nazwisko FROM swbio WHERE Indbio = ?"), {indbio}).toString();
    core::PrintRequest r{QString(), QStringLiteral("RPRCH"), QStringLiteral("Raport - Rachunki wg dokumentów")};
    rapPrint& o = Otworz(r);
    controls::QorParam& siatka = *o.findChild<controls::QorParam*>(QStringLiteral("parParam"));
    ASSERT_TRUE(Parametr(o, etykieta, QVariant()));
    const int wiersz = siatka.Row();
    emit siatka.ButtonClick();
    dajSWBIO* picker = o.findChild<dajSWBIO*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->oknoParent.data() == &o);
    picker->KarSetRow(indbio);
    picker->Wpisz();
    siatka.setRow(wiersz);
    EXPECT_EQ(siatka.Value().toInt(), indbio);
    EXPECT_EQ(siatka.Text(), nazwisko);
    // The choice reaches the report's condition as a bound value.
    reports::RapParamsGet(o.parParam());
    const reports::ZapytanieRaportu z = reports::RapSqlGet(o, QStringLiteral("rapRPRCH1"));
    EXPECT_TRUE(z.sql.contains(QStringLiteral("umumo.indbio = ?"))) << z.sql.toStdString();
    EXPECT_TRUE(z.params.contains(QVariant(indbio)) || z.params.contains(QVariant(qint64(indbio))));

    // Closed while the picker is open: the picker goes with it and its later choice reaches nothing.
    emit siatka.ButtonClick();
    QPointer<dajSWBIO> p(o.findChild<dajSWBIO*>());
    ASSERT_FALSE(p.isNull());
    o.close();
    EXPECT_EQ(rapPrint::Instance(), nullptr);
    if (p) {
        EXPECT_FALSE(p->isVisible());
        p->Wpisz();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A contractor picked into the worker parameter while another user's long operation holds the
// whole file: his row is read once, visibly, told in the plain warning under the program's title,
// never the error report, and the parameter keeps what it had; picked on the free file, he is taken.
TEST_F(DrukFlowTest, AContractorPickedOnAFileHeldWholeIsToldPlainlyAndNotTaken) {
    core::BaseWaitInstall();  // as the program's start does
    const qint32 indbio = Wartosc(QStringLiteral("SELECT MAX(Indbio) FROM swbio")).toInt();
    rapPrint& o = Otworz({QString(), QStringLiteral("RPRCH"), QStringLiteral("Raport - Rachunki wg dokumentów")});
    controls::QorParam& siatka = *o.findChild<controls::QorParam*>(QStringLiteral("parParam"));
    ASSERT_TRUE(Parametr(o, QStringLiteral("Pracownik (wykonawca)"), QVariant()));
    const qsizetype komunikaty = user_->messages().size();
    {
        testsupport::DlugaOperacja inny(path_);
        ASSERT_TRUE(inny.trzyma());
        o.WpiszSWBIO(indbio);
    }
    ASSERT_EQ(user_->waits().size(), 1);
    EXPECT_TRUE(user_->waits().first().contains(QStringLiteral("Trwa oczekiwanie na odczyt danych"))) << user_->waits().first().toStdString();
    ASSERT_EQ(user_->messages().size(), komunikaty + 1);
    EXPECT_EQ(user_->messages().last().text, core::BusyReadText(core::Odczyt::Dane));  // a read: nothing was being saved
    EXPECT_EQ(user_->messages().last().title, ui::AppTitle());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    EXPECT_FALSE(siatka.Value().isValid() && !siatka.Value().toString().isEmpty()) << siatka.Value().toString().toStdString();
    EXPECT_EQ(siatka.Text(), QString());

    o.WpiszSWBIO(indbio);
    EXPECT_EQ(siatka.Value().toInt(), indbio);
    EXPECT_EQ(siatka.Text(), Wartosc(QStringLiteral("SELECT Nazwisko FROM swbio WHERE Indbio = ?"), {indbio}).toString());
    EXPECT_EQ(user_->messages().size(), komunikaty + 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A printout whose year starts at the newest calculation period, asked for while another user's
// long operation holds the whole file: the read is told plainly (the busy warning), and the
// dialog is not shown with a year the file did not give; on the free file it opens on that year.
// Its page filled again on the file held closes it, told, rather than leave the year out.
// A page button pressed while another program holds the settings: told as a read, and the dialog
// keeps the page, template and parameters it showed instead of showing the other page's defaults
// as if they were remembered; pressed again on the free settings, the page comes as remembered.
TEST_F(DrukFlowTest, APageChosenOnHeldSettingsIsToldAndTheDialogKeepsWhatItShowed) {
    core::RegWaitInstall();  // as the program's start does
    struct Przypadek {
        const char* dokument;
        const char* raport;
        const char* tytul;
        const char* szablon;   // remembered for the page
        const char* parametr;  // a parameter of the page remembered (none: nullptr)
        const char* wartosc;
    };
    const Przypadek przypadki[] = {
        {"DOKRC", "UMRCH", "Wydruk - Rachunki", "rapUMRCH3", nullptr, nullptr},
        {"DOKUM", "UMDOK", "Wydruk - Umowy", "rapUMUMO3", "Porządek sortowania", "DESC"},
    };
    const auto parametr = [](const char* etykieta) -> QString {
        for (int i = 1; const reports::RapParametr* p = reports::RapParam(i); ++i)
            if (p->Etykieta == QString::fromUtf8(etykieta)) return p->Wartosc ? p->Wartosc->toString() : QString();
        return QStringLiteral("<brak>");
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.tytul);
        const QString tytul = QString::fromUtf8(p.tytul);
        core::RepReportKeySave(tytul, QStringLiteral("Szablon"), QString::fromLatin1(p.szablon));
        if (p.parametr) core::RepReportKeySave(tytul, QString::fromUtf8(p.parametr), QString::fromLatin1(p.wartosc));
        core::PrintRequest r{QString::fromLatin1(p.dokument), QString::fromLatin1(p.raport), tytul};
        r.ParRap[0] = rejestr1;
        r.ParRap[1] = QStringLiteral("1/05/2024");
        rapPrint& o = Otworz(r);
        ASSERT_TRUE(o.toolRapButton(1)->isChecked());
        const QString szablon = o.Szablon();
        const int parametrow = reports::RapParametry() ? int(reports::RapParametry()->size()) : 0;
        const qsizetype komunikaty = user_->messages().size();
        {
            testsupport::DlugaOperacja inny(registry::StorePath());
            ASSERT_TRUE(inny.trzyma());
            o.toolRapButton(3)->click();
        }
        ASSERT_EQ(user_->messages().size(), komunikaty + 1);
        EXPECT_EQ(user_->messages().last().text, core::kRegZajetyOdczyt);
        EXPECT_TRUE(o.toolRapButton(1)->isChecked());
        EXPECT_FALSE(o.toolRapButton(3)->isChecked());
        EXPECT_EQ(o.Szablon(), szablon);
        EXPECT_EQ(reports::RapParametry() ? int(reports::RapParametry()->size()) : 0, parametrow);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();

        o.toolRapButton(3)->click();
        EXPECT_TRUE(o.toolRapButton(3)->isChecked());
        EXPECT_EQ(o.Szablon(), QString::fromLatin1(p.szablon));
        if (p.parametr) {
            EXPECT_EQ(parametr(p.parametr), QString::fromLatin1(p.wartosc));
        }
        EXPECT_EQ(user_->messages().size(), komunikaty + 1);
        o.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DrukFlowTest, AYearDefaultReadOnAFileHeldWholeIsToldAndOpensNoDialog) {
    core::BaseWaitInstall();  // as the program's start does
    struct Przypadek {
        const char* dokument;
        const char* raport;
        const char* tytul;
        int rok;  // the position of the year among the parameters
    };
    const Przypadek przypadki[] = {
        {"", "UMROK", "Raport - Roczne zestawienie wypłat", 2},
        {"PIT8B", "", "Deklaracja PIT-11", 1},
    };
    const QVariant najnowszy = Wartosc(QStringLiteral("SELECT MAX(Rok) FROM dboko"));
    ASSERT_GT(najnowszy.toInt(), 0);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.tytul);
        const core::PrintRequest r{QString::fromLatin1(p.dokument), QString::fromLatin1(p.raport),
                                   QString::fromUtf8(p.tytul)};
        const qsizetype komunikaty = user_->messages().size();
        {
            testsupport::DlugaOperacja inny(path_);
            ASSERT_TRUE(inny.trzyma());
            core::ReportPrint(nullptr, r);
        }
        rapPrint* o = rapPrint::Instance();
        EXPECT_TRUE(o == nullptr || !o->isVisible())
            << "shown with the year " << (reports::RapParam(p.rok) && reports::RapParam(p.rok)->Wartosc
                                              ? reports::RapParam(p.rok)->Wartosc->toString().toStdString()
                                              : std::string("unset"));
        ASSERT_EQ(user_->messages().size(), komunikaty + 1);
        EXPECT_EQ(user_->messages().last().text, dao::WriteBusyText());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();

        core::ReportPrint(nullptr, r);
        o = rapPrint::Instance();
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->isVisible());
        ASSERT_NE(reports::RapParam(p.rok), nullptr);
        EXPECT_EQ(reports::RapParam(p.rok)->Etykieta, QStringLiteral("Rok"));
        ASSERT_TRUE(reports::RapParam(p.rok)->Wartosc.has_value());
        EXPECT_EQ(reports::RapParam(p.rok)->Wartosc->toInt(), najnowszy.toInt());
        EXPECT_EQ(user_->messages().size(), komunikaty + 1);

        // Its page filled again (its button clicked) on the file held whole: told, and the dialog
        // closes rather than offer the page without its year.
        int strona = 1;
        while (strona < 3 && !o->toolRapButton(strona)->isChecked()) ++strona;
        QPointer<rapPrint> otwarte(o);
        {
            testsupport::DlugaOperacja inny(path_);
            ASSERT_TRUE(inny.trzyma());
            o->toolRap_Click(strona);
        }
        EXPECT_TRUE(otwarte.isNull() || !otwarte->isVisible());
        ASSERT_EQ(user_->messages().size(), komunikaty + 2);
        EXPECT_EQ(user_->messages().last().text, dao::WriteBusyText());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        if (otwarte) otwarte->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DrukFlowTest, PageButtonsShowPicturesOfTheirOwn) {
    rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024")));
    QList<QImage> obrazy;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        QToolButton* b = o.toolRapButton(i);
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        const QImage obraz = b->icon().pixmap(24, 24).toImage();
        for (const QImage& inny : obrazy) EXPECT_NE(obraz, inny);
        obrazy << obraz;
    }
}

// "Drukuj..." of the preview runs the report anew on the printer, copies and pages chosen there;
// the dialog stays open. The bill with the contract on a page of its own: two pages.
TEST_F(DrukFlowTest, PrintFromThePreviewRunsTheReportWithTheChosenCopiesAndPages) {
    struct Przypadek {
        ui::PrintChoice wybor;
        int strony;
        bool umowa;  // the contract's page is among them
    };
    const Przypadek przypadki[] = {
        {{QStringLiteral("Biuro"), 2, true, false, 1, 1}, 4, true},
        {{QStringLiteral("Biuro"), 1, false, true, 2, 2}, 1, false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.strony);
        rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024"), {"1", "1", "1", "1", "1"}), QStringLiteral("rapDOKRS2"));
        const int zadania = int(user_->printJobs().size());
        user_->queuePrintDialog(p.wybor);
        GdyOtwarte<rapView>(&o, [](rapView* podglad) {
            podglad->PodgladPolecenie(QStringLiteral("Print"));
            podglad->butZamknij_Click();
        });
        o.cmdPodglad_Click();
        ASSERT_EQ(int(user_->printJobs().size()), zadania + 1);
        const QString plik = user_->printJobs().last().file;
        EXPECT_EQ(testsupport::PdfPageCount(plik), p.strony);
        const QString tekst = testsupport::PdfText(plik);
        EXPECT_TRUE(tekst.contains(QStringLiteral("Słownie: osiemset 0/100 zł")));
        EXPECT_EQ(tekst.contains(kTrescUmowy), p.umowa);
        EXPECT_EQ(rapPrint::Instance(), &o);
    }
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

}  // namespace
