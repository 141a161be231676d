// The SQLite connection behind a Database: opening with the checks Jet made, error numbers and
// writes that leave nothing behind when they fail.
#include "platform/dao/dao_internal.h"
#include "platform/dao/recordset_impl.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

namespace dao::detail {

namespace {

// An open under this process's own exclusive lock finds the file busy only when a connection
// opened exclusively holds it: that is reported soon. Any other open waits for the other users'
// commits as a save does.
constexpr int kOpenBusyMs = 300;
constexpr int kOpenWaitStepMs = 100;
// A connection's page cache, at most (see openChecked).
constexpr int kCacheKiB = 32768;

// The engine keeps no count of the memory it takes: nothing here asks for it, and the count is
// kept under one lock of the whole process, which two threads reading the file at once (an order's
// sort and the walk beside it) would otherwise take by turns at every allocation. Set before the
// engine starts, at the program's start-up.
const int memoryUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Set at start-up, before other threads open files.
DBEngine::OpenWait& openWait() {
    static DBEngine::OpenWait wait;
    return wait;
}

// An open waiting for another user's long operation: as long as its time allows and whoever is
// told of the wait lets it.
struct OpenWaiting {
    QString path;
    int limitMs = 0;
    QElapsedTimer since;
    bool told = false;

    static int handler(void* self, int) {
        auto* w = static_cast<OpenWaiting*>(self);
        if (!w->since.isValid()) w->since.start();
        const int waited = int(w->since.elapsed());
        if (waited >= w->limitMs) return 0;
        if (const DBEngine::OpenWait& tell = openWait()) {
            w->told = true;
            if (!tell(w->path, waited)) return 0;
        }
        sqlite3_sleep(std::min(kOpenWaitStepMs, w->limitMs - waited));
        return 1;
    }
    ~OpenWaiting() {
        if (told) {
            if (const DBEngine::OpenWait& tell = openWait()) tell(path, -1);
        }
    }
};

// A reader stopped from another thread gives up its statement, or its wait for a lock, at once.
void watchStop(sqlite3* db, ReaderStop* stop) {
    sqlite3_progress_handler(db, 1000, [](void* s) { return static_cast<ReaderStop*>(s)->stopped ? 1 : 0; }, stop);
    readerBusyWait(db, stop);
}

}  // namespace

QString readFailureText(int rc, const QString& msg) {
    if ((rc & 0xff) != SQLITE_BUSY) return msg;
    return QStringLiteral("Plik bazy danych jest zajęty przez długą operację innego użytkownika. Nie udało się "
                          "odczytać danych: spróbuj ponownie za chwilę. (%1)")
        .arg(msg);
}

QString msgOf(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(); }

int numberFor(int rc, const QString& msg) {
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE: case SQLITE_CONSTRAINT_PRIMARYKEY: case SQLITE_CONSTRAINT_ROWID:
        return ErrDuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL: return ErrRequiredNull;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return ErrRelatedRecordMissing;
    default: break;
    }
    switch (rc & 0xff) {
    case SQLITE_READONLY: return ErrReadOnly;
    case SQLITE_BUSY: case SQLITE_LOCKED: return ErrTableLocked;
    case SQLITE_NOTADB: case SQLITE_CORRUPT: return ErrNotADatabase;
    case SQLITE_CANTOPEN: return ErrCannotOpen;
    case SQLITE_MISMATCH: return ErrTypeConversion;
    case SQLITE_INTERRUPT: return ErrInterrupted;
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1StringView("no such table")) || msg.startsWith(QLatin1StringView("no such column")))
            return ErrItemNotFound;
        if (msg.contains(QLatin1StringView("syntax error")) || msg.startsWith(QLatin1StringView("unrecognized token")) ||
            msg.startsWith(QLatin1StringView("incomplete input")))
            return ErrSyntax;
        return ErrGeneric;
    default: return ErrGeneric;
    }
}

QString failureText(int rc, const QString& msg) {
    if ((rc & 0xff) != SQLITE_BUSY) return msg;
    return WriteBusyText() + QStringLiteral(" (%1)").arg(msg);
}

namespace {

bool isPlainSqliteHeader(const QByteArray& head) {
    return head.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

// The first bytes and the size of a file, read through SQLite's own file layer: closing a
// descriptor would drop every lock this process holds on the file (POSIX), and SQLite's layer
// knows to keep it open while another connection here holds one.
bool readHead(const QString& path, QByteArray* head, qint64* size) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return false;
    std::vector<char> mem(size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(mem.data());
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    int outFlags = 0;
    if (vfs->xOpen(vfs, native.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &outFlags) != SQLITE_OK)
        return false;
    sqlite3_int64 n = 0;
    bool ok = file->pMethods->xFileSize(file, &n) == SQLITE_OK;
    if (ok) {
        head->resize(int(std::min<sqlite3_int64>(n, 1024)));
        ok = head->isEmpty() || file->pMethods->xRead(file, head->data(), int(head->size()), 0) == SQLITE_OK;
        *size = n;
    }
    file->pMethods->xClose(file);
    return ok;
}

// Valid UTF-8 without control characters: random (encrypted) bytes practically never are.
bool looksLikeText(const QByteArray& head) {
    for (char c : head)
        if (quint8(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
    return QUtf8StringView(head).isValidUtf8();
}

// A file SQLite cannot read: encrypted (wrong or no key) or not a database at all. Encrypted
// files are whole pages of random bytes; text, odd sizes and damaged plain files are not.
int unreadableNumber(const QString& path) {
    QByteArray head;
    qint64 size = 0;
    if (!readHead(path, &head, &size)) return ErrCannotOpen;
    if (isPlainSqliteHeader(head)) return ErrNotADatabase;
    if (size == 0 || size % 512 != 0) return ErrNotADatabase;
    if (looksLikeText(head)) return ErrNotADatabase;
    return ErrWrongPassword;
}

// A plain file whose size is not a whole number of its pages has lost its end.
bool plainFileTruncated(const QByteArray& head, qint64 size) {
    if (!isPlainSqliteHeader(head) || head.size() < 18) return false;
    int pageSize = (quint8(head[16]) << 8) | quint8(head[17]);
    if (pageSize == 1) pageSize = 65536;
    return pageSize < 512 || size % pageSize != 0;
}

// Whether `key` decrypts the first page of the file: a file that then cannot be read is damaged,
// not encrypted under another password.
bool keyOpensFirstPage(const QString& path, const QString& key) {
    sqlite3* db = nullptr;
    bool opens = false;
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        const QByteArray k = key.toUtf8();
        sqlite3_key(db, k.constData(), int(k.size()));
        sqlite3_stmt* s = nullptr;
        opens = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return opens;
}

// `damaged`: a file of the program's that cannot be read (3343), with the way to its repair.
void throwOpen(int number, const QString& path, const QString& detail = QString(), bool damaged = false) {
    QString text;
    if (damaged) number = ErrNotADatabase;
    switch (number) {
    case ErrFileBusy:
        text = QStringLiteral("Plik '%1' jest zajęty przez długą operację innego użytkownika. Spróbuj otworzyć go "
                              "ponownie za chwilę.")
                   .arg(path);
        break;
    case ErrFileNotFound: text = QStringLiteral("Nie można odnaleźć pliku '%1'.").arg(path); break;
    case ErrWrongPassword: text = QStringLiteral("Nieprawidłowe hasło."); break;
    case ErrFileInUse:
        text = QStringLiteral("Plik '%1' jest już używany przez innego użytkownika.").arg(path);
        break;
    case ErrNotADatabase:
        text = damaged ? QStringLiteral("Plik bazy danych '%1' jest uszkodzony. Spróbuj go naprawić (menu Baza, "
                                        "polecenie Napraw...) lub odtwórz bazę z kopii.")
                                 .arg(path)
                       : QStringLiteral("Nierozpoznany format bazy danych '%1'.").arg(path);
        break;
    case ErrCannotOpen: text = QStringLiteral("Nie można otworzyć pliku '%1'.").arg(path); break;
    case ErrNeedsRecovery:
        text = QStringLiteral("Plik bazy danych '%1' nie został poprawnie zamknięty i wymaga odtworzenia: otwórz go "
                              "najpierw raz z prawem zapisu (nie tylko do odczytu).")
                   .arg(path);
        break;
    default: text = QStringLiteral("Nie można otworzyć bazy danych '%1'.").arg(path); break;
    }
    if (!detail.isEmpty()) text += QStringLiteral(" (%1)").arg(detail);
    throw DaoError(number, text);
}

}  // namespace

QByteArray hashPassword(const QString& password) {
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

int TableInfo::indexOf(const QString& column) const {
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Connection::~Connection() { close(); }

void Connection::ensureOpen() const {
    if (!db) throw DaoError(ErrObjectClosed, QStringLiteral("Baza danych jest zamknięta."));
}

void Connection::close() {
    if (db) {
        // Recordsets unregister themselves while closing.
        while (!recordsets.empty()) recordsets.back()->Close();
        sqlite3_close_v2(db);
        db = nullptr;
        transactionLevel = 0;
        lock.reset();
    }
    // The program's last connection to the file waits here for its readers to close.
    use.reset();
}

void Connection::checkStopped() const {
    if (stop && stop->stopped) throw DaoError(ErrInterrupted, QStringLiteral("Odczyt został przerwany."));
}

bool Connection::fileReadOnly() const { return db && sqlite3_db_readonly(db, "main") == 1; }

void Connection::exec(const char* sql) {
    ensureOpen();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : msgOf(db);
        sqlite3_free(err);
        const int ext = sqlite3_extended_errcode(db);
        throw DaoError(numberFor(ext, msg), failureText(ext, msg));
    }
}

void Connection::fail(int rc, const QString& context) const {
    checkStopped();
    const QString msg = msgOf(db);
    QString text = failureText(rc, msg);
    if (!context.isEmpty()) text += QStringLiteral(" [%1]").arg(context);
    throw DaoError(numberFor(rc, msg), text);
}

void Connection::failRead(int rc, const QString& context) const {
    checkStopped();
    if ((rc & 0xff) != SQLITE_BUSY) fail(rc, context);
    QString text = readFailureText(rc, msgOf(db));
    if (!context.isEmpty()) text += QStringLiteral(" [%1]").arg(context);
    throw DaoError(ErrFileBusy, text);
}

sqlite3_stmt* Connection::prepare(const QString& sql) {
    ensureOpen();
    checkStopped();
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(sqlite3_extended_errcode(db), sql);
    }
    if (tail && *tail) {
        // Only blanks, semicolons and comments may follow the one statement.
        sqlite3_stmt* next = nullptr;
        const int rc2 = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
        const bool more = rc2 != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            sqlite3_finalize(stmt);
            throw DaoError(ErrSyntax, QStringLiteral("Dozwolona jest jedna instrukcja SQL [%1]").arg(sql));
        }
    }
    if (!stmt) throw DaoError(ErrSyntax, QStringLiteral("Pusta instrukcja SQL."));
    return stmt;
}

void Connection::bindAll(sqlite3_stmt* stmt, const Params& params, int first) {
    const int count = sqlite3_bind_parameter_count(stmt);
    if (first - 1 + params.size() > count)
        throw DaoError(ErrGeneric, QStringLiteral("Za dużo parametrów (%1, instrukcja ma %2).")
                                       .arg(params.size()).arg(count - first + 1));
    for (int i = 0; i < params.size(); ++i) bindValue(stmt, first + i, params[i]);
}

int Connection::runWrite(const QString& sql, const Params& params, WriteKind kind, const QString& table) {
    if (kind != WriteKind::Other && writesAlone()) {
        beginTrans();
        try {
            const int changes = runWrite(sql, params, kind, table);
            commitTrans();
            return changes;
        } catch (...) {
            rollback();
            throw;
        }
    }
    sqlite3_stmt* stmt = prepare(sql);
    try {
        bindAll(stmt, params);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    const int ext = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    const QString msg = msgOf(db);
    const int changes = sqlite3_changes(db);
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (ext == SQLITE_CONSTRAINT_FOREIGNKEY) {
            const int n = foreignKeyNumber(kind, table, sql, params);
            throw DaoError(n, QStringLiteral("%1 [%2]").arg(msg, sql));
        }
        throw DaoError(numberFor(ext, msg), QStringLiteral("%1 [%2]").arg(failureText(ext, msg), sql));
    }
    if (readOnly) return 0;
    if (transactionLevel > 0 && (kind == WriteKind::Update || kind == WriteKind::Delete))
        parentSideTables.insert(table.toLower());
    return changes;
}

// A foreign key failed: a delete or a parent's key change leaves children without their row
// (3200); an insert or a child's change points at a missing row (3201). For an UPDATE, run it
// again with the check deferred and see whether its own table now has orphans.
int Connection::foreignKeyNumber(WriteKind kind, const QString& table, const QString& sql, const Params& params) {
    if (kind == WriteKind::Delete) return ErrRelatedRecordsExist;
    if (kind != WriteKind::Update || table.isEmpty()) return ErrRelatedRecordMissing;
    int number = ErrRelatedRecordsExist;
    // Outside a transaction a savepoint would commit on release and touch the file: use a
    // transaction that is rolled back instead.
    const bool own = sqlite3_get_autocommit(db) != 0;
    try {
        exec(own ? "BEGIN" : "SAVEPOINT zelmor_fk_probe");
        exec("PRAGMA defer_foreign_keys = ON");
        sqlite3_stmt* stmt = prepare(sql);
        bindAll(stmt, params);
        while (sqlite3_step(stmt) == SQLITE_ROW) {}
        sqlite3_finalize(stmt);
        sqlite3_stmt* check = prepare(QStringLiteral("PRAGMA foreign_key_check(%1)").arg(quoteIdentifier(table)));
        if (sqlite3_step(check) == SQLITE_ROW) number = ErrRelatedRecordMissing;
        sqlite3_finalize(check);
    } catch (const DaoError&) {
    }
    if (own) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(db, "ROLLBACK TO zelmor_fk_probe", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE zelmor_fk_probe", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
    }
    return number;
}

// A deferred key failed at COMMIT: if the orphans' parent table lost or changed rows in this
// transaction it is a delete/renumber of a parent (3200), otherwise a child's missing row (3201).
int Connection::deferredForeignKeyNumber() {
    int number = ErrRelatedRecordMissing;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &check, nullptr) == SQLITE_OK) {
        while (sqlite3_step(check) == SQLITE_ROW) {
            const auto* parent = reinterpret_cast<const char*>(sqlite3_column_text(check, 2));
            if (parent && parentSideTables.contains(QString::fromUtf8(parent).toLower())) {
                number = ErrRelatedRecordsExist;
                break;
            }
        }
    }
    sqlite3_finalize(check);
    return number;
}

// --- opening ---------------------------------------------------------------------------------

QByteArray derivedKey(const QString& password, const QByteArray& head) {
    constexpr int kSalt = 16, kKey = 32, kRounds = 64000;
    if (head.size() < kSalt || isPlainSqliteHeader(head)) return {};
    const QByteArray pass = password.toUtf8();
    unsigned char key[kKey];
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(head.constData()),
                               kSalt, kRounds, kKey, key) != 1)
        return {};
    return "x'" + QByteArray(reinterpret_cast<const char*>(key), kKey).toHex() + "'";
}

std::shared_ptr<Connection> Connection::openFile(const QString& path, const OpenOptions& options, bool useKey,
                                                 int busyMs, const QByteArray& derivedKey, ReaderStop* stop) {
    auto c = std::shared_ptr<Connection>(new Connection);
    c->path = path;
    c->readOnlyRequested = options.readOnly;
    c->exclusive = options.exclusive;
    c->encrypted = useKey;
    c->passwordHash = hashPassword(useKey ? options.password : QString());

    // Never SQLITE_OPEN_CREATE: a missing file must stay missing.
    // A connection is used by one thread at a time: no per-call mutex.
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    int rc = sqlite3_open_v2(native.constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(c->db);
        c->db = nullptr;
        throwOpen(ErrCannotOpen, path);
    }
    sqlite3_extended_result_codes(c->db, 1);
    if (useKey) {
        const QByteArray key = derivedKey.isEmpty() ? options.password.toUtf8() : derivedKey;
        sqlite3_key(c->db, key.constData(), int(key.size()));
    }
    registerFunctions(c->db);
    OpenWaiting waiting;
    waiting.path = path;
    waiting.limitMs = busyMs;
    if (stop) {
        watchStop(c->db, stop);
    } else if (busyMs > kOpenBusyMs) {
        sqlite3_busy_handler(c->db, &OpenWaiting::handler, &waiting);
    } else {
        sqlite3_busy_timeout(c->db, busyMs);
    }

    bool damaged = false;
    auto failOpen = [&](int number) {
        const QString detail = msgOf(c->db);
        c->close();
        if (stop && stop->stopped) throw DaoError(ErrInterrupted, QStringLiteral("Odczyt został przerwany."));
        throwOpen(number, path, detail, damaged);
    };
    auto openNumber = [&](int code) {
        switch (code & 0xff) {
        case SQLITE_BUSY: case SQLITE_LOCKED: return int(busyMs > kOpenBusyMs ? ErrFileBusy : ErrFileInUse);
        case SQLITE_NOTADB: {
            // SQLite's own header that it refuses, or a first page the password decrypts: damage.
            const int number = unreadableNumber(path);
            QByteArray head;
            qint64 size = 0;
            damaged = (number == ErrWrongPassword && useKey && keyOpensFirstPage(path, options.password)) ||
                      (number == ErrNotADatabase && readHead(path, &head, &size) && isPlainSqliteHeader(head));
            return number;
        }
        case SQLITE_CORRUPT: damaged = true; return int(ErrNotADatabase);
        case SQLITE_CANTOPEN: case SQLITE_PERM: case SQLITE_AUTH: return int(ErrCannotOpen);
        case SQLITE_READONLY:
            // A crash left a journal to play back, which a read-only open may not do.
            if (code == SQLITE_READONLY_ROLLBACK) return int(ErrNeedsRecovery);
            return int(ErrNotADatabase);
        default: return int(ErrNotADatabase);
        }
    };

    if (options.exclusive && sqlite3_exec(c->db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOpen(openNumber(sqlite3_extended_errcode(c->db)));

    // Reading the schema proves the key and the format (and, exclusive, takes the shared lock).
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(c->db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(probe);
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) failOpen(openNumber(sqlite3_extended_errcode(c->db)));

    if (sqlite3_exec(c->db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOpen(openNumber(sqlite3_extended_errcode(c->db)));
    // Memory budget of one connection: a page cache of up to 32 MiB (SQLite's default is 2 MiB, which
    // a sorted list of 100 000 rows overflows many times), and up to 256 MiB of the file mapped for
    // reading, which is address space the kernel pages in and out, not memory the program holds; an
    sqlite3_exec(c->db, ("PRAGMA cache_size = " + QByteArray::number(-kCacheKiB)).constData(), nullptr, nullptr, nullptr);
    // A reader, kept for the next while the file is open, reads through its cache alone: a mapping
    // of its own would count the pages it read again in the program's memory, beside the file's.
    sqlite3_exec(c->db, stop ? "PRAGMA mmap_size = 0" : "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);

    if (options.exclusive && !c->fileReadOnly()) {
        if (sqlite3_exec(c->db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            failOpen(openNumber(sqlite3_extended_errcode(c->db)));
        // Taking the write lock once keeps it until close in EXCLUSIVE locking mode.
        rc = sqlite3_exec(c->db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) failOpen(openNumber(sqlite3_extended_errcode(c->db)));
        rc = sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) failOpen(openNumber(sqlite3_extended_errcode(c->db)));
    }
    if (!stop) busyWait(c->db, kWorkBusyMs);
    return c;
}

// Work copies a killed password change, copy or compaction left behind: they may hold the data
// without encryption.
void removeLeftoverCopies(const QString& path) {
    const QFileInfo info(fileBehind(path));
    removeLeftoverWorkCopies(info.absolutePath(), info.fileName());
}

std::shared_ptr<Connection> Connection::open(const QString& path, const OpenOptions& options, bool lock) {
    auto c = openChecked(path, options, lock);
    removeLeftoverCopies(path);
    c->use = useFile(path, options.password, c->keyUsed);
    return c;
}

std::shared_ptr<Connection> Connection::openReader(const QString& path, std::shared_ptr<ReaderStop> stop, int cacheKiB) {
    QString password;
    QByteArray key;
    std::shared_ptr<Connection> c;
    auto use = useAsReader(path, stop, &password, &key, &c);
    if (c)
        c->watch(stop);
    else
        c = openChecked(path, OpenOptions{false, true, password}, false, key, stop.get());
    // A kept reader's cache is bounded anew for each use: a smaller bound lets go of the pages
    // beyond it, the usual one lets the cache grow back.
    const QByteArray cache = "PRAGMA cache_size = " + QByteArray::number(-(cacheKiB > 0 ? cacheKiB : kCacheKiB));
    sqlite3_exec(c->db, cache.constData(), nullptr, nullptr, nullptr);
    c->use = std::move(use);
    c->stop = std::move(stop);
    return c;
}

void Connection::watch(std::shared_ptr<ReaderStop> s) {
    stop = std::move(s);
    watchStop(db, stop.get());
}

std::shared_ptr<Connection> Connection::openChecked(const QString& path, const OpenOptions& options, bool takeLock,
                                                    const QByteArray& knownKey, ReaderStop* stop) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) throwOpen(ErrFileNotFound, path);
    // SQLite takes an empty file for an empty database and would write into it.
    if (info.size() == 0) throwOpen(ErrNotADatabase, path);
    QByteArray head;
    qint64 size = 0;
    if (readHead(path, &head, &size) && plainFileTruncated(head, size)) throwOpen(ErrNotADatabase, path);
    // Another copy of the program holding the file is known at once, idle or not.
    std::shared_ptr<FileLock> lock;
    if (takeLock)
        lock = std::make_shared<FileLock>(path, options.exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared);
    // Busy under this process's own exclusive lock: a connection of its own opened exclusively.
    const int busyMs = !lock || lock->heldExclusively() ? kOpenBusyMs : kWriteBusyMs;
    std::shared_ptr<Connection> c;
    if (options.password.isEmpty()) {
        c = openFile(path, options, false, busyMs, {}, stop);
    } else {
        const auto refused = [](const DaoError& e) { return e.number == ErrNotADatabase || e.number == ErrWrongPassword; };
        if (!knownKey.isEmpty()) {
            // The key derived for this file when the program opened it, which a reader reuses.
            try {
                c = openFile(path, options, true, busyMs, knownKey, stop);
                c->keyUsed = knownKey;
                c->lock = std::move(lock);
                return c;
            } catch (const DaoError& e) {
                if (!refused(e)) throw;
            }
        }
        // Derived before the file is locked: the library would derive it inside the first read,
        // under the shared lock that holds every other user's commit meanwhile.
        const QByteArray key = derivedKey(options.password, head);
        if (keyDerivedHook()) keyDerivedHook()(path);
        if (stop && stop->stopped) throw DaoError(ErrInterrupted, QStringLiteral("Odczyt został przerwany."));
        try {
            try {
                c = openFile(path, options, true, busyMs, key, stop);
                c->keyUsed = key;
            } catch (const DaoError& e) {
                // A file keyed with other settings: the library derives its key from the password.
                if (key.isEmpty() || !refused(e)) throw;
                c = openFile(path, options, true, busyMs, {}, stop);
            }
        } catch (const DaoError& e) {
            // A file without encryption opens whatever password is given, as Jet ignored it.
            if (!refused(e) || !isPlainSqliteHeader(head)) throw;
            c = openFile(path, options, false, busyMs, {}, stop);
        }
    }
    c->lock = std::move(lock);
    return c;
}

std::shared_ptr<Connection> Connection::create(const QString& path, const QString& password) {
    if (path.isEmpty()) throwOpen(ErrFileNotFound, path);
    if (QFileInfo::exists(path))
        throw DaoError(ErrDatabaseExists, QStringLiteral("Baza danych '%1' już istnieje.").arg(path));
    // Owner-only from the first byte (the journal takes the file's rights); a missing folder too.
    MakePrivateFolder(QFileInfo(path).absolutePath());
    if (!CreatePrivateFile(path)) {
        if (QFileInfo::exists(path))
            throw DaoError(ErrDatabaseExists, QStringLiteral("Baza danych '%1' już istnieje.").arg(path));
        throwOpen(ErrCannotOpen, path);
    }
    auto c = std::shared_ptr<Connection>(new Connection);
    c->path = path;
    c->encrypted = !password.isEmpty();
    c->passwordHash = hashPassword(password);
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(native.constData(), &c->db, flags, nullptr) != SQLITE_OK) {
        const QString detail = msgOf(c->db);
        sqlite3_close_v2(c->db);
        c->db = nullptr;
        QFile::remove(path);
        throwOpen(ErrCannotOpen, path, detail);
    }
    sqlite3_extended_result_codes(c->db, 1);
    if (c->encrypted) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(c->db, key.constData(), int(key.size()));
    }
    registerFunctions(c->db);
    busyWait(c->db, kWorkBusyMs);
    try {
        c->exec("PRAGMA foreign_keys = ON");
        c->exec("PRAGMA journal_mode = DELETE");
        // Write the first page now, so the new file is a database (and encrypted) from the start.
        c->exec("PRAGMA user_version = 0");
        c->exec("BEGIN IMMEDIATE; CREATE TABLE zelmor_init(x); DROP TABLE zelmor_init; COMMIT");
    } catch (...) {
        c->close();
        QFile::remove(path);
        throw;
    }
    c->use = useFile(path, password, {});
    return c;
}

}  // namespace dao::detail

namespace dao {

QString WriteBusyText() {
    return QStringLiteral("Plik bazy danych jest zajęty przez długą operację innego użytkownika. Nic nie zostało "
                          "zapisane: spróbuj ponownie za chwilę.");
}

}  // namespace dao

namespace dao::DBEngine {

OpenWait SetOpenWait(OpenWait wait) {
    std::swap(detail::openWait(), wait);
    return wait;
}

FileForm FormOf(const QString& path) {
    QByteArray head;
    qint64 size = 0;
    if (!detail::readHead(path, &head, &size) || size == 0) return FileForm::NotADatabase;
    if (detail::isPlainSqliteHeader(head)) return FileForm::Plain;
    return detail::unreadableNumber(path) == ErrWrongPassword ? FileForm::Encrypted : FileForm::NotADatabase;
}

}  // namespace dao::DBEngine
