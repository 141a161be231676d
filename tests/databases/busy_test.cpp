// Companies that another user's long operation holds busy, at the start and at a switch; a first
// choice of a company the start left unchecked; and what the next start finds of the last session.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "contractors/widgetCommands.h"
#include "databases/basecheck.h"
#include "databases/haslo.h"
#include "databases/state.h"
#include "databases/widgetMain.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "session/session.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPointer>

using namespace databases;

namespace dbtest {
namespace {

// Another user's long operation: a connection of its own that holds the whole file.
class DlugaOperacja {
public:
    explicit DlugaOperacja(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            trzyma_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DlugaOperacja() { koniec(); }
    bool trzyma() const { return trzyma_; }
    void koniec() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool trzyma_ = false;
};

const QString kZajeta = QStringLiteral("Baza: %1 jest zajęta przez długą operację innego użytkownika lub programu. "
                                       "Spróbuj otworzyć ją ponownie za chwilę albo wybierz inną bazę.");
const QString kCzekanie = QStringLiteral("Baza %1 jest zajęta przez długą operację innego użytkownika. Trwa "
                                         "oczekiwanie na jej otwarcie...");

class BusyTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        // The program's own main window and dialogs.
        delete frame_;
        frame_ = nullptr;
        contractors::InstallCommands();
        demo_ = firma(QStringLiteral("Demo"));
        druga_ = firma(QStringLiteral("Firma Druga"));
    }
    void TearDown() override {
        mdi_.reset();
        DatabasesTest::TearDown();
    }

    QString firma(const QString& nazwa) {
        const QString path = database(nazwa + QStringLiteral(".db"));
        exec(path, QStringLiteral("UPDATE dboso SET Haslo = ? WHERE Indoso = 'AD'"),
             {HasloZapis(HasloKlucz(QStringLiteral("tajne")))});
        registerDatabase(nazwa, path);
        return path;
    }
    // The login the next dialog gets: its caption and the user it offered are noted.
    void zaloguj(const QString& id = QStringLiteral("AD")) {
        script_.then(QStringLiteral("dlgUserLista"), [this, id](QDialog* d) {
            auto* lista = d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"));
            logowania_ << d->windowTitle() + QStringLiteral(" (") + lista->Value().toString() + QLatin1Char(')');
            lista->setValue(id);
            Click(d, "cmdOk");
        });
        script_.then(QStringLiteral("dlgUserHaslo"), [](QDialog* d) {
            Type(d, "txtHaslo", QStringLiteral("tajne"));
            Click(d, "cmdOK");
        });
    }
    bool uruchom() {
        StartupWindows w;
        w.mainWindow = [] { return new mdiMenu; };
        const bool ok = Main(w);
        mdi_.reset(mdiMenu::Instance());
        return ok && mdi_;
    }
    // The end of a session and a new process's start of the next.
    void zakoncz() {
        mdi_->item(QStringLiteral("mnuZakoncz"))->trigger();
        mdi_.reset();
        core::BaseDisconnect();
        core::ResetState();
        databases::ResetState();
        session::ResetState();
    }
    static QString otwarta() {
        const session::Baza& s = session::state();
        return s.BazaPolaczona ? NazwaWyswietlana(s.BazaDanych->Name()) : QStringLiteral("(brak)");
    }
    QStringList wpisy() const {
        QStringList out;
        for (const controls::Entry& e : mdi_->cmbBaza->entries()) out << e.text;
        return out;
    }
    static QPointer<QObject> okno(const QString& nazwa) {
        for (QObject* w : core::FormsLoaded())
            if (w->objectName() == nazwa) return w;
        return nullptr;
    }

    ModalScript script_;
    std::unique_ptr<mdiMenu> mdi_;
    QString demo_, druga_;
    QStringList logowania_;
    Straz straz_{script_};
};

// The remembered company is busy at the start: the user is told which and, not waiting for it,
// chooses; the start logs in to no other company by itself, and the busy one stays listed and
// opens once it is free.
TEST_F(BusyTest, AStartFindingTheRememberedCompanyBusyAsksAndOpensNoOtherOne) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    DlugaOperacja inny(demo_);
    ASSERT_TRUE(inny.trzyma());
    responder_->queueMessage(ui::Answer::Cancel);
    ASSERT_TRUE(uruchom());
    EXPECT_TRUE(logowania_.isEmpty());
    EXPECT_EQ(otwarta(), QStringLiteral("(brak)"));
    EXPECT_EQ(responder_->waits(), QStringList{kCzekanie.arg(QStringLiteral("Demo"))});
    ASSERT_EQ(messageTexts(), QStringList{kZajeta.arg(QStringLiteral("Demo.db"))});
    EXPECT_EQ(responder_->messages()[0].buttons, ui::Buttons::RetryCancel);
    EXPECT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));
    EXPECT_EQ(mdi_->cmbBaza->ListIndex(), -1);
    EXPECT_TRUE(mdi_->cmbBaza->isEnabled());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();

    // Chosen while still busy: asked again, and no entry stays current, so it can be chosen again.
    responder_->queueMessage(ui::Answer::Cancel);
    mdi_->cmbBaza->setValue(demo_);
    EXPECT_EQ(otwarta(), QStringLiteral("(brak)"));
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(mdi_->cmbBaza->ListIndex(), -1);

    // The other user is done: the company the user chooses now is the one that was busy.
    inny.koniec();
    zaloguj();
    mdi_->cmbBaza->setValue(demo_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_TRUE(mdi_->item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// Every company busy: the user tries the remembered one again once the other user is done with it.
TEST_F(BusyTest, AStartMayTryTheBusyCompanyAgain) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    DlugaOperacja naDemo(demo_), naDrugiej(druga_);
    ASSERT_TRUE(naDemo.trzyma() && naDrugiej.trzyma());
    responder_->setOnMessage([&naDemo](const ui::Message& m) {
        if (m.text.startsWith(QStringLiteral("Baza: Demo.db jest zajęta"))) naDemo.koniec();
    });
    responder_->queueMessage(ui::Answer::Retry);
    zaloguj();
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(logowania_, QStringList{QStringLiteral("Logowanie do: Demo (AD)")});
    EXPECT_EQ(messageTexts(), QStringList{kZajeta.arg(QStringLiteral("Demo.db"))});
    EXPECT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// A switch to a company another user holds busy says that it waits, and the user may give up: the
// open company, its lists and the selector stay, and the report speaks of opening.
TEST_F(BusyTest, ASwitchToABusyCompanyShowsTheWaitAndMayBeGivenUp) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    zaloguj();
    zaloguj();
    ASSERT_TRUE(uruchom());
    mdi_->cmbBaza->setValue(druga_);
    ASSERT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    mdi_->cmbBaza->setValue(demo_);
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    const QPointer<QObject> lista = okno(QStringLiteral("karSWBIO"));
    ASSERT_TRUE(lista);

    DlugaOperacja inny(druga_);
    ASSERT_TRUE(inny.trzyma());
    mdi_->cmbBaza->setValue(druga_);
    EXPECT_EQ(responder_->waits(), QStringList{kCzekanie.arg(QStringLiteral("Firma Druga"))});
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(mdi_->cmbBaza->Text(), QStringLiteral("Demo"));
    EXPECT_TRUE(lista && core::FormLoaded(lista));
    EXPECT_EQ(reported_, QStringList{QStringLiteral("BaseConnect:") + QString::number(dao::ErrFileBusy)});
    EXPECT_EQ(logowania_.size(), 2);
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// The first choice of a company the start listed unchecked logs in to it and keeps the open lists,
// which follow it as they follow a switch to a company checked before.
TEST_F(BusyTest, TheFirstChoiceOfAnUncheckedCompanyKeepsTheOpenLists) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    zaloguj();
    ASSERT_TRUE(uruchom());
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    const QPointer<QObject> lista = okno(QStringLiteral("karSWBIO"));
    ASSERT_TRUE(lista);
    zaloguj();
    mdi_->cmbBaza->setValue(druga_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    EXPECT_TRUE(lista && core::FormLoaded(lista));
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// With the settings as a new user has them, the next start logs in to the company used last (not
// the one registered last), in its register and month, and offers the user who logged in last.
TEST_F(BusyTest, TheNextStartBeginsWhereTheWorkStopped) {
    user(demo_, QStringLiteral("AB"), QStringLiteral("E+W"), false, true, HasloZapis(HasloKlucz(QStringLiteral("tajne"))));
    exec(demo_, QStringLiteral("UPDATE dboso SET Nazwisko = 'Abacki', Imie = 'Adam' WHERE Indoso = 'AB'"));
    // Two periods: the first start takes the newest, the user then chooses the other.
    exec(demo_, QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (1, 2001, 'Styczeń')"));
    exec(demo_, QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (2, 2001, 'Luty')"));
    zaloguj();
    ASSERT_TRUE(uruchom());
    ASSERT_EQ(otwarta(), QStringLiteral("Firma Druga")) << "nothing remembered yet: the last one registered";
    zaloguj();
    mdi_->cmbBaza->setValue(demo_);
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    QString miesiac;
    for (const controls::Entry& e : mdi_->cmbOkres->entries())
        if (e.value != mdi_->cmbOkres->Value()) miesiac = e.value.toString();
    ASSERT_FALSE(miesiac.isEmpty());
    mdi_->cmbOkres->setValue(miesiac);
    const int rejestr = session::state().RejestrId;
    zakoncz();

    logowania_.clear();
    zaloguj();
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(logowania_, QStringList{QStringLiteral("Logowanie do: Demo (AD)")});
    EXPECT_EQ(mdi_->cmbOkres->Value().toString(), miesiac);
    EXPECT_EQ(session::state().RejestrId, rejestr);
    EXPECT_EQ(core::RegStringRead(core::ProgramKeyPath(), core::kZapiszPrzyWyjsciu, QString()), QStringLiteral("0"));
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

}  // namespace
}  // namespace dbtest
