// Database, Workspace and the engine's list of workspaces.
#include "platform/dao/recordset_impl.h"

#include "platform/dao/reader.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

namespace dao {

namespace detail {

// The password each file was opened with last, for another connection to it (see OpenReader).
QMutex& passwordsLock() {
    static QMutex lock;
    return lock;
}
QHash<QString, QString>& passwords() {
    static QHash<QString, QString> map;
    return map;
}
void rememberPassword(const QString& path, const QString& password) {
    const QMutexLocker lock(&passwordsLock());
    passwords().insert(path, password);
}

class DatabaseImpl final : public Database {
public:
    explicit DatabaseImpl(std::shared_ptr<Connection> c) : conn_(std::move(c)), name_(conn_->path) {}
    ~DatabaseImpl() override { close(); }

    std::unique_ptr<Recordset> OpenRecordset(const QString& sql, RecordsetType type, const Params& params) override {
        conn_->ensureOpen();
        return std::make_unique<RecordsetImpl>(conn_, sql, type, params);
    }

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
        conn_->refreshCatalogue();
        QStringList names;
        sqlite3_stmt* s = conn_->prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' "
            "AND name <> 'sys_columns' COLLATE NOCASE ORDER BY name COLLATE NOCASE"));
        while (sqlite3_step(s) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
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
        rememberPassword(name_, newPassword);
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
        rememberPassword(path, options.password);
        auto db = std::make_shared<DatabaseImpl>(std::move(c));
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
            for (const auto& db : begun) {
                try { db->Rollback(); } catch (...) {}
            }
            throw;
        }
    }

    void CommitTrans() override {
        for (const auto& db : Databases())
            if (db->TransactionLevel() > 0) db->CommitTrans();
    }

    void Rollback() override {
        std::optional<DaoError> first;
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
    const auto list = detail::workspaces();  // Close removes each from the engine's list
    for (const auto& w : list) w->Close();
    detail::workspaces().clear();
}

std::shared_ptr<Database> CreateDatabase(const QString& path, const QString& password) {
    auto db = std::make_shared<detail::DatabaseImpl>(detail::Connection::create(path, password));
    detail::rememberPassword(path, password);
    return db;
}

}  // namespace DBEngine

std::shared_ptr<Database> OpenReader(const QString& path) {
    QString password;
    {
        const QMutexLocker lock(&detail::passwordsLock());
        password = detail::passwords().value(path);
    }
    return std::make_shared<detail::DatabaseImpl>(detail::Connection::openReader(path, password));
}

}  // namespace dao
