// The check every database passes before it is listed or opened.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "databases/basecheck.h"
#include "databases/state.h"
#include "databases/widgetHost.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <QFile>

using namespace databases;

namespace dbtest {
namespace {

// Fixture for running BaseCheck on files built by DatabasesTest and reading back its
// out-parameters. host_ holds the scripted logins and passwords and records what was shown.
// responder_ records every message box.
class CheckTest : public DatabasesTest {
protected:
    // Gathers BaseCheck's result and its three out-parameters. userId starts as the "<unset>"
    // sentinel, so a test can tell when BaseCheck never wrote it, which is the case whenever no
    // login succeeded.
    struct Wynik {
        bool ok = false;
        QString password;
        bool readOnly = false;
        QString userId = QStringLiteral("<unset>");
    };
    // Each call starts from a fresh Wynik, so password is empty and userId is the sentinel unless
    // BaseCheck writes them. The fifth BaseCheck argument is always false here, and version
    // defaults to true.
    Wynik check(const QString& path, bool messages = false, bool version = true) {
        Wynik w;
        w.ok = BaseCheck(path, w.password, w.readOnly, w.userId, false, messages, version);
        return w;
    }
    // Queues one successful login answer. The host pops one answer for each login it shows, so a
    // test that expects the check to reach the login must queue an answer before calling check.
    void loginAs(const QString& id) { host_->logins.enqueue({true, id}); }
};

// NazwaBazy accepts ".db" in any letter case, and "firma.db.bak" passes too. It refuses wildcard
// patterns, other extensions and an empty path. A refused name then ends the check without a
// message to the user.
TEST_F(CheckTest, NameTestIgnoresCaseAndRefusesThePatternSilently) {
    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {QStringLiteral("/dane/firma.db"), true},   {QStringLiteral("/dane/FIRMA.DB"), true},
        {QStringLiteral("/dane/Firma.Db"), true},   {QStringLiteral("/dane/firma.db.bak"), true},
        {QStringLiteral("*.db"), false},            {QStringLiteral("*.DB"), false},
        {QStringLiteral("/dane/firma.mdx"), false}, {QString(), false},
    };
    // The path is streamed into the failure text so that a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(NazwaBazy(c.path), c.accepted) << c.path.toStdString();

    // The file is never created. The name test alone must end the check, with nothing shown and
    // nothing in reported_.
    const Wynik w = check(dir_.file(QStringLiteral("notatki.txt")));
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(responder_->messages().isEmpty());
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(CheckTest, CapitalExtensionOpensAndLogsIn) {
    const QString path = database(QStringLiteral("DUZA.DB"));
    // Removing the row shows that the check writes "0" back as the default, as the expectation
    // below reads through a separate connection.
    exec(path, QStringLiteral("DELETE FROM dbpar WHERE Indpar = 'BaseReadOnly'"));
    loginAs(QStringLiteral("AD"));
    const Wynik w = check(path);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.userId, QStringLiteral("AD"));
    EXPECT_FALSE(w.readOnly);
    // A missing "BaseReadOnly" was stored with its default.
    EXPECT_EQ(one(path, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'BaseReadOnly'")), QStringLiteral("0"));
    // loginsShown records the default user passed to each login. It is an empty string here
    // because no default user setting is stored; compare DefaultUserSettingIsPassedToTheLogin.
    EXPECT_EQ(host_->loginsShown, QStringList{QString()});
}

// The password compare is case-sensitive: "SEZAM" counts as wrong. For example, the first case
// answers wrong, wrong case, right, so three prompts are shown and the check succeeds with
// "sezam".
TEST_F(CheckTest, DatabasePasswordIsAskedUntilRightOrCancelled) {
    const QString path = database(QStringLiteral("tajna.db"), QStringLiteral("sezam"));
    struct Case {
        QList<std::optional<QString>> answers;
        bool ok;
        int prompts;
    };
    const Case cases[] = {
        {{QStringLiteral("zle"), QStringLiteral("SEZAM"), QStringLiteral("sezam")}, true, 3},
        {{QStringLiteral("zle"), std::nullopt}, false, 2},
        {{std::nullopt}, false, 1},
        {{QString()}, false, 1},  // an empty password ends the check too
    };
    for (const Case& c : cases) {
        // The queues and the responder are rebuilt for each case, so answers, prompts and messages
        // never carry over from one case to the next.
        host_->prompted.clear();
        host_->passwords.clear();
        for (const auto& a : c.answers) host_->passwords.enqueue(a);
        // A login is queued only for the case that gets past the password. The failing cases must
        // end before any login is shown.
        if (c.ok) loginAs(QStringLiteral("AD"));
        responder_ = std::make_shared<ui::ScriptedResponder>();
        ui::install(responder_);
        const Wynik w = check(path);
        EXPECT_EQ(w.ok, c.ok);
        // Each prompt is recorded with the database name without its path or extension, once per
        // attempt. For example, the case with two answers expects QStringList(2, "tajna").
        EXPECT_EQ(host_->prompted, QStringList(c.prompts, QStringLiteral("tajna")));
        // The password out-parameter holds the accepted password on success. It stays empty on
        // every failure, even after wrong answers were typed.
        EXPECT_EQ(w.password, c.ok ? QStringLiteral("sezam") : QString());
        EXPECT_TRUE(responder_->messages().isEmpty()) << "wrong and cancelled passwords are told by the prompt alone";
    }
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(CheckTest, ThePasswordPromptWindow) {
    const QString path = database(QStringLiteral("tajna.db"), QStringLiteral("sezam"));
    // Replaces the scripted password host with the real dialog, so ModalScript drives the window
    // below.
    databases::Install();  // the real prompt
    ModalScript script;
    QString caption, name;
    bool nameEnabled = true;
    // The first step reads the caption and the name field, then presses OK with no password. The
    // real window refuses this itself, with the one message checked at the end. An empty answer
    // from the scripted host, by contrast, ends the check.
    script.then(QStringLiteral("dlgBazaHaslo"), [&](QDialog* d) {
        caption = d->windowTitle();
        auto* opis = d->findChild<QLineEdit*>(QStringLiteral("txtOpis"));
        name = opis->text();
        nameEnabled = opis->isEnabled();
        Click(d, "cmdOK");  // empty: the prompt stays
    });
    script.then(QStringLiteral("dlgBazaHaslo"), [](QDialog* d) {
        Type(d, "txtHaslo", QStringLiteral("zle"));
        Click(d, "cmdOK");
    });
    script.then(QStringLiteral("dlgBazaHaslo"), [](QDialog* d) { Click(d, "cmdAnuluj"); });
    const Wynik w = check(path);
    EXPECT_FALSE(w.ok);
    // Zero pending steps proves all three dialog steps ran: empty OK, wrong password, cancel.
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(caption, QStringLiteral("Podaj hasło"));
    EXPECT_EQ(name, QStringLiteral("tajna"));
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Wprowadź haslo dostępu do bazy lub naciśnij Anuluj.")});
    EXPECT_EQ(responder_->messages()[0].title, QStringLiteral("Hasło bazy"));
}

// A second workspace keeps the file open during the whole check and is closed only after check
// returns. The check must report this with its own message and show no login.
TEST_F(CheckTest, FileOpenedExclusivelyElsewhereIsNotListed) {
    const QString path = database(QStringLiteral("zajeta.db"));
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"));
    auto held = ws->OpenDatabase(path, dao::OpenOptions{true, false, QString()});
    const Wynik w = check(path);
    ws->Close();
    EXPECT_FALSE(w.ok);
    ASSERT_EQ(responder_->messages().size(), 1);
    EXPECT_EQ(responder_->messages()[0].text,
              QStringLiteral("Baza: zajeta.db została otwarta w trybie wyłączności przez innego użytkownika. W tej "
                             "sesji baza nie zostanie dołączona do listy podręcznej. Możesz otworzyć bazę później "
                             "wybierając z menu Baza polecenie Otwórz."));
    EXPECT_TRUE(host_->loginsShown.isEmpty());
}

// Covers a missing family table, a table whose absence is tolerated, and a missing program row
// under each combination of the messages and version flags.
TEST_F(CheckTest, FamilyTablesAndProgramRow) {
    const QString brak = QStringLiteral(" nie posiada struktury danych dla programu: Zelmor. Baza nie może zostać "
                                        "otwarta. Program może otworzyć tylko bazy utworzone przez program Duvoruz ador.");
    const QString bezWiersza = QStringLiteral(" nie posiada struktury danych programu: Zelmor. Baza nie może zostać "
                                              "otwarta. Jeżeli chcesz dodać bazę do podręcznej listy baz użyj "
                                              "polecenia Podręczna lista baz z menu Baza.");
    struct Case {
        const char* name;
        const char* sql;
        bool messages;
        bool version;
        bool ok;
        // The expected text is "Baza: " + full path + this suffix. An empty value means no message
        // at all.
        QString message;  // after the path
        bool login;
    };
    // A missing dbprg table is reported even with messages false. A missing program row is
    // reported only with messages on. It fails silently without messages, and with version off the
    // check passes, yet no login is shown.
    const Case cases[] = {
        {"bez_dbprg.db", "DROP TABLE dbprg", false, false, false, brak, false},
        {"bez_dboso.db", "DROP TABLE dbupr", false, false, true, QString(), true},  // control: still whole
        {"bez_qv.db", "DELETE FROM dbprg WHERE indprg = 'QV'", true, true, false, bezWiersza, false},
        {"bez_qv_cicho.db", "DELETE FROM dbprg WHERE indprg = 'QV'", false, true, false, QString(), false},
        {"bez_qv_bez_wersji.db", "DELETE FROM dbprg WHERE indprg = 'QV'", false, false, true, QString(), false},
    };
    for (const Case& c : cases) {
        const QString path = database(QString::fromLatin1(c.name));
        exec(path, QString::fromLatin1(c.sql));
        // Cleared for each case, together with a fresh responder, so logins and messages are
        // counted for that case alone.
        host_->loginsShown.clear();
        if (c.login) loginAs(QStringLiteral("AD"));
        responder_ = std::make_shared<ui::ScriptedResponder>();
        ui::install(responder_);
        const Wynik w = check(path, c.messages, c.version);
        EXPECT_EQ(w.ok, c.ok) << c.name;
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{QStringLiteral("Baza: ") + path + c.message})
            << c.name;
        EXPECT_EQ(!host_->loginsShown.isEmpty(), c.login) << c.name;
        // When no login is shown, userId must still be the sentinel, even for the case that
        // passes.
        if (!c.login) {
            EXPECT_EQ(w.userId, QStringLiteral("<unset>")) << c.name;
        }
    }
}

// A file the user chose that is no company file at all: a plain warning under the opening's title,
// not the error report.
TEST_F(CheckTest, AFileThatIsNoDatabaseIsAPlainWarning) {
    const QString brak = QStringLiteral(" nie posiada struktury danych dla programu: Zelmor. Baza nie może zostać "
                                        "otwarta. Program może otworzyć tylko bazy utworzone przez program Duvoruz ador.");
    // Starts with the standard 8-byte PNG signature, then filler bytes up to 1001 bytes, so the
    // file looks like a picture rather than text.
    QByteArray obraz = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    for (int i = 0; obraz.size() < 1001; ++i) obraz.append(char(i * 7 % 256));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"notatki.db", QByteArrayLiteral("Lista zakupów: chleb, mleko.\n")},
        {"obraz.db", obraz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.file(QString::fromLatin1(c.name));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        responder_ = std::make_shared<ui::ScriptedResponder>();
        ui::install(responder_);
        // reported_ is cleared so that a report left by an earlier case cannot hide one from this
        // case.
        reported_.clear();
        EXPECT_FALSE(check(path).ok);
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Baza: ") + path + brak});
        ASSERT_EQ(responder_->messages().size(), 1);
        // The foreign file is a warning under the opening's title, shown through the responder,
        // and not an error report.
        EXPECT_EQ(responder_->messages()[0].icon, ui::Icon::Warning);
        EXPECT_EQ(responder_->messages()[0].title, QStringLiteral("Błąd otwarcia bazy"));
        EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    }
}

// A page of a family table overwritten, as a failing disk leaves it: the file is not told foreign
// but damaged, with the way to the repair; the parameter table read after the login too.
TEST_F(CheckTest, ADamagedFileIsToldDamagedAndPointedToTheRepair) {
    for (const char* tabela : {"dbprg", "dbpar"}) {
        SCOPED_TRACE(tabela);
        const QString path = database(QStringLiteral("uszkodzona_%1.db").arg(QLatin1String(tabela)));
        // The table's root page number from sqlite_master. SQLite numbers pages from 1, so page N
        // starts at byte (N-1)*page_size; root 3 with 4096-byte pages means offset 8192.
        const int root =
            one(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(tabela)))
                .toInt();
        const int pageSize = one(path, QStringLiteral("PRAGMA page_size")).toInt();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
            // Overwrites the whole root page with a fixed byte, which destroys the table's b-tree
            // page while the file header stays intact.
            f.write(QByteArray(pageSize, char(0xA5)));
        }
        // A login is queued because dbpar is read after the login. userId still stays the
        // sentinel, so a failure after the login leaves it unwritten.
        loginAs(QStringLiteral("AD"));
        responder_ = std::make_shared<ui::ScriptedResponder>();
        ui::install(responder_);
        const Wynik w = check(path);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.userId, QStringLiteral("<unset>"));
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Baza: ") + path +
                                              QStringLiteral(" jest uszkodzona. Baza nie może zostać otwarta. Spróbuj "
                                                             "ją naprawić (menu Baza, polecenie Napraw...) lub "
                                                             "odtwórz ją z kopii.")});
    }
}

// StrukturaStarsza compares (major, minor) as a pair against 2.4. For example, 1.9 is older
// because 1 < 2, and 3.0 is not older although its minor 0 is below 4.
TEST_F(CheckTest, StructureVersionIsComparedAsAPair) {
    const struct {
        int major, minor;
        bool older;
    } cases[] = {{1, 9, true}, {2, 0, true}, {2, 3, true}, {2, 4, false}, {2, 5, false},
                 {3, 0, false}, {3, 1, false}, {3, 4, false}, {0, 0, true}};
    for (const auto& c : cases) EXPECT_EQ(StrukturaStarsza(c.major, c.minor), c.older) << c.major << "." << c.minor;

    // A newer database is used without any question.
    const QString path = database(QStringLiteral("nowsza.db"));
    // A 3.0 structure is newer than required. It must pass with no question and no message.
    exec(path, QStringLiteral("UPDATE dbprg SET VerMajor = 3, VerMinor = 0 WHERE indprg = 'QV'"));
    loginAs(QStringLiteral("AD"));
    EXPECT_TRUE(check(path).ok);
    EXPECT_TRUE(responder_->messages().isEmpty());
}

TEST_F(CheckTest, DeclinedUpdateFailsWithoutALogin) {
    const QString path = database(QStringLiteral("stara.db"));
    // Sets the structure to 2.3, one minor version below what is required, so the update question
    // is asked.
    exec(path, QStringLiteral("UPDATE dbprg SET VerMinor = 3 WHERE indprg = 'QV'"));
    // Declines the Yes/No update question, so the check fails before any login.
    responder_->queueMessage(ui::Answer::No);
    const Wynik w = check(path);
    EXPECT_FALSE(w.ok);
    ASSERT_EQ(responder_->messages().size(), 1);
    const ui::Message& q = responder_->messages()[0];
    EXPECT_EQ(q.text, QStringLiteral("Baza: stara.db posiada strukturę danych w wersji: 2.3. Wymagana jest struktura "
                                     "bazy w wersji: 2.4. Aktualizacja struktury może trwać od kilku sekund do "
                                     "kilkunastu minut. Nie należy jej przerywać. Chcesz aktualizować strukture bazy "
                                     "teraz?"));
    EXPECT_EQ(q.title, QStringLiteral("Błąd weryfikacji struktury bazy"));
    EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(host_->loginsShown.isEmpty()) << "no login once the check has failed";
    // No process was started, so declining runs no structure update.
    EXPECT_TRUE(responder_->processes().isEmpty());

    // Without the version requirement the old structure is accepted as it is.
    loginAs(QStringLiteral("AD"));
    // A second check with version false on the same 2.3 file passes without asking.
    EXPECT_TRUE(check(path, false, false).ok);
}

TEST_F(CheckTest, ArchiveDatabaseIsReadOnly) {
    const QString path = database(QStringLiteral("archiwum.db"));
    // BaseReadOnly set to "1" is what makes the check return readOnly true.
    exec(path, QStringLiteral("UPDATE dbpar SET wartosc = '1' WHERE Indpar = 'BaseReadOnly'"));
    loginAs(QStringLiteral("AD"));
    const Wynik w = check(path);
    EXPECT_TRUE(w.ok);
    EXPECT_TRUE(w.readOnly);
}

TEST_F(CheckTest, CancelledLoginFailsAndTheCheckLeavesTheOpenDatabaseAlone) {
    const QString open = database(QStringLiteral("otwarta.db"));
    // Opens a session database first, so the test can show that a failed check of another file
    // does not touch the open session.
    ASSERT_TRUE(core::BaseConnect(open, QString()));
    const QString path = database(QStringLiteral("druga.db"));
    // A cancelled login answer ends the check with failure, and userId stays unwritten.
    host_->logins.enqueue({false, QString()});
    const Wynik w = check(path);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.userId, QStringLiteral("<unset>"));
    EXPECT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(session::state().BazaDanych->Name(), open);
    EXPECT_TRUE(session::state().BazaDanych->IsOpen());
}

TEST_F(CheckTest, DefaultUserSettingIsPassedToTheLogin) {
    const QString path = database(QStringLiteral("uzytkownik.db"));
    // Adds user JK so that the stored default names an existing user.
    user(path, QStringLiteral("JK"), QStringLiteral("E+W"));
    // The default user setting under the program's registry key is what the check passes to the
    // login as its default.
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    host_->logins.enqueue({true, QStringLiteral("JK")});
    const Wynik w = check(path);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(host_->loginsShown, QStringList{QStringLiteral("JK")});
    EXPECT_EQ(w.userId, QStringLiteral("JK"));
}

}  // namespace
}  // namespace dbtest
