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

std::vector<qint64> ListModel::readKeys(const Zapytanie& q) const {
    auto rs = open(q.sql, q.params);
    const int key = rs->FieldCount() - 1;
    std::vector<qint64> keys;
    for (; !rs->IsEOF(); rs->MoveNext()) keys.push_back(rs->Get(key).toLongLong());
    rs->Close();
    return keys;
}

ListModel::Ahead ListModel::readAhead(int index, bool fromEnd, int pages) const {
    if (pages <= 0) pages = sorting() == 2 ? kPagesAhead : kPagesAlongAnIndex;
    const qint64 most = qint64(pages) * pageSize_;
    Ahead ahead;
    const auto firstRows = [&](std::vector<qint64> keys) {
        ahead.toEnd = qint64(keys.size()) < most;
        const size_t n = std::min(keys.size(), size_t(pageSize_));
        ahead.first = fetchKeys(std::vector<qint64>(keys.begin(), keys.begin() + qsizetype(n)));
        ahead.keys = std::move(keys);
    };
    // The keys alone are sorted, except for the end along an index, which the full query reads
    // as cheaply in one statement: among the leading table's own first rows (its last, from the
    // end), where the list's first page is sought there, the rows found are the list's first, as
    // many as there are; they end the list where they were every row the table has under the
    // list's conditions.
    const bool keysAlone = !fromEnd || pages == kPagesAhead;
    if (keysAlone && firstRowsFirst(index)) {
        std::vector<qint64> keys = readKeys(*keysOfPage(index, true, pages, fromEnd));
        const bool whole = qint64(keys.size()) >= most || wholeTableSought(index, pages);
        if (!whole) {
            // The joins dropped rows: the whole pages found are the list's, the rest is read from every row.
            keys.resize(keys.size() - keys.size() % size_t(pageSize_));
            if (!fromEnd) firstRowsPages_ = index + int(keys.size()) / pageSize_;
        }
        if (whole || !keys.empty()) {
            firstRows(std::move(keys));
            ahead.toEnd = whole && ahead.toEnd;
            return ahead;
        }
    }
    // Through the table's own terms the statement sorts the keys alone.
    if (const std::optional<Zapytanie> q = keysAlone ? keysOfPage(index, false, pages, fromEnd) : std::nullopt) {
        firstRows(readKeys(*q));
        return ahead;
    }
    // Else the full query: the rows of the first page whole, then the keys alone.
    const QStringList terms = fromEnd ? ReversedOrder(sortTerms()) : sortTerms();
    dao::Params params = params_;
    params << most << qint64(index) * pageSize_;
    auto rs = open(keyed(sql_) + QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ? OFFSET ?"),
                   params);
    ahead.first = readRows(*rs, pageSize_);
    ahead.keys = ahead.first.keys;
    const int key = rs->FieldCount() - 1;
    for (; !rs->IsEOF(); rs->MoveNext()) ahead.keys.push_back(rs->Get(key).toLongLong());
    rs->Close();
    ahead.toEnd = qint64(ahead.keys.size()) < most;
    return ahead;
}

bool ListModel::learnKeysAhead(int index) const {
    if (!reader_ || index <= 0 || inTail(index) || !readsKeys() || sortTerms().isEmpty() || pageSize_ > kMostKeysBound ||
        !keysKnown(index - 1) || keys_.at(index - 1).size() != size_t(pageSize_) || sorting() != 2)
        return false;
    const qint64 first = qint64(index) * pageSize_;
    const int pages = std::max(kPagesAhead, index);
    // The reader's keys go on from the last row read where they hold it at its place: read apart,
    // the two could differ by another user's change.
    bool whole = false;
    std::vector<qint64> keys = reader_->KeysRead(first - 1, qint64(pages) * pageSize_ + 1, whole);
    if (!keys.empty() && keys.front() == keys_.at(index - 1).back()) {
        keys.erase(keys.begin());
        if (!whole) keys.resize(keys.size() - keys.size() % size_t(pageSize_));
        if (!keys.empty() || whole) {
            keepKeys(first, keys, whole);
            return true;
        }
    }
    // Else one statement sorts them, from the page before on, so that the list's last row read is
    // found among them and the rows after it follow, wherever other users' changes above moved it
    // since; a row gone, or moved further than a page back, leaves the page at its number.
    const Ahead ahead = readAhead(index - 1, false, pages + 1);
    const auto last = std::find(ahead.keys.begin(), ahead.keys.end(), keys_.at(index - 1).back());
    keys.assign(last != ahead.keys.end() ? last + 1 : ahead.keys.begin() + std::min(ahead.keys.size(), size_t(pageSize_)),
                ahead.keys.end());
    if (!ahead.toEnd) keys.resize(keys.size() - keys.size() % size_t(pageSize_));
    if (keys.empty() && !ahead.toEnd) return false;
    keepKeys(first, keys, ahead.toEnd);
    return true;
}

void ListModel::ReadEnd() {
    if (complete_ || gapAt_ >= 0) return;
    // Read apart only while the order that places the rows between is being read, and where the
    // pages read from the start end at a page's end.
    if (!reader_ || !readsKeys() || sortTerms().isEmpty() || pageSize_ > kMostKeysBound || rows_ % pageSize_ != 0) {
        RecordCount();
        return;
    }
    Ahead ahead = readAhead(0, true);
    std::vector<qint64> tail(ahead.keys.rbegin(), ahead.keys.rend());
    // Where the rows from the end reach those from the start, the list is known whole.
    std::unordered_map<qint64, qint64> head;
    for (int index = 0; index < rows_ / pageSize_; ++index) {
        const auto kept = keys_.find(index);
        if (kept == keys_.end()) break;
        for (size_t at = 0; at < kept->second.size(); ++at) head.emplace(kept->second[at], qint64(index) * pageSize_ + qint64(at));
    }
    const auto met = tail.empty() ? head.end() : head.find(tail.front());
    if (ahead.toEnd || met != head.end()) {
        std::vector<qint64> keys;
        for (int index = 0; !ahead.toEnd && qint64(keys.size()) < met->second; ++index)
            keys.insert(keys.end(), keys_.at(index).begin(), keys_.at(index).end());
        keys.resize(ahead.toEnd ? 0 : size_t(met->second));
        keys.insert(keys.end(), tail.begin(), tail.end());
        const qint64 total = qint64(keys.size());
        reader_.reset();
        takeOrder({std::move(keys), total});
        return;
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
}

int ListModel::CloseGap(int row) {
    if (gapAt_ < 0) return row;
    const int fromEnd = row >= gapAt_ ? rows_ - row : -1;
    AwaitOrder();
    return fromEnd < 0 ? row : rows_ - fromEnd;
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
