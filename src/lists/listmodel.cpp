#include "lists/listmodel.h"

#include "core/errorshow.h"
#include "lists/formats.h"
#include "platform/dao/busy.h"
#include "platform/dao/readable.h"

#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace lists {

namespace {

bool isNumber(const dao::Value& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Null only equals Null; a number equals the same number in any type or as text; else exact text.
bool sameValue(const dao::Value& a, const dao::Value& b) {
    if (dao::IsNull(a) || dao::IsNull(b)) return dao::IsNull(a) && dao::IsNull(b);
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return x == y;
    }
    return a.toString() == b.toString();
}

// A sort term that is a field number, with its direction.
const QRegularExpression& numericTerm() {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)(\\s+(?:ASC|DESC))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

bool SortsForOrder(const QString& planLine) {
    return planLine.startsWith(QLatin1String("USE TEMP B-TREE FOR ")) && planLine.contains(QLatin1String("ORDER BY"));
}

int SortingOf(dao::Database& db, const Zapytanie& query) {
    auto rs = db.OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql, dao::RecordsetType::ForwardOnly, query.params);
    int sorts = 0;
    const int detail = rs->FieldIndex(QStringLiteral("detail"));
    for (; detail >= 0 && !rs->IsEOF(); rs->MoveNext()) {
        const QString line = rs->Get(detail).toString();
        if (line == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
            sorts = 2;
        else if (SortsForOrder(line))
            sorts = std::max(sorts, 1);
    }
    rs->Close();
    return sorts;
}

bool SortsEveryRow(dao::Database& db, const Zapytanie& query) { return SortingOf(db, query) > 0; }

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {
    cursorIdle_.setSingleShot(true);
    cursorIdle_.setInterval(kCursorIdleMs);
    // Due while a read is under way, the statement is let go after it, unless that read read on
    // and the pause begins anew.
    connect(&cursorIdle_, &QTimer::timeout, this, [this] {
        arrive([this] {
            if (!cursorIdle_.isActive()) LetGoOfStatement();
        });
    });
}

void ListModel::arrive(std::function<void()> work) {
    if (reading_ == 0) return work();
    arrived_.push_back(std::move(work));
}

void ListModel::AfterRead(std::function<void()> work) { arrive(std::move(work)); }

void ListModel::readReturned() {
    if (--reading_ > 0) return;
    if (std::exchange(repaintAfter_, false))
        arrived_.push_back([this] {
            if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        });
    if (arrived_.empty() || std::exchange(arrivedPosted_, true)) return;
    QMetaObject::invokeMethod(this, &ListModel::takeArrived, Qt::QueuedConnection);
}

void ListModel::takeArrived() {
    arrivedPosted_ = false;
    const QPointer<ListModel> self(this);
    while (self && reading_ == 0 && !arrived_.empty()) {
        const std::function<void()> work = std::move(arrived_.front());
        arrived_.erase(arrived_.begin());
        work();
    }
    // A read began meanwhile (one of them read): the rest waits for it.
}

void ListModel::SetColumns(const QList<ColumnDef>& columns) {
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void ListModel::SetRecordSource(std::shared_ptr<dao::Database> db, const QString& sql, const dao::Params& params,
                                const QString& order, const QString& keyOrder) {
    refuseUnderRead();
    beginResetModel();
    forget();
    db_ = std::move(db);
    sql_ = sql;
    params_ = params;
    order_ = order.trimmed();
    keyOrder_ = keyOrder.trimmed();
    leading_.reset();
    endResetModel();
}

void ListModel::SetLeadingTable(std::optional<TabelaWiodaca> tabela) {
    refuseUnderRead();
    reader_.reset();
    orderIn_.reset();
    apart_.reset();
    releaseCursor();
    pages_.clear();
    lastKept_ = -1;
    keys_.clear();
    knownRows_ = -1;
    goneRows_.clear();
    identities_.clear();
    changed_ = false;
    gapAt_ = -1;
    expected_ = -1;
    tableRows_ = kUncounted;
    sorted_.reset();
    leading_ = std::move(tabela);
    firstRowsPages_ = -1;
}

void ListModel::refuseUnderRead() const {
    // Asked for from the event loop turning in a read's wait for a busy file (the automatic
    // refresh): that read stands on the rows this would forget, and the file is busy.
    if (reading_ > 0)
        throw dao::DaoError(dao::ErrFileBusy,
                            QStringLiteral("Lista czeka na odczyt pliku zajętego przez innego użytkownika."));
}

void ListModel::Requery() {
    refuseUnderRead();
    requery();
}

void ListModel::requery() {
    const ReadGuard reading(*this);
    beginResetModel();
    forget();
    try {
        if (db_ && !sql_.isEmpty()) {
            complete_ = false;
            const int n = readPage(0);
            rows_ = knownRows_ >= 0 ? int(knownRows_) : n;  // a short list read ahead is known whole
            complete_ = n < pageSize_ || knownRows_ >= 0;
            if (!complete_) startOrder();
            // Counted once the first page is shown, so that it costs the first page nothing.
            if (reader_)
                QMetaObject::invokeMethod(
                    this, [this, run = resets_] { arrive([this, run] { expectRows(run); }); }, Qt::QueuedConnection);
        }
    } catch (...) {
        forget();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ListModel::Clear() {
    beginResetModel();
    forget();
    db_.reset();
    sql_.clear();
    params_.clear();
    endResetModel();
}

bool ListModel::cursorAt(int index) const {
    return cursor_ && cursorRow_ == qint64(index) * pageSize_ && cursorRow_ < cursorEnd_;
}

void ListModel::releaseCursor() const {
    cursorIdle_.stop();
    if (cursor_) {
        try {
            cursor_->Close();
        } catch (...) {
        }
        cursor_.reset();
    }
    stages_.clear();
    cursorEnd_ = std::numeric_limits<qint64>::max();
}

void ListModel::forget() {
    ++resets_;
    reader_.reset();
    orderIn_.reset();
    apart_.reset();
    releaseCursor();
    pages_.clear();
    keys_.clear();
    knownRows_ = -1;
    goneRows_.clear();
    identities_.clear();
    changed_ = false;
    gapAt_ = -1;
    expected_ = -1;
    tableRows_ = kUncounted;
    sorted_.reset();
    lastKept_ = -1;
    fields_.clear();
    firstRowsPages_ = -1;
    rows_ = 0;
    complete_ = true;
    held_ = false;
}

QStringList ListModel::sortTerms() const {
    // Key fields the order already sorts by are not repeated: a repeated key can keep the database
    // from reading the rows in an index's order.
    QSet<QString> ordered;
    for (const QString& e : order_.split(QLatin1Char(',')))
        if (const auto m = numericTerm().match(e); m.hasMatch()) ordered.insert(m.captured(1));
    QStringList keys;
    if (!order_.isEmpty()) keys << order_;
    for (const QString& e : keyOrder_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = numericTerm().match(e);
        if (!m.hasMatch() || !ordered.contains(m.captured(1))) keys << e.trimmed();
    }
    return keys;
}

QString ListModel::RecordSource() const {
    const QStringList keys = sortTerms();
    return keys.isEmpty() ? sql_ : sql_ + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

std::optional<QStringList> ListModel::termsOnTable() const {
    if (!leading_) return std::nullopt;
    const QStringList keys = sortTerms();
    if (keys.isEmpty()) return std::nullopt;
    QStringList naTabeli;
    for (const QString& czesc : keys.join(QLatin1Char(',')).split(QLatin1Char(','))) {
        if (const auto m = numericTerm().match(czesc); m.hasMatch()) {
            const QString kolumna = leading_->kolumny.value(m.captured(1).toInt());
            if (kolumna.isEmpty()) return std::nullopt;
            naTabeli << kolumna + m.captured(2);
        } else {
            // An expression of the table's own columns; a bare name may be a field of the list only.
            if (!czesc.contains(leading_->tabela + u'.', Qt::CaseInsensitive) || !TylkoTabela(czesc, leading_->tabela))
                return std::nullopt;
            naTabeli << czesc.trimmed();
        }
    }
    return naTabeli;
}

std::optional<Zapytanie> ListModel::keysOfPage(int index, bool fromFirstRows, int pages, bool fromEnd) const {
    std::optional<QStringList> naTabeli = termsOnTable();
    if (!naTabeli) return std::nullopt;
    if (fromEnd) naTabeli = ReversedOrder(*naTabeli);
    // The keys of the page come from the list's own query, joins and every condition included, so
    // a row the joins drop takes no place in any page and a page is short only at the list's end.
    const qsizetype from = PoczatekFrom(sql_);
    if (from < 0) return std::nullopt;
    const QString klucz = leading_->tabela + QStringLiteral(".rowid");
    const QString porzadek = QStringLiteral(" ORDER BY ") + naTabeli->join(QStringLiteral(", "));
    Zapytanie q{QStringLiteral("SELECT ") + klucz + sql_.mid(from), params_};
    if (fromFirstRows) {
        // Only the rows among the table's own first ones in the order, up to a page beyond the
        // page's end: the table sorts them alone, and the joins see those rows only.
        if (!leading_->warunki) return std::nullopt;
        q.sql += QStringLiteral(" AND ") + klucz + QStringLiteral(" IN (SELECT ") + klucz + QStringLiteral(" FROM ") +
                 leading_->tabela + QStringLiteral(" WHERE ") + leading_->warunki->sql + porzadek + QStringLiteral(" LIMIT ?)");
        q.params += leading_->warunki->params;
        q.params << firstRowsSought(index, pages);
    }
    q.sql += porzadek + QStringLiteral(" LIMIT ? OFFSET ?");
    q.params << qint64(pages) * pageSize_ << qint64(index) * pageSize_;
    return q;
}

std::optional<Zapytanie> ListModel::pageByKeys(int index, bool fromFirstRows) const {
    std::optional<Zapytanie> klucze = keysOfPage(index, fromFirstRows);
    if (!klucze) return std::nullopt;
    // The page's rows then come through the list's SELECT without its filters: the keys alone
    // select them, so the planner has no condition that could lead it to walk an index of the
    // table a second time instead of reading the page's rows by their keys.
    const QString klucz = leading_->tabela + QStringLiteral(".rowid");
    klucze->sql = keyed(leading_->select) + QStringLiteral(" AND ") + klucz + QStringLiteral(" IN (") + klucze->sql +
                  QStringLiteral(") ORDER BY ") + sortTerms().join(QStringLiteral(", "));
    return klucze;
}

bool ListModel::readsKeys() const { return leading_ && PoczatekFrom(sql_) >= 0; }

QString ListModel::keyed(const QString& select) const {
    if (!readsKeys()) return select;
    const qsizetype from = PoczatekFrom(select);
    return select.left(from) + QStringLiteral(", ") + leading_->tabela + QStringLiteral(".rowid") + select.mid(from);
}

bool ListModel::firstRowsFirst(int index) const {
    if (!leading_ || !leading_->warunki) return false;
    if (firstRowsPages_ < 0) {
        firstRowsPages_ = 0;
        if (tableRows() < 0 || !sorted()) return false;
        firstRowsPages_ = kFirstRowsPages;
    }
    return index < firstRowsPages_;
}

qint64 ListModel::tableRows() const {
    if (tableRows_ == kUncounted) {
        tableRows_ = -1;
        // The conditions must name the table's own columns even where they name no table: within
        // the key query a column of another table would refer to the outer row instead. Counting
        // the table's rows under them fails otherwise.
        if (leading_ && leading_->warunki && keysOfPage(0)) {
            try {
                tableRows_ = tableRowsUpTo(qint64(maxPages_) * pageSize_ + 1);
            } catch (const dao::DaoError&) {
            }
        }
    }
    return tableRows_;
}

Zapytanie ListModel::tableRowsQuery(qint64 most) const {
    Zapytanie q{QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + leading_->tabela + QStringLiteral(" WHERE ") +
                    leading_->warunki->sql + QStringLiteral(" LIMIT ?)"),
                leading_->warunki->params};
    q.params << most;
    return q;
}

void ListModel::expectRows(quint64 run) {
    if (run != resets_ || !reader_ || orderAwaited_ > 0 || complete_ || !leading_ || !leading_->warunki) return;
    // Only where an index holds every row counted, so that the count reads no row of the table:
    // a few milliseconds for a hundred thousand rows. A list whose conditions the table's rows
    // alone answer, or that sorts, waits for its order as before.
    const Zapytanie q{QStringLiteral("SELECT count(*) FROM ") + leading_->tabela + QStringLiteral(" WHERE ") +
                          leading_->warunki->sql,
                      leading_->warunki->params};
    // Unasked, and only for the bar: a file another user holds is not waited for.
    const dao::ReadsOnce once;
    try {
        bool indexOnly = false;
        auto plan = open(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
        const int detail = plan->FieldIndex(QStringLiteral("detail"));
        for (; detail >= 0 && !plan->IsEOF(); plan->MoveNext()) {
            const QString line = plan->Get(detail).toString();
            indexOnly = (line.startsWith(QLatin1String("SCAN ")) || line.startsWith(QLatin1String("SEARCH "))) &&
                        line.contains(QLatin1String(" USING COVERING INDEX "));
            if (!indexOnly) break;
        }
        plan->Close();
        if (!indexOnly) return;
        auto rs = open(q.sql, q.params);
        const qint64 rows = rs->IsEOF() ? -1 : rs->Get(0).toLongLong();
        rs->Close();
        if (rows <= rows_) return;
        expected_ = rows;
    } catch (const dao::DaoError&) {
        return;  // a busy file or any other failure: the bar stands for the rows known, as before
    }
    emit RowsExpected();
}

qint64 ListModel::tableRowsUpTo(qint64 most) const {
    const Zapytanie q = tableRowsQuery(most);
    auto rs = open(q.sql, q.params);
    const qint64 rows = rs->IsEOF() ? 0 : rs->Get(0).toLongLong();
    rs->Close();
    return rows;
}

bool ListModel::wholeTableSought(int index, int pages) const {
    return tableRowsUpTo(firstRowsSought(index, pages)) < firstRowsSought(index, pages);
}

int ListModel::sortsEveryRow(const Zapytanie& klucze) const {
    // A key query that walks an index in the order stops at the page's end by itself; one that
    // sorts joins every row first. The planner says which it does, in more than one wording: a sort
    // of the whole order, or of its right part behind an index that gives the first terms only
    // (every row when a condition fixes those terms, as the register does).
    return SortingOf(*db_, klucze);  // asked only of a list with its source
}

std::unique_ptr<dao::Recordset> ListModel::open(const QString& sql, const dao::Params& params,
                                                dao::RecordsetType type) const {
    if (!db_) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Lista nie ma źródła danych."));
    return db_->OpenRecordset(sql, type, params);
}

ListModel::Page ListModel::readRows(dao::Recordset& rs, int limit) const {
    const bool withKeys = readsKeys();
    const int n = rs.FieldCount() - (withKeys ? 1 : 0);
    if (fields_.isEmpty()) {
        QStringList names;
        for (int i = 0; i < n; ++i) names << rs.Field(i).name;
        fields_ = names;
    }
    Page p;
    p.rows.reserve(size_t(std::min(limit, pageSize_)));
    for (; int(p.rows.size()) < limit && !rs.IsEOF(); rs.MoveNext()) {
        QList<dao::Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << dao::GetReadable(rs, i);
        p.rows.push_back(std::move(row));
        if (withKeys) p.keys.push_back(rs.Get(n).toLongLong());
    }
    return p;
}

ListModel::Page ListModel::fetch(const Zapytanie& q) const {
    auto rs = open(q.sql, q.params);
    Page p = readRows(*rs, std::numeric_limits<int>::max());
    rs->Close();
    return p;
}

int ListModel::readPage(int index) const {
    // The limit and offset are bound, so every page runs under one plan and in one order.
    std::optional<Page> p;
    // A page read before is read again by its own rows' keys, wherever it lies; the rows read from
    // the list's end are read by them alone (their places from the start are not known).
    p = readKept(index);
    if (!p && inTail(index)) p = Page();
    // A list no longer than the pages the model holds is sorted whole at little cost: its first
    // page is read from the statement that reads on, so that reading it to its end sorts its rows
    // once at most, with no question to the planner first.
    if (!p && index == 0 && tableRows() >= 0 && tableRows() <= qint64(maxPages_) * pageSize_) return readFromCursor(0);
    // A sorted order sorts every row for its first page: the statement gives the keys of the pages
    // after it too, so that reading on before the order is in reads them by their keys. Where it
    // sorts the whole order, and the page is not sought among the table's first rows, it gives
    // every key: the sort is what costs, and the list then knows its order from its first page on.
    if (!p && index == 0 && readsKeys() && !sortTerms().isEmpty() && pageSize_ <= kMostKeysBound && sorted()) {
        Ahead ahead = sorting() == 2 && !firstRowsFirst(0) ? everyKey() : readAhead(0, false);
        if (!ahead.first.rows.empty() || ahead.toEnd) {
            keepKeys(0, ahead.keys, ahead.toEnd);
            // A row another user deleted after its key was read gives up its place, as in a page
            // read again by its keys: the page is read with the keys that now fall in it.
            if (ahead.first.keys.size() < std::min(ahead.keys.size(), size_t(pageSize_)))
                p = readKept(0);
            else
                p = std::move(ahead.first);
        }
    }
    if (!p && firstRowsFirst(index)) {
        // A whole page found among the table's first rows is the list's page, and so is a short
        // one where those rows were all the table has under the list's conditions. Any other may
        // have lost rows to the joins and is read again from every row; from there on the joins
        // drop more rows than the page beyond makes up for, and the pages after it are read from
        // every row at once.
        p = fetch(*pageByKeys(index, true));
        if (int(p->rows.size()) < pageSize_ && !wholeTableSought(index)) {
            p.reset();
            firstRowsPages_ = index;
        }
    }
    // An order an index gives opens on the statement that reads on: its first page costs what the
    // query's own first rows cost, and reading on needs no other statement.
    if (!p && index == 0 && leading_ && !sorted() && keysOfPage(0)) return readFromCursor(0);
    if (!p) {
        std::optional<Zapytanie> q = pageByKeys(index);
        if (!q) {
            q = Zapytanie{keyed(RecordSource()) + QStringLiteral(" LIMIT ? OFFSET ?"), params_};
            q->params << pageSize_ << qint64(index) * pageSize_;
        }
        p = fetch(*q);
    }
    const int count = int(p->rows.size());
    keep(index, std::move(*p));
    return count;
}

void ListModel::keep(int index, Page&& p) const {
    lastKept_ = index;
    // A list without keys learns that other users moved its rows from a page that ends before
    // the rows counted, or holds other rows than it held at its place: which rows went, or came,
    // and where, it cannot tell, so no row of it may stand for a record any more (see
    // ChangedUnder).
    if (!readsKeys() && !changed_) {
        const qint64 end = qint64(index) * pageSize_ + qint64(p.rows.size());
        const bool endsEarly = int(p.rows.size()) < pageSize_ && knownRows_ > end;
        if (!sameRowsAsBefore(index, p) || endsEarly) changedUnder();
    }
    p.moved = changed_;
    if (readsKeys()) keys_[index] = std::move(p.keys);
    p.used = ++clock_;
    pages_[index] = std::move(p);
    // The pages used longest ago go first.
    while (int(pages_.size()) > maxPages_) {
        auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        pages_.erase(oldest);
    }
}

const ListModel::Page& ListModel::page(int index) const {
    auto it = pages_.find(index);
    if (it == pages_.end()) {
        // A page read again right after the one before it (a search or a copy going over pages
        // let go meanwhile) goes on along one statement, as scrolling on does; a page sought
        // alone is read alone.
        if ((knownRows_ >= 0 && keysKnown(index)) || inTail(index))
            readPage(index);  // the whole order is known, or the page lies at the end: by its own rows
        else if (index > 0 && (cursorAt(index) || lastKept_ == index - 1))
            readFromCursor(index, true);
        else
            readPage(index);
        it = pages_.find(index);
    }
    it->second.used = ++clock_;
    return it->second;
}

int ListModel::CachedRows() const {
    int n = 0;
    for (const auto& [index, p] : pages_) n += int(p.rows.size());
    return n;
}

QString ListModel::FieldName(int field) const { return field >= 0 && field < fields_.size() ? fields_[field] : QString(); }

int ListModel::FieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

dao::Value ListModel::Value(int row, int field) const {
    if (row < 0 || row >= rows_)
        throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    // Rows found moved: a page held since before still shows its records; any other would give
    // rows that now stand at other places.
    if (changed_ && pages_.count(row / pageSize_) == 0) throwIfChanged();
    const ReadGuard reading(*this);
    const Page& p = page(row / pageSize_);
    if (p.moved) throwIfChanged();
    const size_t at = size_t(row % pageSize_);
    std::optional<dao::Value> value;
    if (at < p.rows.size()) {
        const QList<dao::Value>& values = p.rows[at];
        if (field < 0 || field >= values.size())
            throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Nie znaleziono pola o numerze %1.").arg(field));
        value = values[field];
    }
    // Rows another user deleted since the list counted them, which the page read found gone: for
    // what the program reads itself (a search, a neighbour, the screen read again) the list ends
    // before them at once, so that it reads no row past its end; for the grid drawing its cells,
    // from the event loop (see trimToKnown).
    if (!drawing_ && knownRows_ >= 0 && rows_ > knownRows_) const_cast<ListModel*>(this)->trimToKnown();
    if (!value || row >= rows_)  // the rows changed under the list since it was read
        throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    return *value;
}

dao::Value ListModel::Value(int row, const QString& field) const {
    const int i = FieldIndex(field);
    if (i < 0) throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Nie znaleziono pola '%1'.").arg(field));
    return Value(row, i);
}

void ListModel::endAt(int total) {
    if (total < rows_) {
        beginRemoveRows(QModelIndex(), total, rows_ - 1);
        rows_ = total;
        endRemoveRows();
    }
    grow(total);
    complete_ = true;
}

void ListModel::grow(int rows) {
    if (rows <= rows_) return;
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
}

int ListModel::RecordCount() {
    const ReadGuard reading(*this);
    // The order being read is waited for as a row needed at once is: the window painting.
    awaitOrderTurning();
    throwIfChanged();
    if (complete_) return rows_;
    int total = 0;
    if (readsKeys()) {
        const std::vector<qint64> keys = allKeys();
        total = int(keys.size());
        keepKeys(0, keys, true);
    } else {
        total = int(countRows());
        // Fewer rows than the list holds: rows went, from places it cannot tell.
        if (total < rows_) changedUnder();
        throwIfChanged();
    }
    endAt(total);
    return rows_;
}

bool ListModel::heldDiffers(int row, int field, const dao::Value& value) const {
    const auto it = pages_.find(row / pageSize_);
    if (it == pages_.end()) return false;
    const size_t at = size_t(row % pageSize_);
    if (at >= it->second.rows.size() || field >= it->second.rows[at].size()) return true;
    return !sameValue(it->second.rows[at][field], value);
}

int ListModel::FindFirst(const QString& field, const dao::Value& value) {
    if (!db_ || sql_.isEmpty()) return -1;
    const ReadGuard reading(*this);
    // With the order known the row is looked up among its keys, and the pages around it are read
    // by their keys. The order being read is waited for with the window painting.
    awaitOrderTurning();
    // Rows found moved under a list without keys: it is read again first, as where the rows read
    // below differ from those it shows.
    if (changed_) requery();
    if (const std::optional<int> row = findAmongKeys(field, value)) return *row;
    auto rs = open(keyed(RecordSource()), params_);
    const int f = rs->FieldIndex(field);
    if (f < 0 || (readsKeys() && f == rs->FieldCount() - 1))
        throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Nie znaleziono pola '%1'.").arg(field));
    // The keys of the rows passed on the way, so that the pages up to the row are read by them.
    const int key = readsKeys() ? rs->FieldCount() - 1 : -1;
    std::vector<qint64> keys;
    // The row number comes from a fresh read, while the grid shows the rows held since they were
    // read. Each row read here is compared with the one held at its place: when the table changed
    // meanwhile, the number would point at a neighbour, so the list is read again first.
    bool stale = false;
    bool found = false;
    int row = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++row) {
        if (key >= 0) keys.push_back(rs->Get(key).toLongLong());
        const dao::Value v = rs->Get(f);
        if (!stale) {
            if (row >= rows_ && !complete_) {
                // Not read yet: nothing on the screen to differ from.
            } else if (row >= rows_) {
                stale = true;  // rows added after the list was read to its end
            } else if (heldDiffers(row, f, v)) {
                stale = true;
            }
        }
        if (sameValue(v, value)) {
            found = true;
            break;
        }
    }
    // The keys of the rest of the row's page too, so that its page is read by them as well.
    if (found && key >= 0)
        for (rs->MoveNext(); !rs->IsEOF() && keys.size() % size_t(pageSize_) != 0; rs->MoveNext())
            keys.push_back(rs->Get(key).toLongLong());
    const bool toEnd = rs->IsEOF();
    rs->Close();
    if (!found && complete_ && row != rows_) stale = true;
    if (key >= 0) {
        if (!toEnd) keys.resize(keys.size() - keys.size() % size_t(pageSize_));
        // Keys kept for these pages (the order taken in, pages read before) that differ from the
        // ones just read: another user's change moved the rows, and the kept pages after them
        // stand one place off, so the list is read again rather than repeat or lose a row there.
        for (size_t at = 0; !stale && at < keys.size(); at += size_t(pageSize_)) {
            const auto kept = keys_.find(int(at / size_t(pageSize_)));
            const size_t n = std::min(size_t(pageSize_), keys.size() - at);
            stale = kept != keys_.end() && !std::equal(kept->second.begin(), kept->second.end(), keys.begin() + qsizetype(at),
                                                        keys.begin() + qsizetype(at + n));
        }
    }
    if (stale) requery();
    if (key >= 0) keepKeys(0, keys, toEnd);
    if (found) {
        grow(row + 1);
        return row;
    }
    grow(row);
    complete_ = true;
    return -1;
}

std::optional<int> ListModel::findAmongKeys(const QString& field, const dao::Value& value, bool again) {
    const int f = FieldIndex(field);
    if (f < 0 || !readsKeys() || knownRows_ < 0 || sortTerms().isEmpty()) return std::nullopt;
    const int pages = int((knownRows_ + pageSize_ - 1) / pageSize_);
    for (int index = 0; index < pages; ++index)
        if (keys_.count(index) == 0) return std::nullopt;
    // The rows of the list that hold the value, through the list's own query, so that its
    // conditions and joins decide as they do for its rows; the planner takes the condition into
    // it and seeks them by an index where there is one.
    std::unordered_set<qint64> sought;
    try {
        QString name = fields_[f];
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        dao::Params params = params_;
        params << value;
        auto rs = open(QStringLiteral("SELECT * FROM (") + keyed(sql_) + QStringLiteral(") WHERE \"") + name +
                           QStringLiteral("\" = ?"),
                       params);
        const int key = rs->FieldCount() - 1;
        for (; !rs->IsEOF(); rs->MoveNext())
            if (sameValue(rs->Get(f), value)) sought.insert(rs->Get(key).toLongLong());
        rs->Close();
    } catch (const dao::DaoError&) {
        return std::nullopt;  // a field the query cannot name: the rows are read through
    }
    if (sought.empty()) return std::nullopt;
    // The first of them in the order the grid shows.
    std::optional<int> row;
    size_t seen = 0;
    for (int index = 0; index < pages && seen < sought.size(); ++index) {
        const std::vector<qint64>& keys = keys_.at(index);
        for (size_t at = 0; at < keys.size(); ++at) {
            if (sought.count(keys[at]) == 0) continue;
            if (!row) row = index * pageSize_ + int(at);
            ++seen;
        }
    }
    // A row that holds the value but is not in the order was added or changed by another user
    // since the order was read: the list is read again and the row looked up in its new order.
    if (seen < sought.size()) {
        if (again) return std::nullopt;
        requery();
        awaitOrderTurning();
        return findAmongKeys(field, value, true);
    }
    return row;
}

void ListModel::ForEachRecord(const std::function<bool(const dao::Recordset&)>& visit) {
    if (!db_ || sql_.isEmpty()) return;
    const ReadGuard reading(*this);
    auto rs = open(RecordSource(), params_);
    for (; !rs->IsEOF(); rs->MoveNext())
        if (!visit(*rs)) break;
    rs->Close();
}

void ListModel::SetPageSize(int rows) {
    refuseUnderRead();
    beginResetModel();
    forget();
    pageSize_ = std::max(1, rows);
    endResetModel();
}

void ListModel::SetMaxPages(int pages) {
    maxPages_ = std::max(1, pages);
    tableRows_ = kUncounted;  // counted against the pages held
    while (int(pages_.size()) > maxPages_) pages_.erase(pages_.begin());
}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return columns_.isEmpty() ? int(fields_.size()) : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const QString format = index.column() < columns_.size() ? columns_[index.column()].format : QString();
    if (role == Qt::TextAlignmentRole)
        return IsNumberFormat(format) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != ValueRole) return QVariant();
    // Held off after a busy file: a page not held is not read while the grid paints.
    if (held_ && pages_.count(index.row() / pageSize_) == 0) return QVariant();
    // Nor while a read of the list waits for a busy file (the window repainting in its wait): the
    // cells are drawn again once it has returned.
    if (reading_ > 0 && pages_.count(index.row() / pageSize_) == 0) {
        repaintAfter_ = true;
        return QVariant();
    }
    const QScopedValueRollback<bool> drawing(drawing_, true);
    try {
        const dao::Value v = Value(index.row(), index.column());
        return role == ValueRole ? v : QVariant(FormatValue(v, format));
    } catch (const dao::DaoError& e) {
        // A page that cannot be read shows empty cells: a busy file is told by the grid, from the
        // event loop; any other failure by the next refresh.
        if (core::FileBusy(e)) failed(false);
        return QVariant();
    }
}

void ListModel::failed(bool readingOn) const {
    releaseCursor();
    if (!std::exchange(held_, true)) emit const_cast<ListModel*>(this)->ReadFailed(readingOn);
}

void ListModel::changedUnder() const {
    if (std::exchange(changed_, true)) return;
    releaseCursor();
    ListModel* self = const_cast<ListModel*>(this);
    QMetaObject::invokeMethod(
        self, [self] { self->arrive([self] { emit self->RowsChangedUnder(); }); }, Qt::QueuedConnection);
}

void ListModel::throwIfChanged() const {
    if (changed_)
        throw dao::DaoError(dao::ErrInvalidBookmark,
                            QStringLiteral("Wiersze listy zostały zmienione przez innego użytkownika."));
}

QList<int> ListModel::identityFields() const {
    QList<int> fields;
    for (const QString& e : keyOrder_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = numericTerm().match(e);
        if (!m.hasMatch()) return {};  // an expression, not a field: the row whole identifies it
        fields << m.captured(1).toInt() - 1;
    }
    return fields;
}

QList<dao::Value> ListModel::identityOf(const QList<dao::Value>& row, const QList<int>& fields) {
    if (fields.isEmpty()) return row;
    QList<dao::Value> values;
    for (const int f : fields) values << (f >= 0 && f < row.size() ? row[f] : dao::Value());
    return values;
}

bool ListModel::sameRowsAsBefore(int index, const Page& page) const {
    std::vector<QList<dao::Value>> now;
    now.reserve(page.rows.size());
    const QList<int> fields = identityFields();
    for (const QList<dao::Value>& row : page.rows) now.push_back(identityOf(row, fields));
    const auto [it, first] = identities_.try_emplace(index);
    std::vector<QList<dao::Value>>& before = it->second;
    // Rows added after the last row of a short page take no row's place.
    if (first || (before.size() < now.size() && before.size() < size_t(pageSize_) &&
                  std::equal(before.begin(), before.end(), now.begin()))) {
        before = std::move(now);
        return true;
    }
    return before == now;
}

QList<dao::Value> ListModel::RowIdentity(int row) const {
    if (readsKeys() || row < 0) return {};
    const auto it = identities_.find(row / pageSize_);
    if (it == identities_.end() || size_t(row % pageSize_) >= it->second.size()) return {};
    return it->second[size_t(row % pageSize_)];
}

int ListModel::FindIdentity(const QList<dao::Value>& identity) {
    if (identity.isEmpty()) return -1;
    int row = 0, found = -1;
    const QList<int> fields = identityFields();
    ForEachRecord([&](const dao::Recordset& rs) {
        QList<dao::Value> values;
        for (int i = 0; i < rs.FieldCount(); ++i) values << dao::GetReadable(rs, i);
        if (identityOf(values, fields) == identity) {
            found = row;
            return false;
        }
        ++row;
        return true;
    });
    return found;
}

void ListModel::Hold() {
    releaseCursor();
    held_ = true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical || role != Qt::DisplayRole) return QVariant();
    if (section >= 0 && section < columns_.size()) return columns_[section].caption;
    return FieldName(section);
}

// With the list's end read apart, the rows between come with the order, not by reading on. Held
// off after a busy file, the grid reads on again at the user's next move.
// Nor while a read of the list is under way (the view laid out in its wait for a busy file).
bool ListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && mayReadOn() && reading_ == 0;
}

bool ListModel::mayReadOn() const { return !complete_ && gapAt_ < 0 && !held_ && !changed_; }

void ListModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) fetchOn();
}

void ListModel::fetchOn() {
    if (!mayReadOn()) return;
    const QPointer<ListModel> self(this);
    try {
        ReadMore();
    } catch (const dao::DaoError& e) {
        if (!self) return;  // gone while it waited for a page (see ReadMore)
        // A busy file is not the list's end: the list keeps what it knows and reads on once the
        // file is free.
        if (core::FileBusy(e)) return failed(true);
        complete_ = true;  // nothing more can be read; the next refresh reports the failure
    }
}

bool ListModel::ReadMore() {
    if (complete_ || gapAt_ >= 0 || changed_) return false;
    const ReadGuard reading(*this);
    const int index = rows_ / pageSize_;
    // The view's own reading on may leave a page to come (see ReadOnApart); anything else that
    // reads on waits for such a page, coming or started now, the event loop turning.
    if (readOnApart_) {
        if (startPageApart(index)) return false;
    } else if (ReadingEnd()) {
        // The end coming apart is placed apart from the rows read from the start: the rows after
        // them come with the order, which gives the end too. Without an order being read, the end
        // itself is waited for.
        if (reader_)
            awaitOrderTurning();
        else
            awaitApart(-1);
        return true;
    } else if ((apart_ ? apartPage_ >= 0 : startPageApart(index)) && awaitApart(index)) {
        return true;
    }
    int n = 0;
    try {
        n = readFromCursor(index);
    } catch (...) {
        releaseCursor();
        throw;
    }
    if (n < pageSize_) complete_ = true;
    grow(index * pageSize_ + n);
    return true;
}

}  // namespace lists
