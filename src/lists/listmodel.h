// The data source of a list grid: the rows of the list's query, read a page at a time. Sorting and
// filtering are the query's own (its WHERE and ORDER BY), so a list of any size opens with one short
// query, and only a bounded number of pages is kept in memory; a page that was dropped is read again
// when it is needed. Scrolling on reads the following pages from one open statement, which is let go
// a moment after the scrolling stops, so an open list does not keep the file locked. Where the list
// has a leading table, the model keeps the table's rowid of every row whose place it learnt (read,
// counted, passed by a search), so a page is read again by its own rows wherever it lies; a list
// read on again after its statement was let go seeks on from its last row. A list learns its whole
// order (with a leading table every row's key, else its length) from a thread of its own while the
// first page shows, unless it opens knowing it (see AwaitOrder).
//
// How a page, the end, a count and a find are read, by the kind of order and the moment:
//
//   order                    before the order is in                     once it is in
//   -----------------------  -----------------------------------------  ----------------------------
//   along an index (the key, page: the statement reading on; after a    page: by its keys
//   the number, the dates)   pause a seek from the last key read        end: the last page's keys
//                            end: the order reversed, at once, a page   count: the keys' number
//                            (the order awaited where a row read from   find: the row's key looked
//                            the start is among it, moved there)        up among the keys
//                            count, find, a row made current or shown
//                            first over a page past the rows read:
//                            the order awaited, the window painting
//   the leading table's own  page: the keys the reader read so far,     as above
//   column without one (the  else a sort of the keys alone for the
//   gross amount)            pages ahead, read apart while the view
//                            reads on or a row is needed at once
//                            end: read apart on a connection of its own
//                            count, find: as above
//   through another table    none: the first page's sort gives every    as above
//   or a sum                 key, and the list opens knowing its order
//   no leading table (a      page: the statement reading on; after a    page: by skipping the rows
//   HAVING condition)        pause by skipping the rows before it       before it
//                            end, count: the reader's count awaited     find: the rows read through
//                            find: the rows read through
//                            rows found moved (a page read again differs, a page ends before the count,
//                            a count falls short): told and read again (ChangedUnder)
//
// Any of these reads on the window's thread may wait for a file another user's long operation
// holds, the event loop turning meanwhile (the window repaints). What reaches the list then (its
// order, an end or a page's keys read apart, its statement due to be let go, the rows counted for
// the scroll bar, rows found gone or moved) is held and taken in, in the order it came, once the
// read has returned; a refresh asked for meanwhile meets the busy file, and the grid paints or reads
// on nothing the list does not hold (see Reading).
#pragma once

#include "lists/filter.h"
#include "lists/orderreader.h"
#include "platform/dao/dao.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lists {

// Whether a line of a query plan says that the rows are sorted for the ORDER BY, all of it or its
// right part.
bool SortsForOrder(const QString& planLine);
// Whether `query` sorts its rows for its ORDER BY, all of it or its right part, as the planner of
// `db` says.
bool SortsEveryRow(dao::Database& db, const Zapytanie& query);
// How: 2 where it sorts the whole order, 1 only its right part behind an index that gives its
// first terms, 0 where it sorts none.
int SortingOf(dao::Database& db, const Zapytanie& query);

// The terms of a sort order (each element one term or several joined by commas) in the reverse
// order: every direction turned, a term without one made descending.
QStringList ReversedOrder(const QStringList& terms);

// A grid column as the window designs it. Column n shows field n of the query.
struct ColumnDef {
    QString caption;
    QString format;       // number format, see FormatValue
    int width = 1440;     // designed width in twips
    bool visible = true;  // designed visibility
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The field's value itself (the display role gives it formatted).
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit ListModel(QObject* parent = nullptr);

    void SetColumns(const QList<ColumnDef>& columns);
    const QList<ColumnDef>& Columns() const { return columns_; }

    // The record source: a SELECT without ORDER BY and its parameters, the sort order (column
    // numbers or the window's own texts, never text from outside), and the key that identifies a
    // row, which follows the sort order so that every row has one place in it and pages never
    // overlap. The key is best given as field numbers ("1, 3"): those the order already holds are
    // not repeated, which lets the database read the rows in an index's order; a key given as
    // expressions ("swbio.Indbio") is appended as it is. Nothing is read until Requery.
    void SetRecordSource(std::shared_ptr<dao::Database> db, const QString& sql, const dao::Params& params,
                         const QString& order, const QString& keyOrder = QString());
    // The list's leading table (see Wiodaca), given after the record source, which forgets it. A
    // list sorted on that table's own columns then reads its first page, and a page sought alone,
    // by sorting the keys of the list's rows and reading the page's rows only, instead of reading
    // every row whole to sort it; the pages after it read on along one statement. The table's
    // keys of every page read are kept, so a page read before and sought alone again (scrolling
    // back up, a jump) reads just its own rows, whatever the order. A list gives it only where each
    // of its rows is one row of that table (every join gives at most one row of another table).
    void SetLeadingTable(std::optional<TabelaWiodaca> tabela);
    // Forgets every row and reads the first page. Throws dao::DaoError when the query fails (the
    // model is then empty), and as a busy file (dao::ErrFileBusy) where it is asked for while a
    // read of the list waits for one (the event loop turning in its wait): nothing is forgotten.
    // So do SetRecordSource, SetLeadingTable and SetPageSize.
    void Requery();
    // Forgets every row and the record source.
    void Clear();

    // The sort order of the record source.
    const QString& Order() const { return order_; }
    // The full query as it is run: the SELECT, then " ORDER BY " and the order.
    QString RecordSource() const;
    const dao::Params& Parameters() const { return params_; }
    std::shared_ptr<dao::Database> Database() const { return db_; }

    // Fields of the query (there may be more than the grid's columns).
    int FieldCount() const { return int(fields_.size()); }
    QString FieldName(int field) const;
    int FieldIndex(const QString& name) const;  // without regard to case; -1 when unknown

    // A field's value; reads the row's page when it is not held. Throws dao::DaoError.
    dao::Value Value(int row, int field) const;
    dao::Value Value(int row, const QString& field) const;

    // Whether every row of the query is known (rowCount() is then the number of records).
    bool Complete() const { return complete_; }
    // The number of records: the order being read on its own thread is waited for with the event
    // loop turning, as ReadMore waits for a page's keys (the list gone meanwhile throws
    // dao::ErrObjectClosed), else they are counted, and the model then has them all as rows (their values are read when
    // they are shown; with a leading table the count reads every row's key in the order, so that
    // each page is then read by its own rows). Throws dao::DaoError.
    int RecordCount();
    // The first row whose field equals `value` (compared as the controls compare values), -1 when
    // none. The order being read is waited for first, as RecordCount waits for it, so every row and
    // its key are then known;
    // without it the rows up to the row found become known, with their keys where the list has a
    // leading table, up to the end of the row's page. The row is the one with that value among the rows the grid
    // shows: when the query's rows changed since they were read, they are read again first (the
    // model is reset). Throws dao::DaoError.
    int FindFirst(const QString& field, const dao::Value& value);
    // Runs `visit` on every record of the query in order, all fields, while it returns true.
    // Throws dao::DaoError.
    void ForEachRecord(const std::function<bool(const dao::Recordset&)>& visit);

    // Paging: rows per page and the most pages held at once; how long the statement that reads on
    // stays open after the last page it read (SetIdleTime; a test lets the event loop turn once
    // after setting 0 instead of waiting).
    static constexpr int kCursorIdleMs = 1000;
    void SetIdleTime(int ms) { cursorIdle_.setInterval(std::max(0, ms)); }
    // The pages of a list sorted on its leading table that are sought among that table's first
    // rows (see firstRowsFirst). Such a read joins the rows before the page's end one by one, by
    // their keys; deeper in the list joining every row in the table's order costs less.
    static constexpr int kFirstRowsPages = 25;
    void SetPageSize(int rows);
    int PageSize() const { return pageSize_; }
    void SetMaxPages(int pages);
    int MaxPages() const { return maxPages_; }
    int CachedRows() const;
    // Lets go of the statement that reads on, as the model does kCursorIdleMs after the last page
    // it read.
    void LetGoOfStatement();
    // Whether a read of the list is under way on the window's thread (it may be waiting for a busy
    // file, the event loop turning): what reaches the list meanwhile waits for it (see AfterRead).
    bool Reading() const { return reading_ > 0; }
    // Runs `work` now, or, while a read of the list is under way, from the event loop once it has
    // returned, after what reached the list before it: for what the list's own signals and
    // timers bring to its window (an end in, a read after a busy file).
    void AfterRead(std::function<void()> work);
    // The list's whole order: from its first page on, the number of its rows and, with a leading
    // table, every row's key in the order are read on a thread of their own, in statements none
    // of which holds the file longer than a page does (see OrderReader); the list holds no
    // statement meanwhile. Taken in, the list knows its length (the end is a row away, the scroll
    // bar stands for every row), and every page is read by its own rows however it is reached; the
    // statement that reads on serves only until then. A refresh, another order or the list's end
    // stops that thread and waits for it. Where the order is sorted whole and the first page is not
    // sought among the leading table's first rows, the sort that page needs gives every key at
    // once: the list opens knowing its order, and no thread reads it. Waits for that order and
    // takes it in now; nothing when none is being read.
    void AwaitOrder();
    // The same with the window painting (the event loop turning, the user's input aside); false
    // where the list was read again meanwhile (a refresh from the event loop), whose own order is
    // then not waited for. Throws dao::DaoError where the list went meanwhile.
    bool AwaitOrderShown();
    bool ReadingOrder() const { return reader_ != nullptr; }
    // The rows the list is expected to have while its order is being read from its start, for a
    // scroll bar to stand for (-1: not known). Counted once, a moment after the first page, where
    // an index alone holds the leading table's rows under the list's conditions (RowsExpected then
    // comes), unless the order is being waited for by then; a row the joins drop counts too until
    // the order is in. Never a value of the list: rowCount stays the rows known.
    qint64 ExpectedRows() const { return reader_ && !complete_ && gapAt_ < 0 && expected_ > rows_ ? expected_ : -1; }
    // The list's last rows at once where its length is not known yet (Ctrl+End, the scroll bar's
    // thumb at its bottom). While its order is being read, its last pages are read directly, in
    // the order reversed, and shown after the rows read from its start; the rows between come
    // when the order is taken in (GapAt). Else the rows are counted (RecordCount). Throws
    // dao::DaoError.
    void ReadEnd();
    // The same without holding the window: where the end is found by sorting every row (an order
    // no index gives), it is read on a thread and a connection of its own, as the order is, and
    // true is returned; the rows come when it is in (EndIn), after those read from the start
    // meanwhile. Else, or where `apart` is false, it is read at once (ReadEnd) and false is
    // returned. Throws dao::DaoError.
    bool StartEnd(bool apart = true);
    bool ReadingEnd() const { return apart_ && apartPage_ < 0; }
    // Set by a grid while its view reads on by itself (at the scroll bar's bottom, after a layout):
    // a page whose keys only a sort of every row would give then (an order no index gives, before
    // the order's reader has them) is read apart as the end is, and comes to the list, and the
    // grid, when it is in; meanwhile the view reads on no further. Anything else that reads on
    // waits for it.
    void ReadOnApart(bool on);
    bool ReadingApart() const { return apart_ != nullptr; }
    // The first row read from the list's end while the rows between it and those read from the
    // start are not known yet (ReadEnd); -1 when the rows known are one run. Taking the order in
    // puts the rows between in their places, the rows from the end keeping theirs from the end.
    int GapAt() const { return gapAt_; }
    // For what reads the rows one after another (a search, a neighbour): takes the order in where
    // the rows from the end stand apart, and gives where row `row` is then (a row read from the end
    // keeps its place from the end). The order is waited for as ReadMore waits for a page's keys:
    // the event loop turning, the user's input kept; the list read again meanwhile gives `row`, the
    // list gone throws dao::ErrObjectClosed.
    int CloseGap(int row);

    // The next page read on from the rows known, as fetchMore reads it but throwing what the read
    // throws (dao::DaoError): for what reads the rows one after another and tells a failure
    // itself. False where the list reads on no more (it is complete, or its end was read apart) or,
    // for the view's own reading on, its next page is coming apart (see ReadOnApart). Anything else
    // that needs the page at once (a search, a row's neighbour, a row made current or shown first)
    // does not sort every row on the window's thread for its keys either: they are read apart as
    // the view's are, or a page coming so is awaited, and this waits for them with the event loop
    // turning: the window repaints and other events go on, while the user's input is kept until
    // the wait is over (as during a visible wait), then comes in its order. A refresh meanwhile ends
    // the wait (true: the caller goes on with the list read again); the list gone meanwhile throws
    // dao::ErrObjectClosed. Keys the read apart could not give (a busy file) are read at once.
    bool ReadMore();

    // A read the grid needed while it drew or laid out its rows (a cell of a page not held, the
    // page read on as it scrolls) that met a file another user's long operation holds: that is no
    // value and not the list's end. The model then holds off: until ReadAgain (the user's next move)
    // it reads nothing for the grid, whose rows not held show nothing, and it says so once
    // (ReadFailed), so that the wait and the warning come once, from the event loop, never from a
    // paint. Hold: the same after a read the user's move made itself and told.
    bool Held() const { return held_; }
    void Hold();
    void ReadAgain() { held_ = false; }

    // A list without a leading table reads a page let go again by its place, and learns its length
    // from a count: it cannot tell which rows another user deleted or added before a row. Where it
    // finds its rows moved (a page read again holds other rows than it held at its place, a page
    // ends before the rows counted, a count falls short of the rows held), a row's number no longer
    // names the record shown there, and the list says so (RowsChangedUnder, once, from the event
    // loop) instead of taking rows from its end. Until it is read again (Requery) it reads on no
    // further, and a count, or a value of a row whose page it does not hold from before, throws
    // dao::DaoError(dao::ErrInvalidBookmark), so that nothing takes another record for the one the
    // user marked or stood on; the pages it still holds give the records they show.
    bool ChangedUnder() const { return changed_; }
    // The values of the fields that identify row `row` (the key's fields, else every field) as
    // the list read them first; empty where the list has a leading table or never read the row.
    QList<dao::Value> RowIdentity(int row) const;
    // The first row whose identifying fields hold `identity`, the list read through in its order;
    // -1 where none does. Throws dao::DaoError.
    int FindIdentity(const QList<dao::Value>& identity);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // `readingOn`: the page read on past the rows known (fetchMore) met it, else a page of rows known.
    void ReadFailed(bool readingOn);
    // The end asked for by StartEnd is in: its rows shown after those read from the start, or the
    // whole order taken in meanwhile (`read`); or it could not be read apart (another user's long
    // operation holding the file, or the order unread), which is no end: read it at once.
    void EndIn(bool read);
    // See ChangedUnder.
    void RowsChangedUnder();
    // ExpectedRows changed: counted, or no longer standing for the list (its order in or unread).
    void RowsExpected();

private:
    // Counts a read of the list on the window's thread while it is on the stack: a read of a page
    // (for a value, reading on, by keys), of the end, a count, a find, the list read again. What
    // arrives meanwhile goes through arrive and waits for the outermost to return. The model's own
    // waits for its order or a read apart (turnWhile) are the places where it is taken in at once,
    // where every read on the stack stands at such a wait (AtWait); one asked for from the event
    // loop turning in another read's wait for a busy file meets the busy file instead.
    class ReadGuard {
    public:
        explicit ReadGuard(const ListModel& m) : m_(const_cast<ListModel*>(&m)) { ++m_->reading_; }
        ~ReadGuard() {
            if (m_) m_->readReturned();
        }
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;

    private:
        QPointer<ListModel> m_;
    };
    // Stands while a read on the stack waits for the list's order or a read apart itself (or calls
    // what does), and reads the list again after it: the list may change under it there.
    class AtWait {
    public:
        explicit AtWait(ListModel& m) : m_(&m) { ++m_->waiting_; }
        ~AtWait() {
            if (m_) --m_->waiting_;
        }
        AtWait(const AtWait&) = delete;
        AtWait& operator=(const AtWait&) = delete;

    private:
        QPointer<ListModel> m_;
    };
    // Runs `work` now, or holds it until the read under way has returned.
    void arrive(std::function<void()> work);
    void readReturned();
    // Takes in what was held, in the order it came (from the event loop).
    void takeArrived();
    // The list read again, its rows forgotten (Requery, or a read of the list itself).
    void requery();
    // Throws as a busy file (dao::ErrFileBusy) while a read of the list is under way: what would
    // forget the rows it reads (a refresh, another source) is not done under it.
    void refuseUnderRead() const;
    // Whether the list reads on past its rows known (fetchMore) at all, a read under way aside.
    bool mayReadOn() const;
    void fetchOn();
    struct Page {
        std::vector<QList<dao::Value>> rows;
        std::vector<qint64> keys;  // the leading table's rowid of each row, when the list has one
        quint64 used = 0;
        bool moved = false;  // read after the list found its rows moved (see ChangedUnder)
    };
    // The most keys of a page that are bound to one statement (the engine's least limit on the
    // parameters of a statement); a longer page is sought as though its keys were not known.
    static constexpr int kMostKeysBound = 999;
    // The pages whose keys the statement that sorts a page gives with it (see readAhead); along an
    // index each page costs a page's read, and the end read at once is the page it shows.
    static constexpr int kPagesAhead = 8;
    static constexpr int kPagesAlongAnIndex = 2;
    // The pages at the list's start that a statement reading on from them skips rather than seeks
    // past: skipping them costs less than a seek's statement for each term of the order.
    static constexpr int kSkippedPages = 2;
    // The sort terms of the full query: the order, then the key fields it does not hold yet.
    QStringList sortTerms() const;
    // The query of page `index` through the leading table's keys, with its values; nothing when
    // the order needs another table. It has exactly the rows of the full query at those places;
    // read `fromFirstRows` (see firstRowsFirst), it has them whenever it has a whole page.
    std::optional<Zapytanie> pageByKeys(int index, bool fromFirstRows = false) const;
    // The keys of that page in the order, with their values (the inner query of pageByKeys); of
    // `pages` pages from it on, and counted from the list's end in the order reversed when
    // `fromEnd`.
    std::optional<Zapytanie> keysOfPage(int index, bool fromFirstRows = false, int pages = 1, bool fromEnd = false) const;
    // What a statement that sorts every row for a page gives beside it: the keys of kPagesAhead
    // pages (kPagesAlongAnIndex where an index gives the order's first terms) from page `index` on, counted from the list's end in the order reversed when
    // `fromEnd`, in the statement's order, with the rows of the first of them. Read ahead of the
    // order, the pages after the one sought are then read by their keys instead of each sorting
    // every row again.
    struct Ahead {
        std::vector<qint64> keys;
        Page first;
        bool toEnd = false;  // the statement reached the list's end (its start, from the end)
    };
    // `pages`: that many pages' keys instead.
    Ahead readAhead(int index, bool fromEnd, int pages = 0) const;
    // The statements that sort the keys alone for `pages` pages from page `index` on (see
    // readAhead), built here and run on any connection (SeekKeys): among the leading table's own
    // first rows where the list's first pages are sought there (with those rows counted, up to
    // as many as are sought), else among every row.
    struct KeysSought {
        std::optional<Zapytanie> amongFirstRows;
        Zapytanie tableRows;
        qint64 firstRows = 0;
        std::optional<Zapytanie> keys;
        qint64 most = 0;  // the rows of the pages
        int pageSize = 0;
    };
    struct KeysFound {
        bool read = false;  // false: neither statement could give them
        std::vector<qint64> keys;
        bool toEnd = false;         // they reach the list's end (its start, from the end)
        int firstRowsPages = -1;    // the whole pages found among the first rows, where the joins dropped some
    };
    KeysSought keysSought(int index, bool fromEnd, int pages) const;
    // Every key of the list in its order (keysQuery), with the rows of the first page.
    Ahead everyKey() const;
    // The full query for `rows` rows from page `index` on (from the end: in the order reversed),
    // each row's key after its fields.
    Zapytanie fullAhead(int index, bool fromEnd, qint64 rows) const;
    static KeysFound SeekKeys(dao::Database& db, const KeysSought& sought, const dao::ReaderStop* stop = nullptr);
    // Puts the end read (`ahead`, from the end) after the rows read from the start, or takes the
    // list whole where the two meet (see ReadEnd); false, nothing placed, where a row read from the
    // start is among the rows from the end before they meet (another user moved it there).
    bool placeEnd(Ahead ahead);
    // The end read apart has come (rows -1: it could not be read).
    void takeEnd(OrderReader::Order end);
    // Reads the keys `sought` apart, for page `page` (-1: the list's end); what was read comes to
    // takeApart. The user waits for it (OrderReader::Awaited).
    void startApart(int page, KeysSought sought);
    void takeApart(OrderReader::Order read);
    // Turns the event loop without the user's input (kept until the wait is over, as during a
    // visible wait) while `waiting` says so, asking again at least every kWakeMs. Throws
    // dao::ErrObjectClosed where the list went meanwhile, touching nothing of it.
    static constexpr int kWakeMs = 20;
    void turnWhile(const std::function<bool()>& waiting);
    // Waits so for the page's keys being read apart for page `index` (see ReadMore). True where the
    // list moved on meanwhile (the page read, its keys or the order in, the list read again); false
    // where the read gave nothing.
    bool awaitApart(int index);
    // Waits so for the order being read (nothing where none is).
    void awaitOrderTurning();
    // Starts the read apart of page `index`'s keys where the view reading on would otherwise sort
    // every row for them; true while one is coming.
    bool startPageApart(int index);
    // Learns the keys of page `index` and of the pages after it, in an order no index gives, while
    // its order is being read and the keys of the page before are known: from the keys the order's
    // reader has read so far where they reach the page, else from a statement that sorts the keys
    // alone for as many pages ahead as the list has read (so that reading to the end sorts a few
    // times, not at every page, and never the whole query on this thread). Either way the keys
    // taken go on from the list's last row read. False where it learnt none.
    bool learnKeysAhead(int index) const;
    // Its parts: whether it applies to page `index`; the keys from the reader; the keys after the
    // list's last row read among `keys` sorted from the page before on.
    bool keysAheadApply(int index) const;
    bool keysFromReader(int index) const;
    bool keepAfterLast(int index, const std::vector<qint64>& keys, bool toEnd) const;
    int pagesAhead(int index) const { return std::max(kPagesAhead, index); }
    std::vector<qint64> readKeys(const Zapytanie& q) const;
    // Whether page `index` lies among the rows read from the list's end (see GapAt).
    bool inTail(int index) const { return gapAt_ >= 0 && qint64(index) * pageSize_ >= gapAt_; }
    // Takes the order's number of rows in where the rows read from the end stand apart (nothing
    // when the order could not be read: the rows from the end then go).
    void closeGap(qint64 total);
    // Takes the order's keys in for the first `count` rows shown, whose keys were `shown` by page:
    // the rows another user deleted meanwhile go, the rows added before the last row still there
    // come in and those whose sorted values changed move, at their places, so that the current row
    // and the marks stay on their rows. Nothing where those keys are not known from the list's start.
    // Gives the rows added less the rows gone.
    int placeRows(const std::unordered_map<int, std::vector<qint64>>& shown, const std::vector<qint64>& keys, int count);
    // Whether page `index` is sought first among the leading table's own first rows in the order
    // (the table sorted alone, its conditions only), so that the joins see those rows instead of
    // every row: where every condition of the list is the table's own, the key query would sort
    // every row it joins (the planner says so, sortsEveryRow), and the page is one of the first
    // kFirstRowsPages, up to a page the joins leave short.
    bool firstRowsFirst(int index) const;
    // 2 where the planner sorts the whole order, 1 its right part behind an index, 0 none.
    int sortsEveryRow(const Zapytanie& klucze) const;
    // How many of the table's first rows are sought for page `index`: up to a page beyond its end.
    qint64 firstRowsSought(int index, int pages = 1) const { return qint64(index + pages + 1) * pageSize_; }
    // Whether the table has fewer rows under the list's conditions than are sought for the pages.
    bool wholeTableSought(int index, int pages = 1) const;
    // The table's rows under the list's conditions, counted once up to one more than the pages held
    // hold; -1 where the list has no such conditions or they name another table's columns.
    qint64 tableRows() const;
    // The table's rows under the list's conditions, counted up to `most`; the statement that does.
    qint64 tableRowsUpTo(qint64 most) const;
    Zapytanie tableRowsQuery(qint64 most) const;
    // The query of the rows with the given keys of the leading table: in the list's order when
    // `ordered`, else in any order (fetchKeys puts them in the keys' order).
    Zapytanie rowsOfKeys(const std::vector<qint64>& keys, bool ordered) const;
    // The rows of the given keys, in the keys' order.
    Page fetchKeys(const std::vector<qint64>& keys) const;
    // Page `index` read by its kept keys; nothing when they are not known (any more). A row gone
    // since its key was read gives up its place: the keys after it move up (see dropGone), and the
    // page is read again with the keys that now fall in it, so it is short only at the list's end.
    std::optional<Page> readKept(int index) const;
    // Takes the keys of page `index` that `present` lacks out of the run of kept keys from that
    // page on. Pages held from there on stood one place off and are let go; a last page the run no
    // longer fills is forgotten unless the run reaches the list's end.
    void dropGone(int index, const std::vector<qint64>& present) const;
    // Takes the rows the list no longer holds off the grid, those found gone at their places and
    // the rest at its end: queued where a page was read while the grid paints, at once where the
    // program read it itself (see Value).
    void trimToKnown();
    // Each sort term as the leading table's own column or expression (with its direction); nothing
    // when a term needs another table or a field of the list only.
    std::optional<QStringList> termsOnTable() const;
    // The keys of every row of the list in its order, read as the order is (in one statement where
    // the short ones could not give it: too many rows added meanwhile, or a statement failed); and keeping a run of keys
    // as the pages' keys from row `first` (a page boundary) on, `toEnd` when they are the last.
    std::vector<qint64> allKeys() const;
    // The one statement of those keys: the last field of each row is the key.
    Zapytanie keysQuery() const;
    // The number of the list's rows, counted as the order is read (the same way as allKeys).
    qint64 countRows() const;
    // How the order is read on its thread (see OrderReader::Plan).
    OrderReader::Plan orderPlan() const;
    // FindFirst where every row's key is known: the rows holding the value looked up through the
    // list's query, the first of them in the order kept. Nothing where the keys or the field do
    // not allow it, or no row holds the value (the rows are then read through).
    std::optional<int> findAmongKeys(const QString& field, const dao::Value& value, bool again = false);
    void startOrder();
    // Counts the rows for ExpectedRows where an index alone holds them, for the reading `run` (a
    // refresh since leaves it).
    void expectRows(quint64 run);
    void takeOrder(OrderReader::Order order);
    void keepKeys(qint64 first, const std::vector<qint64>& keys, bool toEnd) const;
    bool keysKnown(int index) const;
    // Whether the list's order is sorted (not walked along an index), as the planner says of its
    // key query, or of its full query where it has none.
    bool sorted() const;
    // How: 2 the whole order, 1 its right part behind an index that gives its first terms.
    int sorting() const;
    // Opens the statement that reads on at page `index` as a seek from the last row of the page
    // before (whose key is known): a statement per term of the order, each the terms before it
    // equal to that row's and its own beyond it, so that each walks the order's index from there.
    // False where the order is sorted or not the leading table's own, or that row is gone.
    bool openSeek(int index) const;
    // Opens the statement that reads on at page `index` by skipping the rows before it, from the
    // last row of the page before where its key is known.
    void openSkipping(int index) const;
    // Whether the list's statements read the leading table's rowid of each row after its fields
    // (see keyed), so that the pages' keys are known.
    bool readsKeys() const;
    // The SELECT with the leading table's rowid after its fields when readsKeys, else as it is.
    QString keyed(const QString& select) const;
    // Reads up to `limit` rows from the statement into a page, with their keys when readsKeys.
    Page readRows(dao::Recordset& rs, int limit) const;
    // Reads page `index` (rows from index * pageSize); returns the number of rows it holds.
    const Page& page(int index) const;
    // Whether the row's page is held with another value in the field (or without the row).
    bool heldDiffers(int row, int field, const dao::Value& value) const;
    int readPage(int index) const;
    Page fetch(const Zapytanie& q) const;
    // Reads page `index` on from the open statement when it stands at the page's first row, else
    // from a statement opened there; returns the number of rows it holds.
    // `alongOne`: a page read right after the one before it (a search, a copy); its known pages
    // are then read on in runs of as many keys as a statement binds, else a page by its keys alone.
    int readFromCursor(int index, bool alongOne = false) const;
    // Reads up to `limit` rows on from the open statement, going on to the seek's next statements.
    Page readOn(int limit) const;
    bool cursorAt(int index) const;
    void keep(int index, Page&& page) const;
    void releaseCursor() const;
    // A read for the grid met a busy file: the model holds off, and says so when it did not yet.
    void failed(bool readingOn) const;
    // The rows of a list without a leading table moved under it (see ChangedUnder).
    void changedUnder() const;
    void throwIfChanged() const;
    // Which fields identify a row of a list without a leading table, and their values in `row`.
    QList<int> identityFields() const;
    static QList<dao::Value> identityOf(const QList<dao::Value>& row, const QList<int>& fields);
    // Whether page `index` just read holds the rows it held when it was read before (rows added
    // after the last row of a short page aside), remembering them where it was not read before.
    bool sameRowsAsBefore(int index, const Page& page) const;
    void forget();
    void grow(int rows);
    // The list ends at `total` rows: rows past it go, rows up to it are added, and it is complete.
    void endAt(int total);
    std::unique_ptr<dao::Recordset> open(const QString& sql, const dao::Params& params,
                                          dao::RecordsetType type = dao::RecordsetType::ForwardOnly) const;

    std::shared_ptr<dao::Database> db_;
    QString sql_, order_, keyOrder_;
    std::optional<TabelaWiodaca> leading_;
    // The pages sought among the leading table's first rows; -1 until the key query's plan is known.
    mutable int firstRowsPages_ = -1;
    static constexpr qint64 kUncounted = -2;
    mutable qint64 tableRows_ = kUncounted;
    dao::Params params_;
    QList<ColumnDef> columns_;
    mutable QStringList fields_;
    int rows_ = 0;
    bool complete_ = true;
    int pageSize_ = 200;
    int maxPages_ = 16;
    mutable std::unordered_map<int, Page> pages_;
    // The keys of every page read since the last requery, also of the pages let go.
    mutable std::unordered_map<int, std::vector<qint64>> keys_;
    mutable quint64 clock_ = 0;
    mutable int lastKept_ = -1;  // the page read last
    mutable std::unique_ptr<dao::Recordset> cursor_;  // reads on from row cursorRow_
    mutable qint64 cursorRow_ = 0;
    mutable qint64 cursorEnd_ = std::numeric_limits<qint64>::max();           // the row after its last, when it reads rows by their keys
    mutable std::vector<Zapytanie> stages_;  // the seek's statements after the open one
    mutable std::optional<int> sorted_;  // see sorting
    mutable qint64 knownRows_ = -1;  // every row's key is known up to this count: the list's end
    mutable std::vector<int> goneRows_;  // rows found gone, still shown (see dropGone, trimToKnown)
    // Without a leading table: the identifying values of every row read, by page, as first read.
    mutable std::unordered_map<int, std::vector<QList<dao::Value>>> identities_;
    mutable bool changed_ = false;  // see ChangedUnder
    int gapAt_ = -1;                 // see GapAt
    qint64 expected_ = -1;           // see ExpectedRows
    mutable bool held_ = false;      // see Held
    mutable bool drawing_ = false;   // a read for the grid's cells (data)
    mutable QTimer cursorIdle_;
    std::unique_ptr<OrderReader> reader_;
    std::unique_ptr<OrderReader> apart_;  // the end, or a page's keys, read apart (StartEnd, ReadOnApart)
    int apartPage_ = -1;                  // which page's keys; -1: the end
    quint64 apartRuns_ = 0;               // reads apart started, to tell one from the next
    quint64 resets_ = 0;                  // times the list forgot its rows (a refresh, another source)
    bool readOnApart_ = false;
    int apartAwaited_ = 0;  // waits for a page read apart (awaitApart): its failure is the waiter's
    int orderAwaited_ = 0;  // waits for the order (awaitOrderTurning): its length comes with it
    mutable int reading_ = 0;                      // reads on the stack (see ReadGuard)
    int waiting_ = 0;                              // of them, those at a wait of the model's own (AtWait)
    std::vector<std::function<void()>> arrived_;  // held until they return
    bool arrivedPosted_ = false;                   // takeArrived is queued
    mutable bool repaintAfter_ = false;            // a cell not held was asked for meanwhile
    quint64 orderRuns_ = 0;                        // readers of the order started, to tell one from the next
    std::optional<OrderReader::Order> orderIn_;    // the order come in while a read was under way
};

}  // namespace lists
