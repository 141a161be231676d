// Writing through a dynaset: AddNew, Edit, Update with the catalogue's checks, Delete.
#include "platform/dao/recordset_impl.h"

#include <algorithm>

namespace dao::detail {


// A table takes writes through this set when the hidden rowid comes from it, or when the catalogue
// gives it a primary key and every key column appears among the fields with that table as source:
// with a key (A, B) and only A selected it does not. Otherwise a table the catalogue does not
// know, or one without a key, does not.
bool RecordsetImpl::keyedTable(const QString& table) const {
    if (hidden_ && table.compare(rowidTable_, Qt::CaseInsensitive) == 0) return true;
    auto info = conn_->tableInfo(table);
    if (!info || info->pkColumns.isEmpty()) return false;
    for (int k : info->pkColumns) {
        bool found = false;
        for (const FieldInfo& f : fields_)
            if (f.sourceTable.compare(table, Qt::CaseInsensitive) == 0 &&
                f.sourceField.compare(info->def.fields[k].name, Qt::CaseInsensitive) == 0)
                found = true;
        if (!found) return false;
    }
    return true;
}

bool RecordsetImpl::Updatable() const {
    // Writes need an open dynaset on an open connection that was not asked for read-only and whose
    // file is not read-only, with at least one keyed source table.
    if (!open_ || type_ != RecordsetType::Dynaset || !conn_->isOpen()) return false;
    if (conn_->readOnlyRequested || conn_->fileReadOnly()) return false;
    for (const QString& t : tables_)
        if (keyedTable(t)) return true;
    return false;
}

void RecordsetImpl::AddNew() {
    ensureOpen();
    if (!Updatable()) throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu."));
    // Every field starts unset; a pending edit is dropped without notice, and no current row is
    // needed.
    edit_.assign(size_t(fields_.size()), std::nullopt);
    mode_ = EditMode::Add;
}

void RecordsetImpl::Edit() {
    ensureOpen();
    if (!Updatable()) throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu."));
    // Edit needs a current row this set has not deleted.
    requireCurrent();
    edit_.assign(size_t(fields_.size()), std::nullopt);
    mode_ = EditMode::InProgress;
}

void RecordsetImpl::CancelUpdate() {
    ensureOpen();
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Anulowanie bez AddNew lub Edit."));
    cancelEdit();
}

// The table a write goes to: the one the set fields come from, else the single base table.
QString RecordsetImpl::updateTable() const {
    QString table;
    // Only fields with a staged value choose the table, and they must all come from one; a staged
    // field always has a source table, since Set refuses the rest. With none staged, the rowid
    // table is taken, else the first keyed one; an empty result makes Update refuse.
    for (int i = 0; i < fields_.size(); ++i) {
        if (!edit_[size_t(i)]) continue;
        const QString& t = fields_[i].sourceTable;
        if (table.isEmpty()) table = t;
        else if (table.compare(t, Qt::CaseInsensitive) != 0)
            throwError(ErrInvalidOperation, QStringLiteral("Zmienione pola należą do różnych tabel."));
    }
    if (table.isEmpty()) {
        if (hidden_) return rowidTable_;
        for (const QString& t : tables_)
            if (keyedTable(t)) return t;
    }
    return table;
}

// The row's key in `info`'s table: the rowid, or the primary key values.
void RecordsetImpl::keyOf(int row, const TableInfo& info, QList<Value>* keyValues) const {
    // Key values come in pkColumns order, the order of the WHERE clause Update and Delete build;
    // the rowid is read from the hidden column 0.
    if (hidden_ && info.def.name.compare(rowidTable_, Qt::CaseInsensitive) == 0) {
        keyValues->append(qint64(raw(row, 0).i));
        return;
    }
    for (int k : info.pkColumns) {
        for (int i = 0; i < fields_.size(); ++i) {
            if (fields_[i].sourceTable.compare(info.def.name, Qt::CaseInsensitive) == 0 &&
                fields_[i].sourceField.compare(info.def.fields[k].name, Qt::CaseInsensitive) == 0) {
                // Key columns are decoded without their field's catalogue type.
                keyValues->append(decodeValue(raw(row, hidden_ + i), DataType::Text, false));
                break;
            }
        }
    }
}

void RecordsetImpl::Update() {
    ensureOpen();
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Aktualizacja bez AddNew lub Edit."));
    const bool adding = mode_ == EditMode::Add;
    // An edit needs its row still current and undeleted; a new row needs none.
    if (!adding) requireCurrent();
    const QString table = updateTable();
    auto info = conn_->tableInfo(table);
    if (!info || !keyedTable(table))
        throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować tabeli '%1'.").arg(table));
    const bool byRowid = hidden_ && table.compare(rowidTable_, Qt::CaseInsensitive) == 0;

    // Check the row against the catalogue, column by column in table order, before SQLite sees it.
    QList<int> order;
    for (int i = 0; i < info->def.fields.size(); ++i) order.append(i);
    // Table columns are checked in ordinal order; stable_sort keeps table order between equal
    // ordinals.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return info->def.fields[a].ordinal < info->def.fields[b].ordinal;
    });
    QStringList columns;
    Params values;
    for (int ti : order) {
        const FieldInfo& col = info->def.fields[ti];
        int ri = -1;
        for (int i = 0; i < fields_.size(); ++i)
            if (edit_[size_t(i)] && fields_[i].sourceTable.compare(table, Qt::CaseInsensitive) == 0 &&
                fields_[i].sourceField.compare(col.name, Qt::CaseInsensitive) == 0) {
                ri = i;
                break;
            }
        // A column left unset is not written; in a new row that is refused for a required column
        // with no AutoNumber and no default.
        if (ri < 0) {
            if (adding && col.required && !col.autoIncrement && info->defaults[ti].isEmpty())
                throwError(ErrRequiredNull, QStringLiteral("Pole '%1' nie może zawierać wartości Null.").arg(col.name));
            continue;
        }
        // The staged value is turned into its stored form first and the checks apply to that: a
        // text's length in UTF-16 units against the column size, and emptiness only where the
        // table's definition comes from the catalogue.
        const Value stored = toStoredForm(*edit_[size_t(ri)], col);
        if (stored.typeId() == QMetaType::QString) {
            const QString s = stored.toString();
            if (col.type == DataType::Text && col.size > 0 && s.size() > col.size)
                throwError(ErrTextTooLong, QStringLiteral("Pole '%1' jest za małe, aby przyjąć tyle danych.").arg(col.name));
            if (s.isEmpty() && !col.allowZeroLength && info->fromCatalogue)
                throwError(ErrZeroLength, QStringLiteral("Pole '%1' nie może być ciągiem o zerowej długości.").arg(col.name));
        }
        // A Null AutoNumber in a new row is left out so the insert assigns it; otherwise Null in a
        // required column is refused.
        if (!stored.isValid()) {
            if (adding && col.autoIncrement) continue;  // assigned on insert
            if (col.required)
                throwError(ErrRequiredNull, QStringLiteral("Pole '%1' nie może zawierać wartości Null.").arg(col.name));
        }
        columns.append(quoteIdentifier(col.name));
        values.append(stored);
    }

    QList<Value> key;
    // The key comes from the cached row before the write, so an edit that changes the key still
    // finds the row.
    if (!adding) keyOf(pos_, *info, &key);
    const QString qt = quoteIdentifier(info->def.name);
    QString keyWhere;
    if (byRowid) {
        keyWhere = QStringLiteral("_rowid_ = ?");
    } else {
        QStringList parts;
        for (int k : info->pkColumns) parts << quoteIdentifier(info->def.fields[k].name) + QStringLiteral(" = ?");
        keyWhere = parts.join(QStringLiteral(" AND "));
    }

    if (adding) {
        QString sql;
        // A new row with nothing to write takes every default.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qt);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qt, columns.join(u','), marks.join(u','));
        }
        conn_->runWrite(sql, values, WriteKind::Insert, info->def.name);
        const qint64 rowid = sqlite3_last_insert_rowid(conn_->db);
        // The key of the new row, to read it back with its defaults and AutoNumber.
        key.clear();
        // The new row is read back by its rowid wherever the table has one; a table without a
        // rowid is found by the key values just written, Null where a key column was not written.
        if (byRowid || info->hasRowid) {
            key.append(rowid);
            keyWhere = QStringLiteral("_rowid_ = ?");
        } else {
            for (int k : info->pkColumns) {
                const int at = int(columns.indexOf(quoteIdentifier(info->def.fields[k].name)));
                key.append(at >= 0 ? values[at] : Value());
            }
        }
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(qt, sets.join(u','), keyWhere);
        Params all = values;
        all.append(key);
        // Placeholders take the SET values first, then the key. No changed row means another user
        // removed it; the throw leaves the edit pending.
        const int changed = conn_->runWrite(sql, all, WriteKind::Update, info->def.name);
        if (changed == 0) throwError(ErrRecordDeleted, QStringLiteral("Rekord został usunięty przez innego użytkownika."));
        // A write by rowid keeps its key; otherwise key columns written in this edit replace the
        // old key values, so the read back finds the row under its new key.
        if (!byRowid) {
            // The key may have changed with this edit.
            for (int n = 0; n < info->pkColumns.size(); ++n) {
                const int at = int(columns.indexOf(quoteIdentifier(info->def.fields[info->pkColumns[n]].name)));
                if (at >= 0) key[n] = values[at];
            }
        }
    } else {
        // An edit that staged nothing writes nothing.
        cancelEdit();
        return;
    }

    // Read the written row back from its table for the fields that come from it.
    QList<int> mine;
    QStringList select{QStringLiteral("_rowid_")};
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].sourceTable.compare(table, Qt::CaseInsensitive) == 0) {
            mine.append(i);
            select << quoteIdentifier(fields_[i].sourceField);
        }
    // Column 0 of the read back is the rowid, or NULL for a table without one, so every field
    // keeps position m + 1.
    if (!info->hasRowid) select[0] = QStringLiteral("NULL");
    sqlite3_stmt* s = conn_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(select.join(u','), qt, keyWhere));
    std::vector<RawValue> row(size_t(hidden_ + fields_.size()));
    try {
        conn_->bindAll(s, key);
    } catch (...) {
        sqlite3_finalize(s);
        throw;
    }
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    // An edit keeps the cached values of fields from other tables; a new row leaves them as
    // default RawValues.
    if (!adding) {
        for (int c = 0; c < int(row.size()); ++c) row[size_t(c)] = raw(pos_, c);
    }
    // A row not found leaves the cached values in place.
    if (found) {
        if (hidden_ && byRowid) row[0] = rawFromColumn(s, 0);
        for (int m = 0; m < mine.size(); ++m) row[size_t(hidden_ + mine[m])] = rawFromColumn(s, m + 1);
    }
    if (adding) {
        appendRow(row);
        // A new row joins the end of the cache and becomes current.
        pos_ = rows() - 1;
    } else {
        scratch_.clear();
        for (const RawValue& r : row) encode(scratch_, r);
        // The updated row is stored anew and its index repointed; the old bytes stay unused in
        // their block until the rows are cleared, and decodedRow_ is reset below because offsets_
        // may describe the old copy.
        rowStart_[size_t(pos_)] = storeRow();
    }
    // Finalizing only now matters: values taken from s point into the statement until they are
    // encoded above.
    sqlite3_finalize(s);
    decodedRow_ = -1;
    cancelEdit();
}

void RecordsetImpl::Delete() {
    ensureOpen();
    if (!Updatable()) throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu."));
    requireCurrent();
    cancelEdit();
    // The table is chosen as updateTable does with nothing staged: the rowid table, else the first
    // keyed one.
    QString table = hidden_ ? rowidTable_ : QString();
    if (table.isEmpty())
        for (const QString& t : tables_)
            if (keyedTable(t)) { table = t; break; }
    auto info = conn_->tableInfo(table);
    if (!info) throwError(ErrReadOnly, QStringLiteral("Nie można usunąć rekordu."));
    QList<Value> key;
    keyOf(pos_, *info, &key);
    QString where;
    if (hidden_ && table.compare(rowidTable_, Qt::CaseInsensitive) == 0) {
        where = QStringLiteral("_rowid_ = ?");
    } else {
        QStringList parts;
        for (int k : info->pkColumns) parts << quoteIdentifier(info->def.fields[k].name) + QStringLiteral(" = ?");
        where = parts.join(QStringLiteral(" AND "));
    }
    conn_->runWrite(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(info->def.name), where), key,
                    WriteKind::Delete, info->def.name);
    // The row stays in the cache, marked: the position does not move, so the set has no usable
    // current row until it moves, and RecordCount drops by one.
    deleted_[size_t(pos_)] = 1;
    ++deletedCount_;
}

}  // namespace dao::detail
