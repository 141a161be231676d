#include "lists/orderreader.h"

#include "lists/listmodel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace lists {

namespace {

// An order read again this often, another user's change having come between two of its statements
// each time, is left unread: the list reads on without it.
constexpr int kMostReads = 5;
// A sorted order's first statement reads this many times the plan's rows, and each after it twice
// as many as the one before, up to kSortedMost times: each costs about a sort of every row, as the
// list's first page in that order does, and then more the more rows it keeps.
constexpr int kSortedFirst = 16;
constexpr int kSortedMost = 64;

std::atomic<int> running{0};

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

// The statements of the next part of the order: each condition alone after the last row read,
// along an index; all of them at once where the order is sorted.
std::vector<Zapytanie> nextPart(const OrderReader::Plan& plan, bool sorted, const std::optional<QList<dao::Value>>& last) {
    if (!last) return {Zapytanie{}};
    QList<bool> isNull;
    for (const dao::Value& v : *last) isNull << dao::IsNull(v);
    std::vector<Zapytanie> conditions =
        SeekAfter(plan.terms, plan.descending, isNull, [&](int i) { return Zapytanie{QStringLiteral("?"), {last->at(i)}}; });
    if (!sorted || conditions.size() < 2) return conditions;
    Zapytanie any;
    for (const Zapytanie& c : conditions) {
        any.sql += (any.sql.isEmpty() ? QStringLiteral("(") : QStringLiteral(" OR (")) + c.sql + QLatin1Char(')');
        any.params += c.params;
    }
    return {any};
}

// Which of `keys` the list's own query has (see Plan::within), in their order; false when the
// file moved meanwhile.
bool keepWithin(dao::Database& db, const Reading& r, qint64 version, std::vector<qint64>& keys) {
    const OrderReader::Plan& plan = r.plan;
    std::unordered_set<qint64> there;
    const size_t most = size_t(std::max<qsizetype>(1, plan.keysPerStatement - r.withinParams.size()));
    for (size_t at = 0; at < keys.size(); at += most) {
        const size_t n = std::min(most, keys.size() - at);
        Zapytanie q{QStringLiteral("SELECT ") + plan.key + r.within + QStringLiteral(" AND ") + plan.key + QStringLiteral(" IN ("),
                    r.withinParams};
        for (size_t i = 0; i < n; ++i) {
            q.sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            q.params << keys[at + i];
        }
        q.sql += QLatin1Char(')');
        auto rs = db.OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
        for (; !rs->IsEOF(); rs->MoveNext()) there.insert(rs->Get(0).toLongLong());
        rs->Close();
        if (fileVersion(db) != version) return false;
        if (const auto& between = OrderReader::Hooks().between) between();
    }
    std::erase_if(keys, [&](qint64 key) { return there.count(key) == 0; });
    return true;
}

// The statement that reads up to `rows` rows of the order under `condition` (none: from its
// start): each row's terms' values, then its key.
Zapytanie statement(const OrderReader::Plan& plan, const Zapytanie& condition, int rows) {
    QStringList fields;
    // The terms' values as stored (no field type read into them), for the next statement's seek.
    for (const QString& term : plan.terms) fields << QStringLiteral("+(") + term + QLatin1Char(')');
    if (!plan.key.isEmpty()) fields << plan.key;
    Zapytanie q{plan.with + QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + plan.from, plan.params};
    if (!condition.sql.isEmpty()) q.sql += QStringLiteral(" AND (") + condition.sql + QLatin1Char(')');
    q.sql += OrderBy(plan) + QStringLiteral(" LIMIT ?");
    q.params += condition.params;
    q.params << rows;
    return q;
}

// One reading of the whole order; nothing when another user's change came between two statements.
std::optional<OrderReader::Order> readOnce(dao::Database& db, const Reading& r, const dao::ReaderStop& stop,
                                           const OrderPart& progress) {
    const OrderReader::Plan& plan = r.plan;
    const bool keys = !plan.key.isEmpty();
    const qint64 version = fileVersion(db);
    OrderReader::Order read;
    read.rows = 0;
    std::optional<QList<dao::Value>> last;
    for (int rows = r.sorted ? plan.rows * kSortedFirst : plan.rows;;
         rows = r.sorted ? std::min(rows * 2, plan.rows * kSortedMost) : rows) {
        std::vector<qint64> part;
        QList<dao::Value> lastRead;
        int n = 0;
        for (const Zapytanie& condition : nextPart(plan, r.sorted, last)) {
            if (stop.stopped) throw dao::DaoError(dao::ErrInterrupted, QStringLiteral("Odczyt został przerwany."));
            const Zapytanie q = statement(plan, condition, rows - n);
            auto rs = db.OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
            if (const auto& holding = OrderReader::Hooks().holding; holding && !rs->IsEOF()) holding(stop);
            for (; !rs->IsEOF(); rs->MoveNext(), ++n) {
                lastRead.clear();
                for (int i = 0; i < plan.terms.size(); ++i) lastRead << rs->Get(i);
                if (keys) part.push_back(rs->Get(int(plan.terms.size())).toLongLong());
            }
            rs->Close();
            if (fileVersion(db) != version) return std::nullopt;
            if (const auto& between = OrderReader::Hooks().between) between();
            if (n == rows) break;
        }
        const bool more = n == rows;
        if (!r.within.isEmpty() && !keepWithin(db, r, version, part)) return std::nullopt;
        if (progress && keys) progress(qint64(read.keys.size()), part, !more);
        read.keys.insert(read.keys.end(), part.begin(), part.end());
        read.rows += keys ? qint64(part.size()) : n;
        if (!more) return read;
        last = lastRead;
    }
}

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
                             const OrderPart& part) {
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
        if (r.sorted && !plan.alone.isEmpty()) {
            r.within = plan.from;
            r.withinParams = plan.params;
            r.plan.from = plan.alone;
            r.plan.params = plan.aloneParams;
        }
        for (int reading = 0; reading < kMostReads; ++reading) {
            if (std::optional<OrderReader::Order> order = readOnce(db, r, stop, part)) return std::move(*order);
            // The parts given of a reading abandoned are no longer the file's order: withdrawn.
            if (part) part(0, {}, false);
        }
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

}  // namespace

OrderReader::OrderReader(const QString& path, Plan plan, QObject* receiver, std::function<void(Order)> done)
    : OrderReader(path,
                  Job([plan = std::move(plan)](dao::Database& db, const dao::ReaderStop& stop, const OrderPart& part) {
                      return ReadOrder(db, plan, stop, part);
                  }),
                  receiver, std::move(done)) {}

OrderReader::OrderReader(const QString& path, Job job, QObject* receiver, std::function<void(Order)> done)
    : state_(std::make_shared<State>()) {
    state_->receiver = receiver;
    state_->done = std::move(done);
    keep(state_);
    ++running;
    state_->thread = std::thread([state = state_, path, job = std::move(job)] {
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
        }
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->order = std::move(order);
            state->read = true;
            state->finished.notify_all();
            // Posted under the lock: the receiver drops the reader, under the same lock, before it goes.
            if (!state->taken && !state->stop->stopped)
                QMetaObject::invokeMethod(state->receiver, [state] {
                    std::function<void(Order)> done;
                    Order order;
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
        --running;
    });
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

OrderReader::TestHooks& OrderReader::Hooks() {
    static TestHooks hooks;
    return hooks;
}

}  // namespace lists
