#include "platform/registry/registry.h"

#include "platform/dao/dao.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <utility>

namespace registry {

Key MakeKey(qint64 id, std::uint32_t access) {
    Key k;
    k.id_ = id;
    k.access_ = access;
    return k;
}

namespace {

// The root has no row of its own: its subkeys have parent 0. AUTOINCREMENT keeps ids from being
// reused, so a handle to a deleted key never reaches a newer key.
constexpr qint64 kRootId = 0;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, fold));";

// Thrown inside this file only; every public function turns it into a result code.
struct SqlFailure {
    int code;
};

// A write inside a batch already undone: it writes nothing and is not reported again.
struct BatchUndone {};

StoreFailureObserver& failureObserver() {
    static StoreFailureObserver observer;
    return observer;
}

// How long a statement waits for another program's hold of the store before it fails.
constexpr int kBusyMs = 10000;
// A read whose wait someone is told of waits in rounds this long.
constexpr int kWaitRoundMs = 100;

StoreWait& storeWait() {
    static StoreWait wait;
    return wait;
}

std::atomic<qint64>& waitedMs() {
    static std::atomic<qint64> waited{0};
    return waited;
}

// How long a statement waits for another program's hold: SQLite's own busy timeout, its sleeps
// counted (StoreWaitedMs). The n-th sleep and the time slept before it follow the count alone.
int BusySleep(void* limit, int count) {
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kSteps = int(std::size(kDelays));
    const int ms = int(reinterpret_cast<std::intptr_t>(limit));
    int delay = kDelays[std::min(count, kSteps - 1)];
    int prior = 0;
    for (int i = 0; i < std::min(count, kSteps); ++i) prior += kDelays[i];
    if (count >= kSteps) prior += (count - kSteps) * kDelays[kSteps - 1];
    if (prior + delay > ms) delay = ms - prior;
    if (delay <= 0) return 0;
    sqlite3_sleep(delay);
    waitedMs() += delay;
    return 1;
}

void BusyWait(sqlite3* db, int ms) {
    sqlite3_busy_handler(db, ms > 0 ? BusySleep : nullptr, reinterpret_cast<void*>(std::intptr_t(ms)));
}

long ResultOf(int sqliteCode) {
    switch (sqliteCode & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return AccessDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreBusy;
    default:
        return RegistryIoFailed;
    }
}

// Names compare without regard to case; the stored name keeps its spelling.
QString Fold(const QString& name) { return name.toCaseFolded(); }

// Subkeys are listed in alphabetical order without regard to case, Polish letters in their
// place ("Łódź" after "Lublin"), as the program's lists of databases and registrations expect.
int NameCollation(void*, int na, const void* a, int nb, const void* b) {
    return dao::PolishCompare(QString::fromUtf8(static_cast<const char*>(a), na),
                              QString::fromUtf8(static_cast<const char*>(b), nb));
}

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) throw SqlFailure{rc};
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int i, qint64 v) {
        check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    Stmt& bind(int i, const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        check(sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& bindBlob(int i, const QByteArray& v) {
        // A null pointer would bind NULL; an empty value must stay an empty blob.
        if (v.isEmpty())
            check(sqlite3_bind_zeroblob(stmt_, i, 0));
        else
            check(sqlite3_bind_blob(stmt_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqlFailure{rc};
    }
    sqlite3_stmt* handle() const { return stmt_; }
    qint64 int64(int col) const { return sqlite3_column_int64(stmt_, col); }
    QString text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col));
    }
    QByteArray blob(int col) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return QByteArray(p, sqlite3_column_bytes(stmt_, col));
    }

private:
    static void check(int rc) {
        if (rc != SQLITE_OK) throw SqlFailure{rc};
    }
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw SqlFailure{rc};
}

// One connection per process, reopened when the store path changes. Each public call holds the
// lock for its whole work and runs in its own transaction, so another process sees a write as
// soon as the call returns.
struct Store {
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    QString path;
    // The open batch: how deep, and the store failure that undid it (Success while it stands).
    int batchDepth = 0;
    long batchResult = Success;
    QString batchFailure;  // told when the batch ends, so that the report may write settings

    ~Store() { close(); }

    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
    }

    sqlite3* connection() {
        const QString wanted = StorePath();
        if (db && wanted == path) return db;
        close();
        // The settings are the user's alone: a new store and its folder are owner-only.
        dao::MakePrivateFolder(QFileInfo(wanted).absolutePath());
        if (!QFileInfo::exists(wanted)) dao::CreatePrivateFile(wanted);
        sqlite3* handle = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(wanted).constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(handle);
            throw SqlFailure{rc};
        }
        BusyWait(handle, kBusyMs);
        try {
            const int rcCollation =
                sqlite3_create_collation_v2(handle, "KEYNAME", SQLITE_UTF8, nullptr, NameCollation, nullptr);
            if (rcCollation != SQLITE_OK) throw SqlFailure{rcCollation};
            Stmt present(handle, "SELECT count(*) FROM sqlite_master WHERE name IN ('reg_keys','reg_values')");
            present.step();
            if (present.int64(0) < 2) Exec(handle, kSchema);
        } catch (const SqlFailure&) {
            sqlite3_close_v2(handle);
            throw;
        }
        db = handle;
        path = wanted;
        return db;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// A transaction that holds the store's read lock, or (`write`) its write lock, from its start:
// one that waits for it is told between rounds, with no lock held, and given up when the told
// says so.
void Begin(sqlite3* db, bool write) {
    const StoreWait& tell = storeWait();
    if (!tell) {
        Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
        return;
    }
    QElapsedTimer since;
    since.start();
    bool told = false;
    BusyWait(db, kWaitRoundMs);
    const auto over = qScopeGuard([&] {
        BusyWait(db, kBusyMs);
        if (told) tell(-1, write);
    });
    for (;;) {
        int rc = SQLITE_OK;
        if (write) {
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return;
        } else {
            Exec(db, "BEGIN");
            try {
                Stmt lock(db, "SELECT 1 FROM reg_keys LIMIT 1");
                rc = sqlite3_step(lock.handle());
            } catch (const SqlFailure& f) {
                rc = f.code;  // the schema, read anew, can be what is held
            }
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const int waited = int(since.elapsed());
        if ((rc & 0xFF) != SQLITE_BUSY || waited >= kBusyMs) throw SqlFailure{rc};
        told = true;
        if (!tell(waited, write)) throw SqlFailure{rc};
    }
}

// A transaction for the length of one call; rolled back unless committed. Writers take the write
// lock at once so that two processes creating the same key wait for each other instead of failing.
// Inside a batch the call joins the batch's transaction instead.
class Txn {
public:
    Txn(sqlite3* db, bool write) : db_(db) {
        const Store& store = TheStore();
        if (store.batchDepth > 0) {
            if (store.batchResult != Success) {
                if (write) throw BatchUndone{};
                // The batch's action has failed and is told: a read reads the store as it was, but
                // does not wait for another program's hold of it once more.
                BusyWait(db_, 0);
                quick_ = true;
            }
            done_ = true;
            return;
        }
        Begin(db_, write);
    }
    ~Txn() {
        if (quick_) BusyWait(db_, kBusyMs);
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        if (done_) return;
        Exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
    bool quick_ = false;
};

// Splits "a\b\c" into its levels. An empty path is no level; one trailing backslash is allowed.
long SplitPath(const QString& path, QStringList& levels) {
    levels.clear();
    if (path.isEmpty()) return Success;
    if (path.startsWith(QLatin1Char('\\'))) return BadPathname;
    QString p = path;
    if (p.endsWith(QLatin1Char('\\'))) p.chop(1);
    levels = p.split(QLatin1Char('\\'));
    for (const QString& level : levels) {
        if (level.isEmpty()) return BadPathname;
        if (level.size() > kMaxKeyNameLength) return InvalidParameter;
    }
    return Success;
}

bool KeyAlive(sqlite3* db, qint64 id) {
    if (id == kRootId) return true;
    Stmt s(db, "SELECT 1 FROM reg_keys WHERE id = ?");
    s.bind(1, id);
    return s.step();
}

// The id of the subkey `name` of `parent`, or -1.
qint64 FindChild(sqlite3* db, qint64 parent, const QString& name) {
    Stmt s(db, "SELECT id FROM reg_keys WHERE parent = ? AND fold = ?");
    s.bind(1, parent).bind(2, Fold(name));
    return s.step() ? s.int64(0) : -1;
}

bool HasChildren(sqlite3* db, qint64 id) {
    Stmt s(db, "SELECT 1 FROM reg_keys WHERE parent = ? LIMIT 1");
    s.bind(1, id);
    return s.step();
}

// Common checks of a handle: valid, opened with `need`, and its key still there.
long CheckKey(sqlite3* db, const Key& key, std::uint32_t need) {
    if (!key.isValid()) return InvalidHandle;
    if ((key.access() & need) != need) return AccessDenied;
    if (!KeyAlive(db, key.id())) return KeyDeleted;
    return Success;
}

QString Describe(int code) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errstr(code)), StorePath());
}

void Report(long rc, const QString& failure) {
    if (const StoreFailureObserver observer = failureObserver()) observer(rc, failure);
}

// A failure inside a batch undoes the whole batch at once, so what is read meanwhile (the window
// showing the store again) is what the store holds. True when the failure is the batch's to tell.
bool UndoBatch(Store& store, long rc, const QString& failure = QString()) {
    if (store.batchDepth == 0) return false;
    if (store.batchResult != Success) return true;
    store.batchResult = rc;
    store.batchFailure = failure;
    if (store.db && !sqlite3_get_autocommit(store.db)) sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

template <typename F>
long Guarded(F&& work) {
    Store& store = TheStore();
    long rc = Success;
    QString failure;
    {
        std::lock_guard<std::recursive_mutex> lock(store.mutex);
        try {
            return work(store.connection());
        } catch (const BatchUndone&) {
            return RegistryIoFailed;
        } catch (const SqlFailure& f) {
            rc = ResultOf(f.code);
            failure = Describe(f.code);
            if (UndoBatch(store, rc, failure)) return rc;
        }
    }
    // Outside the lock: the observer may report, and reporting reads settings again.
    Report(rc, failure);
    return rc;
}

}  // namespace

Key CurrentUser() { return MakeKey(kRootId, KeyAllAccess); }

StoreFailureObserver SetStoreFailureObserver(StoreFailureObserver observer) {
    return std::exchange(failureObserver(), std::move(observer));
}

StoreWait SetStoreWait(StoreWait wait) { return std::exchange(storeWait(), std::move(wait)); }

qint64 StoreWaitedMs() { return waitedMs(); }

QString StorePath() {
    const QString env = qEnvironmentVariable("ZELMOR_REGISTRY");
    if (!env.isEmpty()) return env;
    // The folder AppConfigLocation gives for the application "Zelmor", whatever the running
    // executable is called: the family's other programs (the database creator) share this tree.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString org = QCoreApplication::organizationName();
    if (!org.isEmpty()) folder += QLatin1Char('/') + org;
    return folder + QStringLiteral("/Zelmor/registry.db");
}

long OpenKey(const Key& parent, const QString& subKey, std::uint32_t access, Key& result) {
    return Guarded([&](sqlite3* db) -> long {
        QStringList levels;
        if (const long rc = SplitPath(subKey, levels)) return rc;
        Txn txn(db, false);
        if (const long rc = CheckKey(db, parent, 0)) return rc;
        qint64 id = parent.id();
        for (const QString& level : levels) {
            id = FindChild(db, id, level);
            if (id < 0) return FileNotFound;
        }
        result = MakeKey(id, access);
        return Success;
    });
}

long CreateKey(const Key& parent, const QString& subKey, std::uint32_t access, Key& result, bool* created) {
    return Guarded([&](sqlite3* db) -> long {
        QStringList levels;
        if (const long rc = SplitPath(subKey, levels)) return rc;
        Txn txn(db, true);
        if (const long rc = CheckKey(db, parent, 0)) return rc;
        qint64 id = parent.id();
        bool made = false;
        for (const QString& level : levels) {
            const qint64 child = FindChild(db, id, level);
            if (child >= 0) {
                id = child;
                continue;
            }
            if (!made && !(parent.access() & KeyCreateSubKey)) return AccessDenied;
            Stmt ins(db, "INSERT INTO reg_keys(parent, name, fold) VALUES(?, ?, ?)");
            ins.bind(1, id).bind(2, level).bind(3, Fold(level));
            ins.step();
            id = sqlite3_last_insert_rowid(db);
            made = true;
        }
        txn.commit();
        result = MakeKey(id, access);
        if (created) *created = made;
        return Success;
    });
}

long QueryValue(const Key& key, const QString& name, std::uint32_t* type, QByteArray* data) {
    return Guarded([&](sqlite3* db) -> long {
        Txn txn(db, false);
        if (const long rc = CheckKey(db, key, KeyQueryValue)) return rc;
        Stmt s(db, "SELECT type, data FROM reg_values WHERE key = ? AND fold = ?");
        s.bind(1, key.id()).bind(2, Fold(name));
        if (!s.step()) return FileNotFound;
        if (type) *type = std::uint32_t(s.int64(0));
        if (data) *data = s.blob(1);
        return Success;
    });
}

long SetValue(const Key& key, const QString& name, std::uint32_t type, const QByteArray& data) {
    return Guarded([&](sqlite3* db) -> long {
        Txn txn(db, true);
        if (const long rc = CheckKey(db, key, KeySetValue)) return rc;
        // An existing value keeps its place and its spelling; only type and data change.
        Stmt upd(db, "UPDATE reg_values SET type = ?, data = ? WHERE key = ? AND fold = ?");
        upd.bind(1, qint64(type)).bindBlob(2, data).bind(3, key.id()).bind(4, Fold(name));
        upd.step();
        if (sqlite3_changes(db) == 0) {
            Stmt ins(db, "INSERT INTO reg_values(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?)");
            ins.bind(1, key.id()).bind(2, name).bind(3, Fold(name)).bind(4, qint64(type)).bindBlob(5, data);
            ins.step();
        }
        txn.commit();
        return Success;
    });
}

long DeleteValue(const Key& key, const QString& name) {
    return Guarded([&](sqlite3* db) -> long {
        Txn txn(db, true);
        if (const long rc = CheckKey(db, key, KeySetValue)) return rc;
        Stmt del(db, "DELETE FROM reg_values WHERE key = ? AND fold = ?");
        del.bind(1, key.id()).bind(2, Fold(name));
        del.step();
        if (sqlite3_changes(db) == 0) return FileNotFound;
        txn.commit();
        return Success;
    });
}

long EnumKey(const Key& key, int index, QString& name) {
    return Guarded([&](sqlite3* db) -> long {
        if (index < 0) return InvalidParameter;
        Txn txn(db, false);
        if (const long rc = CheckKey(db, key, KeyEnumerateSubKeys)) return rc;
        Stmt s(db, "SELECT name FROM reg_keys WHERE parent = ? ORDER BY name COLLATE KEYNAME, fold, id "
                   "LIMIT 1 OFFSET ?");
        s.bind(1, key.id()).bind(2, qint64(index));
        if (!s.step()) return NoMoreItems;
        name = s.text(0);
        return Success;
    });
}

long DeleteKey(const Key& key, const QString& subKey) {
    return Guarded([&](sqlite3* db) -> long {
        QStringList levels;
        if (const long rc = SplitPath(subKey, levels)) return rc;
        if (levels.isEmpty()) return InvalidParameter;  // the key itself, or the root
        Txn txn(db, true);
        if (const long rc = CheckKey(db, key, 0)) return rc;
        qint64 id = key.id();
        for (const QString& level : levels) {
            id = FindChild(db, id, level);
            if (id < 0) return FileNotFound;
        }
        if (HasChildren(db, id)) return AccessDenied;
        Stmt delValues(db, "DELETE FROM reg_values WHERE key = ?");
        delValues.bind(1, id);
        delValues.step();
        Stmt delKey(db, "DELETE FROM reg_keys WHERE id = ?");
        delKey.bind(1, id);
        delKey.step();
        txn.commit();
        return Success;
    });
}

Batch::Batch() {
    Store& store = TheStore();
    store.mutex.lock();
    outer_ = store.batchDepth++ == 0;
    if (!outer_) return;
    store.batchResult = Success;
    store.batchFailure.clear();
    try {
        Begin(store.connection(), true);
    } catch (const SqlFailure& f) {
        UndoBatch(store, ResultOf(f.code), Describe(f.code));
    }
}

Batch::~Batch() {
    Store& store = TheStore();
    if (!done_) UndoBatch(store, RegistryIoFailed);
    const long rc = store.batchResult;
    const QString failure = outer_ ? std::exchange(store.batchFailure, QString()) : QString();
    --store.batchDepth;
    store.mutex.unlock();
    // A failure of the store is told once, when the batch has let go of it.
    if (!failure.isEmpty()) Report(rc, failure);
}

bool Batch::failed() const { return TheStore().batchResult != Success; }

long Batch::commit() {
    Store& store = TheStore();
    done_ = true;
    if (!outer_ || store.batchResult != Success) return store.batchResult;
    const int rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) UndoBatch(store, ResultOf(rc), Describe(rc));
    return store.batchResult;
}

QByteArray EncodeText(const QString& text) {
    QByteArray data;
    data.reserve(text.size() * 2);
    for (const QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

QString DecodeText(const QByteArray& data) {
    QString text;
    const qsizetype units = data.size() / 2;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = quint8(data[2 * i]);
        const auto hi = quint8(data[2 * i + 1]);
        text.append(QChar(char16_t(lo | (hi << 8))));
    }
    return text;
}

QByteArray EncodeDword(std::int32_t value) {
    const auto u = std::uint32_t(value);
    QByteArray data(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i) data[i] = char((u >> (8 * i)) & 0xFF);
    return data;
}

}  // namespace registry
