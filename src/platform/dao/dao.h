// The database layer: workspaces, databases, recordsets and table definitions over SQLite
// (SQLCipher), behaving as the program expects of a Jet/DAO engine. Nothing here exposes sqlite3
// types, so another backend can stand behind the same classes.
#pragma once

#include "platform/dao/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace dao {

// A field value. An invalid QVariant is Null; otherwise it holds bool (Yes/No), qint64 (Byte,
// Integer, Long, AutoNumber), dao::Currency (Currency), double (Double), QString (Text, Memo), QDate
// or QDateTime (Date/Time) or QByteArray (OLE Object).
using Value = QVariant;
inline Value Null() { return QVariant(); }
inline bool IsNull(const Value& v) { return !v.isValid(); }

// Jet error numbers the program's messages are keyed by.
enum ErrorNumber : int {
    ErrNoCurrentRecord = 3021,
    ErrDuplicateKey = 3022,
    ErrFileNotFound = 3024,
    ErrReadOnly = 3027,
    ErrWrongPassword = 3031,
    ErrFileInUse = 3045,
    ErrTextTooLong = 3163,
    ErrRelatedRecordsExist = 3200,
    ErrRelatedRecordMissing = 3201,
    ErrItemNotFound = 3265,          // unknown field or table name
    ErrTableLocked = 3261,           // a write waited in vain for another user's long operation
    ErrFileBusy = 3262,              // an open or a read waited in vain for it: nothing was written
    ErrRequiredNull = 3314,
    ErrZeroLength = 3315,
    ErrNotADatabase = 3343,
    ErrTypeConversion = 3421,
    ErrSyntax = 3075,                // syntax error in the SQL text
    ErrUpdateWithoutEdit = 3020,
    ErrInvalidOperation = 3219,
    ErrGeneric = 3146,               // any other engine failure
    ErrNoTransaction = 3034,         // CommitTrans without BeginTrans
    ErrCannotOpen = 3051,            // the file exists but cannot be opened (permissions)
    ErrNeedsRecovery = 3049,         // a crash left a journal that a read-only open cannot play back
    ErrInvalidBookmark = 3159,
    ErrFieldNotUpdatable = 3164,     // an expression or a column of another table
    ErrRecordDeleted = 3167,
    ErrDatabaseExists = 3204,
    ErrNotSupported = 3251,          // operation not available on this recordset type
    ErrObjectClosed = 3420,          // recordset or database already closed
    ErrInterrupted = 3059,           // a reader stopped from another thread (see OpenReader)
    ErrPasswordShared = 3621,        // NewPassword on a database not opened exclusively
};

struct DaoError : std::exception {
    int number = 0;
    QString source = QStringLiteral("DAO.Database");
    QString description;

    DaoError() = default;
    DaoError(int n, QString desc, QString src = QStringLiteral("DAO.Database"))
        : number(n), source(std::move(src)), description(std::move(desc)), what_(description.toUtf8()) {}
    const char* what() const noexcept override { return what_.constData(); }

private:
    QByteArray what_;
};

// DAO field type numbers (the catalogue's dao_type).
enum class DataType : int {
    Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5, Double = 7,
    Date = 8, Text = 10, LongBinary = 11, Memo = 12,
};

enum class RecordsetType {
    Dynaset,      // updatable when the query reads one table (or a join whose written columns
                  // belong to one table); sees its own AddNew rows after Requery
    Snapshot,     // read-only copy of the rows
    ForwardOnly,  // read-only, MoveNext only; cheapest for one pass
};

// Column facts from the catalogue (sys_columns) or, for computed columns, from the query.
struct FieldInfo {
    QString name;             // as the query names it
    QString sourceTable;      // base table, empty for an expression
    QString sourceField;      // base column, empty for an expression
    DataType type = DataType::Text;
    int size = 0;             // characters for Text
    bool required = false;
    bool allowZeroLength = false;
    bool autoIncrement = false;
    bool hasDefault = false;  // the table gives a new row a value when it leaves the field out
    QString validationText;
    int ordinal = 0;          // position in its table, from 1
};

struct TableDef {
    QString name;
    QList<FieldInfo> fields;  // in table order
    const FieldInfo* field(const QString& name) const;  // without regard to case; nullptr if none
};

class Database;
class Recordset;

// Positional parameters for `?` placeholders.
using Params = QList<Value>;

class Recordset {
public:
    virtual ~Recordset() = default;

    virtual bool IsEOF() const = 0;
    virtual bool IsBOF() const = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual void Move(int rows) = 0;
    // Number of rows reached so far (as DAO: exact after MoveLast; snapshots and dynasets may
    // count all rows on first ask).
    virtual int RecordCount() = 0;
    virtual int AbsolutePosition() const = 0;  // 0-based, -1 when there is no current row

    // Fields: names compared without regard to case; an unknown name throws 3265.
    virtual int FieldCount() const = 0;
    virtual const FieldInfo& Field(int index) const = 0;
    virtual int FieldIndex(const QString& name) const = 0;  // -1 when unknown
    virtual Value Get(int index) const = 0;
    virtual Value Get(const QString& name) const = 0;
    virtual void Set(int index, const Value& v) = 0;
    virtual void Set(const QString& name, const Value& v) = 0;
    // Takes field `name` back out of the edit in progress: Update leaves it as it is stored (a new
    // row gets its table's default).
    virtual void KeepStored(const QString& name) = 0;
    Value operator[](const QString& name) const { return Get(name); }

    // Long values in pieces: GetChunk reads up to `size` bytes from `offset`; AppendChunk appends
    // to the field's value in the current edit buffer.
    virtual QByteArray GetChunk(const QString& name, qint64 offset, qint64 size) const = 0;
    virtual void AppendChunk(const QString& name, const QByteArray& data) = 0;
    virtual qint64 FieldSize(const QString& name) const = 0;  // bytes of a long value

    // Editing: checks Required, AllowZeroLength, text size and type against the catalogue on
    // Update and raises the Jet numbers; after Update of an AddNew the AutoNumber can be read.
    virtual bool Updatable() const = 0;
    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void Update() = 0;
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;
    enum class EditMode { None, InProgress, Add };
    virtual EditMode GetEditMode() const = 0;

    // Bookmarks identify a row for the life of the recordset.
    virtual QByteArray Bookmark() const = 0;
    virtual void SetBookmark(const QByteArray& b) = 0;

    // FindFirst/FindNext with a condition evaluated in SQL over this recordset's rows; NoMatch
    // tells whether a row was found (the position is unchanged when not).
    virtual bool FindFirst(const QString& condition, const Params& params = {}) = 0;
    virtual bool FindNext(const QString& condition, const Params& params = {}) = 0;
    virtual bool NoMatch() const = 0;

    virtual void Requery() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// Closes `rs` when it is open, swallowing a failure: for clean-up paths whose own error is
// already on its way.
inline void CloseQuietly(std::unique_ptr<Recordset>& rs) {
    try {
        if (rs && rs->IsOpen()) rs->Close();
    } catch (...) {
    }
}

class Database {
public:
    virtual ~Database() = default;

    virtual std::unique_ptr<Recordset> OpenRecordset(const QString& sql,
                                                     RecordsetType type = RecordsetType::Dynaset,
                                                     const Params& params = {}) = 0;
    // Runs one statement (INSERT, UPDATE, DELETE, ...); returns the rows affected.
    virtual int Execute(const QString& sql, const Params& params = {}) = 0;
    virtual qint64 LastInsertId() const = 0;

    virtual QList<TableDef> TableDefs() = 0;           // every table but the catalogue
    virtual std::optional<TableDef> GetTableDef(const QString& name) = 0;

    // Changes the database password; only on a database opened exclusively.
    virtual void NewPassword(const QString& oldPassword, const QString& newPassword) = 0;

    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString Name() const = 0;  // the file path
    virtual bool ReadOnly() const = 0;
    virtual bool Exclusive() const = 0;
    virtual int OpenRecordsetCount() const = 0;

    // Transactions of this database alone (the workspace's run over all its databases). Nested
    // calls nest as DAO does (savepoints).
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;
    virtual int TransactionLevel() const = 0;
};

struct OpenOptions {
    bool exclusive = false;
    bool readOnly = false;
    QString password;  // empty: the file is not encrypted
};

class Workspace {
public:
    virtual ~Workspace() = default;
    // Opens an existing file; never creates one (3024 when missing). The connect text of the
    // original (";pwd=secret;") is accepted by ParseConnect.
    virtual std::shared_ptr<Database> OpenDatabase(const QString& path, const OpenOptions& options) = 0;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;
    virtual void Close() = 0;  // closes every database opened in it
    virtual QString Name() const = 0;
    virtual QList<std::shared_ptr<Database>> Databases() const = 0;
};

// The engine: creates workspaces and keeps them in creation order.
namespace DBEngine {
std::shared_ptr<Workspace> CreateWorkspace(const QString& name, const QString& user = QStringLiteral("admin"),
                                           const QString& password = QString());
QList<std::shared_ptr<Workspace>> Workspaces();
void CloseAllWorkspaces();  // in index order, first to last

// Creates a new empty database file (only the creator calls this); fails if the file exists.
std::shared_ptr<Database> CreateDatabase(const QString& path, const QString& password = QString());

// Whole-file operations on closed databases. Each writes its result under a work name in the
// destination's folder (owner-only from the first byte), flushes it to the disk, checks that it
// opens with the key and is sound, and only then renames it over `destination`: when anything
// fails, `destination` and `source` are as they were and no work file is left. A destination
// that exists must not be open anywhere (3045); the same path as the source is allowed.
// Failures: 3024 source missing, 3031 wrong password, 3343 not a database, 3045 in use,
// 3027 destination folder read-only, 3051 destination cannot be made, 3146 anything else (a full
// disk among them), each with a description the error report can show.
//
// A compacted copy: the engine's export into a new file, with the source's key (none for a plain
// source) and the program's collation.
void CompactDatabase(const QString& source, const QString& destination, const QString& password);
// The same, written under `destinationPassword` (empty: without encryption) whatever the
// source's key: a file taken over from elsewhere gets the key of the database it replaces.
void CompactDatabaseAs(const QString& source, const QString& destination, const QString& password,
                       const QString& destinationPassword);
// A byte-for-byte copy (the same key, the same pages); the source must open with `password`.
void CopyDatabase(const QString& source, const QString& destination, const QString& password);
// CompactDatabase of `path` in its own place that keeps the file as it was under `kept` (replaced
// when it exists): the same file under a second name, made as the compacted file takes its place,
// so nothing is copied; a file system without such names gets a CopyDatabase copy at that moment.
// `kept` must lie on the file system of `path` (OnOneFileSystem). When the compaction fails,
// `path` is as it was and there is no `kept`.
void CompactDatabaseKeeping(const QString& path, const QString& kept, const QString& password);
// Whether the file `path` and the folder `folder` lie on one file system.
bool OnOneFileSystem(const QString& path, const QString& folder);
// What a file is by its first bytes: a database without encryption (SQLite's own header), one
// with encryption (whole pages of what looks random), or neither (missing, empty, text...). A
// plain file opens whatever password is given, so only its header tells it from an encrypted one.
enum class FileForm { NotADatabase, Plain, Encrypted };
FileForm FormOf(const QString& path);
// Removes from `folder` the work copies that a killed operation left there (database-sized, and
// maybe without encryption). A work copy that an operation running now, in any process, is still
// writing stays: each holds a lock on its copy, which the system drops when the process dies.
void RemoveLeftoverWorkCopies(const QString& folder);
// What an integrity check of the database finds (PRAGMA integrity_check and the foreign-key
// check), one finding per line; empty when it is sound. Throws the open's failures.
QStringList CheckDatabase(const QString& path, const QString& password);
// Stands in for the engine's repair: checks the file and, when anything was found, rebuilds it
// in place from what can be read of its tables (indexes and free pages are made anew) and checks
// it again. Returns, first, one line per table some of whose rows could not be read (they are not
// in the rebuilt file), then what the first check found; throws 3343 when the rebuilt file is
// still not sound (the file is then the rebuilt one, which is never worse than the damaged one).
QStringList RepairDatabase(const QString& path, const QString& password);
// Told about every tenth of a second while an open waits for another user's long operation on
// `path`, with the milliseconds waited; false gives the open up (3262). Told once more with -1 when
// the wait is over, whatever its end. Unset, an open waits its whole time without a word.
using OpenWait = std::function<bool(const QString& path, int waitedMs)>;
// Returns the one set before.
OpenWait SetOpenWait(OpenWait wait);

}  // namespace DBEngine

// Whether another copy of the program has a database open. SQLite keeps no lock while a
// connection is idle, so each open connection holds an advisory lock of its own on a companion
// file (the database's path + "-lock"): shared for an ordinary open, exclusive for an exclusive
// open and for the whole-file commands (copy, compaction, repair, restore, rename). A lock that
// another holder prevents is refused at once with 3045. Within one process the holders are
// counted: connections opened while this process holds the exclusive lock are its own and are
// let in, while an exclusive lock is refused when a connection of this process has the file open.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    // `make` false: a database without a lock file (one never opened by a connection) is not
    // locked, and no lock file is made for it (work copies, backups).
    FileLock(const QString& databasePath, Mode mode, bool make = true);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    Mode mode() const { return mode_; }
    // Whether this process holds the file exclusively, through this holder or another of its own.
    bool heldExclusively() const;

    struct Entry;

private:
    std::shared_ptr<Entry> entry_;
    Mode mode_;
};
// The companion file that FileLock locks.
QString LockFilePath(const QString& databasePath);

// ";pwd=secret;" -> "secret"; any other connect text gives the empty password.
QString ParseConnect(const QString& connect);

// Polish collation and Jet-style comparison, shared with code that sorts outside SQL.
int PolishCompare(const QString& a, const QString& b);  // case-insensitive, Polish alphabet order
bool JetLike(const QString& text, const QString& pattern);  // * ? # [..] [!..], Polish case folding

// Company data and settings are the user's alone. MakePrivateFolder creates every missing level
// of `folder` readable by its owner only (levels already there keep their rights); true when the
// folder is there afterwards. CreatePrivateFile makes a new empty file readable and writable by
// its owner only from its first byte; false when it exists already or cannot be made.
bool MakePrivateFolder(const QString& folder);
bool CreatePrivateFile(const QString& path);

// A checked SQL identifier (table or column name): letters, digits and underscore only;
// throws DaoError 3265 otherwise.
QString Identifier(const QString& name);

// Where `keyword` first stands in `sql` as a whole word of the statement itself (not inside a
// quoted text, a bracketed name or parentheses), with its letter case; -1 when it does not.
int KeywordPosition(const QString& sql, const QString& keyword);

// RAII transaction on a database: rolls back unless committed.
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db) : db_(db) { db_.BeginTrans(); }
    ~TransactionGuard() {
        if (!done_) {
            try { db_.Rollback(); } catch (...) {}
        }
    }
    void Commit() { db_.CommitTrans(); done_ = true; }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace dao
