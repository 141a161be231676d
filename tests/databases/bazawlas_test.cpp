// The database properties dialog, headless: the password set and removed through an exclusive
// open (the file unreadable without it, then readable again), a failed change that keeps the old
// password, archive mode, and the settings with the daily copies.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "databases/bazylista.h"
#include "databases/dlgBazaWlas.h"
#include "databases/state.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/busy.h"
#include "support/dlugaoperacja.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace databases;

namespace dbtest {
namespace {

class BazaWlasTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = otworzFirme();
    }
    // Whether the file opens with `password` in a workspace of the test.
    bool opens(const QString& password) {
        try {
            auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("proba"));
            auto db = ws->OpenDatabase(path_, dao::OpenOptions{false, true, password});
            auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM dbprg"), dao::RecordsetType::Snapshot);
            rs->Close();
            ws->Close();
            return true;
        } catch (const dao::DaoError&) {
            return false;
        }
    }
    void setPassword(dlgBazaWlas& d, const QString& password) {
        script_.then(QStringLiteral("dlgBazaHaslo"), [password](QDialog* h) {
            Type(h, "txtOpis", password);
            Type(h, "txtHaslo", password);
            Click(h, "cmdOK");
        });
        d.cmdHaslo->click();
    }

    QString path_;
    ModalScript script_;
};

TEST_F(BazaWlasTest, APasswordIsSetAndRemovedThroughAnExclusiveOpen) {
    dlgBazaWlas d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Właściwości: firma"));
    EXPECT_EQ(d.txtSciezkaBazy->text(), path_);
    EXPECT_GE(d.lstProgramy->count(), 1);
    EXPECT_FALSE(d.txtRozBazy->text().isEmpty());
    EXPECT_TRUE(d.labHasloBrak->isHidden() == false);
    EXPECT_EQ(d.cmdHaslo->text(), QStringLiteral("Wprowadź hasło..."));

    setPassword(d, QStringLiteral("sekret"));
    EXPECT_EQ(BiezacaBaza()->password, QStringLiteral("sekret"));
    EXPECT_TRUE(d.labHasloJest->isHidden() == false);
    EXPECT_FALSE(opens(QString())) << "unreadable without the key";
    EXPECT_TRUE(opens(QStringLiteral("sekret")));
    EXPECT_TRUE(session::state().BazaPolaczona);
    EXPECT_FALSE(session::state().BazaDanych->Exclusive()) << "opened shared again";

    responder_->queueMessage(ui::Answer::Yes);
    d.cmdHaslo->click();
    EXPECT_EQ(BiezacaBaza()->password, QString());
    EXPECT_TRUE(opens(QString()));
    EXPECT_EQ(d.cmdHaslo->text(), QStringLiteral("Wprowadź hasło..."));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(',')).toStdString();
}

TEST_F(BazaWlasTest, AFailedChangeKeepsTheOldPassword) {
    dlgBazaWlas d;
    d.show();
    // The file cannot be opened exclusively: it went away under the program.
    const QString away = path_ + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(path_, away));
    setPassword(d, QStringLiteral("sekret"));
    EXPECT_EQ(BiezacaBaza()->password, QString());
    EXPECT_FALSE(reported_.isEmpty()) << "the failure is reported";
    EXPECT_FALSE(d.labHasloBrak->isHidden());
    ASSERT_TRUE(QFile::rename(away, path_));
    EXPECT_TRUE(opens(QString())) << "the file kept no password";
}

TEST_F(BazaWlasTest, ArchiveModeReopensReadOnlyAndTheSettingsAreSavedByOk) {
    core::RegBaseKeySave(QStringLiteral("firma"), path_);
    {
        dlgBazaWlas d;
        d.show();
        d.panel.cbKopiadzien->setChecked(true);
        d.panel.txtKopiadni->setText(QStringLiteral("7"));
        d.cbTylkoOdczyt->setChecked(true);
        d.cmbOk->click();
        EXPECT_FALSE(d.isVisible());
    }
    const QString klucz = BazyDanychKlucz() + QStringLiteral("\\firma");
    EXPECT_EQ(core::RegStringRead(klucz, QStringLiteral("Kopia dzienna"), QString()), QStringLiteral("1"));
    EXPECT_EQ(core::RegStringRead(klucz, QStringLiteral("Kopia co dni"), QString()), QStringLiteral("7"));
    EXPECT_TRUE(BiezacaBaza()->readOnly);
    EXPECT_TRUE(session::state().BazaTylkoOdczyt);
    EXPECT_EQ(one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'BaseReadOnly'")), QStringLiteral("1"));

    // And back: reopened writable first, then the mark cleared.
    {
        dlgBazaWlas d;
        d.show();
        EXPECT_TRUE(d.cbTylkoOdczyt->isChecked());
        d.cbTylkoOdczyt->setChecked(false);
        d.cmbOk->click();
    }
    EXPECT_FALSE(BiezacaBaza()->readOnly);
    EXPECT_FALSE(session::state().BazaTylkoOdczyt);
    EXPECT_EQ(one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'BaseReadOnly'")), QStringLiteral("0"));
}

// Archive mode met by another user's long operation: the mark is not stored, so the mode stays as
// it was, the busy file is told, and the box shows the mode the file is open in.
// The mode chosen, not changed, stays chosen in the box: OK again changes it.
TEST_F(BazaWlasTest, ArchiveModeMetByABusyFileKeepsTheModeItHasUntilOKAgain) {
    core::BaseWaitInstall();
    dlgBazaWlas d;
    d.show();
    {
        testsupport::DlugaOperacja inny(path_, "BEGIN IMMEDIATE");
        ASSERT_TRUE(inny.trzyma());
        d.cbTylkoOdczyt->setChecked(true);
        d.cmbOk->click();
    }
    dao::DBEngine::SetOpenWait(nullptr);
    dao::DBEngine::SetWriteWait(nullptr);
    ASSERT_FALSE(responder_->messages().isEmpty());
    EXPECT_EQ(responder_->messages().last().text, dao::WriteBusyText());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(BiezacaBaza()->readOnly);
    EXPECT_FALSE(session::state().BazaTylkoOdczyt);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.cbTylkoOdczyt->isChecked());
    EXPECT_EQ(one(path_, QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'BaseReadOnly' AND wartosc = '1'")),
              QStringLiteral("0"));

    d.cmbOk->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(BiezacaBaza()->readOnly);
    EXPECT_EQ(one(path_, QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'BaseReadOnly' AND wartosc = '1'")),
              QStringLiteral("1"));
}

// "Kopiuj bazę..." copies with the tab as the user sees it: the folder typed beside it, before OK.
TEST_F(BazaWlasTest, TheBackupGoesToTheFolderTypedBesideIt) {
    dlgBazaWlas d;
    d.resize(640, 480);
    d.show();
    d.tabBazaWlas->setCurrentWidget(d.tabBazaWlas->findChild<QWidget*>(QStringLiteral("tabKopia")));
    QCoreApplication::processEvents();
    // The folder's button keeps the height of a line.
    auto* przegladaj = d.panel.txtKopiaFolder->findChild<QPushButton*>();
    ASSERT_NE(przegladaj, nullptr);
    EXPECT_EQ(przegladaj->text(), QStringLiteral("Przeglądaj..."));
    EXPECT_LE(przegladaj->height(), przegladaj->sizeHint().height() + 4);
    EXPECT_LE(d.panel.txtKopiaFolder->height(), przegladaj->sizeHint().height() + 4);

    // Without a folder the user is told where to give it, and nothing is copied.
    d.panel.txtKopiaFolder->setText(QString());
    responder_->queueMessage(ui::Answer::Ok);
    d.cmdKopiuj->click();
    EXPECT_TRUE(host_->maintenance.isEmpty());
    EXPECT_EQ(messageTexts().last(),
              QStringLiteral("Wpisz folder kopiowania w polu „Kopiuj bazę do folderu” albo wybierz go przyciskiem "
                             "„Przeglądaj...”."));

    const QString folder = dir_.file(QStringLiteral("kopie"));
    d.panel.txtKopiaFolder->setText(folder);
    d.cmdKopiuj->click();
    EXPECT_EQ(host_->maintenance, QStringList{QStringLiteral("archiw:") + path_});
    EXPECT_EQ(core::RegStringRead(BazyDanychKlucz() + QStringLiteral("\\firma"), QStringLiteral("Kopia folder"), QString()),
              folder);
}

TEST_F(BazaWlasTest, CompactingAsksToCloseTheOtherWindowsFirst) {
    QDialog inne;
    inne.setObjectName(QStringLiteral("karSWBIO"));
    inne.show();
    core::FormRegister(&inne);
    dlgBazaWlas d;
    d.show();
    core::FormRegister(&d);
    responder_->queueMessage(ui::Answer::No);
    d.cmbDefrag->click();
    EXPECT_TRUE(host_->maintenance.isEmpty()) << "No: nothing done";
    EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("Przed wykonaniem defragmentacji bazy")));
    core::FormUnregister(&inne);
    d.cmbDefrag->click();
    EXPECT_EQ(host_->maintenance, QStringList{QStringLiteral("defrag:") + path_});
    EXPECT_TRUE(session::state().BazaPolaczona) << "opened again";
    core::FormUnregister(&d);
}

}  // namespace
}  // namespace dbtest
