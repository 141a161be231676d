// Registering databases for the family's programs, and the creator run as its own process.
#include "fundor/fundor.h"
#include "fundor/helpers.h"

#include "core/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

using namespace fundortest;

namespace {

// The registry key under which each registered database has its own subkey, named after the
// database.
const QString kDatabases = core::kFamilyRoot + QStringLiteral("\\Bazy danych");

TEST_F(FundorTest, RegisterWritesTheValuesOfANewRegistration) {
    const QString path = file(QStringLiteral("firma.db"));
    const QString key = kDatabases + QStringLiteral("\\Firma Łódź");
    // Set to 7 beforehand to show that registering writes the default 3 over a value that is
    // already there.
    core::RegStringSave(key, QStringLiteral("Kopia co dni"), QStringLiteral("7"));  // reset by registering again

    fundor::RegisterDatabase(QStringLiteral("Firma Łódź"), path);

    // Every value a new registration holds, the empty dates and backup folder included; Folder is
    // the absolute path with native separators.
    const std::pair<const char*, QString> expected[] = {
        {"Folder", QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())},
        {"Aktywna", "1"}, {"Defragmentacja", "0"}, {"Defragmentacja potwierdz", "0"},
        {"Defragmentacja co dni", "30"}, {"Defragmentacja data", ""}, {"Kopia", "0"},
        {"Kopia potwierdz", "0"}, {"Kopia co dni", "3"}, {"Kopia data", ""}, {"Kopia folder", ""},
    };
    for (const auto& [name, value] : expected) {
        const QVariant stored = core::RegValueGet(key, QString::fromUtf8(name));
        // isValid shows that the value exists, so a stored empty string is told apart from a
        // missing value.
        EXPECT_TRUE(stored.isValid()) << name;
        EXPECT_EQ(stored.toString(), value) << name;
    }
    EXPECT_TRUE(fundor::RegisteredDatabases().contains(QStringLiteral("Firma Łódź")));
}

TEST_F(FundorTest, RegisterRefusesANameThatIsNotOneKey) {
    // An empty name, a blank one, and one with a backslash, which would make a nested key, must
    // all throw.
    for (const char* name : {"", "  ", "Firma\\Folder"}) {
        EXPECT_THROW(fundor::RegisterDatabase(QString::fromUtf8(name), file(QStringLiteral("a.db"))), fundor::Failure)
            << name;
    }
    // The backslash case must not have created the key its first part names.
    EXPECT_FALSE(core::RegKeyExists(kDatabases + QStringLiteral("\\Firma")));
}

// A settings store that cannot be written must not look like a registration that worked.
TEST_F(FundorTest, TheExecutableFailsWhenTheSettingsStoreCannotBeWritten) {
    const QString exe = qEnvironmentVariable("ZELMOR_FUNDOR");
    ASSERT_FALSE(exe.isEmpty()) << "ZELMOR_FUNDOR is not set";
    const QString damaged = file(QStringLiteral("zepsuty.db"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 7,600 bytes of text: the store file exists but is not a readable database.
        f.write(QByteArray("uszkodzony magazyn\n").repeated(400));
    }
    // A plain file used as a folder, so a store path beneath it cannot be created.
    const QString blocked = file(QStringLiteral("plik"));
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Both broken stores are tried with a registration and with a listing; every run must end
    // normally, with a nonzero exit code and a message naming the settings store.
    for (const QString& store : {damaged, blocked + QStringLiteral("/registry.db")}) {
        for (const QStringList& args : {QStringList{QStringLiteral("register"), QStringLiteral("Firma"), file(QStringLiteral("f.db"))},
                                        QStringList{QStringLiteral("registered")}}) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // ZELMOR_REGISTRY points the child process at the store it must use.
            env.insert(QStringLiteral("ZELMOR_REGISTRY"), store);
            p.setProcessEnvironment(env);
            p.start(exe, args);
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_NE(p.exitCode(), 0) << store.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(p.readAllStandardError().contains("settings store")) << store.toStdString();
        }
    }
}

// The program starts the creator with "A|" and the path, the password (when there is one) on
// standard input, and waits for the registry answer.
TEST_F(FundorTest, TheExecutableUpdatesADatabaseAndAnswers) {
    const QString exe = qEnvironmentVariable("ZELMOR_FUNDOR");
    ASSERT_FALSE(exe.isEmpty()) << "ZELMOR_FUNDOR is not set";
    const QString path = file(QStringLiteral("stara firma.db"));
    // The password holds a non-ASCII letter and the | separator, so it must pass through standard
    // input unchanged.
    const QString password = QStringLiteral("ćma|123");
    fundor::CreateCompanyDatabase(path, password);
    {
        auto db = Open(path, password);
        // Makes the database look older: one index gone and minor version 3, both of which the
        // update must restore.
        db->Execute(QStringLiteral("DROP INDEX ix_umrch_Data"));
        db->Execute(QStringLiteral("UPDATE dbprg SET VerMinor = 3"));
    }
    // The file is closed before the child opens it, and the status is set to "?" so that the
    // answer read afterwards comes from this run.
    dao::DBEngine::CloseAllWorkspaces();
    SetUpdateStatus(QStringLiteral("?"));

    QProcess p;
    p.start(exe, {QStringLiteral("A|") + path, QStringLiteral("--password-stdin")});
    ASSERT_TRUE(p.waitForStarted());
    p.write((password + QLatin1Char('\n')).toUtf8());
    // Closing the write channel ends the child's standard input after the one password line.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(UpdateStatus(), QStringLiteral("Ok"));
    auto db = Open(path, password);
    EXPECT_EQ(One(*db, QStringLiteral("SELECT VerMinor FROM dbprg")), QStringLiteral("4"));
    EXPECT_EQ(One(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_umrch_Data'")), QStringLiteral("1"));
    dao::DBEngine::CloseAllWorkspaces();

    // Without its password the encrypted file cannot be updated; the answer says so.
    SetUpdateStatus(QStringLiteral("?"));
    // The same process object runs again, this time with no password given.
    p.start(exe, {QStringLiteral("A|") + path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_EQ(UpdateStatus(), QStringLiteral("Error"));

    // Creating over an existing file is refused with a message.
    const QByteArray before = FileBytes(path);
    p.start(exe, {QStringLiteral("create"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("exists"));
    // The refused creation left the file unchanged byte for byte.
    EXPECT_EQ(FileBytes(path), before);
}

}  // namespace
