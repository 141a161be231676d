// Recordset operations over the three row sources (see recordset_impl.h).
#include "platform/dao/recordset_impl.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace dao::detail {

namespace {

// Lowers only A to Z by adding 32 (for example 'K', 75, becomes 'k', 107); every other code unit
// passes through unchanged.
inline char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Folds one UTF-16 unit for comparing names: ASCII takes the cheap path, anything else Qt's case
// folding of that single unit.
inline char16_t fold(QChar c) {
    const char16_t u = c.unicode();
    return u < 128 ? foldAscii(u) : c.toCaseFolded().unicode();
}

// Field names match regardless of case. Names of different length never match, and units are
// folded only where they differ as stored, so comparing two equal names costs no folding.
bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i])) return false;
    return true;
}

// Row encoding: per column a tag (the SQLite type) and then its payload.
inline void put(std::vector<char>& a, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    // Appends the n bytes as they lie in memory, so numbers are stored in host byte order and
    // raw() must read them back the same way.
    a.insert(a.end(), c, c + n);
}

}  // namespace

// The one place this file raises errors, so every refusal below leaves as a DaoError with its
// number and Polish text.
void throwError(int number, const QString& text) { throw DaoError(number, text); }

// The layout raw() reads back: one tag byte, then 8 bytes for an integer or float, a 4-byte length
// plus the bytes for text or a blob, and nothing for Null. For example the text "abc" takes 1 + 4
// + 3 = 8 bytes.
void encode(std::vector<char>& a, const RawValue& r) {
    a.push_back(char(r.type));
    switch (r.type) {
    case SQLITE_INTEGER: put(a, &r.i, sizeof r.i); break;
    case SQLITE_FLOAT: put(a, &r.d, sizeof r.d); break;
    case SQLITE_TEXT: case SQLITE_BLOB: {
        const quint32 n = quint32(r.n);
        put(a, &n, sizeof n);
        // An empty text or blob writes only its length 0, so its data pointer is never read.
        if (n) put(a, r.p, n);
        break;
    }
    // Null, and any other tag, is stored as the tag byte alone.
    default: break;
    }
}

// --- NameIndex -------------------------------------------------------------------------------

quint32 NameIndex::hash(QStringView s) {
    // A 32-bit FNV-1a hash over folded units, so "Kwota" and "KWOTA" hash alike, as sameName
    // requires for them to be found in one probe run.
    quint32 h = 2166136261u;
    for (QChar c : s) h = (h ^ fold(c)) * 16777619u;
    return h;
}

// An open-addressed table whose size is a power of two, at least 8 and at least twice the field
// count: 5 fields give 16 slots and mask 15. At least half the slots therefore stay -1 (empty), so
// every probe run ends.
void NameIndex::build(const QList<FieldInfo>& fields) {
    names_.clear();
    size_t size = 8;
    while (size < size_t(fields.size()) * 2) size *= 2;
    slots_.assign(size, -1);
    mask_ = quint32(size - 1);
    for (int i = 0; i < fields.size(); ++i) {
        // names_ keeps every name, duplicates too, so a slot's value is both a field index and an
        // index into names_.
        names_.push_back(fields[i].name);
        quint32 h = hash(fields[i].name) & mask_;
        bool duplicate = false;
        // Linear probing: a taken slot sends the name on to the next one, wrapping through the
        // mask.
        while (slots_[h] >= 0) {
            // A later column whose name equals an earlier one up to case gets no slot, so find
            // returns only the first and the later one is reachable only by number.
            if (sameName(names_[slots_[h]], fields[i].name)) { duplicate = true; break; }  // first wins
            h = (h + 1) & mask_;
        }
        if (!duplicate) slots_[h] = i;
    }
}

// Returns the field index or -1; before any build there are no slots and every name is unknown.
int NameIndex::find(QStringView name) const {
    if (slots_.empty()) return -1;
    quint32 h = hash(name) & mask_;
    // Stops at the first empty slot, which exists because build leaves at least half the table
    // empty.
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
    // ensureOpen and refreshCatalogue run before the statement is prepared, and execute runs only
    // after the set is on conn_->recordsets, so when it fails Close finalizes the statement and
    // takes the set off that list before the error is rethrown.
    conn_->ensureOpen();
    conn_->refreshCatalogue(true);
    prepareStatement();
    conn_->recordsets.push_back(this);
    try {
        execute();
    } catch (...) {
        Close();
        throw;
    }
}

// Close returns at once on a set already closed, so closing before destruction does nothing more
// here.
RecordsetImpl::~RecordsetImpl() { Close(); }

// For a dynaset, "_rowid_ AS zelmor_rowid," is spliced in at `after`, the offset startsWithSelect
// gives; with `after` just past SELECT, "SELECT a FROM t" becomes "SELECT  _rowid_ AS
// zelmor_rowid, a FROM t". A top-level DISTINCT, GROUP, UNION, INTERSECT or EXCEPT leaves the
// query as written.
void RecordsetImpl::prepareStatement() {
    // A dynaset needs each row's key: add the rowid when the query reads a single table.
    int after = 0;
    if (type_ == RecordsetType::Dynaset && startsWithSelect(sql_, &after) &&
        !hasTopLevelKeyword(sql_, {QStringLiteral("DISTINCT"), QStringLiteral("GROUP"), QStringLiteral("UNION"),
                                   QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT")})) {
        const QString withKey = sql_.left(after) + QStringLiteral(" _rowid_ AS zelmor_rowid,") + sql_.mid(after);
        sqlite3_stmt* s = nullptr;
        const QByteArray u = withKey.toUtf8();
        // The keyed form is kept only if it prepares and SQLite names a table for column 0, that
        // is when _rowid_ resolved to a table's rowid; otherwise the attempt is finalized
        // (finalizing a null statement does nothing) and the query is prepared as written.
        if (sqlite3_prepare_v2(conn_->db, u.constData(), int(u.size()), &s, nullptr) == SQLITE_OK && s) {
            if (const char* table = sqlite3_column_table_name(s, 0)) {
                stmt_ = s;
                // One hidden leading column: from here on field i is statement and cached column
                // hidden_ + i, and cached column 0 holds the rowid that keyOf and Update use.
                hidden_ = 1;
                rowidTable_ = QString::fromUtf8(table);
                return;
            }
        }
        sqlite3_finalize(s);
    }
    stmt_ = conn_->prepare(sql_);
}

// A column traced to a table column the catalogue knows copies that column's definition and is
// marked typed; a traced column the catalogue lacks keeps a default definition but still records
// its source; a computed column is Memo where SQLite reports a declared type and Text otherwise.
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
            // tables_ lists each source table once, compared without case, in order of first
            // appearance; Updatable and the write paths search it in that order.
            if (!tables_.contains(t, Qt::CaseInsensitive)) tables_.append(t);
        } else {
            const char* decl = sqlite3_column_decltype(stmt_, c);
            f.type = decl ? DataType::Memo : DataType::Text;
        }
        // The result's own column name (the alias where one is given) replaces the catalogue's, so
        // lookups by name use the names the query produced.
        f.name = QString::fromUtf8(sqlite3_column_name(stmt_, c));
        // A catalogue ordinal is kept; otherwise the 1-based visible position is used, so with a
        // hidden rowid statement column 3 gets ordinal 3.
        if (f.ordinal == 0) f.ordinal = c - hidden_ + 1;
        fields_.append(f);
        typed_.push_back(typed);
    }
    // The name index is rebuilt with the columns, so a run that sees a changed schema finds fields
    // by their new names.
    names_.build(fields_);
}

// A statement prepared before the schema changed (here or by another user) has the columns of the
// schema the connection held until SQLite prepares it again at its first step, so a run's columns
// are described after that step. Later steps never prepare again: the statement holds the file's
// read lock from its first step on.
// A failed step leaves its error code and message for the caller to report: describing the columns
// would run statements of its own over them.
void RecordsetImpl::afterStep(int rc) {
    // describe_ is set by execute, so the columns are described once per run, on the first step
    // that yields a row or ends cleanly.
    if (!describe_ || (rc != SQLITE_ROW && rc != SQLITE_DONE)) return;
    describe_ = false;
    describeColumns();
}

// Starts a run from nothing: rewinds and rebinds the statement and drops cached rows, deletion
// marks, position and any pending edit. A snapshot begins streaming; a set without a cache takes
// its first step at once so its first row is current, and a cached set reads every row and settles
// on the first undeleted one.
void RecordsetImpl::execute() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    conn_->bindAll(stmt_, params_);
    stmtActive_ = true;
    describe_ = true;
    seen_ = 0;
    atEnd_ = false;
    clearRows();
    deleted_.clear();
    deletedCount_ = 0;
    complete_ = false;
    decodedRow_ = -1;
    pos_ = -1;
    noMatch_ = false;
    cancelEdit();
    streaming_ = type_ == RecordsetType::Snapshot;
    if (!cached()) {
        stepStatement();
        return;
    }
    fetchAll();
    moveTo(0, 1);
}

// A snapshot read forward costs no copies; the first move back, bookmark or find reads the rows
// again into the cache up to where the reader is.
void RecordsetImpl::requireCache(const char* operation) {
    // A forward-only set refuses, naming the operation; an already cached set returns at once.
    if (type_ == RecordsetType::ForwardOnly)
        throwError(ErrNotSupported, QStringLiteral("%1: operacja niedostępna dla zestawu tylko do przodu.")
                                        .arg(QLatin1StringView(operation)));
    if (!streaming_) return;
    // The streamed row's index: after 5 steps it is 4, so the rerun caches rows 0 to 4 and pos_
    // becomes 4; a run already at its end is read whole and pos_ lands past the last row (EOF).
    const int current = atEnd_ ? -1 : seen_ - 1;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    conn_->bindAll(stmt_, params_);
    stmtActive_ = true;
    streaming_ = false;
    complete_ = false;
    if (current < 0) {
        fetchAll();
        pos_ = rows();
    } else {
        fetchRow(current);
        // The rerun reads the file again, so it may yield fewer rows than were streamed; pos_ then
        // stops at rows(), which is EOF.
        pos_ = std::min(current, rows());
    }
}

void RecordsetImpl::finishStatement() {
    // Reset at once: an idle statement would keep the file's read lock from other users.
    sqlite3_reset(stmt_);
    stmtActive_ = false;
}

// Streaming step: true with a new current row, false at the end or on error, after which every
// call returns false without touching the statement.
bool RecordsetImpl::stepStatement() {
    if (atEnd_) return false;
    // Only a run's first step goes through conn_->stepRead; as the comment above afterStep says,
    // later steps run under the read lock that first step took.
    const int rc = seen_ == 0 ? conn_->stepRead(stmt_) : sqlite3_step(stmt_);
    afterStep(rc);
    if (rc == SQLITE_ROW) {
        ++seen_;
        return true;
    }
    atEnd_ = true;
    // The extended error code is read before finishStatement's reset, itself an SQLite call that
    // could replace it; the statement is released before failRead reports.
    const int ext = sqlite3_extended_errcode(conn_->db);
    finishStatement();
    if (rc != SQLITE_DONE) conn_->failRead(ext, sql_);
    return false;
}

// Steps the statement, caching each row, until `row` is cached or the run is over: fetchRow(4)
// with 2 rows cached steps three more times. Returns whether the row exists, so callers can walk
// rows and fetch them lazily.
bool RecordsetImpl::fetchRow(int row) {
    while (row >= rows() && !complete_) {
        // rows() == 0 marks the run's first step, which takes the stepRead path as in
        // stepStatement.
        const int rc = rows() == 0 ? conn_->stepRead(stmt_) : sqlite3_step(stmt_);
        afterStep(rc);
        if (rc == SQLITE_ROW) {
            appendStatementRow();
            continue;
        }
        complete_ = true;
        const int ext = sqlite3_extended_errcode(conn_->db);
        finishStatement();
        if (rc != SQLITE_DONE) conn_->failRead(ext, sql_);
    }
    return row < rows();
}

// An index no run reaches, so fetchRow steps until the statement is done.
void RecordsetImpl::fetchAll() { fetchRow(INT_MAX - 1); }

// Every statement column is copied, the hidden rowid too, and deleted_ grows with rowStart_ so
// both are indexed by row.
void RecordsetImpl::appendStatementRow() {
    scratch_.clear();
    const int n = hidden_ + int(fields_.size());
    for (int c = 0; c < n; ++c) encode(scratch_, rawFromColumn(stmt_, c));
    rowStart_.push_back(storeRow());
    deleted_.push_back(0);
}

// `values` must hold hidden_ plus the field count, in statement column order, as raw() expects;
// Update passes the written row this way.
void RecordsetImpl::appendRow(const std::vector<RawValue>& values) {
    scratch_.clear();
    for (const RawValue& r : values) encode(scratch_, r);
    rowStart_.push_back(storeRow());
    deleted_.push_back(0);
}

// Rows go into large blocks that never move, so values read from them stay valid.
RecordsetImpl::RowRef RecordsetImpl::storeRow() {
    // Blocks of 1 MiB; a row larger than that gets a block of exactly its size. A row that does
    // not fit in the last block's remainder starts a new block, and that remainder stays unused.
    constexpr size_t kBlock = size_t(1) << 20;
    if (blocks_.empty() || blocks_.back().used + scratch_.size() > blocks_.back().size) {
        Block b;
        b.size = std::max(kBlock, scratch_.size());
        b.data.reset(new char[b.size]);
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    // The reference is the block index plus the offset within it, valid until clearRows.
    const RowRef ref{quint32(blocks_.size() - 1), quint32(b.used)};
    // A row with no columns copies nothing and takes no space.
    if (!scratch_.empty()) std::memcpy(b.data.get() + b.used, scratch_.data(), scratch_.size());
    b.used += scratch_.size();
    return ref;
}

void RecordsetImpl::clearRows() {
    blocks_.clear();
    rowStart_.clear();
    // offsets_ describes a row in the freed blocks, so the decoded row is forgotten too.
    decodedRow_ = -1;
}

// Reads one value of a cached row with no bounds check: row must be below rows() and column below
// hidden_ plus the field count. The first read of a row walks its columns once and records where
// each starts in offsets_; further reads of the same row jump straight there. Text and blob values
// point into the block and stay valid until the rows are cleared.
RawValue RecordsetImpl::raw(int row, int column) const {
    const RowRef ref = rowStart_[size_t(row)];
    const char* data = blocks_[ref.block].data.get() + ref.offset;
    if (decodedRow_ != row) {
        const int n = hidden_ + int(fields_.size());
        offsets_.resize(size_t(n));
        size_t at = 0;
        for (int c = 0; c < n; ++c) {
            offsets_[size_t(c)] = at;
            const int tag = data[at++];
            // Integers and floats take 8 bytes, matching encode; Null has no payload.
            if (tag == SQLITE_INTEGER || tag == SQLITE_FLOAT) at += 8;
            else if (tag == SQLITE_TEXT || tag == SQLITE_BLOB) {
                quint32 len;
                std::memcpy(&len, data + at, sizeof len);
                at += sizeof len + len;
            }
        }
        decodedRow_ = row;
    }
    size_t at = offsets_[size_t(column)];
    RawValue r;
    r.type = data[at++];
    switch (r.type) {
    case SQLITE_INTEGER: std::memcpy(&r.i, data + at, 8); break;
    case SQLITE_FLOAT: std::memcpy(&r.d, data + at, 8); break;
    case SQLITE_TEXT: case SQLITE_BLOB: {
        quint32 len;
        std::memcpy(&len, data + at, sizeof len);
        r.n = int(len);
        r.p = data + at + sizeof len;
        break;
    }
    default: break;
    }
    return r;
}

// --- state -----------------------------------------------------------------------------------

void RecordsetImpl::ensureOpen() const {
    // Fails both on a closed set and on a set whose connection was closed under it.
    if (!open_ || !conn_->isOpen())
        throwError(ErrObjectClosed, QStringLiteral("Zestaw rekordów jest zamknięty."));
}

// The lookup ignores case and returns the first of several fields with the same name.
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

// Streaming: a row was stepped and the run has not ended. Cached: pos_ lies inside the cache,
// including a row this set deleted, which requireCurrent then refuses.
bool RecordsetImpl::hasCurrent() const {
    if (!cached()) return seen_ > 0 && !atEnd_;
    return pos_ >= 0 && pos_ < rows();
}

void RecordsetImpl::requireCurrent() const {
    ensureOpen();
    if (!hasCurrent()) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    if (cached() && deleted_[size_t(pos_)]) throwError(ErrRecordDeleted, QStringLiteral("Rekord został usunięty."));
}

// A closed set is at EOF. A cached set is at EOF past its last row, or when the whole run is read
// and every row was deleted, which makes it BOF as well: 3 rows, all deleted, give both.
bool RecordsetImpl::IsEOF() const {
    if (!open_) return true;
    if (!cached()) return atEnd_;
    return pos_ >= rows() || (complete_ && rows() == deletedCount_);
}

// A streaming set is BOF only when its run ended without any row.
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
        // A streaming set on its first row stays put; anywhere else the query runs again from the
        // start, dropping what was read so far.
        if (seen_ == 1 && !atEnd_) return;
        execute();  // read from the start again
        return;
    }
    moveTo(0, 1);
}

void RecordsetImpl::MoveLast() {
    ensureOpen();
    cancelEdit();
    // A forward-only set refuses; a streaming snapshot first turns into a cached one.
    requireCache("MoveLast");
    fetchAll();
    moveTo(rows() - 1, -1);
    // Backing off from the end found nothing undeleted; pos_ moves past the end so the set reads
    // as both EOF and BOF.
    if (pos_ < 0 && rows() > 0) pos_ = rows();  // every row deleted
}

void RecordsetImpl::MoveNext() {
    ensureOpen();
    cancelEdit();
    if (!cached()) {
        // Only moving on from the end is refused; a step onto the end itself just sets EOF.
        if (atEnd_) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
        stepStatement();
        return;
    }
    if (pos_ >= rows()) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    // From BOF (pos_ -1) this lands on the first undeleted row.
    moveTo(pos_ + 1, 1);
}

void RecordsetImpl::MovePrevious() {
    ensureOpen();
    cancelEdit();
    requireCache("MovePrevious");
    if (pos_ < 0) throwError(ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    // From EOF (pos_ at rows()) this lands on the last undeleted row.
    moveTo(pos_ - 1, -1);
}

void RecordsetImpl::Move(int n) {
    ensureOpen();
    // Move(0) only checks that there is a current, undeleted row and drops a pending edit.
    if (n == 0) {
        requireCurrent();
        cancelEdit();
        return;
    }
    // A backward move asks for the cache before any step, so a forward-only set refuses without
    // moving.
    if (n < 0) requireCache("Move");
    // Moves stop at EOF or BOF instead of throwing: Move(5) with two rows left ends at EOF.
    for (int i = 0; i < n && !IsEOF(); ++i) MoveNext();
    for (int i = 0; i > n && !IsBOF(); --i) MovePrevious();
}

// Streaming counts only the rows stepped so far; cached counts cached rows less deleted ones,
// which is the whole result only once every row has been fetched.
int RecordsetImpl::RecordCount() {
    ensureOpen();
    if (!cached()) return seen_;
    return rows() - deletedCount_;
}

// The 0-based position among undeleted rows, counted by a walk from row 0: at pos_ 4 with row 1
// deleted it is 3. It is -1 without a current row or on a deleted one.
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
    if (index < 0 || index >= fields_.size())
        throwError(ErrItemNotFound, QStringLiteral("Nie znaleziono pola o numerze %1.").arg(index));
    const FieldInfo& f = fields_[index];
    // The common case first: reading the current row of a statement being stepped.
    if (!cached() && open_ && seen_ > 0 && !atEnd_)
        return decodeValue(rawFromColumn(stmt_, hidden_ + index), f.type, typed_[size_t(index)]);
    ensureOpen();
    // A pending edit is read first: a value set for the field comes back as set, except bytes
    // gathered by AppendChunk, which a text or memo field returns decoded as UTF-8.
    if (mode_ != EditMode::None) {
        const auto& e = edit_[size_t(index)];
        if (e) {
            if (e->typeId() == QMetaType::QByteArray && (f.type == DataType::Text || f.type == DataType::Memo))
                return QString::fromUtf8(e->toByteArray());
            return *e;
        }
        // A field not yet set in a new row reads Null rather than the current row's value; in Edit
        // a field not set falls through to the stored row.
        if (mode_ == EditMode::Add) return Value();
    }
    requireCurrent();
    // A cached set reads its copy of the row; a set without one reads the statement's current row.
    const RawValue r = cached() ? raw(pos_, hidden_ + index) : rawFromColumn(stmt_, hidden_ + index);
    return decodeValue(r, f.type, typed_[size_t(index)]);
}

// Only stages the value: conversion and the catalogue's checks happen in Update. A field with no
// source table (a computed column) is refused.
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

void RecordsetImpl::KeepStored(const QString& name) {
    const int index = indexOrThrow(name);
    ensureOpen();
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Aktualizacja bez AddNew lub Edit."));
    // Forgets the staged value, so Update leaves the column as stored in an edit, or to its
    // default in a new row.
    edit_[size_t(index)].reset();
}

namespace {
// Null gives no bytes, a byte array gives itself, anything else the UTF-8 of its text.
QByteArray bytesOf(const Value& v) {
    if (!v.isValid()) return QByteArray();
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}
}  // namespace

QByteArray RecordsetImpl::GetChunk(const QString& name, qint64 offset, qint64 size) const {
    const QByteArray b = bytesOf(Get(name));
    // A negative offset, an empty request or an offset at or past the end gives nothing; otherwise
    // mid clips at the end, so size 5 from offset 8 of 10 bytes gives 2.
    if (offset < 0 || size <= 0 || offset >= b.size()) return QByteArray();
    return b.mid(qsizetype(offset), qsizetype(size));
}

// Counts UTF-8 bytes, not characters: "zł" is 3.
qint64 RecordsetImpl::FieldSize(const QString& name) const { return bytesOf(Get(name)).size(); }

void RecordsetImpl::AppendChunk(const QString& name, const QByteArray& data) {
    const int i = indexOrThrow(name);
    ensureOpen();
    if (mode_ == EditMode::None)
        throwError(ErrUpdateWithoutEdit, QStringLiteral("Aktualizacja bez AddNew lub Edit."));
    // Kept as bytes until Update, so a UTF-8 sequence split between chunks survives.
    QByteArray b;
    // Appends to the staged bytes if any, else in Edit to the stored value, else (a new row) to
    // nothing; Set then refuses a field with no source table.
    if (edit_[size_t(i)]) b = bytesOf(*edit_[size_t(i)]);
    else if (mode_ == EditMode::InProgress) b = bytesOf(Get(i));
    b += data;
    Set(i, b);
}

// --- bookmarks, find -------------------------------------------------------------------------

QByteArray RecordsetImpl::Bookmark() const {
    // The cast lets this const call turn a streaming snapshot into a cached one. The bookmark is
    // the row's cache index as 4 bytes in host order, so it means something only within the
    // current run: execute and Requery clear the rows it points to.
    const_cast<RecordsetImpl*>(this)->requireCache("Bookmark");
    requireCurrent();
    const qint32 row = pos_;
    return QByteArray(reinterpret_cast<const char*>(&row), sizeof row);
}

void RecordsetImpl::SetBookmark(const QByteArray& b) {
    ensureOpen();
    requireCache("Bookmark");
    qint32 row = -1;
    // Any size other than 4 leaves row at -1 and is refused, as are rows not cached and deleted
    // rows.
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
    requireCache("Find");
    QStringList cols;
    for (int i = 0; i < fields_.size(); ++i) {
        const bool text = fields_[i].type == DataType::Text || fields_[i].type == DataType::Memo;
        // Each field becomes a numbered parameter under its quoted name, text fields with COLLATE
        // PLCI, so for fields Nazwa (text) and Ilosc the subquery reads SELECT ?1 COLLATE PLCI AS
        // Nazwa,?2 AS Ilosc with the names quoted.
        cols << QStringLiteral("?%1%2 AS %3")
                    .arg(i + 1)
                    .arg(text ? QStringLiteral(" COLLATE PLCI") : QString())
                    .arg(quoteIdentifier(fields_[i].name));
    }
    const QString sql = QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)")
                            .arg(cols.join(u','), rewriteJetSql(condition));
    // One statement serves every row: it is reset and rebound for each, and finalized on every
    // exit, a throw included.
    sqlite3_stmt* s = conn_->prepare(sql);
    int found = -1;
    try {
        // Starts at `from`, never below 0, fetching rows lazily, so a snapshot's later rows are
        // read only as the search reaches them; deleted rows are skipped.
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
            // The caller's parameters follow the row's values, from the field count plus one
            // onward.
            conn_->bindAll(s, params, int(fields_.size()) + 1);
            const int rc = conn_->stepRead(s);
            if (rc == SQLITE_ROW) { found = row; break; }
            if (rc != SQLITE_DONE) conn_->failRead(sqlite3_extended_errcode(conn_->db), condition);
        }
    } catch (...) {
        sqlite3_finalize(s);
        throw;
    }
    sqlite3_finalize(s);
    // A failed search leaves the position where it was and sets noMatch_; a match drops any
    // pending edit and moves there.
    noMatch_ = found < 0;
    if (found >= 0) {
        cancelEdit();
        pos_ = found;
    }
    return found >= 0;
}

bool RecordsetImpl::FindFirst(const QString& condition, const Params& params) { return find(condition, params, 0); }

bool RecordsetImpl::FindNext(const QString& condition, const Params& params) {
    ensureOpen();
    // The cache is made before pos_ is read, since a streaming snapshot gets its cached position
    // only there; from BOF the search starts at row 0.
    requireCache("FindNext");
    return find(condition, params, pos_ + 1);
}

// --- lifetime --------------------------------------------------------------------------------

void RecordsetImpl::Requery() {
    // Reruns the same SQL with the same parameters: the cache, deletion marks and any pending edit
    // are dropped and the set returns to its first row.
    ensureOpen();
    execute();
}

void RecordsetImpl::Close() {
    // Closing twice does nothing. The statement is finalized, the set leaves the connection's list
    // and the row memory is released; swapping with an empty vector frees scratch_'s capacity,
    // which clear would keep. Field definitions stay.
    if (!open_) return;
    open_ = false;
    cancelEdit();
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    auto& list = conn_->recordsets;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    clearRows();
    std::vector<char>().swap(scratch_);
    deleted_.clear();
}

}  // namespace dao::detail
