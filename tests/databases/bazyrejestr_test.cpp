// The registered databases dialog, headless: the list with its active flags, each entry's
// settings kept in its own key, a database registered after its check and a registration removed.
#include "databases/fixture.h"

#include "core/registry.h"
#include "databases/bazylista.h"
#include "databases/dlgBazaRejestr.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorlistcheck.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace databases;

namespace dbtest {
namespace {

// Adds to DatabasesTest a reader for the values stored in each registration's key.
class BazyRejestrTest : public DatabasesTest {
protected:
    // Reads one value of a registration. "<brak>" is returned when the value is absent, so a
    // missing value is never mistaken for a stored empty string.
    QString value(const QString& key, const QString& name) {
        return core::RegStringRead(BazyDanychKlucz() + QLatin1Char('\\') + key, name, QStringLiteral("<brak>"));
    }
};

// firmaB is registered inactive. The dialog opens on firmaA, the last active entry, and lists one
// program line.
TEST_F(BazyRejestrTest, EachEntryKeepsItsOwnSettingsAndTheListChangesAtOnce) {
    const QString a = database(QStringLiteral("firmaA.db"));
    const QString b = database(QStringLiteral("firmaB.db"));
    registerDatabase(QStringLiteral("firmaA"), a);
    registerDatabase(QStringLiteral("firmaB"), b, false);
    {
        dlgBazaRejestr d;
        d.show();
        ASSERT_EQ(d.lbBazy->ListCount(), 2);
        EXPECT_EQ(d.lbBazy->Text(), QStringLiteral("firmaA")) << "the last active entry is current";
        EXPECT_EQ(d.txtFolderBazy->text(), a);
        ASSERT_EQ(d.lstProgramy->count(), 1);
        EXPECT_TRUE(d.lstProgramy->item(0)->text().startsWith(QStringLiteral("Zelmor w. ")));
        d.panel.txtDefragDni->setText(QStringLiteral("abc"));
        d.panel.cbKopia->setChecked(true);

        // Moving on saves the entry left; an inactive entry is shown behind the note.
        d.lbBazy->setValue(b);
        // The text is saved as typed, even though it is not a number.
        EXPECT_EQ(value(QStringLiteral("firmaA"), QStringLiteral("Defragmentacja co dni")), QStringLiteral("abc"));
        EXPECT_EQ(value(QStringLiteral("firmaA"), QStringLiteral("Kopia")), QStringLiteral("1"));
        EXPECT_EQ(d.txtFolderBazy->text(), b);
        EXPECT_TRUE(d.labNieAktywna->isVisibleTo(&d));
        // Ticking the entry writes "Aktywna" at once, before any dialog button is pressed.
        d.lbBazy->setChecked(true);
        EXPECT_EQ(value(QStringLiteral("firmaB"), QStringLiteral("Aktywna")), QStringLiteral("1"));
        d.panel.txtKopiadni->setText(QStringLiteral("9"));
        d.cmdZamknij->click();
    }
    // The value entered for firmaB is dropped by closing, and the stored value stays.
    EXPECT_EQ(value(QStringLiteral("firmaB"), QStringLiteral("Kopia co dni")), QStringLiteral("3")) << "Anuluj drops the panel";

    // A file checked and registered; a registration removed after the question, the file kept.
    const QString c = database(QStringLiteral("firmaC.db"));
    {
        dlgBazaRejestr d;
        d.show();
        // A login and a file are queued because Dodaj checks the file before registering it. The
        // new entry becomes current and is stored as active.
        host_->logins.enqueue({true, QStringLiteral("AD")});
        responder_->queueFile(c);
        d.cmdDodaj->click();
        EXPECT_EQ(d.lbBazy->ListCount(), 3);
        EXPECT_EQ(d.lbBazy->Value().toString(), c);
        EXPECT_EQ(value(QStringLiteral("firmaC"), QStringLiteral("Aktywna")), QStringLiteral("1"));
        d.lbBazy->setValue(a);
        // Yes answers the removal question. The key is gone after Zapisz, while the database file
        // stays on disk.
        responder_->queueMessage(ui::Answer::Yes);
        d.cmdUsun->click();
        EXPECT_EQ(d.lbBazy->ListCount(), 2);
        d.cmdZapisz->click();
    }
    QStringList klucze;
    ASSERT_TRUE(core::RegKeyEnum(BazyDanychKlucz(), klucze));
    EXPECT_FALSE(klucze.contains(QStringLiteral("firmaA")));
    EXPECT_TRUE(QFile::exists(a));
}

// The edit made for firmaA is not saved when firmaA is added again. The new registration
// overwrites it with defaults, and the panel shows those defaults.
TEST_F(BazyRejestrTest, AddingADatabaseKeepsTheEditsOfTheEntryShown) {
    const QString a = database(QStringLiteral("firmaA.db"));
    const QString c = database(QStringLiteral("firmaC.db"));
    registerDatabase(QStringLiteral("firmaA"), a);
    registerDatabase(QStringLiteral("firmaC"), c);
    dlgBazaRejestr d;
    d.show();
    d.lbBazy->setValue(a);
    d.panel.txtDefragDni->setText(QStringLiteral("14"));
    // The same key added again: registered anew with its defaults.
    host_->logins.enqueue({true, QStringLiteral("AD")});
    responder_->queueFile(a);
    d.cmdDodaj->click();
    const QString domyslne = value(QStringLiteral("firmaA"), QStringLiteral("Defragmentacja co dni"));
    EXPECT_NE(domyslne, QStringLiteral("14"));
    EXPECT_EQ(d.lbBazy->Value().toString(), a);
    EXPECT_EQ(d.panel.txtDefragDni->text(), domyslne);
    // Another file added: the panel goes to the entry it was showing first.
    d.panel.txtDefragDni->setText(QStringLiteral("21"));
    d.panel.txtKopiadni->setText(QStringLiteral("5"));
    const QString b = database(QStringLiteral("firmaB.db"));
    host_->logins.enqueue({true, QStringLiteral("AD")});
    responder_->queueFile(b);
    d.cmdDodaj->click();
    EXPECT_EQ(d.lbBazy->Value().toString(), b);
    EXPECT_EQ(value(QStringLiteral("firmaA"), QStringLiteral("Defragmentacja co dni")), QStringLiteral("21"));
    EXPECT_EQ(value(QStringLiteral("firmaA"), QStringLiteral("Kopia co dni")), QStringLiteral("5"));
    EXPECT_NE(value(QStringLiteral("firmaB"), QStringLiteral("Defragmentacja co dni")), QStringLiteral("21"));
    d.cmdZamknij->click();
}

TEST_F(BazyRejestrTest, TheMenuItemOpensTheListWithoutADatabase) {
    // The script runs when the dialog opens modally. It records how many entries the dialog has
    // and closes it with Zapisz. A pending() of 0 shows that the step ran.
    ModalScript script;
    int count = -1;
    script.then(QStringLiteral("dlgBazaRejestr"), [&](QDialog* d) {
        count = d->findChild<controls::QorListCheck*>(QStringLiteral("lbBazy"))->ListCount();
        Click(d, "cmdZapisz");
    });
    mainwindow::Run(QStringLiteral("mnuBazaLista"));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(script.pending(), 0);
}

}  // namespace
}  // namespace dbtest
