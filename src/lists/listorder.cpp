// The list model's knowledge of where rows lie: the leading table's keys of the rows in the list's
// order (the whole order read on its own thread, or the keys of the pages read), the statements
// that read rows by those keys, and the statement that reads on from a row.
#include "lists/listmodel.h"

#include "platform/dao/readable.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QTimer>

#include <unordered_map>
#include <unordered_set>

namespace lists {

namespace {

// A term of an order with its direction at its end.
const QRegularExpression& directedTerm() {
    static const QRegularExpression re(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The field (counted from 1) that the SELECT names `name` with AS, the first where several are
// (as an ORDER BY takes a bare name); 0 where none is (the name is then a column's, as it is within
// the query), or the fields cannot be told apart by their places.
int fieldNamed(const QString& select, const QString& name) {
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression as(QStringLiteral("\\sAS\\s+([A-Za-z_][A-Za-z0-9_]*)$"), QRegularExpression::CaseInsensitiveOption);
    const qsizetype start = select.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    const qsizetype from = PoczatekFrom(select);
    if (!bare.match(name).hasMatch() || start < 0 || from < 0) return 0;
    const QStringList fields = CzesciListy(select.mid(start + 6, from - start - 6));
    for (const QString& field : fields)
        if (field.endsWith(u'*')) return 0;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (const auto m = as.match(fields[i]); m.hasMatch() && m.captured(1).compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

}  // namespace

Zapytanie ListModel::rowsOfKeys(const std::vector<qint64>& keys, bool ordered) const {
    // Like the page through the keys, the list's SELECT without its filters: the keys were read
    // under them.
    Zapytanie q{keyed(leading_->select) + QStringLiteral(" AND ") + leading_->tabela + QStringLiteral(".rowid IN ("), {}};
    for (const qint64 key : keys) {
        q.sql += q.params.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        q.params << key;
    }
    q.sql += QStringLiteral(")");
    if (ordered) q.sql += QStringLiteral(" ORDER BY ") + sortTerms().join(QStringLiteral(", "));
    return q;
}

ListModel::Page ListModel::fetchKeys(const std::vector<qint64>& keys) const {
    // The keys give the order: the rows need no sort.
    Page read = fetch(rowsOfKeys(keys, false));
    std::unordered_map<qint64, size_t> at;
    for (size_t i = 0; i < read.keys.size(); ++i) at.emplace(read.keys[i], i);
    Page p;
    p.rows.reserve(read.rows.size());
    for (const qint64 key : keys) {
        const auto it = at.find(key);
        if (it == at.end()) continue;  // gone since its key was read
        p.rows.push_back(std::move(read.rows[it->second]));
        p.keys.push_back(key);
    }
    return p;
}

std::optional<ListModel::Page> ListModel::readKept(int index) const {
    while (keysKnown(index)) {
        Page p = fetchKeys(keys_.at(index));
        // A row gone from the end read apart leaves its page short until the order places the rows.
        if (p.keys.size() == keys_.at(index).size() || inTail(index)) return p;
        dropGone(index, p.keys);
    }
    return std::nullopt;
}

void ListModel::dropGone(int index, const std::vector<qint64>& present) const {
    const std::unordered_set<qint64> there(present.begin(), present.end());
    const qint64 first = qint64(index) * pageSize_;
    std::vector<qint64> run;
    // The rows gone, each numbered as it is once those before it went.
    std::vector<int> places;
    for (int i = index; keys_.count(i) != 0 && !inTail(i); ++i) {
        for (const qint64 key : keys_.at(i)) {
            if (i == index && there.count(key) == 0)
                places.push_back(int(first) + int(run.size()));
            else
                run.push_back(key);
        }
        keys_.erase(i);
    }
    const bool toEnd = knownRows_ >= 0 && first + qint64(run.size() + places.size()) >= knownRows_;
    if (!toEnd) run.resize(run.size() - run.size() % size_t(pageSize_));
    keepKeys(first, run, toEnd);
    if (toEnd) goneRows_.insert(goneRows_.end(), places.begin(), places.end());
    // The pages from here on, and the statement reading on past them, stood at the old places.
    for (auto it = pages_.begin(); it != pages_.end();)
        it = it->first >= index ? pages_.erase(it) : std::next(it);
    if (cursor_ && cursorRow_ > first) releaseCursor();
    if (toEnd && rows_ > knownRows_) {
        ListModel* self = const_cast<ListModel*>(this);
        QMetaObject::invokeMethod(
            self, [self] { self->arrive([self] { self->trimToKnown(); }); }, Qt::QueuedConnection);
    }
}

void ListModel::trimToKnown() {
    const std::vector<int> gone = std::exchange(goneRows_, {});
    if (knownRows_ < 0 || rows_ <= knownRows_) return;
    // The rows gone at their places, so that the rows after them move up with the current row and
    // the marks; what else the list no longer holds, at its end.
    for (const int row : gone) {
        if (rows_ <= knownRows_) break;
        if (row >= rows_) continue;
        beginRemoveRows(QModelIndex(), row, row);
        --rows_;
        endRemoveRows();
    }
    if (rows_ > knownRows_) {
        beginRemoveRows(QModelIndex(), int(knownRows_), rows_ - 1);
        rows_ = int(knownRows_);
        endRemoveRows();
    }
    // The rows shown were read again at their new places.
    if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

Zapytanie ListModel::keysQuery() const {
    // As the order's reader reads them, in one statement: the sort holds each row's terms and key
    // alone, never its other fields. It names the list's fields by their places: learnt first,
    // where no row was read yet, without reading one.
    if (fields_.isEmpty()) {
        auto rs = open(keyed(sql_) + QStringLiteral(" LIMIT 0"), params_);
        readRows(*rs, 0);
        rs->Close();
    }
    const OrderReader::Plan plan = orderPlan();
    return {plan.with + QStringLiteral("SELECT ") + plan.key + plan.from + OrderBy(plan), plan.params};
}

OrderReader::Plan ListModel::orderPlan() const {
    OrderReader::Plan plan;
    plan.rows = pageSize_;
    const bool keys = readsKeys() && !sortTerms().isEmpty();
    const qsizetype from = PoczatekFrom(sql_);
    if (const std::optional<QStringList> onTable = keys ? termsOnTable() : std::nullopt) {
        for (const QString& term : *onTable) {
            const auto m = directedTerm().match(term);
            plan.terms << (m.hasMatch() ? m.captured(1) : term.trimmed());
            plan.descending << (m.hasMatch() && m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
        }
        plan.key = leading_->tabela + QStringLiteral(".rowid");
        // The key last: rows equal in every term of the order are read once each all the same.
        plan.terms << plan.key;
        plan.descending << false;
        plan.from = sql_.mid(from);
        plan.params = params_;
        if (leading_->warunki) {
            plan.alone = QStringLiteral(" FROM ") + leading_->tabela + QStringLiteral(" WHERE ") + leading_->warunki->sql;
            plan.aloneParams = leading_->warunki->params;
        }
        return plan;
    }
    // Through the list's own query, its fields named by their numbers, each term that is an
    // expression a field beside them, and the leading table's key last.
    QStringList names, extra;
    for (int i = 1; i <= fields_.size(); ++i) names << QStringLiteral("f%1").arg(i);
    for (const QString& term : CzesciListy(sortTerms().join(QStringLiteral(", ")))) {
        const auto m = directedTerm().match(term);
        const QString expression = m.hasMatch() ? m.captured(1) : term;
        plan.descending << (m.hasMatch() && m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
        bool number = false;
        int field = expression.toInt(&number);
        // A name the query gives a field is that field, as the list's ORDER BY takes it: within the
        // query's fields it would name a column, or none.
        if (!number) {
            field = fieldNamed(sql_, expression);
            number = field > 0;
        }
        if (number) {
            plan.terms << QStringLiteral("f%1").arg(field);
        } else {
            extra << expression;
            names << QStringLiteral("x%1").arg(extra.size());
            plan.terms << names.last();
        }
    }
    if (keys) {
        names << QStringLiteral("k");
        extra << leading_->tabela + QStringLiteral(".rowid");
        plan.key = QStringLiteral("k");
        plan.terms << plan.key;
        plan.descending << false;
    }
    const QString select = extra.isEmpty() ? sql_ : sql_.left(from) + QStringLiteral(", ") + extra.join(QStringLiteral(", ")) + sql_.mid(from);
    plan.with = QStringLiteral("WITH q(") + names.join(QStringLiteral(", ")) + QStringLiteral(") AS (") + select + QStringLiteral(") ");
    plan.from = QStringLiteral(" FROM q WHERE 1 = 1");
    plan.params = params_;
    return plan;
}

void ListModel::startOrder() {
    reader_.reset();
    // A file held exclusively admits no other connection; the list then reads on as it goes.
    if (!db_ || db_->Exclusive() || db_->Name().isEmpty()) return;
    orderIn_.reset();
    // Come in while a read of the list is under way, the order waits for it (kept for AwaitOrder
    // meanwhile); a reader let go or started anew since leaves it.
    const quint64 run = ++orderRuns_;
    reader_ = std::make_unique<OrderReader>(db_->Name(), orderPlan(), this, [this, run](OrderReader::Order order) {
        orderIn_ = std::move(order);
        arrive([this, run] {
            if (reader_ && run == orderRuns_ && orderIn_) takeOrder(*std::exchange(orderIn_, std::nullopt));
        });
    });
    // The reader holds the file no longer than a page at a time; the statement that read the first
    // page would hold it until the order comes, and is let go: a page read on meanwhile is read as
    // after a pause. A list the pages held can hold has its order at once, and is read on along it.
    if (tableRows() < 0 || tableRows() > qint64(maxPages_) * pageSize_) releaseCursor();
}

void ListModel::AwaitOrder() {
    if (!reader_) return;
    if (reading_ != waiting_) refuseUnderRead();
    if (orderIn_) return takeOrder(*std::exchange(orderIn_, std::nullopt));
    reader_->Awaited();
    takeOrder(reader_->Wait());
}

void ListModel::takeOrder(OrderReader::Order order) {
    reader_.reset();
    orderIn_.reset();
    const auto expectedGone = qScopeGuard([this, was = std::exchange(expected_, -1)] {
        if (was >= 0) emit RowsExpected();
    });
    // The end, or a page, being read apart is known with the order, or is asked for again without it.
    const bool endAsked = ReadingEnd();
    apart_.reset();
    const auto endIn = qScopeGuard([&] {
        if (endAsked) emit EndIn(order.rows >= 0);
    });
    const bool gap = gapAt_ >= 0;
    // The rows read from the start take the order in where they stand; those from the end stay
    // at the end.
    if (gap && order.rows >= 0 && readsKeys() && !sortTerms().isEmpty()) gapAt_ += placeRows(keys_, order.keys, gapAt_);
    if (gap) closeGap(order.rows);
    if (order.rows < 0) return;  // unread: the list reads on as it goes
    releaseCursor();
    goneRows_.clear();  // the order places every row anew
    std::vector<int> moved;
    if (readsKeys() && !sortTerms().isEmpty()) {
        // A page held whose rows are not the order's at its place (another user's change between
        // the two reads) is read again.
        const auto before = std::move(keys_);
        keys_.clear();
        keepKeys(0, order.keys, true);
        if (!gap) placeRows(before, order.keys, rows_);
        for (auto it = pages_.begin(); it != pages_.end();) {
            const auto now = keys_.find(it->first);
            const auto then = before.find(it->first);
            if (now == keys_.end() || then == before.end() || now->second != then->second) {
                moved.push_back(it->first);
                it = pages_.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        // Counted fewer than the rows a list without keys holds: rows went, from places it
        // cannot tell (see ChangedUnder).
        if (!readsKeys() && (changed_ || order.rows < rows_)) return changedUnder();
        knownRows_ = order.rows;
    }
    const int total = int(order.rows);
    endAt(total);
    for (const int index : moved) {
        const int first = index * pageSize_;
        if (first < rows_ && columnCount() > 0)
            emit dataChanged(this->index(first, 0), this->index(std::min(rows_, first + pageSize_) - 1, columnCount() - 1));
    }
}

int ListModel::placeRows(const std::unordered_map<int, std::vector<qint64>>& shown, const std::vector<qint64>& keys, int count) {
    std::vector<qint64> rows;
    for (int index = 0; int(rows.size()) < count; ++index) {
        const auto it = shown.find(index);
        if (it == shown.end() || it->second.empty()) return 0;
        rows.insert(rows.end(), it->second.begin(), it->second.end());
        if (it->second.size() < size_t(pageSize_)) break;
    }
    if (int(rows.size()) < count) return 0;
    rows.resize(size_t(count));
    // The order's places of the rows shown only: the order may be far longer.
    const std::unordered_set<qint64> were(rows.begin(), rows.end());
    std::unordered_map<qint64, int> at;
    for (size_t i = 0; i < keys.size(); ++i)
        if (were.count(keys[i]) != 0) at.emplace(keys[i], int(i));
    // The rows still there that keep their order among themselves, as many as may be (another
    // user moved the others, changing what they are sorted by): up to the last of them the order
    // is the rows shown with some gone, some moved and some added.
    std::vector<int> places;  // of the rows still there, in the grid's order
    for (const qint64 key : rows)
        if (const auto it = at.find(key); it != at.end()) places.push_back(it->second);
    std::vector<int> tails, tailAt, previous(places.size(), -1);  // the longest run rising through `places`
    for (size_t i = 0; i < places.size(); ++i) {
        const auto t = std::lower_bound(tails.begin(), tails.end(), places[i]);
        const size_t length = size_t(t - tails.begin());
        if (length > 0) previous[i] = tailAt[length - 1];
        if (t == tails.end()) {
            tails.push_back(places[i]);
            tailAt.push_back(int(i));
        } else {
            *t = places[i];
            tailAt[length] = int(i);
        }
    }
    if (tails.empty()) return 0;
    const int last = tails.back();
    std::unordered_set<qint64> kept;
    for (int i = tailAt.back(); i >= 0; i = previous[size_t(i)]) kept.insert(keys[size_t(places[size_t(i)])]);
    const int before = rows_;
    // The rows gone go, and so do those moved past the last row kept: they come with the rows after it.
    std::vector<qint64> now;
    for (int row = count - 1; row >= 0; --row) {
        const auto it = at.find(rows[size_t(row)]);
        if (it != at.end() && it->second <= last) continue;
        beginRemoveRows(QModelIndex(), row, row);
        --rows_;
        endRemoveRows();
    }
    for (const qint64 key : rows)
        if (const auto it = at.find(key); it != at.end() && it->second <= last) now.push_back(key);
    // The rows moved go below the rest first; then, row by row up to the last kept, a row moved
    // comes up to its place, a row added comes in. A row moved takes its current state and its mark
    // along.
    const auto move = [&](int from, int to) {  // `to` as the rows stand after the move
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        const qint64 key = now[size_t(from)];
        now.erase(now.begin() + from);
        now.insert(now.begin() + to, key);
        endMoveRows();
    };
    std::vector<qint64> moved;
    for (const qint64 key : now)
        if (kept.count(key) == 0) moved.push_back(key);
    for (const qint64 key : moved) {
        const int from = int(std::find(now.begin(), now.end(), key) - now.begin());
        if (from != int(now.size()) - 1) move(from, int(now.size()) - 1);
    }
    for (int row = 0; row <= last; ++row) {
        if (size_t(row) < now.size() && now[size_t(row)] == keys[size_t(row)]) continue;
        if (were.count(keys[size_t(row)]) != 0) {
            move(int(std::find(now.begin() + row, now.end(), keys[size_t(row)]) - now.begin()), row);
            continue;
        }
        beginInsertRows(QModelIndex(), row, row);
        ++rows_;
        now.insert(now.begin() + row, keys[size_t(row)]);
        endInsertRows();
    }
    return rows_ - before;
}

std::vector<qint64> ListModel::allKeys() const {
    if (!sortTerms().isEmpty()) {
        OrderReader::Order order = ReadOrder(*db_, orderPlan(), dao::ReaderStop());
        if (order.rows >= 0) return std::move(order.keys);
    }
    // The short statements could not give it (more rows added meanwhile than are put in one by
    // one, or a statement failed): one statement, which holds the file as long as it reads.
    return readKeys(keysQuery());
}

qint64 ListModel::countRows() const {
    const OrderReader::Order order = ReadOrder(*db_, orderPlan(), dao::ReaderStop());
    if (order.rows >= 0) return order.rows;
    auto rs = open(QStringLiteral("SELECT count(*) FROM (") + sql_ + QStringLiteral(")"), params_);
    const qint64 rows = rs->IsEOF() ? 0 : rs->Get(0).toLongLong();
    rs->Close();
    return rows;
}

void ListModel::keepKeys(qint64 first, const std::vector<qint64>& keys, bool toEnd) const {
    const int firstPage = int(first / pageSize_);
    for (size_t at = 0; at < keys.size(); at += size_t(pageSize_)) {
        const auto begin = keys.begin() + qsizetype(at);
        keys_[firstPage + int(at / size_t(pageSize_))] =
            std::vector<qint64>(begin, begin + qsizetype(std::min(size_t(pageSize_), keys.size() - at)));
    }
    if (toEnd) knownRows_ = first + qint64(keys.size());
}

bool ListModel::keysKnown(int index) const {
    const auto known = keys_.find(index);
    return known != keys_.end() && !known->second.empty() && known->second.size() <= size_t(kMostKeysBound) &&
           !sortTerms().isEmpty();
}

bool ListModel::sorted() const { return sorting() > 0; }

int ListModel::sorting() const {
    if (!sorted_) {
        const std::optional<Zapytanie> klucze = keysOfPage(0);
        sorted_ = sortsEveryRow(klucze ? *klucze : Zapytanie{keyed(RecordSource()), params_});
    }
    return *sorted_;
}

void ListModel::LetGoOfStatement() { releaseCursor(); }

void ListModel::turnWhile(const std::function<bool()>& waiting) {
    const QPointer<ListModel> self(this);
    // The model's own wait is where what arrived meanwhile is taken in, and what arrives now comes
    // in at once: those that wait read the list again after it.
    // Asked for from the event loop turning in another read's wait, it would change the list
    // under that read: the file that read waits for is busy.
    if (reading_ != waiting_) refuseUnderRead();
    const int outer = std::exchange(reading_, 0), waits = std::exchange(waiting_, 0);
    const auto restored = qScopeGuard([&] {
        if (!self) return;
        reading_ = outer;
        waiting_ = waits;
    });
    takeArrived();
    // Woken now and then too: a read the file's close stopped ends without a word.
    QTimer wake;
    wake.start(kWakeMs);
    while (self && waiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    if (!self) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Lista została zamknięta."));
}

bool ListModel::awaitApart(int index) {
    const quint64 run = apartRuns_, resets = resets_;
    const int rows = rows_;
    // The keys come to takeApart, from the event loop or taken here once read; a refresh, the
    // order taken in or the list's end stops their read.
    const auto same = [&] { return apart_ && apartRuns_ == run; };
    const QPointer<ListModel> self(this);
    const AtWait waiting(*this);
    ++apartAwaited_;
    const auto awaited = qScopeGuard([&] {
        if (self) --apartAwaited_;
    });
    turnWhile([&] { return same() && !apart_->Finished(); });
    if (same()) takeApart(apart_->Wait());
    return resets_ != resets || rows_ != rows || complete_ || keysKnown(index);
}

void ListModel::awaitOrderTurning() {
    const QPointer<ListModel> self(this);
    const AtWait waiting(*this);
    ++orderAwaited_;
    const auto awaited = qScopeGuard([&] {
        if (self) --orderAwaited_;
    });
    // The order comes to takeOrder, from the event loop or taken here once read; a refresh or the
    // list's end stops its read (a refresh starts another, which is not waited for).
    const quint64 resets = resets_;
    if (reader_) reader_->Awaited();
    turnWhile([&] { return reader_ && resets_ == resets && !reader_->Finished(); });
    if (resets_ == resets) AwaitOrder();
}

bool ListModel::AwaitOrderShown() {
    const ReadGuard reading(*this);
    const quint64 resets = resets_;
    awaitOrderTurning();
    return resets_ == resets;
}

bool ListModel::openSeek(int index) const {
    if (index <= kSkippedPages || !keysKnown(index - 1) || sql_.contains(QLatin1String(" GROUP BY "), Qt::CaseInsensitive) ||
        sorted())
        return false;
    const std::optional<QStringList> terms = termsOnTable();
    if (!terms) return false;
    const qint64 last = keys_.at(index - 1).back();
    QStringList expressions, nullTests;
    QList<bool> descending;
    for (const QString& term : *terms) {
        const auto m = directedTerm().match(term);
        expressions << (m.hasMatch() ? m.captured(1) : term.trimmed());
        descending << (m.hasMatch() && m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
        nullTests << QLatin1Char('(') + expressions.last() + QStringLiteral(") IS NULL");
    }
    const QString fromRow = QStringLiteral(" FROM ") + leading_->tabela + QStringLiteral(" WHERE rowid = ?");
    auto rs = open(QStringLiteral("SELECT ") + nullTests.join(QStringLiteral(", ")) + fromRow, {last});
    if (rs->IsEOF()) {
        rs->Close();
        return false;  // the row is gone: its place is not known
    }
    QList<bool> isNull;
    for (int i = 0; i < expressions.size(); ++i) isNull << (rs->Get(i).toLongLong() != 0);
    rs->Close();
    // The row's values are read by the statements themselves, so they compare exactly as stored.
    const auto value = [&](int i) {
        return Zapytanie{QStringLiteral("(SELECT ") + expressions[i] + fromRow + QLatin1Char(')'), {last}};
    };
    const QString order = QStringLiteral(" ORDER BY ") + sortTerms().join(QStringLiteral(", "));
    std::vector<Zapytanie> stages;
    for (const Zapytanie& condition : SeekAfter(expressions, descending, isNull, value))
        stages.push_back({keyed(sql_) + QStringLiteral(" AND ") + condition.sql + order, params_ + condition.params});
    if (stages.empty()) return false;
    cursor_ = open(stages.front().sql, stages.front().params);
    stages_.assign(std::make_move_iterator(stages.begin() + 1), std::make_move_iterator(stages.end()));
    return true;
}

void ListModel::openSkipping(int index) const {
    const qint64 start = qint64(index) * pageSize_;
    // The last row of the page before, where its key is known, tells where the page begins: rows
    // other users added or deleted before it since it was read move it by as many places. A list
    // without those keys knows that row by its values while the page is held.
    const bool byKey = index > 0 && readsKeys() && keysKnown(index - 1);
    const auto before = pages_.find(index - 1);
    const bool byValues = !byKey && index > 0 && !readsKeys() && before != pages_.end() &&
                          int(before->second.rows.size()) == pageSize_;
    const bool anchored = byKey || byValues;
    const qint64 from = anchored ? std::max<qint64>(0, start - pageSize_) : start;
    dao::Params params = params_;
    params << from;
    const QString sql = keyed(RecordSource()) + QStringLiteral(" LIMIT -1 OFFSET ?");
    cursor_ = open(sql, params);
    if (!anchored) return;
    const qint64 anchor = byKey ? keys_.at(index - 1).back() : 0;
    const QList<dao::Value> last = byValues ? before->second.rows.back() : QList<dao::Value>();
    const auto isAnchor = [&] {
        if (byKey) return cursor_->Get(cursor_->FieldCount() - 1).toLongLong() == anchor;
        for (int i = 0; i < last.size(); ++i)
            if (dao::GetReadable(*cursor_, i) != last[i]) return false;
        return true;
    };
    for (qint64 row = from; row < start + pageSize_ && !cursor_->IsEOF(); ++row) {
        const bool found = isAnchor();
        cursor_->MoveNext();
        if (found) return;
    }
    // That row is gone or moved further: the page begins at its number.
    cursor_->Close();
    params.back() = start;
    cursor_ = open(sql, params);
}

int ListModel::readFromCursor(int index, bool alongOne) const {
    // Every page after the first comes from one statement that reads on where the last page ended,
    // also for a list whose first page is read through the keys of its leading table: a page read
    // alone would sort and skip every row before it again, so a list read to its end would cost
    // the square of its rows. Where that statement was let go, the keys known tell the rows: a
    // page is read by its own keys, a run of pages read on along one statement by theirs when the
    // order is sorted; else the statement seeks on from the last row read.
    if (inTail(index)) return readPage(index);
    const qint64 start = qint64(index) * pageSize_;
    if (!cursorAt(index)) {
        releaseCursor();
        if (!keysKnown(index) && learnKeysAhead(index) && pages_.count(index) != 0)
            return int(pages_.at(index).rows.size());  // read with its keys
        if (knownRows_ >= 0 && start >= knownRows_) {
            keep(index, Page());
            return 0;
        }
        if (keysKnown(index) && (!alongOne || sorted())) {
            if (!alongOne) return readPage(index);
            std::vector<qint64> run;
            for (int i = index; keysKnown(i) && run.size() + keys_.at(i).size() <= size_t(kMostKeysBound); ++i)
                run.insert(run.end(), keys_.at(i).begin(), keys_.at(i).end());
            const Zapytanie q = rowsOfKeys(run, true);
            cursor_ = open(q.sql, q.params);
            cursorEnd_ = start + qint64(run.size());
        } else if (!openSeek(index)) {
            openSkipping(index);
        }
        cursorRow_ = start;
    }
    Page p = readOn(pageSize_);
    if (cursorEnd_ != std::numeric_limits<qint64>::max() && keys_.count(index) != 0 && p.keys != keys_.at(index)) {
        // A row of the run is gone since its key was read: the page is read by its keys alone,
        // which gives the places of the rows after it up.
        releaseCursor();
        return readPage(index);
    }
    const int count = int(p.rows.size());
    cursorRow_ += count;
    if (count < pageSize_ || cursorRow_ >= cursorEnd_)
        releaseCursor();
    else
        cursorIdle_.start();
    keep(index, std::move(p));
    return count;
}

ListModel::Page ListModel::readOn(int limit) const {
    Page p = readRows(*cursor_, limit);
    while (int(p.rows.size()) < limit && !stages_.empty()) {
        cursor_->Close();
        const Zapytanie next = std::move(stages_.front());
        stages_.erase(stages_.begin());
        cursor_ = open(next.sql, next.params);
        Page more = readRows(*cursor_, limit - int(p.rows.size()));
        std::move(more.rows.begin(), more.rows.end(), std::back_inserter(p.rows));
        p.keys.insert(p.keys.end(), more.keys.begin(), more.keys.end());
    }
    return p;
}

}  // namespace lists
