// The thread that reads a list's order: one per list, stopped and joined when the list lets it go,
// when the company's file closes and when the program ends.
#include "listtest.h"

#include "core/database.h"
#include "lists/orderreader.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using liststest::ListTest;

// Each reader, once a statement of its read holds the file, waits there until it is stopped or the
// test lets it go on: a read caught in the middle, whatever the machine's speed.
class Caught {
public:
    Caught() {
        lists::OrderReader::Hooks().holding = [this](const dao::ReaderStop& stop) {
            ++holding;
            while (!stop.stopped && !letGo) std::this_thread::yield();
        };
    }
    ~Caught() {
        letGo = true;
        lists::OrderReader::Hooks().holding = nullptr;
    }
    void waitForOne() const {
        while (holding == 0) std::this_thread::yield();
    }
    std::atomic<int> holding{0};
    std::atomic<bool> letGo{false};
};

class OrderReaderTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Goods(2000);
        model_.SetPageSize(50);
    }
    void open() {
        model_.SetRecordSource(db_, QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1"), {},
                               QStringLiteral("2, 1"), QStringLiteral("1"));
        model_.Requery();
    }
    lists::ListModel model_;
};

// A list refreshed again and again while its order is read: each refresh stops the reader before
// and waits for its thread, so one reader runs, and none once the list is gone.
TEST_F(OrderReaderTest, RefreshesInARowLeaveOneReaderRunning) {
    Caught caught;
    open();
    for (int i = 0; i < 8; ++i) {
        caught.waitForOne();
        caught.holding = 0;
        model_.Requery();
    }
    caught.waitForOne();
    EXPECT_EQ(lists::OrderReader::Running(), 1);
    model_.Clear();
    EXPECT_EQ(lists::OrderReader::Running(), 0);
}

// The order's statements end amid rows equal in every term the list is sorted by, its key fields
// too (seven names among 2000 rows, or one value in all of them): each row is read once all the
// same, its leading table's key telling it from the others, through the list's query (along an
// index) or along the table's own expression (sorted whole, the first page sought among the
// table's first rows).
TEST_F(OrderReaderTest, RowsEqualInTheWholeOrderAreEachReadOnce) {
    const QString select = QStringLiteral(
        "SELECT ind, nazwa, kwota, substr(nazwa, 1, 5) AS poczatek, towary.nazwa FROM towary WHERE 1 = 1");
    const struct {
        const char* order;
        const char* key;
    } cases[] = {{"2", "2"}, {"length(towary.nazwa) DESC", "5"}};
    db_->Execute(QStringLiteral("CREATE INDEX ix_towary_nazwa ON towary (nazwa)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        model_.SetRecordSource(db_, select, {}, QString::fromLatin1(c.order), QString::fromLatin1(c.key));
        model_.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
        model_.Requery();
        ASSERT_TRUE(model_.ReadingOrder());
        model_.AwaitOrder();
        EXPECT_TRUE(model_.Complete());
        EXPECT_EQ(model_.rowCount(), 2000);
        QSet<int> shown;
        for (int row = 0; row < model_.rowCount(); ++row) shown.insert(model_.Value(row, 0).toInt());
        EXPECT_EQ(shown.size(), 2000);
    }
}

// Values another program stored that the columns' types read otherwise than they are stored (a
// yes stored as 1 read as -1, a date with minutes only, half a number in a whole-number column),
// most rows equal in each, so that the order's statements and the pages read on end amid them:
// each row is read once all the same, in the order and reading on before it, sorted or along an
// index. (The last page is short: a list of whole pages meets the fault below.)
TEST_F(OrderReaderTest, ValuesReadOtherwiseThanStoredAreEachReadOnce) {
    db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 2000"));
    db_->Execute(QStringLiteral("ALTER TABLE towary ADD COLUMN aktywny BOOLEAN"));
    db_->Execute(QStringLiteral("ALTER TABLE towary ADD COLUMN wystawiony DATE"));
    db_->Execute(QStringLiteral("UPDATE towary SET aktywny = CASE ind % 10 WHEN 0 THEN 0 WHEN 1 THEN -1 ELSE 1 END, "
                                "wystawiony = CASE WHEN ind % 10 = 0 THEN '2024-01-05' ELSE '2024-01-05 10:00' END, "
                                "zaplacony = CASE WHEN ind % 10 = 0 THEN 0 ELSE 0.5 END"));
    const QString select = QStringLiteral("SELECT ind, nazwa, aktywny, wystawiony, zaplacony FROM towary WHERE 1 = 1");
    for (const bool indexed : {false, true}) {
        if (indexed)
            for (const char* c : {"aktywny", "wystawiony", "zaplacony"})
                db_->Execute(QStringLiteral("CREATE INDEX ix_%1 ON towary (%1)").arg(QLatin1String(c)));
        for (const char* order : {"3", "4 DESC", "5", "3, 4"}) {
            for (const bool inOrder : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(QLatin1String(order), indexed ? "indexed" : "sorted", inOrder ? "the order read" : "read on")
                                 .toStdString());
                std::optional<liststest::HeldReaders> held;
                if (!inOrder) held.emplace(liststest::HeldReaders::BeforeAnyPart);
                model_.SetRecordSource(db_, select, {}, QString::fromLatin1(order), QStringLiteral("1"));
                model_.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
                model_.Requery();
                if (inOrder) {
                    model_.AwaitOrder();
                    EXPECT_TRUE(model_.Complete());
                } else {
                    while (model_.ReadMore()) {
                    }
                }
                QSet<int> shown, twice;
                for (int row = 0; row < model_.rowCount(); ++row) {
                    const int ind = model_.Value(row, 0).toInt();
                    if (shown.contains(ind)) twice.insert(ind);
                    shown.insert(ind);
                }
                EXPECT_EQ(shown.size(), 1999) << "rows lost";
                EXPECT_EQ(twice.size(), 0) << "rows shown twice";
                EXPECT_EQ(model_.rowCount(), 1999);
                model_.Clear();
            }
        }
    }
}

// A list of whole pages (2000 rows, 50 a page) in an order no index gives, read on to its end
// before its order's reader has any of its keys (Znajdź finding nothing, a neighbour at the end, the
// view at the bottom): the end is reached, with the reader still held. The empty page past the last,
// read apart, ends the list; reading on from it would read it apart again, in a wait nested in the
// last, without end. The reader is let go once the event loop turns a megabyte of stack deeper than
// the test, so such a fault fails the test rather than crashing it.
TEST_F(OrderReaderTest, AListOfWholePagesReadOnToItsEndBeforeItsOrderEndsThere) {
    const QString select = QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1");
    for (const char* order : {"2", "3 DESC"}) {
        SCOPED_TRACE(order);
        liststest::HeldReaders held(liststest::HeldReaders::BeforeAnyPart);
        bool letGo = false;
        const char here = 0;
        const auto depth = [&here] {
            const char there = 0;
            return std::uintptr_t(&here) - std::uintptr_t(&there);
        };
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!letGo && depth() > (std::uintptr_t(1) << 20)) {
                letGo = true;
                held.Release();
            }
        });
        turn.start(0);
        model_.SetRecordSource(db_, select, {}, QString::fromLatin1(order), QStringLiteral("1"));
        model_.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
        model_.Requery();
        while (model_.ReadMore()) {
        }
        EXPECT_FALSE(letGo) << "the end was reached only once the order came";
        EXPECT_EQ(model_.rowCount(), 2000);
        model_.Clear();
    }
}

// The company closes while a reader holds the file in the middle of its read: the close stops it,
// and once it returns another connection takes the file whole at once.
TEST_F(OrderReaderTest, ClosingTheCompanyDuringAReadFreesTheFileAtOnce) {
    Caught caught;
    open();
    caught.waitForOne();
    const QString path = db_->Name();
    session::UstawBaze({.BazaDanych = db_, .BazaPolaczona = true});
    core::BaseDisconnect();
    testsupport::DlugaOperacja whole(path);
    EXPECT_TRUE(whole.trzyma());
    whole.koniec();
    caught.letGo = true;  // with the close's stop undone, the reader still ends
    model_.Clear();
    EXPECT_EQ(lists::OrderReader::Running(), 0);
}

// The child: an encrypted company open, a list whose window is never deleted (as the program's are
// at its end) in the middle of reading its order, and the program ending, by exit() or by
// returning from main. What an exit handler registered before any reader sees: no reader running.
TEST(ListsChild, EndsDuringARead) {
    const QString path = testsupport::ChildFile();
    if (path.isEmpty()) GTEST_SKIP() << "only run as the second process of the program end's test";
    std::atexit([] {
        std::printf("readers running at the end: %d\n", lists::OrderReader::Running());
        std::fflush(stdout);
    });
    auto db = dao::DBEngine::CreateWorkspace(QStringLiteral("firma"))->OpenDatabase(path, {false, false, testsupport::ChildPassword()});
    new std::shared_ptr<dao::Database>(db);  // held to the end, as the program's company is
    std::atomic<bool> holding{false};
    lists::OrderReader::Hooks().holding = [&holding](const dao::ReaderStop& stop) {
        holding = true;
        while (!stop.stopped) std::this_thread::yield();
    };
    auto* list = new lists::ListModel;
    list->SetPageSize(50);
    list->SetRecordSource(db, QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1"), {}, QStringLiteral("2, 1"),
                          QStringLiteral("1"));
    list->Requery();
    while (!holding) std::this_thread::yield();
    if (qEnvironmentVariable("ZELMOR_CHILD_END") == QLatin1String("exit")) std::exit(0);
}

TEST_F(OrderReaderTest, TheProgramEndingDuringAReadOnAnEncryptedCompanyExitsCleanly) {
    const QString path = dir_.file(QStringLiteral("tajna.db"));
    {
        auto db = dao::DBEngine::CreateDatabase(path, QStringLiteral("tajne"));
        liststest::CreateGoods(*db, 2000);
    }
    for (int run = 0; run < 6; ++run) {
        const QString end = run % 2 == 0 ? QStringLiteral("exit") : QStringLiteral("return");
        SCOPED_TRACE(end.toStdString() + " " + std::to_string(run));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELMOR_CHILD_FILE"), path);
        env.insert(QStringLiteral("ZELMOR_CHILD_PASSWORD"), QStringLiteral("tajne"));
        env.insert(QStringLiteral("ZELMOR_CHILD_END"), end);
        // Freed memory filled with a pattern: a look into what the end destroyed fails for sure.
        env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ListsChild.EndsDuringARead")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(child.readAllStandardOutput().contains("readers running at the end: 0"));
    }
}

}  // namespace

// A walk of the list's keys along an index whose first column the condition holds equal, over a
// join that drops a fifth of the rows and marks equal but for their case (one value to the
// collation): the rows of the order as the engine sorts them, and as the reader gave them.
namespace {

struct JoinedWalk {
    std::vector<qint64> expected;
    lists::OrderReader::Order order;
};

// Each good's group (its number modulo 3) and mark (a letter, upper or lower case in turn), and the
// codes the marks join (20 letters: a fifth of the marks have none).
void fillGroupsAndCodes(dao::Database& db) {
    db.Execute(QStringLiteral("UPDATE towary SET grupa = ind % 3, "
                              "znak = char(CASE ind % 2 WHEN 0 THEN 97 ELSE 65 END + ind % 25)"));
    db.Execute(QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM z WHERE i < 19) "
                              "INSERT INTO kody SELECT char(97 + i) FROM z"));
}

// The goods' group and mark under an index `index` on (group, mark), the codes' table, both filled.
void groupsAndCodes(dao::Database& db, const QString& index = QStringLiteral("ix_towary_grupa_znak")) {
    db.Execute(QStringLiteral("ALTER TABLE towary ADD COLUMN grupa INTEGER"));
    db.Execute(QStringLiteral("ALTER TABLE towary ADD COLUMN znak TEXT COLLATE PLCI"));
    db.Execute(QStringLiteral("CREATE INDEX \"%1\" ON towary (grupa, znak)").arg(QString(index).replace(QStringLiteral("\""), QStringLiteral("\"\""))));
    db.Execute(QStringLiteral("CREATE TABLE kody (kod TEXT COLLATE PLCI PRIMARY KEY)"));
    fillGroupsAndCodes(db);
}

// The order of the goods of group 1 that have a code, by `terms` (each ascending unless `descending`)
// and then the key, a statement every two rows; the group's goods alone under their condition.
lists::OrderReader::Plan joinedPlan(const QStringList& terms, bool descending) {
    lists::OrderReader::Plan plan;
    plan.from = QStringLiteral(" FROM towary INNER JOIN kody ON towary.znak = kody.kod WHERE towary.grupa = ?");
    plan.params = {1};
    plan.terms = terms;
    plan.terms << QStringLiteral("towary.rowid");
    plan.descending = QList<bool>(terms.size(), descending);
    plan.descending << false;
    plan.key = QStringLiteral("towary.rowid");
    plan.rows = 2;
    plan.alone = QStringLiteral(" FROM towary WHERE towary.grupa = ?");
    plan.aloneParams = {1};
    return plan;
}

// The keys of `plan`'s rows as the engine orders them in one statement.
std::vector<qint64> engineOrder(dao::Database& db, const lists::OrderReader::Plan& plan) {
    std::vector<qint64> keys;
    auto rs = db.OpenRecordset(plan.with + QStringLiteral("SELECT ") + plan.key + plan.from + lists::OrderBy(plan),
                               dao::RecordsetType::ForwardOnly, plan.params);
    for (; !rs->IsEOF(); rs->MoveNext()) keys.push_back(rs->Get(0).toLongLong());
    rs->Close();
    return keys;
}

// The order as the reader reads it, and the parts it gave on the way put together.
struct ReadWithParts {
    lists::OrderReader::Order order;
    std::vector<qint64> given;
    bool last = false;  // the last part said it was the whole order
};
ReadWithParts readWithParts(dao::Database& db, const lists::OrderReader::Plan& plan) {
    ReadWithParts read;
    dao::ReaderStop stop;
    read.order = lists::ReadOrder(db, plan, stop, [&](qint64 first, const std::vector<qint64>& keys, bool whole) {
        read.given.resize(size_t(first));
        read.given.insert(read.given.end(), keys.begin(), keys.end());
        read.last = whole;
    });
    return read;
}

// The two ways an order the join thins is read: sorted by the engine among the table's own rows,
// and along an index of the table alone.
struct JoinedOrder {
    const char* order;
    QStringList terms;
    bool descending;
};
const JoinedOrder kJoinedOrders[] = {{"sorted", {QStringLiteral("towary.kwota")}, true},
                                     {"along an index alone", {QStringLiteral("towary.znak")}, false}};
// The orders whose walk for the rows the joins drop is made beside the order's read: each.
const auto& kBesideOrders = kJoinedOrders;

// Another user of the company, with a table of its own that no list reads to save to.
std::shared_ptr<dao::Database> anotherUser(dao::Database& db) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db.Name(), {});
    inny->Execute(QStringLiteral("CREATE TABLE zapisy (x INTEGER)"));
    return inny;
}
void saveOwn(dao::Database& inny) { inny.Execute(QStringLiteral("INSERT INTO zapisy (x) VALUES (1)")); }

// The statements a read of `plan` makes where the other user saves after its first alone (so
// that the check at the end follows the reading).
int statementsWithASaveAtTheFirst(dao::Database& db, dao::Database& inny, const lists::OrderReader::Plan& plan) {
    int statements = 0;
    lists::OrderReader::Hooks().between = [&] {
        if (++statements == 1) saveOwn(inny);
    };
    (void)readWithParts(db, plan);
    lists::OrderReader::Hooks().between = nullptr;
    return statements;
}

JoinedWalk walkAlongIndex(dao::Database& db, const QString& index) {
    groupsAndCodes(db, index);
    const lists::OrderReader::Plan plan = joinedPlan({QStringLiteral("towary.kwota")}, true);
    JoinedWalk walk;
    walk.expected = engineOrder(db, plan);
    lists::OrderReader::Hooks().rows = 2;
    dao::ReaderStop stop;
    walk.order = lists::ReadOrder(db, plan, stop);
    lists::OrderReader::Hooks().rows = 0;
    return walk;
}

}  // namespace

// An order sorted among the leading table's own rows leaves out the rows the list's join drops,
// found by walking the list's keys along an index whose first column its condition holds equal,
// over marks equal but for their case (one value to the collation), a statement every two rows:
// the list's rows each once in the order, none the join drops, none of another group.
TEST_F(OrderReaderTest, TheRowsAJoinDropsAreLeftOutWalkedAlongAnIndexOfTheConditions) {
    const JoinedWalk walk = walkAlongIndex(*db_, QStringLiteral("ix_towary_grupa_kod"));
    ASSERT_GT(walk.expected.size(), size_t(500));  // of the group's 667, the join dropping a fifth
    EXPECT_EQ(walk.order.rows, qint64(walk.expected.size()));
    EXPECT_EQ(walk.order.keys, walk.expected);
}

// The same walk along an index the file's schema names with a quote, an apostrophe, a bracket or
// a space: its name is the file's, not SQL, and the order comes whole and right all the same.
TEST_F(OrderReaderTest, AnIndexNamedWithQuotesOrSpacesIsWalkedAlongAllTheSame) {
    for (const QString& index : {QStringLiteral("ix \"towary\" grupa"), QStringLiteral("ix'grupa]"),
                                QStringLiteral("ix\"); DROP TABLE kody; --")}) {
        SCOPED_TRACE(index.toStdString());
        db_->Execute(QStringLiteral("DROP TABLE IF EXISTS kody"));
        db_->Execute(QStringLiteral("DROP TABLE towary"));
        Goods(2000);
        const JoinedWalk walk = walkAlongIndex(*db_, index);
        ASSERT_GT(walk.expected.size(), size_t(500));
        EXPECT_EQ(walk.order.rows, qint64(walk.expected.size()));
        EXPECT_EQ(walk.order.keys, walk.expected);
    }
}

// An order an index of the leading table holds (its terms and the key, the conditions' column
// first) is read from that index alone; the rows the list's join drops are left out by the walk.
// Values equal but for case under the Polish comparison, a statement every two rows.
TEST_F(OrderReaderTest, AnOrderAnIndexOfTheTableHoldsIsReadFromItAloneWithoutTheRowsAJoinDrops) {
    groupsAndCodes(*db_);
    // The order with and without the column the conditions hold equal.
    for (const QStringList& terms : {QStringList{QStringLiteral("towary.znak")},
                                     QStringList{QStringLiteral("towary.grupa"), QStringLiteral("towary.znak")}}) {
        SCOPED_TRACE(qPrintable(terms.join(QStringLiteral(", "))));
        const lists::OrderReader::Plan plan = joinedPlan(terms, false);
        // The table alone is read from the index: no row of the table, no sort.
        {
            auto rs = db_->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN SELECT towary.rowid") + plan.alone + lists::OrderBy(plan) +
                                             QStringLiteral(" LIMIT 2"),
                                         dao::RecordsetType::ForwardOnly, plan.aloneParams);
            QString detail;
            for (; !rs->IsEOF(); rs->MoveNext()) detail += rs->Get(QStringLiteral("detail")).toString() + QLatin1Char(';');
            rs->Close();
            ASSERT_TRUE(detail.contains(QLatin1String("COVERING INDEX ix_towary_grupa_znak"))) << qPrintable(detail);
            ASSERT_FALSE(detail.contains(QLatin1String("TEMP B-TREE"))) << qPrintable(detail);
        }
        const std::vector<qint64> expected = engineOrder(*db_, plan);
        ASSERT_GT(expected.size(), size_t(500));  // of the group's 667, the join dropping a fifth
        lists::OrderReader::Hooks().rows = 2;
        const ReadWithParts read = readWithParts(*db_, plan);
        lists::OrderReader::Hooks().rows = 0;
        EXPECT_EQ(read.order.rows, qint64(expected.size()));
        EXPECT_EQ(read.order.keys, expected);
        // The parts given on the way are the order's too.
        EXPECT_TRUE(read.last);
        EXPECT_EQ(read.given, expected);
    }
}

// Another user's save (to a table of its own) before the walk for the rows a join drops, during
// it or at every statement: the walk is left, and the check at the end leaves those rows out. The
// order is the list's whole order either way, sorted by the engine or read along an index alone.
TEST_F(OrderReaderTest, AnotherUsersSaveBeforeOrDuringTheWalkLeavesOutTheRowsAJoinDropsAllTheSame) {
    groupsAndCodes(*db_);
    auto inny = anotherUser(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    lists::OrderReader::Hooks().rows = 2;
    // The statement after which the other user saves (1: the first, before the walk; -1: after each).
    for (const auto& o : kJoinedOrders) {
        for (const int saveAfter : {0, 1, 40, -1}) {
            SCOPED_TRACE(QStringLiteral("%1, a save after statement %2").arg(QLatin1String(o.order)).arg(saveAfter).toStdString());
            const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
            const std::vector<qint64> expected = engineOrder(*db_, plan);
            int statements = 0;
            lists::OrderReader::Hooks().between = [&] {
                ++statements;
                if (statements == saveAfter || saveAfter < 0) saveOwn(*inny);
            };
            const ReadWithParts read = readWithParts(*db_, plan);
            lists::OrderReader::Hooks().between = nullptr;
            ASSERT_GT(statements, 40);
            EXPECT_EQ(read.order.rows, qint64(expected.size()));
            EXPECT_EQ(read.order.keys, expected);
            EXPECT_TRUE(read.last);
            EXPECT_EQ(read.given, expected);
        }
    }
}

// The order read while another user edits the rows it reads: the joined row of read rows deleted
// (they leave the list), a joined row added (rows read and left out come in), a row's sort value
// changed (it moves), a row deleted and one added, each before the walk for the rows the join drops
// (after the first statement), during it, and near the order's end. Sort values changed in ways a
// reader could miss: in their kind alone (a text, the same bytes, an empty text, empty bytes, Null),
// in case or a trailing space, past a number's 15th digit, in a byte that is not UTF-8 (stored junk,
// some of it there from the start), to a very long text, or moved from one term to the next. Read
// along an index of the leading table alone or sorted by the engine, with the join read apart or
// without one, and through a WITH clause as a list's own query is. The order is the list's as it
// stands after the read: each row once, none the join drops, none gone; a read that would go on
// without end (seeking after a value other than the one stored) is ended, unread.
TEST_F(OrderReaderTest, AnotherUsersEditsOfTheTableOrItsJoinDuringAnOrdersReadLeaveTheListsOrder) {
    groupsAndCodes(*db_);
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const struct {
        const char* edit;
        QString sql;
    } edits[] = {
        {"a joined row deleted", QStringLiteral("DELETE FROM kody WHERE kod = 'c'")},
        {"a joined row added", QStringLiteral("INSERT INTO kody (kod) VALUES ('u')")},
        {"a row moved to the order's start", QStringLiteral("UPDATE towary SET znak = 'a' WHERE ind = 1990")},
        {"a row moved to the order's end", QStringLiteral("UPDATE towary SET znak = 't' WHERE ind = 4")},
        {"a row moved out of the join", QStringLiteral("UPDATE towary SET znak = 'z' WHERE ind = 1000")},
        {"a row deleted", QStringLiteral("DELETE FROM towary WHERE ind = 997")},
        {"a row added", QStringLiteral("INSERT INTO towary (ind, grupa, znak, kwota) VALUES (5000, 1, 'k', 1)")},
        {"a row added the join drops", QStringLiteral("INSERT INTO towary (ind, grupa, znak, kwota) VALUES (5001, 1, 'x', 1)")},
        {"a row's mark emptied", QStringLiteral("UPDATE towary SET znak = NULL WHERE ind = 1000")},
        {"a row's group emptied", QStringLiteral("UPDATE towary SET grupa = NULL WHERE ind = 1000")},
        {"a row's mark changed in case alone", QStringLiteral("UPDATE towary SET znak = 'A' WHERE ind = 1000")},
        {"a row's mark set to a Polish letter", QStringLiteral("UPDATE towary SET znak = 'ą' WHERE ind = 1000")},
        {"a row's key reused", QStringLiteral("REPLACE INTO towary (ind, grupa, znak, kwota) VALUES (1999, 1, 'b', 7)")},
        {"a row's mark given a trailing space", QStringLiteral("UPDATE towary SET znak = 'k ' WHERE ind = 1000")},
        {"a row's mark set to the same bytes, not a text", QStringLiteral("UPDATE towary SET znak = x'6b' WHERE ind = 1000")},
        {"a row's mark of bytes set to their text", QStringLiteral("UPDATE towary SET znak = 'k' WHERE ind = 1006")},
        {"a row's empty mark set to empty bytes", QStringLiteral("UPDATE towary SET znak = x'' WHERE ind = 1009")},
        {"a row's empty mark set to Null", QStringLiteral("UPDATE towary SET znak = NULL WHERE ind = 1009")},
        {"a row's mark set to junk", QStringLiteral("UPDATE towary SET znak = CAST(x'6bff' AS TEXT) WHERE ind = 1000")},
        {"a row's junk changed in a byte", QStringLiteral("UPDATE towary SET znak = CAST(x'6bfe' AS TEXT) WHERE ind = 1003")},
        {"a row's mark set to a very long text",
         QStringLiteral("UPDATE towary SET znak = 'k' || replace(hex(zeroblob(40000)), '00', 'k') WHERE ind = 1000")},
        {"a row's amount changed past its 15th digit", QStringLiteral("UPDATE towary SET kwota = 100.00000000000001 WHERE ind = 994")},
        {"a row's amount set to the bytes of its digits", QStringLiteral("UPDATE towary SET kwota = x'313030' WHERE ind = 994")},
        {"a row's name moved into its mark", QStringLiteral("UPDATE towary SET znak = 'ka', nazwa = 'b' WHERE ind = 1000")},
        {"many rows' marks changed in case alone", QStringLiteral("UPDATE towary SET znak = upper(znak) WHERE ind % 5 = 0")},
    };
    // Along an index alone and sorted (a term no index gives), the join read apart or none; by two
    // terms; by an amount; through a WITH clause, its terms named as a list's are. Each with the
    // moments of the edit: the first statement, during the walk (along an index alone), near the end,
    // in statements of two rows. Then as the program reads it (a sort in the one statement that reads
    // it to its end), the edit after the first statement, where another follows it.
    struct Order {
        const char* name;
        lists::OrderReader::Plan plan;
        std::vector<int> moments = {1, 500};
        std::vector<int> whole = {1};
    };
    const auto plans = [] {
        std::vector<Order> all;
        all.push_back({"along an index alone", joinedPlan({QStringLiteral("towary.znak")}, false), {1, 40, 500}});
        all.push_back({"sorted", joinedPlan({QStringLiteral("+towary.znak")}, true)});
        all.push_back({"sorted by two terms", joinedPlan({QStringLiteral("towary.znak"), QStringLiteral("towary.nazwa")}, false)});
        all.push_back({"sorted by amount", joinedPlan({QStringLiteral("towary.kwota")}, true)});
        for (auto [name, terms] : {std::pair{"along an index, no join", QStringLiteral("towary.znak")},
                                   std::pair{"sorted, no join", QStringLiteral("towary.znak COLLATE BINARY")}}) {
            lists::OrderReader::Plan plan = joinedPlan({terms}, false);
            plan.from = plan.alone;
            plan.alone.clear();
            plan.aloneParams.clear();
            // Sorted without a join, the program reads the order in one statement: none comes after it.
            const bool one = QLatin1String(name).startsWith(QLatin1String("sorted"));
            all.push_back({name, plan, {1, 300}, one ? std::vector<int>{} : std::vector<int>{1}});
        }
        lists::OrderReader::Plan with;
        with.with = QStringLiteral("WITH q(f1, f2, x1, k) AS (SELECT towary.ind, towary.znak, towary.kwota, towary.rowid "
                                   "FROM towary INNER JOIN kody ON towary.znak = kody.kod WHERE towary.grupa = ?) ");
        with.from = QStringLiteral(" FROM q WHERE 1 = 1");
        with.params = {1};
        with.terms = {QStringLiteral("f2"), QStringLiteral("x1"), QStringLiteral("k")};
        with.descending = {false, true, false};
        with.key = QStringLiteral("k");
        with.rows = 2;
        all.push_back({"through a WITH clause", with, {1, 200}, {}});  // sorted, no join: as above
        return all;
    }();
    for (const auto& [order, plan, moments, whole] : plans) {
        for (const int rows : {2, 0}) {
            for (const auto& e : edits) {
                for (const int saveAfter : rows > 0 ? moments : whole) {
                    SCOPED_TRACE(QStringLiteral("%1: %2 after statement %3 of %4 rows")
                                     .arg(QLatin1String(order), QLatin1String(e.edit))
                                     .arg(saveAfter)
                                     .arg(rows)
                                     .toStdString());
                    db_->Execute(QStringLiteral("DELETE FROM kody"));
                    db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind > 2000"));
                    db_->Execute(QStringLiteral("INSERT OR IGNORE INTO towary (ind, kwota) VALUES (997, 1)"));
                    fillGroupsAndCodes(*db_);
                    // Values of every kind among the marks and the codes they join, junk among them,
                    // two amounts equal, names equal.
                    db_->Execute(QStringLiteral("UPDATE towary SET znak = CAST(x'6bff' AS TEXT) WHERE ind = 1003"));
                    db_->Execute(QStringLiteral("UPDATE towary SET znak = x'6b' WHERE ind = 1006"));
                    db_->Execute(QStringLiteral("UPDATE towary SET znak = '' WHERE ind = 1009"));
                    db_->Execute(QStringLiteral("UPDATE towary SET kwota = 100.0 WHERE ind IN (994, 1000)"));
                    db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'a'"));
                    db_->Execute(QStringLiteral("UPDATE towary SET znak = 'k', nazwa = 'ab' WHERE ind = 1012"));
                    db_->Execute(QStringLiteral("INSERT INTO kody (kod) VALUES (CAST(x'6bff' AS TEXT)), (CAST(x'6bfe' AS TEXT)), "
                                                "(x'6b'), (''), (x''), ('k '), ('ka')"));
                    db_->Execute(QStringLiteral("INSERT INTO kody (kod) VALUES ('k' || replace(hex(zeroblob(40000)), '00', 'k'))"));
                    lists::OrderReader::Hooks().rows = rows;
                    int statements = 0;
                    lists::OrderReader::Hooks().between = [&] {
                        if (++statements == saveAfter) inny->Execute(e.sql);
                        if (statements > 5000) throw dao::DaoError(dao::ErrInterrupted, QStringLiteral("bez końca"));
                    };
                    const ReadWithParts read = readWithParts(*db_, plan);
                    lists::OrderReader::Hooks().between = nullptr;
                    const std::vector<qint64> expected = engineOrder(*db_, plan);
                    ASSERT_GT(statements, saveAfter);
                    EXPECT_EQ(read.order.rows, qint64(expected.size()));
                    EXPECT_EQ(read.order.keys, expected);
                    EXPECT_TRUE(read.last);
                    EXPECT_EQ(read.given, expected);
                }
            }
        }
    }
}

// The check at the end of a read the file moved under (another user's save at its first
// statement) walks the list's keys along the index the walk for the rows the join drops goes, then
// the table's own rows for their sort values along an index of their own, not along the key.
// Another user's edit during either walk moving a row from ahead of it to behind it, or from
// behind it to ahead, leaves the row in the order once, at its place; in an order by the moved
// value and in one it leaves as it was.
TEST_F(OrderReaderTest, ARowMovedAlongTheIndexDuringTheCheckAtTheEndStaysInTheOrderOnce) {
    groupsAndCodes(*db_);
    auto inny = anotherUser(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    lists::OrderReader::Hooks().rows = 2;
    // Goods of group 1 with the marks 't' and 'a' (both with a code).
    const struct {
        const char* edit;
        QString sql;
    } edits[] = {{"a row moved behind the walk", QStringLiteral("UPDATE towary SET znak = 'a' WHERE ind = 94")},
                 {"a row moved ahead of the walk", QStringLiteral("UPDATE towary SET znak = 't' WHERE ind = 100")}};
    // Statements before the read's end, two rows each: halfway along the walk of the table's own
    // rows (the group's 667, its last 334 statements), or along the walk of the list's keys (the
    // 534 with a code, the 267 before).
    const struct {
        const char* walk;
        int fromEnd;
    } walks[] = {{"the table's own rows", 170}, {"the list's keys", 334 + 130}};
    for (const auto& o : kJoinedOrders) {
        const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
        const int all = statementsWithASaveAtTheFirst(*db_, *inny, plan);
        ASSERT_GT(all, 900);
        for (const auto& w : walks) {
            for (const auto& e : edits) {
                SCOPED_TRACE(QStringLiteral("%1, %2 along %3").arg(QLatin1String(o.order), QLatin1String(e.edit), QLatin1String(w.walk))
                                 .toStdString());
                db_->Execute(QStringLiteral("UPDATE towary SET znak = 't' WHERE ind = 94"));
                db_->Execute(QStringLiteral("UPDATE towary SET znak = 'a' WHERE ind = 100"));
                int statements = 0;
                lists::OrderReader::Hooks().between = [&] {
                    ++statements;
                    if (statements == 1) saveOwn(*inny);
                    if (statements == all - w.fromEnd) inny->Execute(e.sql);
                };
                const ReadWithParts read = readWithParts(*db_, plan);
                lists::OrderReader::Hooks().between = nullptr;
                const std::vector<qint64> expected = engineOrder(*db_, plan);
                ASSERT_GT(statements, all - w.fromEnd);
                EXPECT_EQ(read.order.rows, qint64(expected.size()));
                EXPECT_EQ(read.order.keys, expected);
                EXPECT_TRUE(read.last);
                EXPECT_EQ(read.given, expected);
            }
        }
    }
}

// A row another user adds during the check's walk of the list's keys, ahead of it, and then moves
// behind the walk of the table's own rows for their sort values: the first walk met it and the
// order never read it, so it comes in at its place, once.
TEST_F(OrderReaderTest, ARowAddedDuringTheCheckAndMovedBehindItsSecondWalkComesInOnce) {
    groupsAndCodes(*db_);
    auto inny = anotherUser(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    lists::OrderReader::Hooks().rows = 2;
    for (const auto& o : kJoinedOrders) {
        SCOPED_TRACE(o.order);
        db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
        const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
        const int all = statementsWithASaveAtTheFirst(*db_, *inny, plan);
        int statements = 0;
        ASSERT_GT(all, 900);
        // Halfway along the walk of the list's keys (by mark: 't' still ahead), then halfway
        // along the table's own rows (by mark: 'a' already behind).
        lists::OrderReader::Hooks().between = [&] {
            ++statements;
            if (statements == 1) saveOwn(*inny);
            if (statements == all - 334 - 130)
                inny->Execute(QStringLiteral("INSERT INTO towary (ind, nazwa, kwota, grupa, znak) VALUES (5000, 'nowy', 1.25, 1, 't')"));
            if (statements == all - 170) inny->Execute(QStringLiteral("UPDATE towary SET znak = 'a' WHERE ind = 5000"));
        };
        const ReadWithParts read = readWithParts(*db_, plan);
        lists::OrderReader::Hooks().between = nullptr;
        const std::vector<qint64> expected = engineOrder(*db_, plan);
        ASSERT_GT(statements, all - 170);
        EXPECT_EQ(std::count(read.order.keys.begin(), read.order.keys.end(), 5000), 1);
        EXPECT_EQ(read.order.keys, expected);
        EXPECT_EQ(read.given, expected);
    }
}

// A row that comes into the list behind the order's reading (the reading never meets it), ahead of
// the check's walk of the list's keys along the index, then moves behind that walk: the walk passes
// it by, yet it is in the list the whole check long, so it comes in at its place, once. A row added
// in an order sorted among the table's own rows (where the walk of the table's own rows meets it,
// or, moved ahead of that walk and behind it again, does not) and in one sorted in the list's query
// itself; a row whose mark gains a code, in the key's order.
TEST_F(OrderReaderTest, ARowTheReadingMissedAndTheCheckPassedByMovingComesInOnce) {
    groupsAndCodes(*db_);
    auto inny = anotherUser(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    lists::OrderReader::Hooks().rows = 2;
    const QString added = QStringLiteral("INSERT INTO towary (ind, nazwa, kwota, grupa, znak) VALUES (5000, 'nowy', 1000000, 1, 't')");
    // Good 70 of group 1 has the mark 'u', which no code joins.
    const QString coded = QStringLiteral("UPDATE towary SET znak = 't' WHERE ind = 70");
    // The check's statements, two rows each (the list's keys walked, then where the order was read
    // from the table alone its own rows); the row's moves, by the statements left to the end:
    // halfway along the list's keys, early along the table's own rows, halfway along them.
    const struct {
        const char* order;
        QStringList terms;
        bool alone;
        qint64 key;
        QString comes;  // halfway along the reading, behind it
        int check;
        std::vector<std::pair<int, const char*>> moves;
    } orders[] = {
        {"added, from the table alone", {QStringLiteral("towary.kwota")}, true, 5000, added, 634, {{352 + 141, "a"}}},
        {"added, from the table alone, moved along both walks", {QStringLiteral("towary.kwota")}, true, 5000, added, 634,
         {{352 + 141, "a"}, {352 - 8, "t"}, {176, "a"}}},
        {"added, in the list's query", {QStringLiteral("towary.kwota")}, false, 5000, added, 282, {{141, "a"}}},
        {"coded, by the key", {}, true, 70, coded, 282, {{141, "a"}}},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
        db_->Execute(QStringLiteral("UPDATE towary SET znak = 'u' WHERE ind = 70"));
        lists::OrderReader::Plan plan = joinedPlan(o.terms, true);
        if (!o.alone) {
            plan.alone.clear();
            plan.aloneParams.clear();
        }
        const int all = statementsWithASaveAtTheFirst(*db_, *inny, plan);
        int statements = 0;
        ASSERT_GT(all, o.check + 200);
        lists::OrderReader::Hooks().between = [&] {
            ++statements;
            if (statements == 1) saveOwn(*inny);
            if (statements == (all - o.check) / 2) inny->Execute(o.comes);
            for (const auto& [fromEnd, znak] : o.moves)
                if (statements == all - fromEnd)
                    inny->Execute(QStringLiteral("UPDATE towary SET znak = ? WHERE ind = ?"), {QString::fromLatin1(znak), o.key});
        };
        const ReadWithParts read = readWithParts(*db_, plan);
        lists::OrderReader::Hooks().between = nullptr;
        const std::vector<qint64> expected = engineOrder(*db_, plan);
        ASSERT_GT(statements, all - o.moves.back().first);
        EXPECT_EQ(std::count(read.order.keys.begin(), read.order.keys.end(), o.key), 1);
        EXPECT_EQ(read.order.keys, expected);
        EXPECT_EQ(read.given, expected);
    }
}

namespace {

// A second reader of the test's file, for the walk beside the order's read.
lists::OpenBeside besideOf(dao::Database& db) {
    const QString path = db.Name();
    return [path](std::shared_ptr<dao::ReaderStop> stop) { return dao::OpenReader(path, std::move(stop)); };
}

// The order read with the walk made beside it, and the parts given, as readWithParts.
ReadWithParts readBeside(dao::Database& db, const lists::OrderReader::Plan& plan, const lists::OpenBeside& beside,
                         const dao::ReaderStop& stop = dao::ReaderStop()) {
    ReadWithParts read;
    read.order = lists::ReadOrder(db, plan, stop, [&](qint64 first, const std::vector<qint64>& keys, bool whole) {
        read.given.resize(size_t(first));
        read.given.insert(read.given.end(), keys.begin(), keys.end());
        read.last = whole;
    }, beside);
    return read;
}

// The statements the order's own connection reads with the walk made on it, a statement every two rows.
int statementsAlone(dao::Database& db, const lists::OrderReader::Plan& plan) {
    int statements = 0;
    lists::OrderReader::Hooks().between = [&] { ++statements; };
    (void)readWithParts(db, plan);
    lists::OrderReader::Hooks().between = nullptr;
    return statements;
}

}  // namespace

// The walk for the rows the join drops made on a second connection beside the order's read
// along an index alone, a statement every two rows, while another user
// deletes a joined row or adds one, or moves a row out of the list's condition or into it: before
// the walk's first statement, during the walk, once the
// walk ended but before the order's connection looked at the file again, and after the walk's
// keys were taken, before the order's end. The order is the list's as it stands after the read,
// none of the rows the join drops; without a save the order's own connection walks nothing.
TEST_F(OrderReaderTest, TheWalkBesideTheOrdersReadUnderAnotherUsersSaveAtEachMomentLeavesTheOrderRight) {
    groupsAndCodes(*db_);
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const auto& orders = kBesideOrders;
    enum Moment { None, BeforeTheWalk, DuringTheWalk, AfterTheWalk, AfterItsKeysWereTaken };
    const struct {
        Moment moment;
        const char* name;
    } moments[] = {{None, "no save"},
                   {BeforeTheWalk, "before the walk"},
                   {DuringTheWalk, "during the walk"},
                   {AfterTheWalk, "after the walk, before the order's next look"},
                   {AfterItsKeysWereTaken, "after the walk's keys were taken"}};
    // A joined row deleted or added; a row moved out of the list's condition, into it with a code,
    // into it without one (the join drops it there).
    const QString edits[] = {QStringLiteral("DELETE FROM kody WHERE kod = 'c'"), QStringLiteral("INSERT INTO kody (kod) VALUES ('u')"),
                             QStringLiteral("UPDATE towary SET grupa = 2 WHERE ind = 1000"),
                             QStringLiteral("UPDATE towary SET grupa = 1 WHERE ind = 1002"),
                             QStringLiteral("UPDATE towary SET grupa = 1 WHERE ind = 999")};
    for (const auto& o : orders) {
        for (const auto& m : moments) {
            for (const QString& edit : edits) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3").arg(QLatin1String(o.order), QLatin1String(m.name), edit).toStdString());
                db_->Execute(QStringLiteral("DELETE FROM kody"));
                fillGroupsAndCodes(*db_);
                const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
                lists::OrderReader::Hooks().rows = 2;
                const int alone = statementsAlone(*db_, plan);
                std::mutex mutex;
                std::condition_variable walkEnded;
                bool ended = false;
                std::atomic<int> walkStatements{0};
                lists::OrderReader::Hooks().beside = [&](int step) {
                    if (step > 0) ++walkStatements;
                    if ((m.moment == BeforeTheWalk && step == 0) || (m.moment == DuringTheWalk && step == 1)) inny->Execute(edit);
                    if (step == -1) {
                        const std::lock_guard<std::mutex> lock(mutex);
                        ended = true;
                        walkEnded.notify_all();
                    }
                };
                int statements = 0;
                lists::OrderReader::Hooks().between = [&] {
                    ++statements;
                    if ((m.moment == AfterTheWalk && statements == 1) || (m.moment == AfterItsKeysWereTaken && statements == 5)) {
                        std::unique_lock<std::mutex> lock(mutex);
                        walkEnded.wait(lock, [&] { return ended; });
                        lock.unlock();
                        inny->Execute(edit);
                    }
                };
                const ReadWithParts read = readBeside(*db_, plan, besideOf(*db_));
                lists::OrderReader::Hooks() = {};
                EXPECT_EQ(lists::OrderReader::Running(), 0);
                EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
                const std::vector<qint64> expected = engineOrder(*db_, plan);
                ASSERT_GT(expected.size(), size_t(400));
                EXPECT_EQ(read.order.rows, qint64(expected.size()));
                EXPECT_EQ(read.order.keys, expected);
                EXPECT_TRUE(read.last);
                EXPECT_EQ(read.given, expected);
                EXPECT_GT(walkStatements, 0);
                if (m.moment == None) {
                    EXPECT_LT(statements + 100, alone);  // the walk was the second connection's
                }
            }
        }
    }
}

// Along an index the order reads on while the walk beside it walks, the parts read waiting for
// the walk's keys rather than the reading: once the walk's first statement is read, the order's
// reading has gone on (or, were it waiting, awaits the walk) before the walk goes on.
TEST_F(OrderReaderTest, AlongAnIndexTheOrderReadsOnWhileTheWalkBesideItWalks) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const lists::OrderReader::Plan plan = joinedPlan({QStringLiteral("towary.znak")}, false);
    lists::OrderReader::Hooks().rows = 2;
    std::atomic<int> statements{0};
    std::atomic<bool> awaits{false};
    int duringTheWalk = -1;
    lists::OrderReader::Hooks().between = [&] { ++statements; };
    lists::OrderReader::Hooks().beside = [&](int step) {
        if (step == -2) awaits = true;
        if (step != 1) return;
        while (statements < 20 && !awaits) std::this_thread::yield();
        duringTheWalk = statements;
    };
    const ReadWithParts read = readBeside(*db_, plan, besideOf(*db_));
    lists::OrderReader::Hooks() = {};
    EXPECT_GE(duringTheWalk, 20);
    const std::vector<qint64> expected = engineOrder(*db_, plan);
    EXPECT_EQ(read.order.keys, expected);
    EXPECT_TRUE(read.last);
    EXPECT_EQ(read.given, expected);
}

// The order's parts read while the walk beside it walks wait for the walk's keys, the walk held
// at its first statement until ten of them wait (or until the order, read to its end, awaits it). Another user
// saves, the order read along an index alone: while the parts wait (the part that first
// sees it given with them), right as the walk ends with the parts waiting, as the order read to
// its end awaits the walk, and during the check at the end. The order is the list's as it stands
// after the read, each row once, none the join drops, the parts given agreeing with it.
TEST_F(OrderReaderTest, AnotherUsersSaveWhileTheOrdersPartsWaitForTheWalkBesideLeavesTheOrderRight) {
    groupsAndCodes(*db_);
    auto inny = anotherUser(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    enum Moment { WhileTheyWait, AsTheWalkEnds, AsTheOrderAwaitsTheWalk, DuringTheCheck };
    const struct {
        Moment moment;
        const char* name;
    } moments[] = {{WhileTheyWait, "while the parts wait"},
                   {AsTheWalkEnds, "as the walk ends, the parts waiting and the order reading on after"},
                   {AsTheOrderAwaitsTheWalk, "as the order, read, awaits the walk"},
                   {DuringTheCheck, "during the check, after a save while the parts wait"}};
    // A joined row deleted or added; a row moved out of the list's condition, into it with a code,
    // into it without one; a row's sort values changed; a row added.
    const QString edits[] = {QStringLiteral("DELETE FROM kody WHERE kod = 'c'"), QStringLiteral("INSERT INTO kody (kod) VALUES ('u')"),
                             QStringLiteral("UPDATE towary SET grupa = 2 WHERE ind = 1000"),
                             QStringLiteral("UPDATE towary SET grupa = 1 WHERE ind = 1002"),
                             QStringLiteral("UPDATE towary SET grupa = 1 WHERE ind = 999"),
                             QStringLiteral("UPDATE towary SET znak = 'B', kwota = -kwota WHERE ind = 1003"),
                             QStringLiteral("INSERT INTO towary (ind, nazwa, kwota, grupa, znak) VALUES (5000, 'nowy', 7, 1, 'D')")};
    for (const auto& o : kBesideOrders) {
        for (const auto& m : moments) {
            for (const QString& edit : edits) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3").arg(QLatin1String(o.order), QLatin1String(m.name), edit).toStdString());
                db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
                db_->Execute(QStringLiteral("DELETE FROM kody"));
                fillGroupsAndCodes(*db_);
                const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
                lists::OrderReader::Hooks().rows = 2;
                // The order's own statements: one a part, two rows each.
                const qint64 reading = qint64(engineOrder(*db_, [&] {
                                                  lists::OrderReader::Plan alone = plan;
                                                  alone.from = plan.alone;
                                                  alone.params = plan.aloneParams;
                                                  return alone;
                                              }()).size()) / 2;
                std::atomic<int> statements{0};
                std::atomic<bool> awaits{false};
                std::atomic<int> waitedFor{-1};
                std::atomic<bool> walkEnded{false}, walkAtFirst{false};
                std::shared_ptr<dao::ReaderStop> walkStop;
                const lists::OpenBeside opens = [&](std::shared_ptr<dao::ReaderStop> s) {
                    walkStop = s;
                    return dao::OpenReader(db_->Name(), std::move(s));
                };
                lists::OrderReader::Hooks().beside = [&](int step) {
                    if (step == -2) {
                        // Saved before the walk, held until now, walks on.
                        if (m.moment == AsTheOrderAwaitsTheWalk) inny->Execute(edit);
                        awaits = true;
                    }
                    if (step == 1) {
                        walkAtFirst = true;
                        const int hold = m.moment == AsTheOrderAwaitsTheWalk ? 1 << 30 : 10;
                        while (statements < hold && !awaits && !walkStop->stopped) std::this_thread::yield();
                        waitedFor = statements.load();
                    }
                    if (step == -1 && m.moment == AsTheWalkEnds) {
                        inny->Execute(edit);
                        walkEnded = true;
                    }
                };
                lists::OrderReader::Hooks().between = [&] {
                    // The order's first statement read once the walk's is.
                    if (statements == 0)
                        while (!walkAtFirst && !walkStop->stopped) std::this_thread::yield();
                    const int n = ++statements;
                    if (m.moment == WhileTheyWait && n == 5) inny->Execute(edit);
                    // The order reads on once the walk ended, the parts before waiting.
                    if (m.moment == AsTheWalkEnds && n == 12)
                        while (!walkEnded) std::this_thread::yield();
                    if (m.moment == DuringTheCheck && n == 5) saveOwn(*inny);
                    if (m.moment == DuringTheCheck && n == reading + 100) inny->Execute(edit);
                };
                const std::vector<qint64> before = engineOrder(*db_, plan);
                ReadWithParts read;
                read.order = lists::ReadOrder(*db_, plan, dao::ReaderStop(), [&](qint64 first, const std::vector<qint64>& keys, bool whole) {
                    ASSERT_LE(size_t(first), read.given.size());
                    read.given.resize(size_t(first));
                    read.given.insert(read.given.end(), keys.begin(), keys.end());
                    read.last = whole;
                    // No key given twice at once.
                    EXPECT_EQ(QSet<qint64>(read.given.begin(), read.given.end()).size(), qsizetype(read.given.size()));
                }, opens);
                lists::OrderReader::Hooks() = {};
                EXPECT_EQ(lists::OrderReader::Running(), 0);
                EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
                EXPECT_GE(waitedFor, 5);  // parts waited for the walk when the save came
                // A save the check meets after its walk of the list's keys passed the rows it
                // touches is, to the order, a save after the read: the order is the list's as it
                // stood before it or after it, whole.
                const std::vector<qint64> after = engineOrder(*db_, plan);
                ASSERT_GT(after.size(), size_t(400));
                const std::vector<qint64>& expected =
                    m.moment == DuringTheCheck && read.order.keys == before && before != after ? before : after;
                EXPECT_EQ(read.order.rows, qint64(expected.size()));
                EXPECT_EQ(read.order.keys, expected);
                EXPECT_TRUE(read.last);
                EXPECT_EQ(read.given, expected);
            }
        }
    }
}

// While the order's parts wait for the walk beside it (the walk held at its first statement until
// ten of them wait): the list stopped, the walk failing (busy, anything thrown), the order's own
// statement meeting a busy file. The order comes whole and right where only the walk failed (the
// order's own connection walks), else it is left unread, none of its keys given; no thread is left.
TEST_F(OrderReaderTest, TheListStoppedOrAReadFailingWhileTheOrdersPartsWaitForTheWalkLeavesNoThread) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    enum What { TheListStopped, TheWalkBusy, TheWalkThrows, TheOrdersStatementBusy };
    const struct {
        What what;
        const char* name;
    } cases[] = {{TheListStopped, "the list stopped"},
                 {TheWalkBusy, "the walk's file busy"},
                 {TheWalkThrows, "the walk short of memory"},
                 {TheOrdersStatementBusy, "the order's own statement meeting a busy file"}};
    for (const auto& o : kBesideOrders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(o.order) + ", " + c.name);
            const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
            const std::vector<qint64> expected = engineOrder(*db_, plan);
            lists::OrderReader::Hooks().rows = 2;
            dao::ReaderStop stop;
            std::shared_ptr<dao::ReaderStop> walkStop;
            const lists::OpenBeside opens = [&](std::shared_ptr<dao::ReaderStop> s) {
                walkStop = s;
                return dao::OpenReader(db_->Name(), std::move(s));
            };
            std::atomic<int> statements{0};
            std::atomic<bool> awaits{false};
            std::atomic<bool> walkAtFirst{false};
            lists::OrderReader::Hooks().between = [&] {
                if (statements == 0)
                    while (!walkAtFirst && !walkStop->stopped) std::this_thread::yield();
                if (++statements == 12 && c.what == TheOrdersStatementBusy)
                    throw dao::DaoError(dao::ErrFileBusy, QStringLiteral("zajęty"));
            };
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step == -2) awaits = true;
                if (step == 1) {
                    walkAtFirst = true;
                    while (statements < 10 && !awaits && !walkStop->stopped) std::this_thread::yield();
                    EXPECT_GE(statements, 10);  // the order's parts waiting
                    if (c.what == TheListStopped) stop.stopped = true;
                }
                if (step == 2 && c.what == TheWalkBusy) throw dao::DaoError(dao::ErrFileBusy, QStringLiteral("zajęty"));
                if (step == 2 && c.what == TheWalkThrows) throw std::bad_alloc();
            };
            const ReadWithParts read = readBeside(*db_, plan, opens, stop);
            lists::OrderReader::Hooks() = {};
            EXPECT_EQ(lists::OrderReader::Running(), 0);
            EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
            if (c.what == TheWalkBusy || c.what == TheWalkThrows) {
                EXPECT_EQ(read.order.keys, expected);
                EXPECT_TRUE(read.last);
                EXPECT_EQ(read.given, expected);
            } else {
                EXPECT_EQ(read.order.rows, -1);
                EXPECT_TRUE(read.given.empty());
            }
        }
    }
}

// Where the engine sorts every row for the order, the walk for the rows the joins drop is made beside
// that statement, on a connection of its own, as along an index; a list whose query is its table
// alone has no walk to make. The order right either way.
TEST_F(OrderReaderTest, ASortedOrderIsWalkedBesideItsSortWhereAJoinMayDropARow) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const bool joined : {true, false}) {
        SCOPED_TRACE(joined ? "joined" : "the table alone");
        lists::OrderReader::Plan plan = joinedPlan(kJoinedOrders[0].terms, kJoinedOrders[0].descending);
        if (!joined) plan.from = plan.alone;
        std::atomic<int> besideSteps{0};
        lists::OrderReader::Hooks().beside = [&](int) { ++besideSteps; };
        const ReadWithParts read = readBeside(*db_, plan, besideOf(*db_));
        lists::OrderReader::Hooks() = {};
        EXPECT_EQ(besideSteps > 0, joined);
        EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
        const std::vector<qint64> expected = engineOrder(*db_, plan);
        EXPECT_EQ(read.order.keys, expected);
        EXPECT_EQ(read.given, expected);
    }
}

// The list stopped while the walk beside its order's read walks, at the walk's first statement or
// while the order's connection waits for the walk: both reads end there, unread, the walk's thread
// joined.
TEST_F(OrderReaderTest, TheListStoppedDuringTheWalkBesideItsOrderEndsBothReads) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& o : kBesideOrders) {
        for (const int at : {1, 30}) {
            SCOPED_TRACE(std::string(o.order) + ", the walk's statement " + std::to_string(at));
            const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
            lists::OrderReader::Hooks().rows = 2;
            dao::ReaderStop stop;
            std::atomic<int> lastStep{0};
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step != 0 && step != -2) lastStep = step;
                if (step == at) stop.stopped = true;
            };
            const ReadWithParts read = readBeside(*db_, plan, besideOf(*db_), stop);
            lists::OrderReader::Hooks() = {};
            EXPECT_EQ(lists::OrderReader::Running(), 0);
            EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
            EXPECT_EQ(lastStep, at);  // the walk read no statement more, nor ended as walked
            EXPECT_EQ(read.order.rows, -1);
            EXPECT_TRUE(read.order.keys.empty());
            EXPECT_TRUE(read.given.empty());
        }
    }
}

// The second connection busy or not opened, at its opening or during its walk: the order's own
// connection walks instead, and the order comes whole and right, no error told.
TEST_F(OrderReaderTest, TheSecondConnectionFailingLeavesTheWalkToTheOrdersOwn) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const lists::OpenBeside opens = besideOf(*db_);
    const struct {
        const char* name;
        lists::OpenBeside open;
        int failsAt;  // the walk's step at which its file is busy (0: none)
    } cases[] = {
        {"busy at its opening",
         [](std::shared_ptr<dao::ReaderStop>) -> std::shared_ptr<dao::Database> {
             throw dao::DaoError(dao::ErrFileBusy, QStringLiteral("zajęty"));
         },
         0},
        {"not opened",
         [](std::shared_ptr<dao::ReaderStop>) -> std::shared_ptr<dao::Database> {
             throw dao::DaoError(dao::ErrCannotOpen, QStringLiteral("brak"));
         },
         0},
        {"busy during its walk", opens, 3},
    };
    for (const auto& o : kBesideOrders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + o.order);
            const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
            lists::OrderReader::Hooks().rows = 2;
            const std::vector<qint64> expected = engineOrder(*db_, plan);
            const int alone = statementsAlone(*db_, plan);
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step == c.failsAt && c.failsAt > 0) throw dao::DaoError(dao::ErrFileBusy, QStringLiteral("zajęty"));
            };
            int statements = 0;
            lists::OrderReader::Hooks().between = [&] { ++statements; };
            const ReadWithParts read = readBeside(*db_, plan, c.open);
            lists::OrderReader::Hooks() = {};
            EXPECT_EQ(lists::OrderReader::Running(), 0);
            EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
            EXPECT_EQ(read.order.keys, expected);
            EXPECT_EQ(read.given, expected);
            EXPECT_EQ(statements, alone);  // the walk made on the order's own connection
        }
    }
}

// The walk beside the order's read on an encrypted company: the second connection opens the file
// with its key, and the walk is made there.
TEST_F(OrderReaderTest, TheWalkBesideTheOrdersReadOpensAnEncryptedCompany) {
    const QString path = dir_.file(QStringLiteral("tajna_obok.db"));
    auto db = dao::DBEngine::CreateDatabase(path, QStringLiteral("tajne"));
    liststest::CreateGoods(*db, 2000);
    groupsAndCodes(*db);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& o : kBesideOrders) {
        SCOPED_TRACE(o.order);
        const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
        std::atomic<int> walkStatements{0};
        std::atomic<bool> walked{false};
        lists::OrderReader::Hooks().beside = [&](int step) {
            if (step > 0) ++walkStatements;
            if (step == -1) walked = true;
        };
        const ReadWithParts read = readBeside(*db, plan, besideOf(*db));
        lists::OrderReader::Hooks() = {};
        EXPECT_GT(walkStatements, 0);
        EXPECT_TRUE(walked);
        EXPECT_EQ(read.order.keys, engineOrder(*db, plan));
    }
}

// Another user's long operation takes the file (`take`) while a walk beside an order's read is
// made: at the walk's first look at the file (its connection's opening), or during the walk once
// the order awaits its keys. Sets the walk's hook; gives the opener of the walk's connection, which
// tells `opened` of each walk's stop.
lists::OpenBeside takenBeside(const QString& path, bool duringTheWalk, const std::function<void()>& take,
                              const std::function<void(std::shared_ptr<dao::ReaderStop>)>& opened = {}) {
    auto orderAwaits = std::make_shared<std::atomic<bool>>(false);
    lists::OrderReader::Hooks().beside = [=](int step) {
        if (step == -2) *orderAwaits = true;
        if (!duringTheWalk || step != 1) return;
        while (!*orderAwaits) std::this_thread::yield();
        take();
    };
    return [=](std::shared_ptr<dao::ReaderStop> s) {
        if (opened) opened(s);
        if (!duringTheWalk) take();
        return dao::OpenReader(path, std::move(s));
    };
}

// Another user's long operation holds the file whole while the walk beside the order's read waits
// for it: at the walk's first look at the file (the order's connection waiting to take its own
// look after it) or during the walk (the order read to its end, the walk's keys awaited).
// The list then stopped (closed, refreshed, re-sorted) or waited for by the user: the stop ends
// the walk's wait for the file at once, and the user's shorter wait becomes the walk's, as they
// would the order's own connection's; the order is left unread, both threads ended.
TEST_F(OrderReaderTest, TheListsStopAndTheUsersWaitReachTheWalkBesideWaitingForABusyFile) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const QString path = db_->Name();
    // (A stop during the walk the walk sees itself before its next statement.)
    const struct {
        bool duringTheWalk;
        bool stopped;
    } cases[] = {{false, true}, {false, false}, {true, false}};
    for (const auto& o : kBesideOrders) {
        for (const auto& [duringTheWalk, stopped] : cases) {
            SCOPED_TRACE(std::string(o.order) + (duringTheWalk ? ", during the walk" : ", at the walk's first look") +
                         (stopped ? ", the list stopped" : ", the user waiting"));
            const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
            lists::OrderReader::Hooks().rows = 2;
            // The order read through a reader of its own, as the list's thread reads it.
            const auto stop = std::make_shared<dao::ReaderStop>();
            const auto reader = dao::OpenReader(path, stop);
            std::optional<testsupport::DlugaOperacja> held;
            std::shared_ptr<dao::ReaderStop> walkStop;
            // Another user takes the file, and the list is stopped or awaited, while the walk waits.
            const auto holdAndAct = [&] {
                held.emplace(path);
                EXPECT_TRUE(held->trzyma());
                if (stopped)
                    stop->stopped = true;
                else
                    stop->busyWaitMs = lists::OrderReader::kAwaitedBusyMs;
            };
            const lists::OpenBeside opens =
                takenBeside(path, duringTheWalk, holdAndAct, [&](std::shared_ptr<dao::ReaderStop> s) { walkStop = s; });
            const ReadWithParts read = readBeside(*reader, plan, opens, *stop);
            lists::OrderReader::Hooks() = {};
            held.reset();
            reader->Close();
            EXPECT_EQ(lists::OrderReader::Running(), 0);
            EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
            EXPECT_EQ(read.order.rows, -1);
            EXPECT_TRUE(read.given.empty());
            ASSERT_TRUE(walkStop);
            if (stopped)
                EXPECT_TRUE(walkStop->stopped);
            else
                EXPECT_EQ(walkStop->busyWaitMs, lists::OrderReader::kAwaitedBusyMs);
        }
    }
}

// The user waits for the order (count, find, the list's end) while another user's long operation
// holds the file whole: at the walk's first look at the file, or during the walk (the order read to
// its end, the walk's keys awaited). The walk gives up once the user's wait is over; the order's own
// connection then does not wait for the file a second time, the window with it: the order is left
// unread at once, no statement of its own read after the walk gave up, though the file is let go
// right then. Both threads ended.
TEST_F(OrderReaderTest, TheWalkBesideGivingUpOnABusyFileTheUserWaitsForEndsTheOrderUnreadAtOnce) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const QString path = db_->Name();
    for (const auto& o : kBesideOrders) {
        for (const bool duringTheWalk : {false, true}) {
            SCOPED_TRACE(std::string(o.order) + (duringTheWalk ? ", during the walk" : ", at the walk's first look"));
            const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
            const auto stop = std::make_shared<dao::ReaderStop>();
            stop->busyWaitMs = lists::OrderReader::kAwaitedBusyMs;
            const auto reader = dao::OpenReader(path, stop);
            std::optional<testsupport::DlugaOperacja> held;
            std::atomic<bool> holds{false}, letGo{false};
            std::atomic<int> readAfter{0};
            const auto hold = [&] {
                held.emplace(path);
                EXPECT_TRUE(held->trzyma());
                holds = true;
            };
            const lists::OpenBeside opens = takenBeside(path, duringTheWalk, hold);
            lists::OrderReader::Hooks().holding = [&](const dao::ReaderStop&) {
                if (letGo) ++readAfter;
            };
            // The file let go as soon as the walk gave up on it.
            std::atomic<bool> readEnded{false};
            std::thread other([&] {
                while (!holds && !readEnded) std::this_thread::yield();
                if (!holds) return;  // never held: the assertions below tell
                while (lists::OrderReader::RunningBeside() > 0) std::this_thread::yield();
                letGo = true;
                held.reset();
            });
            const ReadWithParts read = readBeside(*reader, plan, opens, *stop);
            readEnded = true;
            other.join();
            EXPECT_TRUE(letGo);
            lists::OrderReader::Hooks() = {};
            reader->Close();
            EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
            EXPECT_EQ(read.order.rows, -1);
            EXPECT_TRUE(read.given.empty());
            EXPECT_EQ(readAfter, 0);
        }
    }
}

// The company closed while the walk beside an order's read walks: the close stops the walk and the
// order's read, and returns once both their connections are closed, the file then free (another
// connection takes it whole at once); the order is left unread.
TEST_F(OrderReaderTest, ClosingTheCompanyDuringTheWalkBesideFreesTheFileAtOnce) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const QString path = db_->Name();
    const lists::OrderReader::Plan plan = joinedPlan(kBesideOrders[0].terms, kBesideOrders[0].descending);
    lists::OrderReader::Hooks().rows = 2;
    std::shared_ptr<dao::ReaderStop> walkStop;
    const lists::OpenBeside opens = [&](std::shared_ptr<dao::ReaderStop> s) {
        walkStop = s;
        return dao::OpenReader(path, std::move(s));
    };
    // The walk, between two of its statements, waits there until it is stopped (the cap only
    // keeps a close that never stops it from hanging the test).
    std::atomic<bool> walking{false}, stoppedThere{false};
    lists::OrderReader::Hooks().beside = [&](int step) {
        if (step != 1) return;
        walking = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!walkStop->stopped && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        stoppedThere = bool(walkStop->stopped);
    };
    const auto stop = std::make_shared<dao::ReaderStop>();
    lists::OrderReader::Order order;
    order.rows = 0;
    std::thread reading([&] {
        try {
            const auto reader = dao::OpenReader(path, stop);
            order = lists::ReadOrder(*reader, plan, *stop, {}, opens);
        } catch (const dao::DaoError&) {
            order.rows = -2;
        }
    });
    while (!walking) std::this_thread::yield();
    session::UstawBaze({.BazaDanych = db_, .BazaPolaczona = true});
    core::BaseDisconnect();
    testsupport::DlugaOperacja whole(path);
    EXPECT_TRUE(whole.trzyma());
    whole.koniec();
    reading.join();
    EXPECT_TRUE(stoppedThere);
    EXPECT_EQ(order.rows, -1);
    EXPECT_EQ(lists::OrderReader::Running(), 0);
    EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
}

// Something other than the file failing thrown on a reader's thread (memory short, anything a step
// of the read throws): in the order's read once a part of it was given, or at its first statement
// while the walk beside it walks, in that walk, in another read of the list's (a Job). The read is
// left unread, none of its keys given, the program goes on and no thread is left; thrown in the
// walk beside, the order's own connection walks instead and the order comes whole.
TEST_F(OrderReaderTest, AnythingThrownOnAReadersThreadLeavesTheReadUnreadAndTheProgramGoingOn) {
    groupsAndCodes(*db_);
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    const lists::OrderReader::Plan plan = joinedPlan({QStringLiteral("towary.znak")}, false);
    const std::vector<qint64> expected = engineOrder(*db_, plan);
    enum Where { TheOrdersRead, TheOrdersFirstStatement, TheWalkBeside, AJob };
    const struct {
        Where where;
        bool badAlloc;  // else a std::runtime_error
        const char* name;
    } cases[] = {{TheOrdersRead, true, "the order's read, memory short"},
                 {TheOrdersRead, false, "the order's read, a runtime error"},
                 {TheOrdersFirstStatement, true, "the order's first statement, the walk beside walking"},
                 {TheWalkBeside, true, "the walk beside, memory short"},
                 {AJob, false, "a Job, a runtime error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fail = [&] {
            if (c.badAlloc) throw std::bad_alloc();
            throw std::runtime_error("nieoczekiwany");
        };
        lists::OrderReader::Hooks().rows = 2;
        std::atomic<int> parts{0};
        if (c.where == TheOrdersRead)
            lists::OrderReader::Hooks().published = [&](const dao::ReaderStop&) {
                if (++parts == 1) fail();  // the keys read so far given (all of them, where the walk beside was slower)
            };
        std::atomic<bool> walking{false};
        if (c.where == TheOrdersFirstStatement) {
            lists::OrderReader::Hooks().between = [&] {
                while (!walking) std::this_thread::yield();
                fail();
            };
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step == 1) walking = true;
            };
        }
        if (c.where == TheWalkBeside)
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step == 2) fail();
            };
        QObject receiver;
        std::optional<lists::OrderReader> reader;
        if (c.where == AJob)
            reader.emplace(db_->Name(),
                           lists::OrderReader::Job([&](dao::Database&, const dao::ReaderStop&, const lists::OrderPart& part) {
                               part(0, {1, 2, 3}, false);
                               fail();
                               return lists::OrderReader::Order();
                           }),
                           &receiver, [](lists::OrderReader::Order) {});
        else
            reader.emplace(db_->Name(), plan, &receiver, [](lists::OrderReader::Order) {});
        lists::OrderReader::Hooks() = {};
        const lists::OrderReader::Order order = reader->Wait();
        bool whole = true;
        const std::vector<qint64> given = reader->KeysRead(0, 1 << 20, whole);
        if (c.where == TheWalkBeside) {
            EXPECT_EQ(order.keys, expected);
            EXPECT_EQ(given, expected);
        } else {
            EXPECT_EQ(order.rows, -1);
            EXPECT_TRUE(given.empty());
            EXPECT_FALSE(whole);
        }
        reader.reset();
        EXPECT_EQ(lists::OrderReader::Running(), 0);
        EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
    }
}

// No thread to be had for the walk beside the order's read (the system refuses one more): the
// order's own connection walks, as without it, and the order comes whole and right, no thread
// counted as running.
TEST_F(OrderReaderTest, NoThreadForTheWalkBesideLeavesTheWalkToTheOrdersOwnConnection) {
    groupsAndCodes(*db_);
    for (const auto& o : kBesideOrders) {
        SCOPED_TRACE(o.order);
        const lists::OrderReader::Plan plan = joinedPlan(o.terms, o.descending);
        ReadWithParts read;
        {
            // Every thread started meanwhile asks for a stack larger than the address space.
            pthread_attr_t usual, huge;
            ASSERT_EQ(pthread_getattr_default_np(&usual), 0);
            pthread_attr_init(&huge);
            pthread_attr_setstacksize(&huge, size_t(1) << 47);
            ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
            const auto restore = qScopeGuard([&] {
                pthread_setattr_default_np(&usual);
                pthread_attr_destroy(&huge);
                pthread_attr_destroy(&usual);
            });
            read = readBeside(*db_, plan, besideOf(*db_));
        }
        EXPECT_EQ(lists::OrderReader::Running(), 0);
        EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
        const std::vector<qint64> expected = engineOrder(*db_, plan);
        EXPECT_EQ(read.order.keys, expected);
        EXPECT_EQ(read.given, expected);
    }
}

// No thread to be had for a list's reader (the system refuses one more), for its order or for
// another read of the list's (a Job): the read is left unread at once and told so as one that
// failed, no thread counted as running; the list opened then reads on to its end without its order.
TEST_F(OrderReaderTest, NoThreadForAReaderLeavesItsReadUnreadAndTheListReadingOn) {
    const lists::OrderReader::Plan plan = joinedPlan({QStringLiteral("towary.kwota")}, true);
    QObject receiver;
    std::vector<qint64> told;
    std::optional<lists::OrderReader> order, job;
    {
        // Every thread started meanwhile asks for a stack larger than the address space.
        pthread_attr_t usual, huge;
        ASSERT_EQ(pthread_getattr_default_np(&usual), 0);
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t(1) << 47);
        ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
        const auto restore = qScopeGuard([&] {
            pthread_setattr_default_np(&usual);
            pthread_attr_destroy(&huge);
            pthread_attr_destroy(&usual);
        });
        order.emplace(db_->Name(), plan, &receiver, [&](lists::OrderReader::Order o) { told.push_back(o.rows); });
        job.emplace(db_->Name(),
                    lists::OrderReader::Job([](dao::Database&, const dao::ReaderStop&, const lists::OrderPart&) {
                        lists::OrderReader::Order read;
                        read.rows = 1;
                        return read;
                    }),
                    &receiver, [&](lists::OrderReader::Order o) { told.push_back(o.rows); });
        open();
    }
    EXPECT_EQ(lists::OrderReader::Running(), 0);
    EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
    EXPECT_TRUE(order->Finished());
    EXPECT_EQ(job->Wait().rows, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, std::vector<qint64>{-1});  // the order's; the Job's was waited for
    while (model_.ReadMore()) {
    }
    EXPECT_EQ(model_.rowCount(), 2000);
    model_.Clear();
    EXPECT_EQ(lists::OrderReader::Running(), 0);
    EXPECT_EQ(lists::OrderReader::RunningBeside(), 0);
}
