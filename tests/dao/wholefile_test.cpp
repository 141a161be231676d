// Whole-file operations and the lock that tells whether another copy of the program has a file
// open: copies keep the key and the data, every failure half-way leaves the destination as it was,
// and a holder in another process refuses exclusive use at once.
#include "dao_fixture.h"

#include "platform/dao/dao_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace dao;
using daotest::bytes;
using daotest::DaoTest;
using daotest::errorOf;
using daotest::modeOf;

// Lists every file in the folder whose name contains ".work-". Hidden files are included, since a
// name starting with a dot counts as hidden.
QStringList workCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.work-*")}, QDir::Files | QDir::Hidden);
}

// Fixture for the whole-file commands. damageIndex spoils a file's index and groups reads a file
// back, so tests can compare the outcome.
class WholeFileTest : public DaoTest {
protected:
    void TearDown() override {
        // workCopyHook is process-wide state: a fault installed by one test would strike the next
        // test's copies if it were not cleared here.
        detail::workCopyHook() = nullptr;
        DaoTest::TearDown();
    }
    // An index whose recorded definition no longer matches its entries, as damage leaves it.
    void damageIndex(const QString& path, const QString& password) {
        auto db = open(path, {false, false, password});
        db->Execute(QStringLiteral("CREATE INDEX zepsuty_indeks ON swgzb (Nazwa)"));
        // writable_schema lets the SQL recorded for the index in sqlite_master be rewritten. The
        // index keeps its entries on Nazwa while its definition now names Indgzb, a mismatch that
        // the check and repair tests then find.
        db->Execute(QStringLiteral("PRAGMA writable_schema = ON"));
        db->Execute(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX zepsuty_indeks ON swgzb (Indgzb)' "
                                   "WHERE name = 'zepsuty_indeks'"));
        // Closing before returning leaves no connection of the helper open on the file.
        db->Close();
    }
    // The groups' names, read with the password.
    QStringList groups(const QString& path, const QString& password) {
        // Uses a workspace of its own and closes it at the end, so the read leaves no connection
        // behind that a later exclusive command would meet.
        auto ws = DBEngine::CreateWorkspace(QStringLiteral("odczyt"));
        auto db = ws->OpenDatabase(path, {false, true, password});
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Nazwa FROM swgzb ORDER BY Indgzb"), RecordsetType::ForwardOnly);
        QStringList names;
        // Names are read in Indgzb order, so two files give equal lists only when they hold the
        // same groups in the same order.
        for (; !rs->IsEOF(); rs->MoveNext()) names << rs->Get(0).toString();
        ws->Close();
        return names;
    }
};

// A second copy of the program, holding the file open and idle.
TEST(DaoChild, HoldOpen) {
    // ChildFile is empty in an ordinary run, so this test only acts when testsupport::OtherProcess
    // starts it as the second process with a file and a password.
    const QString path = testsupport::ChildFile();
    if (path.isEmpty()) GTEST_SKIP() << "only run as the second process of the lock tests";
    auto ws = DBEngine::CreateWorkspace(QStringLiteral("drugi"));
    auto db = ws->OpenDatabase(path, {false, false, testsupport::ChildPassword()});
    // ChildHolds keeps this process holding the open database while the parent test works; the
    // workspace is closed after it.
    testsupport::ChildHolds();
    ws->Close();
}

// One copy command under test: a name for gtest, the company file's password, and the command,
// called as run(source, target, password).
struct Copy {
    const char* name;
    const char* password;
    void (*run)(const QString&, const QString&, const QString&);
};

class CopyTest : public WholeFileTest, public ::testing::WithParamInterface<Copy> {};

TEST_P(CopyTest, KeepsTheKeyTheDataAndTheCounters) {
    const QString password = QString::fromUtf8(GetParam().password);
    const QString source = makeCompany(QStringLiteral("źródło.db"), password);
    {
        auto db = open(source, {false, false, password});
        // The header's user version and the AUTOINCREMENT counter are what a row-by-row copy could
        // lose; after group 2 is deleted, the counter stays at 2 while the highest id is 1.
        db->Execute(QStringLiteral("PRAGMA user_version = 7"));
        db->Execute(QStringLiteral("DELETE FROM swgzb WHERE Indgzb = 2"));
        db->Close();
    }
    // The target name has a space, double quotes and non-ASCII letters, so the commands must carry
    // the path through unchanged.
    const QString target = file(QStringLiteral("kopia \"z dnia\" źdźbło.db"));
    GetParam().run(source, target, password);

    EXPECT_EQ(groups(target, password), groups(source, password));
    // A plain SQLite file starts with "SQLite format 3" and an encrypted one does not, so the
    // header shows whether the copy kept its source's key.
    EXPECT_EQ(bytes(target).startsWith("SQLite format 3"), password.isEmpty()) << "the copy keeps its source's key";
    EXPECT_EQ(modeOf(target), 0600) << "a new copy is the owner's alone";
    auto db = open(target, {false, false, password});
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("PRAGMA user_version"))->Get(0).toInt(), 7);
    // AUTOINCREMENT goes on after the deleted row, as in the source.
    db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Nowa')"));
    // The source had groups 1 and 2 and lost 2. With the counter copied, the new row gets 3; a
    // table without the counter would have given 2, one past the highest id left.
    EXPECT_EQ(db->LastInsertId(), 3);
    db->Close();
    // No work copy may be left in the test folder once the command has returned.
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
}

// Each command runs on a plain file and on one with a password.
INSTANTIATE_TEST_SUITE_P(
    Copies, CopyTest,
    ::testing::Values(Copy{"CompactPlain", "", DBEngine::CompactDatabase},
                      Copy{"CompactEncrypted", "tajne hasło", DBEngine::CompactDatabase},
                      Copy{"BytesPlain", "", DBEngine::CopyDatabase},
                      Copy{"BytesEncrypted", "tajne hasło", DBEngine::CopyDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

// CompactDatabaseAs takes the source's key and the target's; an empty key means a plain file,
// which FormOf must then report.
TEST_F(WholeFileTest, ACopyUnderAnotherKeyTakesTheKeyItIsGivenAndTheHeaderTellsTheForm) {
    const struct {
        const char* from;
        const char* to;
        DBEngine::FileForm form;
    } cases[] = {{"", "nowe", DBEngine::FileForm::Encrypted},
                 {"stare", "nowe", DBEngine::FileForm::Encrypted},
                 {"stare", "", DBEngine::FileForm::Plain},
                 {"", "", DBEngine::FileForm::Plain}};
    for (const auto& c : cases) {
        const QString from = QString::fromUtf8(c.from), to = QString::fromUtf8(c.to);
        SCOPED_TRACE(("'" + from + "' -> '" + to + "'").toStdString());
        // The keys are part of the file names, so each case gets files of its own.
        const QString source = makeCompany(QStringLiteral("źródło %1 %2.db").arg(from, to), from);
        // FormOf tells the form without being given a password.
        EXPECT_EQ(DBEngine::FormOf(source), from.isEmpty() ? DBEngine::FileForm::Plain : DBEngine::FileForm::Encrypted);
        const QString target = file(QStringLiteral("cel %1 %2.db").arg(from, to));
        DBEngine::CompactDatabaseAs(source, target, from, to);
        EXPECT_EQ(DBEngine::FormOf(target), c.form);
        EXPECT_EQ(groups(target, to), groups(source, from));
        if (!to.isEmpty()) {
            // Another password is refused on the new copy, so the copy really is under the new
            // key.
            EXPECT_EQ(errorOf([&] { groups(target, QStringLiteral("inne")); }), ErrWrongPassword);
        }
    }
    // A text file and a path with no file behind it both come out as NotADatabase; FormOf raises
    // no error for a missing file.
    const QString text = file(QStringLiteral("tekst.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("To nie jest baza danych.\n");
    f.close();
    for (const QString& other : {text, file(QStringLiteral("brak.db"))})
        EXPECT_EQ(DBEngine::FormOf(other), DBEngine::FileForm::NotADatabase) << other.toStdString();
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
}

TEST_F(WholeFileTest, AReplacedFileKeepsItsRightsAndACompactionInPlaceWorks) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("x"));
    // These rights differ from the 0600 a new copy gets, so the check afterwards shows that a file
    // replaced in place keeps its own rights.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Source and destination are the same path: a compaction in place.
    DBEngine::CompactDatabase(path, path, QStringLiteral("x"));
    EXPECT_EQ(modeOf(path), 0640);
    EXPECT_EQ(groups(path, QStringLiteral("x")).size(), 2);
}

// The file as it was stays under the name given, a file of its own: later writes to the compacted
// database do not reach it, and it is the owner's alone whatever the rights of the database.
TEST_F(WholeFileTest, ACompactionInPlaceKeepsTheFileAsItWasApart) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("x"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString kept = file(QStringLiteral("przed.db"));
    const QByteArray before = bytes(path);
    // The assertion checks that the database and the test folder lie on one file system before the
    // keeping form of the compaction is used on them.
    ASSERT_TRUE(DBEngine::OnOneFileSystem(path, dir_.path()));
    // Compacts path in place and keeps the file as it was under kept.
    DBEngine::CompactDatabaseKeeping(path, kept, QStringLiteral("x"));
    EXPECT_EQ(bytes(kept), before);
    // The kept file is the owner's alone at 0600, while the database keeps its 0640.
    EXPECT_EQ(modeOf(kept), 0600);
    EXPECT_EQ(modeOf(path), 0640);
    {
        auto db = open(path, {false, false, QStringLiteral("x")});
        // A write after the compaction; if kept were the same file as path, its bytes would change
        // with it.
        db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Po defragmentacji')"));
        db->Close();
    }
    EXPECT_EQ(groups(path, QStringLiteral("x")).size(), 3);
    EXPECT_EQ(bytes(kept), before);
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
}

// A company file reached through a symbolic link, relative or not: every whole-file command works
// on the file the link names, the link stays the link it was, and a copy kept aside is a file of
// its own, whole.
TEST_F(WholeFileTest, ThroughASymbolicLinkTheCommandsWorkOnTheFileItNamesAndKeepTheLink) {
    const QString key = QStringLiteral("k");
    const struct {
        const char* name;
        std::function<void(const QString& link, const QString& folder)> run;
        const char* password = "k";  // the file's afterwards
    } commands[] = {
        {"compaction", [&](const QString& link, const QString&) { DBEngine::CompactDatabase(link, link, key); }},
        {"compaction keeping the file as it was",
         [&](const QString& link, const QString& folder) {
             const QString kept = folder + QStringLiteral("/przed defrag.db");
             DBEngine::CompactDatabaseKeeping(link, kept, key);
             // The kept file must be a file of its own, not a second link.
             EXPECT_FALSE(QFileInfo(kept).isSymLink());
             EXPECT_EQ(groups(kept, key).size(), 2);
         }},
        {"restore from a copy",
         [&](const QString& link, const QString& folder) {
             const QString copy = folder + QStringLiteral("/kopia.db");
             // A copy out through the link and back onto it: the restore must write the file the
             // link names and leave the link itself as it was.
             DBEngine::CopyDatabase(link, copy, key);
             EXPECT_FALSE(QFileInfo(copy).isSymLink());
             DBEngine::CopyDatabase(copy, link, key);
         }},
        {"repair",
         [&](const QString& link, const QString&) {
             // The damage is made through the link, so the repair has something to report.
             damageIndex(link, key);
             EXPECT_FALSE(DBEngine::RepairDatabase(link, key).isEmpty());
         }},
        {"password taken off",
         [&](const QString& link, const QString&) { open(link, {true, false, key})->NewPassword(key, QString()); },
         ""},
    };
    // n numbers the case folders, so each command and link form works in a fresh folder.
    int n = 0;
    for (const auto& c : commands) {
        for (bool relative : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (relative ? ", relative link" : ", absolute link"));
            const QString folder = file(QStringLiteral("przypadek %1").arg(++n));
            // The real file lies in dane under the case folder, so the relative link dane/firma.db
            // placed beside it resolves to that file.
            const QString real = makeCompany(QStringLiteral("przypadek %1/dane/firma.db").arg(n), key);
            const QString link = folder + QStringLiteral("/firma.db");
            ASSERT_TRUE(QFile::link(relative ? QStringLiteral("dane/firma.db") : real, link));
            // The link's target is taken before the command, to show afterwards that the link
            // still names the same path.
            const QString target = QFileInfo(link).symLinkTarget();
            c.run(link, folder);
            // Closes every workspace the commands opened, so the checks below run with no
            // connection left on the file.
            DBEngine::CloseAllWorkspaces();
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
            EXPECT_FALSE(QFileInfo(real).isSymLink());
            // The file is read through the link with the key it should now have, which is empty
            // once the password is taken off.
            EXPECT_EQ(groups(link, QString::fromUtf8(c.password)).size(), 2);
            EXPECT_TRUE(workCopies(folder).isEmpty());
            // A work copy could be made beside the link or beside the real file, so neither folder
            // may keep one.
            EXPECT_TRUE(workCopies(folder + QStringLiteral("/dane")).isEmpty());
        }
    }
}

// Each fault strikes once the work copy is written; the destination is the original database.
struct Fault {
    const char* name;
    // strike receives the work copy's path and either spoils it or raises; number is the Jet
    // number each command must then give.
    std::function<void(const QString& copy)> strike;
    int number;
};

class FaultTest : public WholeFileTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, LeavesTheDestinationAsItWasAndNoWorkCopy) {
    const QString password = QStringLiteral("tajne");
    const QString path = makeCompany(QStringLiteral("firma.db"), password);
    // older holds a group that path lacks and is copied over path, so any copy that got through
    // would change path's bytes.
    const QString older = makeCompany(QStringLiteral("starsza.db"), password);
    {
        auto db = open(older, {false, false, password});
        db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Tylko w starszej')"));
        db->Close();
    }
    const QByteArray before = bytes(path);
    // From here on, every command calls strike once its work copy is written.
    detail::workCopyHook() = GetParam().strike;
    // Both commands take the same arguments, so one loop covers them, each with older as source
    // and path as destination.
    for (auto run : {DBEngine::CompactDatabase, DBEngine::CopyDatabase}) {
        EXPECT_EQ(errorOf([&] { run(older, path, password); }), GetParam().number);
        EXPECT_EQ(bytes(path), before);
        EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
    }
    // In place, keeping the file as it was: neither replaced nor kept.
    const QString kept = file(QStringLiteral("przed.db"));
    // The keeping form fails the same way: path stays, and the file meant to keep it is never
    // made.
    EXPECT_EQ(errorOf([&] { DBEngine::CompactDatabaseKeeping(path, kept, password); }), GetParam().number);
    EXPECT_EQ(bytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
    // The hook is cleared before the final read so nothing in it is struck; TearDown would also
    // clear it.
    detail::workCopyHook() = nullptr;
    EXPECT_EQ(groups(path, password).size(), 2) << "still opens, as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        // A copy cut off half-way: the check finds it.
        Fault{"HalfWritten", [](const QString& copy) { QFile::resize(copy, QFileInfo(copy).size() / 2); },
              ErrNotADatabase},
        Fault{"Overwritten",
              [](const QString& copy) {
                  // Overwrites 8192 bytes from the middle of the copy with one repeated byte and
                  // keeps its length, so only a check of the content can find the damage.
                  QFile f(copy);
                  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                  f.seek(f.size() / 2);
                  f.write(QByteArray(8192, '\x5a'));
              },
              ErrNotADatabase},
        Fault{"DiskFull", [](const QString&) { throw DaoError(ErrGeneric, QStringLiteral("dysk pełny")); }, ErrGeneric}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeFileTest, AFullDiskStopsTheCopyAndTheDestinationStays) {
    const QString path = makeCompany(QStringLiteral("firma.db"));
    {
        auto db = open(path);
        db->BeginTrans();
        // 3000 groups inserted in one transaction make the source larger than the 16 kB limit set
        // below, so any full copy must run into it.
        for (int i = 0; i < 3000; ++i)
            db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES (?)"), {QStringLiteral("Grupa numer %1").arg(i)});
        db->CommitTrans();
        db->Close();
    }
    const QString target = makeCompany(QStringLiteral("cel.db"));
    const QByteArray before = bytes(target);
    // A file size limit holds for a whole process, so it is set in a forked child and the test
    // process stays unlimited.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A disk that takes no more than 16 kB of any file.
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored just above, a write past RLIMIT_FSIZE fails with an error instead
        // of ending the child, so each command has to meet and report a failed write.
        rlimit limit{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // result stays 0 only when both commands raised. _exit ends the child without running the
        // exit handlers it inherited from the test process.
        int result = 0;
        for (auto run : {DBEngine::CompactDatabase, DBEngine::CopyDatabase})
            if (errorOf([&] { run(path, target, QString()); }) == 0) result = 1;
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "both copies failed";
    // Both failed copies must have left the destination byte for byte as it was.
    EXPECT_EQ(bytes(target), before);
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
}

TEST_F(WholeFileTest, AFolderThatCannotBeWrittenRefusesTheCopy) {
    const QString path = makeCompany(QStringLiteral("firma.db"));
    // /sys refuses new files to everyone, root included.
    EXPECT_EQ(errorOf([&] { DBEngine::CompactDatabase(path, QStringLiteral("/sys/kopia.db"), QString()); }),
              ErrReadOnly);
    // A folder that does not exist gives ErrCannotOpen, while the unwritable /sys gives
    // ErrReadOnly.
    EXPECT_EQ(errorOf([&] { DBEngine::CopyDatabase(path, file(QStringLiteral("brak/kopia.db")), QString()); }),
              ErrCannotOpen);
}

// What a killed copy leaves beside its destination goes with the next open of that file or the
// next command that writes it.
TEST_F(WholeFileTest, ACopyKilledHalfWayLeavesTheDestinationAndTheNextOpenOrCopyClearsTheWorkCopy) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("k"));
    const QString target = makeCompany(QStringLiteral("cel.db"), QStringLiteral("k"));
    const QByteArray before = bytes(target);
    // The two ways the leftover must go: the next open of the destination, and the next copy onto
    // it.
    const std::function<void()> next[] = {
        [&] { open(target, {false, false, QStringLiteral("k")})->Close(); },
        [&] { DBEngine::CopyDatabase(path, target, QStringLiteral("k")); },
    };
    for (const auto& clear : next) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGKILL cannot be caught, so the child dies with its work copy fully written and
            // none of the command's own clean-up run.
            detail::workCopyHook() = [](const QString&) { ::raise(SIGKILL); };
            try {
                DBEngine::CompactDatabase(path, target, QStringLiteral("k"));
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(bytes(target), before);
        // Exactly one leftover is expected, with the owner-only rights every new copy gets.
        ASSERT_EQ(workCopies(dir_.path()).size(), 1);
        EXPECT_EQ(modeOf(dir_.file(workCopies(dir_.path()).front())), 0600);
        clear();
        EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
    }
}

TEST_F(WholeFileTest, LeftoverWorkCopiesGoAndOnlyFilesNamedAsTheProgramNamesThem) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("k"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The same killed child as above, here with a new destination, kopia.db, so that one real
    // leftover remains.
    if (child == 0) {
        detail::workCopyHook() = [](const QString&) { ::raise(SIGKILL); };
        try {
            DBEngine::CompactDatabase(path, file(QStringLiteral("kopia.db")), QStringLiteral("k"));
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(workCopies(dir_.path()).size(), 1);

    // 32 lowercase hex digits: the form of the suffix after ".work-" that the regular expression
    // below gives a work copy's name.
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString kept = file(QStringLiteral("ważne.txt"));
    QFile(kept).open(QIODevice::WriteOnly);
    // Names close to a work copy's but not of its form: a short non-hex suffix, 31 digits,
    // upper-case digits, an extra extension, and no name before ".work-". Each must stay.
    const QStringList lookalikes = {
        QStringLiteral("kopia.db.work-abc"),
        QStringLiteral("kopia.db.work-") + hex.left(31),
        QStringLiteral("kopia.db.work-") + hex.toUpper(),
        QStringLiteral("kopia.db.work-") + hex + QStringLiteral(".bak"),
        QStringLiteral(".work-") + hex,
    };
    for (const QString& name : lookalikes) QFile(file(name)).open(QIODevice::WriteOnly);
    // A link whose name has the right form and that points to an ordinary file: neither the link
    // nor the file it names may go.
    const QString link = QStringLiteral("link.db.work-") + hex;
    ASSERT_TRUE(QFile::link(kept, file(link)));
    // A folder with such a name must stay too.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("folder.db.work-") + hex)));

    DBEngine::RemoveLeftoverWorkCopies(dir_.path());
    // Lists every entry, hidden and system ones and links included, so that no removal goes
    // unseen.
    const QStringList left = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : lookalikes) EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_TRUE(left.contains(link)) << "a link is not a work copy";
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(left.contains(QStringLiteral("folder.db.work-") + hex));
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^kopia\\.db\\.work-[0-9a-f]{32}$"))).size(), 0)
        << "the killed copy went";
    // The company file next to the leftovers must come through the clean-up untouched.
    EXPECT_EQ(groups(path, QStringLiteral("k")).size(), 2);
}

TEST_F(WholeFileTest, AWorkCopyThatAnotherProcessIsWritingStays) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("k"));
    const QString target = file(QStringLiteral("kopia.db"));
    // Two pipes: the child writes to ready once its work copy is complete and then waits for a
    // byte on go, so the parent can act while the copy is live.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A save-as running now: its copy complete and not yet in place.
        detail::workCopyHook() = [&](const QString&) {
            char c = 1;
            // If either pipe call fails, the child exits with 4, which the parent's status check
            // reports.
            if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(4);
        };
        try {
            DBEngine::CompactDatabase(path, target, QStringLiteral("k"));
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(workCopies(dir_.path()).size(), 1);
    // Runs while the child is blocked inside the hook, its copy complete and not yet moved into
    // place.
    DBEngine::RemoveLeftoverWorkCopies(dir_.path());
    EXPECT_EQ(workCopies(dir_.path()).size(), 1) << "the live copy stays";
    // Releases the child, which must then finish its compaction and exit with 0.
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(groups(target, QStringLiteral("k")).size(), 2);
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
    // The parent closes its four pipe ends only here; the child's ends went when it exited.
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST_F(WholeFileTest, BadSourcesGiveTheirNumbersAndTouchNothing) {
    const QString target = makeCompany(QStringLiteral("cel.db"), QStringLiteral("k"));
    const QByteArray before = bytes(target);
    const QString other = makeCompany(QStringLiteral("inny klucz.db"), QStringLiteral("inny"));
    const QString text = file(QStringLiteral("tekst.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("To nie jest baza danych.\n");
    f.close();
    // Each bad source with its number: a file under another key, a text file, and a missing file.
    const struct {
        QString source;
        int number;
    } cases[] = {{other, ErrWrongPassword}, {text, ErrNotADatabase}, {file(QStringLiteral("brak.db")), ErrFileNotFound}};
    for (const auto& c : cases) {
        // Both commands must refuse each source before anything is written to target.
        for (auto run : {DBEngine::CompactDatabase, DBEngine::CopyDatabase})
            EXPECT_EQ(errorOf([&] { run(c.source, target, QStringLiteral("k")); }), c.number) << c.source.toStdString();
    }
    EXPECT_EQ(bytes(target), before);
    EXPECT_TRUE(workCopies(dir_.path()).isEmpty());
}

TEST_F(WholeFileTest, WithinOneProcessAnOpenConnectionRefusesExclusiveUseAndTheCommandsOwnOpensGetIn) {
    const QString path = makeCompany();
    auto db = open(path);
    // A connection open in this same process is enough to make an exclusive lock, an exclusive
    // open and a compaction in place fail with ErrFileInUse.
    EXPECT_EQ(errorOf([&] { FileLock lock(path, FileLock::Mode::Exclusive); }), ErrFileInUse);
    EXPECT_EQ(errorOf([&] { open(path, {true, false, {}}); }), ErrFileInUse);
    EXPECT_EQ(errorOf([&] { DBEngine::CompactDatabase(path, path, QString()); }), ErrFileInUse);
    db->Close();
    // The lock lives to the end of the test. The open and the compaction below run while this
    // process holds it, and both succeed.
    FileLock lock(path, FileLock::Mode::Exclusive);
    EXPECT_EQ(errorOf([&] { open(path)->Close(); }), 0);
    EXPECT_EQ(errorOf([&] { DBEngine::CompactDatabase(path, path, QString()); }), 0);
}

TEST_F(WholeFileTest, AnIdleConnectionInAnotherProcessRefusesExclusiveUseAtOnce) {
    const QString path = makeCompany(QStringLiteral("wspólna baza.db"), QStringLiteral("k"));
    const QByteArray before = bytes(path);
    {
        // Runs DaoChild.HoldOpen in another process on path with the key k; holding() tells
        // whether that process has the file open.
        testsupport::OtherProcess other(QStringLiteral("DaoChild.HoldOpen"), path, QStringLiteral("k"));
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(errorOf([&] { FileLock lock(path, FileLock::Mode::Exclusive); }), ErrFileInUse);
        EXPECT_EQ(errorOf([&] { open(path, {true, false, QStringLiteral("k")}); }), ErrFileInUse);
        EXPECT_EQ(errorOf([&] { DBEngine::CompactDatabase(path, path, QStringLiteral("k")); }), ErrFileInUse);
        EXPECT_EQ(errorOf([&] { DBEngine::RepairDatabase(path, QStringLiteral("k")); }), ErrFileInUse);
        // A second file is made here only as a source for copying onto the held file.
        const QString target = makeCompany(QStringLiteral("cel.db"), QStringLiteral("k"));
        EXPECT_EQ(errorOf([&] { DBEngine::CopyDatabase(target, path, QStringLiteral("k")); }), ErrFileInUse);
        EXPECT_EQ(bytes(path), before);
        // Shared use goes on beside it.
        EXPECT_EQ(groups(path, QStringLiteral("k")).size(), 2);
    }
    // Once the other process is gone, exclusive use is granted; this line raises if it is not.
    FileLock lock(path, FileLock::Mode::Exclusive);
}

TEST_F(WholeFileTest, AnExclusiveHolderRefusesAnotherProcessAtOnce) {
    const QString path = makeCompany();
    // The test process holds the file exclusively before the other process tries to open it.
    FileLock lock(path, FileLock::Mode::Exclusive);
    testsupport::OtherProcess other(QStringLiteral("DaoChild.HoldOpen"), path);
    EXPECT_FALSE(other.holding()) << "the other copy could not open the file";
}

TEST_F(WholeFileTest, RepairRebuildsADamagedIndexAndReportsWhatItFound) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("k"));
    damageIndex(path, QStringLiteral("k"));
    // CheckDatabase returns the problems it finds, so a non-empty list means the damaged index was
    // seen.
    EXPECT_FALSE(DBEngine::CheckDatabase(path, QStringLiteral("k")).isEmpty());
    const QStringList found = DBEngine::RepairDatabase(path, QStringLiteral("k"));
    EXPECT_FALSE(found.isEmpty());
    EXPECT_TRUE(DBEngine::CheckDatabase(path, QStringLiteral("k")).isEmpty());
    EXPECT_EQ(groups(path, QStringLiteral("k")).size(), 2);
    EXPECT_TRUE(DBEngine::RepairDatabase(path, QStringLiteral("k")).isEmpty()) << "a sound file: nothing found";
}

// Damaged pages, as a failing disk leaves them: a page of an index comes back whole from the
// table's rows; a page of a table loses its rows, and the repair says which table lost some.
TEST_F(WholeFileTest, RepairBringsBackWhatItCanReadOfDamagedPages) {
    const struct {
        const char* password;
        const char* damaged;  // the object one of whose pages is overwritten
        bool rowsLost;
    } cases[] = {{"", "indeks_nazwy", false}, {"k", "indeks_nazwy", false}, {"", "notatki", true}, {"k", "notatki", true}};
    // kRows rows of 300 characters each put about 90000 bytes of text into notatki.
    const int kRows = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.damaged) + (*c.password ? " encrypted" : " plain"));
        const QString password = QString::fromLatin1(c.password);
        // The damaged object and the password are part of the file name, so each case gets its own
        // file.
        const QString path = makeCompany(QStringLiteral("firma %1 %2.db").arg(QLatin1String(c.damaged), password), password);
        int pageSize = 0, page = 0;
        {
            auto db = open(path, {false, false, password});
            db->Execute(QStringLiteral("CREATE TABLE notatki (id INTEGER PRIMARY KEY, tekst TEXT)"));
            db->BeginTrans();
            for (int i = 1; i <= kRows; ++i)
                db->Execute(QStringLiteral("INSERT INTO notatki (id, tekst) VALUES (?, ?)"),
                            {i, QString(300, QLatin1Char('a' + i % 26))});
            db->CommitTrans();
            db->Execute(QStringLiteral("CREATE INDEX indeks_nazwy ON swgzb (Nazwa)"));
            pageSize = db->OpenRecordset(QStringLiteral("PRAGMA page_size"))->Get(0).toInt();
            // The damaged object's root page number, read from sqlite_master.
            const int root = db->OpenRecordset(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"),
                                               RecordsetType::Snapshot, {QString::fromLatin1(c.damaged)})
                                 ->Get(0)
                                 .toInt();
            // The table's pages follow its root (it was filled last before the index): one in
            // the middle holds rows.
            page = c.rowsLost ? (root + root + kRows * 300 / pageSize) / 2 : root;
            db->Close();
        }
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so page p starts at byte (p - 1) * pageSize.
            ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
            // The whole page is overwritten with one repeated byte, in the plain file and the
            // encrypted one alike.
            f.write(QByteArray(pageSize, char(0xA5)));
        }
        QStringList found;
        // A DaoError from the repair becomes a test failure showing its number and text, instead
        // of an uncaught exception.
        try {
            found = DBEngine::RepairDatabase(path, password);
        } catch (const DaoError& e) {
            FAIL() << e.number << " " << e.description.toStdString();
        }
        EXPECT_FALSE(found.isEmpty());
        EXPECT_TRUE(DBEngine::CheckDatabase(path, password).isEmpty());
        EXPECT_EQ(groups(path, password).size(), 2);
        auto db = open(path, {false, true, password});
        const int rows = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM notatki"))->Get(0).toInt();
        // The repair must leave indeks_nazwy in the catalogue whether or not it was the object
        // damaged.
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'indeks_nazwy'"))
                      ->Get(0)
                      .toInt(),
                  1)
            << "the index is there again";
        db->Close();
        // The repair's report line that names the table notatki is the one about lost rows.
        const QStringList lost = found.filter(QStringLiteral("Tabela notatki"));
        if (c.rowsLost) {
            // One page of rows is gone: more than half of the 300 rows must remain, but not all of
            // them.
            EXPECT_GT(rows, kRows / 2);
            EXPECT_LT(rows, kRows);
            ASSERT_EQ(lost.size(), 1) << found.join(u'|').toStdString();
            // The report line must include the number of rows that remain.
            EXPECT_TRUE(lost.front().contains(QString::number(rows))) << lost.front().toStdString();
        } else {
            EXPECT_EQ(rows, kRows);
            EXPECT_TRUE(lost.isEmpty()) << found.join(u'|').toStdString();
        }
    }
}

}  // namespace
