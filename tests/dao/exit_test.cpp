// A process may end with databases still open: whatever order its exit handlers run in, the last
// connections close cleanly and the process ends with its own exit status.
#include "dao_fixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdlib>

namespace {

using namespace dao;

class ExitTest : public daotest::DaoTest {};

// The child: the workspaces' list comes first, then a shared and an exclusive open, and the
// process ends through exit() with both still open, as a tool or benchmark does.
TEST(DaoChild, ExitWithDatabasesOpen) {
    const QString path = testsupport::ChildFile();
    if (path.isEmpty()) GTEST_SKIP() << "only run as the second process of the exit test";
    {
        // Only the engine's list keeps them.
        auto shared = DBEngine::CreateWorkspace(QStringLiteral("wspolny"));
        auto exclusive = DBEngine::CreateWorkspace(QStringLiteral("wylaczny"));
        shared->OpenDatabase(path, {false, false, testsupport::ChildPassword()});
        exclusive->OpenDatabase(path + QStringLiteral("2"), {true, false, testsupport::ChildPassword()});
    }
    std::exit(0);
}

TEST_F(ExitTest, AProcessEndingWithDatabasesOpenExitsCleanly) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("k"));
    ASSERT_TRUE(QFile::copy(path, path + QStringLiteral("2")));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELMOR_CHILD_FILE"), path);
    env.insert(QStringLiteral("ZELMOR_CHILD_PASSWORD"), QStringLiteral("k"));
    // Freed memory filled with a pattern: a look into a table already destroyed fails for sure.
    env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DaoChild.ExitWithDatabasesOpen")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0);
    // Nothing of the child's locks outlives it.
    FileLock lock(path, FileLock::Mode::Exclusive);
    FileLock lock2(path + QStringLiteral("2"), FileLock::Mode::Exclusive);
}

}  // namespace
