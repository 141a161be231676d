// What the layer leaves on disk: new databases and the work copies of a password change are the
// owner's alone, a killed change leaves nothing that others can read and nothing for good, and a
// file left mid-write by a crash is explained to a read-only open.
#include "dao_fixture.h"

#include "platform/dao/dao_internal.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace dao;
using daotest::DaoTest;
using daotest::errorOf;
using daotest::modeOf;

// Lists the work copies left beside the database: files named after it plus ".work-" and anything,
// so for firma.db a file firma.db.work-1 matches and firma.db-lock does not; QDir::Hidden also
// takes names that start with a dot.
QStringList workCopies(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().entryList({info.fileName() + QStringLiteral(".work-*")}, QDir::Files | QDir::Hidden);
}

// Tests that replace detail::workCopyHook; path_ stays empty until a test sets it, and groups()
// needs it set.
class PrivateFilesTest : public DaoTest {
protected:
    void TearDown() override {
        // The hooks set below capture the test's locals by reference, so one left in place would
        // reach into a finished test the next time a work copy is written.
        detail::workCopyHook() = nullptr;
        DaoTest::TearDown();
    }
    // Counts swgzb through a fresh read-only open with password_ and closes that connection before
    // returning, so it holds nothing during later checks; an untouched company file gives 2.
    int groups() {
        auto db = open(path_, {false, true, password_});
        auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), RecordsetType::ForwardOnly);
        const int n = rs->Get(0).toInt();
        db->Close();
        return n;
    }
    const QString password_ = QStringLiteral("tajne");
    QString path_;
};

TEST_F(PrivateFilesTest, ANewDatabaseAndTheFoldersMadeForItAreTheOwnersAlone) {
    const QString existing = file(QStringLiteral("wspolny"));
    ASSERT_TRUE(QDir().mkpath(existing));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
    const QString inExisting = existing + QStringLiteral("/firma.db");
    const QString inNew = file(QStringLiteral("nowy/podfolder/firma.db"));
    // inNew's two parent folders do not exist yet, so creating it also makes "nowy" and
    // "nowy/podfolder".
    for (const QString& path : {inExisting, inNew}) DBEngine::CreateDatabase(path)->Close();

    EXPECT_EQ(modeOf(inExisting), 0600);
    EXPECT_EQ(modeOf(inNew), 0600);
    EXPECT_EQ(modeOf(file(QStringLiteral("nowy"))), 0700);
    EXPECT_EQ(modeOf(file(QStringLiteral("nowy/podfolder"))), 0700);
    EXPECT_EQ(modeOf(existing), 0755) << "a folder that was there keeps its rights";
}

TEST_F(PrivateFilesTest, RemovingThePasswordWritesAnOwnerOnlyCopyAndKeepsTheUsersRights) {
    path_ = makeCompany(QStringLiteral("firma.db"), password_);
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);
    int copyMode = -1;
    qint64 copySize = 0;
    // Runs once the plain work copy is complete; mode and size are read right then, before the
    // copy is moved into place or removed.
    detail::workCopyHook() = [&](const QString& copy) {
        copyMode = modeOf(copy);
        copySize = QFileInfo(copy).size();
    };
    auto db = open(path_, {true, false, password_});
    db->NewPassword(password_, QString());
    db->Close();

    EXPECT_EQ(copyMode, 0600) << "the plain copy is never readable by others";
    EXPECT_GT(copySize, 0);
    EXPECT_EQ(modeOf(path_), 0640) << "the rights the user gave the database stay";
    EXPECT_TRUE(workCopies(path_).isEmpty());
}

TEST_F(PrivateFilesTest, AFailedRemovalTakesItsCopyAlong) {
    path_ = makeCompany(QStringLiteral("firma.db"), password_);
    // Fails the removal after the plain copy has been written, as a full disk would.
    detail::workCopyHook() = [](const QString&) { throw DaoError(ErrGeneric, QStringLiteral("dysk pełny")); };
    auto db = open(path_, {true, false, password_});
    EXPECT_EQ(errorOf([&] { db->NewPassword(password_, QString()); }), ErrGeneric);
    db->Close();
    EXPECT_TRUE(workCopies(path_).isEmpty());
    // The first bytes are not SQLite's plain header, so the original encrypted file was never
    // replaced.
    EXPECT_FALSE(daotest::bytes(path_).startsWith("SQLite format 3")) << "still encrypted";
    // groups() opens with the old password, so the data are still there under the old key.
    EXPECT_EQ(groups(), 2);
}

TEST_F(PrivateFilesTest, ARemovalKilledHalfWayLeavesNoReadableCopyAndTheNextOpenClearsIt) {
    path_ = makeCompany(QStringLiteral("firma.db"), password_);
    // The child dies inside the hook by SIGKILL, so no cleanup in the layer runs; the parent
    // checks what is left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program, killed while the plain copy is complete and not yet in place.
        detail::workCopyHook() = [](const QString&) { ::raise(SIGKILL); };
        try {
            auto ws = DBEngine::CreateWorkspace(QStringLiteral("dziecko"));
            ws->OpenDatabase(path_, {true, false, password_})->NewPassword(password_, QString());
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the change was killed";

    const QStringList left = workCopies(path_);
    ASSERT_FALSE(left.isEmpty()) << "a kill leaves the copy behind";
    for (const QString& name : left) {
        const QString copy = QFileInfo(path_).absoluteDir().filePath(name);
        // No group or other permission bits on any leftover copy.
        EXPECT_EQ(modeOf(copy) & 077, 0) << name.toStdString();
    }

    EXPECT_EQ(groups(), 2) << "the database is as it was, still encrypted";
    EXPECT_TRUE(workCopies(path_).isEmpty()) << "opening the database removed the leftover";
}

TEST_F(PrivateFilesTest, AReadOnlyOpenAfterACrashSaysToOpenOnceWithWriteAccess) {
    const QString live = makeCompany(QStringLiteral("firma.db"));
    path_ = file(QStringLiteral("po_awarii.db"));
    {
        // A copy of the file and its journal taken mid-write is what a crash leaves.
        auto db = open(live);
        // A small cache spills the changes into the file before the commit, as a big write does.
        db->Execute(QStringLiteral("PRAGMA cache_size = 1"));
        db->BeginTrans();
        // With one cache page, these 2000 uncommitted inserts reach the file before any commit,
        // while the journal holds the pages as they were.
        for (int i = 0; i < 2000; ++i)
            db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES (?)"), {QStringLiteral("Grupa %1").arg(i)});
        // The journal must have content, or the copies below would not carry a journal to play
        // back.
        ASSERT_NE(daotest::bytes(live + QStringLiteral("-journal")).left(1), QByteArray(1, '\0'))
            << "the journal is live";
        // The file is copied before its journal, both while the transaction is still open:
        // together they are a file stopped mid-write.
        ASSERT_TRUE(QFile::copy(live, path_));
        ASSERT_TRUE(QFile::copy(live + QStringLiteral("-journal"), path_ + QStringLiteral("-journal")));
        // Only the live file is rolled back; the copies at path_ stay mid-write.
        db->Rollback();
        db->Close();
    }
    try {
        // A read-only open must refuse with ErrNeedsRecovery, saying to open with write access,
        // and must not call the file an unrecognized format.
        open(path_, {false, true, QString()});
        ADD_FAILURE() << "a read-only open cannot play the journal back";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, ErrNeedsRecovery);
        EXPECT_TRUE(e.description.contains(QStringLiteral("z prawem zapisu"))) << e.description.toStdString();
        EXPECT_FALSE(e.description.contains(QStringLiteral("Nierozpoznany format")));
    }
    open(path_)->Close();  // a writable open recovers the file
    auto db = open(path_, {false, true, QString()});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), RecordsetType::ForwardOnly);
    // The 2000 inserts were never committed, so playing the journal back leaves the company file's
    // 2 rows.
    EXPECT_EQ(rs->Get(0).toInt(), 2);
}

}  // namespace
