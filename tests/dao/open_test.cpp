// Opening files: every bad input gives its Jet number and leaves the file exactly as it was.
#include "dao_fixture.h"

#include "platform/dao/dao_internal.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <unistd.h>

#include <optional>

namespace {

using namespace dao;
using daotest::bytes;
using daotest::DaoTest;
using daotest::errorOf;

// Writes content over path, truncating any old file; the ASSERT in this void helper returns from
// the helper only, not from the calling test.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// n bytes, each drawn uniformly from 0 to 255.
QByteArray randomBytes(int n) {
    QByteArray b(n, '\0');
    for (char& c : b) c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// One bad-open case: name gives the test its name, expected the DaoError number, password and
// exclusive the open's options, and make builds the file (or leaves it missing).
struct BadOpen {
    const char* name;
    int expected;
    QString password;
    bool exclusive;
    // Makes the file at `path` from a fresh plain company file `plain` and an encrypted one.
    std::function<void(const QString& path, const QString& plain, const QString& encrypted)> make;
};

// gtest prints a case by its name rather than its bytes.
void PrintTo(const BadOpen& b, std::ostream* os) { *os << b.name; }

class BadOpenTest : public DaoTest, public ::testing::WithParamInterface<BadOpen> {};

TEST_P(BadOpenTest, ReportsItsNumberAndChangesNothing) {
    const QString plain = makeCompany(QStringLiteral("plain.db"));
    const QString encrypted = makeCompany(QStringLiteral("enc.db"), QStringLiteral("sekret"));
    const QString path = file(QStringLiteral("bad.db"));
    GetParam().make(path, plain, encrypted);
    const bool existed = QFile::exists(path);
    const QByteArray before = bytes(path);

    OpenOptions options;
    options.password = GetParam().password;
    options.exclusive = GetParam().exclusive;
    // errorOf gives the number of the DaoError thrown, which must be the case's expected number.
    EXPECT_EQ(errorOf([&] { open(path, options); }), GetParam().expected);
    EXPECT_EQ(QFile::exists(path), existed);
    EXPECT_EQ(bytes(path), before);
    // A failed open leaves no journal behind.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
}

// Copies from into to with the last cut bytes dropped; with the default cut of 0 the copy is
// whole, and a 4096-byte file with cut 100 gives 3996 bytes.
void copyOf(const QString& from, const QString& to, qint64 cut = 0) {
    QByteArray b = bytes(from);
    b.chop(cut);
    writeFile(to, b);
}

// Whole encrypted files ask for the password whether none or a wrong one is given; a truncated
// encrypted file given none is reported as not a database instead.
INSTANTIATE_TEST_SUITE_P(
    Files, BadOpenTest,
    ::testing::Values(
        BadOpen{"Missing", ErrFileNotFound, {}, false, [](auto&, auto&, auto&) {}},
        BadOpen{"MissingExclusive", ErrFileNotFound, QStringLiteral("x"), true, [](auto&, auto&, auto&) {}},
        BadOpen{"Empty", ErrNotADatabase, {}, false, [](auto& p, auto&, auto&) { writeFile(p, {}); }},
        BadOpen{"Text", ErrNotADatabase, {}, false,
                [](auto& p, auto&, auto&) { writeFile(p, QByteArray("To nie jest baza danych.\n").repeated(200)); }},
        BadOpen{"TextWithPassword", ErrNotADatabase, QStringLiteral("sekret"), false,
                [](auto& p, auto&, auto&) { writeFile(p, QByteArray("Ala ma kota\n").repeated(512)); }},
        BadOpen{"RandomOddSize", ErrNotADatabase, {}, false, [](auto& p, auto&, auto&) { writeFile(p, randomBytes(3000)); }},
        BadOpen{"TruncatedPlain", ErrNotADatabase, {}, false,
                [](auto& p, auto& plain, auto&) { copyOf(plain, p, 100); }},
        BadOpen{"DamagedSchemaPage", ErrNotADatabase, {}, false,
                [](auto& p, auto& plain, auto&) {
                    // Bytes 100 to 999 are overwritten: SQLite's 100-byte header stays intact
                    // while the schema page's content after it is damaged.
                    QByteArray b = bytes(plain);
                    for (int i = 100; i < 1000; ++i) b[i] = char(0xAB);
                    writeFile(p, b);
                }},
        BadOpen{"EncryptedNoPassword", ErrWrongPassword, {}, false,
                [](auto& p, auto&, auto& enc) { copyOf(enc, p); }},
        BadOpen{"EncryptedWrongPassword", ErrWrongPassword, QStringLiteral("Sekret"), false,
                [](auto& p, auto&, auto& enc) { copyOf(enc, p); }},
        BadOpen{"EncryptedWrongPasswordExclusive", ErrWrongPassword, QStringLiteral("zle"), true,
                [](auto& p, auto&, auto& enc) { copyOf(enc, p); }},
        BadOpen{"EncryptedTruncated", ErrNotADatabase, {}, false,
                [](auto& p, auto&, auto& enc) { copyOf(enc, p, 100); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Pages past the first one damaged, the schema's among them: the file is told damaged, with the way
// to the repair, when its first page shows the password right (an encrypted file) or it has
// SQLite's own header (a plain one). A wrong password stays a wrong password.
TEST_F(DaoTest, ADamagedFileIsToldDamagedWhenThePasswordIsRight) {
    // name for the trace; password the file is made with; given, the password at open; number, the
    // DaoError expected; damaged, whether the message calls the file damaged and points to the
    // repair.
    const struct {
        const char* name;
        const char* password;
        const char* given;
        int number;
        bool damaged;
    } cases[] = {
        {"plain", "", "", ErrNotADatabase, true},
        {"plain, a password given", "", "sekret", ErrNotADatabase, true},
        {"encrypted", "sekret", "sekret", ErrNotADatabase, true},
        {"encrypted, wrong password", "sekret", "Sekret", ErrWrongPassword, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString password = QString::fromUtf8(c.password);
        // Each case gets a file of its own, named after the case.
        const QString path = makeCompany(QStringLiteral("%1.db").arg(QString::fromUtf8(c.name)), password);
        int pageSize = 0;
        {
            auto db = open(path, {false, false, password});
            // A schema too large for the first page.
            for (int i = 0; i < 60; ++i)
                db->Execute(QStringLiteral("CREATE TABLE tabela_%1 (id INTEGER PRIMARY KEY, %2 TEXT)")
                                .arg(i)
                                .arg(QStringLiteral("kolumna_o_bardzo_dlugiej_nazwie_").repeated(3)));
            // The page size is read back so that the damage can start exactly at the second page.
            pageSize = db->OpenRecordset(QStringLiteral("PRAGMA page_size"))->Get(0).toInt();
            db->Close();
        }
        QByteArray b = bytes(path);
        // More than three pages, so the 60 tables' schema has spread past the first page and the
        // fill below reaches it.
        ASSERT_GT(b.size(), 3 * pageSize);
        // Everything from the second page to the end is overwritten; the first page stays as it
        // was, so an encrypted file's password can still be checked against it.
        for (qsizetype i = pageSize; i < b.size(); ++i) b[i] = char(0xA5);
        writeFile(path, b);
        try {
            open(path, {false, false, QString::fromUtf8(c.given)});
            ADD_FAILURE() << "the damaged file opened";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number, c.number) << e.description.toStdString();
            EXPECT_EQ(e.description.contains(QStringLiteral("jest uszkodzony")), c.damaged) << e.description.toStdString();
            EXPECT_EQ(e.description.contains(QStringLiteral("(menu Baza, polecenie Napraw...)")), c.damaged);
        }
        // A failed open leaves the damaged bytes exactly as written.
        EXPECT_EQ(bytes(path), b);
    }
}

TEST_F(DaoTest, PlainFileOpensWhateverPasswordIsGiven) {
    const QString path = makeCompany();
    const QByteArray before = bytes(path);
    // A read-only open of a plain file given a password; the count and the unchanged bytes show
    // the password was ignored.
    auto db = open(path, {false, true, QStringLiteral("cokolwiek")});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), RecordsetType::Snapshot);
    EXPECT_EQ(rs->Get(0).toInt(), 2);
    db->Close();
    EXPECT_EQ(bytes(path), before);
}

// The rounds in which the library derives the key of the connections keyed after it from their
// password, for the life of the object; the library's own afterwards.
class LibraryRounds {
public:
    // Reads the library's current default through rounds(nullptr) before setting it to `to`; the
    // destructor puts that value back.
    explicit LibraryRounds(int to) : previous_(rounds(nullptr)) { rounds(&to); }
    ~LibraryRounds() { rounds(&previous_); }
    LibraryRounds(const LibraryRounds&) = delete;
    LibraryRounds& operator=(const LibraryRounds&) = delete;

private:
    // Sets them when `to` is given; the rounds before.
    static int rounds(const int* to) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        const QByteArray sql = "PRAGMA cipher_default_kdf_iter" + (to ? " = " + QByteArray::number(*to) : QByteArray());
        sqlite3_stmt* s = nullptr;
        int rounds = 0;
        // Stays 0 when the statement gives no row; the constructor ignores the value returned
        // while setting.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            rounds = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).toInt();
        sqlite3_finalize(s);
        sqlite3_close(db);
        return rounds;
    }
    // The default to restore on destruction.
    int previous_;
};

// An encrypted file's key is derived before the file is read: while it is, another user can take the
// file whole at once. The key derived so is the one the file is opened with, so no second
// derivation follows under the lock: the open goes through even when the library would derive
// another key from the password (other rounds, set once the key was derived).
TEST_F(DaoTest, AnEncryptedFilesKeyIsDerivedBeforeTheFileIsRead) {
    const QString path = makeCompany(QStringLiteral("tajna.db"), QStringLiteral("hasło"));
    QList<int> others;
    std::optional<LibraryRounds> otherRounds;
    // Runs after the key is derived and before the file is read: another connection with the
    // password must get an exclusive lock at once, and the rounds are then changed so that any
    // later derivation from the password would give a different key.
    dao::detail::keyDerivedHook() = [&](const QString& derivedFor) {
        EXPECT_EQ(derivedFor, path);
        sqlite3* other = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &other);
        sqlite3_key(other, "hasło", int(qstrlen("hasło")));
        // One SQLITE_OK in the list shows the hook ran exactly once and found the file free.
        others << sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // Set only after the other connection has closed, so that connection itself keyed with the
        // usual rounds.
        otherRounds.emplace(1000);
    };
    const int opened = errorOf([&] { open(path, {false, false, QStringLiteral("hasło")})->Close(); });
    // Hook and rounds are undone before the checks, so a failing check cannot leak them into other
    // tests.
    dao::detail::keyDerivedHook() = nullptr;
    otherRounds.reset();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(others, QList<int>{SQLITE_OK});

    // The key comes from the password and the file's first 1024 bytes; opening with it raw shows
    // the layer's key is the one the file is encrypted under.
    const QByteArray key = dao::detail::derivedKey(QStringLiteral("hasło"), bytes(path).left(1024));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    sqlite3_key(raw, key.constData(), int(key.size()));
    EXPECT_EQ(sqlite3_exec(raw, "SELECT count(*) FROM swgzb", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // A plain file's head gives an empty key.
    EXPECT_TRUE(dao::detail::derivedKey(QStringLiteral("hasło"), bytes(makeCompany())).isEmpty())
        << "a file without encryption has no salt";
}

// Writes through every path on a database opened read-only: 3027, and the file stays as it was.
void expectNoWrites(Database& db) {
    // Each write path, SQL statements and a dynaset's Edit, AddNew and Delete, must fail with
    // ErrReadOnly, and the recordset must say it is not updatable.
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('X')")); }), ErrReadOnly);
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("DELETE FROM swgzb")); }), ErrReadOnly);
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM swgzb"), RecordsetType::Dynaset);
    EXPECT_FALSE(rs->Updatable());
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), ErrReadOnly);
    EXPECT_EQ(errorOf([&] { rs->AddNew(); }), ErrReadOnly);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), ErrReadOnly);
    EXPECT_TRUE(db.ReadOnly());
}

TEST_F(DaoTest, ReadOnlyOpenRefusesWrites) {
    const QString path = makeCompany();
    const QByteArray before = bytes(path);
    // Read-only is refused writes whether the open is shared or exclusive.
    for (bool exclusive : {false, true}) {
        auto db = open(path, {exclusive, true, {}});
        expectNoWrites(*db);
        db->Close();
    }
    EXPECT_EQ(bytes(path), before);
}

TEST_F(DaoTest, FileTheSystemMakesReadOnlyRefusesWrites) {
    // Root can write files without write permission, so the check would prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    const QString path = makeCompany();
    // Read permission only, for everyone: the open below asks for write access and must still
    // refuse writes.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = bytes(path);
    auto db = open(path);
    expectNoWrites(*db);
    db->Close();
    EXPECT_EQ(bytes(path), before);
}

// A second process runs this test with the file to open; it prints the Jet number it got.
TEST(DaoChild, OpenAndReport) {
    const QString path = qEnvironmentVariable("ZELMOR_DAO_CHILD_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "only run as the second process of ExclusiveLock tests";
    OpenOptions options;
    options.exclusive = qEnvironmentVariable("ZELMOR_DAO_CHILD_EXCLUSIVE") == u"1";
    // errorOf gives 0 when the open and read go through; the number is printed as "RESULT n" for
    // the parent to parse.
    int n = errorOf([&] {
        auto ws = DBEngine::CreateWorkspace(QStringLiteral("child"));
        auto db = ws->OpenDatabase(path, options);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), RecordsetType::ForwardOnly);
        rs->Get(0);
        ws->Close();
    });
    // Flushed so the line reaches the pipe before the process ends.
    printf("RESULT %d\n", n);
    fflush(stdout);
}

// Runs this executable filtered to DaoChild.OpenAndReport: -1 when it does not finish within 30
// seconds, -2 when no RESULT line appears, otherwise the number printed, so "RESULT 0\n" gives 0.
int openInOtherProcess(const QString& path, bool exclusive) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELMOR_DAO_CHILD_FILE"), path);
    env.insert(QStringLiteral("ZELMOR_DAO_CHILD_EXCLUSIVE"), exclusive ? QStringLiteral("1") : QStringLiteral("0"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DaoChild.OpenAndReport")});
    if (!p.waitForFinished(30000)) return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("RESULT "));
    // at + 7 skips "RESULT ", which is 7 characters long.
    return at < 0 ? -2 : out.mid(at + 7).section(u'\n', 0, 0).trimmed().toInt();
}

TEST_F(DaoTest, ExclusiveOpenLocksOutOthersUntilClose) {
    const QString path = makeCompany();
    auto db = open(path, {true, false, {}});
    EXPECT_TRUE(db->Exclusive());
    // The holder itself works normally.
    db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Trzeci')"));
    for (bool exclusive : {false, true}) {
        // Inside this process and from another one, shared or exclusive, writable or read-only,
        // every open is refused while the exclusive one holds the file.
        EXPECT_EQ(errorOf([&] { open(path, {exclusive, false, {}}); }), ErrFileInUse);
        EXPECT_EQ(errorOf([&] { open(path, {exclusive, true, {}}); }), ErrFileInUse);
        EXPECT_EQ(openInOtherProcess(path, exclusive), ErrFileInUse);
    }
    // Closing releases the lock: both kinds of open now go through from another process.
    db->Close();
    EXPECT_EQ(openInOtherProcess(path, false), 0);
    EXPECT_EQ(openInOtherProcess(path, true), 0);
    auto again = open(path);
    auto rs = again->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), RecordsetType::ForwardOnly);
    // The company file's 2 rows plus the one inserted by the holder.
    EXPECT_EQ(rs->Get(0).toInt(), 3);
}

TEST_F(DaoTest, EncryptedFileIsUnreadableWithoutItsKey) {
    const QString path = makeCompany(QStringLiteral("enc.db"), QStringLiteral("sekret"));
    const QByteArray content = bytes(path);
    EXPECT_FALSE(content.contains("swbio"));  // table names would show in a plain file
    EXPECT_FALSE(content.startsWith("SQLite format 3"));

    sqlite3* raw = nullptr;
    // The open without a key succeeds; the first read of the schema is what fails.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    // Runs the sqlcipher command-line tool on the file with the script on its input and returns
    // everything it printed.
    auto cli = [&](const QString& script) {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {path});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    // The checks above need no tool, so they run before the skip.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) GTEST_SKIP() << "no sqlcipher tool";
    // Without the key the tool does not show the stored name; with it, it does.
    EXPECT_FALSE(cli(QStringLiteral("SELECT Nazwa FROM swgzb;\n")).contains(QStringLiteral("Stali")));
    EXPECT_TRUE(cli(QStringLiteral("PRAGMA key = 'sekret';\nSELECT Nazwa FROM swgzb;\n")).contains(QStringLiteral("Stali")));
    // None of the reads, with or without the key, changed the file.
    EXPECT_EQ(bytes(path), content);
}

}  // namespace
