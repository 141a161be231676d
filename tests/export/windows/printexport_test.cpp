// The export from the print dialog: "..." opens the export dialog over it, whose OK runs the chosen
// template of the contractor list into the file in the format chosen; the file read back, the mail
// started with it, and a list without rows writing nothing.
#include "core/printrequest.h"
#include "core/settings.h"
#include "core/state.h"
#include "export/fixture.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "reports/fixture.h"
#include "reports/listquery.h"
#include "reports/rapExport.h"
#include "reports/rapPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>

namespace {

using reports::rapPrint;
using namespace exporter;

// Mixes Polish letters, a double quote and a comma, so one name tests each format's quoting and
// encoding. With Imie set to NULL, the exported name column reads this plus a trailing space.
const QString kZnakiNazwiska = QStringLiteral("Żółć \"Gęś\", x");

// The contractor list as a printout takes it over, with the quick filter it shows.
class ListaKontrahentow : public QObject, public reports::ListaWydruku {
public:
    // Left empty the query lists every contractor; tests call Gdzie on it to get a list without
    // rows.
    lists::Filtr filtr;
    // The query is built from filtr on each call, so a filter set after SetUp still reaches the
    // export.
    reports::ZapytanieListy ZapytanieWydruku() const override {
        return reports::ZapytanieKontrahentow(filtr, {}, QStringLiteral("swbio.Indbio"), QString());
    }
};

class PrintExportTest : public rtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // Resets the stored export options so one test's choices do not reach the next.
        Opcje() = RapEksportOpcje();
        core::state().FolderRaport = dir_.path();
        // The first contractor's name holds a quote and a delimiter.
        pierwszy_ = Wartosc(QStringLiteral("SELECT MIN(Indbio) FROM swbio")).toInt();
        db().Execute(QStringLiteral("UPDATE swbio SET Nazwisko = ?, Imie = NULL, Dataur = '1980-03-31' WHERE Indbio = ?"),
                     {kZnakiNazwiska, pierwszy_});
        // The number of contractors, used for the expected row counts.
        wierszy_ = Wiersze(QStringLiteral("SELECT Indbio FROM swbio"));
        reports::InstallReportPrint();
        core::PrintRequest r{QString(), QStringLiteral("SWBIO"), QStringLiteral("Raport - Pracownicy")};
        r.BezPokazu = true;
        // Opens the print window for the SWBIO request with no parent; the window is then looked
        // up through rapPrint::Instance.
        core::ReportPrint(nullptr, r);
        okno_ = rapPrint::Instance();
        ASSERT_NE(okno_, nullptr);
        okno_->UstawListe(&lista_);
        // Selects the template through the control, then checks the window took it, before any
        // export runs.
        okno_->findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(QStringLiteral("rapSWBIO3"));
        ASSERT_EQ(okno_->Szablon(), QStringLiteral("rapSWBIO3"));
    }
    void TearDown() override {
        // okno_ is a QPointer, so a window already destroyed leaves it null and is not closed
        // again.
        if (okno_) okno_->close();
        core::SetReportPrintHandler(nullptr);
        Opcje() = RapEksportOpcje();
        ReportsTest::TearDown();
    }

    // "..." of the print dialog; the export dialog, once up, gets the format, the file and the mail
    // box and is confirmed; when it stays open (the export failed) it is cancelled.
    void Eksportuj(qint16 kod, const QString& plik, bool poczta = false) {
        // Set only when the click really opened a modal rapExport, so a button that opened nothing
        // fails the EXPECT below.
        bool widziany = false;
        // Queued before the click because the dialog runs modally and the click returns only when
        // it closes. The timer fires inside that modal loop.
        QTimer::singleShot(0, okno_, [&] {
            auto* d = qobject_cast<rapExport*>(QApplication::activeModalWidget());
            if (!d) return;
            widziany = true;
            d->findChild<controls::QorCombo*>(QStringLiteral("cmbFormat"))->setValue(kod);
            d->findChild<controls::QorClick*>(QStringLiteral("txtPlik"))->setText(plik);
            d->findChild<QCheckBox*>(QStringLiteral("cbMail"))->setChecked(poczta);
            d->cmdOK_Click();
            // A failed export shows the dialog again, modal as before: it is cancelled then.
            auto* czekaj = new QTimer(d);
            czekaj->setInterval(0);
            QObject::connect(czekaj, &QTimer::timeout, d, [d, czekaj] {
                if (!d->isVisible()) return;
                czekaj->stop();
                d->reject();
            });
            czekaj->start();
        });
        QPushButton* przycisk = Przycisk("cmdExport");
        ASSERT_TRUE(przycisk->isEnabled());
        przycisk->click();
        EXPECT_TRUE(widziany);
    }
    QPushButton* Przycisk(const char* nazwa) const { return okno_->findChild<QPushButton*>(QString::fromLatin1(nazwa)); }
    // Reads the contractor's NIP from the database, so the expected row needs no fixed value.
    QString Nip(int indbio) { return Wartosc(QStringLiteral("SELECT NIP FROM swbio WHERE Indbio = ?"), {indbio}).toString(); }

    // Owned by the fixture and handed to the window by pointer in SetUp, so it outlives every use
    // the window makes of it.
    ListaKontrahentow lista_;
    QPointer<rapPrint> okno_;
    int pierwszy_ = 0, wierszy_ = 0;
};

TEST_F(PrintExportTest, TheListExportedFromThePrintDialogReadsBackInEachFormat) {
    const QString csv = dir_.file(QStringLiteral("lista.csv"));
    Eksportuj(kCsv, csv);
    const QList<QStringList> wiersze =
        exporttest::ReadSeparated(QString::fromUtf8(exporttest::ReadAll(csv)), QStringLiteral(","), QStringLiteral("\""));
    // One header row plus one row per contractor.
    ASSERT_EQ(wiersze.size(), 1 + wierszy_);
    EXPECT_EQ(wiersze[0], (QStringList{QStringLiteral("Nr"), QStringLiteral("Nazwisko, imię"), QStringLiteral("NIP"),
                                       QStringLiteral("Data urodzenia")}));
    // Plain values: the number without grouping, the date as yyyy-mm-dd.
    EXPECT_EQ(wiersze[1], (QStringList{QString::number(pierwszy_), kZnakiNazwiska + QLatin1Char(' '), Nip(pierwszy_),
                                       QStringLiteral("1980-03-31")}));
    EXPECT_EQ(Opcje().FormatType, kCsv);
    // Both the options and the report registry remember the CSV choice, the registry as the string
    // "5".
    EXPECT_EQ(core::RegReportKeyRead(QStringLiteral("Eksport"), QStringLiteral("Format")), QStringLiteral("5"));

    const QString html = dir_.file(QStringLiteral("lista.html"));
    Eksportuj(kHtml32, html);
    const QStringList komorki = exporttest::Cells(QString::fromUtf8(exporttest::ReadAll(html)));
    EXPECT_TRUE(komorki.contains(QStringLiteral("Nazwisko, imię")));
    EXPECT_TRUE(komorki.contains(kZnakiNazwiska + QLatin1Char(' '))) << komorki.join(u'|').toStdString();
    // HTML shows the date in the report's format, unlike the plain yyyy-mm-dd of CSV.
    EXPECT_TRUE(komorki.contains(QStringLiteral("31.03.1980")));

    const QString xls = dir_.file(QStringLiteral("lista.xls"));
    Eksportuj(kExcel80, xls);
    const auto book = exporttest::Xlrd(xls);
    // The skip comes after CSV and HTML, so those checks still count when xlrd is missing.
    if (!book) GTEST_SKIP() << "python3-xlrd is not installed";
    ASSERT_EQ(book->size(), 1);
    const QJsonObject arkusz = (*book)[0].toObject();
    // Without the parameters dialog: no heading row; numbers as numbers (type 2), dates as dates (3).
    EXPECT_EQ(arkusz[QStringLiteral("nrows")].toInt(), wierszy_);
    const QJsonArray pierwszy = arkusz[QStringLiteral("rows")].toArray()[0].toArray();
    ASSERT_EQ(pierwszy.size(), 4);
    EXPECT_EQ(pierwszy[0].toArray()[0].toInt(), 2);
    EXPECT_EQ(pierwszy[0].toArray()[1].toDouble(), pierwszy_);
    EXPECT_EQ(pierwszy[1].toArray()[1].toString(), kZnakiNazwiska + QLatin1Char(' '));
    EXPECT_EQ(pierwszy[3].toArray()[0].toInt(), 3);
    EXPECT_EQ(pierwszy[3].toArray()[1].toString(), QStringLiteral("1980-03-31"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(PrintExportTest, TheMailTakesTheExportedFileAndTheBaseName) {
    core::state().BezMAPI = QString();
    const QString plik = dir_.file(QStringLiteral("Raport.tsv"));
    Eksportuj(kTsv, plik, true);
    ASSERT_FALSE(exporttest::ReadAll(plik).isEmpty());
    // Exactly one process: the mail program, given the file path and the base name Raport.
    ASSERT_EQ(user_->processes().size(), 1);
    const ui::ProcessRequest& p = user_->processes()[0];
    EXPECT_EQ(p.program, QStringLiteral("xdg-email"));
    EXPECT_TRUE(p.arguments.contains(plik)) << p.arguments.join(u' ').toStdString();
    EXPECT_TRUE(p.arguments.contains(QStringLiteral("Raport")));
    EXPECT_EQ(core::RegReportKeyRead(QStringLiteral("Eksport"), QStringLiteral("Mail")), QStringLiteral("1"));
}

TEST_F(PrintExportTest, AListWithoutRowsWritesNothingMailsNothingRemembersNothing) {
    // No contractor has Indbio -1, so the list has no rows.
    lista_.filtr.Gdzie(QStringLiteral("swbio.Indbio = ?"), {-1});
    const QString plik = dir_.file(QStringLiteral("pusta.csv"));
    Eksportuj(kCsv, plik, true);
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_TRUE(user_->processes().isEmpty());
    ASSERT_FALSE(user_->messages().isEmpty());
    EXPECT_EQ(user_->messages().last().text, QStringLiteral("Brak danych  - nie można utworzyć raportu."));
    EXPECT_TRUE(core::RegReportKeyRead(QStringLiteral("Eksport"), QStringLiteral("Format")).isEmpty());
    // The window keeps no report object from the failed run.
    EXPECT_EQ(okno_->objReport, nullptr);
}

TEST_F(PrintExportTest, AFailedExportShowsTheDialogAgainUntilCancelled) {
    lista_.filtr.Gdzie(QStringLiteral("swbio.Indbio = ?"), {-1});
    int pokazany = 0;
    QTimer::singleShot(0, okno_, [&] {
        auto* d = qobject_cast<rapExport*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<controls::QorCombo*>(QStringLiteral("cmbFormat"))->setValue(kCsv);
        d->findChild<controls::QorClick*>(QStringLiteral("txtPlik"))->setText(dir_.file(QStringLiteral("pusta.csv")));
        // With an empty list OK fails, and the dialog is shown modally again.
        d->cmdOK_Click();
        // Modal again, with the user's choices, until cancelled.
        auto* czekaj = new QTimer(d);
        czekaj->setInterval(0);
        // Counts each time d becomes visible again and checks it kept the chosen format and path
        // before cancelling.
        QObject::connect(czekaj, &QTimer::timeout, d, [&, d, czekaj] {
            if (!d->isVisible()) return;
            czekaj->stop();
            ++pokazany;
            EXPECT_EQ(QApplication::activeModalWidget(), d);
            EXPECT_EQ(d->findChild<controls::QorCombo*>(QStringLiteral("cmbFormat"))->Value().toInt(), kCsv);
            EXPECT_EQ(d->findChild<controls::QorClick*>(QStringLiteral("txtPlik"))->Text(),
                      dir_.file(QStringLiteral("pusta.csv")));
            d->reject();
        });
        czekaj->start();
    });
    Przycisk("cmdExport")->click();
    // Shown again exactly once: the reject ends it, and afterwards no modal window is left.
    EXPECT_EQ(pokazany, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PrintExportTest, TheFileTakesTheFormatsExtensionAndTheUserIsToldWhere) {
    // HTML chosen with a .csv name: the extension is replaced, so lista.csv is never created.
    Eksportuj(kHtml32, dir_.file(QStringLiteral("lista.csv")));
    const QString plik = dir_.file(QStringLiteral("lista.html"));
    EXPECT_FALSE(QFile::exists(dir_.file(QStringLiteral("lista.csv"))));
    EXPECT_TRUE(exporttest::ReadAll(plik).startsWith("<!DOCTYPE html>"));
    ASSERT_FALSE(user_->messages().isEmpty());
    EXPECT_EQ(user_->messages().last().text, QStringLiteral("Raport został zapisany w pliku: ") + plik);
}

TEST_F(PrintExportTest, SendWithoutAMailProgramSaysSoAndWhereThePdfIs) {
    core::state().FolderRoboczy = dir_.path();
    core::state().BezMAPI = QString();
    // The queued result -1 makes starting the mail program fail. The PDF is still written, and the
    // message says both things.
    user_->queueProcessResult(-1);
    Przycisk("cmdWyslij")->click();
    const QString plik = dir_.file(QStringLiteral("Raport.pdf"));
    EXPECT_TRUE(exporttest::ReadAll(plik).startsWith("%PDF"));
    ASSERT_FALSE(user_->messages().isEmpty());
    const QString tekst = user_->messages().last().text;
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Nie można otworzyć programu poczty elektronicznej."))) << tekst.toStdString();
    EXPECT_TRUE(tekst.endsWith(QStringLiteral("Raport został zapisany w pliku: ") + plik)) << tekst.toStdString();
}

TEST_F(PrintExportTest, SendWritesThePdfThroughTheSameRecordWithOnePage) {
    core::state().FolderRoboczy = dir_.path();
    Przycisk("cmdWyslij")->click();
    const QByteArray pdf = exporttest::ReadAll(dir_.file(QStringLiteral("Raport.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Sending leaves the options at PDF, all pages, last page 1, and the mail process gets
    // Raport.pdf.
    EXPECT_EQ(Opcje().FormatType, kPdf);
    EXPECT_TRUE(Opcje().PDFExportAllPages);
    EXPECT_EQ(Opcje().PDFLastPageNumber, 1);
    ASSERT_EQ(user_->processes().size(), 1);
    EXPECT_TRUE(user_->processes()[0].arguments.contains(QStringLiteral("Raport.pdf")));
}

}  // namespace
