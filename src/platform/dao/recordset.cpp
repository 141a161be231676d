#include "platform/dao/recordset_impl.h"

#include <algorithm>
#include <cstring>

namespace dao::detail {

namespace {

[[noreturn]] void throwError(int number, const QString& text) { throw DaoError(number, text); }

inline char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

inline char16_t fold(QChar c) {
    const char16_t u = c.unicode();
    return u < 128 ? foldAscii(u) : c.toCaseFolded().unicode();
}

bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i])) return false;
    return true;
}

// Row encoding: per column a tag (the SQLite type) and then its payload.
inline void put(std::vector<char>& a, const void* p, size_t n) {
    const size_t at = a.size();
    a.resize(at + n);
    std::memcpy(a.data() + at, p, n);
}

void encode(std::vector<char>& a, const RawValue& r) {
    a.push_back(char(r.type));
    switch (r.type) {
    case SQLITE_INTEGER: put(a, &r.i, sizeof r.i); break;
    case SQLITE_FLOAT: put(a, &r.d, sizeof r.d); break;
    case SQLITE_TEXT: case SQLITE_BLOB: {
        const quint32 n = quint32(r.n);
        put(a, &n, sizeof n);
        if (n) put(a, r.p, n);
        break;
    }
    default: break;
    }
}

}  // namespace

// --- NameIndex -------------------------------------------------------------------------------

quint32 NameIndex::hash(QStringView s) {
    quint32 h = 2166136261u;
    for (QChar c : s) h = (h ^ fold(c)) * 16777619u;
    return h;
}

void NameIndex::build(const QList<FieldInfo>& fields) {
    names_.clear();
    size_t size = 8;
    while (size < size_t(fields.size()) * 2) size *= 2;
    slots_.assign(size, -1);
    mask_ = quint32(size - 1);
    for (int i = 0; i < fields.size(); ++i) {
        names_.push_back(fields[i].name);
        quint32 h = hash(fields[i].name) & mask_;
        bool duplicate = false;
        while (slots_[h] >= 0) {
            if (sameName(names_[slots_[h]], fields[i].name)) { duplicate = true; break; }  // first wins
            h = (h + 1) & mask_;
        }
        if (!duplicate) slots_[h] = i;
    }
}

int NameIndex::find(QStringView name) const {
    if (slots_.empty()) return -1;
    quint32 h = hash(name) & mask_;
    while (slots_[h] >= 0) {
        if (sameName(names_[slots_[h]], name)) return slots_[h];
        h = (h + 1) & mask_;
    }
    return -1;
}

// --- opening ---------------------------------------------------------------------------------

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> conn, const QString& sql, RecordsetType type,
                             const Params& params)
    : conn_(std::move(conn)), sql_(rewriteJetSql(sql)), type_(type), params_(params) {
    conn_->ensureOpen();
    prepareStatement();
    conn_->recordsets.push_back(this);
    try {
        describeColumns();
        execute();
    } catch (...) {
        Close();
        throw;
    }
}

RecordsetImpl::~RecordsetImpl() { Close(); }

void RecordsetImpl::prepareStatement() {
    // A dynaset needs each row's key: add the rowid when the query reads a single table.
    int after = 0;
    if (type_ == RecordsetType::Dynaset && startsWithSelect(sql_, &after) &&
        !hasTopLevelKeyword(sql_, {QStringLiteral("DISTINCT"), QStringLiteral("GROUP"), QStringLiteral("UNION"),
                                   QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT")})) {
        const QString withKey = sql_.left(after) + QStringLiteral(" _rowid_ AS zelmor_rowid,") + sql_.mid(after);
        sqlite3_stmt* s = nullptr;
        const QByteArray u = withKey.toUtf8();
        if (sqlite3_prepare_v2(conn_->db, u.constData(), int(u.size()), &s, nullptr) == SQLITE_OK && s) {
            const char* table = sqlite3_column_table_name(s, 0);
            if (table) {
                stmt_ = s;
                hidden_ = 1;
                rowidTable_ = QString::fromUtf8(table);
                return;
            }
        }
        sqlite3_finalize(s);
    }
    stmt_ = conn_->prepare(sql_);
}

void RecordsetImpl::describeColumns() {
    const int n = sqlite3_column_count(stmt_);
    fields_.clear();
    typed_.clear();
    tables_.clear();
    for (int c = hidden_; c < n; ++c) {
        FieldInfo f;
        const char* table = sqlite3_column_table_name(stmt_, c);
        const char* origin = sqlite3_column_origin_name(stmt_, c);
        bool typed = false;
        if (table && origin) {
            const QString t = QString::fromUtf8(table);
            if (auto info = conn_->tableInfo(t)) {
                const int i = info->indexOf(QString::fromUtf8(origin));
                if (i >= 0) {
                    f = info->def.fields[i];
                    typed = true;
                }
            }
            f.sourceTable = t;
            f.sourceField = QString::fromUtf8(origin);
            if (!tables_.contains(t, Qt::CaseInsensitive)) tables_.append(t);
        } else {
            const char* decl = sqlite3_column_decltype(stmt_, c);
            f.type = decl ? DataType::Memo : DataType::Text;
        }
        f.name = QString::fromUtf8(sqlite3_column_name(stmt_, c));
        if (f.ordinal == 0) f.ordinal = c - hidden_ + 1;
        fields_.append(f);
        typed_.push_back(typed);
    }
    names_.build(fields_);
}

void RecordsetImpl::execute() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    conn_->bindAll(stmt_, params_);
    stmtActive_ = true;
    seen_ = 0;
    atEnd_ = false;
    arena_.clear();
    rowStart_.clear();
    deleted_.clear();
    deletedCount_ = 0;
    complete_ = false;
    decodedRow_ = -1;
    pos_ = -1;
    noMatch_ = false;
    cancelEdit();
    if (!cached()) {
        stepStatement();
        return;
    }
    if (type_ == RecordsetType::Dynaset) fetchAll();
    moveTo(0, 1);
}

void RecordsetImpl::finishStatement() {
    // Reset at once: an idle statement would keep the file's read lock from other users.
    sqlite3_reset(stmt_);
    stmtActive_ = false;
}

bool RecordsetImpl::stepStatement() {
    if (atEnd_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        ++seen_;
        return true;
    }
    atEnd_ = true;
    const int ext = sqlite3_extended_errcode(conn_->db);
    finishStatement();
    if (rc != SQLITE_DONE) conn_->fail(ext, sql_);
    return false;
}

bool RecordsetImpl::fetchRow(int row) {
    while (row >= rows() && !complete_) {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            appendStatementRow();
            continue;
        }
        complete_ = true;
        const int ext = sqlite3_extended_errcode(conn_->db);
        finishStatement();
        if (rc != SQLITE_DONE) conn_->fail(ext, sql_);
    }
    return row < rows();
}

void RecordsetImpl::fetchAll() { fetchRow(INT_MAX - 1); }

void RecordsetImpl::appendStatementRow() {
    rowStart_.push_back(arena_.size());
    deleted_.push_back(0);
    const int n = hidden_ + int(fields_.size());
    for (int c = 0; c < n; ++c) encode(arena_, rawFromColumn(stmt_, c));
}

void RecordsetImpl::appendRow(const std::vector<RawValue>& values) {
    rowStart_.push_back(arena_.size());
    deleted_.push_back(0);
    for (const RawValue& r : values) encode(arena_, r);
}

RawValue RecordsetImpl::raw(int row, int column) const {
    if (decodedRow_ != row) {
        const int n = hidden_ + int(fields_.size());
        offsets_.resize(size_t(n));
        size_t at = rowStart_[size_t(row)];
        for (int c = 0; c < n; ++c) {
            offsets_[size_t(c)] = at;
            const int tag = arena_[at++];
            if (tag == SQLITE_INTEGER || tag == SQLITE_FLOAT) at += 8;
            else if (tag == SQLITE_TEXT || tag == SQLITE_BLOB) {
                quint32 len;
                std::memcpy(&len, arena_.data() + at, sizeof len);
                at += sizeof len + len;
            }
        }
        decodedRow_ = row;
    }
    size_t at = offsets_[size_t(column)];
    RawValue r;
    r.type = arena_[at++];
    switch (r.type) {
    case SQLITE_INTEGER: std::memcpy(&r.i, arena_.data() + at, 8); break;
    case SQLITE_FLOAT: std::memcpy(&r.d, arena_.data() + at, 8); break;
    case SQLITE_TEXT: case SQLITE_BLOB: {
        quint32 len;
        std::memcpy(&len, arena_.data() + at, sizeof len);
        r.n = int(len);
        r.p = arena_.data() + at + sizeof len;
        break;
    }
    default: break;
    }
    return r;
}

// --- state -----------------------------------------------------------------------------------

void RecordsetImpl::ensureOpen() const {
    if (!open_ || !conn_->isOpen())
        throwError(ErrObjectClosed, QStringLiteral("Zestaw rekordów jest zamknięty."));
}

int RecordsetImpl::indexOrThrow(const QString& name) const {
    const int i = names_.find(name);
    if (i < 0) throwError(ErrItemNotFound, QStringLiteral("Nie znaleziono elementu '%1' w tej kolekcji.").arg(name));
    return i;
}

const FieldInfo& RecordsetImpl::Field(int index) const {
    if (index < 0 || index >= fields_.size())
        throwError(ErrItemNotFound, QStringLiteral("Nie znaleziono pola o numerze %1.").arg(index));
    return fields_[index];
}

bool RecordsetImpl::hasCurrent() const {
    if (!cached()) return seen_ > 0 && !atEnd_;
    return pos_ >= 0 && pos_ < rows();
}

void RecordsetImpl::requireCurrent() const {
    ensureOpen();
    if (!hasCurrent()) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    if (cached() && deleted_[size_t(pos_)]) throwError(ErrRecordDeleted, QStringLiteral("Rekord został usunięty."));
}

bool RecordsetImpl::IsEOF() const {
    if (!open_) return true;
    if (!cached()) return atEnd_;
    return pos_ >= rows() || (complete_ && rows() == deletedCount_);
}

bool RecordsetImpl::IsBOF() const {
    if (!open_) return true;
    if (!cached()) return atEnd_ && seen_ == 0;
    return pos_ < 0 || (complete_ && rows() == deletedCount_);
}

// --- moving ----------------------------------------------------------------------------------

void RecordsetImpl::moveTo(int row, int step) {
    if (step > 0) {
        while (fetchRow(row) && deleted_[size_t(row)]) ++row;
        pos_ = std::min(row, rows());
    } else {
        while (row >= 0 && row < rows() && deleted_[size_t(row)]) --row;
        pos_ = std::max(row, -1);
    }
}

void RecordsetImpl::MoveFirst() {
    ensureOpen();
    cancelEdit();
    if (!cached()) {
        if (seen_ == 1 && !atEnd_) return;
        execute();  // forward-only: start again
        return;
    }
    moveTo(0, 1);
}

void RecordsetImpl::MoveLast() {
    ensureOpen();
    cancelEdit();
    if (!cached()) throwError(ErrNotSupported, QStringLiteral("Operacja niedostępna dla zestawu tylko do przodu."));
    fetchAll();
    moveTo(rows() - 1, -1);
    if (pos_ < 0 && rows() > 0) pos_ = rows();  // every row deleted
}

void RecordsetImpl::MoveNext() {
    ensureOpen();
    cancelEdit();
    if (!cached()) {
        if (atEnd_) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
        stepStatement();
        return;
    }
    if (pos_ >= rows()) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    moveTo(pos_ + 1, 1);
}

void RecordsetImpl::MovePrevious() {
    ensureOpen();
    cancelEdit();
    if (!cached()) throwError(ErrNotSupported, QStringLiteral("Operacja niedostępna dla zestawu tylko do przodu."));
    if (pos_ < 0) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    moveTo(pos_ - 1, -1);
}

void RecordsetImpl::Move(int n) {
    ensureOpen();
    if (n == 0) {
        requireCurrent();
        cancelEdit();
        return;
    }
    for (int i = 0; i < n && !IsEOF(); ++i) MoveNext();
    for (int i = 0; i > n && !IsBOF(); --i) MovePrevious();
}

int RecordsetImpl::RecordCount() {
    ensureOpen();
    if (!cached()) return seen_;
    return rows() - deletedCount_;
}

int RecordsetImpl::AbsolutePosition() const {
    if (!open_ || !hasCurrent()) return -1;
    if (!cached()) return seen_ - 1;
    if (deleted_[size_t(pos_)]) return -1;
    int p = 0;
    for (int r = 0; r < pos_; ++r) p += deleted_[size_t(r)] ? 0 : 1;
    return p;
}

// --- values ----------------------------------------------------------------------------------

Value RecordsetImpl::Get(int index) const {
    ensureOpen();
    if (index < 0 || index >= fields_.size())
        throwError(ErrItemNotFound, QStringLiteral("Nie znaleziono pola o numerze %1.").arg(index));
    const FieldInfo& f = fields_[index];
    if (mode_ != EditMode::None) {
        const auto& e = edit_[size_t(index)];
        if (e) {
            if (e->typeId() == QMetaType::QByteArray && (f.type == DataType::Text || f.type == DataType::Memo))
                return QString::fromUtf8(e->toByteArray());
            return *e;
        }
        if (mode_ == EditMode::Add) return Value();
    }
    requireCurrent();
    const RawValue r = cached() ? raw(pos_, hidden_ + index) : rawFromColumn(stmt_, hidden_ + index);
    return decodeValue(r, f.type, typed_[size_t(index)]);
}

void RecordsetImpl::Set(int index, const Value& v) {
    ensureOpen();
    if (index < 0 || index >= fields_.size())
        throwError(ErrItemNotFound, QStringLiteral("Nie znaleziono pola o numerze %1.").arg(index));
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Aktualizacja bez AddNew lub Edit."));
    if (fields_[index].sourceTable.isEmpty())
        throwError(ErrFieldNotUpdatable, QStringLiteral("Pola '%1' nie można aktualizować.").arg(fields_[index].name));
    edit_[size_t(index)] = v;
}

namespace {
QByteArray bytesOf(const Value& v) {
    if (!v.isValid()) return QByteArray();
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}
}  // namespace

QByteArray RecordsetImpl::GetChunk(const QString& name, qint64 offset, qint64 size) const {
    const QByteArray b = bytesOf(Get(name));
    if (offset < 0 || size <= 0 || offset >= b.size()) return QByteArray();
    return b.mid(qsizetype(offset), qsizetype(size));
}

qint64 RecordsetImpl::FieldSize(const QString& name) const { return bytesOf(Get(name)).size(); }

void RecordsetImpl::AppendChunk(const QString& name, const QByteArray& data) {
    const int i = indexOrThrow(name);
    ensureOpen();
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Aktualizacja bez AddNew lub Edit."));
    // Kept as bytes until Update, so a UTF-8 sequence split between chunks survives.
    QByteArray b;
    if (edit_[size_t(i)]) b = bytesOf(*edit_[size_t(i)]);
    else if (mode_ == EditMode::InProgress) b = bytesOf(Get(i));
    b += data;
    Set(i, b);
}

// --- editing ---------------------------------------------------------------------------------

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
    if (!open_ || type_ != RecordsetType::Dynaset || !conn_->isOpen()) return false;
    if (conn_->readOnlyRequested || conn_->fileReadOnly()) return false;
    for (const QString& t : tables_)
        if (keyedTable(t)) return true;
    return false;
}

void RecordsetImpl::AddNew() {
    ensureOpen();
    if (!Updatable()) throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu."));
    edit_.assign(size_t(fields_.size()), std::nullopt);
    mode_ = EditMode::Add;
}

void RecordsetImpl::Edit() {
    ensureOpen();
    if (!Updatable()) throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu."));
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
std::vector<RawValue> RecordsetImpl::keyOf(int row, const TableInfo& info, QList<Value>* keyValues) const {
    std::vector<RawValue> key;
    if (hidden_ && info.def.name.compare(rowidTable_, Qt::CaseInsensitive) == 0) {
        const RawValue r = raw(row, 0);
        keyValues->append(qint64(r.i));
        return key;
    }
    for (int k : info.pkColumns) {
        for (int i = 0; i < fields_.size(); ++i) {
            if (fields_[i].sourceTable.compare(info.def.name, Qt::CaseInsensitive) == 0 &&
                fields_[i].sourceField.compare(info.def.fields[k].name, Qt::CaseInsensitive) == 0) {
                keyValues->append(decodeValue(raw(row, hidden_ + i), DataType::Text, false));
                break;
            }
        }
    }
    return key;
}

void RecordsetImpl::Update() {
    ensureOpen();
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Aktualizacja bez AddNew lub Edit."));
    const bool adding = mode_ == EditMode::Add;
    if (!adding) requireCurrent();
    const QString table = updateTable();
    auto info = conn_->tableInfo(table);
    if (!info || !keyedTable(table))
        throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować tabeli '%1'.").arg(table));
    const bool byRowid = hidden_ && table.compare(rowidTable_, Qt::CaseInsensitive) == 0;

    // Check the row against the catalogue, column by column in table order, before SQLite sees it.
    QList<int> order;
    for (int i = 0; i < info->def.fields.size(); ++i) order.append(i);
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
        if (ri < 0) {
            if (adding && col.required && !col.autoIncrement && info->defaults[ti].isEmpty())
                throwError(ErrRequiredNull, QStringLiteral("Pole '%1' nie może zawierać wartości Null.").arg(col.name));
            continue;
        }
        const Value stored = toStoredForm(*edit_[size_t(ri)], col);
        if (stored.typeId() == QMetaType::QString) {
            const QString s = stored.toString();
            if (col.type == DataType::Text && col.size > 0 && s.size() > col.size)
                throwError(ErrTextTooLong, QStringLiteral("Pole '%1' jest za małe, aby przyjąć tyle danych.").arg(col.name));
            if (s.isEmpty() && !col.allowZeroLength && info->fromCatalogue)
                throwError(ErrZeroLength, QStringLiteral("Pole '%1' nie może być ciągiem o zerowej długości.").arg(col.name));
        }
        if (!stored.isValid()) {
            if (adding && col.autoIncrement) continue;  // assigned on insert
            if (col.required)
                throwError(ErrRequiredNull, QStringLiteral("Pole '%1' nie może zawierać wartości Null.").arg(col.name));
        }
        columns.append(quoteIdentifier(col.name));
        values.append(stored);
    }

    QList<Value> key;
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
        const int changed = conn_->runWrite(sql, all, WriteKind::Update, info->def.name);
        if (changed == 0) throwError(ErrRecordDeleted, QStringLiteral("Rekord został usunięty przez innego użytkownika."));
        if (!byRowid) {
            // The key may have changed with this edit.
            for (int n = 0; n < info->pkColumns.size(); ++n) {
                const int at = int(columns.indexOf(quoteIdentifier(info->def.fields[info->pkColumns[n]].name)));
                if (at >= 0) key[n] = values[at];
            }
        }
    } else {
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
    if (!info->hasRowid) select[0] = QStringLiteral("NULL");
    sqlite3_stmt* s = conn_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(select.join(u','), qt, keyWhere));
    std::vector<RawValue> row(size_t(hidden_ + fields_.size()));
    std::vector<QByteArray> keep;  // copies of the old row's texts: the arena grows below
    keep.reserve(row.size());
    try {
        conn_->bindAll(s, key);
    } catch (...) {
        sqlite3_finalize(s);
        throw;
    }
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    if (!adding) {
        for (int c = 0; c < int(row.size()); ++c) {
            RawValue r = raw(pos_, c);
            if (r.type == SQLITE_TEXT || r.type == SQLITE_BLOB) {
                keep.emplace_back(r.p, r.n);
                r.p = keep.back().constData();
            }
            row[size_t(c)] = r;
        }
    }
    if (found) {
        if (hidden_ && byRowid) row[0] = rawFromColumn(s, 0);
        for (int m = 0; m < mine.size(); ++m) row[size_t(hidden_ + mine[m])] = rawFromColumn(s, m + 1);
    }
    if (adding) {
        appendRow(row);
        pos_ = rows() - 1;
    } else {
        const size_t start = arena_.size();
        for (const RawValue& r : row) encode(arena_, r);
        rowStart_[size_t(pos_)] = start;
    }
    sqlite3_finalize(s);
    decodedRow_ = -1;
    cancelEdit();
}

void RecordsetImpl::Delete() {
    ensureOpen();
    if (!Updatable()) throwError(ErrReadOnly, QStringLiteral("Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu."));
    requireCurrent();
    cancelEdit();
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
    deleted_[size_t(pos_)] = 1;
    ++deletedCount_;
}

// --- bookmarks, find -------------------------------------------------------------------------

QByteArray RecordsetImpl::Bookmark() const {
    if (!cached()) throwError(ErrNotSupported, QStringLiteral("Zestaw tylko do przodu nie ma zakładek."));
    requireCurrent();
    const qint32 row = pos_;
    return QByteArray(reinterpret_cast<const char*>(&row), sizeof row);
}

void RecordsetImpl::SetBookmark(const QByteArray& b) {
    ensureOpen();
    if (!cached()) throwError(ErrNotSupported, QStringLiteral("Zestaw tylko do przodu nie ma zakładek."));
    qint32 row = -1;
    if (b.size() == sizeof row) std::memcpy(&row, b.constData(), sizeof row);
    if (row < 0 || row >= rows() || deleted_[size_t(row)])
        throwError(ErrInvalidBookmark, QStringLiteral("Nieprawidłowa zakładka."));
    cancelEdit();
    pos_ = row;
}

// The condition is evaluated by SQLite over the cached row's own values, bound as a one-row
// subquery named like the fields (text fields keep the Polish collation).
bool RecordsetImpl::find(const QString& condition, const Params& params, int from) {
    ensureOpen();
    if (!cached()) throwError(ErrNotSupported, QStringLiteral("Find jest niedostępne dla zestawu tylko do przodu."));
    QStringList cols;
    for (int i = 0; i < fields_.size(); ++i) {
        const bool text = fields_[i].type == DataType::Text || fields_[i].type == DataType::Memo;
        cols << QStringLiteral("?%1%2 AS %3")
                    .arg(i + 1)
                    .arg(text ? QStringLiteral(" COLLATE PLCI") : QString())
                    .arg(quoteIdentifier(fields_[i].name));
    }
    const QString sql = QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)")
                            .arg(cols.join(u','), rewriteJetSql(condition));
    sqlite3_stmt* s = conn_->prepare(sql);
    int found = -1;
    try {
        for (int row = std::max(from, 0); fetchRow(row); ++row) {
            if (deleted_[size_t(row)]) continue;
            sqlite3_reset(s);
            for (int i = 0; i < fields_.size(); ++i) {
                const RawValue r = raw(row, hidden_ + i);
                switch (r.type) {
                case SQLITE_INTEGER: sqlite3_bind_int64(s, i + 1, r.i); break;
                case SQLITE_FLOAT: sqlite3_bind_double(s, i + 1, r.d); break;
                case SQLITE_TEXT: sqlite3_bind_text(s, i + 1, r.p, r.n, SQLITE_TRANSIENT); break;
                case SQLITE_BLOB: sqlite3_bind_blob(s, i + 1, r.p, r.n, SQLITE_TRANSIENT); break;
                default: sqlite3_bind_null(s, i + 1); break;
                }
            }
            conn_->bindAll(s, params, int(fields_.size()) + 1);
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) { found = row; break; }
            if (rc != SQLITE_DONE) conn_->fail(sqlite3_extended_errcode(conn_->db), condition);
        }
    } catch (...) {
        sqlite3_finalize(s);
        throw;
    }
    sqlite3_finalize(s);
    noMatch_ = found < 0;
    if (found >= 0) {
        cancelEdit();
        pos_ = found;
    }
    return found >= 0;
}

bool RecordsetImpl::FindFirst(const QString& condition, const Params& params) { return find(condition, params, 0); }

bool RecordsetImpl::FindNext(const QString& condition, const Params& params) {
    return find(condition, params, pos_ + 1);
}

// --- lifetime --------------------------------------------------------------------------------

void RecordsetImpl::Requery() {
    ensureOpen();
    execute();
}

void RecordsetImpl::Close() {
    if (!open_) return;
    open_ = false;
    cancelEdit();
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    auto& list = conn_->recordsets;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    std::vector<char>().swap(arena_);
    rowStart_.clear();
    deleted_.clear();
}

}  // namespace dao::detail
