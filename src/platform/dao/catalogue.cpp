// Table definitions: the catalogue (sys_columns) merged with SQLite's view of each table.
#include "platform/dao/dao_internal.h"

#include <algorithm>

namespace dao::detail {

namespace {

// A file another user's operation kept busy answers nothing: its read fails as busy (3262) rather
// than read as a table or a catalogue that is not there.
int stepOrBusy(Connection& c, sqlite3_stmt* s) {
    const int rc = c.stepRead(s);
    // Masking to the low byte catches the extended busy codes too; the statement is finalized
    // before failRead so it is not left open.
    if ((rc & 0xff) == SQLITE_BUSY) {
        sqlite3_finalize(s);
        c.failRead(rc);
    }
    return rc;
}

}  // namespace

bool Connection::hasCatalogue() {
    if (catalogueChecked_) return hasCatalogue_;
    sqlite3_stmt* s = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sys_columns' COLLATE NOCASE"));
    hasCatalogue_ = stepOrBusy(*this, s) == SQLITE_ROW;
    sqlite3_finalize(s);
    catalogueChecked_ = true;
    return hasCatalogue_;
}

void Connection::refreshCatalogue(bool inTransactionOnly) {
    ensureOpen();
    // With inTransactionOnly set, nothing happens while no transaction is open (autocommit on).
    if (inTransactionOnly && sqlite3_get_autocommit(db)) return;
    sqlite3_stmt* s = nullptr;
    int schema = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        schema = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (schema >= 0 && schema == catalogueSchema_) return;
    // A statement that reads the schema has SQLite load the new one, which the tables' columns
    // are read from.
    sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
    catalogueSchema_ = schema;
    invalidateCatalogue();
}

namespace {

DataType typeFromDeclaration(const QString& decl) {
    const QString d = decl.toUpper();
    // The first match wins, in this order, so BOOLEAN is Boolean, BIGINT Long, VARCHAR(20) Memo,
    // DATETIME Date, an empty declaration LongBinary, and REAL or NUMERIC Double.
    if (d.contains(u"BOOL")) return DataType::Boolean;
    if (d.contains(u"INT")) return DataType::Long;
    if (d.contains(u"CHAR") || d.contains(u"CLOB") || d.contains(u"TEXT")) return DataType::Memo;
    if (d.contains(u"DATE") || d.contains(u"TIME")) return DataType::Date;
    if (d.contains(u"BLOB") || d.isEmpty()) return DataType::LongBinary;
    return DataType::Double;
}

QString columnText(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // Uses the byte count, so a text holding NULs is read whole; SQL NULL gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

}  // namespace

std::shared_ptr<const TableInfo> Connection::tableInfo(const QString& table) {
    ensureOpen();
    const QString key = table.toLower();
    // Cached under the lower-cased name, so lookups ignore case like the NOCASE queries below; a
    // missing table is not cached and answers nullptr.
    if (auto it = catalogue_.constFind(key); it != catalogue_.constEnd()) return it.value();

    sqlite3_stmt* s = prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    bindValue(s, 1, table);
    if (stepOrBusy(*this, s) != SQLITE_ROW) {
        sqlite3_finalize(s);
        return nullptr;
    }
    auto info = std::make_shared<TableInfo>();
    info->def.name = columnText(s, 0);
    const QString createSql = columnText(s, 1);
    sqlite3_finalize(s);
    // Both flags are substring checks on the whole CREATE statement.
    info->hasRowid = !createSql.contains(QLatin1StringView("WITHOUT ROWID"), Qt::CaseInsensitive);
    const bool autoinc = createSql.contains(QLatin1StringView("AUTOINCREMENT"), Qt::CaseInsensitive);

    s = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(info->def.name)));
    QList<std::pair<int, int>> pk;  // (position in key, field index)
    while (stepOrBusy(*this, s) == SQLITE_ROW) {
        FieldInfo f;
        f.name = columnText(s, 1);
        f.sourceTable = info->def.name;
        f.sourceField = f.name;
        const QString decl = columnText(s, 2);
        f.type = typeFromDeclaration(decl);
        f.required = sqlite3_column_int(s, 3) != 0;
        f.allowZeroLength = true;
        // The cid from table_info counts from 0; ordinals count from 1.
        f.ordinal = sqlite3_column_int(s, 0) + 1;
        const int pkPos = sqlite3_column_int(s, 5);
        // The pk column gives a column's 1-based place in the primary key, and 0 outside it.
        if (pkPos > 0) pk.append({pkPos, int(info->def.fields.size())});
        info->defaults.append(sqlite3_column_type(s, 4) == SQLITE_NULL ? QString() : columnText(s, 4));
        // A default given as NULL or as empty text counts as none.
        f.hasDefault = !info->defaults.back().isEmpty();
        info->def.fields.append(f);
    }
    sqlite3_finalize(s);
    // Sorting by key place puts pkColumns in key order: for PRIMARY KEY (b, a) with a as field 0
    // and b as field 1, the pairs (2,0) and (1,1) give [1, 0].
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk) info->pkColumns.append(p.second);
    // AUTOINCREMENT is only taken for a single-column key of Long type.
    if (autoinc && pk.size() == 1) {
        FieldInfo& f = info->def.fields[pk.front().second];
        if (f.type == DataType::Long) f.autoIncrement = true;
    }

    // Catalogue rows override what SQLite reported, column by column. Rows for columns the table
    // lacks are skipped, and fromCatalogue is set once any row matched.
    if (hasCatalogue()) {
        s = prepare(QStringLiteral(
            "SELECT column_name, ordinal, dao_type, size, required, allow_zero_length, validation_text, "
            "auto_increment FROM sys_columns WHERE table_name = ? COLLATE NOCASE"));
        bindValue(s, 1, info->def.name);
        while (stepOrBusy(*this, s) == SQLITE_ROW) {
            const int i = info->indexOf(columnText(s, 0));
            if (i < 0) continue;
            FieldInfo& f = info->def.fields[i];
            f.ordinal = sqlite3_column_int(s, 1);
            // dao_type is stored as the enum's integer value.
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

}  // namespace dao::detail
