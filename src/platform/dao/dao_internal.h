// Private to the database layer: the SQLite connection behind a Database and the helpers the
// recordsets share with it. sqlite3 types stay here, out of dao.h.
#pragma once

#include "platform/dao/busy.h"
#include "platform/dao/dao.h"
#include "platform/dao/reader.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace dao::detail {

class RecordsetImpl;

// Whole-file work (a password change to or from none, copies, compaction) writes a work copy
// named after its destination with this suffix and a random tail, then puts it in place.
inline constexpr const char* kWorkCopySuffix = ".work-";

// Called with the work copy's path once it holds the whole database, before it is checked and
// put in place. Tests use it to fail, damage or kill the operation half-way.
inline std::function<void(const QString& copy)>& workCopyHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// How long a statement waits for another user's lock before it fails: short work in general, and
// longer for a write transaction, which queues behind the other users' saves rather than failing.
inline constexpr int kWorkBusyMs = 3000;
inline constexpr int kWriteBusyMs = 20000;
// Makes `db` wait up to kWorkBusyMs or kWriteBusyMs for another user's lock, trying again every
// few milliseconds: SQLite's own timeout backs off to 100 ms between tries, so a save that met a
// few short reads in a row (the statistics counted in pieces) would sleep long past their end.
// kNoBusyWait: it tries once.
inline constexpr int kNoBusyWait = 0;
void busyWait(sqlite3* db, int ms);
// A reader's wait for another user's lock: up to kWorkBusyMs, given up as soon as it is stopped.
void readerBusyWait(sqlite3* db, ReaderStop* stop);

// What a write statement does, for telling the two foreign-key errors apart.
enum class WriteKind { Insert, Update, Delete, Other };

// One table's columns as the layer knows them: the catalogue merged with SQLite's own view.
struct TableInfo {
    TableDef def;
    QList<QString> defaults;     // SQLite default per column (SQL literal text), empty when none
    QList<int> pkColumns;        // indexes into def.fields, in key order
    bool hasRowid = true;
    bool fromCatalogue = false;  // false: facts guessed from the declared types
    int indexOf(const QString& column) const;  // -1 if none
};

// A value as SQLite stores it, without conversion (used for binding and the row cache).
struct RawValue {
    int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    qint64 i = 0;
    double d = 0;
    const char* p = nullptr;  // text (UTF-8) or blob bytes
    int n = 0;
};

RawValue rawFromColumn(sqlite3_stmt* stmt, int column);
// Reading: the raw value as the field's type says (see dao::Value). `typed` false: by storage class.
Value decodeValue(const RawValue& raw, DataType type, bool typed);

// Binding a parameter: bool -> -1/0, dates -> ISO text, QByteArray -> blob, invalid -> NULL.
void bindValue(sqlite3_stmt* stmt, int index, const Value& v);

// Writing to a column of a known type: the stored form, or DaoError 3421 when it does not convert.
Value toStoredForm(const Value& v, const FieldInfo& field);

// SQL text helpers.
QString rewriteJetSql(const QString& sql);
QString quoteIdentifier(const QString& name);
// The first keyword and (for INSERT/UPDATE/DELETE) the target table of a statement.
WriteKind classifyStatement(const QString& sql, QString* table);
bool hasTopLevelKeyword(const QString& sql, const QStringList& keywords);
bool startsWithSelect(const QString& sql, int* afterSelect);

class Connection;
// The program's hold on a file it has open, and the readers of that file (OpenReader): each
// connection of the program holds one from its open to its close, each reader one of its own. When
// the program's last goes, the file's readers are stopped and it waits until they are closed.
class FileUse;
std::shared_ptr<FileUse> useFile(const QString& path, const QString& password, const QByteArray& derivedKey);
// A reader's hold on `path`, with the key the program opened the file with and a reader's
// connection kept open, if any; throws ErrObjectClosed when the program has the file open no longer.
std::shared_ptr<FileUse> useAsReader(const QString& path, std::shared_ptr<ReaderStop> stop, QString* password,
                                     QByteArray* derivedKey, std::shared_ptr<Connection>* kept);
// A reader's connection its user let go of: kept for the next reader while the program has the
// file open, else closed; its hold goes.
void letGoOfReader(std::shared_ptr<Connection> reader);
// The file's key changed (a new password): what the readers opened after this are given.
void rekeyed(const QString& path, const QString& password, const QByteArray& derivedKey);
// The raw key (x'…') the encryption library derives from `password` for a file whose first bytes
// are `head` (its salt): PBKDF2-HMAC-SHA1 of 64 000 rounds, the library's own settings. Empty for a
// file without encryption or too short to hold a salt.
QByteArray derivedKey(const QString& password, const QByteArray& head);
// Called with the file's path when an encrypted open has derived its key, before the file is read
// (and so before its shared lock is taken). Tests use it to see that nothing holds the file then.
inline std::function<void(const QString&)>& keyDerivedHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
// Called when a transaction of the program's own (its outermost level, or a write alone) has been
// committed and its locks let go. Tests take the file there as another user would just after a save.
inline std::function<void()>& committedHook() {
    static std::function<void()> hook;
    return hook;
}
// Called between two pieces of the statistics' count with the counting connection, no lock of it
// held. Tests use it to write as another user meanwhile.
inline std::function<void(sqlite3*)>& statisticsPieceHook() {
    static std::function<void(sqlite3*)> hook;
    return hook;
}
// Called as the values a piece of the statistics' count read are added to the count, which takes
// the longer the more distinct values it has seen: with no lock of the counting connection held.
inline std::function<void()>& statisticsTallyHook() {
    static std::function<void()> hook;
    return hook;
}
// Makes the query planner's statistics of the tables that have none or have grown tenfold, without
// holding the write lock while counting; never fails.
void keepStatistics(Connection& c) noexcept;

// Registers PLCI, the Jet functions and Jet LIKE on a connection.
void registerFunctions(sqlite3* db);
void registerCollation(sqlite3* db);  // PLCI and Jet LIKE; part of registerFunctions

class Connection : public std::enable_shared_from_this<Connection> {
public:
    ~Connection();

    sqlite3* db = nullptr;
    QString path;
    bool readOnlyRequested = false;
    bool exclusive = false;
    bool encrypted = false;
    QByteArray passwordHash;  // SHA-256 of the key in use; the password itself is not kept
    int transactionLevel = 0;
    QSet<QString> parentSideTables;  // tables deleted from / updated in the open transaction
    std::vector<RecordsetImpl*> recordsets;
    std::shared_ptr<FileLock> lock;  // held from the open to the close
    std::shared_ptr<FileUse> use;    // likewise: the program's hold on the file, or a reader's
    QByteArray keyUsed;              // the key derivedKey gave that the file opened with, if any
    std::shared_ptr<ReaderStop> stop;  // a reader's: every statement looks at it

    // Opens and then removes the work copies a killed password change left beside the file.
    // `lock` false: the caller holds the file's lock already (whole-file operations).
    static std::shared_ptr<Connection> open(const QString& path, const OpenOptions& options, bool lock = true);
    // A read-only connection that takes no lock of the program's own and leaves other files alone
    // (see OpenReader).
    static std::shared_ptr<Connection> openReader(const QString& path, std::shared_ptr<ReaderStop> stop, int cacheKiB = 0);
    static std::shared_ptr<Connection> create(const QString& path, const QString& password);

    bool isOpen() const { return db != nullptr; }
    void ensureOpen() const;
    void close();
    bool fileReadOnly() const;

    // Prepares one statement; throws the Jet number for a bad text. The statement is owned by the
    // caller (sqlite3_finalize).
    sqlite3_stmt* prepare(const QString& sql);
    void bindAll(sqlite3_stmt* stmt, const Params& params, int first = 1);
    // Runs a statement that may write; maps failures to Jet numbers, leaving nothing changed.
    int runWrite(const QString& sql, const Params& params, WriteKind kind, const QString& table);
    // Runs a statement without results or parameters (PRAGMA, SAVEPOINT...).
    void exec(const char* sql);

    [[noreturn]] void fail(int rc, const QString& context = QString()) const;
    // The failure of a read: a file that stayed busy is 3262, told without speaking of a save.
    [[noreturn]] void failRead(int rc, const QString& context = QString()) const;
    // One step of a read. Under ReadsBeforeWrite, a first step that finds the file held whole
    // waits as a write does (beginWrite), the statement reset between rounds; else as any step.
    int stepRead(sqlite3_stmt* stmt);

    std::shared_ptr<const TableInfo> tableInfo(const QString& table);
    void invalidateCatalogue() { catalogue_.clear(); catalogueChecked_ = false; }
    // Forgets the tables read so far when the file's schema moved since (another program added a
    // column, say), and has SQLite read the new schema. Outside a transaction the look locks the
    // file once more: `inTransactionOnly` leaves it to the callers that need it there.
    void refreshCatalogue(bool inTransactionOnly = false);
    bool hasCatalogue();

    void beginTrans();
    void commitTrans();
    void rollback();
    // Whether a write outside a transaction should be one of its own: when someone is told of a
    // write's wait, so that it queues for the file and is told as a save is.
    bool writesAlone() const;

    void newPassword(const QString& oldPassword, const QString& newPassword);

private:
    // Takes the write lock, queueing behind the other users' saves for as long as kWriteBusyMs or
    // until whoever is told of the wait gives it up; the transaction then waits as long at its
    // commit for the other users' reads.
    void beginWrite();
    int foreignKeyNumber(WriteKind kind, const QString& table, const QString& sql, const Params& params);
    int deferredForeignKeyNumber();
    // `knownKey`: the key derivedKey gave for this file before, tried first. `stop`: a reader's.
    static std::shared_ptr<Connection> openChecked(const QString& path, const OpenOptions& options, bool lock,
                                                   const QByteArray& knownKey = {}, ReaderStop* stop = nullptr);
    // `derivedKey`: the key as derivedKey gives it, or empty for the library to derive it from
    // the password inside the first read.
    static std::shared_ptr<Connection> openFile(const QString& path, const OpenOptions& options, bool useKey,
                                                int busyMs, const QByteArray& derivedKey = {}, ReaderStop* stop = nullptr);
    // Throws ErrInterrupted for a reader that was stopped.
    void checkStopped() const;
    // A reader's connection from now on looks at `s`.
    void watch(std::shared_ptr<ReaderStop> s);

    QHash<QString, std::shared_ptr<const TableInfo>> catalogue_;
    bool catalogueChecked_ = false;
    bool hasCatalogue_ = false;
    int catalogueSchema_ = -1;  // the file's schema version when the catalogue was last refreshed
};

QByteArray hashPassword(const QString& password);

// The file a symbolic link names, or `path` itself: whole-file work replaces that file and leaves
// the link as it is.
QString fileBehind(const QString& path);
// The steps of every whole-file operation (copy.cpp). A new empty owner-only work copy beside
// `destination`, made once the leftovers of killed operations on it are gone; throws 3027
// (read-only folder), 3051 (no such folder) or 3146 (a full disk). It is locked until putInPlace or discardWorkCopy, so that it is never taken for a leftover.
QString newWorkCopy(const QString& destination);
// Removes a work copy that will not be put in place, and lets go of it.
void discardWorkCopy(const QString& workCopy);
// Removes from `folder` the work copies (of `destinationName` only, when given) that a killed
// operation left: files named exactly as newWorkCopy names them that no live operation holds.
void removeLeftoverWorkCopies(const QString& folder, const QString& destinationName = QString());
// The work copy attached to `c` as "zelmor_copy" under `key` (empty: no key).
void attachWorkCopy(Connection& c, const QString& workCopy, const QString& key);
// The whole database of `c` exported into the (empty) work copy under `key` (empty: no key).
void exportInto(Connection& c, const QString& workCopy, const QString& key);
// What can be read of the damaged database of `c`, table by table from the tables' own pages,
// written into the (empty) work copy under `key`, its indexes built anew from the rows copied.
// Appends to `lost` one line per table some of whose rows could not be read.
void salvageInto(Connection& c, const QString& workCopy, const QString& key, QStringList* lost);
// The hook called, then the work copy flushed to the disk and checked: it must open with `key`
// and pass a quick check (3343 otherwise).
void finishWorkCopy(const QString& workCopy, const QString& key);
// Renames the work copy over `destination` and flushes the folder; throws 3146 when it cannot.
void putInPlace(const QString& workCopy, const QString& destination);
QString msgOf(sqlite3* db);                    // the connection's last error text
// The text of a failure with the extended SQLite code `rc`: SQLite's own, or for a file that
// stayed busy for the whole wait, what that means to the user.
QString failureText(int rc, const QString& msg);
// The same for a read, which writes nothing.
QString readFailureText(int rc, const QString& msg);
int numberFor(int rc, const QString& message);  // Jet number of an extended SQLite code

}  // namespace dao::detail
