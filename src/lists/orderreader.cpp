#include "lists/orderreader.h"

#include "lists/listmodel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace lists {

namespace {

// A statement of the order reads on after its first row for as long as it waited for that row (the
// sort of every row, where no index gives the order), and at least this long: the file is held
// about twice as long as the list's first page holds it, or a few pages' read longer along an index.
constexpr int kStatementMs = 25;
// The rows another user added, or moved among the rows read, during a reading are put at their
// places one by one; more than this many, and the order is read once more from its start (after
// that, left unread: the list reads on without it).
constexpr int kMostPlaced = 32;
// Along an index a statement reads at most this many of the list's pages.
constexpr int kPagesPerStatement = 16;
// Rows looked up by their keys, at most this many in a statement.
constexpr int kLookedUp = 200;
// While the walk beside an order's read is awaited, the list's stop is looked at this often.
constexpr int kBesideLookMs = 10;
// The page cache of the walk beside an order's read: it reads each page of its index and tables
// about once, and the order's own reader holds the usual cache beside it.
constexpr int kBesideCacheKiB = 8192;

using Clock = std::chrono::steady_clock;

std::atomic<int> running{0};
std::atomic<int> runningBeside{0};

// On a reader's thread: the test hooks as they were when its read began.
thread_local OrderReader::TestHooks* threadHooks = nullptr;

// The time a read's statements are timed by.
Clock::time_point now() {
    const auto& clock = OrderReader::Hooks().clock;
    return clock ? clock() : Clock::now();
}

// The file's version as this connection sees it now: another connection's commit moves it.
qint64 fileVersion(dao::Database& db) {
    auto rs = db.OpenRecordset(QStringLiteral("PRAGMA data_version"), dao::RecordsetType::ForwardOnly);
    const qint64 version = rs->IsEOF() ? -1 : rs->Get(0).toLongLong();
    rs->Close();
    return version;
}

// The plan as it is read: from the list's query or from its leading table alone, sorted or not.
struct Reading {
    OrderReader::Plan plan;
    bool sorted = false;
    QString within;  // the list's query, where `plan.from` is the table alone
    dao::Params withinParams;
};

// A text stored with bytes that are not UTF-8 (junk another program left), as a seek after it binds
// it: read into a string, those bytes would be read otherwise, and a statement seeking after the
// row would read rows again, or pass rows by.
struct StoredText {
    QByteArray bytes;
};

// The statements of the next part of the order: each condition alone after the last row read,
// along an index; all of them at once where the order is sorted.
std::vector<Zapytanie> nextPart(const OrderReader::Plan& plan, bool sorted, const std::optional<QList<dao::Value>>& last) {
    if (!last) return {Zapytanie{}};
    QList<bool> isNull;
    for (const dao::Value& v : *last) isNull << dao::IsNull(v);
    std::vector<Zapytanie> conditions =
        SeekAfter(plan.terms, plan.descending, isNull, [&](int i) {
            const dao::Value& v = last->at(i);
            // A text's bytes as stored; "+" leaves the comparison the affinity a bound text has.
            if (v.metaType() == QMetaType::fromType<StoredText>())
                return Zapytanie{QStringLiteral("+CAST(? AS TEXT)"), {v.value<StoredText>().bytes}};
            return Zapytanie{QStringLiteral("?"), {v}};
        });
    if (!sorted || conditions.size() < 2) return conditions;
    Zapytanie any;
    for (const Zapytanie& c : conditions) {
        any.sql += (any.sql.isEmpty() ? QStringLiteral("(") : QStringLiteral(" OR (")) + c.sql + QLatin1Char(')');
        any.params += c.params;
    }
    return {any};
}

// Whether the planner reads `q` from a covering index, sorting nothing: no row of the table read.
bool fromIndexAlone(dao::Database& db, const Zapytanie& q) {
    auto rs = db.OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, dao::RecordsetType::ForwardOnly, q.params);
    const int detail = rs->FieldIndex(QStringLiteral("detail"));
    int reads = 0;
    bool covering = true;
    for (; detail >= 0 && !rs->IsEOF(); rs->MoveNext()) {
        const QString line = rs->Get(detail).toString();
        if (line.startsWith(QLatin1String("USE TEMP B-TREE"))) covering = false;
        if (line.startsWith(QLatin1String("SEARCH ")) || line.startsWith(QLatin1String("SCAN "))) {
            ++reads;
            if (!line.contains(QLatin1String(" USING COVERING INDEX "))) covering = false;
        }
    }
    rs->Close();
    return covering && reads == 1;
}

// The terms' values as stored (no field type read into them): each term under a unary plus.
QStringList stored(const QStringList& terms) {
    QStringList fields;
    for (const QString& term : terms) fields << QStringLiteral("+(") + term + QLatin1Char(')');
    return fields;
}

// A hash of a row's terms' values as stored, a whole number: to tell later whether they changed.
QString valuesHash(const OrderReader::Plan& plan) {
    return QStringLiteral("SkrotWartosci(") + stored(plan.terms).join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Of each term, its value's bytes where the value is a text a string may not read back alike
// (otherwise Null, which costs a sort nothing), for seekValues.
QStringList textBytes(const QStringList& terms) {
    QStringList fields;
    for (const QString& term : stored(terms)) fields << QStringLiteral("BajtyTekstu(") + term + QLatin1Char(')');
    return fields;
}

// The `n` terms' values of a row for the next statement's seek: from field `at` on, their bytes
// (textBytes) from field `bytesAt` on; a text whose bytes a string does not hold as a StoredText.
QList<dao::Value> seekValues(dao::Recordset& rs, int at, int bytesAt, int n) {
    QList<dao::Value> values;
    for (int i = 0; i < n; ++i) {
        dao::Value v = rs.Get(at + i);
        if (v.typeId() == QMetaType::QString) {
            const dao::Value bytes = rs.Get(bytesAt + i);
            if (!dao::IsNull(bytes) && v.toString().toUtf8() != bytes.toByteArray())
                v = QVariant::fromValue(StoredText{bytes.toByteArray()});
        }
        values << v;
    }
    return values;
}

// The statement that reads the order under `condition` (none: from its start), up to `rows` rows
// (0: all): each row's terms' values, its key, then a hash of the values, then the values' bytes
// (textBytes). Where no statement will seek after its rows (`seeks` false, with a key: a sort read
// to its end), each row's key and hash alone: the sort carries nothing more for every row.
Zapytanie statement(const OrderReader::Plan& plan, const Zapytanie& condition, int rows, bool seeks = true) {
    QStringList fields;
    if (!seeks && !plan.key.isEmpty()) {
        fields << plan.key << valuesHash(plan);
    } else {
        // The terms' values as stored, for the next statement's seek.
        fields = stored(plan.terms);
        if (!plan.key.isEmpty()) fields << plan.key << valuesHash(plan);
        fields << textBytes(plan.terms);
    }
    Zapytanie q{plan.with + QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + plan.from, plan.params};
    if (!condition.sql.isEmpty()) q.sql += QStringLiteral(" AND (") + condition.sql + QLatin1Char(')');
    q.sql += OrderBy(plan);
    q.params += condition.params;
    if (rows > 0) {
        q.sql += QStringLiteral(" LIMIT ?");
        q.params << rows;
    }
    return q;
}

// Reads the order in statements each of which holds the file a short while (kStatementMs), each
// going on after the last row the one before read. Another user's change between two of them does
// not begin the reading again: the keys read are kept and the reading goes on from the last row
// read, as pages read by their keys are kept; a row read again (moved on) keeps its later place
// only. Once at the end, where the file moved meanwhile, the rows are checked against the list as
// it is then: the rows gone leave the order, the rows it lacks (added, or moved among the rows read)
// come in at their places.
class OrderReading {
public:
    OrderReading(dao::Database& db, const OrderReader::Plan& plan, const Reading& r, const dao::ReaderStop& stop,
                 const OrderPart& part, const OpenBeside& beside = {})
        : db_(db), plan_(plan), r_(r), stop_(stop), part_(part), keys_(!plan.key.isEmpty()), opensBeside_(beside) {}
    ~OrderReading() { endBeside(); }
    OrderReading(const OrderReading&) = delete;
    OrderReading& operator=(const OrderReading&) = delete;

    OrderReader::Order Read() {
        // Beside the order's read, along an index as beside the one statement that sorts every
        // row: the walk's statements are short, and the two threads do not take one lock of the
        // engine's by turns (it keeps no count of its memory: see dao's start-up).
        if (opensBeside_ && keys_ && !r_.within.isEmpty()) startBeside();
        // The walk's connection takes the file's version first: its walk then begins, and the
        // order's reading ends, within one unbroken span the two versions watch.
        if (beside_) {
            awaitBeside([&] { return beside_->versionTaken; });
            givenUpAwaited();
        }
        version_ = fileVersion(db_);
        if (beside_) {
            const std::lock_guard<std::mutex> lock(beside_->mutex);
            beside_->orderVersionTaken = true;
            beside_->moved.notify_all();
        }
        std::optional<QList<dao::Value>> last;
        for (bool end = false; !end;) {
            std::vector<qint64> part;
            end = true;
            for (const Zapytanie& condition : nextPart(r_.plan, r_.sorted, last)) {
                // Along an index a number of rows, which keeps the planner on the index. A sort
                // is read to its end in the one statement: the sort of every row is its cost, and
                // each statement after it would sort them all again.
                const int rows = r_.sorted ? 0 : r_.plan.rows * kPagesPerStatement;
                if (!readStatement(condition, part, last, rows)) {
                    end = false;
                    break;
                }
            }
            if (!r_.within.isEmpty()) {
                // While the walk beside still walks, and the file stands, the parts read wait for
                // it rather than the reading: they are one state of the file with it.
                if (!end && !changed_ && besideWalks()) {
                    waiting_.insert(waiting_.end(), part.begin(), part.end());
                    continue;
                }
                part.insert(part.begin(), waiting_.begin(), waiting_.end());
                waiting_.clear();
                keepWithin(part);
            }
            take(part, end && !changed_);
        }
        if (changed_) {
            if (!keys_) return countAtOnce();
            if (!check()) return OrderReader::Order();
        }
        OrderReader::Order order;
        order.rows = keys_ ? qint64(order_.size()) : rows_;
        order.keys = std::move(order_);
        return order;
    }

private:
    void interrupted() const {
        if (stop_.stopped || (list_ && list_->stopped))
            throw dao::DaoError(dao::ErrInterrupted, QStringLiteral("Odczyt został przerwany."));
    }
    // After a statement, the file not held: whether another user changed it since the last look.
    void between() {
        const qint64 now = fileVersion(db_);
        if (now != version_) changed_ = true;
        version_ = now;
        if (const auto& hook = OrderReader::Hooks().between) hook();
    }
    // Opens `q`, and reads its rows until its end, its time is up (where `timed`) or `limit` rows
    // (0: none) were read; false when it stopped before its end. `each` takes each row, told
    // whether it is the last the statement reads short of its end.
    bool readFor(const Zapytanie& q, int limit, const std::function<void(dao::Recordset&, bool last)>& each,
                 bool timed = true) {
        interrupted();
        const Clock::time_point opened = now();
        auto rs = db_.OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
        bool whole = true;
        if (!rs->IsEOF()) {
            if (const auto& holding = OrderReader::Hooks().holding) holding(stop_);
            const Clock::time_point first = now();
            const Clock::duration most = std::max<Clock::duration>(std::chrono::milliseconds(kStatementMs), first - opened);
            const int rows = OrderReader::Hooks().rows;
            for (int n = 1; !rs->IsEOF(); rs->MoveNext(), ++n) {
                if (n == limit || n == rows || (timed && now() - first >= most)) {
                    each(*rs, true);
                    whole = false;
                    break;
                }
                each(*rs, false);
            }
        }
        rs->Close();
        between();
        return whole;
    }
    // Reads the statement of the order under `condition`; false where it stopped short of its end.
    // The terms' values are read of the row it stops at only, for the next statement's seek; of
    // each row, its key and a hash of its terms' values (see valuesHash). A sort is read to its end
    // untimed, and no statement seeks after its rows (but where the tests' hook ends statements
    // early): it reads each row's key and hash alone.
    bool readStatement(const Zapytanie& condition, std::vector<qint64>& part, std::optional<QList<dao::Value>>& last,
                       int rows) {
        const int terms = int(r_.plan.terms.size());
        const bool seeks = !r_.sorted || OrderReader::Hooks().rows > 0;
        // The key's field: after the terms' values, or first where the statement reads none.
        const int keyAt = seeks ? terms : 0;
        return readFor(statement(r_.plan, condition, rows, seeks), rows, [&](dao::Recordset& rs, bool stops) {
            if (keys_) {
                const qint64 key = rs.Get(keyAt).toLongLong();
                part.push_back(key);
                valuesRead_.emplace_back(key, rs.Get(keyAt + 1).toLongLong());
            } else {
                ++rows_;
            }
            if (stops) last = seekValues(rs, 0, keys_ ? terms + 2 : terms, terms);
        }, !r_.sorted);
    }
    // Which of `keys` the list's own query has (see Plan::within), in their order: the query's
    // keys walked once in short statements, as the check walks them (which puts right what
    // changes after). Once the file moved, before the walk or during it, the check at the end
    // walks the query's keys all the same and leaves out the rows it lacks: the walk is then not
    // made, or not finished, and the keys are kept as read until the check.
    void keepWithin(std::vector<qint64>& keys) {
        if (!within_ && !changed_) within_ = walkedBeside();
        if (!within_ && !changed_) within_ = withinKeys();
        if (changed_) endBeside();  // its walk could no longer serve
        if (changed_ && !walked_) return;
        std::erase_if(keys, [&](qint64 key) { return within_->count(key) == 0; });
    }
    // An index the walk goes along, and how many of its first columns the conditions hold equal.
    struct Along {
        QString used;  // " INDEX name (" as the planner names it; empty: along the key
        qsizetype equal = 0;
    };
    // The walk of the query's keys: along an index of the leading table whose first columns the
    // conditions hold equal (the list's rows alone, in the order of the index's other columns
    // and the key), read on after the last row by those columns' values; along the key where no
    // index serves (every row of the table read, the other registers' too). Left once the file
    // moved (see keepWithin).
    std::unordered_set<qint64> withinKeys() {
        std::unordered_set<qint64> there;
        walked_ = walkQuery(r_.within, r_.withinParams, false, true, [&](qint64 key, dao::Recordset&) { there.insert(key); },
                            [&] { there.clear(); });
        return there;
    }
    // Walks the keys of the query `from` (after the plan's WITH clause, where it has one) in short
    // statements, along an index as the walk for the rows the joins drop goes (see withinKeys),
    // where `values` with a hash of each row's sort terms' values in its second field; `each`
    // takes each row. Where `leave`, the walk is left once the file moves (false); otherwise it
    // goes on to the query's end, each statement as the file is then. `again` lets go of what
    // `each` took where a walk along an index is begun again along the key. `byKey`, where given,
    // tells whether the walk went along the key, which no save moves a row along.
    bool walkQuery(const QString& from, const dao::Params& params, bool values, bool leave,
                   const std::function<void(qint64 key, dao::Recordset& rs)>& each, const std::function<void()>& again,
                   bool* byKey = nullptr) {
        OrderReader::Plan walk;
        walk.with = plan_.with;
        walk.from = from;
        walk.params = params;
        walk.key = plan_.key;
        walk.rows = plan_.rows;
        Along along;
        walk.terms = walkTerms(walk, along);
        walk.descending = QList<bool>(walk.terms.size(), false);
        if (byKey) *byKey = along.used.isEmpty();
        if (const std::optional<bool> whole = walkKeys(walk, along, values, leave, each)) return *whole;
        if (byKey) *byKey = true;
        again();
        walk.terms = {walk.key};
        walk.descending = {false};
        return *walkKeys(walk, Along(), values, leave, each);
    }
    // The statement of the walk under `condition` (none: from its start), which holds its first
    // `equal` terms equal to the last row's: those are left out of its order, in which the index
    // gives the rows of one value by the rest whether or not the collation tells them apart. Each
    // row's key, where `values` a hash of the plan's sort terms' values, then the walk's terms, then
    // their bytes (textBytes).
    Zapytanie walkStatement(const OrderReader::Plan& walk, const Zapytanie& condition, qsizetype equal = 0,
                            bool values = false) const {
        Zapytanie q{walk.with + QStringLiteral("SELECT ") + walk.key, walk.params};
        if (values) q.sql += QStringLiteral(", ") + valuesHash(plan_);
        for (const QString& field : stored(walk.terms) + textBytes(walk.terms)) q.sql += QStringLiteral(", ") + field;
        q.sql += walk.from;
        if (!condition.sql.isEmpty()) q.sql += QStringLiteral(" AND (") + condition.sql + QLatin1Char(')');
        OrderReader::Plan rest = walk;
        rest.terms = walk.terms.mid(equal);
        rest.descending = walk.descending.mid(equal);
        q.sql += OrderBy(rest) + QStringLiteral(" LIMIT ?");
        q.params += condition.params;
        q.params << walkRows();
        return q;
    }
    int walkRows() const { return plan_.rows * kPagesPerStatement; }
    // The rows of the walk along `walk`'s terms, each statement read on after the last row the one
    // before read; whether it reached the query's end (false: left where `leave` once the file
    // moved). Along an index, each statement's plan is asked first: none (the walk is then read
    // along the key) where one would sort or leave the index.
    std::optional<bool> walkKeys(const OrderReader::Plan& walk, const Along& along, bool values, bool leave,
                                 const std::function<void(qint64 key, dao::Recordset& rs)>& each) {
        QSet<QString> planned;
        const int terms = int(walk.terms.size());
        const int first = values ? 2 : 1;
        std::optional<QList<dao::Value>> last;
        for (bool end = false; !end;) {
            end = true;
            const std::vector<Zapytanie> conditions = nextPart(walk, false, last);
            for (size_t c = 0; c < conditions.size(); ++c) {
                // After a row, the conditions hold the terms before the last equal, then those
                // before the one before the last, and so on (see SeekAfter).
                const Zapytanie q =
                    walkStatement(walk, conditions[c], last ? walk.terms.size() - 1 - qsizetype(c) : 0, values);
                if (!along.used.isEmpty() && !planned.contains(q.sql)) {
                    if (!alongIndex(q, along)) return std::nullopt;
                    planned.insert(q.sql);
                }
                const bool whole = readFor(q, walkRows(), [&](dao::Recordset& rs, bool stops) {
                    each(rs.Get(0).toLongLong(), rs);
                    if (stops) last = seekValues(rs, first, first + terms, terms);
                });
                if (leave && changed_) return false;  // the check at the end walks them again
                if (!whole) {
                    end = false;
                    break;
                }
            }
        }
        return true;
    }
    // A name from the file's schema as an SQL identifier: it may hold quotes, spaces, anything.
    static QString identifier(QString name) {
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
    // The terms the walk reads along: the columns of an index of the leading table after those its
    // conditions hold equal, then the key; the key alone where the planner would take no such
    // index for the walk, or would sort.
    QStringList walkTerms(const OrderReader::Plan& walk, Along& chosen) {
        if (!walk.key.contains(QLatin1Char('.'))) return {walk.key};
        const QString table = walk.key.left(walk.key.lastIndexOf(QLatin1Char('.')));
        QStringList indexes;
        {
            interrupted();
            auto rs = db_.OpenRecordset(QStringLiteral("PRAGMA index_list(%1)").arg(identifier(table)),
                                        dao::RecordsetType::ForwardOnly);
            const int name = rs->FieldIndex(QStringLiteral("name")), partial = rs->FieldIndex(QStringLiteral("partial"));
            for (; name >= 0 && partial >= 0 && !rs->IsEOF(); rs->MoveNext())
                if (rs->Get(partial).toInt() == 0) indexes << rs->Get(name).toString();
            rs->Close();
        }
        // Each index's columns, in its order; an index with an expression (cid -2), which the walk
        // cannot name, is left out.
        std::vector<std::pair<QString, QStringList>> candidates;
        for (const QString& index : indexes) {
            QStringList columns;
            bool plain = true;
            auto rs = db_.OpenRecordset(QStringLiteral("PRAGMA index_info(%1)").arg(identifier(index)),
                                        dao::RecordsetType::ForwardOnly);
            const int cid = rs->FieldIndex(QStringLiteral("cid")), name = rs->FieldIndex(QStringLiteral("name"));
            for (; cid >= 0 && name >= 0 && !rs->IsEOF(); rs->MoveNext()) {
                if (rs->Get(cid).toLongLong() < 0) plain = false;
                columns << table + QLatin1Char('.') + rs->Get(name).toString();
            }
            rs->Close();
            if (plain && columns.size() > 1) candidates.emplace_back(index, columns);
        }
        // The indexes that hold more of the columns the query names (its joins' and conditions')
        // first: their rows serve the joins where the table's own would.
        const auto named = [&](const QStringList& columns) {
            return std::count_if(columns.begin(), columns.end(),
                                 [&](const QString& c) { return walk.from.contains(c, Qt::CaseInsensitive); });
        };
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const auto& a, const auto& b) { return named(a.second) > named(b.second); });
        for (const auto& [index, columns] : candidates) {
            // The columns the conditions hold equal lead; the walk goes along the rest.
            for (qsizetype equal = 1; equal < columns.size(); ++equal) {
                const Along a{QStringLiteral(" INDEX ") + index + QStringLiteral(" ("), equal};
                OrderReader::Plan along = walk;
                along.terms = columns.mid(equal);
                along.terms << walk.key;
                along.descending = QList<bool>(along.terms.size(), false);
                if (alongIndex(walkStatement(along, {}), a)) {
                    chosen = a;
                    return along.terms;
                }
            }
        }
        return {walk.key};
    }
    // Whether the planner reads `q` along the index `a` names, its first columns held equal, and
    // without sorting.
    bool alongIndex(const Zapytanie& q, const Along& a) {
        auto rs = db_.OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, dao::RecordsetType::ForwardOnly, q.params);
        const int detail = rs->FieldIndex(QStringLiteral("detail"));
        bool along = false, sorts = false;
        for (; detail >= 0 && !rs->IsEOF(); rs->MoveNext()) {
            const QString line = rs->Get(detail).toString();
            if (line.startsWith(QLatin1String("USE TEMP B-TREE"))) sorts = true;
            if (const qsizetype at = line.indexOf(a.used); at >= 0)
                along = line.mid(at + a.used.size()).count(QLatin1String("=?")) >= a.equal;
        }
        rs->Close();
        return along && !sorts;
    }
    // The keys read, as a set. Only a reading the file moved under can read a key twice or lack a
    // row, so the set is made when the reading first meets another user's change, of the keys read
    // until then, and kept from there on.
    std::unordered_set<qint64>& seen() {
        if (!seenMade_) {
            seen_.reserve(order_.size() * 2);
            seen_.insert(order_.begin(), order_.end());
            seenMade_ = true;
        }
        return seen_;
    }
    // Appends a part read; a key read before (its row moved on meanwhile) leaves its earlier place.
    void take(const std::vector<qint64>& part, bool last) {
        if (!keys_) return;
        size_t changedAt = order_.size();
        if (!changed_) {
            // Statements of one state of the file: each row once, after the rows before.
            order_.insert(order_.end(), part.begin(), part.end());
            give(changedAt, last);
            return;
        }
        std::unordered_set<qint64>& seen = this->seen();
        for (const qint64 key : part) {
            if (!seen.insert(key).second) {
                const auto it = std::find(order_.begin(), order_.end(), key);
                if (it != order_.end()) {
                    changedAt = std::min(changedAt, size_t(it - order_.begin()));
                    order_.erase(it);
                }
            }
            order_.push_back(key);
        }
        give(changedAt, last);
    }
    void give(size_t from, bool last) {
        if (!part_) return;
        part_(qint64(from), std::vector<qint64>(order_.begin() + qsizetype(std::min(from, order_.size())), order_.end()), last);
    }
    // The rows of a list without keys, counted in one statement once the file moved meanwhile.
    OrderReader::Order countAtOnce() {
        interrupted();
        auto rs = db_.OpenRecordset(plan_.with + QStringLiteral("SELECT count(*)") + plan_.from, dao::RecordsetType::ForwardOnly,
                                    plan_.params);
        OrderReader::Order order;
        order.rows = rs->IsEOF() ? 0 : rs->Get(0).toLongLong();
        rs->Close();
        return order;
    }
    // The keys read checked against the list's rows now, walked in short statements (see walkQuery):
    // the rows gone leave the order, those it lacks, or whose sort values changed since they were
    // read, come in at their places. False where too many lack theirs.
    bool check() {
        std::unordered_set<qint64>& seen = this->seen();
        // A hash of each key's sort values as read last.
        std::unordered_map<qint64, qint64> valuesOf;
        valuesOf.reserve(valuesRead_.size());
        for (const auto& [key, values] : valuesRead_) valuesOf[key] = values;
        // Each row met: whether it was read with the same values and kept. A row read but left
        // out (its join dropped it then) lacks its place as a row added does. Met twice (moved on
        // along the walk meanwhile), as met last.
        std::unordered_map<qint64, bool> met;
        met.reserve(order_.size() + size_t(kMostPlaced));
        const auto meetValues = [&](qint64 key, qint64 values) {
            const auto it = valuesOf.find(key);
            met[key] = it != valuesOf.end() && it->second == values && seen.count(key) != 0;
        };
        const auto meet = [&](qint64 key, dao::Recordset& rs) { meetValues(key, rs.Get(1).toLongLong()); };
        const qint64 before = version_;
        // The list's keys as the first walk met them, where the order was read from the leading
        // table alone.
        std::unordered_set<qint64> there;
        // Whether the list's keys were walked along the key, meeting every row there the whole
        // check long.
        bool byKey = false;
        if (r_.within.isEmpty()) {
            // Along the index the walk for the rows the joins drop goes: each joined row read in
            // the joins' order, not in the key's (a random one to the joined tables).
            walkQuery(plan_.from, plan_.params, true, false, meet, [&] { met.clear(); }, &byKey);
        } else {
            // The list's keys walked as the walk for the rows the joins drop walks them (the
            // joined rows in the joins' order, from an index that holds the joins' columns), then
            // the leading table's own rows for their sort values: read with the joined rows, each
            // would be one read out of the table's order. Along the index the order was read from
            // alone, they are read from it again; where the order was sorted, along an index of
            // their own.
            walkQuery(r_.within, r_.withinParams, false, false, [&](qint64 key, dao::Recordset&) { there.insert(key); },
                      [&] { there.clear(); }, &byKey);
            if (r_.sorted) {
                walkQuery(r_.plan.from, r_.plan.params, true, false,
                          [&](qint64 key, dao::Recordset& rs) {
                              if (there.count(key) != 0) meet(key, rs);
                          },
                          [&] { met.clear(); });
            } else {
                const int terms = int(r_.plan.terms.size());
                const int rows = r_.plan.rows * kPagesPerStatement;
                std::optional<QList<dao::Value>> last;
                for (bool end = false; !end;) {
                    end = true;
                    for (const Zapytanie& condition : nextPart(r_.plan, false, last)) {
                        const bool whole = readFor(statement(r_.plan, condition, rows), rows, [&](dao::Recordset& rs, bool stops) {
                            if (const qint64 key = rs.Get(terms).toLongLong(); there.count(key) != 0)
                                meetValues(key, rs.Get(terms + 1).toLongLong());
                            if (stops) last = seekValues(rs, 0, terms + 2, terms);
                        });
                        if (!whole) {
                            end = false;
                            break;
                        }
                    }
                }
            }
        }
        if (version_ != before) {
            // Another user's save during the walk may have moved a row from ahead of it to behind
            // it, unmet: the rows read, those the list's keys had that the walk of the table's own
            // rows did not meet, and any other row of the table no walk met, are looked up by
            // their keys.
            std::vector<qint64> unmet;
            for (const qint64 key : order_)
                if (met.count(key) == 0) unmet.push_back(key);
            for (const qint64 key : there)
                if (met.count(key) == 0 && seen.count(key) == 0) unmet.push_back(key);
            // A row never read, moved meanwhile from ahead of the walk of the list's keys along an
            // index to behind it, neither walk met: the leading table's keys walked along the key,
            // which no save moves, give every row there the whole check long, and those no walk
            // met are looked up as well (the rows the joins drop among them, which the lookup
            // leaves out again).
            if (!byKey) {
                std::unordered_set<qint64> asked(unmet.begin(), unmet.end());
                OrderReader::Plan keys;
                keys.with = plan_.with;
                keys.from = plan_.alone.isEmpty() ? plan_.from : plan_.alone;
                keys.params = plan_.alone.isEmpty() ? plan_.params : plan_.aloneParams;
                keys.key = plan_.key;
                keys.rows = plan_.rows;
                keys.terms = {plan_.key};
                keys.descending = {false};
                walkKeys(keys, Along(), false, false, [&](qint64 key, dao::Recordset&) {
                    if (met.count(key) == 0 && asked.insert(key).second) unmet.push_back(key);
                });
            }
            for (size_t i = 0; i < unmet.size(); i += kLookedUp) {
                const size_t n = std::min(unmet.size() - i, size_t(kLookedUp));
                Zapytanie q{plan_.with + QStringLiteral("SELECT ") + plan_.key + QStringLiteral(", ") + valuesHash(plan_) + plan_.from +
                                QStringLiteral(" AND ") + plan_.key + QStringLiteral(" IN (") +
                                QStringList(qsizetype(n), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                            plan_.params};
                for (size_t j = i; j < i + n; ++j) q.params << unmet[j];
                readFor(q, 0, [&](dao::Recordset& rs, bool) { meet(rs.Get(0).toLongLong(), rs); }, false);
            }
        }
        std::unordered_set<qint64> found;
        std::vector<qint64> lacking;
        for (const auto& [key, same] : met) {
            if (same)
                found.insert(key);
            else
                lacking.push_back(key);
        }
        std::sort(lacking.begin(), lacking.end());
        if (lacking.size() > size_t(kMostPlaced)) return false;
        size_t changedAt = order_.size();
        if (found.size() != order_.size()) {
            for (size_t i = 0; i < order_.size(); ++i)
                if (found.count(order_[i]) == 0) {
                    changedAt = std::min(changedAt, i);
                    seen.erase(order_[i]);
                }
            std::erase_if(order_, [&](qint64 key) { return found.count(key) == 0; });
        }
        for (const qint64 key : lacking) changedAt = std::min(changedAt, place(key));
        if (part_) give(changedAt, true);
        return true;
    }
    // Puts the row of `key` after the row before it in the order among those kept; gives its place.
    size_t place(qint64 key) {
        const int terms = int(plan_.terms.size());
        QList<dao::Value> values;
        {
            const QStringList fields = stored(plan_.terms) + textBytes(plan_.terms);
            interrupted();
            auto rs = db_.OpenRecordset(plan_.with + QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + plan_.from +
                                            QStringLiteral(" AND ") + plan_.key + QStringLiteral(" = ?"),
                                        dao::RecordsetType::ForwardOnly, plan_.params + dao::Params{key});
            if (!rs->IsEOF()) values = seekValues(*rs, 0, terms, terms);
            rs->Close();
            between();
        }
        if (values.isEmpty()) return order_.size();  // gone again
        OrderReader::Plan back = plan_;
        for (qsizetype i = 0; i < back.descending.size(); ++i) back.descending[i] = !back.descending[i];
        std::optional<qint64> before;
        for (const Zapytanie& condition : nextPart(back, r_.sorted, values)) {
            // The rows before it, nearest first: one of the first is nearly always kept.
            Zapytanie q{plan_.with + QStringLiteral("SELECT ") + plan_.key + plan_.from + QStringLiteral(" AND (") + condition.sql +
                            QLatin1Char(')') + OrderBy(back) + QStringLiteral(" LIMIT ?"),
                        plan_.params + condition.params + dao::Params{plan_.rows}};
            interrupted();
            auto rs = db_.OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
            for (; !rs->IsEOF() && !before; rs->MoveNext())
                if (const qint64 k = rs->Get(0).toLongLong(); seen().count(k) != 0) before = k;
            rs->Close();
            between();
            if (before) break;
        }
        const auto at = before ? std::find(order_.begin(), order_.end(), *before) + 1 : order_.begin();
        const size_t placed = size_t(at - order_.begin());
        order_.insert(at, key);
        seen().insert(key);
        return placed;
    }

    // The walk for the rows the joins drop made beside the order's read: on a second connection
    // of the file, on a thread of its own, from before the order's first statement. Its keys serve
    // where neither connection saw the file move from the walk's first look at the file's version
    // to the order's look after the statement the keys are kept for; the two spans overlap (the
    // walk's last look waits for the order's first), so no change falls between them.
    struct Beside {
        std::mutex mutex;
        std::condition_variable moved;
        bool versionTaken = false;       // the walk's connection took the file's version, or failed
        bool orderVersionTaken = false;  // the order's connection took its own, or the read ends
        bool ended = false;
        bool walked = false;  // `keys` are the list's keys, the file unmoved from first to last look
        std::unordered_set<qint64> keys;
        std::optional<dao::DaoError> busy;  // the file another user held, which the walk gave up on
        std::shared_ptr<dao::ReaderStop> stop = std::make_shared<dao::ReaderStop>();
        OrderReader::TestHooks hooks;  // the walk's thread's: `beside` for `between`, no others
        std::thread thread;
    };
    void startBeside() {
        beside_ = std::make_unique<Beside>();
        Beside& b = *beside_;
        b.stop->busyWaitMs = stop_.busyWaitMs.load();
        b.hooks.rows = OrderReader::Hooks().rows;
        b.hooks.clock = OrderReader::Hooks().clock;
        const std::function<void(int)> step = OrderReader::Hooks().beside;
        auto steps = std::make_shared<int>(0);
        if (step) b.hooks.between = [step, steps] { step(++*steps); };
        ++runningBeside;
        try {
            startWalkBeside(b, step);
        } catch (const std::system_error&) {
            // No thread to be had: the order's own connection walks, as without it.
            --runningBeside;
            beside_.reset();
        }
    }
    // The walk's thread: it ends the walk as walked, left or failed, and tells the order's.
    void startWalkBeside(Beside& b, const std::function<void(int)>& step) {
        b.thread = std::thread([this, &b, step] {
            threadHooks = &b.hooks;
            std::optional<dao::DaoError> busy;
            try {
                const std::shared_ptr<dao::Database> db = opensBeside_(b.stop);
                const OrderPart none;
                OrderReading walk(*db, plan_, r_, *b.stop, none);
                walk.list_ = &stop_;
                walk.version_ = fileVersion(*db);
                if (step) step(0);
                {
                    const std::lock_guard<std::mutex> lock(b.mutex);
                    b.versionTaken = true;
                    b.moved.notify_all();
                }
                std::unordered_set<qint64> keys = walk.withinKeys();
                {
                    std::unique_lock<std::mutex> lock(b.mutex);
                    b.moved.wait(lock, [&] { return b.orderVersionTaken; });
                }
                walk.interrupted();
                const bool same = walk.walked_ && !walk.changed_ && fileVersion(*db) == walk.version_;
                if (step) step(-1);
                const std::lock_guard<std::mutex> lock(b.mutex);
                b.walked = same;
                if (same) b.keys = std::move(keys);
            } catch (const dao::DaoError& e) {
                // Busy, stopped, not opened: the order's own connection walks, as without it. A
                // reader's connection opened afresh on a file held meets it as one in use.
                if ((e.number == dao::ErrFileBusy || e.number == dao::ErrFileInUse) && !b.stop->stopped) busy = e;
            } catch (...) {
                // Anything else thrown: the same.
            }
            const std::lock_guard<std::mutex> lock(b.mutex);
            b.busy = std::move(busy);
            b.versionTaken = b.ended = true;
            b.moved.notify_all();
            --runningBeside;
        });
    }
    // Whether the walk beside is under way; the list's stop and the user's waiting reach it.
    bool besideWalks() {
        if (!beside_) return false;
        handOnToBeside();
        const std::lock_guard<std::mutex> lock(beside_->mutex);
        return !beside_->ended;
    }
    // The list's stop and the user's waiting, handed on to the walk beside's connection.
    void handOnToBeside() {
        beside_->stop->busyWaitMs = stop_.busyWaitMs.load();
        if (stop_.stopped) beside_->stop->stopped = true;
    }
    // The walk made beside, once it ends; none where it was left or failed.
    std::optional<std::unordered_set<qint64>> walkedBeside() {
        if (!beside_) return std::nullopt;
        if (const auto& awaits = OrderReader::Hooks().beside) awaits(-2);
        awaitBeside([&] { return beside_->ended; });
        givenUpAwaited();
        std::optional<std::unordered_set<qint64>> keys;
        if (beside_->walked) keys = std::move(beside_->keys);
        endBeside();
        walked_ = keys.has_value();
        return keys;
    }
    // The walk beside, ended, gave up on a file another user holds while the user waits for the
    // order: the order is left unread at once, as its own connection would leave it after waiting
    // the user's wait for the same file a second time (the window waiting with it).
    void givenUpAwaited() {
        std::optional<dao::DaoError> busy;
        {
            const std::lock_guard<std::mutex> lock(beside_->mutex);
            if (beside_->ended) busy = beside_->busy;
        }
        if (busy && stop_.busyWaitMs >= 0) throw *busy;
    }
    // Waits until `ready` holds of the walk beside. The walk's connection is stopped by a stop of
    // its own, and waits for a busy file as its own says: the list's, looked at while the walk is
    // awaited, reach it so (its stop ends a wait for a busy file at once, the user's waiting
    // shortens it), at its first look at the file as during its walk.
    template <typename Ready>
    void awaitBeside(Ready ready) {
        std::unique_lock<std::mutex> lock(beside_->mutex);
        while (!beside_->moved.wait_for(lock, std::chrono::milliseconds(kBesideLookMs), ready)) handOnToBeside();
    }
    // Stops the walk beside, where it still walks, and waits for its thread.
    void endBeside() {
        if (!beside_) return;
        {
            const std::lock_guard<std::mutex> lock(beside_->mutex);
            if (!beside_->ended) beside_->stop->stopped = true;
            beside_->orderVersionTaken = true;
            beside_->moved.notify_all();
        }
        beside_->thread.join();
        beside_.reset();
    }

    dao::Database& db_;
    const OrderReader::Plan& plan_;
    const Reading& r_;
    const dao::ReaderStop& stop_;
    const OrderPart& part_;
    const bool keys_;
    const OpenBeside opensBeside_;  // held by value: where none is given, the default is a temporary
    std::unique_ptr<Beside> beside_;
    std::vector<qint64> waiting_;  // the parts read while the walk beside walks
    const dao::ReaderStop* list_ = nullptr;  // of a walk beside: the list's stop, which stops it too
    qint64 version_ = -1;
    bool changed_ = false;
    std::vector<qint64> order_;
    std::unordered_set<qint64> seen_;  // see seen()
    bool seenMade_ = false;
    std::vector<std::pair<qint64, qint64>> valuesRead_;  // each row read: its key, a hash of its sort values
    std::optional<std::unordered_set<qint64>> within_;  // the keys of the list's own query
    bool walked_ = false;  // within_ holds them all: the walk met no change
    qint64 rows_ = 0;
};

}  // namespace

QString OrderBy(const OrderReader::Plan& plan) {
    QStringList terms;
    for (qsizetype i = 0; i < plan.terms.size(); ++i)
        terms << plan.terms[i] + (plan.descending.value(i) ? QStringLiteral(" DESC") : QString());
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

std::vector<Zapytanie> SeekAfter(const QStringList& terms, const QList<bool>& descending, const QList<bool>& isNull,
                                 const std::function<Zapytanie(int term)>& value) {
    std::vector<Zapytanie> conditions;
    for (qsizetype j = terms.size() - 1; j >= 0; --j) {
        Zapytanie same;
        for (qsizetype i = 0; i < j; ++i) {
            same.sql += (i == 0 ? QString() : QStringLiteral(" AND ")) + QLatin1Char('(') + terms[i] + QLatin1Char(')');
            if (isNull[i]) {
                same.sql += QStringLiteral(" IS NULL");
            } else {
                const Zapytanie v = value(int(i));
                same.sql += QStringLiteral(" = ") + v.sql;
                same.params += v.params;
            }
        }
        // What comes after the row's value of this term: Null is the least value.
        const QString term = QLatin1Char('(') + terms[j] + QLatin1Char(')');
        std::vector<Zapytanie> beyond;
        if (!descending[j]) {
            if (isNull[j]) {
                beyond.push_back({term + QStringLiteral(" IS NOT NULL"), {}});
            } else {
                const Zapytanie v = value(int(j));
                beyond.push_back({term + QStringLiteral(" > ") + v.sql, v.params});
            }
        } else if (!isNull[j]) {
            const Zapytanie v = value(int(j));
            beyond.push_back({term + QStringLiteral(" < ") + v.sql, v.params});
            beyond.push_back({term + QStringLiteral(" IS NULL"), {}});
        }
        for (const Zapytanie& b : beyond)
            conditions.push_back({same.sql.isEmpty() ? b.sql : same.sql + QStringLiteral(" AND ") + b.sql, same.params + b.params});
    }
    return conditions;
}

OrderReader::Order ReadOrder(dao::Database& db, const OrderReader::Plan& plan, const dao::ReaderStop& stop,
                             const OrderPart& part, const OpenBeside& beside) {
    try {
        if (plan.terms.isEmpty()) {
            // No order to read along: the rows are counted at once.
            auto rs = db.OpenRecordset(plan.with + QStringLiteral("SELECT count(*)") + plan.from,
                                       dao::RecordsetType::ForwardOnly, plan.params);
            OrderReader::Order order;
            order.rows = rs->IsEOF() ? 0 : rs->Get(0).toLongLong();
            rs->Close();
            return order;
        }
        Reading r;
        r.plan = plan;
        r.sorted = SortsEveryRow(db, statement(plan, {}, plan.rows));
        if (!r.sorted && !plan.alone.isEmpty()) {
            // Along an index that holds the terms and the key (of the table alone), the order is
            // read from that index alone, in short statements as along any index, and the rows the
            // joins drop left out by the walk: the joined rows are then read once in the walk's
            // order, which follows the joins' columns, not once each in the order's. A list read
            // from the index alone already (no join) is read as it is.
            OrderReader::Plan alone = plan;
            alone.from = plan.alone;
            alone.params = plan.aloneParams;
            if (fromIndexAlone(db, statement(alone, {}, plan.rows)) && !fromIndexAlone(db, statement(plan, {}, plan.rows))) {
                r.within = plan.from;
                r.withinParams = plan.params;
                r.plan = std::move(alone);
            }
        }
        if (r.sorted && !plan.alone.isEmpty()) {
            // A list whose query is its table alone (no join to drop a row) has no walk to make.
            if (plan.from.trimmed() != plan.alone.trimmed() || plan.params != plan.aloneParams) {
                r.within = plan.from;
                r.withinParams = plan.params;
            }
            r.plan.from = plan.alone;
            r.plan.params = plan.aloneParams;
        }
        OrderReader::Order order = OrderReading(db, plan, r, stop, part, beside).Read();
        if (order.rows < 0) {
            // More rows came among those read than the check puts at their places one by one:
            // the order is read once more, from its start, as the file now stands, rather than
            // left to a list that would read on without it among rows that moved.
            if (part) part(0, {}, false);
            order = OrderReading(db, plan, r, stop, part, beside).Read();
        }
        if (order.rows < 0 && part) part(0, {}, false);
        return order;
    } catch (const dao::DaoError&) {
        // The list then reads on as it would without its order, and without the parts given.
        if (part) part(0, {}, false);
    }
    return OrderReader::Order();
}

struct OrderReader::State {
    std::mutex mutex;
    std::condition_variable finished;
    bool read = false;
    bool taken = false;  // waited for, delivered or dropped
    Order order;
    // The keys of the order read so far (of the reading under way), and whether they are all.
    std::vector<qint64> readSoFar;
    bool whole = false;
    QObject* receiver = nullptr;
    std::function<void(Order)> done;
    std::shared_ptr<dao::ReaderStop> stop = std::make_shared<dao::ReaderStop>();
    std::mutex joining;  // the thread is joined once: by its reader, or at the program's end
    std::thread thread;
    TestHooks hooks;  // as they were when the read began: its thread reads these only

    void stopAndJoin() {
        stop->stopped = true;
        const std::lock_guard<std::mutex> lock(joining);
        if (thread.joinable()) thread.join();
    }
};

namespace {

// Every reader of the program, stopped and joined at its end: when the application object goes and,
// for a process that ends without one, at exit. Never destroyed: exit may come at any moment.
struct Readers {
    std::mutex lock;
    std::vector<std::weak_ptr<OrderReader::State>> all;
};
Readers& readers() {
    static Readers* r = new Readers;
    return *r;
}

void stopAll() {
    std::vector<std::shared_ptr<OrderReader::State>> live;
    {
        const std::lock_guard<std::mutex> lock(readers().lock);
        for (const auto& w : readers().all)
            if (auto s = w.lock()) live.push_back(std::move(s));
        readers().all.clear();
    }
    for (const auto& s : live) s->stopAndJoin();
}

void keep(const std::shared_ptr<OrderReader::State>& state) {
    static const bool atEnd = [] {
        std::atexit(&stopAll);
        qAddPostRoutine(&stopAll);
        return true;
    }();
    (void)atEnd;
    const std::lock_guard<std::mutex> lock(readers().lock);
    std::erase_if(readers().all, [](const auto& w) { return w.expired(); });
    readers().all.push_back(state);
}

// The read ended with `order`: given to Wait, or to its `done` on its receiver's thread.
void finish(const std::shared_ptr<OrderReader::State>& state, OrderReader::Order order) {
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->order = std::move(order);
    state->read = true;
    state->finished.notify_all();
    // Posted under the lock: the receiver drops the reader, under the same lock, before it goes.
    if (!state->taken && !state->stop->stopped)
        QMetaObject::invokeMethod(state->receiver, [state] {
            std::function<void(OrderReader::Order)> done;
            OrderReader::Order order;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                if (state->taken) return;
                state->taken = true;
                done = std::move(state->done);
                order = std::move(state->order);
            }
            done(std::move(order));
        }, Qt::QueuedConnection);
}

}  // namespace

OrderReader::OrderReader(const QString& path, Plan plan, QObject* receiver, std::function<void(Order)> done)
    : OrderReader(path,
                  Job([plan = std::move(plan), path](dao::Database& db, const dao::ReaderStop& stop, const OrderPart& part) {
                      return ReadOrder(db, plan, stop, part, [path](std::shared_ptr<dao::ReaderStop> s) {
                          return dao::OpenReader(path, std::move(s), kBesideCacheKiB);
                      });
                  }),
                  receiver, std::move(done)) {}

OrderReader::OrderReader(const QString& path, Job job, QObject* receiver, std::function<void(Order)> done)
    : state_(std::make_shared<State>()) {
    state_->receiver = receiver;
    state_->done = std::move(done);
    state_->hooks = Hooks();
    keep(state_);
    ++running;
    auto read = [state = state_, path, job = std::move(job)] {
        threadHooks = &state->hooks;
        Order order;
        try {
            const auto db = dao::OpenReader(path, state->stop);
            order = job(*db, *state->stop, [&state](qint64 first, const std::vector<qint64>& keys, bool last) {
                {
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    state->readSoFar.resize(size_t(first));
                    state->readSoFar.insert(state->readSoFar.end(), keys.begin(), keys.end());
                    state->whole = last;
                }
                if (const auto& published = Hooks().published) published(*state->stop);
            });
        } catch (const dao::DaoError&) {
            // The file went, or the reader was stopped: unread.
        } catch (...) {
            // Anything else (memory short, ...) leaves it unread as well, none of the keys given
            // on the way kept: thrown out of the thread, it would end the program.
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->readSoFar.clear();
            state->whole = false;
        }
        finish(state, std::move(order));
        --running;
    };
    try {
        state_->thread = std::thread(std::move(read));
    } catch (const std::system_error&) {
        // No thread to be had: unread, told as a read that failed.
        --running;
        finish(state_, Order());
    }
}

OrderReader::~OrderReader() {
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->taken = true;
        state_->done = nullptr;
    }
    state_->stopAndJoin();
}

void OrderReader::Awaited() { state_->stop->busyWaitMs = kAwaitedBusyMs; }

OrderReader::Order OrderReader::Wait() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->finished.wait(lock, [this] { return state_->read; });
    if (state_->taken) return Order();
    state_->taken = true;
    return std::move(state_->order);
}

bool OrderReader::Finished() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->read;
}

std::vector<qint64> OrderReader::KeysRead(qint64 first, qint64 most, bool& whole) const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    const qint64 n = std::clamp<qint64>(qint64(state_->readSoFar.size()) - first, 0, most);
    whole = state_->whole && first + n >= qint64(state_->readSoFar.size());
    if (first < 0 || n == 0) return {};
    const auto begin = state_->readSoFar.begin() + qsizetype(first);
    return std::vector<qint64>(begin, begin + qsizetype(n));
}

int OrderReader::Running() { return running; }

int OrderReader::RunningBeside() { return runningBeside; }

OrderReader::TestHooks& OrderReader::Hooks() {
    if (threadHooks) return *threadHooks;
    static TestHooks hooks;
    return hooks;
}

}  // namespace lists
