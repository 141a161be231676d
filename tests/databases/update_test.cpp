// The structure update of an outdated database by the family's database creator.
#include "databases/fixture.h"

#include "core/registry.h"
#include "core/state.h"
#include "databases/basecheck.h"
#include "fundor/fundor.h"
#include "platform/ui/plain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace databases;

namespace dbtest {
namespace {

// Records every start as the scripted responder does, then starts what the test says.
class StartingResponder : public ui::ScriptedResponder {
public:
    // The start each test chooses. If none is set, the start returns -1, the value used for a
    // process that could not start.
    std::function<qint64(const ui::ProcessRequest&)> start;
    qint64 startProcess(const ui::ProcessRequest& r) override {
        // The base records the request first, so processes() lists it even when the start fails.
        ScriptedResponder::startProcess(r);
        return start ? start(r) : -1;
    }
};

// The pid of the detached process, or -1 when it could not be started, matching the start
// callback's contract.
qint64 startDetached(const QString& program, const QStringList& args) {
    qint64 pid = -1;
    return QProcess::startDetached(program, args, QString(), &pid) ? pid : -1;
}

// Writes the status value that the creator would write, where the check reads its answer.
void answer(const QString& status) {
    core::RegStringSave(KreatorStatusKlucz(), kKreatorStatus, status);
}

class UpdateTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        starter_ = std::make_shared<StartingResponder>();
        // responder_ points to the same object, so fixture helpers such as messageTexts() read
        // what the starter recorded.
        responder_ = starter_;
        ui::install(starter_);
        pakiet_ = dir_.file(QStringLiteral("pakiet"));
        QDir().mkpath(pakiet_);
        // The path of the creator comes from ZELMOR_FUNDOR. A link to it under kKreatorPlik in the
        // package folder is what the program looks for; the last test removes it.
        const QString fundor = qEnvironmentVariable("ZELMOR_FUNDOR");
        ASSERT_FALSE(fundor.isEmpty()) << "the tests are given the creator's path";
        ASSERT_TRUE(QFile::link(fundor, QDir(pakiet_).filePath(kKreatorPlik)));
        core::state().FolderPakiet = pakiet_;
        path_ = database(QStringLiteral("stara.db"));
        // The structure becomes 2.3: outdated, so the check offers an update that makes it 2.4.
        exec(path_, QStringLiteral("UPDATE dbprg SET VerMinor = 3 WHERE indprg = 'QV'"));
    }

    bool check() {
        QString password, userId;
        bool readOnly = false;
        // The check works on path_ with an empty password and user id. readOnly and userId receive
        // what it finds.
        return BaseCheck(path_, password, readOnly, userId, false, false, true);
    }
    QString version() {
        // "major.minor" of the 'QV' row, for example "2.3" before an update and "2.4" after it.
        return one(path_, QStringLiteral("SELECT VerMajor || '.' || VerMinor FROM dbprg WHERE indprg = 'QV'"));
    }

    std::shared_ptr<StartingResponder> starter_;
    QString pakiet_;
    QString path_;
};

// The failure message for a creator that answered Error or gave no answer at all.
const QString kNiepowodzenie = QStringLiteral(
    "Aktualizacja bazy: stara.db nie powiodła się. Aby sprawdzić przyczynę błędu uruchom program Duvoruz ador, "
    "wybierz opcję: Aktualizuj, napraw bazę.");

TEST_F(UpdateTest, TheCreatorUpdatesTheDatabaseAndTheLoginFollows) {
    // The real creator is started through the link, and the database is updated on disk.
    starter_->start = [](const ui::ProcessRequest& r) { return startDetached(r.program, r.arguments); };
    starter_->queueMessage(ui::Answer::Yes);
    host_->logins.enqueue({true, QStringLiteral("AD")});
    EXPECT_TRUE(check());
    ASSERT_EQ(starter_->processes().size(), 1);
    EXPECT_EQ(starter_->processes()[0].program, QDir(pakiet_).filePath(kKreatorPlik));
    // The only argument is the database path after "A|".
    EXPECT_EQ(starter_->processes()[0].arguments, QStringList{QStringLiteral("A|") + path_});
    EXPECT_EQ(version(), QStringLiteral("2.4"));
    EXPECT_EQ(core::RegStringRead(KreatorStatusKlucz(), kKreatorStatus, QString()), QStringLiteral("Ok"));
    EXPECT_EQ(host_->loginsShown.size(), 1);
    // The update question is the only message, so a successful update tells the user nothing more.
    EXPECT_EQ(messageTexts().size(), 1) << "only the question";
}

TEST_F(UpdateTest, TheWaitServesEventsAndLastsAsLongAsTheCreatorRuns) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    qint64 pid = -1;
    // A stand-in that answers through the registry while it still runs for a while.
    starter_->start = [&](const ui::ProcessRequest&) {
        // A process that runs for half a second.
        pid = startDetached(sleep, {QStringLiteral("0.5")});
        // The update runs in this process 50 ms later. The timer can only fire if the check serves
        // events while it waits; otherwise the version stays 2.3 and the check fails.
        QTimer::singleShot(50, [this] { EXPECT_TRUE(fundor::UpgradeAndReport(path_).isEmpty()); });
        return pid;
    };
    starter_->queueMessage(ui::Answer::Yes);
    host_->logins.enqueue({true, QStringLiteral("AD")});
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(check());
    // The update is done after 50 ms, but the check must still wait until the process ends, about
    // 500 ms.
    EXPECT_GE(t.elapsed(), 400) << "the file is not reopened while the creator runs";
    // The process has ended by the time the check returns.
    EXPECT_FALSE(ProcesDziala(pid));
    EXPECT_EQ(version(), QStringLiteral("2.4"));
}

TEST_F(UpdateTest, AnEncryptedDatabaseGetsItsPasswordOnTheCreatorsStandardInput) {
    const QString secret = database(QStringLiteral("tajna.db"), QStringLiteral("tajne haslo"));
    exec(secret, QStringLiteral("UPDATE dbprg SET VerMinor = 3 WHERE indprg = 'QV'"), {}, QStringLiteral("tajne haslo"));
    // The real creator is started through ui::PlainResponder, so it can read the password from its
    // standard input.
    starter_->start = [](const ui::ProcessRequest& r) { return ui::PlainResponder().startProcess(r); };
    EXPECT_TRUE(BaseStructUpdate(secret, QStringLiteral("tajna"), QStringLiteral("tajne haslo")));
    ASSERT_EQ(starter_->processes().size(), 1);
    const ui::ProcessRequest& started = starter_->processes()[0];
    EXPECT_FALSE(started.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("tajne"))) << "never on the command line";
    // Besides the path, only "--password-stdin" is passed, and the password itself never appears
    // in the arguments.
    EXPECT_EQ(started.arguments, (QStringList{QStringLiteral("A|") + secret, QStringLiteral("--password-stdin")}));
    EXPECT_EQ(one(secret, QStringLiteral("SELECT VerMajor || '.' || VerMinor FROM dbprg WHERE indprg = 'QV'"), {},
                  QStringLiteral("tajne haslo")),
              QStringLiteral("2.4"));
}

TEST_F(UpdateTest, FailedUpdatesEndTheCheckWithoutALogin) {
    const QString truePath = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(truePath.isEmpty());
    // The message for a creator that says Ok while the structure is still 2.3. Its text has two
    // spaces after the file name, and it is compared exactly.
    const QString m7 = QStringLiteral("Struktura bazy: stara.db  nie została zaktualizowana. Sprawdź wersję pliku: "
                                      "Zelmor.stb");
    struct Case {
        const char* name;
        std::function<qint64(const ui::ProcessRequest&)> start;
        QString message;
        QString reported;
    };
    // The first three cases run the "true" program, which exits at once, and differ only in the
    // status written first. The last case fails to start, so a report takes the place of a failure
    // message; its reported location is compared as it stands.
    const Case cases[] = {
        {"answers Error", [&](const ui::ProcessRequest&) { answer(QStringLiteral("Error")); return startDetached(truePath, {}); },
         kNiepowodzenie, QString()},
        {"ends without an answer", [&](const ui::ProcessRequest&) { return startDetached(truePath, {}); }, kNiepowodzenie,
         QString()},
        {"answers Ok but changes nothing",
         [&](const ui::ProcessRequest&) { answer(QStringLiteral("Ok")); return startDetached(truePath, {}); }, m7,
         QString()},
        {"cannot be started", [](const ui::ProcessRequest&) { return qint64(-1); }, QString(),
         QStringLiteral("BaseStructUpdate:0:429")},
    };
    for (const Case& c : cases) {
        starter_->start = c.start;
        starter_->queueMessage(ui::Answer::Yes);
        // Counted before the check, so only this case's two messages are compared.
        const qsizetype before = starter_->messages().size();
        reported_.clear();
        host_->loginsShown.clear();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(check()) << c.name;
        // Ten seconds is far above the time these cases take, so a wait that outlasts an ended
        // process fails here.
        EXPECT_LT(t.elapsed(), 10000) << c.name;
        const QStringList texts = messageTexts().mid(before);
        ASSERT_FALSE(texts.isEmpty()) << c.name;
        EXPECT_EQ(texts.size(), 2) << c.name << ": the question and the failure (or the error report)";
        // The unstartable case leaves its message unchecked, because the second message there is
        // the error report.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(texts.last(), c.message) << c.name;
        }
        EXPECT_EQ(reported_, c.reported.isEmpty() ? QStringList() : QStringList{c.reported}) << c.name;
        EXPECT_TRUE(host_->loginsShown.isEmpty()) << c.name;
        // Each failure leaves the structure at 2.3, with no login shown.
        EXPECT_EQ(version(), QStringLiteral("2.3")) << c.name;
    }
}

TEST_F(UpdateTest, TheCreatorRefusesANewerStructureAndTheUserIsToldANewerProgramIsNeeded) {
    const QString newer = database(QStringLiteral("nowa.db"));
    exec(newer, QStringLiteral("UPDATE dbprg SET VerMajor = 3, VerMinor = 0 WHERE indprg = 'QV'"));
    // The file's bytes are read before the attempt so they can be compared with the file
    // afterwards.
    QFile f(newer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    starter_->start = [](const ui::ProcessRequest& r) { return ui::PlainResponder().startProcess(r); };

    // The update is called directly, with no question, so the refusal is the only message.
    EXPECT_FALSE(BaseStructUpdate(newer, QStringLiteral("nowa.db"), QString()));

    // The creator answers Error for a structure newer than it knows, and the user is told so with
    // a critical message.
    EXPECT_EQ(core::RegStringRead(KreatorStatusKlucz(), kKreatorStatus, QString()), QStringLiteral("Error"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the file is left byte for byte";
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts()[0],
              QStringLiteral("Baza: nowa.db posiada strukturę danych w wersji: 3.0, nowszej niż zna program Duvoruz "
                             "ador (%1). Do pracy z tą bazą potrzebna jest nowsza wersja programu.")
                  .arg(kKreatorPlik));
    EXPECT_EQ(starter_->messages()[0].icon, ui::Icon::Critical);
}

TEST_F(UpdateTest, MissingCreatorIsNamedAndNothingStarts) {
    // Without the link, the check asks its question, names the missing file and the package
    // folder, and starts nothing.
    QFile::remove(QDir(pakiet_).filePath(kKreatorPlik));
    starter_->queueMessage(ui::Answer::Yes);
    EXPECT_FALSE(check());
    EXPECT_TRUE(starter_->processes().isEmpty());
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(messageTexts()[1],
              QStringLiteral("Nie można zlokalizować programu Duvoruz ador (%1). Plik ten powinien znajdować się w "
                             "katalogu programów pakietu Brenvo: %2")
                  .arg(kKreatorPlik, pakiet_));
    // The second message, the one naming the missing file, uses the information icon.
    EXPECT_EQ(starter_->messages()[1].icon, ui::Icon::Information);
}

}  // namespace
}  // namespace dbtest
