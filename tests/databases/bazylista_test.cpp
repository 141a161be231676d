// The registered databases checked at start-up, and a database file opened from the menu.
#include "databases/fixture.h"

#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "databases/baseopen.h"
#include "databases/bazylista.h"
#include "databases/rights.h"
#include "databases/state.h"
#include "platform/controls/qorcombo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace databases;

namespace dbtest {
namespace {

// Builds the registry path of one registration by joining BazyDanychKlucz() and the entry name
// with a backslash. The tests use it to check whether a registration key still exists or to write
// its values.
QString key(const QString& name) { return BazyDanychKlucz() + QLatin1Char('\\') + name; }

// ListTest adds three helpers to DatabasesTest: one that reads the list the way start-up does, one
// that flattens the selector combo, and one that queues login answers.
class ListTest : public DatabasesTest {
protected:
    // Enumerates the registered keys first and stores them in state().BazyKlucze, so the read sees
    // registrations the test has just made. If the enumeration fails, the earlier key list stays.
    // The function returns whatever BazyListaOdczyt returns.
    bool odczyt() {
        QStringList klucze;
        if (core::RegKeyEnum(BazyDanychKlucz(), klucze)) state().BazyKlucze = klucze;
        return BazyListaOdczyt(*host_->Selektor());
    }
    // Turns each combo entry into "caption=value" text, where the value is the file path. One
    // equality then checks the order, the captions and the paths together, e.g. "Firma A="
    // followed by the path of firmaA.db.
    QStringList entries() const {
        QStringList out;
        for (const controls::Entry& e : frame_->cmbBaza->entries()) out << e.text + QLatin1Char('=') + e.value.toString();
        return out;
    }
    // Queues `times` successful login answers, each with the given user id. Every login prompt
    // shown takes one answer from the queue.
    void loginAs(const QString& id, int times = 1) {
        for (int i = 0; i < times; ++i) host_->logins.enqueue({true, id});
    }
};

// Two active registrations point at the same file, one active registration points at a missing
// file and is flagged inactive, and a fourth is inactive. Only one entry is expected, and only one
// login.
TEST_F(ListTest, ActiveRegistrationsAreCheckedAndListedOnce) {
    const QString a = database(QStringLiteral("firmaA.db"));
    registerDatabase(QStringLiteral("Firma A"), a);
    registerDatabase(QStringLiteral("Firma B"), dir_.file(QStringLiteral("brak.db")), false);
    registerDatabase(QStringLiteral("Inna nazwa A"), a);  // listed after "Firma A": alphabetical
    const QString b = database(QStringLiteral("firmaB.db"));
    registerDatabase(QStringLiteral("Nieaktywna"), b, false);
    loginAs(QStringLiteral("AD"));

    EXPECT_TRUE(odczyt());
    EXPECT_EQ(host_->loginsShown.size(), 1) << "the file of two registrations is checked once";
    // "Inna nazwa A" is not listed, because its file is already listed under "Firma A".
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Firma A=") + a});
    ASSERT_EQ(state().BazyLista.size(), 1);
    const BazaWpis& w = state().BazyLista[0];
    // The entry's name comes from the file name without its extension, not from the registration
    // name.
    EXPECT_EQ(w.name, QStringLiteral("firmaA"));
    EXPECT_EQ(w.path, a);
    EXPECT_EQ(w.userId, QStringLiteral("AD"));
    EXPECT_FALSE(w.replica);
    EXPECT_FALSE(w.doSprawdzenia);
    EXPECT_EQ(frame_->bazaListIndex(), 0);
    // Maintenance runs only on the checked database, with defragmentation before the backup.
    EXPECT_EQ(host_->maintenance, (QStringList{QStringLiteral("defrag:") + a, QStringLiteral("archiw:") + a}));
    EXPECT_TRUE(responder_->messages().isEmpty()) << "inactive registrations are skipped without a word";
    EXPECT_TRUE(frame_->panelText(1).isEmpty()) << "the status text is cleared at the end";
}

// Runs twice with the same registration: first the question is answered No, then Yes. The
// registration is written again on each pass, so each pass starts with it present. With nothing
// listed, the read returns false.
TEST_F(ListTest, AMissingFileMayBeUnregistered) {
    const QString question = QStringLiteral("Brak dostępu do pliku bazy: %1. Sprawdź plik, dysk lub połączenie "
                                            "sieciowe. Usunąć wskazanie do bazy?");
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        const QString path = dir_.file(QStringLiteral("zniknela.db"));
        registerDatabase(QStringLiteral("Zniknęła"), path);
        responder_->queueMessage(answer);
        EXPECT_FALSE(odczyt());
        ASSERT_FALSE(responder_->messages().isEmpty());
        const ui::Message& m = responder_->messages().last();
        EXPECT_EQ(m.text, question.arg(path));
        EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(m.defaultButton, 2);
        // The key survives only when the user refuses to remove it.
        EXPECT_EQ(core::RegKeyExists(key(QStringLiteral("Zniknęła"))), answer == ui::Answer::No);
    }
    // Neither pass lists anything, because the file is missing both times.
    EXPECT_TRUE(frame_->cmbBaza->entries().isEmpty());
}

// The registered file is missing, but its registration names a replica folder that holds "Replika
// firma.db". The first pass, with "Replika otworz" set to "0", lists nothing and asks nothing. The
// second pass, set to "1", logs in to the replica.
TEST_F(ListTest, AReplicaCopyStandsInForAMissingFile) {
    const QString folder = dir_.file(QStringLiteral("repliki"));
    QDir().mkpath(folder);
    const QString replika = database(QStringLiteral("repliki/Replika firma.db"));
    for (const bool otworz : {false, true}) {
        registerDatabase(QStringLiteral("Firma"), dir_.file(QStringLiteral("firma.db")));
        const QString k = key(QStringLiteral("Firma"));
        core::RegStringSave(k, QStringLiteral("Replika"), QStringLiteral("1"));
        core::RegStringSave(k, QStringLiteral("Replika folder"), folder);
        core::RegStringSave(k, QStringLiteral("Replika otworz"), otworz ? QStringLiteral("1") : QStringLiteral("0"));
        if (otworz) loginAs(QStringLiteral("AD"));
        // The read succeeds only in the pass that is allowed to open the replica. Both passes stay
        // silent.
        EXPECT_EQ(odczyt(), otworz);
        EXPECT_TRUE(responder_->messages().isEmpty());
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Replika Firma=") + replika});
    ASSERT_EQ(state().BazyLista.size(), 1);
    EXPECT_EQ(state().BazyLista[0].name, QStringLiteral("Replika firma"));
    EXPECT_TRUE(state().BazyLista[0].replica);
    EXPECT_TRUE(host_->maintenance.isEmpty()) << "no compaction or backup of a replica";
}

// The remembered database (else the last one) is the current one and the only one logged in to
// and maintained; the other is listed and waits for its check until chosen. When the check of the
// current one fails, it is left out and the other one is tried. Nothing remembered, or a name no
// entry has: the one registered last.
TEST_F(ListTest, OneLoginToTheRememberedDatabaseTheOtherWaits) {
    const QString a = database(QStringLiteral("a.db"));
    const QString b = database(QStringLiteral("b.db"));
    registerDatabase(QStringLiteral("Alfa"), a);
    registerDatabase(QStringLiteral("Beta"), b);
    // Each case gives the remembered "Baza" value, whether the first login is cancelled, the path
    // that must end up current, and the entries that must be listed.
    const struct {
        const char* remembered;
        bool firstLoginCancelled;
        QString current;
        QStringList listed;
    } cases[] = {
        {"Alfa", false, a, {QStringLiteral("Alfa=") + a, QStringLiteral("Beta=") + b}},
        {"Nieznana", false, b, {QStringLiteral("Alfa=") + a, QStringLiteral("Beta=") + b}},
        {"", false, b, {QStringLiteral("Alfa=") + a, QStringLiteral("Beta=") + b}},
        {"Alfa", true, b, {QStringLiteral("Beta=") + b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remembered) + (c.firstLoginCancelled ? " cancelled" : ""));
        // Everything the previous case left is cleared: the combo, the list, the host's login and
        // maintenance logs, and the cached program parameters. Only the "Baza" value saved next
        // then decides the outcome.
        frame_->cmbBaza->Clear();
        state().BazyLista.clear();
        host_->loginsShown.clear();
        host_->logins.clear();
        host_->maintenance.clear();
        core::state().ParProgNazwy.clear();
        core::state().ParProgWartosci.clear();
        core::RegParProgSave(QStringLiteral("Baza"), QString::fromLatin1(c.remembered));
        // The cancelled answer is queued before the successful one. The check of Alfa uses it up
        // and fails, so Beta takes the login. That gives two prompts, and Alfa is left out of the
        // list.
        if (c.firstLoginCancelled) host_->logins.enqueue({false, QString()});
        loginAs(QStringLiteral("AD"));
        EXPECT_TRUE(odczyt());
        EXPECT_EQ(frame_->bazaValue().toString(), c.current);
        EXPECT_EQ(entries(), c.listed);
        EXPECT_EQ(host_->loginsShown.size(), c.firstLoginCancelled ? 2 : 1);
        EXPECT_EQ(host_->maintenance, (QStringList{QStringLiteral("defrag:") + c.current, QStringLiteral("archiw:") + c.current}));
        // Every entry other than the current one is waiting: doSprawdzenia is set and userId is
        // empty.
        for (const BazaWpis& w : std::as_const(state().BazyLista)) {
            EXPECT_EQ(w.doSprawdzenia, w.path != c.current) << w.path.toStdString();
            EXPECT_EQ(w.userId, w.path == c.current ? QStringLiteral("AD") : QString());
        }
    }
}

// A database registered while the program runs joins the list unchecked; the first choice of a
// waiting entry checks it and logs in, a failed check leaves it waiting.
TEST_F(ListTest, ALaterRegistrationJoinsUncheckedAndIsCheckedWhenChosen) {
    const QString a = database(QStringLiteral("a.db"));
    registerDatabase(QStringLiteral("Alfa"), a);
    loginAs(QStringLiteral("AD"));
    ASSERT_TRUE(odczyt());
    // The return value is the number of entries added; it is 0 when no new registration exists.
    EXPECT_EQ(BazyListaUzupelnij(*host_->Selektor()), 0);
    const QString b = database(QStringLiteral("b.db"));
    registerDatabase(QStringLiteral("Beta"), b);
    registerDatabase(QStringLiteral("Gamma"), database(QStringLiteral("g.db")), false);
    // Beta is added. Gamma is inactive and is skipped, so the count is 1.
    EXPECT_EQ(BazyListaUzupelnij(*host_->Selektor()), 1);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Alfa=") + a, QStringLiteral("Beta=") + b}));
    // Adding an entry does not change the current database.
    EXPECT_EQ(frame_->bazaValue().toString(), a);
    ASSERT_EQ(state().BazyLista.size(), 2);
    BazaWpis& beta = state().BazyLista[1];
    EXPECT_TRUE(beta.doSprawdzenia);
    host_->logins.enqueue({false, QString()});
    // The cancelled login makes the check fail, and Beta stays waiting, so it can be checked again
    // later.
    EXPECT_FALSE(BazaSprawdz(beta, true));
    EXPECT_TRUE(beta.doSprawdzenia);
    loginAs(QStringLiteral("AD"));
    EXPECT_TRUE(BazaSprawdz(beta, true));
    EXPECT_FALSE(beta.doSprawdzenia);
    EXPECT_EQ(beta.userId, QStringLiteral("AD"));
    // Once checked, a call returns true without a prompt. The three prompts are the start, the
    // cancelled one and the successful one.
    EXPECT_TRUE(BazaSprawdz(beta, true)) << "checked once";
    EXPECT_EQ(host_->loginsShown.size(), 3);
}

// A database whose check failed at start-up stays out of this session, as the start told the user:
// the program's next activation does not list it again unchecked.
TEST_F(ListTest, ADatabaseRefusedAtStartStaysOutWhenTheProgramIsActivatedAgain) {
    // Alfa is refused in two ways: its file is held by another workspace, or its login is
    // cancelled. Each pass resets state, clears the combo, deletes every registration and uses
    // fresh file names, so the two passes do not share anything.
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "held exclusively" : "login cancelled");
        ResetState();
        frame_->cmbBaza->Clear();
        const QString a = database(exclusive ? QStringLiteral("a2.db") : QStringLiteral("a1.db"));
        const QString b = database(exclusive ? QStringLiteral("b2.db") : QStringLiteral("b1.db"));
        core::RegKeyDeleteTree(core::kFamilyRoot, core::kKeyBazyDanych);
        registerDatabase(QStringLiteral("Alfa"), a);
        registerDatabase(QStringLiteral("Beta"), b);
        core::RegParProgSave(QStringLiteral("Baza"), QStringLiteral("Alfa"));
        std::shared_ptr<dao::Workspace> ws;
        std::shared_ptr<dao::Database> held;
        if (exclusive) {
            ws = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"));
            held = ws->OpenDatabase(a, dao::OpenOptions{true, false, QString()});
        } else {
            host_->logins.enqueue({false, QString()});
        }
        loginAs(QStringLiteral("AD"));
        // The read still succeeds, because Beta passes its check.
        ASSERT_TRUE(odczyt());
        if (ws) ws->Close();
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Beta=") + b});
        // Alfa is not added back even though its registration is still active.
        EXPECT_EQ(BazyListaUzupelnij(*host_->Selektor()), 0);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Beta=") + b});
    }
}

// The only database fails its check. The read returns false, and nothing stays in the combo or in
// BazyLista.
TEST_F(ListTest, NothingIsListedWhenEveryCheckFails) {
    registerDatabase(QStringLiteral("Alfa"), database(QStringLiteral("a.db")));
    host_->logins.enqueue({false, QString()});
    EXPECT_FALSE(odczyt());
    EXPECT_TRUE(frame_->cmbBaza->entries().isEmpty());
    EXPECT_TRUE(state().BazyLista.isEmpty());
    EXPECT_TRUE(core::RegKeyExists(key(QStringLiteral("Alfa")))) << "the registration stays for the next start";
}

// --- opening a file from the menu

class OpenTest : public ListTest {
protected:
    // Runs the "open a file" command against the host's selector.
    bool baseOpen() { return BaseOpen(*host_->Selektor()); }
    // Returns the path stored under "Folder" in the named registration, or an empty string when
    // there is none.
    QString registered(const QString& name) {
        return core::RegValueGet(key(name), QStringLiteral("Folder")).toString();
    }
};

TEST_F(OpenTest, ACancelledDialogChangesNothing) {
    // The folder set here must come back as the dialog's initial directory.
    core::state().FolderBaza = dir_.path();
    // A nullopt answer stands for a cancelled file dialog.
    responder_->queueFile(std::nullopt);
    EXPECT_FALSE(baseOpen());
    ASSERT_EQ(responder_->files().size(), 1);
    const ui::FileRequest& r = responder_->files()[0];
    EXPECT_EQ(r.title, QStringLiteral("Wskaż bazę danych programu Zelmor"));
    EXPECT_EQ(r.initDir, dir_.path());
    EXPECT_EQ(r.fileName, QStringLiteral("*.db"));
    EXPECT_TRUE(r.filter.endsWith(QStringLiteral("|*.db")));
    EXPECT_FALSE(r.save);
    EXPECT_TRUE(frame_->cmbBaza->entries().isEmpty());
    EXPECT_TRUE(host_->loginsShown.isEmpty());
}

TEST_F(OpenTest, ANewFileIsListedRegisteredAndConnected) {
    // Disabling the menu items first shows that it is the opening that enables them again.
    for (const QString& item : kMenuItems) frame_->item(item)->setEnabled(false);
    const QString path = database(QStringLiteral("nowa.db"));
    responder_->queueFile(path);
    loginAs(QStringLiteral("AD"));
    // Yes answers the question about adding the file to the registered list.
    responder_->queueMessage(ui::Answer::Yes);
    EXPECT_TRUE(baseOpen());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Dodać bazę: nowa do podręcznej listy baz?")});
    // The registration is keyed by the file's base name and is stored as active.
    EXPECT_EQ(registered(QStringLiteral("nowa")), path);
    EXPECT_EQ(core::RegValueGet(key(QStringLiteral("nowa")), QStringLiteral("Aktywna")).toString(), QStringLiteral("1"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("nowa=") + path});
    EXPECT_EQ(frame_->bazaValue().toString(), path);
    ASSERT_TRUE(session::state().BazaPolaczona);
    EXPECT_EQ(session::state().BazaDanych->Name(), path);
    EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuKartoteka")));
    // The company's data may be changed once its user is logged in to it.
    BaseSetUser(session::state().BazaDanych, QStringLiteral("AD"));
    EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuBazaNazwa")));

    // The same file again: checked, but neither added nor offered for registration.
    responder_->queueFile(path);
    loginAs(QStringLiteral("AD"));
    EXPECT_TRUE(baseOpen());
    // The message count is still one, so the second opening asked nothing.
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(frame_->cmbBaza->entries().size(), 1);
}

// Two files share the base name "firma", and "firma" is already registered for the other one. The
// combo and list are cleared on each pass, so the file is new to the list every time. The first
// Yes answers the add question; the second answer decides the replacement.
TEST_F(OpenTest, ANameRegisteredForAnotherFileIsReplacedOnlyWhenTheUserAgrees) {
    QDir().mkpath(dir_.file(QStringLiteral("inna")));
    QDir().mkpath(dir_.file(QStringLiteral("nowe")));
    const QString other = database(QStringLiteral("inna/firma.db"));
    registerDatabase(QStringLiteral("firma"), other);
    const QString path = database(QStringLiteral("nowe/firma.db"));
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        frame_->cmbBaza->Clear();
        state().BazyLista.clear();
        responder_->queueFile(path);
        loginAs(QStringLiteral("AD"));
        responder_->queueMessage(ui::Answer::Yes);
        responder_->queueMessage(answer);
        EXPECT_TRUE(baseOpen());
        const ui::Message& m = responder_->messages().last();
        EXPECT_EQ(m.text, QStringLiteral("Nazwa: firma wskazuje już bazę: %1. Zastąpić to wskazanie bazą: %2?").arg(other, path));
        EXPECT_EQ(m.defaultButton, 2);
        // On No, the old path stays registered; on Yes, the new path replaces it.
        EXPECT_EQ(registered(QStringLiteral("firma")), answer == ui::Answer::Yes ? path : other);
    }
}

// A file named "Replika firma.db" is listed but never registered, and no question is asked.
TEST_F(OpenTest, AReplicaIsNeverOfferedForRegistration) {
    const QString path = database(QStringLiteral("Replika firma.db"));
    responder_->queueFile(path);
    loginAs(QStringLiteral("AD"));
    EXPECT_TRUE(baseOpen());
    EXPECT_TRUE(responder_->messages().isEmpty());
    EXPECT_FALSE(core::RegKeyExists(key(QStringLiteral("Replika firma"))));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Replika firma=") + path});
}

TEST_F(OpenTest, AFileThatFailsItsCheckIsNotAdded) {
    const QString path = database(QStringLiteral("stara.db"));
    // A row of dbprg is changed so the file fails its check. The one message this raises is
    // answered No.
    exec(path, QStringLiteral("UPDATE dbprg SET VerMinor = 2 WHERE indprg = 'QV'"));
    responder_->queueFile(path);
    responder_->queueMessage(ui::Answer::No);
    EXPECT_FALSE(baseOpen());
    EXPECT_TRUE(frame_->cmbBaza->entries().isEmpty());
    EXPECT_TRUE(state().BazyLista.isEmpty());
    EXPECT_FALSE(session::state().BazaPolaczona);
    // The failed file leaves no entry, no connection and no registration.
    EXPECT_FALSE(core::RegKeyExists(key(QStringLiteral("stara"))));
}

}  // namespace
}  // namespace dbtest
