#include "core/database.h"
#include "core/printrequest.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorparam.h"
#include "preview/drukarka.h"
#include "reports/dlgfixture.h"
#include "reports/fixture.h"
#include "reports/rapIdent.h"
#include "reports/rapParMargin.h"
#include "reports/rapParStyl.h"
#include "reports/rapPrint.h"
#include "reports/styl.h"
#include "reports/widgetCommands.h"
#include "session/rejestry.h"
#include "support/login.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using rtest::Dbpar;
using rtest::Kontrolka;

using reports::rapIdent;

class IdentDlgTest : public rtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"));
    }
    void TearDown() override {
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
        ReportsTest::TearDown();
    }
    // Runs `krok` on the modal dialog once its event loop is running, then closes it.
    static void GdyOkno(std::function<void(QDialog&)> krok) {
        QTimer::singleShot(0, [krok] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            krok(*d);
            d->reject();
        });
    }
};

TEST_F(IdentDlgTest, EveryRowIsReadAndWrittenUnderItsTemplate) {
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("rapB"), QStringLiteral("PK-1")));
    rapIdent d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Identyfikatory raportów"));
    d.OdczytIdent(QStringLiteral("Lista A"), QStringLiteral("rapA"));
    d.OdczytIdent(QStringLiteral("Lista B"), QStringLiteral("rapB"));
    d.OdczytIdent(QStringLiteral("Lista A jeszcze raz"), QStringLiteral("rapA"));
    controls::QorParam* grid = d.gridIdent();
    EXPECT_EQ(grid->tableWidget()->horizontalHeaderItem(0)->text(), QStringLiteral("Nazwa raportu"));
    EXPECT_EQ(grid->tableWidget()->horizontalHeaderItem(1)->text(), QStringLiteral("Identyfikator"));
    ASSERT_EQ(grid->Rows(), 4);
    // A template without an identifier gets its empty row at once, also when the dialog is cancelled.
    EXPECT_EQ(Dbpar(db(), QStringLiteral("rapA")).toString(), QString());
    EXPECT_TRUE(Dbpar(db(), QStringLiteral("rapA")).isValid());
    grid->setRow(2);
    EXPECT_EQ(grid->Caption(), QStringLiteral("Lista B"));
    EXPECT_EQ(grid->Text(), QStringLiteral("PK-1"));

    // At most 20 characters; an emptied identifier is written empty; the later row of a key wins.
    auto* pierwszy = qobject_cast<QLineEdit*>(grid->editorAt(1));
    ASSERT_NE(pierwszy, nullptr);
    pierwszy->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(pierwszy->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    grid->setRow(2);
    grid->setText(QString());
    grid->setRow(3);
    grid->setText(QStringLiteral("Druga"));
    d.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Dbpar(db(), QStringLiteral("rapA")).toString(), QStringLiteral("Druga"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("rapB")).toString(), QString());
}

// A user who may view and print only, or who may only view one register, is told and writes
// nothing, not even the empty row of a template without an identifier.
TEST_F(IdentDlgTest, AUserWhoMayNotEditChangesNoIdentifier) {
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("rapA"), QStringLiteral("X")));
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("UPRT3swrum"), QStringLiteral("1p,")));
    for (const auto& [id, poziom, komunikat] :
         {std::tuple{"T2", "P+W", QStringLiteral("Brak uprawnień do zmiany danych.")},
          {"T3", "E+W", session::kNieKazdyRejestr}}) {
        testsupport::Zaloguj(QString::fromLatin1(id), QString::fromLatin1(poziom));
        rapIdent d;
        d.OdczytIdent(QStringLiteral("Lista A"), QStringLiteral("rapA"));
        d.OdczytIdent(QStringLiteral("Lista B"), QStringLiteral("rapB"));
        EXPECT_FALSE(Dbpar(db(), QStringLiteral("rapB")).isValid()) << poziom;
        d.gridIdent()->setRow(2);
        EXPECT_EQ(d.gridIdent()->Text(), QString());
        d.show();
        controls::QorParam* grid = d.gridIdent();
        grid->setRow(1);
        grid->setText(QStringLiteral("Y"));
        const auto przed = user_->messages().size();
        d.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
        EXPECT_TRUE(d.isVisible()) << poziom;
        EXPECT_EQ(Dbpar(db(), QStringLiteral("rapA")).toString(), QStringLiteral("X")) << poziom;
        ASSERT_EQ(user_->messages().size(), przed + 1);
        EXPECT_EQ(user_->messages().back().text, komunikat);
    }
}

TEST_F(IdentDlgTest, AReadOnlyDatabaseKeepsTheDialogOpenAfterOneReport) {
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("rapA"), QStringLiteral("X")));
    core::BaseDisconnect();
    ASSERT_TRUE(core::BaseConnect(path_, QString(), true));
    rapIdent d;
    d.OdczytIdent(QStringLiteral("Lista A"), QStringLiteral("rapA"));
    d.OdczytIdent(QStringLiteral("Lista B"), QStringLiteral("rapB"));
    d.show();
    d.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(errors_, QStringList{QStringLiteral("BaseParSave")});
}

TEST_F(IdentDlgTest, ThePrintDialogOffersEveryTemplateAndKeepsItsRow) {
    reports::InstallReportPrint();
    core::PrintRequest r{QStringLiteral("WIBIO"), QStringLiteral("SWBIO"),
                         QStringLiteral("Wydruk - Pracownicy (Wykonawcy)")};
    r.BezPokazu = true;
    core::ReportPrint(nullptr, r);
    reports::rapPrint* o = reports::rapPrint::Instance();
    ASSERT_NE(o, nullptr);
    auto* lista = o->findChild<controls::QorList*>(QStringLiteral("lstSzablon"));
    ASSERT_GE(lista->ListCount(), 2);
    lista->setListIndex(1);
    const QString wybrany = o->Szablon();
    QAction* pozycja = o->mnuUstaw()->findChild<QAction*>(QStringLiteral("mnuUstawIdent"));
    ASSERT_TRUE(pozycja->isEnabled());
    QStringList opisy, klucze;
    GdyOkno([&](QDialog& d) {
        auto* okno = qobject_cast<rapIdent*>(&d);
        ASSERT_NE(okno, nullptr);
        controls::QorParam* grid = okno->gridIdent();
        for (int w = 1; w < grid->Rows(); ++w) {
            grid->setRow(w);
            opisy << grid->Caption();
            klucze << grid->Key();
        }
    });
    pozycja->trigger();
    ASSERT_EQ(klucze.size(), lista->ListCount());
    for (int i = 0; i < lista->ListCount(); ++i) {
        EXPECT_EQ(klucze[i], lista->entries()[i].value.toString());
        EXPECT_EQ(opisy[i], o->RapSzablonOpis.value(i));
    }
    EXPECT_EQ(o->Szablon(), wybrany);

    // The margins and style items open their dialogs over the print dialog.
    for (const char* nazwa : {"mnuUstawMarg", "mnuUstawStyl"}) {
        QString otwarte;
        GdyOkno([&](QDialog& d) { otwarte = d.objectName() + QLatin1Char('/') + d.parent()->objectName(); });
        o->mnuUstaw()->findChild<QAction*>(QString::fromLatin1(nazwa))->trigger();
        EXPECT_EQ(otwarte, QString::fromLatin1(nazwa) == QLatin1String("mnuUstawMarg")
                               ? QStringLiteral("rapParMargin/rapPrint")
                               : QStringLiteral("rapParStyl/rapPrint"));
    }
    o->close();
    core::SetReportPrintHandler(nullptr);
}

TEST_F(IdentDlgTest, TheMainWindowCommandsOpenTheMarginsAndStyleDialogs) {
    reports::InstallCommands();
    for (const char* nazwa : {"mnuBazaUstawMarg", "mnuBazaUstawStyl"}) {
        QString otwarte;
        GdyOkno([&](QDialog& d) { otwarte = d.objectName(); });
        mainwindow::Commands(QStringLiteral("mnuBaza"))[QString::fromLatin1(nazwa)]();
        EXPECT_EQ(otwarte, QString::fromLatin1(nazwa) == QLatin1String("mnuBazaUstawMarg")
                               ? QStringLiteral("rapParMargin")
                               : QStringLiteral("rapParStyl"));
    }
    mainwindow::ResetCommands();
}

}  // namespace
