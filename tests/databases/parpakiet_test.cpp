// The program parameters dialog, headless: values checked before anything is stored, then stored,
// applied at once and read again after a restart.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "databases/dlgParPakiet.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorupdown.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace databases;

namespace dbtest {
namespace {

class ParPakietTest : public DatabasesTest {
protected:
    // The "<brak>" default lets an assertion tell a value that was never stored apart from one
    // stored empty.
    QString reg(const QString& name) { return core::RegStringRead(core::ProgramKeyPath(), name, QStringLiteral("<brak>")); }
    // Creates the subfolder in the test's temporary directory, so the dialog's existence check
    // passes. Returns its path with native separators, the form the folder boxes and the stored
    // settings are compared in.
    QString folder(const QString& name) {
        QDir(dir_.path()).mkpath(name);
        return QDir::toNativeSeparators(dir_.file(name));
    }
};

TEST_F(ParPakietTest, SavedSettingsActAtOnceAndComeBackAfterARestart) {
    const QString path = database(QStringLiteral("firma.db"));
    user(path, QStringLiteral("KO"), QStringLiteral("E+W"));
    // An administrator holding rights in two programs is offered once.
    exec(path, QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('AD', 'QV', 'E+W')"));
    // AD now has two rows in dbupr, one per program, yet the user combo must still list AD once.
    exec(path, QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('AD', 'QX', 'E+W')"));
    ASSERT_TRUE(core::BaseConnect(path, QString()));
    frame_->show();
    const QString bazy = folder(QStringLiteral("bazy"));
    const QString pomoc = folder(QStringLiteral("pomoc"));
    {
        dlgParPakiet d;
        // The combo holds one entry per dboso row, so the duplicate AD rows in dbupr must not
        // raise the count.
        EXPECT_EQ(d.cmbUzyt->ListCount(), one(path, QStringLiteral("SELECT count(*) FROM dboso")).toInt());
        // A dialog that was just opened has no edit yet, so Apply starts disabled.
        EXPECT_FALSE(d.cmdZastosuj->isEnabled());
        d.show();
        // The minutes alone are an edit.
        d.cbAutoRefresh->click();
        EXPECT_TRUE(d.txtAutoRefresh->isEnabled());
        // Clicking the checkbox already enabled Apply, so it is disabled by hand here. The next
        // check then shows that the minutes value alone enables it again.
        d.cmdZastosuj->setEnabled(false);
        d.txtAutoRefresh->setValue(5);
        EXPECT_TRUE(d.cmdZastosuj->isEnabled());
        d.folder(QStringLiteral("txtFolderBaza"))->setText(bazy + QDir::separator());
        d.folder(QStringLiteral("txtFolderPomoc"))->setText(pomoc);
        d.cmbKarFontSize->setValue(QStringLiteral("12"));
        d.cmbSloFontSize->setValue(QStringLiteral("14"));
        d.cmbRozmiar->setValue(QStringLiteral("800x600"));
        d.cmbOkno->setValue(QStringLiteral("Rachunki"));
        d.cmbUzyt->setValue(QStringLiteral("KO"));
        d.cmbPoczta->setValue(QStringLiteral("1"));
        d.cbZapiszWyjscie->click();
        d.kolTlo->setValue(255);
        // OK checks the values, stores them, applies them and hides the dialog; the dialog is
        // destroyed at the end of the block.
        d.cmdOk->click();
        EXPECT_FALSE(d.isVisible());
    }
    // Any message at all would mean a check refused a value, so the list must be empty; the join
    // only makes a failure readable.
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    const core::State& s = core::state();
    EXPECT_EQ(s.RozmiarCzcionkiKartoteki, QStringLiteral("12"));
    EXPECT_EQ(s.RozmiarCzcionkiSlownika, QStringLiteral("14"));
    EXPECT_EQ(s.AutoRefresh, QStringLiteral("5"));
    EXPECT_EQ(s.BezMAPI, QStringLiteral("1"));
    EXPECT_EQ(s.KolorTla, QStringLiteral("255"));
    EXPECT_EQ(s.FolderBaza, bazy + QDir::separator());
    EXPECT_TRUE(frame_->mdiTimer->isActive());
    // The timer runs with a 60000 ms interval although 5 minutes was set, so the interval is not
    // the chosen minutes.
    EXPECT_EQ(frame_->mdiTimer->interval(), 60000);
    // The outer frame, not the client area, is what must measure 800x600; setting a size also
    // leaves the window not maximized.
    EXPECT_EQ(frame_->frameGeometry().size(), QSize(800, 600)) << "the outer size";
    EXPECT_FALSE(frame_->isMaximized());
    EXPECT_EQ(core::HelpFile(), pomoc + QDir::separator() + QStringLiteral("Zelmor.chm"));
    EXPECT_EQ(reg(QStringLiteral("Okno start")), QStringLiteral("Rachunki"));
    EXPECT_EQ(reg(QStringLiteral("Uzytkownik")), QStringLiteral("KO"));
    EXPECT_EQ(reg(QStringLiteral("Zapisz przy wyjsciu")), QStringLiteral("1"));
    // The help folder is also stored under the family root, not only under the program key.
    EXPECT_EQ(core::RegStringRead(core::kFamilyRoot, QStringLiteral("Folder pomoc"), QString()), pomoc);

    // A restart reads them back: the dialog shows them and the start opens the bill list.
    core::ResetState();
    // After the state reset the program key is created and opened again, then the database
    // reconnected, in the order a start does it.
    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();
    ASSERT_TRUE(core::BaseConnect(path, QString()));
    dlgParPakiet d;
    EXPECT_EQ(d.cmbKarFontSize->Value().toString(), QStringLiteral("12"));
    EXPECT_EQ(d.cmbRozmiar->Text(), QStringLiteral("800x600"));
    EXPECT_EQ(d.txtAutoRefresh->Value(), 5);
    EXPECT_TRUE(d.cbAutoRefresh->isChecked());
    // The stored value "Rachunki" is shown as the entry text "Kartoteka rachunków", so the text
    // and the value of the combo differ.
    EXPECT_EQ(d.cmbOkno->Text(), QStringLiteral("Kartoteka rachunków"));
    EXPECT_EQ(d.cmbUzyt->Value().toString(), QStringLiteral("KO"));
    EXPECT_EQ(d.kolTlo->Value(), 255);
    EXPECT_EQ(d.folder(QStringLiteral("txtFolderPomoc"))->Text(), pomoc);
    int rachunki = 0;
    // The menu command's handler is replaced by a counter, so the start window is seen through
    // exactly one call.
    mainwindow::Commands(QStringLiteral("mnuKartoteka"))[QStringLiteral("mnuKarRach")] = [&] { ++rachunki; };
    mainwindow::StartOkno();
    EXPECT_EQ(rachunki, 1);
}

// A stored background colour that is no colour number: told once on opening, shown as the
// automatic colour, and kept as stored by OK until the user sets a colour.
TEST_F(ParPakietTest, AStoredColourThatCannotBeReadIsToldAndKeptUntilTheUserSetsOne) {
    core::RegStringSave(core::ProgramKeyPath(), core::kKolorTla, QStringLiteral("różowy"));
    // Both passes read the same unreadable value, because the first pass leaves it stored as it
    // was.
    for (const bool ustaw : {false, true}) {
        SCOPED_TRACE(ustaw ? "a colour set" : "the colour left alone");
        // Messages are counted before the dialog opens, so only the ones this dialog adds are
        // compared.
        const qsizetype komunikaty = messageTexts().size();
        dlgParPakiet d;
        EXPECT_EQ(messageTexts().mid(komunikaty),
                  QStringList{core::NieczytelneUstawienia(
                      kParPakietTytul, {{QStringLiteral("Kolor tła nieaktywnego pola"), QStringLiteral("różowy")}})});
        EXPECT_EQ(d.kolTlo->Value(), controls::QorColor::Automatic);
        if (ustaw) d.kolTlo->setValue(255);
        d.cmdOk->click();
        // Leaving the colour alone keeps "różowy" as stored rather than writing the automatic
        // colour shown.
        EXPECT_EQ(reg(core::kKolorTla), ustaw ? QStringLiteral("255") : QStringLiteral("różowy"));
    }
}

TEST_F(ParPakietTest, AWrongFolderIsRefusedBeforeAnythingIsStored) {
    // An empty file, so that the archive box points at something that exists but is not a folder.
    QFile plik(dir_.file(QStringLiteral("plik.txt")));
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.close();
    // Three refusals: a folder that does not exist, a file in place of a folder, and an existing
    // folder (/proc) where files cannot be written.
    const struct {
        const char* box;
        QString text;
        QString message;
    } cases[] = {
        {"txtFolderPomoc", dir_.file(QStringLiteral("brak")),
         QStringLiteral("Błędny folder plików pomocy. Wprowadź istniejący folder i spróbuj ponownie.")},
        {"txtFolderArch", dir_.file(QStringLiteral("plik.txt")),
         QStringLiteral("Błędny folder archiwum. Wprowadź istniejący folder i spróbuj ponownie.")},
        {"txtFolderTemp", QStringLiteral("/proc"),
         QStringLiteral("Błędny folder roboczy. Brak prawa zapisu plików w tym folderze. Wskaż inny folder i spróbuj "
                        "ponownie.")},
    };
    const QString kolor = reg(core::kKolorTla);
    for (const auto& c : cases) {
        dlgParPakiet d;
        d.show();
        // Starting on tab 0 makes the switch to the folders tab (index 1) on refusal visible.
        d.tabPar->setCurrentIndex(0);
        d.folder(QString::fromLatin1(c.box))->setText(c.text);
        // A font size and a colour are edited too, so that any write made before the folder check
        // would show.
        d.cmbKarFontSize->setValue(QStringLiteral("17"));
        d.kolTlo->setValue(255);
        const int before = int(responder_->messages().size());
        // The error box needs an answer, and Ok is queued for it.
        responder_->queueMessage(ui::Answer::Ok);
        d.cmdOk->click();
        ASSERT_EQ(responder_->messages().size(), before + 1) << c.box;
        EXPECT_EQ(responder_->messages().last().text, c.message);
        EXPECT_EQ(responder_->messages().last().title, QStringLiteral("Błąd zapisu folderu"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.tabPar->currentIndex(), 1);
        EXPECT_EQ(reg(core::kKolorTla), kolor) << "nothing written before the checks passed";
        // "8" is the size the fixture starts with, and it is unchanged both in memory and in the
        // stored settings.
        EXPECT_EQ(core::state().RozmiarCzcionkiKartoteki, QStringLiteral("8"));
        EXPECT_EQ(reg(QStringLiteral("Rozmiar czcionki kartoteki")), QStringLiteral("8"));
    }
}

TEST_F(ParPakietTest, AFontSizeOffTheListIsRefused) {
    // The size is set before the dialog opens, so the dialog reads a value that its list lacks.
    core::state().RozmiarCzcionkiSlownika = QStringLiteral("99");
    dlgParPakiet d;
    d.show();
    // An index of -1 means the size is shown but no list entry matches it.
    EXPECT_EQ(d.cmbSloFontSize->ListIndex(), -1);
    responder_->queueMessage(ui::Answer::Ok);
    // Zapisz itself refuses, without OK, and returns false.
    EXPECT_FALSE(d.Zapisz());
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts().first(), kCzcionkaBlad);
    // The refusal switches to tab 2, where the font sizes are.
    EXPECT_EQ(d.tabPar->currentIndex(), 2);
    EXPECT_EQ(core::state().RozmiarCzcionkiSlownika, QStringLiteral("99"));
}

TEST_F(ParPakietTest, WithoutADatabaseTheUserListIsEmptyAndTheMenuOpensTheDialog) {
    ModalScript script;
    int users = -1;
    // The step runs when the modal dialog named dlgParPakiet opens; it reads the user count and
    // closes the dialog.
    script.then(QStringLiteral("dlgParPakiet"), [&](QDialog* d) {
        users = d->findChild<controls::QorCombo*>(QStringLiteral("cmbUzyt"))->ListCount();
        Click(d, "cmdZamknij");
    });
    mainwindow::Run(QStringLiteral("mnuParPakiet"));
    EXPECT_EQ(users, 0);
    // No step is left, so the menu command really opened the dialog.
    EXPECT_EQ(script.pending(), 0);
}

}  // namespace
}  // namespace dbtest
