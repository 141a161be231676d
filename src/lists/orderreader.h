// The whole order of a list read on a thread of its own while the grid shows the list's first page:
// the leading table's key of every row in the list's order, or the number of rows of a list without
// such a table. The thread reads through a connection of its own (the walk for the rows the list's
// joins drop through a second one, on a thread beside it joined before the read ends), in short
// statements (ReadOrder), none of which holds the file much longer than the list's first page does,
// and another user's save between two of them never begins the reading again; the order reaches the list on
// the list's thread, or at once where the list waits for it, and the keys read so far the list may
// take before (KeysRead). A reader is stopped and its thread joined when its list lets it go (a
// refresh, another order, the list closed), and at the program's end; the close of the company's
// file stops it too (dao::OpenReader).
#pragma once

#include "lists/filter.h"

#include "platform/dao/reader.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace lists {

// A part of the order as it is read: its keys, its place in the order (0: a reading begins again)
// and whether it is the last (see ReadOrder).
using OrderPart = std::function<void(qint64 first, const std::vector<qint64>& keys, bool last)>;
// Opens a second connection to the file a read reads, stopped by the stop it is given.
using OpenBeside = std::function<std::shared_ptr<dao::Database>(std::shared_ptr<dao::ReaderStop>)>;

class OrderReader {
public:
    struct Order {
        std::vector<qint64> keys;  // read with keys: each row's key, in the order
        qint64 rows = -1;          // -1: the order could not be read
        bool toEnd = true;         // of another read (Job): whether its keys reach as far as the rows do
    };
    // How the order is read. Along an index each statement reads on after the last row the one
    // before read, by the values of its sort terms (keyset reading), for a short while (see
    // ReadOrder): the statements together hold every row once, each at the cost of its own rows.
    // Where the engine sorts every row (no index gives the order), the order is read in the one
    // statement that sorts it, stepped through to its end: the sort is its cost, the rows after it
    // come at once, and another statement would sort every row again.
    struct Plan {
        QString with;           // a WITH clause every statement begins with, or empty
        QString from;           // " FROM ... WHERE ...": the rows, in the scope of `terms` and `key`
        dao::Params params;     // of `with` and `from`
        QStringList terms;      // the sort terms' expressions, in order; together they tell every row apart
        QList<bool> descending;
        QString key;            // each row's key; empty: the rows are counted only
        int rows = 200;         // the list's page: along an index a statement reads a few pages at most
        // Where every condition of the list is its leading table's own: " FROM table WHERE ...",
        // the table alone under them. When the engine sorts every row for the order (the planner
        // says so of the first statement), the order is sought among the table's own rows, sorted
        // alone, as the list's first page is; where an index of the table holds the terms and the
        // key (the planner reads the table alone from it), the order is read along that index
        // alone. The rows `from` lacks (dropped by its joins) are then left out, its keys walked
        // in short statements.
        QString alone;
        dao::Params aloneParams;
    };

    // Reads the order of `plan` from the file `path`. `done` runs on `receiver`'s thread with the
    // order read, unless it was waited for or the reader was let go first.
    OrderReader(const QString& path, Plan plan, QObject* receiver, std::function<void(Order)> done);
    // Another read of the list's that would hold its window (its end, sorting every row), run the
    // same way instead of the order: on a thread and a connection of its own, stopped and joined
    // with its list; `part` gives what KeysRead gives. A DaoError, or anything else thrown, leaves
    // it unread, as does a thread not to be had.
    using Job = std::function<Order(dao::Database& db, const dao::ReaderStop& stop, const OrderPart& part)>;
    OrderReader(const QString& path, Job job, QObject* receiver, std::function<void(Order)> done);
    // Stops the read and waits for its thread; `done` is not called after this.
    ~OrderReader();
    OrderReader(const OrderReader&) = delete;
    OrderReader& operator=(const OrderReader&) = delete;

    // Waits for the order and gives it; `done` is then not called.
    Order Wait();
    // The user waits for the read from now on: a file another connection holds ends it, unread,
    // once held longer than another user's save holds it (kAwaitedBusyMs), rather than after the
    // wait of a read nobody waits for; the list then reads at once, where the wait is shown and
    // the busy file told.
    static constexpr int kAwaitedBusyMs = 250;
    void Awaited();
    // Whether the read has ended (Wait then returns at once); its `done` may still be to come, or,
    // stopped by the file's close, never come.
    bool Finished() const;
    // Up to `most` keys of the order from place `first` on, of those read so far (the list may take
    // them before the whole order is in); `whole` tells whether the order was read to its end.
    std::vector<qint64> KeysRead(qint64 first, qint64 most, bool& whole) const;

    // The readers' threads running in the program (started and not ended); the walks a reader
    // makes beside its order's read on threads of their own (see ReadOrder), which it joins before
    // it ends, are counted apart.
    static int Running();
    static int RunningBeside();

    // For tests, as they are when a read begins (its thread reads them only then): `rows`, where
    // not 0, ends each statement of an order's read after that many rows; `clock`, where given,
    // is the time its statements are timed by.
    // Called on the reading thread: `holding` while a statement of the read holds the
    // file (its first row read), with what stops that reader; `between` after each statement, the
    // file not held; `published` after each part of the order was put where KeysRead gives it;
    // `ending` while a statement of a list's end read apart (a Job) holds the file.
    // On the thread of a walk beside the order's read (see ReadOrder), `beside` with 0 once its
    // connection took the file's version, with 1, 2, ... after each of its statements, the file
    // not held by it, and with -1 once it looked at the version a last time; none of the others.
    // On the order's own thread, `beside` with -2 as the order, read, begins to await that walk.
    struct TestHooks {
        std::function<void(const dao::ReaderStop&)> holding;
        std::function<void()> between;
        std::function<void(const dao::ReaderStop&)> published;
        std::function<void(const dao::ReaderStop&)> ending;
        std::function<void(int step)> beside;
        int rows = 0;
        std::function<std::chrono::steady_clock::time_point()> clock;
    };
    static TestHooks& Hooks();

    // The reader's thread and what it read, shared with the thread and the program's list of readers.
    struct State;

private:
    std::shared_ptr<State> state_;
};

// " ORDER BY " and the plan's sort terms with their directions.
QString OrderBy(const OrderReader::Plan& plan);

// The conditions that hold the rows after a row of an order whose sort `terms` (expressions, with
// their directions) have the row's values: one for each term from the last to the first, the terms
// before it equal to the row's and its own beyond it (Null is the least value), so that each
// condition's rows come in the order after the one before's. `isNull` tells the row's Null values,
// `value(i)` gives term i's value as SQL with its parameters.
std::vector<Zapytanie> SeekAfter(const QStringList& terms, const QList<bool>& descending, const QList<bool>& isNull,
                                 const std::function<Zapytanie(int term)>& value);

// Reads the order of `plan` through `db` on the calling thread: along an index in short
// statements, none of which holds the file much longer than the list's first page does; where no
// index gives it, in the one statement that sorts it, which holds the file about as long as the
// first page's own sort (see Plan). Another user's change between
// two of them (the file's version moved) does not begin the reading again: the keys read are kept
// and the reading goes on after the last row read; a row read again there (it moved on) keeps only
// its later place. Where the file moved meanwhile, the keys are checked once at the end against the
// list's rows as they are then, walked in short statements along an index of the leading table
// where one serves (as the walk for the rows the joins drop goes), else along the key; a row the
// walk missed (moved behind it meanwhile) is looked up by its key, and one never read is found by
// a walk of the leading table's keys along the key. The rows gone leave the order, the rows it
// lacks (added, or moved among those read) come in at their places; a list without keys is
// counted in one statement instead. More rows lacking than can be placed one by one read the order
// once more from its start; a second time, a statement failing or `stop` set leave the order
// unread (rows -1). `part` is given the keys
// as they are read, with the place from which they replace those given before and whether they
// are the last; an order left unread gives nothing from place 0, so that none of its keys stays
// given.
// Where the order is read from the leading table alone (sorted, or along an index of it), `beside`,
// where given, opens a second connection to the file on which the walk for the rows the joins drop
// is made, on a thread of its own, while the order is read (the parts read meanwhile wait for its
// keys): the order then costs the longer of the two rather than both. The walk's statements are
// short, as the order's along an index are, and beside a sort the two threads do not take one lock
// of the engine's by turns (it keeps no count of its memory). The
// walk's keys serve only as one state of the file with the order's read (neither connection saw
// it move between the walk's first look and the order's look after it); otherwise, or where the
// second connection fails (busy, not opened), the walk goes as without it; but where it gave up on
// a file another user holds while the user waits for the order (the reader awaited), the order is
// left unread at once rather than wait for that file again. `stop` stops both; the thread is joined
// before ReadOrder returns.
OrderReader::Order ReadOrder(dao::Database& db, const OrderReader::Plan& plan, const dao::ReaderStop& stop,
                             const OrderPart& part = {}, const OpenBeside& beside = {});

}  // namespace lists
