// The SQLite connection behind a Database: opening with the checks Jet made, error numbers,
// the catalogue, writes that leave nothing behind when they fail, and transactions.
#include "platform/dao/dao_internal.h"
#include "platform/dao/recordset_impl.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>

namespace dao::detail {

namespace {

constexpr int kOpenBusyMs = 300;      // a file held exclusively is reported soon
constexpr int kWorkBusyMs = 3000;     // other users' short writes are waited for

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

void throwOpen(int number, const QString& path, const QString& detail = QString()) {
    QString text;
    switch (number) {
    case ErrFileNotFound: text = QStringLiteral("Nie można odnaleźć pliku '%1'.").arg(path); break;
    case ErrWrongPassword: text = QStringLiteral("Nieprawidłowe hasło."); break;
    case ErrFileInUse:
        text = QStringLiteral("Plik '%1' jest już używany przez innego użytkownika.").arg(path);
        break;
    case ErrNotADatabase:
        text = QStringLiteral("Nierozpoznany format bazy danych '%1'.").arg(path);
        break;
    case ErrCannotOpen: text = QStringLiteral("Nie można otworzyć pliku '%1'.").arg(path); break;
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
    if (!db) return;
    // Recordsets unregister themselves while closing.
    while (!recordsets.empty()) recordsets.back()->Close();
    clearStatementCache();
    sqlite3_close_v2(db);
    db = nullptr;
    transactionLevel = 0;
}

bool Connection::fileReadOnly() const { return db && sqlite3_db_readonly(db, "main") == 1; }

void Connection::exec(const char* sql) {
    ensureOpen();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : msgOf(db);
        sqlite3_free(err);
        throw DaoError(numberFor(sqlite3_extended_errcode(db), msg), msg);
    }
}

void Connection::fail(int rc, const QString& context) const {
    const QString msg = msgOf(db);
    QString text = msg;
    if (!context.isEmpty()) text += QStringLiteral(" [%1]").arg(context);
    throw DaoError(numberFor(rc, msg), text);
}

sqlite3_stmt* Connection::prepare(const QString& sql, bool allowTail) {
    ensureOpen();
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(sqlite3_extended_errcode(db), sql);
    }
    if (!allowTail && tail) {
        const QString rest = QString::fromUtf8(tail).trimmed();
        if (!rest.isEmpty() && rest != u";") {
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

sqlite3_stmt* Connection::cachedStatement(const QString& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it.value();
    if (statements_.size() >= 64) clearStatementCache();
    sqlite3_stmt* stmt = prepare(sql);
    statements_.insert(sql, stmt);
    return stmt;
}

void Connection::clearStatementCache() {
    for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
    statements_.clear();
}

int Connection::runWrite(const QString& sql, const Params& params, WriteKind kind, const QString& table) {
    sqlite3_stmt* stmt = cachedStatement(sql);
    sqlite3_clear_bindings(stmt);
    bindAll(stmt, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    const int ext = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    const QString msg = msgOf(db);
    const int changes = sqlite3_changes(db);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        if (ext == SQLITE_CONSTRAINT_FOREIGNKEY) {
            const int n = foreignKeyNumber(kind, table, sql, params);
            throw DaoError(n, QStringLiteral("%1 [%2]").arg(msg, sql));
        }
        throw DaoError(numberFor(ext, msg), QStringLiteral("%1 [%2]").arg(msg, sql));
    }
    if (sqlite3_stmt_readonly(stmt)) return 0;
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

std::shared_ptr<Connection> Connection::openFile(const QString& path, const OpenOptions& options, bool useKey) {
    auto c = std::shared_ptr<Connection>(new Connection);
    c->path = path;
    c->readOnlyRequested = options.readOnly;
    c->exclusive = options.exclusive;
    c->encrypted = useKey;
    c->passwordHash = hashPassword(useKey ? options.password : QString());

    // Never SQLITE_OPEN_CREATE: a missing file must stay missing.
    const int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    int rc = sqlite3_open_v2(native.constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(c->db);
        c->db = nullptr;
        throwOpen(ErrCannotOpen, path);
    }
    sqlite3_extended_result_codes(c->db, 1);
    if (useKey) {
        const QByteArray key = options.password.toUtf8();
        sqlite3_key(c->db, key.constData(), int(key.size()));
    }
    registerFunctions(c->db);
    sqlite3_busy_timeout(c->db, kOpenBusyMs);

    auto failOpen = [&](int number) {
        const QString detail = msgOf(c->db);
        c->close();
        throwOpen(number, path, detail);
    };
    auto openNumber = [&](int code) {
        switch (code & 0xff) {
        case SQLITE_BUSY: case SQLITE_LOCKED: return int(ErrFileInUse);
        case SQLITE_NOTADB: return unreadableNumber(path);
        case SQLITE_CORRUPT: return int(ErrNotADatabase);
        case SQLITE_CANTOPEN: case SQLITE_PERM: case SQLITE_AUTH: return int(ErrCannotOpen);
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

    if (options.exclusive && !c->fileReadOnly()) {
        if (sqlite3_exec(c->db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            failOpen(openNumber(sqlite3_extended_errcode(c->db)));
        // Taking the write lock once keeps it until close in EXCLUSIVE locking mode.
        rc = sqlite3_exec(c->db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) failOpen(openNumber(sqlite3_extended_errcode(c->db)));
        rc = sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) failOpen(openNumber(sqlite3_extended_errcode(c->db)));
    }
    sqlite3_busy_timeout(c->db, kWorkBusyMs);
    return c;
}

std::shared_ptr<Connection> Connection::open(const QString& path, const OpenOptions& options) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) throwOpen(ErrFileNotFound, path);
    // SQLite takes an empty file for an empty database and would write into it.
    if (info.size() == 0) throwOpen(ErrNotADatabase, path);
    QByteArray head;
    qint64 size = 0;
    if (readHead(path, &head, &size) && plainFileTruncated(head, size)) throwOpen(ErrNotADatabase, path);
    if (options.password.isEmpty()) return openFile(path, options, false);
    try {
        return openFile(path, options, true);
    } catch (const DaoError& e) {
        // A file without encryption opens whatever password is given, as Jet ignored it.
        if ((e.number != ErrNotADatabase && e.number != ErrWrongPassword) || !isPlainSqliteHeader(head)) throw;
    }
    return openFile(path, options, false);
}

std::shared_ptr<Connection> Connection::create(const QString& path, const QString& password) {
    if (path.isEmpty()) throwOpen(ErrFileNotFound, path);
    if (QFileInfo::exists(path))
        throw DaoError(ErrDatabaseExists, QStringLiteral("Baza danych '%1' już istnieje.").arg(path));
    auto c = std::shared_ptr<Connection>(new Connection);
    c->path = path;
    c->encrypted = !password.isEmpty();
    c->passwordHash = hashPassword(password);
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE;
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
    sqlite3_busy_timeout(c->db, kWorkBusyMs);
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
    return c;
}

// --- catalogue -------------------------------------------------------------------------------

bool Connection::hasCatalogue() {
    if (catalogueChecked_) return hasCatalogue_;
    sqlite3_stmt* s = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sys_columns' COLLATE NOCASE"));
    hasCatalogue_ = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    catalogueChecked_ = true;
    return hasCatalogue_;
}

namespace {

DataType typeFromDeclaration(const QString& decl) {
    const QString d = decl.toUpper();
    if (d.contains(u"BOOL")) return DataType::Boolean;
    if (d.contains(u"INT")) return DataType::Long;
    if (d.contains(u"CHAR") || d.contains(u"CLOB") || d.contains(u"TEXT")) return DataType::Memo;
    if (d.contains(u"DATE") || d.contains(u"TIME")) return DataType::Date;
    if (d.contains(u"BLOB") || d.isEmpty()) return DataType::LongBinary;
    return DataType::Double;
}

QString columnText(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

}  // namespace

std::shared_ptr<const TableInfo> Connection::tableInfo(const QString& table) {
    ensureOpen();
    const QString key = table.toLower();
    if (auto it = catalogue_.constFind(key); it != catalogue_.constEnd()) return it.value();

    sqlite3_stmt* s = prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    bindValue(s, 1, table);
    if (sqlite3_step(s) != SQLITE_ROW) {
        sqlite3_finalize(s);
        return nullptr;
    }
    auto info = std::make_shared<TableInfo>();
    info->def.name = columnText(s, 0);
    const QString createSql = columnText(s, 1);
    sqlite3_finalize(s);
    info->hasRowid = !createSql.contains(QLatin1StringView("WITHOUT ROWID"), Qt::CaseInsensitive);
    const bool autoinc = createSql.contains(QLatin1StringView("AUTOINCREMENT"), Qt::CaseInsensitive);

    s = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(info->def.name)));
    QList<std::pair<int, int>> pk;  // (position in key, field index)
    while (sqlite3_step(s) == SQLITE_ROW) {
        FieldInfo f;
        f.name = columnText(s, 1);
        f.sourceTable = info->def.name;
        f.sourceField = f.name;
        const QString decl = columnText(s, 2);
        f.type = typeFromDeclaration(decl);
        f.required = sqlite3_column_int(s, 3) != 0;
        f.allowZeroLength = true;
        f.ordinal = sqlite3_column_int(s, 0) + 1;
        const int pkPos = sqlite3_column_int(s, 5);
        if (pkPos > 0) pk.append({pkPos, int(info->def.fields.size())});
        info->defaults.append(sqlite3_column_type(s, 4) == SQLITE_NULL ? QString() : columnText(s, 4));
        info->def.fields.append(f);
    }
    sqlite3_finalize(s);
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk) info->pkColumns.append(p.second);
    if (autoinc && pk.size() == 1) {
        FieldInfo& f = info->def.fields[pk.front().second];
        if (f.type == DataType::Long) f.autoIncrement = true;
    }

    if (hasCatalogue()) {
        s = prepare(QStringLiteral(
            "SELECT column_name, ordinal, dao_type, size, required, allow_zero_length, validation_text, "
            "auto_increment FROM sys_columns WHERE table_name = ? COLLATE NOCASE"));
        bindValue(s, 1, info->def.name);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int i = info->indexOf(columnText(s, 0));
            if (i < 0) continue;
            FieldInfo& f = info->def.fields[i];
            f.ordinal = sqlite3_column_int(s, 1);
            f.type = DataType(sqlite3_column_int(s, 2));
            f.size = sqlite3_column_int(s, 3);
            f.required = sqlite3_column_int(s, 4) != 0;
            f.allowZeroLength = sqlite3_column_int(s, 5) != 0;
            f.validationText = columnText(s, 6);
            f.autoIncrement = sqlite3_column_int(s, 7) != 0;
            info->fromCatalogue = true;
        }
        sqlite3_finalize(s);
    }
    catalogue_.insert(key, info);
    return info;
}

// --- transactions ----------------------------------------------------------------------------

void Connection::beginTrans() {
    ensureOpen();
    if (transactionLevel == 0) {
        // IMMEDIATE takes the write lock up front, so a later write cannot deadlock with another
        // user's; a read-only file can only have a read transaction.
        exec(fileReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE");
        parentSideTables.clear();
    } else {
        exec(QStringLiteral("SAVEPOINT zelmor_%1").arg(transactionLevel + 1).toUtf8().constData());
    }
    ++transactionLevel;
}

void Connection::commitTrans() {
    ensureOpen();
    if (transactionLevel == 0)
        throw DaoError(ErrNoTransaction, QStringLiteral("Zatwierdzenie bez rozpoczętej transakcji."));
    if (transactionLevel > 1) {
        exec(QStringLiteral("RELEASE zelmor_%1").arg(transactionLevel).toUtf8().constData());
        --transactionLevel;
        return;
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        transactionLevel = 0;
        return;
    }
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = msgOf(db);
    if ((ext & 0xff) == SQLITE_BUSY) throw DaoError(ErrTableLocked, msg);  // still open: retry or roll back
    const int number = ext == SQLITE_CONSTRAINT_FOREIGNKEY ? deferredForeignKeyNumber() : numberFor(ext, msg);
    // A failed commit keeps nothing: undo the whole transaction.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionLevel = 0;
    throw DaoError(number, msg);
}

void Connection::rollback() {
    ensureOpen();
    if (transactionLevel == 0) return;  // nothing to undo (an error may have ended it already)
    if (transactionLevel > 1) {
        const QByteArray name = QByteArray("zelmor_") + QByteArray::number(transactionLevel);
        sqlite3_exec(db, ("ROLLBACK TO " + name).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("RELEASE " + name).constData(), nullptr, nullptr, nullptr);
        --transactionLevel;
        return;
    }
    if (!sqlite3_get_autocommit(db)) {
        const int rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db), QStringLiteral("ROLLBACK"));
    }
    transactionLevel = 0;
}

// --- password --------------------------------------------------------------------------------

void Connection::newPassword(const QString& oldPassword, const QString& newPassword) {
    ensureOpen();
    if (!exclusive)
        throw DaoError(ErrPasswordShared,
                       QStringLiteral("Hasło można zmienić tylko w bazie otwartej na wyłączność."));
    if (readOnlyRequested || fileReadOnly())
        throw DaoError(ErrReadOnly, QStringLiteral("Baza danych jest tylko do odczytu."));
    if (hashPassword(encrypted ? oldPassword : QString()) != passwordHash ||
        (!encrypted && !oldPassword.isEmpty()))
        throw DaoError(ErrWrongPassword, QStringLiteral("Nieprawidłowe hasło."));
    if (transactionLevel > 0)
        throw DaoError(ErrInvalidOperation, QStringLiteral("Nie można zmienić hasła w trakcie transakcji."));
    if (!encrypted && newPassword.isEmpty()) return;

    if (encrypted && !newPassword.isEmpty()) {
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db, key.constData(), int(key.size()));
        if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db), QStringLiteral("rekey"));
        passwordHash = hashPassword(newPassword);
        return;
    }

    // To or from no encryption SQLCipher cannot rekey in place: export into a new file beside
    // this one and put it in place of the old.
    if (!recordsets.empty())
        throw DaoError(ErrInvalidOperation, QStringLiteral("Zamknij otwarte zestawy rekordów przed zmianą hasła."));
    const QString tmp = path + QStringLiteral(".rekey-") + QUuid::createUuid().toString(QUuid::Id128);
    auto cleanup = [&] {
        sqlite3_exec(db, "DETACH DATABASE zelmor_rekey", nullptr, nullptr, nullptr);
        QFile::remove(tmp);
    };
    try {
        // This connection may not create files (opens never do): make the empty file first.
        QFile empty(tmp);
        if (!empty.open(QIODevice::NewOnly))
            throw DaoError(ErrCannotOpen, QStringLiteral("Nie można utworzyć pliku '%1'.").arg(tmp));
        empty.close();
        sqlite3_stmt* attach = prepare(QStringLiteral("ATTACH DATABASE ? AS zelmor_rekey KEY ?"));
        bindValue(attach, 1, QDir::toNativeSeparators(tmp));
        bindValue(attach, 2, newPassword);
        const int rc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (rc != SQLITE_DONE) fail(sqlite3_extended_errcode(db), QStringLiteral("ATTACH"));
        exec("SELECT sqlcipher_export('zelmor_rekey')");
        sqlite3_stmt* v = prepare(QStringLiteral("PRAGMA main.user_version"));
        const int version = sqlite3_step(v) == SQLITE_ROW ? sqlite3_column_int(v, 0) : 0;
        sqlite3_finalize(v);
        exec(QStringLiteral("PRAGMA zelmor_rekey.user_version = %1").arg(version).toUtf8().constData());
        exec("DETACH DATABASE zelmor_rekey");
    } catch (...) {
        cleanup();
        throw;
    }
    QFile::setPermissions(tmp, QFile::permissions(path));
    clearStatementCache();
    sqlite3_close_v2(db);
    db = nullptr;
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmp).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) QFile::remove(tmp);
    OpenOptions again;
    again.exclusive = true;
    // On failure the old file is untouched: reopen it with the key it had.
    again.password = ec ? oldPassword : newPassword;
    auto reopened = Connection::open(path, again);
    std::swap(db, reopened->db);
    encrypted = reopened->encrypted;
    passwordHash = reopened->passwordHash;
    if (ec)
        throw DaoError(ErrGeneric, QStringLiteral("Nie można zastąpić pliku bazy danych: %1")
                                       .arg(QString::fromStdString(ec.message())));
}

}  // namespace dao::detail
