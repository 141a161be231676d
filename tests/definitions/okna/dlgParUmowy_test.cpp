// The contract parameters dialog over a fresh company database, headless.
#include "definitions/dlgParUmowy.h"

#include "definitions/parumowy.h"
#include "fundor/fundor.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "session/session.h"
#include "fixture.h"
#include "mainwindow/selectors.h"
#include "support/login.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

using definitions::dlgParUmowy;

// Each test gets a freshly created company database in a temporary directory and a scripted
// responder that answers message boxes, so the dialog runs with no one at the screen.
class DlgParUmowyTest : public ::testing::Test {
protected:
    // The order matters: the responder is installed first, so any message raised during setup
    // reaches it. The database is created, opened and set in the session before user T1 logs in at
    // level E+W.
    void SetUp() override {
        session::ResetState();
        responder_ = std::make_shared<ui::ScriptedResponder>();
        // The responder that was installed before is kept so that TearDown can put it back.
        previous_ = ui::install(responder_);
        const QString path = dir_.file(QStringLiteral("firma.db"));
        fundor::CreateCompanyDatabase(path);
        ws_ = dao::DBEngine::CreateWorkspace(QStringLiteral("dlgParUmowy"));
        db_ = ws_->OpenDatabase(path, dao::OpenOptions{});
        session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = db_, .BazaPolaczona = true});
        testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"));
    }
    // The session is reset before the workspace closes, and the old responder is restored last,
    // after nothing more can raise a message.
    void TearDown() override {
        session::ResetState();
        ws_->Close();
        ui::install(previous_);
    }
    QString par(const QString& key) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                                     dao::RecordsetType::ForwardOnly, {key});
        const QString v = rs->IsEOF() ? QStringLiteral("<none>") : rs->Get(0).toString();
        rs->Close();
        return v;
    }
    // findChild looks the button up by object name and returns null if there is none, so the
    // dialog must contain a push button with that exact name.
    static void click(QDialog* d, const char* name) {
        d->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    // dir_ is declared first, so it is built first and destroyed last, after ws_ and db_ have let
    // go of the database file inside it.
    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previous_;
    std::shared_ptr<dao::Workspace> ws_;
    std::shared_ptr<dao::Database> db_;
};

// On a new database the limit reads as zero and the checkbox is off. Entering "200,50" (comma
// decimal) and ticking the box, then pressing OK, stores both values, closes the dialog and
// updates the session. A second dialog shows the stored values, and no message is raised.
TEST_F(DlgParUmowyTest, SavesBothParametersAndShowsThemAgain) {
    // QPointer becomes null when the dialog is deleted, so the test can check that it closed
    // without holding a dangling pointer.
    QPointer<dlgParUmowy> d = new dlgParUmowy;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Parametry umów"));
    EXPECT_EQ(definitions::KwotaLimitu(d->txtKwota8A->text()), dao::Currency());
    EXPECT_FALSE(d->chkZaoPodst->isChecked());
    // The default is checked as the raw stored text, before the dialog has written anything.
    EXPECT_EQ(par(definitions::kKluczKwota8A), QStringLiteral("0")) << "a new database gets the default";
    d->show();
    d->txtKwota8A->setText(QStringLiteral("200,50"));
    d->chkZaoPodst->setChecked(true);
    click(d, "cmdOK");
    // Runs pending deferred deletions now; without this, a dialog deleted on close would still
    // exist when the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()) << "closed after the save";
    // The expected 200.50 is built as 20050 divided by 100, so no floating-point literal enters
    // the Currency comparison.
    EXPECT_EQ(session::state().ParUmoKwota8A, dao::Currency::fromInteger(20050).dividedBy(100));
    EXPECT_TRUE(session::state().ParUmoZaoPodst);
    EXPECT_EQ(par(definitions::kKluczZaoPodst), QStringLiteral("1"));

    // A fresh instance must read the saved values back rather than keep anything from the first
    // dialog.
    dlgParUmowy again;
    EXPECT_EQ(again.txtKwota8A->text(), definitions::KwotaTekst(dao::Currency::fromInteger(20050).dividedBy(100)));
    EXPECT_TRUE(again.chkZaoPodst->isChecked());
    EXPECT_TRUE(responder_->messages().isEmpty());
}

// An amount of -5 is refused with kKwotaNiepoprawna while the dialog stays open. Cancel then
// closes it, and neither key nor the session flag changes, even though the checkbox was ticked.
TEST_F(DlgParUmowyTest, CancelAndBadLimitsStoreNothing) {
    auto* d = new dlgParUmowy;
    QPointer<dlgParUmowy> guard = d;
    d->show();
    d->txtKwota8A->setText(QStringLiteral("-5"));
    d->chkZaoPodst->setChecked(true);
    // Queues the answer for the one message box the invalid amount raises.
    responder_->queueMessage(ui::Answer::Ok);
    click(d, "cmdOK");
    ASSERT_EQ(responder_->messages().size(), 1);
    EXPECT_EQ(responder_->messages().first().text, definitions::kKwotaNiepoprawna);
    EXPECT_TRUE(d->isVisible()) << "stays open for a correction";
    click(d, "cmdAnuluj");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(par(definitions::kKluczKwota8A), QStringLiteral("0"));
    // kKluczZaoPodst is still "0", so the ticked checkbox was never written.
    EXPECT_EQ(par(definitions::kKluczZaoPodst), QStringLiteral("0"));
    EXPECT_FALSE(session::state().ParUmoZaoPodst);
}

// A view-only user, and one with a register he may only view, saves nothing.
TEST_F(DlgParUmowyTest, AViewOnlyUserCannotSave) {
    // There are two cases: level P+W with an empty UPRT1swrum entry, and level E+W with UPRT1swrum
    // set to "1p,". In both, OK must be disabled and nothing saved.
    for (const auto& [poziom, upr] : {std::pair{"P+W", ""}, {"E+W", "1p,"}}) {
        testsupport::Zaloguj(QStringLiteral("T1"), QString::fromLatin1(poziom));
        // INSERT OR REPLACE lets the second pass overwrite the row left by the first pass.
        db_->Execute(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES ('UPRT1swrum', ?)"),
                     {QString::fromLatin1(upr)});
        QPointer<dlgParUmowy> d = new dlgParUmowy;
        d->show();
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        EXPECT_FALSE(ok->isEnabled()) << poziom;
        d->txtKwota8A->setText(QStringLiteral("999"));
        // An answer is queued in case the refused save shows a message.
        responder_->queueMessage(ui::Answer::Ok);
        // Calling the handler directly gets past the disabled button, so the test checks the
        // permission test inside the handler as well as the button state.
        d->cmdOK_Click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(par(definitions::kKluczKwota8A), QStringLiteral("0")) << poziom;
        d->close();
    }
}

// The window over the main window: one at a time, and never left over another company's file.
class DlgParUmowyOknoTest : public regtest::RejestrOknaTest {};

// Asking for the window twice leaves exactly one visible window named dlgParUmowy. Broadcasting a
// database change destroys it.
TEST_F(DlgParUmowyOknoTest, ASecondCommandBringsTheOneWindowForwardAndADatabaseChangeClosesIt) {
    definitions::DlgParUmowyPokaz();
    QObject* pierwsze = nullptr;
    // FormFind writes the registered form found by that name into pierwsze.
    ASSERT_TRUE(core::FormFind(QStringLiteral("dlgParUmowy"), pierwsze));
    definitions::DlgParUmowyPokaz();
    int okna = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("dlgParUmowy") && w->isVisible()) ++okna;
    EXPECT_EQ(okna, 1);
    // A QPointer is taken so the window's deletion can be seen after the broadcast.
    QPointer<QObject> okno = pierwsze;
    mainwindow::BroadcastBaseChange();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(okno.isNull()) << "closed when another database is opened";
}

// The dialog is built while db_ is the session database. The session is then switched to a second
// connection, and OK must leave the stored limit as it was.
TEST_F(DlgParUmowyOknoTest, AWindowLeftFromAnotherDatabaseSavesNothing) {
    auto* d = new dlgParUmowy;
    QPointer<dlgParUmowy> guard = d;
    const QString przed = tekst(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'UmoKwota8A'"));
    // Another company's file becomes the open database under the window.
    auto inna = ws_->OpenDatabase(dir_.file(QStringLiteral("firma.db")), dao::OpenOptions{});
    session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = inna, .BazaPolaczona = true});
    d->txtKwota8A->setText(QStringLiteral("999"));
    d->cmdOK_Click();
    // przed and this read both go through db_, so any write made through either connection to the
    // shared file would show here.
    EXPECT_EQ(tekst(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'UmoKwota8A'")), przed);
    // Points the session back at db_ so that TearDown and the helpers see the original connection.
    session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = db_, .BazaPolaczona = true});
    // The dialog was never shown or closed, so it is deleted by hand. guard.data() is null if the
    // dialog has already gone, and deleting null does nothing.
    delete guard.data();
}

}  // namespace
