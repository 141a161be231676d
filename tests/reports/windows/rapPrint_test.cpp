/*
 * Tests the print dialog rapPrint, which runs as one instance reached through
 * rapPrint::Instance(). It is opened by core::ReportPrint, or by the report menu commands the
 * fixture installs. Drukuj builds a PrintRequest with BezPokazu set. TearDown closes any dialog
 * left open, removes the print handler and resets the commands, so each test starts with no
 * dialog. The tests cover codes and captions, reuse of an open dialog, remembered settings, failed
 * prints, style faults, the parameter grid, the ways of closing, and the mail route and folder.
 */
#include "core/printrequest.h"
#include "core/state.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorparam.h"
#include "reports/catalogue.h"
#include "reports/fixture.h"
#include "reports/listquery.h"
#include "reports/mailpdf.h"
#include "reports/rapPrint.h"
#include "reports/widgetCommands.h"
#include "support/support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace {

using reports::rapPrint;

// The contractor list as a printout takes it over, without its window.
class ListaKontrahentow : public QObject, public reports::ListaWydruku {
public:
    // Builds the contractor query with empty filters; tests give this object to a dialog with
    // UstawListe as the list it prints from.
    reports::ZapytanieListy ZapytanieWydruku() const override {
        return reports::ZapytanieKontrahentow({}, {}, QString(), QString());
    }
};

class RapPrintTest : public rtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // Sends core::ReportPrint to rapPrint and registers the report menu; TearDown undoes both.
        reports::InstallReportPrint();
        reports::InstallCommands();
    }
    void TearDown() override {
        // Closes any dialog a test left open; the closing test shows that closing clears
        // Instance().
        if (rapPrint* o = rapPrint::Instance()) o->close();
        core::SetReportPrintHandler(nullptr);
        mainwindow::ResetCommands();
        ReportsTest::TearDown();
    }
    static rapPrint& Okno() {
        rapPrint* o = rapPrint::Instance();
        // EXPECT, not ASSERT, because ASSERT cannot return from a function that returns a
        // reference.
        EXPECT_NE(o, nullptr);
        return *o;
    }
    // Sets BezPokazu on every request; the closing test builds its request without it and expects
    // a visible dialog.
    static void Drukuj(const QString& dok, const QString& rap, const QString& tytul) {
        core::PrintRequest r{dok, rap, tytul};
        r.BezPokazu = true;
        core::ReportPrint(nullptr, r);
    }
};

TEST_F(RapPrintTest, EveryReportMenuItemOpensTheDialogWithItsCodesAndCaption) {
    struct Przypadek {
        const char* pozycja;
        const char* dok;
        const char* rap;
        const char* tytul;
    };
    const Przypadek przypadki[] = {
        {"mnuRapNota", "", "UMNOT", "Raport - Nota księgowa"},
        {"mnuRapPIT4", "PIT4", "", "Deklaracja PIT-4"},
        {"mnuRapPIT8A", "PIT8A", "", "Deklaracja PIT-8A"},
        {"mnuRapPIT8B", "PIT8B", "", "Deklaracja PIT-11"},
        {"mnuRapRachDok", "", "RPRCH", "Raport - Rachunki wg dokumentów"},
        {"mnuRapUmoDok", "", "UMDOK", "Raport - Umowy wg dokumentów"},
        {"mnuRapUmoPrac", "", "UMBIO", "Raport - Umowy wg pracowników"},
        {"mnuRapWypMsc", "", "UMMSC", "Raport - Miesięczne zobowiązania podatkowe"},
        {"mnuRapWypRok", "", "UMROK", "Raport - Roczne zestawienie wypłat"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.pozycja);
        const int komunikaty = int(user_->messages().size());
        // Commands returns, by item name, the callables of a menu; calling one opens the dialog
        // for that report.
        mainwindow::Commands(QStringLiteral("mnuRaport"))[QString::fromUtf8(p.pozycja)]();
        rapPrint& o = Okno();
        EXPECT_EQ(o.Caption(), QString::fromUtf8(p.tytul));
        EXPECT_EQ(o.MasSzabDok, QString::fromUtf8(p.dok));
        EXPECT_EQ(o.MasSzabRap, QString::fromUtf8(p.rap));
        const QString dok = QString::fromUtf8(p.dok);
        // MasSzab is the document code when one is given, otherwise the report code.
        EXPECT_EQ(o.MasSzab(), dok.isEmpty() ? QString::fromUtf8(p.rap) : dok);
        // Page button 1 is enabled only when the request carries a document code.
        EXPECT_EQ(o.toolRapButton(1)->isEnabled(), !dok.isEmpty());
        const auto par8 = o.ParRap(8);
        // Of these items, only PIT-11 (mnuRapPIT8B) fills parameter 8, and only PIT-4 shows a
        // message.
        EXPECT_EQ(par8.has_value(), QString::fromUtf8(p.pozycja) == QLatin1String("mnuRapPIT8B"));
        EXPECT_EQ(int(user_->messages().size()) - komunikaty,
                  QString::fromUtf8(p.pozycja) == QLatin1String("mnuRapPIT4") ? 1 : 0);
        EXPECT_GT(o.lstSzablon().ListCount(), 0);
    }
}

TEST_F(RapPrintTest, ASecondRequestWhileOpenShowsOnlyTheNewSet) {
    Drukuj(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"), QStringLiteral("Wydruk - Pracownicy (Wykonawcy)"));
    rapPrint& o = Okno();
    EXPECT_EQ(o.MasSzab(), QStringLiteral("WIBIO"));
    // With both codes given, button 3 is visible and button 2 is hidden.
    EXPECT_TRUE(o.toolRapButton(3)->isVisibleTo(&o));
    EXPECT_FALSE(o.toolRapButton(2)->isVisibleTo(&o));
    Drukuj(QString(), QStringLiteral("UMNOT"), QStringLiteral("Raport - Nota księgowa"));
    // The second request reuses the open dialog and replaces its whole set: one template, one
    // description, and no parameter 1 left from before.
    EXPECT_EQ(rapPrint::Instance(), &o);
    EXPECT_EQ(o.lstSzablon().ListCount(), 1);
    EXPECT_EQ(o.Szablon(), QStringLiteral("rapUMNOT1"));
    EXPECT_EQ(o.RapSzablonOpis.value(0), QStringLiteral("Wg rejestrów, pracowników, wyróżników"));
    EXPECT_TRUE(o.RapSzablonOpis.value(1).isEmpty());
    EXPECT_FALSE(o.ParRap(1).has_value());
}

TEST_F(RapPrintTest, RememberedSettingsComeBackForTheSameCaption) {
    const QString tytul = QStringLiteral("Wydruk - Pracownicy (Wykonawcy)");
    Drukuj(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"), tytul);
    rapPrint& o = Okno();
    // The click handler is called directly after the check is set, and switches MasSzab to the
    // report code SWBIO.
    o.toolRapButton(3)->setChecked(true);
    o.toolRap_Click(3);
    EXPECT_EQ(o.MasSzab(), QStringLiteral("SWBIO"));
    o.findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(QStringLiteral("rapSWBIO3"));
    // Queues the Yes answer for the confirmation that mnuUstawPamietaj_Click asks.
    user_->queueMessage(ui::Answer::Yes);
    o.mnuUstawPamietaj_Click();
    o.close();

    // The same caption after closing: the saved page and template must come back.
    Drukuj(QStringLiteral("WIBIO"), QStringLiteral("SWBIO"), tytul);
    rapPrint& p = Okno();
    EXPECT_EQ(p.MasSzab(), QStringLiteral("SWBIO"));
    EXPECT_TRUE(p.toolRapButton(3)->isChecked());
    EXPECT_EQ(p.Szablon(), QStringLiteral("rapSWBIO3"));
}

TEST_F(RapPrintTest, AFailedPrintKeepsTheDialogOpenAndEnabled) {
    // No list to print from; no rows for the contractor asked for; rows, but the printer refuses
    // the job.
    struct Przypadek {
        const char* dok;
        const char* rap;
        const char* tytul;
        bool lista;
        QVariant par1;
        QString komunikat, blad;
    };
    const Przypadek przypadki[] = {
        {"", "SWBIO", "Raport - Pracownicy", false, QVariant(),
         QStringLiteral("Nieokreślona komenda SQL raportu dla szablonu: rapSWBIO1"), QString()},
        {"WIBIO", "SWBIO", "Wydruk - Pracownicy (Wykonawcy)", true, QStringLiteral("999999"),
         QStringLiteral("Brak danych  - nie można utworzyć raportu."), QString()},
        {"", "SWBIO", "Raport - Pracownicy", true, QVariant(),
         QStringLiteral("Drukarka „Biuro” nie przyjęła wydruku. Nic nie wydrukowano."), QString()},
    };
    ListaKontrahentow kontrahenci;
    user_->setPrinters({QStringLiteral("Biuro")});
    user_->setRefusingPrinter(QStringLiteral("Biuro"));
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.tytul);
        const int przed = int(user_->messages().size());
        // errors_ is cleared per case so the check at the end counts only this run.
        errors_.clear();
        core::PrintRequest r{QString::fromUtf8(p.dok), QString::fromUtf8(p.rap), QString::fromUtf8(p.tytul)};
        // ParRap[0] is parameter 1; a contractor id with no rows gives "Brak danych".
        if (p.par1.isValid()) r.ParRap[0] = p.par1;
        r.BezPokazu = true;
        core::ReportPrint(nullptr, r);
        rapPrint& o = Okno();
        // A null list is the first case: with no list there is no SQL for the template.
        o.UstawListe(p.lista ? &kontrahenci : nullptr);
        o.cmdDrukuj_Click();
        EXPECT_EQ(rapPrint::Instance(), &o);
        EXPECT_TRUE(o.isEnabled());
        // A refused job leaves the report loaded for the next try; a run that failed before drops it.
        if (p.lista && !p.par1.isValid()) {
            EXPECT_NE(o.objReport, nullptr);
        } else {
            EXPECT_EQ(o.objReport, nullptr);
        }
        QStringList teksty;
        // Collects only the messages shown since this case began.
        for (int i = przed; i < user_->messages().size(); ++i) teksty << user_->messages()[i].text;
        // The error report speaks for itself; the run's own messages are checked.
        if (p.blad.isEmpty()) { EXPECT_EQ(teksty, QStringList{p.komunikat}); }
        // No case expects an error report, so errors_ must stay empty in all three.
        EXPECT_EQ(errors_, p.blad.isEmpty() ? QStringList() : QStringList{p.blad});
    }
}

// A fault of the style step (here a company logo that is no picture) is told once per printout:
// again on the next print command, never twice in one.
TEST_F(RapPrintTest, AStyleFaultIsToldOncePerPrintout) {
    // The company logo becomes bytes that are not a picture, so the style step fails.
    db().Execute(QStringLiteral("UPDATE dbfir SET logo = ?"), {QByteArray("to nie jest obraz")});
    ListaKontrahentow kontrahenci;
    Drukuj(QString(), QStringLiteral("SWBIO"), QStringLiteral("Raport - Pracownicy"));
    rapPrint& o = Okno();
    o.UstawListe(&kontrahenci);
    testsupport::TempDir dir;
    // Two separate printouts: the RepSetStyle error count must be 1 after the first and 2 after
    // the second.
    for (int wydruk = 1; wydruk <= 2; ++wydruk) {
        EXPECT_TRUE(o.DrukujDoPdf(o.Szablon(), dir.file(QStringLiteral("%1.pdf").arg(wydruk))));
        EXPECT_EQ(errors_.count(QStringLiteral("RepSetStyle")), wydruk);
    }
}

TEST_F(RapPrintTest, OneGridRowPerParameterOnEveryCodeAndPage) {
    // Row i is parameter i: the grid is read back by position, so a second copy of the rows would
    // leave what the user types in it unread.
    const auto sprawdz = [](rapPrint& o, const reports::KodKatalogu& k) {
        auto* siatka = o.findChild<controls::QorParam*>(QStringLiteral("parParam"));
        ASSERT_NE(siatka, nullptr);
        // Row 0 holds no parameter, so row i is compared with parameter i − 1 and the row count is
        // one more than the catalogue's.
        ASSERT_EQ(siatka->Rows() - 1, k.parametry.size());
        for (int i = 1; i < siatka->Rows(); ++i) {
            siatka->setRow(i);
            EXPECT_EQ(siatka->Caption(), k.parametry[i - 1].etykieta) << i;
        }
    };
    // Every catalogue code is checked with the same code as both document and report, then again
    // as a report alone.
    for (const reports::KodKatalogu& k : reports::Katalog()) {
        SCOPED_TRACE(k.kod.toStdString());
        // The document page, the list page and back, and a report caption with its own page.
        Drukuj(k.kod, k.kod, QStringLiteral("Wydruk - ") + k.kod);
        rapPrint& o = Okno();
        sprawdz(o, k);
        // Switches pages and back, then opens a report-only request and its own page, checking the
        // grid after each step.
        o.toolRap_Click(3);
        sprawdz(o, k);
        o.toolRap_Click(1);
        sprawdz(o, k);
        Drukuj(QString(), k.kod, QStringLiteral("Raport - ") + k.kod);
        sprawdz(Okno(), k);
        Okno().toolRap_Click(2);
        sprawdz(Okno(), k);
    }
}

TEST_F(RapPrintTest, AnulujEscAndTheCloseBoxCloseTheShownDialog) {
    const struct {
        const char* sposob;
        std::function<void(rapPrint&)> zamknij;
    } przypadki[] = {
        {"Anuluj", [](rapPrint& o) { o.findChild<QPushButton*>(QStringLiteral("cmdAnuluj"))->click(); }},
        {"Esc",
         [](rapPrint& o) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&o, &esc);
         }},
        {"close box", [](rapPrint& o) { o.close(); }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.sposob);
        // Without BezPokazu, so the dialog is shown and a real close path is exercised.
        core::PrintRequest r{QString(), QStringLiteral("UMNOT"), QStringLiteral("Raport - Nota księgowa")};
        core::ReportPrint(nullptr, r);
        QPointer<rapPrint> o = rapPrint::Instance();
        ASSERT_TRUE(o);
        ASSERT_TRUE(o->isVisible());
        p.zamknij(*o);
        // Delivers pending deferred deletes, so a dialog freed with deleteLater is gone and the
        // QPointer turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome is accepted, deleted or only hidden, but Instance() must be cleared in
        // both.
        EXPECT_TRUE(o.isNull() || !o->isVisible());
        EXPECT_EQ(rapPrint::Instance(), nullptr);
        // Frees a dialog that was only hidden, so the next case starts with no window left.
        if (o) delete o.data();
    }
}

TEST_F(RapPrintTest, MailRouteBySetting) {
    const QString sciezka = dir_.file(QStringLiteral("Dokument.pdf"));
    // An empty BezMAPI selects the external mail program; the request must carry the file's path,
    // its name and the mail text.
    core::state().BezMAPI = QString();
    EXPECT_TRUE(reports::WyslijZalacznik(sciezka));
    ASSERT_FALSE(user_->processes().isEmpty());
    const ui::ProcessRequest& p = user_->processes().last();
    EXPECT_EQ(p.program, QStringLiteral("xdg-email"));
    EXPECT_TRUE(p.arguments.contains(sciezka));
    EXPECT_TRUE(p.arguments.contains(QStringLiteral("Dokument.pdf")));
    EXPECT_TRUE(p.arguments.contains(reports::kTrescPoczty));
}

TEST_F(RapPrintTest, MailFolderIsTheWorkFolderWhenSet) {
    // A set work folder is used as it is; cleared, a private folder is returned that others and
    // the group cannot read, and the work folder stays empty.
    core::state().FolderRoboczy = dir_.path();
    EXPECT_EQ(reports::FolderPoczty(), dir_.path());
    core::state().FolderRoboczy.clear();
    const QString prywatny = reports::FolderPoczty();
    EXPECT_FALSE(prywatny.isEmpty());
    EXPECT_EQ(QFile::permissions(prywatny) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_TRUE(core::state().FolderRoboczy.isEmpty());
}

}  // namespace
