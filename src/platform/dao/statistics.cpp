// The query planner's statistics (sqlite_stat1), kept up to date as the library advises for an
// application's file with long-lived connections: looked at when a connection opens and when it
// closes, and a table counted again when it has none, when one of its indexes has none (added
// since), or when it has grown tenfold since. The library linked here predates PRAGMA optimize and
// ANALYZE's row limit, so the same rule is applied here. Small tables are left alone: their
// statistics would change no plan.
//
// ANALYZE would hold the file's write lock for its whole scan, and with it every other user's save
// (seconds on a large company). So the rows are read here in short pieces, each a read of its own,
// between which the other users' saves go through; only the small result is written, in one short
// transaction. The figures are those ANALYZE writes: per index, its rows and the average number of
// rows per distinct value of each leading part of its key. An expression in a key (the value of a
// number) is read as its CREATE INDEX writes it, so it counts the values the index stores. Values
// are told apart as stored, so two texts equal only under the Polish collation count twice; that
// moves an average by little.
//
// It never fails the open or the close: a file that another user is writing is left for the next
// time, which writes the count kept from this one, and one that cannot be written (opened to read,
// a read-only folder) is not counted at all.
#include "platform/dao/dao_internal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace dao::detail {

namespace {

constexpr qint64 kStatisticsRows = 1000;
constexpr qint64 kStatisticsGrowth = 10;
// One read lasts at most about this long (checked every kStep rows): the longest another user's
// save may wait on the count. An encrypted file reads several times slower, so time decides.
constexpr qint64 kPieceNs = 2'000'000;
constexpr int kStep = 16;
constexpr int kPieceRows = 1024;

QString columnText(sqlite3_stmt* s, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
}

qint64 single(sqlite3* db, const QString& sql, bool* ok = nullptr) {
    sqlite3_stmt* s = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    if (ok) *ok = s != nullptr;
    sqlite3_finalize(s);
    return v;
}

using Counted = QHash<QString, QList<std::pair<QString, QString>>>;  // table: its sqlite_stat1 rows

// Counts that could not be written while another user held the file's write lock, by file: written
// at the next open or close that finds the lock free, not counted again.
QHash<QString, Counted>& kept() {
    static QHash<QString, Counted> counts;
    return counts;
}
QMutex& keptLock() {
    static QMutex m;
    return m;
}

// Files this process found it cannot write: not counted again at every open and close.
QSet<QString>& unwritable() {
    static QSet<QString> files;
    return files;
}
QMutex& unwritableLock() {
    static QMutex m;
    return m;
}

bool canWrite(const Connection& c) {
    if (c.readOnlyRequested || c.fileReadOnly()) return false;
    // The journal is made beside the file.
    if (!QFileInfo(QFileInfo(c.path).absolutePath()).isWritable()) return false;
    const QMutexLocker lock(&unwritableLock());
    return !unwritable().contains(c.path);
}

// The terms of an index's key written in its CREATE INDEX statement, each without its ASC or DESC;
// empty when the statement has no such list.
QStringList writtenTerms(const QString& sql) {
    QStringList terms;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') {
            const QChar close = ch == u'[' ? u']' : ch;
            i = sql.indexOf(close, i + 1);
            if (i < 0) return {};
        } else if (ch == u'(') {
            if (depth++ == 0) start = i + 1;
        } else if (ch == u',' || ch == u')') {
            if (depth == 1) terms << sql.mid(start, i - start).trimmed(), start = i + 1;
            if (ch == u')' && --depth == 0) break;
        }
    }
    for (QString& t : terms) {
        qsizetype last = t.size();
        while (last > 0 && !t[last - 1].isSpace()) --last;
        const QStringView word = QStringView(t).mid(last);
        if (last > 0 && (word.compare(u"ASC", Qt::CaseInsensitive) == 0 || word.compare(u"DESC", Qt::CaseInsensitive) == 0))
            t = t.left(last).trimmed();
    }
    return terms;
}

// The terms of an index's key as a SELECT of its table reads them: a column by its name, an
// expression by its text. Empty when they cannot be read so; such an index is not counted.
QStringList keyTerms(sqlite3* db, const QString& table, const QString& index) {
    QStringList terms;
    bool expression = false;
    sqlite3_stmt* s = nullptr;
    // seqno, cid, name, desc, coll, key: cid -2 marks an expression
    if (sqlite3_prepare_v2(db, ("PRAGMA index_xinfo(" + quoteIdentifier(index) + ")").toUtf8().constData(), -1, &s,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (sqlite3_column_int(s, 5) == 0) continue;
            const int cid = sqlite3_column_int(s, 1);
            expression = expression || cid < 0;
            terms << (cid >= 0 ? quoteIdentifier(columnText(s, 2)) : QString());
        }
    sqlite3_finalize(s);
    if (!expression) return terms;
    QString sql;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &s, nullptr) ==
        SQLITE_OK) {
        const QByteArray name = index.toUtf8();
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) sql = columnText(s, 0);
    }
    sqlite3_finalize(s);
    const QStringList written = writtenTerms(sql);
    if (written.size() != terms.size()) return {};
    for (qsizetype i = 0; i < terms.size(); ++i) {
        if (!terms[i].isEmpty()) continue;
        terms[i] = u'(' + written[i] + u')';
        // An expression this connection cannot compute is not counted.
        const QByteArray probe = ("SELECT " + terms[i] + " FROM " + quoteIdentifier(table)).toUtf8();
        if (sqlite3_prepare_v2(db, probe.constData(), -1, &s, nullptr) != SQLITE_OK) terms.clear();
        sqlite3_finalize(s);
        if (terms.isEmpty()) break;
    }
    return terms;
}

// The indexes of `table` that are counted, with their key's terms; a partial index is not (its rows
// are not the table's). Only `among` when given.
QList<std::pair<QString, QStringList>> countedIndexes(sqlite3* db, const QString& table,
                                                      const std::optional<QStringList>& among = std::nullopt) {
    QStringList names;
    sqlite3_stmt* s = nullptr;
    // seq, name, unique, origin, partial
    if (sqlite3_prepare_v2(db, ("PRAGMA index_list(" + quoteIdentifier(table) + ")").toUtf8().constData(), -1, &s,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            if (sqlite3_column_int(s, 4) == 0 && (!among || among->contains(columnText(s, 1), Qt::CaseInsensitive)))
                names << columnText(s, 1);
    sqlite3_finalize(s);
    QList<std::pair<QString, QStringList>> out;
    for (const QString& name : std::as_const(names))
        if (QStringList terms = keyTerms(db, table, name); !terms.isEmpty()) out.append({name, terms});
    return out;
}

// The tables whose statistics are missing or stale: a table without them, or one of whose counted
// indexes has none (added since, or not counted by an earlier version), is counted once it holds
// enough rows; one that has them, when it has grown tenfold since.
QStringList staleTables(sqlite3* db) {
    QStringList tables;
    QHash<QString, QStringList> indexes;  // by table, lower case
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT tbl_name, name FROM sqlite_master WHERE type = 'index' AND "
                               "substr(tbl_name, 1, 7) <> 'sqlite_'", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString table = columnText(s, 0);
            if (!indexes.contains(table.toLower())) tables << table;
            indexes[table.toLower()] << columnText(s, 1);
        }
    sqlite3_finalize(s);
    QHash<QString, qint64> known;  // rows of the table when it was last counted
    QSet<QString> analysed;        // table and index, as "table\nindex", lower case
    if (sqlite3_prepare_v2(db, "SELECT tbl, idx, stat FROM sqlite_stat1", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString table = columnText(s, 0).toLower();
            known.insert(table, columnText(s, 2).section(u' ', 0, 0).toLongLong());
            analysed.insert(table + u'\n' + columnText(s, 1).toLower());
        }
    sqlite3_finalize(s);
    QStringList stale;
    for (const QString& t : std::as_const(tables)) {
        // The highest rowid bounds the rows from above at no cost; a table it does not rule out is
        // counted in pieces (a count(*) would hold a large table in one read).
        bool rowid = false;
        const qint64 highest = single(db, QStringLiteral("SELECT max(rowid) FROM ") + quoteIdentifier(t), &rowid);
        if (!rowid || highest < kStatisticsRows) continue;
        auto was = known.constFind(t.toLower());
        QStringList without;  // its indexes without statistics
        for (const QString& index : indexes.value(t.toLower()))
            if (!analysed.contains(t.toLower() + u'\n' + index.toLower())) without << index;
        if (was != known.constEnd() && !without.isEmpty() && !countedIndexes(db, t, without).isEmpty())
            was = known.constEnd();
        const qint64 enough = was == known.constEnd() ? kStatisticsRows : std::max(kStatisticsRows, *was * kStatisticsGrowth);
        if (highest >= enough) stale << t;
    }
    return stale;
}

// The distinct 64-bit hashes seen: open addressing, as a row of a large table adds one per index
// column and a general set spends most of the count's time.
class Hashes {
public:
    void insert(quint64 h) {
        if (h == 0) h = 1;  // 0 marks a free slot
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(h ^ (h >> 31)) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == h) return;
            if (slots_[i] == 0) {
                slots_[i] = h;
                ++size_;
                return;
            }
        }
    }
    qint64 size() const { return qint64(size_); }

private:
    void grow() {
        std::vector<quint64> old(std::max<size_t>(64, slots_.size() * 2), 0);
        old.swap(slots_);
        size_ = 0;
        for (quint64 h : old)
            if (h) insert(h);
    }
    std::vector<quint64> slots_;
    size_t size_ = 0;
};

struct Index {
    QString name;
    QList<int> columns;  // positions in the columns and expressions read
    std::vector<Hashes> distinct;  // per leading part: the hashes of its distinct values
};

// 64-bit hash of one stored value, chained onto `h`; numbers equal as SQLite compares them hash alike.
quint64 chain(quint64 h, sqlite3_stmt* s, int i) {
    const auto mix = [](quint64 a, quint64 b) { return (a ^ b) * 0x100000001b3ull + (a >> 29); };
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return mix(h, 0x9e3779b97f4a7c15ull);
    case SQLITE_INTEGER: return mix(h, quint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s, i);
        if (d == double(qint64(d))) return mix(h, quint64(qint64(d)));
        return mix(h, qHashBits(&d, sizeof d, 1));
    }
    default: {
        const void* p = sqlite3_column_blob(s, i);
        return mix(h, qHashBits(p, size_t(sqlite3_column_bytes(s, i)), 2));
    }
    }
}

// Adds a piece's hashes, in the order count() reads them, to the distinct values of its indexes; only
// once the piece's read has ended. A set that fills up copies every value it holds, and the sets of
// the nearly unique keys (several per table: many keys end in a document's number) fill up at the
// same row: under the read lock that held other users' saves for tens of milliseconds.
void tally(QList<Index>& indexes, const std::vector<quint64>& hashes) {
    if (hashes.empty()) return;
    if (statisticsTallyHook()) statisticsTallyHook()();
    for (size_t k = 0; k < hashes.size();)
        for (Index& x : indexes)
            for (Hashes& d : x.distinct) d.insert(hashes[k++]);
}

// The sqlite_stat1 rows of `table` (index name, stat text), counted in pieces; empty when the table
// cannot be read so.
QList<std::pair<QString, QString>> count(sqlite3* db, const QString& table) {
    const QString t = quoteIdentifier(table);
    QStringList read;  // the columns and expressions to read, each once
    QList<Index> indexes;
    for (const auto& [name, terms] : countedIndexes(db, table)) {
        Index x{name, {}, {}};
        for (const QString& term : terms) {
            if (!read.contains(term)) read << term;
            x.columns << int(read.indexOf(term));
        }
        x.distinct.resize(x.columns.size());
        indexes.append(std::move(x));
    }
    if (indexes.isEmpty()) return {};

    const QByteArray sql =
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid").arg(read.join(u','), t).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return {};
    }
    qint64 rows = 0, last = std::numeric_limits<qint64>::min();
    std::vector<quint64> hashes;  // the piece's, row after row, index after index, part after part
    QElapsedTimer piece;
    for (bool more = true; more;) {
        sqlite3_bind_int64(s, 1, last);
        piece.start();
        int rc, inPiece = 0;
        more = false;
        hashes.clear();
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++rows;
            ++inPiece;
            last = sqlite3_column_int64(s, 0);
            for (const Index& x : std::as_const(indexes)) {
                quint64 h = 0xcbf29ce484222325ull;
                for (int j = 0; j < x.columns.size(); ++j) hashes.push_back(h = chain(h, s, x.columns[j] + 1));
            }
            if (inPiece % kStep == 0 && (inPiece >= kPieceRows || piece.nsecsElapsed() > kPieceNs)) {
                more = true;
                break;
            }
        }
        // The reset ends this piece's read: another user's save may commit before the next one.
        sqlite3_reset(s);
        if (!more && rc != SQLITE_DONE) {
            sqlite3_finalize(s);
            return {};
        }
        tally(indexes, hashes);
        if (more && statisticsPieceHook()) statisticsPieceHook()(db);
    }
    sqlite3_finalize(s);
    QList<std::pair<QString, QString>> stat;
    // Fewer rows than the rowids promised (rows were deleted): too few to change a plan.
    if (rows < kStatisticsRows) return stat;
    for (const Index& x : std::as_const(indexes)) {
        QString text = QString::number(rows);
        for (const Hashes& d : x.distinct) text += u' ' + QString::number((rows + d.size() - 1) / d.size());
        stat.append({x.name, text});
    }
    return stat;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Writes the counted rows in one short transaction; the error code of a failure, SQLITE_OK else.
int write(sqlite3* db, const Counted& counted) {
    // Another user's write is not waited for: the count is kept for the next try.
    sqlite3_busy_timeout(db, 0);
    const bool begun = exec(db, "BEGIN IMMEDIATE");
    const int refused = sqlite3_errcode(db);
    busyWait(db, kWorkBusyMs);
    if (!begun) return refused;
    // "ANALYZE sqlite_master" counts nothing: it makes sqlite_stat1 where the file has none, and
    // after the rows are in, has this connection's planner read them.
    bool ok = exec(db, "ANALYZE sqlite_master");
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* ins = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "DELETE FROM sqlite_stat1 WHERE tbl = ?", -1, &del, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)", -1, &ins, nullptr) ==
             SQLITE_OK;
    for (auto t = counted.constBegin(); ok && t != counted.constEnd(); ++t) {
        const QByteArray table = t.key().toUtf8();
        sqlite3_bind_text(del, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_reset(del);
        for (const auto& [index, stat] : t.value()) {
            if (!ok) break;
            const QByteArray i = index.toUtf8(), st = stat.toUtf8();
            sqlite3_bind_text(ins, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, i.constData(), int(i.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, st.constData(), int(st.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(ins) == SQLITE_DONE;
            sqlite3_reset(ins);
        }
    }
    const int rc = ok ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    if (ok && exec(db, "ANALYZE sqlite_master") && exec(db, "COMMIT")) return SQLITE_OK;
    const int failed = rc != SQLITE_OK ? rc : sqlite3_extended_errcode(db);
    exec(db, "ROLLBACK");
    return failed;
}

// The count reads each page once. Another user's save makes this connection's next read drop the
// pages it holds and its mapping of the file, under that read's lock: with a whole table cached and
// mapped, that held the others for milliseconds in the first piece after each of their saves (tens
// on a busy machine), against a tenth with few pages and no mapping. So it counts with a small cache
// and reads the file unmapped; the connection's own settings are put back afterwards.
class CountingCache {
public:
    explicit CountingCache(sqlite3* db)
        : db_(db), cache_(single(db, QStringLiteral("PRAGMA cache_size"))),
          map_(single(db, QStringLiteral("PRAGMA mmap_size"))) {
        exec(db_, "PRAGMA cache_size = -256");
        exec(db_, "PRAGMA mmap_size = 0");
    }
    ~CountingCache() {
        exec(db_, QStringLiteral("PRAGMA cache_size = %1").arg(cache_).toUtf8().constData());
        exec(db_, QStringLiteral("PRAGMA mmap_size = %1").arg(map_).toUtf8().constData());
    }
    CountingCache(const CountingCache&) = delete;
    CountingCache& operator=(const CountingCache&) = delete;

private:
    sqlite3* db_;
    qint64 cache_, map_;
};

}  // namespace

void keepStatistics(Connection& c) noexcept {
    if (!c.db || !sqlite3_get_autocommit(c.db) || !canWrite(c)) return;
    try {
        Counted before;
        {
            const QMutexLocker lock(&keptLock());
            before = kept().take(c.path);
        }
        Counted counted;
        for (const QString& t : staleTables(c.db)) {
            if (const auto k = before.constFind(t); k != before.constEnd()) {
                counted.insert(t, *k);
            } else {
                const CountingCache small(c.db);
                if (auto stat = count(c.db, t); !stat.isEmpty()) counted.insert(t, stat);
            }
        }
        if (counted.isEmpty()) return;
        const int rc = write(c.db, counted);
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            const QMutexLocker lock(&keptLock());
            kept().insert(c.path, counted);
            return;
        }
        // A file or folder that refuses the journal refuses it next time too.
        if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM) {
            const QMutexLocker lock(&unwritableLock());
            unwritable().insert(c.path);
        }
    } catch (...) {
        // Out of memory while counting: the statistics can as well be made next time.
    }
}

}  // namespace dao::detail
