// Database, Workspace and the engine's list of workspaces.
#include "platform/dao/recordset_impl.h"

#include "platform/dao/reader.h"

#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace dao {

namespace detail {

namespace {

// A reader let go is kept open for the next, up to this many a file: a connection's first
// statements cost many times what they cost it afterwards (its cache, the file's mapping).
constexpr size_t kKeptReaders = 2;

// The files the program has open: how many of its connections have each, the key the last of
// them opened it with, the readers reading it and those kept. Never destroyed: a connection may
// close while the process ends, after any other static is gone.
struct OpenFile {
    // Counts the program's own holds from useFile; readers never add to it. An entry can stay with
    // uses at 0 while readers still hold it, until the last of them goes.
    int uses = 0;
    // This and derivedKey are overwritten by each useFile and by rekeyed, so the latest open or
    // rekey wins. useAsReader copies them out to each new reader.
    QString password;
    QByteArray derivedKey;
    // Each reader's stop flag while it holds the file; a reader's FileUse removes its own. The
    // program's last hold sets every flag and waits for them to be removed.
    std::vector<std::shared_ptr<ReaderStop>> readers;
    // Open reader connections let go of by their users, at most kKeptReaders. useAsReader hands
    // out the most recently kept one first.
    std::vector<std::shared_ptr<Connection>> kept;
};
struct OpenFiles {
    // Guards files and every OpenFile in it. readerClosed is notified each time a reader's hold
    // goes, which wakes the program's last hold waiting in ~FileUse.
    std::mutex lock;
    std::condition_variable readerClosed;
    QHash<QString, OpenFile> files;
};
OpenFiles& openFiles() {
    static OpenFiles* files = new OpenFiles;
    return *files;
}

}  // namespace

// A null reader_ marks the program's hold, counted in uses; a non-null one marks a reader's,
// listed in readers. The destructor undoes whichever useFile or useAsReader did.
class FileUse {
public:
    FileUse(QString path, std::shared_ptr<ReaderStop> reader) : path_(std::move(path)), reader_(std::move(reader)) {}
    ~FileUse() {
        OpenFiles& o = openFiles();
        std::unique_lock<std::mutex> lock(o.lock);
        const auto it = o.files.find(path_);
        if (it == o.files.end()) return;
        if (reader_) {
            std::erase(it->readers, reader_);
            if (it->uses == 0 && it->readers.empty()) o.files.erase(it);
            o.readerClosed.notify_all();
            return;
        }
        // Any hold of the program that is not the last only counts down. With uses at 2, the first
        // to go leaves 1 and returns here.
        if (--it->uses > 0) return;
        // The program's last connection: its readers stop, and it waits until each is closed.
        const std::vector<std::shared_ptr<ReaderStop>> stopped = it->readers;
        for (const auto& r : stopped) r->stopped = true;
        // The wait lets go of the mutex while it sleeps. It ends when none of the readers stopped
        // above is still listed, or the entry is gone. Readers that join later are not waited for.
        o.readerClosed.wait(lock, [&] {
            const auto now = o.files.find(path_);
            return now == o.files.end() || std::none_of(stopped.begin(), stopped.end(), [&](const auto& r) {
                       return std::find(now->readers.begin(), now->readers.end(), r) != now->readers.end();
                   });
        });
        // The entry is looked up again because the hash could change while the mutex was free. If
        // useFile opened the file once more (uses above 0), the kept readers stay for it.
        const auto now = o.files.find(path_);
        if (now == o.files.end() || now->uses > 0) return;
        const std::vector<std::shared_ptr<Connection>> kept = std::move(now->kept);
        // Only uses at 0 reaches this line, so useAsReader refuses any new reader. The entry goes
        // once no reader is left; otherwise the last reader's FileUse erases it.
        if (now->readers.empty()) o.files.erase(now);
        // The kept connections are closed after the mutex is free, so other threads' useFile,
        // useAsReader and letGoOfReader are not held up while they close.
        lock.unlock();
        for (const auto& c : kept) c->close();
    }
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;

private:
    QString path_;
    std::shared_ptr<ReaderStop> reader_;
};

std::shared_ptr<FileUse> useFile(const QString& path, const QString& password, const QByteArray& derivedKey) {
    OpenFiles& o = openFiles();
    const std::lock_guard<std::mutex> lock(o.lock);
    // The first hold of a path creates its entry through operator[].
    OpenFile& f = o.files[path];
    ++f.uses;
    f.password = password;
    f.derivedKey = derivedKey;
    return std::make_shared<FileUse>(path, nullptr);
}

std::shared_ptr<FileUse> useAsReader(const QString& path, std::shared_ptr<ReaderStop> stop, QString* password,
                                     QByteArray* derivedKey, std::shared_ptr<Connection>* kept) {
    OpenFiles& o = openFiles();
    const std::lock_guard<std::mutex> lock(o.lock);
    const auto it = o.files.find(path);
    // An entry with uses at 0 can still exist while readers drain. That counts as closed too, so
    // no reader joins a file whose program hold is going.
    if (it == o.files.end() || it->uses == 0)
        throw DaoError(ErrObjectClosed, QStringLiteral("Baza danych '%1' jest zamknięta.").arg(path));
    // The flag is checked under the same mutex the last hold uses to set it. A reader that was
    // stopped already is never listed, so it is never waited for.
    if (stop->stopped) throw DaoError(ErrInterrupted, QStringLiteral("Odczyt został przerwany."));
    it->readers.push_back(stop);
    *password = it->password;
    *derivedKey = it->derivedKey;
    if (!it->kept.empty()) {
        *kept = std::move(it->kept.back());
        it->kept.pop_back();
    }
    return std::make_shared<FileUse>(path, std::move(stop));
}

void letGoOfReader(std::shared_ptr<Connection> reader) {
    // The use is moved out first, so the reader's hold goes on return whether the connection is
    // kept or closed. A kept connection is then no longer among the readers the last hold waits
    // for.
    const std::shared_ptr<FileUse> use = std::move(reader->use);
    bool kept = false;
    // Only a reader that was not stopped, is still open and has no transaction open, at either
    // level or in SQLite, is kept. Anything else is closed.
    if (!reader->stop->stopped && reader->isOpen() && reader->transactionLevel == 0 && sqlite3_get_autocommit(reader->db)) {
        OpenFiles& o = openFiles();
        const std::lock_guard<std::mutex> lock(o.lock);
        const auto it = o.files.find(reader->path);
        // With kKeptReaders at 2, a third reader let go while two are kept is closed.
        if (it != o.files.end() && it->uses > 0 && it->kept.size() < kKeptReaders) {
            it->kept.push_back(reader);
            kept = true;
        }
    }
    if (!kept) reader->close();
}

// Files not open in the program are left alone. Readers opened before the call keep the key they
// were given.
void rekeyed(const QString& path, const QString& password, const QByteArray& derivedKey) {
    OpenFiles& o = openFiles();
    const std::lock_guard<std::mutex> lock(o.lock);
    if (const auto it = o.files.find(path); it != o.files.end()) {
        it->password = password;
        it->derivedKey = derivedKey;
    }
}

class DatabaseImpl final : public Database {
public:
    explicit DatabaseImpl(std::shared_ptr<Connection> c) : conn_(std::move(c)), name_(conn_->path) {}
    ~DatabaseImpl() override { close(); }

    std::unique_ptr<Recordset> OpenRecordset(const QString& sql, RecordsetType type, const Params& params) override {
        conn_->ensureOpen();
        return std::make_unique<RecordsetImpl>(conn_, sql, type, params);
    }

    // A statement is a structural one when its trimmed first six letters start CREATE, DROP or
    // ALTER. For example, "  drop table t" gives "DROP T". The catalogue is dropped before such a
    // statement and again after it. A statement naming sys_columns drops the catalogue only before
    // it runs.
    int Execute(const QString& sql, const Params& params) override {
        conn_->ensureOpen();
        const QString text = rewriteJetSql(sql);
        QString table;
        const WriteKind kind = classifyStatement(text, &table);
        // The catalogue is read once per table; a change of structure or of the catalogue
        // itself must be seen by the next recordset.
        const QString head = text.trimmed().left(6).toUpper();
        const bool structural = head.startsWith(QLatin1StringView("CREATE")) || head.startsWith(QLatin1StringView("DROP")) ||
                                head.startsWith(QLatin1StringView("ALTER"));
        if (structural || text.contains(QLatin1StringView("sys_columns"), Qt::CaseInsensitive))
            conn_->invalidateCatalogue();
        const int n = conn_->runWrite(text, params, kind, table);
        if (structural) conn_->invalidateCatalogue();
        return n;
    }

    qint64 LastInsertId() const override {
        conn_->ensureOpen();
        return sqlite3_last_insert_rowid(conn_->db);
    }

    QList<TableDef> TableDefs() override {
        // The catalogue is refreshed first so that tables another program added since are seen.
        // Names whose tableInfo is null are left out of the result.
        conn_->refreshCatalogue();
        QStringList names;
        sqlite3_stmt* s = conn_->prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' "
            "AND name <> 'sys_columns' COLLATE NOCASE ORDER BY name COLLATE NOCASE"));
        while (sqlite3_step(s) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // The names are all collected and the statement finalized before tableInfo is called for
        // any of them.
        sqlite3_finalize(s);
        QList<TableDef> defs;
        for (const QString& n : names)
            if (auto info = conn_->tableInfo(n)) defs.append(info->def);
        return defs;
    }

    std::optional<TableDef> GetTableDef(const QString& name) override {
        conn_->refreshCatalogue();
        if (auto info = conn_->tableInfo(name)) return info->def;
        return std::nullopt;
    }

    void NewPassword(const QString& oldPassword, const QString& newPassword) override {
        conn_->newPassword(oldPassword, newPassword);
    }

    void Close() override { close(); }
    bool IsOpen() const override { return conn_->isOpen(); }
    QString Name() const override { return name_; }
    bool ReadOnly() const override { return conn_->readOnlyRequested || conn_->fileReadOnly(); }
    bool Exclusive() const override { return conn_->exclusive; }
    int OpenRecordsetCount() const override { return int(conn_->recordsets.size()); }

    void BeginTrans() override { conn_->beginTrans(); }
    void CommitTrans() override { conn_->commitTrans(); }
    void Rollback() override { conn_->rollback(); }
    int TransactionLevel() const override { return conn_->transactionLevel; }

private:
    void close() {
        if (!conn_->isOpen()) return;
        // Nothing of this connection may be pending while the statistics are looked at.
        while (!conn_->recordsets.empty()) conn_->recordsets.back()->Close();
        if (conn_->stop) {
            // A reader's connection may serve the next reader; this one is closed to its user.
            letGoOfReader(std::exchange(conn_, std::make_shared<Connection>()));
            return;
        }
        // Statistics are kept both when a database is opened and before it closes, but never for a
        // reader's connection.
        keepStatistics(*conn_);
        conn_->close();
    }

    std::shared_ptr<Connection> conn_;
    QString name_;
};

QList<std::shared_ptr<Workspace>>& workspaces() {
    static QList<std::shared_ptr<Workspace>> list;
    return list;
}

class WorkspaceImpl final : public Workspace {
public:
    explicit WorkspaceImpl(QString name) : name_(std::move(name)) {}

    std::shared_ptr<Database> OpenDatabase(const QString& path, const OpenOptions& options) override {
        auto c = Connection::open(path, options);
        keepStatistics(*c);
        auto db = std::make_shared<DatabaseImpl>(std::move(c));
        // databases_ keeps closed databases too; Databases() passes on only the open ones.
        databases_.append(db);
        return db;
    }

    // A workspace transaction spans its open databases; if one cannot begin, none stays begun.
    void BeginTrans() override {
        QList<std::shared_ptr<Database>> begun;
        try {
            for (const auto& db : Databases()) {
                db->BeginTrans();
                begun.append(db);
            }
        } catch (...) {
            // Errors of these rollbacks are swallowed, so the first failure of BeginTrans is the
            // one rethrown.
            for (const auto& db : begun) {
                try { db->Rollback(); } catch (...) {}
            }
            throw;
        }
    }

    void CommitTrans() override {
        // Databases with no transaction open are skipped, such as one opened after the workspace's
        // BeginTrans.
        for (const auto& db : Databases())
            if (db->TransactionLevel() > 0) db->CommitTrans();
    }

    void Rollback() override {
        std::optional<DaoError> first;
        // Every database is rolled back, even after a failure, and the first DaoError is thrown at
        // the end. Exceptions of other types leave the loop at once.
        for (const auto& db : Databases()) {
            try {
                db->Rollback();
            } catch (const DaoError& e) {
                if (!first) first = e;
            }
        }
        if (first) throw *first;
    }

    void Close() override {
        for (const auto& db : std::as_const(databases_)) db->Close();
        databases_.clear();
        auto& list = workspaces();
        // The workspace is removed by address. The caller's shared_ptr keeps the object alive
        // while Close runs.
        list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& w) { return w.get() == this; }),
                   list.end());
    }

    QString Name() const override { return name_; }

    QList<std::shared_ptr<Database>> Databases() const override {
        QList<std::shared_ptr<Database>> open;
        for (const auto& db : databases_)
            if (db->IsOpen()) open.append(db);
        return open;
    }

private:
    QString name_;
    QList<std::shared_ptr<Database>> databases_;
};

}  // namespace detail

namespace DBEngine {

// Jet's workgroup user and password have no counterpart here: the database password is the
// only protection of a file, and the program's own users are checked by the program.
std::shared_ptr<Workspace> CreateWorkspace(const QString& name, const QString& /*user*/, const QString& /*password*/) {
    auto w = std::make_shared<detail::WorkspaceImpl>(name);
    detail::workspaces().append(w);
    return w;
}

QList<std::shared_ptr<Workspace>> Workspaces() { return detail::workspaces(); }

void CloseAllWorkspaces() {
    // A copy is iterated because each Close erases its workspace from the engine's list.
    const auto list = detail::workspaces();  // Close removes each from the engine's list
    for (const auto& w : list) w->Close();
    detail::workspaces().clear();
}

std::shared_ptr<Database> CreateDatabase(const QString& path, const QString& password) {
    // The database is added to no workspace, so neither Databases() nor a workspace transaction
    // includes it.
    return std::make_shared<detail::DatabaseImpl>(detail::Connection::create(path, password));
}

}  // namespace DBEngine

std::shared_ptr<Database> OpenReader(const QString& path, std::shared_ptr<ReaderStop> stop, int cacheKiB) {
    // Closing this database hands its connection to letGoOfReader instead of closing it outright.
    return std::make_shared<detail::DatabaseImpl>(detail::Connection::openReader(path, std::move(stop), cacheKiB));
}

}  // namespace dao
