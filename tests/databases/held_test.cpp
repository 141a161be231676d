// A company another copy of the program holds for itself, as its compaction does: the user is told
// it stays out of the list of databases for this session, it does, and once the other copy is done
// Baza, Otwórz opens it in the same session.
#include "databases/programfixture.h"

#include "core/registry.h"
#include "core/settings.h"
#include "mainwindow/commands.h"
#include "mainwindow/menustate.h"
#include "mainwindow/selectors.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <memory>

namespace dbtest {
namespace {

const QString kWylacznie = QStringLiteral("Baza: %1 została otwarta w trybie wyłączności przez innego użytkownika. W "
                                          "tej sesji baza nie zostanie dołączona do listy podręcznej. Możesz otworzyć "
                                          "bazę później wybierając z menu Baza polecenie Otwórz.");

// The second copy of the program, holding the file for itself as its compaction does.
TEST(HeldChild, HoldExclusively) {
    const QString path = testsupport::ChildFile();
    if (path.isEmpty()) GTEST_SKIP() << "only run as the second process of the tests of a held company";
    dao::FileLock lock(path, dao::FileLock::Mode::Exclusive);
    testsupport::ChildHolds();
}

class HeldTest : public ProgramWindowTest {
protected:
    static std::unique_ptr<testsupport::OtherProcess> trzymaj(const QString& path) {
        auto other = std::make_unique<testsupport::OtherProcess>(QStringLiteral("HeldChild.HoldExclusively"), path);
        EXPECT_TRUE(other->holding());
        return other;
    }
    // Baza, Otwórz on `path`, not registering it again.
    void otworz(const QString& path) {
        responder_->queueFile(path);
        responder_->queueMessage(ui::Answer::No);
        mdi_->item(QStringLiteral("mnuBazaOtworz"))->trigger();
    }
};

TEST_F(HeldTest, EveryCompanyHeldAtTheStartIsOpenedLaterWithBazaOtworz) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    auto naDemo = trzymaj(demo_);
    auto naDrugiej = trzymaj(druga_);
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(messageTexts(), (QStringList{kWylacznie.arg(QStringLiteral("Demo.db")),
                                           kWylacznie.arg(QStringLiteral("Firma Druga.db"))}));
    EXPECT_EQ(otwarta(), QStringLiteral("(brak)"));
    EXPECT_TRUE(wpisy().isEmpty());
    EXPECT_TRUE(mdi_->item(QStringLiteral("mnuBazaOtworz"))->isEnabled());

    // Tried while the other copy still holds it: told again, nothing changes.
    responder_->queueFile(demo_);
    mdi_->item(QStringLiteral("mnuBazaOtworz"))->trigger();
    EXPECT_EQ(messageTexts().size(), 3);
    EXPECT_EQ(messageTexts().last(), kWylacznie.arg(QStringLiteral("Demo.db")));
    EXPECT_EQ(otwarta(), QStringLiteral("(brak)"));
    EXPECT_TRUE(wpisy().isEmpty());

    // The other copy is done and goes on working in the company, as a copy does after its compaction.
    naDemo.reset();
    testsupport::OtherProcess pracuje(QStringLiteral("DatabasesChild.HoldOpen"), demo_);
    ASSERT_TRUE(pracuje.holding());
    zaloguj();
    otworz(demo_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(wpisy(), QStringList{QStringLiteral("Demo")});
    EXPECT_EQ(mdi_->cmbBaza->Text(), QStringLiteral("Demo"));
    EXPECT_TRUE(mdi_->cmbBaza->isEnabled());
    EXPECT_TRUE(mdi_->cmbOkres->isEnabled());
    EXPECT_TRUE(mdi_->item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_NE(mdi_->panelText(1), mainwindow::kBrakBazyStatus);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// Chosen while another copy holds it, the company leaves the list, as the message says; the open
// one stays open; once free, Baza, Otwórz lists and opens it again.
TEST_F(HeldTest, ACompanyHeldAtASwitchLeavesTheListAsTheMessageSays) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    zaloguj();
    ASSERT_TRUE(uruchom());
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    ASSERT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));

    auto naDrugiej = trzymaj(druga_);
    mdi_->cmbBaza->setValue(druga_);
    EXPECT_EQ(messageTexts(), QStringList{kWylacznie.arg(QStringLiteral("Firma Druga.db"))});
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(wpisy(), QStringList{QStringLiteral("Demo")});
    EXPECT_EQ(mdi_->cmbBaza->Text(), QStringLiteral("Demo"));
    // The look for databases registered meanwhile leaves it out too.
    mainwindow::BazyOdswiez();
    EXPECT_EQ(wpisy(), QStringList{QStringLiteral("Demo")});

    naDrugiej.reset();
    zaloguj();
    otworz(druga_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    EXPECT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// With no company open (the start found the remembered one busy and the user did not wait), a
// held one chosen leaves the list too, and the other can be chosen.
TEST_F(HeldTest, AHeldCompanyChosenWithNoneOpenLeavesTheListAndAnotherOpens) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Firma Druga"));
    {
        DlugaOperacja inny(druga_);
        ASSERT_TRUE(inny.trzyma());
        responder_->queueMessage(ui::Answer::Cancel);
        ASSERT_TRUE(uruchom());
    }
    ASSERT_EQ(otwarta(), QStringLiteral("(brak)"));
    auto naDemo = trzymaj(demo_);
    mdi_->cmbBaza->setValue(demo_);
    EXPECT_EQ(messageTexts(), (QStringList{kZajeta.arg(QStringLiteral("Firma Druga.db")),
                                           kWylacznie.arg(QStringLiteral("Demo.db"))}));
    EXPECT_EQ(wpisy(), QStringList{QStringLiteral("Firma Druga")});
    EXPECT_EQ(mdi_->cmbBaza->ListIndex(), -1);
    EXPECT_TRUE(mdi_->cmbBaza->isEnabled());

    zaloguj();
    mdi_->cmbBaza->setValue(druga_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    EXPECT_TRUE(mdi_->item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

}  // namespace
}  // namespace dbtest
