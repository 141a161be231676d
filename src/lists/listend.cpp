// The list model before its order is known: the pages a sorting statement gives the keys of beside
// the one it was run for, and the list's end read directly, in the order reversed, and shown apart
// from the rows read from the start until the order puts the rows between in their places.
#include "lists/listmodel.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>

namespace lists {

QStringList ReversedOrder(const QStringList& terms) {
    static const QRegularExpression directed(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList reversed;
    for (const QString& element : terms) {
        // The terms of an element are split at the commas outside brackets.
        int depth = 0;
        qsizetype from = 0;
        QStringList parts;
        for (qsizetype i = 0; i <= element.size(); ++i) {
            const QChar c = i < element.size() ? element[i] : QChar(u',');
            if (c == u'(') ++depth;
            if (c == u')') --depth;
            if (c == u',' && depth == 0) {
                parts << element.mid(from, i - from).trimmed();
                from = i + 1;
            }
        }
        for (const QString& term : parts) {
            if (term.isEmpty()) continue;
            const auto m = directed.match(term);
            if (!m.hasMatch())
                reversed << term + QStringLiteral(" DESC");
            else
                reversed << m.captured(1) +
                                (m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" ASC")
                                                                                                       : QStringLiteral(" DESC"));
        }
    }
    return reversed;
}

namespace {

// The keys a statement gives, each row's last field, in its order.
std::vector<qint64> keysFrom(dao::Recordset& rs) {
    const int key = rs.FieldCount() - 1;
    std::vector<qint64> keys;
    for (; !rs.IsEOF(); rs.MoveNext()) keys.push_back(rs.Get(key).toLongLong());
    rs.Close();
    return keys;
}

// The same through `db`; `stop` given (a read apart), the test hook sees the statement holding
// the file.
std::vector<qint64> keysOf(dao::Database& db, const Zapytanie& q, const dao::ReaderStop* stop) {
    auto rs = db.OpenRecordset(q.sql, dao::RecordsetType::ForwardOnly, q.params);
    if (const auto& ending = OrderReader::Hooks().ending; stop && ending && !rs->IsEOF()) ending(*stop);
    return keysFrom(*rs);
}

}  // namespace

std::vector<qint64> ListModel::readKeys(const Zapytanie& q) const { return keysFrom(*open(q.sql, q.params)); }

ListModel::KeysSought ListModel::keysSought(int index, bool fromEnd, int pages) const {
    KeysSought s;
    s.most = qint64(pages) * pageSize_;
    s.pageSize = pageSize_;
    if (firstRowsFirst(index)) {
        s.amongFirstRows = keysOfPage(index, true, pages, fromEnd);
        s.firstRows = firstRowsSought(index, pages);
        s.tableRows = tableRowsQuery(s.firstRows);
    }
    s.keys = keysOfPage(index, false, pages, fromEnd);
    return s;
}

ListModel::KeysFound ListModel::SeekKeys(dao::Database& db, const KeysSought& s, const dao::ReaderStop* stop) {
    KeysFound found;
    // Among the leading table's own first rows, the rows found are the list's first, as many as
    // there are; they end the list where they were every row the table has under the list's
    // conditions.
    if (s.amongFirstRows) {
        found.keys = keysOf(db, *s.amongFirstRows, stop);
        bool whole = qint64(found.keys.size()) >= s.most;
        if (!whole) {
            auto rs = db.OpenRecordset(s.tableRows.sql, dao::RecordsetType::ForwardOnly, s.tableRows.params);
            whole = (rs->IsEOF() ? 0 : rs->Get(0).toLongLong()) < s.firstRows;
            rs->Close();
        }
        if (!whole) {
            // The joins dropped rows: the whole pages found are the list's, the rest is read from every row.
            found.keys.resize(found.keys.size() - found.keys.size() % size_t(s.pageSize));
            found.firstRowsPages = int(found.keys.size() / size_t(s.pageSize));
        }
        if (whole || !found.keys.empty()) {
            found.read = true;
            found.toEnd = whole && qint64(found.keys.size()) < s.most;
            return found;
        }
    }
    if (!s.keys) return found;
    found.keys = keysOf(db, *s.keys, stop);
    found.read = true;
    found.toEnd = qint64(found.keys.size()) < s.most;
    return found;
}

ListModel::Ahead ListModel::readAhead(int index, bool fromEnd, int pages) const {
    if (pages <= 0) pages = sorting() == 2 ? kPagesAhead : kPagesAlongAnIndex;
    const qint64 most = qint64(pages) * pageSize_;
    Ahead ahead;
    // The keys alone are sorted, except for the end along an index, which the full query reads
    // as cheaply in one statement.
    if (!fromEnd || pages == kPagesAhead) {
        KeysFound found = SeekKeys(*db_, keysSought(index, fromEnd, pages));
        if (found.firstRowsPages >= 0 && !fromEnd) firstRowsPages_ = index + found.firstRowsPages;
        if (found.read) {
            const size_t n = std::min(found.keys.size(), size_t(pageSize_));
            ahead.first = fetchKeys(std::vector<qint64>(found.keys.begin(), found.keys.begin() + qsizetype(n)));
            ahead.keys = std::move(found.keys);
            ahead.toEnd = found.toEnd;
            return ahead;
        }
    }
    // Else the full query: the rows of the first page whole, then the keys alone.
    const Zapytanie q = fullAhead(index, fromEnd, most);
    auto rs = open(q.sql, q.params);
    ahead.first = readRows(*rs, pageSize_);
    ahead.keys = ahead.first.keys;
    const int key = rs->FieldCount() - 1;
    for (; !rs->IsEOF(); rs->MoveNext()) ahead.keys.push_back(rs->Get(key).toLongLong());
    rs->Close();
    ahead.toEnd = qint64(ahead.keys.size()) < most;
    return ahead;
}

ListModel::Ahead ListModel::everyKey() const {
    Ahead ahead;
    ahead.keys = readKeys(keysQuery());
    const size_t n = std::min(ahead.keys.size(), size_t(pageSize_));
    ahead.first = fetchKeys(std::vector<qint64>(ahead.keys.begin(), ahead.keys.begin() + qsizetype(n)));
    ahead.toEnd = true;
    return ahead;
}

Zapytanie ListModel::fullAhead(int index, bool fromEnd, qint64 rows) const {
    const QStringList terms = fromEnd ? ReversedOrder(sortTerms()) : sortTerms();
    Zapytanie q{keyed(sql_) + QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ? OFFSET ?"),
                params_};
    q.params << rows << qint64(index) * pageSize_;
    return q;
}

bool ListModel::keysAheadApply(int index) const {
    return reader_ && index > 0 && !inTail(index) && readsKeys() && !sortTerms().isEmpty() && pageSize_ <= kMostKeysBound &&
           keysKnown(index - 1) && keys_.at(index - 1).size() == size_t(pageSize_) && sorting() == 2;
}

bool ListModel::keysFromReader(int index) const {
    // The reader's keys go on from the last row read where they hold it at its place: read apart,
    // the two could differ by another user's change.
    const qint64 first = qint64(index) * pageSize_;
    bool whole = false;
    std::vector<qint64> keys = reader_->KeysRead(first - 1, qint64(pagesAhead(index)) * pageSize_ + 1, whole);
    if (keys.empty() || keys.front() != keys_.at(index - 1).back()) return false;
    keys.erase(keys.begin());
    if (!whole) keys.resize(keys.size() - keys.size() % size_t(pageSize_));
    if (keys.empty() && !whole) return false;
    keepKeys(first, keys, whole);
    return true;
}

bool ListModel::keepAfterLast(int index, const std::vector<qint64>& keys, bool toEnd) const {
    // The keys sorted from the page before on: the list's last row read is found among them and
    // the rows after it follow, wherever other users' changes above moved it since; a row gone, or
    // moved further than a page back, leaves the page at its number.
    const auto last = std::find(keys.begin(), keys.end(), keys_.at(index - 1).back());
    std::vector<qint64> after(last != keys.end() ? last + 1 : keys.begin() + std::min(keys.size(), size_t(pageSize_)), keys.end());
    if (!toEnd) after.resize(after.size() - after.size() % size_t(pageSize_));
    if (after.empty() && !toEnd) return false;
    keepKeys(qint64(index) * pageSize_, after, toEnd);
    return true;
}

bool ListModel::learnKeysAhead(int index) const {
    if (!keysAheadApply(index)) return false;
    if (keysFromReader(index)) return true;
    // Else one statement sorts them, from the page before on.
    const Ahead ahead = readAhead(index - 1, false, pagesAhead(index) + 1);
    return keepAfterLast(index, ahead.keys, ahead.toEnd);
}

void ListModel::ReadOnApart(bool on) { readOnApart_ = on; }

bool ListModel::startPageApart(int index) {
    if (apart_) return true;  // the end, or a page, is coming: the view waits for it
    if (cursorAt(index) || keysKnown(index) || !keysAheadApply(index) || keysFromReader(index)) return false;
    // A reader and an order sorted whole: the order is the leading table's own, whose keys sort alone.
    startApart(index, keysSought(index - 1, false, pagesAhead(index) + 1));
    return true;
}

void ListModel::startApart(int page, KeysSought sought) {
    apartPage_ = page;
    ++apartRuns_;
    apart_ = std::make_unique<OrderReader>(
        db_->Name(),
        OrderReader::Job([sought = std::move(sought)](dao::Database& db, const dao::ReaderStop& stop, const OrderPart&) {
            KeysFound found = SeekKeys(db, sought, &stop);
            OrderReader::Order read;
            read.rows = qint64(found.keys.size());
            read.keys = std::move(found.keys);
            read.toEnd = found.toEnd;
            return read;
        }),
        this, [this, run = apartRuns_](OrderReader::Order read) {
            // Come in while a read of the list is under way, it waits for it.
            arrive([this, run, read = std::move(read)]() mutable {
                if (apart_ && run == apartRuns_) takeApart(std::move(read));
            });
        });
    apart_->Awaited();
}

void ListModel::takeApart(OrderReader::Order read) {
    const int page = apartPage_;
    apart_.reset();
    if (page < 0) {
        takeEnd(std::move(read));
        return;
    }
    // The page is read by the keys learnt, where the list still ends before it; unread (a busy
    // file), the grid reads it at once as it reads a page that met one.
    if (complete_ || gapAt_ >= 0 || rows_ != page * pageSize_ || !keysKnown(page - 1)) return;
    if (read.rows < 0) {
        if (apartAwaited_ == 0) failed(true);
    } else if (keepAfterLast(page, read.keys, read.toEnd)) {
        // No row after the last one read: the list ends there (reading on would seek that page again).
        if (keysKnown(page))
            fetchOn();
        else
            endAt(rows_);
    }
}

void ListModel::ReadEnd() { StartEnd(false); }

bool ListModel::StartEnd(bool apart) {
    if (apart && ReadingEnd()) return true;
    const ReadGuard reading(*this);
    apart_.reset();  // a page coming is not waited for: the end is
    if (complete_ || gapAt_ >= 0) return false;
    // Read apart only while the order that places the rows between is being read, and where the
    // pages read from the start end at a page's end.
    if (!reader_ || !readsKeys() || sortTerms().isEmpty() || pageSize_ > kMostKeysBound || rows_ % pageSize_ != 0) {
        const AtWait counting(*this);
        RecordCount();
        return false;
    }
    // Along an index the end costs the page it shows: read at once, that page alone (the statement
    // reads each of its rows whole, through the list's joins, even where only its key is kept).
    if (!apart || sorting() != 2) {
        if (!placeEnd(readAhead(0, true, sorting() == 2 ? 0 : 1))) {
            const AtWait counting(*this);
            RecordCount();
        }
        return false;
    }
    // Else its statement sorts every row: on a connection of its own. The keys come from it, the
    // rows of its last page by them when it is in.
    startApart(-1, keysSought(0, true, kPagesAhead));
    return true;
}

void ListModel::takeEnd(OrderReader::Order end) {
    // The list may have been read to its end meanwhile, or its order taken in.
    bool read = end.rows >= 0;
    if (read && !complete_ && gapAt_ < 0 && reader_ && rows_ % pageSize_ == 0) {
        const ReadGuard reading(*this);
        try {
            Ahead ahead;
            const size_t n = std::min(end.keys.size(), size_t(pageSize_));
            ahead.first = fetchKeys(std::vector<qint64>(end.keys.begin(), end.keys.begin() + qsizetype(n)));
            ahead.keys = std::move(end.keys);
            ahead.toEnd = end.toEnd;
            read = placeEnd(std::move(ahead));
        } catch (const dao::DaoError&) {
            read = false;
        }
    }
    emit EndIn(read);
}

bool ListModel::placeEnd(Ahead ahead) {
    std::vector<qint64> tail(ahead.keys.rbegin(), ahead.keys.rend());
    // Where the rows from the end reach those from the start, the list is known whole.
    std::unordered_map<qint64, qint64> head;
    for (int index = 0; index < rows_ / pageSize_; ++index) {
        const auto kept = keys_.find(index);
        if (kept == keys_.end()) break;
        for (size_t at = 0; at < kept->second.size(); ++at) head.emplace(kept->second[at], qint64(index) * pageSize_ + qint64(at));
    }
    const auto met = tail.empty() ? head.end() : head.find(tail.front());
    // A row read from the start that another user moved to the end meanwhile would show twice
    // (and, where the two meet, stand twice in the order taken): the end then waits for the order.
    const qint64 before = met != head.end() ? met->second : qint64(rows_);
    if (!ahead.toEnd && std::any_of(tail.begin(), tail.end(), [&](qint64 key) {
            const auto at = head.find(key);
            return at != head.end() && at->second < before;
        }))
        return false;
    if (ahead.toEnd || met != head.end()) {
        std::vector<qint64> keys;
        for (int index = 0; !ahead.toEnd && qint64(keys.size()) < met->second; ++index)
            keys.insert(keys.end(), keys_.at(index).begin(), keys_.at(index).end());
        keys.resize(ahead.toEnd ? 0 : size_t(met->second));
        keys.insert(keys.end(), tail.begin(), tail.end());
        const qint64 total = qint64(keys.size());
        reader_.reset();
        takeOrder({std::move(keys), total});
        return true;
    }
    releaseCursor();
    const int first = rows_;
    keepKeys(first, tail, false);
    Page last = std::move(ahead.first);
    std::reverse(last.rows.begin(), last.rows.end());
    std::reverse(last.keys.begin(), last.keys.end());
    keep((first + int(tail.size())) / pageSize_ - 1, std::move(last));
    beginInsertRows(QModelIndex(), first, first + int(tail.size()) - 1);
    gapAt_ = first;
    rows_ += int(tail.size());
    endInsertRows();
    return true;
}

int ListModel::CloseGap(int row) {
    if (gapAt_ < 0) return row;
    const ReadGuard reading(*this);
    const int fromEnd = row >= gapAt_ ? rows_ - row : -1;
    const quint64 resets = resets_;
    awaitOrderTurning();
    return fromEnd < 0 || resets_ != resets ? row : rows_ - fromEnd;
}

void ListModel::closeGap(qint64 total) {
    const int gap = gapAt_;
    const int tail = rows_ - gap;
    gapAt_ = -1;
    // The pages from the end stood at places of their own: they are read again at the order's.
    for (int index = gap / pageSize_; qint64(index) * pageSize_ < rows_; ++index) {
        pages_.erase(index);
        keys_.erase(index);
    }
    if (total < 0) {
        // No order: the rows from the end go, and the list reads on from its start as it goes.
        beginRemoveRows(QModelIndex(), gap, rows_ - 1);
        rows_ = gap;
        endRemoveRows();
        return;
    }
    const qint64 between = total - gap - tail;
    if (between > 0) {
        beginInsertRows(QModelIndex(), gap, gap + int(between) - 1);
        rows_ += int(between);
        endInsertRows();
    } else if (between < 0) {
        // Rows another user deleted meanwhile: as many go where the two runs meet.
        const int gone = int(std::min<qint64>(-between, tail));
        beginRemoveRows(QModelIndex(), gap, gap + gone - 1);
        rows_ -= gone;
        endRemoveRows();
    }
    if (rows_ > gap && columnCount() > 0) emit dataChanged(index(gap, 0), index(rows_ - 1, columnCount() - 1));
}

}  // namespace lists
