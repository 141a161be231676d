// A copy and its restore on a new installation, through the main window: every folder of the
// program parameters is empty, so the copy goes where the properties dialog says and the restore's
// work copy goes to the temporary folder, as the compaction's does.
#include "databases/programfixture.h"

#include "core/registry.h"
#include "core/settings.h"
#include "databases/bazylista.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorclick.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace dbtest {
namespace {

// The message expected when the work folder names no existing folder, with %1 filled by that path;
// the second test expects it as the only message shown.
const QString kBlednyFolder = QStringLiteral("Błędny folder roboczy: %1. Ustaw folder roboczy: menu Narzędzia, "
                                             "polecenie Parametry programu, zakładka Foldery.");

// Every test starts with Demo open and with both the work folder and the archive folder empty. It
// also has two folders under dir_: one for copies and one set as TEMP.
class RestoreTest : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        temp_ = dir_.file(QStringLiteral("temp"));
        kopie_ = dir_.file(QStringLiteral("kopie"));
        QDir().mkpath(temp_);
        QDir().mkpath(kopie_);
        // The program takes TEMP from the responder's environment. With the work folder empty, the
        // restore puts its work copy there, which the first test checks through the question text
        // and the saved file.
        responder_->setEnv(QStringLiteral("TEMP"), temp_);
        // This is saved before the program starts so that it opens Demo, as the next assertions
        // require.
        core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
        zaloguj();
        ASSERT_TRUE(uruchom());
        ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
        ASSERT_TRUE(core::state().FolderRoboczy.isEmpty() && core::state().FolderArchiwum.isEmpty());
    }
    // The date of the last copy that the registry holds for Demo. An empty string means no copy
    // has been recorded.
    QString kopiaData() const {
        return core::RegStringRead(databases::BazyDanychKlucz() + QStringLiteral("\\Demo"), QStringLiteral("Kopia data"), QString());
    }
    // Baza, Właściwości, Kopia bazy: the folder typed, "Kopiuj bazę..." (its question answered Yes);
    // what the tab shows as the date of the last copy afterwards.
    QString kopiujWeWlasciwosciach() {
        // This is returned if the dialog never opens. It matches no date, so the comparison with
        // kopiaData() fails.
        QString pokazana = QStringLiteral("(nie pokazano)");
        // The Yes is queued before the copy button is clicked, because the copy asks its question
        // during the click. The date is read after the copy and before Cancel closes the dialog.
        script_.then(QStringLiteral("dlgBazaWlas"), [this, &pokazana](QDialog* d) {
            d->findChild<controls::QorClick*>(QStringLiteral("txtKopiaFolder"))->setText(kopie_);
            responder_->queueMessage(ui::Answer::Yes);
            Click(d, "cmdKopiuj");
            pokazana = d->findChild<QLineEdit*>(QStringLiteral("txtKopiaData"))->text();
            Click(d, "cbAnuluj");
        });
        // The handler fills pokazana before Run returns, since the value is returned right after.
        mainwindow::Run(QStringLiteral("mnuBazaZab"));
        return pokazana;
    }
    // Marks the open company so that a restore shows.
    void oznacz(const QString& wartosc) {
        // The old row is deleted first, so only one 'Znacznik' row exists and znacznik() reads a
        // single value.
        session::state().BazaDanych->Execute(QStringLiteral("DELETE FROM dbpar WHERE Indpar = 'Znacznik'"));
        session::state().BazaDanych->Execute(
            QStringLiteral("INSERT INTO dbpar (Indpar, Wartosc) VALUES ('Znacznik', ?)"), {wartosc});
    }
    static QString znacznik() {
        auto rs = session::state().BazaDanych->OpenRecordset(
            QStringLiteral("SELECT Wartosc FROM dbpar WHERE Indpar = 'Znacznik'"), dao::RecordsetType::Snapshot);
        // An empty string when the company has no marker row.
        return rs->IsEOF() ? QString() : rs->Get(0).toString();
    }

    QString temp_, kopie_;
};

// The marker is "z kopii" when the copy is made and "po kopii" afterwards. Reading "z kopii" after
// the restore proves that the restored data came from the copy file.
TEST_F(RestoreTest, ACopyMadeInThePropertiesIsRestoredThroughTheTemporaryFolder) {
    oznacz(QStringLiteral("z kopii"));
    const QString data = kopiujWeWlasciwosciach();
    // Zero pending steps means the properties dialog did open and its handler ran.
    EXPECT_EQ(script_.pending(), 0);
    ASSERT_FALSE(kopiaData().isEmpty());
    EXPECT_EQ(data, kopiaData()) << "the tab shows the copy just made";
    const QString kopia = QDir(kopie_).filePath(QStringLiteral("Kopia Demo.db"));
    ASSERT_TRUE(QFileInfo::exists(kopia));
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    oznacz(QStringLiteral("po kopii"));

    // Messages shown before the restore are skipped, so only the restore's own messages are
    // checked.
    const qsizetype przed = responder_->messages().size();
    // The file answers the open dialog, and the Yes answers the question about replacing the
    // database.
    responder_->queueFile(kopia);
    responder_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuNarzOdtworz"));
    ASSERT_FALSE(responder_->files().isEmpty());
    EXPECT_EQ(responder_->files().last().initDir, kopie_) << "the dialog opens where the copies are";
    const QStringList pokazane = messageTexts().mid(przed);
    ASSERT_FALSE(pokazane.isEmpty());
    EXPECT_TRUE(pokazane.front().contains(QStringLiteral("do katalogu roboczego: %1. Zastąpić").arg(temp_)))
        << pokazane.front().toStdString();
    // Every message of the restore is checked, not just the first, for the wrong-folder message.
    for (const QString& t : pokazane) EXPECT_FALSE(t.startsWith(QStringLiteral("Błędny folder roboczy"))) << t.toStdString();
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(znacznik(), QStringLiteral("z kopii"));
    // The database as it was before the restore is kept in the temporary folder under this name.
    EXPECT_TRUE(QFileInfo::exists(QDir(temp_).filePath(QStringLiteral("Demo przed odtworzeniem.db"))));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    // Whatever straz_ collected as unexpected during the run is printed if the list is not empty.
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// A work folder that names no folder is told before the question, with nothing closed.
TEST_F(RestoreTest, AMissingWorkFolderIsToldBeforeTheQuestion) {
    // A path under dir_ that is never created.
    const QString brak = dir_.file(QStringLiteral("nie ma"));
    core::state().FolderRoboczy = brak;
    const QString kopia = QDir(kopie_).filePath(QStringLiteral("Kopia Demo.db"));
    ASSERT_TRUE(QFile::copy(demo_, kopia));
    const qsizetype przed = responder_->messages().size();
    responder_->queueFile(kopia);
    mainwindow::Run(QStringLiteral("mnuNarzOdtworz"));
    // Exactly one message: the wrong-folder message comes instead of the replace question, and no
    // Yes was queued for it.
    EXPECT_EQ(messageTexts().mid(przed), QStringList{kBlednyFolder.arg(brak)});
    EXPECT_EQ(responder_->pendingAnswers(), 0);
    // The database stays connected, so nothing was closed before the check.
    EXPECT_TRUE(session::state().BazaPolaczona);
    // The check does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(brak));
}

}  // namespace
}  // namespace dbtest
