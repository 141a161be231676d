// Bringing an older company database up to the current structure without losing a row.
//
// A missing column is appended with ALTER TABLE when that gives it everything it needs. A table
// whose key or relations cannot be added that way (or whose columns would end up out of order) is
// rebuilt: made anew under a temporary name, its rows copied, the old one dropped and the new one
// renamed. Relations are switched off while the work runs, so that dropping a parent does not
// touch its children; the rebuilt tables' relations are checked before the commit instead.
#include "fundor.h"
#include "internal.h"
#include "schema.h"

#include "core/registry.h"


#include <algorithm>
#include <optional>
#include <utility>

namespace fundor {

using internal::ColumnInfo;
using internal::Int;
using internal::Quoted;

namespace {

struct ForeignKeyInfo {
    QString parent;
    QStringList from;
    QStringList to;  // entries empty when the relation names the parent's key implicitly
};

QList<ForeignKeyInfo> foreignKeys(dao::Database& db, const QString& table) {
    QList<ForeignKeyInfo> keys;
    auto rs = db.OpenRecordset(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(Quoted(table)),
                               dao::RecordsetType::ForwardOnly);
    int lastId = -1;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = rs->Get(QStringLiteral("id")).toInt();
        if (id != lastId) {
            keys << ForeignKeyInfo{rs->Get(QStringLiteral("table")).toString(), {}, {}};
            lastId = id;
        }
        keys.last().from << rs->Get(QStringLiteral("from")).toString();
        keys.last().to << rs->Get(QStringLiteral("to")).toString();
    }
    rs->Close();
    return keys;
}

bool sameNames(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

bool hasForeignKey(const QList<ForeignKeyInfo>& have, const ForeignKey& want) {
    for (const ForeignKeyInfo& h : have) {
        if (h.parent.compare(want.parent, Qt::CaseInsensitive) != 0 || !sameNames(h.from, want.columns))
            continue;
        const bool implicitKey = std::all_of(h.to.begin(), h.to.end(), [](const QString& s) { return s.isEmpty(); });
        if (implicitKey || sameNames(h.to, want.parentColumns)) return true;
    }
    return false;
}

// The single-column relation a column carries, if any.
const ForeignKey* singleForeignKey(const Table& t, const Column& c) {
    for (const ForeignKey& f : t.foreignKeys)
        if (f.columns.size() == 1 && f.columns[0].compare(c.name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Whether ALTER TABLE ADD COLUMN can give the column everything the schema asks of it.
bool appendable(const Table& t, const Column& c) {
    if (c.type == JetType::AutoNumber || t.primaryKey.contains(c.name, Qt::CaseInsensitive)) return false;
    if (c.required && c.defaultValue.isNull()) return false;  // the rows already there would hold Null
    for (const ForeignKey& f : t.foreignKeys)
        if (f.columns.size() > 1 && f.columns.contains(c.name, Qt::CaseInsensitive)) return false;
    return true;
}

QString addColumnSql(const Table& t, const Column& c) {
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, ColumnDefinition(c));
    if (const ForeignKey* f = singleForeignKey(t, c)) {
        sql += QStringLiteral(" REFERENCES %1 (%2)").arg(f->parent, f->parentColumns.join(QStringLiteral(", ")));
        if (f->deferred) sql += QStringLiteral(" DEFERRABLE INITIALLY DEFERRED");
    }
    return sql;
}

QStringList textColumn(dao::Database& db, const QString& sql, const dao::Params& params) {
    QStringList values;
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    for (; !rs->IsEOF(); rs->MoveNext()) values << rs->Get(0).toString();
    rs->Close();
    return values;
}

void rebuild(dao::Database& db, const Table& t, const QList<ColumnInfo>& actual) {
    // Columns the schema does not know belong to another program: they stay, after ours.
    QStringList extra, copied;
    for (const ColumnInfo& a : actual) {
        copied << Quoted(a.name);
        if (t.column(a.name)) continue;
        QString def = Quoted(a.name) + QLatin1Char(' ') + a.declaredType;
        if (!a.defaultSql.isNull()) def += QStringLiteral(" DEFAULT ") + a.defaultSql;
        extra << def;
    }
    const QString temp = t.name + QStringLiteral("_rebuild");
    db.Execute(CreateTableSql(t, temp, extra));
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                   .arg(temp, copied.join(QStringLiteral(", ")), t.name));

    // The table's own indexes and triggers go with it; put them back afterwards. The AutoNumber
    // high-water mark must survive too, or numbers of deleted rows would come again.
    const QStringList objects = textColumn(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                           "AND type IN ('index', 'trigger') AND sql IS NOT NULL"),
        {t.name});
    dao::Value sequence;
    if (internal::TableExists(db, QStringLiteral("sqlite_sequence"))) {
        const QStringList seq = textColumn(
            db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {t.name});
        if (!seq.isEmpty()) sequence = Int(seq.first().toLongLong());
    }

    db.Execute(QStringLiteral("DROP TABLE %1").arg(t.name));
    db.Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, t.name));
    for (const QString& sql : objects) db.Execute(sql);
    if (!dao::IsNull(sequence))
        db.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?"),
                   {sequence, t.name, sequence});
}

// Brings one existing table up to the schema; returns whether it had to be rebuilt.
bool upgradeTable(dao::Database& db, const Table& t) {
    const QList<ColumnInfo> actual = internal::TableInfo(db, t.name);
    auto position = [&](const QString& name) {
        for (int i = 0; i < int(t.columns.size()); ++i)
            if (t.columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };

    // Our columns that are there must stand in schema order, and the missing ones after them.
    bool inOrder = true;
    int last = -1;
    QStringList present, key;
    for (const ColumnInfo& a : actual) {
        const int i = position(a.name);
        if (i < 0) continue;
        inOrder = inOrder && i > last;
        last = std::max(last, i);
        present << a.name;
    }
    std::vector<const Column*> missing;
    for (int i = 0; i < int(t.columns.size()); ++i) {
        if (present.contains(t.columns[i].name, Qt::CaseInsensitive)) continue;
        missing.push_back(&t.columns[i]);
        inOrder = inOrder && i > last;
    }
    for (int pos = 1; pos <= int(actual.size()); ++pos)
        for (const ColumnInfo& a : actual)
            if (a.primaryKeyPosition == pos) key << a.name;

    bool needsRebuild = !inOrder || !sameNames(key, t.primaryKey);
    for (const Column* c : missing) needsRebuild = needsRebuild || !appendable(t, *c);
    const QList<ForeignKeyInfo> have = foreignKeys(db, t.name);
    for (const ForeignKey& f : t.foreignKeys) {
        const bool columnsThere = std::all_of(f.columns.begin(), f.columns.end(), [&](const QString& c) {
            return present.contains(c, Qt::CaseInsensitive);
        });
        needsRebuild = needsRebuild || (columnsThere && !hasForeignKey(have, f));
    }

    if (needsRebuild)
        rebuild(db, t, actual);
    else
        for (const Column* c : missing) db.Execute(addColumnSql(t, *c));
    return needsRebuild;
}

void writeVersion(dao::Database& db) {
    const int updated = db.Execute(
        QStringLiteral("UPDATE dbprg SET VerMajor = ?, VerMinor = ? WHERE indprg = ?"),
        {Int(kVerMajor), Int(kVerMinor), kProgramCode});
    if (updated == 0)
        db.Execute(QStringLiteral("INSERT INTO dbprg (indprg, Nazwa, VerMajor, VerMinor) VALUES (?, ?, ?, ?)"),
                   {kProgramCode, kProgramName, Int(kVerMajor), Int(kVerMinor)});
}

void upgradeStructure(dao::Database& db) {
    dao::TransactionGuard tx(db);
    QStringList rebuilt;
    for (const Table& t : Tables()) {
        if (!internal::TableExists(db, t.name))
            db.Execute(CreateTableSql(t));
        else if (upgradeTable(db, t))
            rebuilt << t.name;
        for (const QStringList& index : t.indexes) db.Execute(CreateIndexSql(t, index));
    }
    db.Execute(CreateCatalogueSql());
    internal::WriteCatalogue(db);
    writeVersion(db);

    // Rows that the newly added relations would refuse: better no update than a broken database.
    for (const QString& table : rebuilt) {
        auto rs = db.OpenRecordset(QStringLiteral("PRAGMA foreign_key_check(%1)").arg(Quoted(table)),
                                   dao::RecordsetType::ForwardOnly);
        if (!rs->IsEOF())
            throw Failure(QStringLiteral("rows of %1 refer to rows of %2 that do not exist")
                              .arg(table, rs->Get(QStringLiteral("parent")).toString()));
        rs->Close();
    }
    tx.Commit();
}

// This program's structure version in the file, when it has a row there.
std::optional<std::pair<int, int>> storedVersion(dao::Database& db) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT VerMajor, VerMinor FROM dbprg WHERE indprg = ?"),
                               dao::RecordsetType::ForwardOnly, {kProgramCode});
    std::optional<std::pair<int, int>> version;
    if (!rs->IsEOF()) version = std::make_pair(rs->Get(0).toInt(), rs->Get(1).toInt());
    rs->Close();
    return version;
}

}  // namespace

NewerStructure::NewerStructure(const QString& path, int major_, int minor_)
    : Failure(QStringLiteral("%1 has the structure version %2.%3, newer than this creator's %4.%5")
                  .arg(path)
                  .arg(major_)
                  .arg(minor_)
                  .arg(kVerMajor)
                  .arg(kVerMinor)),
      major(major_),
      minor(minor_) {}

QString UpdateStatusKey() { return core::kFamilyRoot + QStringLiteral("\\Duvoruz ador"); }

void UpgradeDatabase(const QString& path, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("fundor"));
    // Exclusive: nobody may work in the tables while they are being rebuilt.
    std::shared_ptr<dao::Database> db = ws->OpenDatabase(path, dao::OpenOptions{true, false, password});
    try {
        // Only a company database of the family is brought up to date, never some other file.
        if (!internal::TableExists(*db, QStringLiteral("dbprg")))
            throw Failure(QStringLiteral("%1 is not a company database (it has no table dbprg)").arg(path));
        // A newer program's structure would lose its columns, checks and sizes: leave it alone.
        if (const auto v = storedVersion(*db); v && *v > std::make_pair(kVerMajor, kVerMinor))
            throw NewerStructure(path, v->first, v->second);
        // Relations cannot be switched off inside a transaction.
        db->Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        upgradeStructure(*db);
        // Tables and indexes were rebuilt: the planner's statistics are made anew for them.
        db->Execute(QStringLiteral("ANALYZE"));
        ws->Close();
    } catch (...) {
        try { ws->Close(); } catch (...) {}
        throw;
    }
}

QString UpgradeAndReport(const QString& path, const QString& password) {
    QString error;
    QString newer;
    try {
        UpgradeDatabase(path, password);
    } catch (const NewerStructure& e) {
        error = QString::fromStdString(e.what());
        newer = QStringLiteral("%1.%2").arg(e.major).arg(e.minor);
    } catch (const dao::DaoError& e) {
        error = internal::Describe(e);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    } catch (...) {
        error = QStringLiteral("unexpected failure");
    }
    // The reason first: the program acts on the status as soon as it sees it.
    core::RegStringSave(UpdateStatusKey(), kUpdateNewerValue, newer);
    core::RegStringSave(UpdateStatusKey(), kUpdateStatusValue, error.isEmpty() ? kStatusOk : kStatusError);
    return error;
}

}  // namespace fundor
