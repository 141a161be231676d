// The contractor windows in the program: the main window's menu items, the start window, a
// contractor added, found, corrected and deleted through the list and the form, and the database
// switch.
#include "fixture.h"

#include "contractors/widgetCommands.h"
#include "core/database.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/widgetForms.h"
#include "dokSWBIO.h"
#include "fundor/fundor.h"
#include "karSWBIO.h"
#include "lists/widgetGrid.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/selectors.h"
#include "platform/controls/qorcombo.h"
#include "sloSWGZB.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace ctest {
namespace {

class ContractorProgram : public ContractorsTest {
protected:
    // The main window is created before the contractor commands are installed, so the menu items
    // that the tests run and check already exist; Events() then clears any queued events before
    // each test starts.
    void SetUp() override {
        ContractorsTest::SetUp();
        main_ = std::make_unique<mdiMenu>();
        contractors::InstallCommands();
        Events();
    }
    void TearDown() override {
        // Each MDI subwindow is deleted before the base teardown runs. Deleting a subwindow also
        // deletes the list or form inside it, so none of them outlives the test; the main window
        // is released last.
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList()) delete sub;
        ContractorsTest::TearDown();
        main_.reset();
    }
    // Returns null when no form named karSWBIO is registered or when the one found is not a
    // karSWBIO, so tests can assert that the list has closed.
    karSWBIO* Lista() {
        QWidget* w = nullptr;
        return core::FormFind(QStringLiteral("karSWBIO"), w) ? qobject_cast<karSWBIO*>(w) : nullptr;
    }
    // Counts the rows of the list's data source, which are the contractors left after any filter.
    static int Wiersze(karSWBIO* w) { return w->DataSource()->rowCount(); }
    std::unique_ptr<mdiMenu> main_;
};

TEST_F(ContractorProgram, AContractorIsAddedFoundCorrectedAndDeletedFromTheMenu) {
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    karSWBIO* lista = Lista();
    ASSERT_NE(lista, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(lista->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    // The seeded base lists 8 contractors. Adding one makes 9, and the name filter "dąb" later
    // leaves 1.
    EXPECT_EQ(Wiersze(lista), 8);
    mainwindow::Run(QStringLiteral("mnuSloZlec"));  // brought forward, not opened again
    // A single subwindow shows that the second run brought the list forward instead of opening it
    // again.
    EXPECT_EQ(main_->mdiArea->subWindowList().size(), 1);

    // Added through the form.
    C<QPushButton>(lista, "cmdNowy")->click();
    dokSWBIO* f = lista->Formularz();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    C<QLineEdit>(f, "txtNIP")->setText(QStringLiteral("525-000-11-21"));
    C<QLineEdit>(f, "txtNazwisko")->setText(QStringLiteral("Dąbrowska"));
    C<QLineEdit>(f, "txtImie")->setText(QStringLiteral("Helena"));
    C<controls::QorCombo>(f, "cmbGrupa")->setValue(Grupa(QStringLiteral("Wykonawcy dzieł")));
    C<QLineEdit>(f, "txtPESEL")->setText(QStringLiteral("90061512341"));
    // Focus leaving the PESEL box is simulated before the save. The birth date checked below is 15
    // June 1990, which matches the PESEL's first six digits 900615.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(C<QLineEdit>(f, "txtPESEL"), &out);
    C<QPushButton>(f, "cmdZapisz")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Wiersze(lista), 9);
    // Column 5 shows the surname and first name joined by one space.
    EXPECT_EQ(lista->grid()->ColumnValue(5).toString(), QStringLiteral("Dąbrowska Helena"));
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Dataur FROM swbio WHERE Nazwisko = 'Dąbrowska'")).toDate(), QDate(1990, 6, 15));

    // Found with the name filter.
    C<QLineEdit>(lista, "txtNazwa")->setText(QStringLiteral("dąb"));
    C<QPushButton>(lista, "cmdWybierz")->click();
    ASSERT_EQ(Wiersze(lista), 1);
    EXPECT_EQ(lista->grid()->ColumnValue(2).toString(), QStringLiteral("Wykonawcy dzieł"));

    // Corrected.
    C<QPushButton>(lista, "cmdPopraw")->click();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dane pracownika: Dąbrowska Helena"));
    C<QLineEdit>(f, "txtImie")->setText(QStringLiteral("Helena Maria"));
    // Ctrl with keypad Enter in a box saves the form, which is why the form is expected to be
    // hidden right after.
    Key(C<QLineEdit>(f, "txtImie"), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(lista->grid()->ColumnValue(5).toString(), QStringLiteral("Dąbrowska Helena Maria"));

    // Deleted.
    user_->queueMessage(ui::Answer::Yes);
    C<QPushButton>(lista, "cmdUsun")->click();
    // The list shows 0 rows, not 8, because the "dąb" filter is still applied.
    EXPECT_EQ(Wiersze(lista), 0);
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Dąbrowska'")), 0);
    EXPECT_EQ(user_->pendingAnswers(), 0);
    EXPECT_TRUE(errors_.isEmpty());
}

// In the list inside the main window, Enter in a quick-filter box applies the filters and Esc
// closes the list.
TEST_F(ContractorProgram, EnterInAQuickFilterAppliesItAndEscClosesTheList) {
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    QPointer<karSWBIO> lista = Lista();
    ASSERT_NE(lista, nullptr);
    auto* nazwa = C<QLineEdit>(lista, "txtNazwa");
    nazwa->setText(QStringLiteral("Kowal"));
    Key(nazwa, Qt::Key_Return);
    // Return applies the quick filter "Kowal", which leaves 1 contractor. Clearing the box and
    // pressing keypad Enter brings back all 8.
    EXPECT_EQ(Wiersze(lista), 1);
    nazwa->clear();
    Key(nazwa, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Wiersze(lista), 8);
    Key(lista->grid(), Qt::Key_Escape);
    // Queued events run before the checks, so a window that Esc closes and that is deleted later
    // is also seen as gone.
    Events();
    EXPECT_TRUE(lista.isNull());
    EXPECT_EQ(Lista(), nullptr);
}

TEST_F(ContractorProgram, TheActiveListSwitchesTheListCommandsOn) {
    // Reads whether the main window's menu item of that name is enabled.
    const auto on = [this](const char* item) { return main_->item(QString::fromLatin1(item))->isEnabled(); };
    EXPECT_FALSE(on("mnuKarZnajdz"));
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    karSWBIO* lista = Lista();
    ASSERT_NE(lista, nullptr);
    // The list's subwindow is activated explicitly, and events are processed, before the menu
    // states are read.
    main_->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(lista->parentWidget()));
    Events();
    for (const char* item : {"mnuKarFiltr", "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze", "mnuEdycjaKopiujWiersze"})
        EXPECT_TRUE(on(item)) << item;
    // This command stays off even while the list is active.
    EXPECT_FALSE(on("mnuKarSumuj"));
    EXPECT_TRUE(core::FormClose(lista));
    Events();
    for (const char* item : {"mnuKarFiltr", "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze", "mnuEdycjaKopiujWiersze"})
        EXPECT_FALSE(on(item)) << item;
}

TEST_F(ContractorProgram, StartWindowPracownicyOpensTheContractorList) {
    // Sets the stored start-window setting that StartOkno reads to open the contractor list.
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Okno start"), QStringLiteral("Pracownicy"));
    mainwindow::StartOkno();
    ASSERT_NE(Lista(), nullptr);
    EXPECT_EQ(Lista()->windowTitle(), QStringLiteral("Pracownicy (Wykonawcy)"));
}

TEST_F(ContractorProgram, GroupsDictionaryOpensModelessOnce) {
    mainwindow::Run(QStringLiteral("mnuSloGrupyZle"));
    QWidget* w = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("sloSWGZB"), w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    // The dictionary's parent is the main window, so it does not live as a separate top-level
    // window.
    EXPECT_EQ(w->parentWidget(), main_.get());
    mainwindow::Run(QStringLiteral("mnuSloGrupyZle"));
    int ile = 0;
    // Counts the loaded forms named sloSWGZB after the second run; exactly one must exist.
    for (QObject* o : core::FormsLoaded()) ile += core::FormName(o) == QLatin1String("sloSWGZB");
    EXPECT_EQ(ile, 1);
    w->close();
}

TEST_F(ContractorProgram, DatabaseSwitchReloadsTheListAndClosesTheForm) {
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    karSWBIO* lista = Lista();
    ASSERT_NE(lista, nullptr);
    C<QPushButton>(lista, "cmdPopraw")->click();
    QPointer<dokSWBIO> f = lista->Formularz();
    // Leaves an unsaved change in the open form before the database switch.
    C<QLineEdit>(f, "txtNazwisko")->setText(QStringLiteral("Niezapisana"));

    // Creates an empty company database in the test's directory and connects to it.
    const QString pusta = dir_.file(QStringLiteral("pusta.db"));
    fundor::CreateCompanyDatabase(pusta);
    ASSERT_TRUE(core::BaseConnect(pusta, QString()));
    mainwindow::BroadcastBaseChange();
    Events();
    // The form closes without asking anything about its unsaved change, and the reloaded list is
    // empty.
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(Wiersze(lista), 0);
    EXPECT_TRUE(Pytania().isEmpty());
    ASSERT_TRUE(core::BaseConnect(dbPath(), QString()));
    // After reconnecting to the original base, the unsaved surname has never been written.
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Nazwisko = 'Niezapisana'")), 0);
}

}  // namespace
}  // namespace ctest
