// Printing from the list windows as the user does it: the list opened and printed through the main
// window's commands, and every list template of the contract and bill lists run from its real
// window, on the rows the list shows.
#include "bills/dokUMRCH.h"
#include "bills/karUMRCH.h"
#include "bills/rachunki.h"
#include "contracts/dokUMUMO.h"
#include "contracts/karUMUMO.h"
#include "contracts/kartoteka.h"
#include "contractors/swbio.h"
#include "core/database.h"
#include "platform/dao/busy.h"
#include "core/forms.h"
#include "platform/controls/qornumber.h"
#include "platform/dao/currency.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorlist.h"
#include "preview/printout.h"
#include "preview/rapView.h"
#include "reports/flow/druk.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/export/options.h"
#include "reports/rapExport.h"
#include "reports/rapPrint.h"
#include "support/dlugaoperacja.h"
#include "support/zapisujaca.h"
#include "session/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {

using reports::rapPrint;

class ListyFlowTest : public rtest::DrukTest {
protected:
    void SetUp() override {
        DrukTest::SetUp();
        session::UstawRejestr({.RejestrId = rejestr1});
        session::UstawOkres({.OkresMiesiac = 5, .OkresRok = 2024});
        main_ = std::make_unique<mdiMenu>();
        main_->resize(1366, 768);
        main_->show();
    }
    void TearDown() override {
        if (rapPrint* o = rapPrint::Instance()) o->close();
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList()) delete sub;
        main_.reset();
        DrukTest::TearDown();
    }
    // The templates of the list page of the open dialog.
    static QStringList SzablonyRaportu(rapPrint& o) {
        o.toolRapButton(3)->click();
        QStringList nazwy;
        for (const auto& e : o.findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->entries())
            nazwy << e.value.toString();
        return nazwy;
    }
    // Previews the chosen template: the text of its pages as printed, or "" when nothing showed.
    QString Podglad(rapPrint& o, const QString& szablon) {
        o.findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(szablon);
        bool pokazany = false;
        GdyOtwarte<rapView>(&o, [&](rapView* podglad) {
            pokazany = podglad->Report() && podglad->Report()->PageCount() > 0;
            if (pokazany) preview::PrintOut(*podglad->Report(), 1, true);
            podglad->butZamknij_Click();
        });
        const int zadania = int(user_->printJobs().size());
        o.cmdPodglad_Click();
        if (!pokazany || int(user_->printJobs().size()) == zadania) return QString();
        return testsupport::PdfText(user_->printJobs().last().file);
    }
    std::unique_ptr<mdiMenu> main_;
};

// "Drukuj..." over each list opens the print dialog for that list and its current row.
TEST_F(ListyFlowTest, PrintOfTheActiveListOpensTheDialogForItsRow) {
    struct Przypadek {
        const char* lista;   // the menu item that opens the list
        const char* tytul;   // the print dialog's caption
        const char* dokument;
        int kolumna;         // the number of the current row, in the list's grid
    };
    const Przypadek przypadki[] = {
        {"mnuKarUmo", "Wydruk - Kartoteka umów", "DOKUM", 3},
        {"mnuKarRach", "Wydruk - Rachunki", "DOKRS", 2},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.lista);
        mainwindow::Run(QString::fromLatin1(p.lista));
        auto* okno = qobject_cast<QWidget*>(main_->activeChild());
        ASSERT_NE(okno, nullptr);
        auto* lista = dynamic_cast<lists::ListWindow*>(okno);
        ASSERT_NE(lista, nullptr);
        ASSERT_GT(lista->DataSource()->rowCount(), 0);
        lista->grid()->SetCurrentRow(0);
        const QString numer = lista->grid()->ColumnValue(p.kolumna).toString();
        // The menu item (Ctrl+P), the pop-up item and the toolbar button.
        for (const char* polecenie : {"mnuBazaDrukuj", "mnuRSDrukuj", "Drukuj..."}) {
            SCOPED_TRACE(polecenie);
            if (!mainwindow::RunTool(QString::fromLatin1(polecenie))) mainwindow::Run(QString::fromLatin1(polecenie));
            rapPrint* o = rapPrint::Instance();
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->isVisible());
            EXPECT_EQ(o->windowTitle(), QString::fromUtf8(p.tytul));
            EXPECT_EQ(o->MasSzabDok, QString::fromLatin1(p.dokument));
            EXPECT_EQ(o->ParRap(1).value_or(QVariant()).toInt(), rejestr1);
            EXPECT_EQ(o->ParRap(2).value_or(QVariant()).toString(), numer);
            o->close();
        }
    }
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// A command on the bill list's current row ("Drukuj...", "Podgląd umowy") whose page the list no
// longer holds, its grid held off after a busy file (it reads nothing while it paints): the row is
// read for the command all the same, never taken as an empty number; on a file another user's long
// operation holds whole, the read waits visibly, the busy file is told plainly and nothing is
// printed or shown.
TEST_F(ListyFlowTest, ACommandOnARowTheListNoLongerHoldsReadsItOrTellsTheBusyFile) {
    core::BaseWaitInstall();  // as the program's start does
    QString podglad;
    bills::UstawPodgladUmowy([&](const QString& numumo) { podglad = numumo; });
    const auto koniec = qScopeGuard([] { bills::UstawPodgladUmowy(nullptr); });
    mainwindow::Run(QStringLiteral("mnuKarRach"));
    auto* lista = dynamic_cast<lists::ListWindow*>(main_->activeChild());
    ASSERT_NE(lista, nullptr);
    lists::ListModel* model = lista->DataSource();
    ASSERT_GT(model->rowCount(), 1);
    lista->grid()->SetCurrentRow(0);
    const QString numer = lista->grid()->ColumnValue(2).toString(), umowa = lista->grid()->ColumnValue(4).toString();
    ASSERT_FALSE(numer.isEmpty());
    for (const bool druk : {true, false}) {
        for (const bool zajety : {false, true}) {
            SCOPED_TRACE(std::string(druk ? "Drukuj..." : "Podgląd umowy") + (zajety ? ", a file held whole" : ", the file free"));
            // One row a page and one page held: the current row's page is let go for the next one.
            model->SetPageSize(1);
            model->SetMaxPages(1);
            model->Requery();
            model->AwaitOrder();  // its reader done: the file is held whole by the other user alone
            lista->grid()->SetCurrentRow(0);
            model->Value(1, 0);
            model->Hold();
            podglad.clear();
            const qsizetype komunikaty = user_->messages().size(), oczekiwania = user_->waits().size();
            {
                std::optional<testsupport::DlugaOperacja> inny;
                if (zajety) {
                    inny.emplace(path_);
                    ASSERT_TRUE(inny->trzyma());
                }
                if (druk) {
                    mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
                } else {
                    mainwindow::Run(QStringLiteral("mnuRSUmowa"));
                }
            }
            rapPrint* o = rapPrint::Instance();
            if (zajety) {
                EXPECT_TRUE(o == nullptr || !o->isVisible());
                EXPECT_TRUE(podglad.isEmpty());
                EXPECT_EQ(user_->waits().size(), oczekiwania + 1);
                ASSERT_EQ(user_->messages().size(), komunikaty + 1);
                EXPECT_EQ(user_->messages().last().title, ui::AppTitle());
            } else {
                if (druk) {
                    ASSERT_NE(o, nullptr);
                    EXPECT_EQ(o->ParRap(2).value_or(QVariant()).toString(), numer);
                } else {
                    EXPECT_EQ(podglad, umowa);
                }
                EXPECT_EQ(user_->messages().size(), komunikaty);
            }
            if (o) o->close();
            EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        }
    }
}

// "Drukuj..." on a row whose record another user deleted while the list showed it: the list says
// the record no longer exists and drops its row, as a correction does; no print dialog opens to say
// there is nothing to print.
TEST_F(ListyFlowTest, PrintOfARowAnotherUserDeletedTellsItGoneAndDropsTheRow) {
    struct Przypadek {
        const char* lista;
        int kolumna;        // the record's number in the grid
        QStringList usun;   // the other user's delete of the record numbered ?
        QString komunikat;
    };
    const Przypadek przypadki[] = {
        {"mnuKarRach", 2, {"DELETE FROM umrch WHERE Indrum = ? And numer = ?"}, bills::kRachunekUsuniety},
        {"mnuKarUmo", 3,
         {"DELETE FROM umrch WHERE Indrum = ? And Numumo = ?", "DELETE FROM umumo WHERE Indrum = ? And Numer = ?"},
         contracts::kUmowaUsunieta},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.lista);
        mainwindow::Run(QString::fromLatin1(p.lista));
        auto* lista = dynamic_cast<lists::ListWindow*>(main_->activeChild());
        ASSERT_NE(lista, nullptr);
        lista->grid()->SetCurrentRow(0);
        const QString numer = lista->grid()->ColumnValue(p.kolumna).toString();
        ASSERT_FALSE(numer.isEmpty());
        const int wiersze = lista->DataSource()->RecordCount();
        const qsizetype komunikaty = user_->messages().size();
        for (const QString& sql : p.usun) db().Execute(sql, {rejestr1, numer});

        mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
        rapPrint* o = rapPrint::Instance();
        EXPECT_TRUE(o == nullptr || !o->isVisible()) << "a print dialog for a record that is gone";
        QStringList powiedziane;
        for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
        EXPECT_EQ(powiedziane, QStringList{p.komunikat});
        EXPECT_EQ(lista->DataSource()->RecordCount(), wiersze - 1);
        EXPECT_LT(lista->DataSource()->FindFirst(QStringLiteral("Numer"), numer), 0) << "its row still shown";
        if (o) o->close();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    }
}

// The document of a row whose record another user deleted while the print dialog was open, previewed
// or printed there: the list says the record no longer exists and drops its row, and the dialog
// closes, rather than saying there is no data to print.
TEST_F(ListyFlowTest, ADocumentWhoseRecordWentWhileTheDialogWasOpenIsToldGone) {
    struct Przypadek {
        const char* lista;
        int kolumna;          // the record's key in the list
        const char* pole;     // its field
        QStringList usun;     // the other user's delete of the record keyed ?
        QString komunikat;
        bool podglad;         // "Podgląd", else "Drukuj"
    };
    const QString rej = QString::number(rejestr1);
    const Przypadek przypadki[] = {
        {"mnuKarRach", 2, "Numer", {"DELETE FROM umrch WHERE Indrum = " + rej + " And numer = ?"},
         bills::kRachunekUsuniety, true},
        {"mnuKarRach", 2, "Numer", {"DELETE FROM umrch WHERE Indrum = " + rej + " And numer = ?"},
         bills::kRachunekUsuniety, false},
        {"mnuKarUmo", 3, "Numer",
         {"DELETE FROM umrch WHERE Indrum = " + rej + " And Numumo = ?",
          "DELETE FROM umumo WHERE Indrum = " + rej + " And Numer = ?"},
         contracts::kUmowaUsunieta, true},
        {"mnuSloZlec", 0, "Indbio",
         {"DELETE FROM umrch WHERE EXISTS (SELECT 1 FROM umumo WHERE umumo.Indrum = umrch.Indrum And "
          "umumo.Numer = umrch.Numumo And umumo.Indbio = ?)",
          "DELETE FROM umumo WHERE Indbio = ?", "DELETE FROM swbio WHERE Indbio = ?"},
         contractors::kZleceniobiorcaUsuniety, true},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(std::string(p.lista) + (p.podglad ? " Podglad" : " Drukuj"));
        mainwindow::Run(QString::fromLatin1(p.lista));
        auto* lista = dynamic_cast<lists::ListWindow*>(main_->activeChild());
        ASSERT_NE(lista, nullptr);
        lista->grid()->SetCurrentRow(0);
        const QVariant klucz = lista->DataSource()->Value(0, p.kolumna);
        ASSERT_FALSE(klucz.toString().isEmpty());
        const int wiersze = lista->DataSource()->RecordCount();
        mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
        QPointer<rapPrint> o = rapPrint::Instance();
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->isVisible());
        ASSERT_TRUE(o->toolRapButton(1)->isChecked());
        const qsizetype komunikaty = user_->messages().size();
        const int zadania = int(user_->printJobs().size());
        for (const QString& sql : p.usun) db().Execute(sql, {klucz});

        bool podgladPokazany = false;
        GdyOtwarte<rapView>(o.data(), [&](rapView* v) {
            podgladPokazany = true;
            v->butZamknij_Click();
        });
        if (p.podglad) o->cmdPodglad_Click();
        else o->cmdDrukuj_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(podgladPokazany);
        EXPECT_EQ(int(user_->printJobs().size()), zadania);
        QStringList powiedziane;
        for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
        EXPECT_EQ(powiedziane, QStringList{p.komunikat});
        EXPECT_EQ(lista->DataSource()->RecordCount(), wiersze - 1);
        EXPECT_LT(lista->DataSource()->FindFirst(QString::fromLatin1(p.pole), klucz), 0) << "its row still shown";
        EXPECT_TRUE(o.isNull() || !o->isVisible()) << "the dialog stays on a document that is gone";
        if (o) o->close();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    }
}

// "Drukuj..." on a bill whose contract definition (which bill it prints) is read on a file another
// user's long operation has just taken whole: the wait is shown, the busy file told plainly and no
// print dialog opens on a bill template taken for the definition's; on the free file it opens on
// the definition's own.
TEST_F(ListyFlowTest, APrintOfABillWhoseDefinitionCouldNotBeReadOpensNothing) {
    core::BaseWaitInstall();  // as the program's start does
    mainwindow::Run(QStringLiteral("mnuKarRach"));
    auto* lista = dynamic_cast<lists::ListWindow*>(main_->activeChild());
    ASSERT_NE(lista, nullptr);
    lista->grid()->SetCurrentRow(0);
    const session::Baza baza = session::state();
    const auto przywroc = qScopeGuard([&] { session::UstawBaze(baza); });
    auto zapisujaca = std::make_shared<testsupport::Zapisujaca>(baza.BazaDanych);
    std::optional<testsupport::DlugaOperacja> inny;
    bool wziety = false;  // taken once only
    zapisujaca->przed = [&](const QString& sql) {
        if (wziety || !sql.contains(QStringLiteral("RachDrukPot"))) return;
        wziety = true;
        inny.emplace(path_);
    };
    session::Baza zBaza = baza;
    zBaza.BazaDanych = zapisujaca;
    session::UstawBaze(zBaza);
    const qsizetype komunikaty = user_->messages().size(), oczekiwania = user_->waits().size();

    mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
    ASSERT_TRUE(inny && inny->trzyma());
    inny.reset();
    rapPrint* o = rapPrint::Instance();
    EXPECT_TRUE(o == nullptr || !o->isVisible()) << "printed as " << (o ? o->MasSzabDok.toStdString() : "");
    EXPECT_EQ(user_->waits().size(), oczekiwania + 1);
    ASSERT_EQ(user_->messages().size(), komunikaty + 1);
    EXPECT_EQ(user_->messages().last().text, core::BusyReadText(core::Odczyt::Wydruk));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    if (o) o->close();

    mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
    o = rapPrint::Instance();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->MasSzabDok, QStringLiteral("DOKRS"));
    EXPECT_EQ(user_->messages().size(), komunikaty + 1);
    o->close();
}

// A print choice of the bill's definition that cannot be read is told as the definition window
// tells it, naming the field, and nothing is printed on a guess: neither the list's print nor an
// error report.
TEST_F(ListyFlowTest, APrintOfABillWhosePrintChoiceCannotBeReadIsToldAndOpensNothing) {
    session::state().BazaDanych->Execute(QStringLiteral("UPDATE swumo SET RachStandard = -1, RachDrukWyp = 'tak'"));
    mainwindow::Run(QStringLiteral("mnuKarRach"));
    auto* lista = dynamic_cast<lists::ListWindow*>(main_->activeChild());
    ASSERT_NE(lista, nullptr);
    lista->grid()->SetCurrentRow(0);
    const qsizetype komunikaty = user_->messages().size();
    mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
    rapPrint* o = rapPrint::Instance();
    EXPECT_TRUE(o == nullptr || !o->isVisible()) << "printed as " << (o ? o->MasSzabDok.toStdString() : "");
    ASSERT_EQ(user_->messages().size(), komunikaty + 1);
    EXPECT_TRUE(user_->messages().last().text.startsWith(QStringLiteral("Nie można wydrukować rachunku: definicja umowy „")));
    EXPECT_TRUE(user_->messages().last().text.contains(
        QStringLiteral("” ma w polu „Potwierdzenie wypłaty gotówki” wartość, której program nie może odczytać.")))
        << user_->messages().last().text.toStdString();
    EXPECT_EQ(user_->messages().last().icon, ui::Icon::Warning);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    if (o) o->close();
}

// Every template of the report page previews the rows of the list it was asked for from, filtered
// as the list is.
TEST_F(ListyFlowTest, EveryListTemplatePrintsTheRowsOfItsList) {
    struct Przypadek {
        const char* lista;
        QStringList szablony;
        QStringList sa, nieMa;  // numbers shown and not shown by the list (register 1, May 2024)
    };
    const Przypadek przypadki[] = {
        {"mnuKarUmo",
         {"rapUMUMO1", "rapUMUMO2", "rapUMUMO3"},
         {"1/05/2024", "2/05/2024"},
         {"O'Brien/1", "10/06/2024"}},
        {"mnuKarRach",
         {"rapUMRCH1", "rapUMRCH2", "rapUMRCH3"},
         {"1/05/2024", "2/05/2024", "3/05/2024"},
         {"R'1", "1/12/2023"}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.lista);
        mainwindow::Run(QString::fromLatin1(p.lista));
        mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
        rapPrint* o = rapPrint::Instance();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(SzablonyRaportu(*o), p.szablony);
        for (const QString& szablon : p.szablony) {
            SCOPED_TRACE(szablon.toStdString());
            const QString tekst = Podglad(*o, szablon);
            for (const QString& numer : p.sa) EXPECT_TRUE(tekst.contains(numer)) << numer.toStdString() << "\n" << tekst.toStdString();
            for (const QString& numer : p.nieMa) EXPECT_FALSE(tekst.contains(numer)) << numer.toStdString();
        }
        o->close();
    }
    EXPECT_TRUE(user_->messages().isEmpty()) << user_->messages().last().text.toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// "Drukuj..." over a list, exported to HTML: the page is titled after that list.
TEST_F(ListyFlowTest, AListExportedToHtmlIsTitledAfterTheList) {
    const struct {
        const char* lista;
        const char* szablon;
        QString tytul;
    } przypadki[] = {
        {"mnuKarUmo", "rapUMUMO2", QStringLiteral("Kartoteka umów")},
        {"mnuKarRach", "rapUMRCH1", QStringLiteral("Rachunki do umów")},
        {"mnuKarRach", "rapUMRCH2", QStringLiteral("Rachunki do umów")},
        {"mnuKarRach", "rapUMRCH3", QStringLiteral("Rachunki do umów")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        mainwindow::Run(QString::fromLatin1(p.lista));
        mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
        QPointer<rapPrint> o = rapPrint::Instance();
        ASSERT_FALSE(o.isNull());
        o->toolRapButton(3)->click();  // the list's own templates
        o->findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(QString::fromLatin1(p.szablon));
        const QString plik = dir_.file(QString::fromLatin1(p.szablon) + QStringLiteral(".html"));
        QTimer::singleShot(0, o, [plik] {
            auto* d = qobject_cast<rapExport*>(QApplication::activeModalWidget());
            if (!d) return;
            d->findChild<controls::QorCombo*>(QStringLiteral("cmbFormat"))->setValue(qint16(exporter::kHtml32));
            d->findChild<controls::QorClick*>(QStringLiteral("txtPlik"))->setText(plik);
            d->cmdOK_Click();
            if (d->isVisible()) d->reject();
        });
        o->findChild<QPushButton*>(QStringLiteral("cmdExport"))->click();
        QFile html(plik);
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        const QString strona = QString::fromUtf8(html.readAll());
        EXPECT_TRUE(strona.contains(QStringLiteral("<title>") + p.tytul + QStringLiteral("</title>"))) << strona.left(300).toStdString();
        if (o) o->close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// "Sumuj" through the main window: the sum row spans the list, its totals stand under their
// columns, and the list scrolls sideways through the sum row's scroll bar.
TEST_F(ListyFlowTest, SumRowSpansTheListAndShowsItsTotals) {
    struct Przypadek {
        const char* lista;
        int licznik;                 // the column of the count
        QList<QPair<int, QString>> sumy;  // a list column and its total
    };
    const Przypadek przypadki[] = {
        {"mnuKarUmo", 2, {{8, QStringLiteral("300000")}}},
        {"mnuKarRach", 2, {{8, QStringLiteral("330000")}, {10, QStringLiteral("264000")}}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.lista);
        mainwindow::Run(QString::fromLatin1(p.lista));
        auto* okno = qobject_cast<QWidget*>(main_->activeChild());
        ASSERT_NE(okno, nullptr);
        mainwindow::Run(QStringLiteral("mnuKarSumuj"));
        QCoreApplication::processEvents();
        auto* pbox = okno->findChild<QWidget*>(QStringLiteral("pboxSuma"));
        auto* suma = okno->findChild<lists::DataGrid*>(QStringLiteral("gridSuma"));
        ASSERT_TRUE(pbox && suma);
        ASSERT_TRUE(pbox->isVisible());
        EXPECT_GE(suma->width(), pbox->width() - 30);
        EXPECT_GT(pbox->width(), 1000);
        // Digits only: the separators follow the desktop's settings.
        const auto tekst = [suma](int kolumna) {
            return suma->model()->index(0, kolumna + 1).data().toString().remove(QRegularExpression(QStringLiteral("[^0-9]")));
        };
        EXPECT_EQ(tekst(p.licznik), QString::number(p.lista == QByteArray("mnuKarUmo") ? 2 : 3));
        for (const auto& [kolumna, kwota] : p.sumy) {
            EXPECT_EQ(tekst(kolumna), kwota) << kolumna;
            // In sight, not beyond the sum row's right edge.
            EXPECT_LE(suma->columnViewportPosition(kolumna + 1) + suma->columnWidth(kolumna + 1),
                      suma->viewport()->width())
                << kolumna;
        }
        // The columns are wider than the window: the sum row's own scroll bar moves them.
        ASSERT_GT(suma->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(suma->horizontalScrollBar()->isVisible());
        mainwindow::Run(QStringLiteral("mnuKarSumuj"));
        EXPECT_FALSE(pbox->isVisible());
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// Notes whether a window was ever minimised.
class StanOkna : public QObject {
public:
    bool zminimalizowane = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isMinimized()) zminimalizowane = true;
        return false;
    }
};

// "Drukuj" ticked on the contract form opened from the list: the save hands the contract to the
// print dialog and puts the form out of the way, while the main window stays shown. A window
// manager minimises an owned window together with its owner, so the form is never minimised.
TEST_F(ListyFlowTest, PrintAfterSavingAContractKeepsTheMainWindowShown) {
    session::Rejestr r;
    r.RejestrId = rejestr1;
    r.RejestrDokumenty = Wartosc(QStringLiteral("SELECT Dokumenty FROM swrum WHERE Indrum = ?"), {rejestr1}).toString();
    r.RejestrNumAuto = true;
    r.RejestrNumEdycja = true;
    session::UstawRejestr(r);
    mainwindow::Run(QStringLiteral("mnuKarUmo"));
    auto* lista = qobject_cast<QWidget*>(main_->activeChild());
    ASSERT_NE(lista, nullptr);
    lista->findChild<QPushButton*>(QStringLiteral("cmdNowy"))->click();
    QObject* znaleziony = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("dokUMUMO"), znaleziony));
    QPointer<dokUMUMO> f(qobject_cast<dokUMUMO*>(znaleziony));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->isVisible());
    f->WpiszSWBIO(Wartosc(QStringLiteral("SELECT MIN(Indbio) FROM swbio")).toInt());
    f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(3000));
    f->findChild<QCheckBox*>(QStringLiteral("cbDrukuj"))->setChecked(true);
    StanOkna stan;
    f->installEventFilter(&stan);
    f->findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
    QCoreApplication::processEvents();

    rapPrint* o = rapPrint::Instance();
    ASSERT_NE(o, nullptr) << user_->messages().size();
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->windowTitle(), QStringLiteral("Drukuj - Umowa"));
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(main_->isMinimized());
    EXPECT_FALSE(stan.zminimalizowane);
    EXPECT_TRUE(!f || !f->isVisible());
    o->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(main_->isMinimized());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace

namespace {

// A long printout (every worker's yearly form) spends most of its time writing: the bar follows
// the writing record by record from the start, and the window is painted meanwhile, not frozen
// once the reading is done.
TEST_F(ListyFlowTest, TheBarFollowsTheWritingRecordByRecord) {
    mainwindow::Run(QStringLiteral("mnuKarRach"));
    mainwindow::Run(QStringLiteral("mnuBazaDrukuj"));
    rapPrint* o = rapPrint::Instance();
    ASSERT_NE(o, nullptr);
    SzablonyRaportu(*o);
    o->findChild<controls::QorList*>(QStringLiteral("lstSzablon"))->setValue(QStringLiteral("rapUMRCH1"));
    auto* pasek = o->findChild<QProgressBar*>(QStringLiteral("barDruk"));
    ASSERT_NE(pasek, nullptr);
    QList<int> wartosci;
    QObject::connect(pasek, &QProgressBar::valueChanged, pasek, [&](int v) { wartosci << v; });
    // Posted before the print: delivered inside it only if the writing lets the loop run.
    QList<int> przyWartosci;
    QTimer::singleShot(0, pasek, [&] { przyWartosci << pasek->value(); });
    const int zadania = int(user_->printJobs().size());
    o->cmdDrukuj_Click();
    ASSERT_EQ(int(user_->printJobs().size()), zadania + 1);
    // The reading fills the bar to the end; the writing starts it again and fills it record by
    // record (three bills of May: a third each).
    const qsizetype odczyt = wartosci.indexOf(100);
    ASSERT_GE(odczyt, 0) << testing::PrintToString(wartosci);
    const QList<int> zapis = wartosci.mid(odczyt + 1);
    EXPECT_EQ(zapis.mid(0, 4), (QList<int>{0, 33, 66, 100})) << testing::PrintToString(wartosci);
    ASSERT_EQ(przyWartosci.size(), 1);
    EXPECT_GT(przyWartosci[0], 0) << "the loop ran only after the writing";
}

}  // namespace
