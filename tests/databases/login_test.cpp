// Logging in to a database: the built-in administrator, the silent login of the default user, and
// the login and password dialogs driven through their named controls.
#include "databases/fixture.h"

#include "core/forms.h"
#include "databases/haslo.h"
#include "databases/login.h"
#include "databases/state.h"
#include "databases/widgetHost.h"
#include "core/database.h"
#include "platform/dao/busy.h"
#include "support/czekanie.h"
#include "support/dlugaoperacja.h"
#include "platform/controls/qorlist.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>

using namespace databases;

namespace dbtest {
namespace {

// Builds a stored password the way the tests expect a login to leave it: `HasloKlucz` of the text,
// then `HasloZapis`. A user made with it counts as having that password.
QString hashed(const QString& password) { return HasloZapis(HasloKlucz(password)); }

// Each test gets a fresh firma.db. Any test that edits or removes the file itself first drops
// `db_` and closes all workspaces, so the program's connection does not keep the old contents
// open.
class LoginTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("firma.db"));
    }
    // Opened on first use and then reused, so every login in a test goes through the same
    // connection until `db_` is reset.
    std::shared_ptr<dao::Database> db() {
        if (!db_) db_ = open(path_);
        return db_;
    }
    // `id` is both input and output: the default user going in, and the user logged in on success.
    // The tests below expect it unchanged when the login fails.
    bool login(QString& id, bool closeForms = false) { return BaseLogin(db(), id, closeForms); }
    // Reads the file directly rather than through the program's connection, so it sees only what
    // the login has committed.
    QString stored(const QString& id) {
        return one(path_, QStringLiteral("SELECT Haslo FROM dboso WHERE Indoso = ?"), {id});
    }

    QString path_;
    std::shared_ptr<dao::Database> db_;
};

// With no scripted dialog answer every login here is cancelled. The checks are on what the login
// repaired in dboso before asking.
TEST_F(LoginTest, AnAdministratorIsMadeWhenThereIsNone) {
    struct Case {
        const char* name;
        QStringList sql;
        QString expected;  // AD: Nazwisko|Imie|Admin|Aktywny|Haslo
    };
    // A hashed password for the built-in administrator, used to show that restoring its rights
    // keeps its stored password.
    const QString old = hashed(QStringLiteral("x"));
    const Case cases[] = {
        {"a new database keeps its administrator", {}, QStringLiteral("Programu|Administrator|-1|-1|")},
        {"no administrator at all",
         {QStringLiteral("DELETE FROM dboso"),
          QStringLiteral("INSERT INTO dboso (Indoso, Nazwisko, Admin, Aktywny) VALUES ('JK', 'Kowal', 0, -1)")},
         QStringLiteral("Programu|Administrator|-1|-1|")},
        {"AD without rights is made an active administrator again",
         {QStringLiteral("UPDATE dboso SET Admin = 0, Aktywny = 0, Nazwisko = 'Szef', Haslo = '%1'").arg(old)},
         QStringLiteral("Szef|Administrator|-1|-1|") + old},
        {"an inactive administrator counts",
         {QStringLiteral("UPDATE dboso SET Aktywny = 0")}, QStringLiteral("Programu|Administrator|-1|0|")},
    };
    // Each case starts from a new file. The connection is dropped and the workspaces closed before
    // the remove, so the previous case's file cannot stay open.
    for (const Case& c : cases) {
        db_.reset();
        dao::DBEngine::CloseAllWorkspaces();
        QFile::remove(path_);
        path_ = database(QStringLiteral("firma.db"));
        for (const QString& sql : c.sql) exec(path_, sql);
        QString id;
        EXPECT_FALSE(login(id)) << c.name;  // no dialog answer: cancelled
        // Closed again so the read below sees the file exactly as the login left it.
        db_.reset();
        dao::DBEngine::CloseAllWorkspaces();
        // Fields are joined with '|' in the order given by `expected`. `ifnull` turns a missing
        // password into nothing after the last bar, so "no password" compares as an empty tail.
        EXPECT_EQ(one(path_, QStringLiteral("SELECT Nazwisko || '|' || Imie || '|' || Admin || '|' || Aktywny || '|' || "
                                            "ifnull(Haslo, '') FROM dboso WHERE Indoso = 'AD'")),
                  c.expected)
            << c.name;
    }
}

// The older stored form met by another user's long operation: the login goes on without a report,
// the form stays, and the next login replaces it.
TEST_F(LoginTest, AnOlderPasswordFormMetByABusyFileStillLogsIn) {
    // S1 is stored in the older encoded form, made with the cipher key, not the hashed one.
    user(path_, QStringLiteral("S1"), QStringLiteral("EDW"), false, true,
         HasloKoduj(KluczSzyfru(), QStringLiteral("abc"), 20));
    const QString starszy = stored(QStringLiteral("S1"));
    // Remembering the key of "abc" makes S1's login silent, so no dialog is needed while the file
    // is held.
    state().LogowanieHaslo = HasloKlucz(QStringLiteral("abc"));
    core::BaseWaitInstall();
    QString id = QStringLiteral("S1");
    {
        // BEGIN IMMEDIATE holds only the write lock. The login can still read the users, but it
        // cannot replace the older form.
        testsupport::DlugaOperacja inny(path_, "BEGIN IMMEDIATE");
        ASSERT_TRUE(inny.trzyma());
        EXPECT_TRUE(login(id));
    }
    // The waits are removed so the second login, on the free file, runs without them.
    dao::DBEngine::SetOpenWait(nullptr);
    dao::DBEngine::SetWriteWait(nullptr);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(',')).toStdString();
    // The failed write left the older form as it was.
    EXPECT_EQ(stored(QStringLiteral("S1")), starszy);
    // On the free file the same silent login succeeds and this time stores the hashed form.
    EXPECT_TRUE(login(id));
    EXPECT_TRUE(HasloHaszowane(stored(QStringLiteral("S1"))));
}

// The login met by another user's long operation holding the whole file: the users it reads are
// waited for visibly and told as a read that could not read them, never as the error report; on
// the free file the same login goes through.
TEST_F(LoginTest, ALoginOnAFileHeldWholeIsToldAsAReadNotAnErrorReport) {
    // An administrator without a password, whose default login is silent when the file is free.
    user(path_, QStringLiteral("A2"), QString(), true);
    const auto czekanie = testsupport::CzekanieProgramu();
    QString id = QStringLiteral("A2");
    // The connection is opened before the other operation takes the file. The only thing that
    // meets the lock is the login's read of the users.
    db();
    {
        // No mode is given here, so this holds the whole file, as the test name says, and blocks
        // reads as well.
        testsupport::DlugaOperacja inny(path_);
        ASSERT_TRUE(inny.trzyma());
        EXPECT_FALSE(login(id));
    }
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char(',')).toStdString();
    // The one message is the busy-read text for data; there is no error report.
    EXPECT_EQ(messageTexts(), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(login(id));
}

TEST_F(LoginTest, SilentLoginOfTheDefaultUser) {
    user(path_, QStringLiteral("A2"), QString(), true);
    user(path_, QStringLiteral("P1"), QStringLiteral("E+W"), false, true, hashed(QStringLiteral("abc")));
    user(path_, QStringLiteral("P2"), QString(), false, true, hashed(QStringLiteral("abc")));
    // P2's only rights are in program XX. The P2 case below shows that counts as no rights in this
    // program.
    exec(path_, QStringLiteral("INSERT INTO dbupr (Indprg, Indoso, Poziom) VALUES ('XX', 'P2', 'E+W')"));
    user(path_, QStringLiteral("P3"), QStringLiteral("E+W"), false, false, hashed(QStringLiteral("abc")));
    user(path_, QStringLiteral("P4"), QStringLiteral("P"), false, true, hashed(QStringLiteral("xyz")));
    user(path_, QStringLiteral("S1"), QStringLiteral("EDW"), false, true,
         HasloKoduj(KluczSzyfru(), QStringLiteral("abc"), 20));
    user(path_, QStringLiteral("B1"), QStringLiteral("E+W"));

    const struct {
        QString id;
        bool silent;
        const char* why;
    } cases[] = {
        {QStringLiteral("AD"), false, "the built-in administrator sets a password first"},
        {QStringLiteral("A2"), true, "an administrator without a password"},
        {QStringLiteral("P1"), true, "the same password as the last login"},
        {QStringLiteral("p1"), true, "user symbols ignore case"},
        {QStringLiteral("P2"), false, "no rights in this program"},
        {QStringLiteral("P3"), false, "not active"},
        {QStringLiteral("P4"), false, "another password"},
        {QStringLiteral("S1"), true, "the older stored form"},
        {QStringLiteral("B1"), false, "a user without a password who is no administrator"},
        {QStringLiteral("XY"), false, "not in the database"},
        {QString(), false, "no default user"},
    };
    // Every silent case that has a password is compared with this remembered key of "abc". P4's
    // "xyz" therefore differs and P4 gets the dialog.
    state().LogowanieHaslo = HasloKlucz(QStringLiteral("abc"));
    // A login is silent exactly when no login dialog was shown. `id` keeps the case it was given,
    // so "p1" stays lowercase even though it matches P1.
    for (const auto& c : cases) {
        host_->loginsShown.clear();
        QString id = c.id;
        EXPECT_EQ(login(id), c.silent) << c.why;
        EXPECT_EQ(host_->loginsShown.isEmpty(), c.silent) << c.why;
        EXPECT_EQ(id, c.id) << c.why;
    }
    // The older form was replaced by the hashed one at that login.
    EXPECT_TRUE(HasloHaszowane(stored(QStringLiteral("S1"))));
    EXPECT_TRUE(HasloZgodne(stored(QStringLiteral("S1")), HasloKlucz(QStringLiteral("abc"))));

    // Before any login through the dialog nothing is remembered.
    state().LogowanieHaslo.clear();
    // P1, silent a moment ago, now needs the dialog. With no queued answer the login fails after
    // showing it once.
    QString id = QStringLiteral("P1");
    host_->loginsShown.clear();
    EXPECT_FALSE(login(id));
    EXPECT_EQ(host_->loginsShown, QStringList{QStringLiteral("P1")});
}

TEST_F(LoginTest, ClosingTheOtherWindowsMustSucceed) {
    // A registered form that can refuse to close, used to check that a login asked to close the
    // other windows fails when one of them stays open.
    class Stubborn : public QWidget {
    public:
        bool refuse = true;

    protected:
        // `refuse` decides whether the close event is ignored or accepted.
        void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
    };
    Stubborn w;
    w.setObjectName(QStringLiteral("karSWBIO"));
    core::FormRegister(&w);

    QString id = QStringLiteral("AD");
    // The stub dialog answers with JK, yet the login still fails because the form would not close,
    // and `id` stays AD.
    host_->logins.enqueue({true, QStringLiteral("JK")});
    EXPECT_FALSE(login(id, true));
    EXPECT_EQ(id, QStringLiteral("AD"));

    w.refuse = false;
    host_->logins.enqueue({true, QStringLiteral("JK")});
    EXPECT_TRUE(login(id, true));
    EXPECT_EQ(id, QStringLiteral("JK"));
    // Unregistered before `w` goes out of scope at the end of the test.
    core::FormUnregister(&w);
}

// --- the dialogs themselves

class LoginDialogTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        databases::Install();  // the real dialogs
    }
    // Queues a step for the next user-list dialog: it selects `id` in lstUzyt and confirms.
    // `pending()` counts the steps no dialog has used yet.
    void choose(const QString& id) {
        script_.then(QStringLiteral("dlgUserLista"), [id](QDialog* d) {
            d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"))->setValue(id);
            Click(d, "cmdOk");
        });
    }
    // Types into the password prompt and presses `button`. cmdZmien asks to change the password
    // instead of logging in.
    void password(const QString& text, const char* button = "cmdOK") {
        script_.then(QStringLiteral("dlgUserHaslo"), [text, button](QDialog* d) {
            Type(d, "txtHaslo", text);
            Click(d, button);
        });
    }
    // `first` goes into txtOpis and `second` into txtHaslo. The mismatch message shows these as
    // the 'Wprowadź' and 'Potwierdź' fields.
    void newPassword(const QString& first, const QString& second, const char* button = "cmdOK") {
        script_.then(QStringLiteral("dlgBazaHaslo"), [first, second, button](QDialog* d) {
            Type(d, "txtOpis", first);
            Type(d, "txtHaslo", second);
            Click(d, button);
        });
    }
    // Each cancel closes one dialog. Queued in reverse order of opening, they back out of nested
    // dialogs one at a time.
    void cancel(const QString& dialog) {
        script_.then(dialog, [](QDialog* d) { Click(d, "cmdAnuluj"); });
    }

    ModalScript script_;
};

TEST_F(LoginDialogTest, TheListOffersActiveUsersOfThisProgram) {
    user(path_, QStringLiteral("Z1"), QStringLiteral("E+W"));
    user(path_, QStringLiteral("N1"), QString());                        // no rights here
    user(path_, QStringLiteral("I1"), QStringLiteral("E+W"), false, false);  // inactive
    user(path_, QStringLiteral("A3"), QString(), true);
    // A3 is an administrator with rights in three programs. The list still offers it only once.
    for (const char* prg : {"QV", "XX", "YY"})
        exec(path_, QStringLiteral("INSERT INTO dbupr (Indprg, Indoso, Poziom) VALUES (?, 'A3', 'E+W')"),
             {QString::fromLatin1(prg)});

    QStringList values;
    QString caption;
    QString selected;
    script_.then(QStringLiteral("dlgUserLista"), [&](QDialog* d) {
        caption = d->windowTitle();
        auto* list = d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"));
        for (const controls::Entry& e : list->entries()) values << e.value.toString();
        selected = list->Value().toString();
        // Cancelling the list makes the login fail, which leaves `id` as given.
        Click(d, "cmdAnuluj");
    });
    QString id = QStringLiteral("Z1");
    EXPECT_FALSE(login(id));
    EXPECT_EQ(id, QStringLiteral("Z1"));
    EXPECT_EQ(caption, QStringLiteral("Logowanie do: firma"));
    // An administrator with rights in several programs is offered once.
    EXPECT_EQ(values, (QStringList{QStringLiteral("A3"), QStringLiteral("Z1"), QStringLiteral("AD")}));
    EXPECT_EQ(selected, QStringLiteral("Z1"));
    EXPECT_EQ(script_.pending(), 0);
}

// Wherever the main window stands, and whether it is shown yet or not, the login dialog opens in
// the middle of the screen.
TEST_F(LoginDialogTest, TheLoginDialogOpensCentredOnTheScreen) {
    const struct {
        const char* name;
        bool shown;
        QRect main;
    } cases[] = {
        {"main window not shown yet", false, QRect(0, 0, 200, 150)},
        {"small at the top left", true, QRect(0, 0, 200, 150)},
        {"elsewhere", true, QRect(420, 330, 300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame_->setGeometry(c.main);
        // Covers both a hidden and a shown main window, since the dialog must centre on the screen
        // in either case.
        frame_->setVisible(c.shown);
        QPoint centre, screen;
        script_.then(QStringLiteral("dlgUserLista"), [&](QDialog* d) {
            centre = d->frameGeometry().center();
            screen = d->screen()->availableGeometry().center();
            Click(d, "cmdAnuluj");
        });
        QString id;
        EXPECT_FALSE(login(id));
        EXPECT_EQ(script_.pending(), 0);
        // Within 16 pixels of the screen's centre, allowing for the frame and for rounding.
        EXPECT_LE((centre - screen).manhattanLength(), 16) << centre.x() << "," << centre.y();
    }
}

TEST_F(LoginDialogTest, WrongPasswordsAreRefusedUntilTheRightOne) {
    user(path_, QStringLiteral("P1"), QStringLiteral("EDW"), false, true, hashed(QStringLiteral("abc")));
    choose(QStringLiteral("P1"));
    password(QStringLiteral("ab"));
    // A prefix, a longer text and a different case are each refused with a message. Only the exact
    // text logs in, so exactly three messages are expected.
    password(QStringLiteral("abcd"));
    password(QStringLiteral("ABC"));
    password(QStringLiteral("abc"));
    QString id;
    EXPECT_TRUE(login(id));
    EXPECT_EQ(id, QStringLiteral("P1"));
    EXPECT_EQ(messageTexts(), QStringList(3, QStringLiteral("Błędne hasło, brak dostępu.")));
    // A successful dialog login remembers the key of the password, which the silent login later
    // compares against.
    EXPECT_EQ(state().LogowanieHaslo, HasloKlucz(QStringLiteral("abc")));
    EXPECT_EQ(script_.pending(), 0);
}

TEST_F(LoginDialogTest, TheBuiltInAdministratorSetsAPasswordAtTheFirstLogin) {
    choose(QStringLiteral("AD"));
    // The built-in administrator has no password, so an empty one opens the dialog for setting
    // one.
    password(QString());
    newPassword(QString(), QString());                                // empty: refused
    newPassword(QStringLiteral("Nowe1"), QStringLiteral("Nowe2"));    // mismatch: the dialog stays
    newPassword(QStringLiteral("Nowe1"), QStringLiteral("Nowe1"));
    QString id;
    EXPECT_TRUE(login(id));
    EXPECT_EQ(id, QStringLiteral("AD"));
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Użytkownik Programu Administrator nie ma hasła. Przed pierwszym logowaniem "
                                       "ustal hasło."));
    EXPECT_EQ(texts[1], QStringLiteral("Hasło nie może być puste."));
    EXPECT_EQ(texts[2], QStringLiteral("Hasła wprowadzone w polach: 'Wprowadź' i 'Potwierdź' muszą być identyczne. "
                                       "Popraw hasło i spróbuj ponownie."));
    EXPECT_TRUE(HasloHaszowane(stored(QStringLiteral("AD"))));
    EXPECT_TRUE(HasloZgodne(stored(QStringLiteral("AD")), HasloKlucz(QStringLiteral("Nowe1"))));
    EXPECT_EQ(state().LogowanieHaslo, HasloKlucz(QStringLiteral("Nowe1")));

    // Declining to set one logs nobody in.
    db_.reset();
    dao::DBEngine::CloseAllWorkspaces();
    exec(path_, QStringLiteral("UPDATE dboso SET Haslo = NULL WHERE Indoso = 'AD'"));
    choose(QStringLiteral("AD"));
    password(QString());
    cancel(QStringLiteral("dlgBazaHaslo"));
    cancel(QStringLiteral("dlgUserHaslo"));
    cancel(QStringLiteral("dlgUserLista"));
    id = QStringLiteral("AD");
    EXPECT_FALSE(login(id));
    // `one` returns an empty text for the NULL Haslo, so nothing was stored.
    EXPECT_EQ(stored(QStringLiteral("AD")), QString());
    EXPECT_EQ(script_.pending(), 0);
}

TEST_F(LoginDialogTest, ChangingThePassword) {
    user(path_, QStringLiteral("P1"), QStringLiteral("E+W"), false, true, hashed(QStringLiteral("stare")));
    choose(QStringLiteral("P1"));
    // The wrong current password is refused with its own message and title, and no change dialog
    // is opened.
    password(QStringLiteral("zle"), "cmdZmien");                 // the current one is needed
    password(QStringLiteral("stare"), "cmdZmien");
    // A tab cannot be stored in the password, so the first new password is refused and the dialog
    // asks again.
    newPassword(QStringLiteral("ab\tc"), QStringLiteral("ab\tc"));  // cannot be kept: refused
    newPassword(QStringLiteral("Żółw 7"), QStringLiteral("Żółw 7"));
    // After the change, the password prompt opens again already holding the new password, and that
    // is what logs in.
    script_.then(QStringLiteral("dlgUserHaslo"), [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtHaslo"))->text(), QStringLiteral("Żółw 7"));
        Click(d, "cmdOK");
    });
    QString id;
    EXPECT_TRUE(login(id));
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Aby zmienić hasło należy podać aktualnie obowiązujące hasło."));
    // The title is checked on the first message only; the second message is checked by its opening
    // words alone.
    EXPECT_EQ(responder_->messages()[0].title, QStringLiteral("Błędne hasło"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Hasło zawiera znaki, których nie można zapisać")));
    EXPECT_TRUE(HasloZgodne(stored(QStringLiteral("P1")), HasloKlucz(QStringLiteral("Żółw 7"))));
    EXPECT_EQ(script_.pending(), 0);
}

TEST_F(LoginDialogTest, AnEmptyNewPasswordRemovesIt) {
    user(path_, QStringLiteral("P1"), QStringLiteral("E+W"), false, true, hashed(QStringLiteral("stare")));
    choose(QStringLiteral("P1"));
    password(QStringLiteral("stare"), "cmdZmien");
    newPassword(QString(), QString());
    // With the password removed, an empty password logs in.
    password(QString());
    QString id;
    EXPECT_TRUE(login(id));
    // `IS NULL` gives "1", showing the password was removed rather than stored as an empty text.
    EXPECT_EQ(one(path_, QStringLiteral("SELECT Haslo IS NULL FROM dboso WHERE Indoso = 'P1'")), QStringLiteral("1"));
}

TEST_F(LoginDialogTest, TheOlderFormIsReplacedAtTheNextLogin) {
    user(path_, QStringLiteral("S1"), QStringLiteral("E+W"), false, true,
         HasloKoduj(KluczSzyfru(), QStringLiteral("Stare1"), 20));
    choose(QStringLiteral("S1"));
    // The older form still compares case-sensitively. A single wrong-case attempt is refused
    // before the right one replaces the form with the hashed one.
    password(QStringLiteral("stare1"));  // case counts
    password(QStringLiteral("Stare1"));
    QString id;
    EXPECT_TRUE(login(id));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Błędne hasło, brak dostępu.")});
    EXPECT_TRUE(HasloHaszowane(stored(QStringLiteral("S1"))));
    EXPECT_TRUE(HasloZgodne(stored(QStringLiteral("S1")), HasloKlucz(QStringLiteral("Stare1"))));
}

}  // namespace
}  // namespace dbtest
