// The paged list model: pages read on demand, a bounded number kept, one order across pages,
// counting and finding rows, and the neighbour of a row.
#include "listtest.h"
#include "support/zapisujaca.h"

#include "lists/find.h"
#include "lists/orderreader.h"
#include "lists/rstnext.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using liststest::ListTest;

class ListModelTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Goods(1000);
        model_.SetPageSize(50);
        model_.SetMaxPages(3);
    }
    void open(const QString& order, const QString& where = QString(), const dao::Params& params = {}) {
        model_.SetRecordSource(db_, QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1") + where, params, order,
                               QStringLiteral("1"));
        model_.Requery();
    }
    void fetchAll() {
        while (model_.canFetchMore(QModelIndex())) model_.fetchMore(QModelIndex());
    }
    lists::ListModel model_;
};

TEST_F(ListModelTest, OpensWithOnePageAndGrowsAsRowsAreFetched) {
    open(QStringLiteral("1"));
    EXPECT_EQ(model_.rowCount(), 50);
    EXPECT_TRUE(model_.canFetchMore(QModelIndex()));
    fetchAll();
    EXPECT_EQ(model_.rowCount(), 1000);
    EXPECT_TRUE(model_.Complete());
    EXPECT_LE(model_.CachedRows(), 150);
}

TEST_F(ListModelTest, EveryRowAppearsOnceAcrossPagesWhenTheOrderHasTies) {
    // Seven names for a thousand rows: the key decides within a name.
    open(QStringLiteral("2 DESC"));
    EXPECT_TRUE(model_.RecordSource().endsWith(QStringLiteral(" ORDER BY 2 DESC, 1")));
    fetchAll();
    QSet<int> seen;
    QString previous;
    for (int row = 0; row < model_.rowCount(); ++row) {
        const QString name = model_.Value(row, 1).toString();
        if (!previous.isEmpty()) {
            EXPECT_GE(previous, name) << row;
        }
        previous = name;
        seen.insert(model_.Value(row, 0).toInt());
    }
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_LE(model_.CachedRows(), 150);
}

// Scrolling on reads from one statement, which the list lets go of by itself once the scrolling
// stops, so that other users' saves do not wait on an open list; reading on after that opens
// another. A list read by its statement (one without a leading table, in an order an index gives
// and in a sorted one) is let go after its idle time, here none: one turn of the event loop.
TEST_F(ListModelTest, ScrollingOnReadsFromOneStatementThatIsLetGoSoonAfter) {
    model_.SetIdleTime(0);
    for (const char* order : {"1", "2, 1"}) {
        SCOPED_TRACE(order);
        open(QString::fromLatin1(order));
        QList<int> full;
        for (auto rs = db_->OpenRecordset(model_.RecordSource(), dao::RecordsetType::ForwardOnly); !rs->IsEOF(); rs->MoveNext())
            full << rs->Get(0).toInt();
        model_.AwaitOrder();  // its length in: from here the statement alone reads on
        QList<int> seen;
        for (int row = 0; row < 300; ++row) seen << model_.Value(row, 0).toInt();
        EXPECT_EQ(db_->OpenRecordsetCount(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(db_->OpenRecordsetCount(), 0);
        for (int row = 300; row < 450; ++row) seen << model_.Value(row, 0).toInt();
        EXPECT_EQ(seen, full.mid(0, 450));
        QCoreApplication::processEvents();
        EXPECT_EQ(db_->OpenRecordsetCount(), 0);
    }
}

TEST_F(ListModelTest, APageDroppedFromMemoryIsReadAgain) {
    open(QStringLiteral("3 DESC"));
    fetchAll();
    ASSERT_FALSE(model_.CachedRows() > 150);
    EXPECT_EQ(model_.Value(0, 0).toInt(), 1000);
    EXPECT_EQ(model_.Value(999, 0).toInt(), 1);
    EXPECT_EQ(model_.data(model_.index(0, 2)).toString(), QStringLiteral("1500"));
}

// While the first page shows, the list learns its length on a thread of its own: then it has every
// row (the end is a key away, the scroll bar stands for them all) and still holds one page.
TEST_F(ListModelTest, LearnsItsLengthWhileItsFirstPageShows) {
    open(QStringLiteral("2 DESC"), QStringLiteral(" AND nazwa <> ?"), {QStringLiteral("Towar 3")});
    EXPECT_EQ(model_.rowCount(), 50);
    ASSERT_TRUE(model_.ReadingOrder());
    model_.AwaitOrder();  // what the event loop takes in a moment after
    EXPECT_EQ(model_.rowCount(), 857);
    EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
    EXPECT_LE(model_.CachedRows(), 50);
    EXPECT_EQ(model_.Value(856, 1).toString(), QStringLiteral("Towar 0"));
    EXPECT_EQ(model_.Value(856, 0).toInt(), 994);
}

TEST_F(ListModelTest, FilterAndOrderGoIntoTheQueryWithBoundValues) {
    open(QStringLiteral("1 DESC"), QStringLiteral(" AND nazwa = ?"), {QStringLiteral("Towar 3")});
    EXPECT_EQ(model_.RecordSource(),
              QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1 AND nazwa = ? ORDER BY 1 DESC"));
    EXPECT_EQ(model_.RecordCount(), 143);
    EXPECT_EQ(model_.Value(0, 0).toInt(), 997);
}

TEST_F(ListModelTest, CountingMakesEveryRowKnownWithoutReadingThem) {
    open(QStringLiteral("1"));
    EXPECT_EQ(model_.RecordCount(), 1000);
    EXPECT_EQ(model_.rowCount(), 1000);
    EXPECT_LE(model_.CachedRows(), 50);
    EXPECT_EQ(model_.Value(734, 0).toInt(), 735);
}

TEST_F(ListModelTest, FindsARowBeyondTheRowsReadSoFar) {
    open(QStringLiteral("1"));
    EXPECT_EQ(model_.FindFirst(QStringLiteral("IND"), 777), 776);
    EXPECT_GE(model_.rowCount(), 777);
    EXPECT_EQ(model_.FindFirst(QStringLiteral("ind"), QStringLiteral("777")), 776);
    EXPECT_EQ(model_.FindFirst(QStringLiteral("ind"), 5000), -1);
    EXPECT_TRUE(model_.Complete());
    EXPECT_EQ(model_.rowCount(), 1000);
}

// A list without a leading table (the contractors') read to 60 %, its statement let go; another
// user deletes a row the list passed, or adds one before it; the list reads on after the last row
// it showed, not from that row's number: no row is skipped, shown twice or left blank, whether its
// length was learnt before the change or not.
TEST_F(ListModelTest, ReadingOnAfterAnotherUsersChangeAboveStartsAfterTheLastRowRead) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    struct Case {
        const char* order;
        bool add;
        bool counted;  // the length learnt before the change
    };
    for (const Case c : {Case{"1", false, false}, Case{"1", false, true}, Case{"2, 1", false, false}, Case{"2, 1", false, true},
                         Case{"3 DESC", false, true}, Case{"1", true, false}, Case{"2, 1", true, false}, Case{"3 DESC", true, false}}) {
        SCOPED_TRACE(std::string(c.order) + (c.add ? ", added" : ", deleted") + (c.counted ? ", counted" : ""));
        open(QString::fromLatin1(c.order));
        QList<int> full;
        for (auto rs = db_->OpenRecordset(model_.RecordSource(), dao::RecordsetType::ForwardOnly); !rs->IsEOF(); rs->MoveNext())
            full << rs->Get(0).toInt();
        // Uncounted, the count read at the open stays in the queue (the event loop is not run).
        if (c.counted) model_.AwaitOrder();
        while (model_.rowCount() < 600) model_.fetchMore(QModelIndex());
        QList<int> seen;  // the rows on the screen, then those read on
        for (int row = 0; row < 600; ++row) seen << model_.Value(row, 0).toInt();
        model_.LetGoOfStatement();
        const int gone = full[100];
        if (c.add)
            liststest::AddGood(*inny, 0, QStringLiteral("Towar 0"), QStringLiteral("2024-01-01"), 5000, dao::Value(), false,
                               QStringLiteral("K1"));
        else
            inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {gone});
        QList<int> after;
        for (int row = 600;; ++row) {
            while (row >= model_.rowCount() && model_.canFetchMore(QModelIndex())) model_.fetchMore(QModelIndex());
            if (row >= model_.rowCount()) break;
            const QVariant v = model_.data(model_.index(row, 0), lists::ListModel::ValueRole);
            after << (v.isValid() ? v.toInt() : -1);
        }
        if (c.counted) QCoreApplication::processEvents();  // the rows beyond the end learnt go
        while (600 + after.size() > model_.rowCount()) after.removeLast();
        EXPECT_EQ(seen + after, full);
        if (c.add)
            inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 0"));
        else
            liststest::AddGood(*inny, gone, QStringLiteral("Towar %1").arg(gone % 7),
                               QDate(2024, 1, 1).addDays(gone % 300).toString(Qt::ISODate), gone * 1.5,
                               gone % 5 == 0 ? dao::Value(QStringLiteral("uwaga %1").arg(gone)) : dao::Value(), gone % 2 == 0,
                               QStringLiteral("K%1").arg(gone));
    }
}

// A list without a leading table knows its length from a count; another user deletes a row, and
// the user jumps to its end (Ctrl+End): the page there comes back short. Which row went the list
// cannot tell, so it takes no row from its end (the rows after the one gone would then stand one
// place off, under the current row and the marks): it says its rows moved, shows no blank last row,
// and the page it holds from before still gives its records; read again (a find does so first), it
// ends where its last page does, and back at the top, or read up from there, no row is missing.
TEST_F(ListModelTest, ACountedListEndsWhereItsLastPageDoes) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "a row of the page held" : "a row of a page not read");
        open(QStringLiteral("2, 1"));
        model_.AwaitOrder();
        ASSERT_EQ(model_.rowCount(), 1000);
        QList<int> full;
        for (auto rs = db_->OpenRecordset(model_.RecordSource(), dao::RecordsetType::ForwardOnly); !rs->IsEOF(); rs->MoveNext())
            full << rs->Get(0).toInt();
        const int gone = full[held ? 10 : 500];
        inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {gone});
        int said = 0;
        const QMetaObject::Connection saying = QObject::connect(&model_, &lists::ListModel::RowsChangedUnder, [&] { ++said; });
        const auto shown = [this](int row) {
            const QVariant v = model_.data(model_.index(row, 0), lists::ListModel::ValueRole);
            return v.isValid() ? v.toInt() : -1;
        };
        EXPECT_EQ(shown(999), -1);
        EXPECT_TRUE(model_.ChangedUnder());
        QCoreApplication::processEvents();  // what the list found is said from the event loop
        EXPECT_EQ(said, 1);
        QObject::disconnect(saying);
        EXPECT_EQ(model_.rowCount(), 1000);
        EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
        EXPECT_THROW(model_.RecordCount(), dao::DaoError);
        EXPECT_EQ(shown(10), full[10]);  // the first page, held since before the delete
        // A find reads it again first, and finds the row where it stands now.
        const int sought = full[600];
        EXPECT_EQ(model_.FindFirst(QStringLiteral("ind"), sought), 599);
        EXPECT_EQ(shown(599), sought);
        model_.AwaitOrder();
        EXPECT_FALSE(model_.ChangedUnder());
        EXPECT_EQ(model_.rowCount(), 999);
        full.removeOne(gone);
        QList<int> top, up;  // back to the top (Ctrl+Home), then up from the end
        for (int row = 0; row < 100; ++row) top << shown(row);
        EXPECT_EQ(top, full.mid(0, 100));
        for (int row = model_.rowCount() - 1; row >= 0; --row) up.prepend(shown(row));
        EXPECT_EQ(up, full);
        model_.LetGoOfStatement();
        liststest::AddGood(*inny, gone, QStringLiteral("Towar %1").arg(gone % 7),
                           QDate(2024, 1, 1).addDays(gone % 300).toString(Qt::ISODate), gone * 1.5,
                           gone % 5 == 0 ? dao::Value(QStringLiteral("uwaga %1").arg(gone)) : dao::Value(), gone % 2 == 0,
                           QStringLiteral("K%1").arg(gone));
    }
}

// The table changes after the list was read: the row found by key is the row with that key in
// what the model shows, not a neighbour.
TEST_F(ListModelTest, FindingByKeyAfterTheTableChangedGivesTheRowWithThatKey) {
    const struct {
        const char* label;
        const char* where;
        const char* change;
        int key;
        bool reread;
    } cases[] = {
        {"unchanged", "", "UPDATE towary SET uwagi = uwagi WHERE 1 = 0", 10, false},
        {"a row added before", "", "INSERT INTO towary (ind, nazwa, kwota) VALUES (0, 'Nowy', 1)", 10, true},
        {"a row deleted before", "", "DELETE FROM towary WHERE ind = 3", 10, true},
        {"a row added after the key only", "", "INSERT INTO towary (ind, nazwa, kwota) VALUES (1500, 'Nowy', 1)", 10,
         false},
        {"a row added beyond a list read to its end", " AND (ind <= 40 OR ind > 1000)",
         "INSERT INTO towary (ind, nazwa, kwota) VALUES (1001, 'Nowy', 1)", 1001, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        open(QStringLiteral("1"), QString::fromLatin1(c.where));
        db_->Execute(QString::fromLatin1(c.change));
        int resets = 0;
        const auto connection = QObject::connect(&model_, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        const int row = model_.FindFirst(QStringLiteral("ind"), c.key);
        QObject::disconnect(connection);
        ASSERT_GE(row, 0);
        EXPECT_EQ(model_.Value(row, 0).toInt(), c.key);
        EXPECT_EQ(resets, c.reread ? 1 : 0);
        db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 0 OR ind > 1000"));
        if (QString::fromLatin1(c.change).startsWith(QLatin1String("DELETE")))
            liststest::AddGood(*db_, 3, QStringLiteral("Towar 3"), QStringLiteral("2024-01-04"), 4.5, dao::Value(), false,
                               QStringLiteral("K3"));
    }
}

TEST_F(ListModelTest, AFailingQueryLeavesAnEmptyList) {
    model_.SetRecordSource(db_, QStringLiteral("SELECT nic FROM brak"), {}, QStringLiteral("1"));
    EXPECT_THROW(model_.Requery(), dao::DaoError);
    EXPECT_EQ(model_.rowCount(), 0);
}

// The neighbour of a record: the next one, or the one before the last, or none.
struct NextCase {
    int records;
    int current;  // 0-based
    QVariant expected;
};

class RstNext : public ListTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(RstNext, GivesTheNeighbourAndKeepsTheCurrentRecord) {
    const NextCase& c = GetParam();
    Goods(c.records);
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT ind FROM towary ORDER BY ind"), dao::RecordsetType::Snapshot);
    rs->Move(c.current);
    EXPECT_EQ(lists::RstNextValue(*rs, QStringLiteral("ind")), c.expected);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Get(0).toInt(), c.current + 1);

    lists::ListModel list;
    list.SetPageSize(2);
    list.SetRecordSource(db_, QStringLiteral("SELECT ind FROM towary"), {}, QStringLiteral("1"));
    list.Requery();
    EXPECT_EQ(lists::RstNextValue(list, c.current, QStringLiteral("ind")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Records, RstNext,
                         ::testing::Values(NextCase{3, 2, 2}, NextCase{3, 0, 2}, NextCase{3, 1, 3}, NextCase{1, 0, QVariant()},
                                           NextCase{4, 1, 3}));

}  // namespace

using testsupport::Zapisujaca;

using liststest::HeldReaders;

// A list sorted on its leading table's own columns reads each page through the keys of its rows:
// the same rows in the same order as the full join, page after page, up to the end, also where
// the join drops rows of the leading table (a code without its row) in the middle of a page, or
// a run of them longer than two pages, which the table's own first rows cannot make up for.
class LeadingTableTest : public ListModelTest {
protected:
    void SetUp() override {
        ListModelTest::SetUp();
        db_->Execute(QStringLiteral("CREATE TABLE kody (kod TEXT PRIMARY KEY, opis TEXT COLLATE PLCI)"));
        dao::TransactionGuard guard(*db_);
        for (int i = 1; i <= 1000; ++i)
            if (i != 37 && i != 500 && i != 1000 && (i <= 600 || i > 720))
                db_->Execute(QStringLiteral("INSERT INTO kody (kod, opis) VALUES (?, ?)"),
                             {QStringLiteral("K%1").arg(i), QStringLiteral("Grupa %1").arg(i % 3)});
        db_->Execute(QStringLiteral("UPDATE towary SET kwota = NULL WHERE ind % 97 = 0"));
        db_->Execute(QStringLiteral("UPDATE towary SET kwota = -kwota WHERE ind % 89 = 0"));
        guard.Commit();
    }
    // Every row's key in list order, read to the end, with or without the leading table.
    QList<int> keys(const QString& order, const QList<lists::Filtr>& filtry, bool leading) {
        const lists::Zapytanie q = lists::Polacz(kSelect, {}, filtry);
        model_.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
        if (leading) model_.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), filtry));
        model_.Requery();
        fetchAll();
        QList<int> k;
        for (int row = 0; row < model_.rowCount(); ++row) k << model_.Value(row, 0).toInt();
        return k;
    }
    // The list opened with its leading table on the first page, its statements recorded.
    std::shared_ptr<Zapisujaca> recorded(const QString& order, const QList<lists::Filtr>& filtry) {
        auto zapisujaca = std::make_shared<Zapisujaca>(db_);
        const lists::Zapytanie q = lists::Polacz(kSelect, {}, filtry);
        model_.SetRecordSource(zapisujaca, q.sql, q.params, order, QStringLiteral("1"));
        model_.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), filtry));
        model_.Requery();
        return zapisujaca;
    }
    // The sorts for the order that the plans of the statements from the `od`th on make (the
    // model's own questions to the planner aside).
    int sorts(const Zapisujaca& z, int od) {
        int n = 0;
        for (qsizetype i = od; i < z.zapytania.size(); ++i) {
            if (z.zapytania[i].startsWith(QLatin1String("EXPLAIN "))) continue;
            auto plan = db_->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + z.zapytania[i],
                                           dao::RecordsetType::ForwardOnly, z.wartosci[i]);
            for (; !plan->IsEOF(); plan->MoveNext()) n += lists::SortsForOrder(plan->Get(QStringLiteral("detail")).toString());
        }
        return n;
    }
    // The statements recorded that seek rows other than by their keys (the count of the table's
    // rows aside): each sorts or walks an index to find where its rows lie.
    static qsizetype rowsSought(const Zapisujaca& z) {
        return std::count_if(z.zapytania.cbegin(), z.zapytania.cend(), [](const QString& sql) {
            return !sql.contains(QLatin1String(".rowid IN (?")) && !sql.startsWith(QLatin1String("SELECT count(")) &&
                   !sql.startsWith(QLatin1String("EXPLAIN "));
        });
    }
    // Every statement recorded reads its rows by their keys or seeks them along an index: none skips
    // rows with OFFSET, none scans a table from its start (a page found by sorting every row would).
    // The count of the table's rows the scroll bar stands for meanwhile reads an index alone.
    void expectEachRowSought(const Zapisujaca& z) {
        for (qsizetype i = 0; i < z.zapytania.size(); ++i) {
            if (z.zapytania[i].startsWith(QLatin1String("EXPLAIN "))) continue;  // the model asking the planner
            if (z.zapytania[i].startsWith(QLatin1String("SELECT count(*) FROM towary WHERE "))) continue;
            EXPECT_FALSE(z.zapytania[i].contains(QStringLiteral("OFFSET"))) << z.zapytania[i].toStdString();
            auto plan = db_->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + z.zapytania[i],
                                           dao::RecordsetType::ForwardOnly, z.wartosci[i]);
            for (; !plan->IsEOF(); plan->MoveNext())
                EXPECT_FALSE(plan->Get(QStringLiteral("detail")).toString().startsWith(QLatin1String("SCAN")))
                    << plan->Get(QStringLiteral("detail")).toString().toStdString() << "\n" << z.zapytania[i].toStdString();
        }
    }
    QList<int> rows() {
        QList<int> k;
        for (int row = 0; row < model_.rowCount(); ++row) k << model_.Value(row, 0).toInt();
        return k;
    }
    // The orders of a list of many pages, each way its pages can be read, with an index on the name.
    struct Order {
        const char* order;
        QList<lists::Filtr> filtry;
    };
    // Whether no index gives the order's first term, so that its every page before the order is in
    // costs a sort of every row.
    static bool sortedWhole(const QString& order) {
        return QStringList{QStringLiteral("3 DESC"), QStringLiteral("towary.data DESC"), QStringLiteral("4, 3")}.contains(order);
    }
    // Whether the order is sorted whole through another table's column: the first page's statement
    // then gives every row's key, and the list opens whole, with no order left to read.
    static bool opensWhole(const QString& order) { return order == QLatin1String("4, 3"); }
    QList<Order> longOrders() {
        db_->Execute(QStringLiteral("CREATE INDEX ix_towary_nazwa ON towary (nazwa)"));
        lists::Filtr opis;
        opis.Gdzie(QStringLiteral("kody.opis <> ?"), {QStringLiteral("Grupa 0")});
        return {
            {"1", {}},                 // the key, in the table's own order
            {"3 DESC", {}},            // no index: the first page among the table's first rows
            {"2, 3", {}},              // an index gives the name only; ties on the name
            {"towary.data DESC", {}},  // the table's own expression
            {"2 DESC", {opis}},        // a condition on the joined table: the first page through the keys
            {"4, 3", {}},              // another table's column: the full query
        };
    }
    // A condition of the table's own that leaves fewer rows than the pages held (111 of 150).
    static lists::Filtr fewRows() {
        lists::Filtr f;
        f.Gdzie(QStringLiteral("towary.nazwa LIKE ?"), {QStringLiteral("Towar 3*")});
        return f;
    }
    int count(const QList<lists::Filtr>& filtry) {
        const lists::Zapytanie q = lists::Polacz(kSelect, {}, filtry);
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT count(*) FROM (") + q.sql + QStringLiteral(")"),
                                     dao::RecordsetType::ForwardOnly, q.params);
        return rs->Get(0).toInt();
    }
    const QString kSelect = QStringLiteral(
        "SELECT towary.ind, towary.nazwa, towary.kwota AS kwota, kody.opis, towary.data FROM towary "
        "INNER JOIN kody ON kody.kod = towary.kod WHERE 1 = 1");
};

TEST_F(LeadingTableTest, GivesTheRowsOfTheFullJoinInItsOrderToTheEnd) {
    lists::Filtr nazwa;
    nazwa.Gdzie(QStringLiteral("towary.nazwa LIKE ?"), {QStringLiteral("Towar 3*")});
    lists::Filtr opis;
    opis.Gdzie(QStringLiteral("kody.opis = ?"), {QStringLiteral("Grupa 1")});
    lists::Filtr podzapytanie;
    podzapytanie.Gdzie(QStringLiteral("towary.kod IN (SELECT kod FROM kody WHERE opis <> ?)"), {QStringLiteral("Grupa 2")});
    lists::Filtr bezTabeli;
    bezTabeli.Gdzie(QStringLiteral("opis <> ?"), {QStringLiteral("Grupa 0")});
    const struct {
        const char* order;
        QList<lists::Filtr> filtry;
    } cases[] = {
        {"1", {}},                       // the key: the rows left out fall inside pages
        {"3 DESC", {}},                  // an amount, Null and negative ones among them
        {"2", {}},                       // a name with ties, the key decides within them
        {"2 DESC, 3", {nazwa}},          // a condition on the table itself
        {"towary.data DESC", {}},        // the table's own expression
        {"3", {opis}},                   // a condition on the joined table
        {"1 DESC", {nazwa, opis}},       // on both
        {"3", {podzapytanie}},           // a condition with a subquery
        {"3 DESC", {bezTabeli}},         // a joined table's column named without its table
        {"4", {}},                       // a column of another table: the full query
        {"opis DESC", {}},               // a field's name, which the table alone does not know
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        EXPECT_EQ(full.size(), count(c.filtry));
        ASSERT_FALSE(full.isEmpty());
        EXPECT_EQ(keys(order, c.filtry, true), full);
        EXPECT_EQ(model_.RecordCount(), full.size());
        EXPECT_FALSE(full.contains(500));
    }
}

// A sort on a column of the leading table that no index holds seeks the first pages among that
// table's own first rows, sorted alone; an order an index gives, one on another table, or a list
// the pages held can hold whole, does not.
TEST_F(LeadingTableTest, AnUnindexedOrderSeeksTheFirstPagesAmongTheTablesFirstRows) {
    lists::Filtr nazwa;
    nazwa.Gdzie(QStringLiteral("towary.nazwa NOT LIKE ?"), {QStringLiteral("Towar 3*")});
    const struct {
        const char* order;
        QList<lists::Filtr> filtry;
        bool pierwsze;
    } cases[] = {
        {"3 DESC", {}, true},
        {"2 DESC, 3", {nazwa}, true},
        {"2 DESC, 3", {fewRows()}, false},
        {"towary.data DESC", {}, true},
        {"2, 3", {}, true},  // an index gives the name only: the planner sorts the right part
        {"1", {}, false},    // the key: the table's own order
        {"4", {}, false},    // another table's column
    };
    db_->Execute(QStringLiteral("CREATE INDEX ix_towary_nazwa ON towary (nazwa)"));
    const QString pierwszeWiersze = QStringLiteral(" IN (SELECT towary.rowid FROM towary WHERE ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        const auto zapisujaca = recorded(order, c.filtry);
        QList<int> k;
        for (int row = 0; row < model_.rowCount(); ++row) k << model_.Value(row, 0).toInt();
        EXPECT_EQ(k, full.mid(0, k.size()));
        EXPECT_EQ(std::any_of(zapisujaca->zapytania.cbegin(), zapisujaca->zapytania.cend(),
                              [&](const QString& sql) { return sql.contains(pierwszeWiersze); }),
                  c.pierwsze)
            << zapisujaca->zapytania.join(u'\n').toStdString();
    }
}

// Reading on from the first page, to the end or in a search over every row after the pages were
// let go, goes along one statement: a page read on its own sorts and skips every row before it
// again, so reading to the end would cost the square of the rows. Each statement's plan is asked
// how often the rows are sorted. (In a sorted order the pages whose keys came with the first are
// read by them, each a statement that looks its rows up.) Where no index gives the order's first
// term, the list read to its end before any of its order is in has the keys alone sorted apart a few
// times, each for as many pages ahead as it has read, and sorts no row on the window's thread.
TEST_F(LeadingTableTest, ReadingOnSortsTheRowsOnceWhateverThePages) {
    for (const auto& c : longOrders()) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        ASSERT_GT(full.size(), 8 * model_.PageSize());
        model_.Clear();
        auto held = std::make_unique<HeldReaders>(HeldReaders::BeforeAnyPart);
        const auto zapisujaca = recorded(order, c.filtry);
        // To the end, as the grid scrolls: one statement after the first page and those its keys
        // came with; in an order sorted whole, one for each doubling of the pages read past those.
        *zapisujaca = Zapisujaca(db_);
        fetchAll();
        ASSERT_EQ(model_.rowCount(), full.size());
        EXPECT_EQ(model_.ReadingOrder(), !opensWhole(order));  // not waited for
        const QString read = zapisujaca->zapytania.join(u'\n');
        if (sortedWhole(order)) {
            expectEachRowSought(*zapisujaca);
            EXPECT_EQ(sorts(*zapisujaca, 0), 0) << read.toStdString();
        } else {
            EXPECT_LE(rowsSought(*zapisujaca), 1) << read.toStdString();
            EXPECT_LE(sorts(*zapisujaca, 0), 1);
        }
        held->Release();
        // A search for a text no row holds, from the first row, most pages let go: the first page
        // read again alone, then one statement on; where the reading ahead learnt every row's key
        // to the end, each page by its own rows.
        ASSERT_LT(model_.CachedRows(), full.size());
        *zapisujaca = Zapisujaca(db_);
        EXPECT_EQ(lists::SzukajWiersza(model_, 0, -1, QStringLiteral("nie ma")), -1);
        if (sortedWhole(order))
            expectEachRowSought(*zapisujaca);
        else
            EXPECT_LE(zapisujaca->zapytania.size(), 2) << zapisujaca->zapytania.join(u'\n').toStdString();
        EXPECT_LE(sorts(*zapisujaca, 1), 1);
        QList<int> k;
        for (int row = 0; row < model_.rowCount(); ++row) k << model_.Value(row, 0).toInt();
        EXPECT_EQ(k, full);
        model_.Clear();
    }
}

// A list whose rows the pages held can hold, sorted where no index helps, is sorted once from its
// opening to its end: its first page is read from the statement that reads on, once the table's
// rows under its conditions were counted.
TEST_F(LeadingTableTest, AListThePagesHeldCanHoldIsSortedOnceToItsEnd) {
    for (const char* order : {"3 DESC", "2 DESC, 3"}) {
        SCOPED_TRACE(order);
        const QList<int> full = keys(QString::fromLatin1(order), {fewRows()}, false);
        ASSERT_GT(full.size(), model_.PageSize());
        const auto zapisujaca = recorded(QString::fromLatin1(order), {fewRows()});
        fetchAll();
        QList<int> k;
        for (int row = 0; row < model_.rowCount(); ++row) k << model_.Value(row, 0).toInt();
        EXPECT_EQ(k, full);
        EXPECT_EQ(sorts(*zapisujaca, 0), 1) << zapisujaca->zapytania.join(u'\n').toStdString();
        // Its size alone decides that: the model opens it asking the planner nothing.
        EXPECT_FALSE(zapisujaca->zapytania.join(u'\n').contains(QLatin1String("EXPLAIN ")))
            << zapisujaca->zapytania.join(u'\n').toStdString();
    }
}

// A list read to its end and then back up from there, most pages let go on the way: each page
// sought again is read by its own rows, one statement that looks rows up by their keys and scans
// no table from the start, so reading back up costs about as much as reading down; the rows come
// in the order of the full query, Nulls, ties, descending and other tables' columns included.
TEST_F(LeadingTableTest, ReadingBackUpFromTheEndReadsEachPageByItsOwnRows) {
    for (const auto& c : longOrders()) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        // Read to its end page by page: its order, which would end the list at once, is taken in
        // after that (where a page's keys are read apart, its reader may come meanwhile).
        auto held = std::make_unique<HeldReaders>(HeldReaders::BeforeAnyPart);
        const auto zapisujaca = recorded(order, c.filtry);
        fetchAll();
        held->Release();
        model_.AwaitOrder();
        held.reset();
        ASSERT_EQ(model_.rowCount(), full.size());
        *zapisujaca = Zapisujaca(db_);
        QList<int> up;
        for (int row = model_.rowCount() - 1; row >= 0; --row) up.prepend(model_.Value(row, 0).toInt());
        EXPECT_EQ(up, full);
        // The pages held, the last ones read, are not read again; a list that opened whole held its
        // first page only, let go before it is reached.
        const int pages = (int(full.size()) + model_.PageSize() - 1) / model_.PageSize();
        EXPECT_EQ(zapisujaca->zapytania.size(), opensWhole(order) ? pages : pages - model_.MaxPages()) << zapisujaca->zapytania.join(u'\n').toStdString();
        expectEachRowSought(*zapisujaca);
    }
}

// An order an index gives opens on the statement that reads on: the first page costs what the
// query's own first rows cost. While the order is read on its own thread the list holds no
// statement (it would hold the file until the order comes), and reading on goes along one
// statement again from the first page's end.
TEST_F(LeadingTableTest, AnIndexedOrderOpensOnTheStatementThatReadsOn) {
    for (const char* order : {"1", "1 DESC"}) {
        SCOPED_TRACE(order);
        const QList<int> full = keys(QString::fromLatin1(order), {}, false);
        const auto zapisujaca = recorded(QString::fromLatin1(order), {});
        EXPECT_TRUE(model_.ReadingOrder());
        EXPECT_EQ(db_->OpenRecordsetCount(), 0);
        *zapisujaca = Zapisujaca(db_);
        fetchAll();
        EXPECT_LE(zapisujaca->zapytania.size(), 1) << zapisujaca->zapytania.join(u'\n').toStdString();
        EXPECT_EQ(rows(), full);
    }
}

// The user pauses past the middle of the list, its statement is let go, and reading on goes on from
// the last row read: in an order an index gives, a seek along it from that row; in a sorted one,
// by the keys of the order read on its own thread since the first page, which has come in by then.
// Neither skips the rows before with OFFSET nor sorts every row again.
TEST_F(LeadingTableTest, ReadingOnAfterTheStatementWasLetGoSeeksFromTheLastRow) {
    for (const auto& c : longOrders()) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        const auto zapisujaca = recorded(order, c.filtry);
        while (model_.rowCount() < full.size() * 3 / 5) model_.fetchMore(QModelIndex());
        model_.LetGoOfStatement();
        EXPECT_EQ(db_->OpenRecordsetCount(), 0);
        if (order != QLatin1String("1")) model_.AwaitOrder();  // the key order seeks without it
        *zapisujaca = Zapisujaca(db_);
        while (model_.canFetchMore(QModelIndex())) {
            model_.fetchMore(QModelIndex());
            if (model_.rowCount() < full.size() * 4 / 5) model_.LetGoOfStatement();  // a pause at every page
        }
        expectEachRowSought(*zapisujaca);
        EXPECT_EQ(sorts(*zapisujaca, 0), 0) << zapisujaca->zapytania.join(u'\n').toStdString();
        EXPECT_EQ(rows(), full);
    }
}

// The window returns to a row by its key (after a save) or counts the rows (select all, a copy),
// and the user reads the list up from its last row and down again: each page is read by its own
// rows, which the search or the count passed on their way.
TEST_F(LeadingTableTest, ReadingUpFromARowFoundOrAfterCountingReadsEachPageByItsOwnRows) {
    const QList<Order> orders = longOrders();
    for (const bool find : {true, false}) {
        for (const auto& c : orders) {
            SCOPED_TRACE(std::string(c.order) + (find ? ", found" : ", counted"));
            const QString order = QString::fromLatin1(c.order);
            const QList<int> full = keys(order, c.filtry, false);
            const auto zapisujaca = recorded(order, c.filtry);
            if (find)
                EXPECT_EQ(model_.FindFirst(QStringLiteral("ind"), full.last()), full.size() - 1);
            else
                EXPECT_EQ(model_.RecordCount(), full.size());
            *zapisujaca = Zapisujaca(db_);
            QList<int> up;
            for (int row = model_.rowCount() - 1; row >= 0; --row) up.prepend(model_.Value(row, 0).toInt());
            EXPECT_EQ(up, full);
            EXPECT_EQ(rows(), full);
            expectEachRowSought(*zapisujaca);
        }
    }
}

// Another user deletes a row of the list and adds one while the list waits: after a pause in
// reading on, after a find of its middle row, after a count. The list shows every row of its query
// that is still there, in its order, to its end: no page short by the row gone passes for the end,
// no place stays blank. The row added shows after a refresh.
TEST_F(LeadingTableTest, ARowAnotherUserDeletesGivesUpItsPlace) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const QList<Order> orders = longOrders();
    const auto shown = [this] {
        QList<int> k;
        for (int row = 0; row < model_.rowCount(); ++row) {
            const QVariant v = model_.data(model_.index(row, 0), lists::ListModel::ValueRole);
            k << (v.isValid() ? v.toInt() : -1);
        }
        return k;
    };
    enum Way { Pause, Find, Count };
    for (const Way way : {Pause, Find, Count}) {
        for (const auto& c : orders) {
            SCOPED_TRACE(std::string(c.order) + (way == Pause ? ", paused" : way == Find ? ", found" : ", counted"));
            const QString order = QString::fromLatin1(c.order);
            const QList<int> full = keys(order, c.filtry, false);
            recorded(order, c.filtry);
            int gone = full[full.size() * 4 / 5];
            if (way == Pause) {
                while (model_.rowCount() < full.size() * 3 / 5) model_.fetchMore(QModelIndex());
            } else if (way == Find) {
                EXPECT_EQ(model_.FindFirst(QStringLiteral("ind"), full[full.size() / 2]), full.size() / 2);
                gone = full[full.size() * 2 / 5];  // among the rows the find passed
            } else {
                EXPECT_EQ(model_.RecordCount(), full.size());
            }
            model_.LetGoOfStatement();
            model_.AwaitOrder();  // in by then: read on its own thread since the first page
            inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {gone});
            liststest::AddGood(*inny, 5000, QStringLiteral("Towar 3"), QStringLiteral("2024-06-01"), 7.5, dao::Value(), false,
                               QStringLiteral("K2"));
            QList<int> expected = full;
            expected.removeOne(gone);
            // Up from the row reached, then down to the end.
            for (int row = model_.rowCount() - 1; row >= 0; --row) model_.data(model_.index(row, 0));
            fetchAll();
            shown();
            QCoreApplication::processEvents();  // the rows beyond the end learnt go
            QList<int> seen = shown();
            seen.removeOne(5000);
            EXPECT_EQ(seen, expected);
            model_.Requery();
            fetchAll();
            EXPECT_EQ(rows(), keys(order, c.filtry, false));
            EXPECT_TRUE(rows().contains(5000));
            inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
        }
    }
}

// The whole order is in, then another user deletes a row, or adds the twin of one, just after the
// row the window returns to, in the same page: the find reads that page's keys anew, and the pages
// after it, still at their old places, neither repeat the row the page now ends with nor lose the
// one pushed out of it.
TEST_F(LeadingTableTest, AFindAfterTheOrderCameInSeesTheChangeInItsPage) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const QList<Order> orders = longOrders();
    for (const bool add : {false, true}) {
        for (const auto& c : orders) {
            SCOPED_TRACE(std::string(c.order) + (add ? ", added" : ", deleted"));
            const QString order = QString::fromLatin1(c.order);
            const QList<int> full = keys(order, c.filtry, false);
            recorded(order, c.filtry);
            model_.AwaitOrder();
            const int middle = int(full.size()) / 2 / 50 * 50 + 10;  // the page's 11th row
            const int changed = full[middle + 5];
            if (add)
                inny->Execute(QStringLiteral("INSERT INTO towary (ind, nazwa, data, kwota, uwagi, zaplacony, kod) "
                                             "SELECT 5000, nazwa, data, kwota, uwagi, zaplacony, kod FROM towary WHERE ind = ?"),
                              {changed});
            else {
                inny->Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS usuniete AS SELECT * FROM towary WHERE 0"));
                inny->Execute(QStringLiteral("INSERT INTO usuniete SELECT * FROM towary WHERE ind = ?"), {changed});
                inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {changed});
            }
            ASSERT_EQ(model_.FindFirst(QStringLiteral("ind"), full[middle]), middle);
            model_.AwaitOrder();  // what the event loop takes in meanwhile
            // Up from the row found, then down to the end.
            for (int row = middle; row >= 0; --row) model_.data(model_.index(row, 0));
            fetchAll();
            QList<int> seen;
            for (int row = 0; row < model_.rowCount(); ++row) {
                const QVariant v = model_.data(model_.index(row, 0), lists::ListModel::ValueRole);
                seen << (v.isValid() ? v.toInt() : -1);
            }
            QCoreApplication::processEvents();  // the rows beyond the end learnt go
            while (seen.size() > model_.rowCount()) seen.removeLast();
            QList<int> expected = full;
            if (add)
                EXPECT_LE(seen.removeAll(5000), 1);
            else
                expected.removeOne(changed);
            EXPECT_EQ(seen, expected);
            if (add)
                inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
            else {
                inny->Execute(QStringLiteral("INSERT INTO towary SELECT * FROM usuniete"));
                inny->Execute(QStringLiteral("DELETE FROM usuniete"));
            }
        }
    }
}

// The window returns to a row in the middle of the list (after a save, a correction or a delete),
// and the user reads on down from it and up: every page around it is read by its own rows, in
// every order; none skips rows with OFFSET or sorts the list again.
TEST_F(LeadingTableTest, PagesAroundARowFoundInTheMiddleAreReadByTheirOwnRows) {
    QList<Order> orders = longOrders();
    orders.append({"towary.data DESC", {fewRows()}});
    for (const auto& c : orders) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        const auto zapisujaca = recorded(order, c.filtry);
        const int middle = int(full.size()) / 2;
        ASSERT_EQ(model_.FindFirst(QStringLiteral("ind"), full[middle]), middle);
        *zapisujaca = Zapisujaca(db_);
        QList<int> down, up;
        for (int row = middle;; ++row) {
            while (row >= model_.rowCount() && model_.canFetchMore(QModelIndex())) model_.fetchMore(QModelIndex());
            if (row >= model_.rowCount()) break;
            down << model_.Value(row, 0).toInt();
        }
        for (int row = middle; row >= 0; --row) up.prepend(model_.Value(row, 0).toInt());
        EXPECT_EQ(down, full.mid(middle));
        EXPECT_EQ(up, full.mid(0, middle + 1));
        expectEachRowSought(*zapisujaca);
        EXPECT_EQ(sorts(*zapisujaca, 0), 0) << zapisujaca->zapytania.join(u'\n').toStdString();
    }
}

// The order is read on its own thread in short statements, each after the last row the one
// before read, while another user saves to a table of its own between every two of them. Another
// user also changes the list between two of them: a row read already moves to the part not read
// yet, one not read moves into the part read, a row read or not is deleted, one is added in the
// part read, or rows are added in the part read at several statements. No row shows twice and none
// is missing: the list has its whole order, that of its query after the change, and the reading
// never began again: no statement more than a reading and one check of every row take.
TEST_F(LeadingTableTest, AnotherUsersChangeBetweenTheOrdersStatementsRepeatsOrLosesNoRow) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    inny->Execute(QStringLiteral("CREATE TABLE zapisy (x INTEGER)"));
    enum Change { MovedOn, MovedBack, DeletedRead, DeletedUnread, Added, AddedOften };
    const char* const names[] = {"a row read moves on", "a row not read moves back", "a row read is deleted",
                                 "a row not read is deleted", "a row is added among those read",
                                 "rows are added among those read at five statements"};
    // Row `to` takes the values of row `from`, and with them its place (the key aside).
    const auto valuesOf = [&](int from, int to) {
        QStringList set;
        for (const char* column : {"nazwa", "data", "kwota", "kod"})
            set << QStringLiteral("%1 = (SELECT %1 FROM towary WHERE ind = ?)").arg(QLatin1String(column));
        inny->Execute(QStringLiteral("UPDATE towary SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ind = ?"),
                      {from, from, from, from, to});
    };
    constexpr int kRows = 10;  // each statement's rows
    lists::OrderReader::Hooks().rows = kRows;
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& c : longOrders()) {
        if (opensWhole(QString::fromLatin1(c.order))) continue;  // no order read on its thread
        for (const Change change : {MovedOn, MovedBack, DeletedRead, DeletedUnread, Added, AddedOften}) {
            SCOPED_TRACE(std::string(c.order) + ", " + names[change]);
            const QString order = QString::fromLatin1(c.order);
            const QList<int> full = keys(order, c.filtry, false);
            model_.Clear();  // its reader goes before the change is set up
            inny->Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS przed AS SELECT * FROM towary WHERE 0"));
            inny->Execute(QStringLiteral("INSERT INTO przed SELECT * FROM towary"));
            const int first = full.first(), second = full[1], last = full.last(), unread = full[full.size() - 2];
            int statements = 0, held = 0;
            lists::OrderReader::Hooks().holding = [&](const dao::ReaderStop&) { ++held; };
            lists::OrderReader::Hooks().between = [&] {
                inny->Execute(QStringLiteral("INSERT INTO zapisy (x) VALUES (?)"), {statements});
                if (statements++ > 0 && !(change == AddedOften && statements <= 5)) return;
                switch (change) {
                case MovedOn: valuesOf(last, second); break;
                case MovedBack: valuesOf(first, last); break;
                case DeletedRead: inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {second}); break;
                case DeletedUnread: inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {unread}); break;
                case Added:
                case AddedOften:
                    inny->Execute(QStringLiteral("INSERT INTO towary (ind, nazwa, data, kwota, uwagi, zaplacony, kod) "
                                                 "SELECT 5000 + ?, nazwa, data, kwota, uwagi, zaplacony, kod FROM towary WHERE ind = ?"),
                                  {statements, full[statements * 3]});
                    break;
                }
            };
            lists::ListModel list;
            list.SetPageSize(10);
            list.SetMaxPages(model_.MaxPages());
            const lists::Zapytanie q = lists::Polacz(kSelect, {}, c.filtry);
            list.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
            list.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), c.filtry));
            list.Requery();
            list.AwaitOrder();
            lists::OrderReader::Hooks().between = nullptr;
            lists::OrderReader::Hooks().holding = nullptr;
            EXPECT_GT(statements, 1);
            // The order and the check, each a statement per kRows rows (and one per term of the
            // order where an index gives it), and a few to put the rows added at their places.
            EXPECT_LE(held, 2 * (full.size() / kRows + 8) * 3);
            QList<int> expected;
            for (auto rs = db_->OpenRecordset(list.RecordSource(), dao::RecordsetType::ForwardOnly, q.params); !rs->IsEOF();
                 rs->MoveNext())
                expected << rs->Get(0).toInt();
            EXPECT_TRUE(list.Complete());
            while (list.canFetchMore(QModelIndex())) list.fetchMore(QModelIndex());
            QList<int> shown;
            for (int row = 0; row < list.rowCount(); ++row) shown << list.Value(row, 0).toInt();
            EXPECT_EQ(shown, expected);
            list.Clear();
            inny->Execute(QStringLiteral("DELETE FROM towary"));
            inny->Execute(QStringLiteral("INSERT INTO towary SELECT * FROM przed"));
            inny->Execute(QStringLiteral("DELETE FROM przed"));
        }
    }
}

// More rows added among those read than the check puts at their places one by one (another user's
// save at the order's second statement): the list shows every row it had once, in the list's
// order, the rows added with them where it reads them. (Read on without its order, a list sorted
// on the table's own expression (towary.data DESC) read its pages ahead by their places in the
// file as it is now, the rows added above pushing them back: rows shown twice, as many lost.)
TEST_F(LeadingTableTest, MoreRowsAddedAmongThoseReadThanCanBePlacedLeaveTheListShowingEachRowOnceInItsOrder) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    lists::OrderReader::Hooks().rows = 10;
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& c : longOrders()) {
        const QString order = QString::fromLatin1(c.order);
        if (opensWhole(order)) continue;  // no order read on its thread
        SCOPED_TRACE(c.order);
        inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind >= 6000"));
        const QList<int> full = keys(order, c.filtry, false);
        model_.Clear();
        int statements = 0;
        // Copies of the first rows of the order, behind the reading once it read them.
        lists::OrderReader::Hooks().between = [&] {
            if (++statements != 2) return;
            for (int i = 0; i < 40; ++i)
                inny->Execute(QStringLiteral("INSERT INTO towary (ind, nazwa, data, kwota, uwagi, zaplacony, kod) "
                                             "SELECT 6000 + ?, nazwa, data, kwota, uwagi, zaplacony, kod FROM towary WHERE ind = ?"),
                              {i, full[i % 10]});
        };
        lists::ListModel list;
        list.SetPageSize(10);
        const lists::Zapytanie q = lists::Polacz(kSelect, {}, c.filtry);
        list.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
        list.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), c.filtry));
        list.Requery();
        list.AwaitOrder();
        lists::OrderReader::Hooks().between = nullptr;
        ASSERT_GE(statements, 2);
        QList<int> expected;
        for (auto rs = db_->OpenRecordset(list.RecordSource(), dao::RecordsetType::ForwardOnly, q.params); !rs->IsEOF();
             rs->MoveNext())
            expected << rs->Get(0).toInt();
        while (list.canFetchMore(QModelIndex())) list.fetchMore(QModelIndex());
        QList<int> shown;
        for (int row = 0; row < list.rowCount(); ++row) shown << list.Value(row, 0).toInt();
        QList<int> had = shown;
        had.removeIf([](int key) { return key >= 6000; });
        EXPECT_EQ(had, full);
        // In the list's order: each row shown where the rows now in the file have it.
        qsizetype at = 0;
        for (const int key : shown) {
            while (at < expected.size() && expected[at] != key) ++at;
            ASSERT_LT(at, expected.size()) << key << " shown twice or out of its place";
            ++at;
        }
        list.Clear();
    }
    inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind >= 6000"));
}

// Another user's saves to a table of its own between every two of the order's statements leave
// its reading going on where it stood: the order comes, the same as alone, in no more statements
// than a reading and one check of every row take.
TEST_F(LeadingTableTest, OtherUsersSavesDoNotBeginTheOrdersReadingAgain) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    inny->Execute(QStringLiteral("CREATE TABLE zapisy (x INTEGER)"));
    lists::OrderReader::Hooks().rows = 10;
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& c : longOrders()) {
        const QString order = QString::fromLatin1(c.order);
        if (opensWhole(order)) continue;  // no order read on its thread
        SCOPED_TRACE(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        model_.Clear();
        int statements[2] = {0, 0};
        for (const bool saves : {false, true}) {
            // The order's statements and those of the walk for the rows the joins drop, made beside it.
            std::atomic<int> held{0};
            lists::OrderReader::Hooks().holding = [&](const dao::ReaderStop&) { ++held; };
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step > 0) ++held;
            };
            lists::OrderReader::Hooks().between = [&] {
                if (saves) inny->Execute(QStringLiteral("INSERT INTO zapisy (x) VALUES (1)"));
            };
            lists::ListModel list;
            list.SetPageSize(10);
            const lists::Zapytanie q = lists::Polacz(kSelect, {}, c.filtry);
            list.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
            list.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), c.filtry));
            list.Requery();
            list.AwaitOrder();
            lists::OrderReader::Hooks().holding = nullptr;
            lists::OrderReader::Hooks().between = nullptr;
            lists::OrderReader::Hooks().beside = nullptr;
            statements[saves] = held;
            EXPECT_TRUE(list.Complete()) << saves;
            EXPECT_EQ(list.rowCount(), full.size()) << saves;
            QList<int> shown;
            for (int row = 0; row < list.rowCount(); ++row) shown << list.Value(row, 0).toInt();
            EXPECT_EQ(shown, full) << saves;
        }
        EXPECT_GT(statements[0], 2);
        EXPECT_LE(statements[1], 2 * statements[0] + 2);
    }
}

// An order the engine sorts is read in the one statement that sorts it, however long stepping
// through it takes: each statement after it would sort every row again. Along an index a
// statement ends once its time is up, and the order comes in parts. Either way it is the list's
// whole order. The reader's clock moves a second at each look.
TEST_F(LeadingTableTest, AnOrderTheEngineSortsIsSortedOnceWhateverTheTimeItTakes) {
    auto ticks = std::make_shared<std::atomic<int>>(0);
    lists::OrderReader::Hooks().clock = [ticks] { return std::chrono::steady_clock::time_point(std::chrono::seconds(++*ticks)); };
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& c : longOrders()) {
        const QString order = QString::fromLatin1(c.order);
        if (opensWhole(order)) continue;  // no order read on its thread
        SCOPED_TRACE(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        model_.Clear();
        std::atomic<int> parts{0};
        lists::OrderReader::Hooks().published = [&](const dao::ReaderStop&) { ++parts; };
        lists::ListModel list;
        list.SetPageSize(10);
        const lists::Zapytanie q = lists::Polacz(kSelect, {}, c.filtry);
        list.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
        list.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), c.filtry));
        list.Requery();
        list.AwaitOrder();
        lists::OrderReader::Hooks().published = nullptr;
        if (lists::SortsEveryRow(*db_, {list.RecordSource(), q.params}))
            EXPECT_EQ(parts, 1);
        else
            EXPECT_GT(parts, 2);
        EXPECT_TRUE(list.Complete());
        QList<int> shown;
        for (int row = 0; row < list.rowCount(); ++row) shown << list.Value(row, 0).toInt();
        EXPECT_EQ(shown, full);
    }
}

// An order the engine sorts, read from the leading table alone, the rows its joins drop found by a
// walk of the list's keys: a row the list comes to hold meanwhile that the walk did not see (its
// joined row added behind the walk) or that a later statement reads after the walk (added then,
// the order read in more than one statement) comes into the order at its place, as the list's own
// query has it.
TEST_F(LeadingTableTest, ARowTheListComesToHoldDuringTheWalkOfItsKeysComesIntoTheOrder) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const QString order = QStringLiteral("3 DESC");
    ASSERT_TRUE(sortedWhole(order));
    const lists::Zapytanie q = lists::Polacz(kSelect, {}, {});
    const struct {
        int rows;     // each statement's rows (0: as the reader reads them)
        int at;       // the statements read before the change
        bool walk;    // of the walk for the rows the joins drop (made beside the order's), else the order's
        bool joined;  // the joined row of a row of the table added (K37), else a new row of the table
        const char* name;
    } cases[] = {
        {0, 1, true, true, "a row's joined row added behind the walk"},
        {10, 50, false, false, "a row added after the walk, read by a later statement"},
    };
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lists::OrderReader::Hooks().rows = c.rows;
        std::atomic<int> statements{0};
        const auto change = [&] {
            if (++statements != c.at) return;
            if (c.joined)
                inny->Execute(QStringLiteral("INSERT INTO kody (kod, opis) VALUES ('K37', 'Grupa 1')"));
            else
                liststest::AddGood(*inny, 5000, QStringLiteral("Nowy"), QStringLiteral("2024-06-01"), 0.25, dao::Value(), false,
                                   QStringLiteral("K1"));
        };
        if (c.walk)
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step > 0) change();
            };
        else
            lists::OrderReader::Hooks().between = change;
        lists::ListModel list;
        list.SetPageSize(10);
        list.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
        list.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), {}));
        list.Requery();
        list.AwaitOrder();
        lists::OrderReader::Hooks().between = nullptr;
        lists::OrderReader::Hooks().beside = nullptr;
        // The walk beside may be left right after the change, the order's own read having seen it.
        ASSERT_GT(statements, c.walk ? c.at - 1 : c.at);
        QList<int> expected;
        for (auto rs = db_->OpenRecordset(list.RecordSource(), dao::RecordsetType::ForwardOnly, q.params); !rs->IsEOF();
             rs->MoveNext())
            expected << rs->Get(0).toInt();
        ASSERT_TRUE(expected.contains(c.joined ? 37 : 5000));
        EXPECT_TRUE(list.Complete());
        QList<int> shown;
        for (int row = 0; row < list.rowCount(); ++row) shown << list.Value(row, 0).toInt();
        EXPECT_EQ(shown, expected);
        list.Clear();
        inny->Execute(c.joined ? QStringLiteral("DELETE FROM kody WHERE kod = 'K37'") : QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
    }
}

// The list's length comes with its order, read on a thread of its own since the first page:
// counting the rows waits for it and asks the file nothing more, with the leading table's keys or
// without them.
TEST_F(LeadingTableTest, CountingTakesTheOrderReadOnItsOwnThread) {
    const lists::Zapytanie q = lists::Polacz(kSelect, {}, {});
    for (const bool leading : {true, false}) {
        for (const char* order : {"1", "3 DESC"}) {
            SCOPED_TRACE(std::string(order) + (leading ? ", keys" : ", no keys"));
            const QList<int> full = keys(QString::fromLatin1(order), {}, false);
            auto zapisujaca = std::make_shared<Zapisujaca>(db_);
            model_.SetRecordSource(zapisujaca, q.sql, q.params, QString::fromLatin1(order), QStringLiteral("1"));
            if (leading) model_.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), {}));
            model_.Requery();
            ASSERT_TRUE(model_.ReadingOrder());
            *zapisujaca = Zapisujaca(db_);
            EXPECT_EQ(model_.RecordCount(), full.size());
            EXPECT_TRUE(zapisujaca->zapytania.isEmpty()) << zapisujaca->zapytania.join(u'\n').toStdString();
            EXPECT_FALSE(model_.ReadingOrder());
        }
    }
}

// With the order in, the window's return to a row by its value (after a save) looks the row up:
// one statement that seeks the rows holding the value through the list's query, the first of
// them in the order kept; the list is not read through. A row another user added since the order
// was read is found after the list was read again.
TEST_F(LeadingTableTest, FindingARowLooksItUpAmongTheKeys) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    for (const auto& c : longOrders()) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        QList<QString> names;
        for (int row = 0; row < model_.rowCount(); ++row) names << model_.Value(row, 1).toString();
        const auto zapisujaca = recorded(order, c.filtry);
        model_.AwaitOrder();
        const struct {
            const char* field;
            dao::Value value;
            int row;
        } sought[] = {
            {"ind", full.first(), 0},
            {"ind", full[full.size() / 2], int(full.size()) / 2},
            {"IND", QString::number(full.last()), int(full.size()) - 1},
            {"nazwa", QStringLiteral("Towar 3"), int(names.indexOf(QStringLiteral("Towar 3")))},  // the first of many
        };
        for (const auto& s : sought) {
            *zapisujaca = Zapisujaca(db_);
            EXPECT_EQ(model_.FindFirst(QString::fromLatin1(s.field), s.value), s.row) << s.field;
            EXPECT_EQ(zapisujaca->zapytania.size(), 1) << zapisujaca->zapytania.join(u'\n').toStdString();
            expectEachRowSought(*zapisujaca);
        }
        liststest::AddGood(*inny, 5000, QStringLiteral("Towar 3"), QStringLiteral("2024-06-01"), 7.5, dao::Value(), false,
                           QStringLiteral("K2"));
        const QList<int> now = [&] {
            QList<int> k;
            for (auto rs = db_->OpenRecordset(model_.RecordSource(), dao::RecordsetType::ForwardOnly, model_.Parameters());
                 !rs->IsEOF(); rs->MoveNext())
                k << rs->Get(0).toInt();
            return k;
        }();
        const int row = model_.FindFirst(QStringLiteral("ind"), 5000);
        EXPECT_EQ(row, now.indexOf(5000));
        EXPECT_EQ(model_.Value(row, 0).toInt(), 5000);
        model_.LetGoOfStatement();
        inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 5000"));
    }
}

// While the order is still being read, the list's end is read directly, the order reversed: its
// true last rows, in every order, show after the rows read from its start, those between still to
// come; along an index, the page shown only. Taken in, the order puts them in their places and
// every row shows once. A list no longer than the rows read from the end, or whose rows read from
// the start reach them, is known whole at once.
TEST_F(LeadingTableTest, TheEndReadBeforeTheOrderHasTheListsLastRows) {
    QList<Order> orders = longOrders();
    orders.append({"3 DESC", {fewRows()}});
    for (const bool readOn : {false, true}) {
        for (const auto& c : orders) {
            SCOPED_TRACE(std::string(c.order) + (c.filtry.isEmpty() ? "" : ", filtered") + (readOn ? ", read on" : ""));
            const QString order = QString::fromLatin1(c.order);
            if (opensWhole(order)) continue;  // its end known from its opening
            const QList<int> full = keys(order, c.filtry, false);
            // Its reader held until the end is read (a page's keys read apart meanwhile let the
            // event loop turn, which would take the order in).
            auto held = std::make_unique<HeldReaders>(HeldReaders::BeforeAnyPart);
            recorded(order, c.filtry);
            ASSERT_TRUE(model_.ReadingOrder());
            while (readOn && model_.rowCount() < full.size() - 300) model_.fetchMore(QModelIndex());
            const int head = model_.rowCount();
            model_.ReadEnd();
            // Apart unless the rows from the end reach those from the start.
            const bool apart = model_.GapAt() >= 0;
            if (!readOn) {
                EXPECT_EQ(apart, full.size() > 500);
            }
            EXPECT_EQ(model_.GapAt(), apart ? head : -1);
            EXPECT_EQ(model_.rowCount() < full.size(), apart);
            EXPECT_EQ(model_.ReadingOrder(), apart);  // not waited for
            const int shown = model_.rowCount();
            // Along an index the end read is the page it shows, no more.
            if (apart && !sortedWhole(order)) {
                EXPECT_EQ(shown - head, model_.PageSize());
            }
            QList<int> start, end;
            for (int row = 0; row < head; ++row) start << model_.Value(row, 0).toInt();
            for (int row = std::max(head, shown - 120); row < shown; ++row) end << model_.Value(row, 0).toInt();
            EXPECT_EQ(start, full.mid(0, head));
            EXPECT_EQ(end, full.mid(full.size() - end.size()));
            // The neighbour of the last row read from the start is the next row of the list.
            held->Release();
            EXPECT_EQ(lists::RstNextValue(model_, head - 1, QStringLiteral("ind")).toInt(), full[head]);
            model_.AwaitOrder();
            held.reset();
            EXPECT_EQ(model_.GapAt(), -1);
            EXPECT_EQ(rows(), full);
        }
    }
}

// The end read before the order is in, after another user moved a row the list read from its
// start to the list's end: the row shows once, and the order taken in has each row once, in every
// order an index gives.
TEST_F(LeadingTableTest, TheEndReadAfterARowReadFromTheStartMovedThereShowsItOnce) {
    (void)longOrders();
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    int total = 0;
    {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT count(*) FROM towary INNER JOIN kody ON kody.kod = towary.kod"),
                                     dao::RecordsetType::ForwardOnly);
        total = rs->Get(0).toInt();
        rs->Close();
    }
    // Read from the start: the first page, or nearly all, so that the rows from the end meet them.
    for (const bool readOn : {false, true})
    for (const char* order : {"2, 3", "2 DESC, 3"}) {
        SCOPED_TRACE(std::string(order) + (readOn ? ", read on" : ""));
        // The reader held between two of its statements, the file not held.
        auto held = std::make_unique<HeldReaders>(HeldReaders::AfterAPart);
        recorded(QString::fromLatin1(order), {});
        ASSERT_TRUE(model_.ReadingOrder());
        ASSERT_TRUE(held->Reached());
        while (readOn && model_.rowCount() < total - model_.PageSize() - 10) model_.fetchMore(QModelIndex());
        ASSERT_FALSE(model_.Complete());
        const int moved = model_.Value(1, 0).toInt();
        const bool descending = QString::fromLatin1(order).contains(QLatin1String("DESC"));
        model_.LetGoOfStatement();
        inny->Execute(QStringLiteral("UPDATE towary SET nazwa = ? WHERE ind = ?"),
                      {descending ? QStringLiteral("A") : QStringLiteral("Żółw"), moved});
        held->Release();
        model_.ReadEnd();
        QList<int> shown;
        for (int row = 0; row < model_.rowCount(); ++row) shown << model_.Value(row, 0).toInt();
        EXPECT_EQ(shown.count(moved), 1);
        model_.AwaitOrder();
        held.reset();
        const QList<int> all = rows();
        EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), all.size());
        EXPECT_EQ(all.count(moved), 1);
        model_.LetGoOfStatement();
        inny->Execute(QStringLiteral("UPDATE towary SET nazwa = 'Towar 1' WHERE ind = ?"), {moved});
    }
}

// An order sorted whole where the first pages are not sought among the table's first rows
// (another table's column, a condition on a joined table, a field the table does not know): the
// sort its first page needs gives every row's key, so the list opens whole, its order known, with
// no reader. Its end, its length, a far page, a row looked up and the list read through then sort
// nothing: each page is read by its own rows.
TEST_F(LeadingTableTest, AnOrderSortedWholeThroughTheListsQueryOpensWithEveryKey) {
    lists::Filtr opis;
    opis.Gdzie(QStringLiteral("kody.opis <> ?"), {QStringLiteral("Grupa 0")});
    const struct {
        const char* order;
        QList<lists::Filtr> filtry;
    } cases[] = {{"4, 3", {}}, {"3 DESC", {opis}}, {"opis DESC, 5", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const QList<int> full = keys(order, c.filtry, false);
        ASSERT_GT(full.size(), 9 * model_.PageSize() + 60);
        const auto zapisujaca = recorded(order, c.filtry);
        EXPECT_EQ(sorts(*zapisujaca, 0), 1) << zapisujaca->zapytania.join(u'\n').toStdString();
        EXPECT_FALSE(model_.ReadingOrder());
        EXPECT_TRUE(model_.Complete());
        EXPECT_EQ(model_.rowCount(), full.size());
        *zapisujaca = Zapisujaca(db_);
        EXPECT_EQ(model_.RecordCount(), full.size());
        model_.ReadEnd();
        EXPECT_TRUE(zapisujaca->zapytania.isEmpty()) << zapisujaca->zapytania.join(u'\n').toStdString();
        const int far = int(full.size()) - 60;  // past the pages whose keys a first page would give
        EXPECT_EQ(model_.Value(far, 0).toInt(), full[far]);
        EXPECT_EQ(model_.Value(model_.rowCount() - 1, 0).toInt(), full.last());
        EXPECT_EQ(model_.FindFirst(QStringLiteral("ind"), full[far + 40]), far + 40);
        EXPECT_EQ(rows(), full);
        expectEachRowSought(*zapisujaca);
        EXPECT_EQ(sorts(*zapisujaca, 0), 0) << zapisujaca->zapytania.join(u'\n').toStdString();
        model_.Clear();
    }
}

// A list that opens knowing its order has the rows of its own query, in that query's order, row
// for row, whatever its sort terms: a Polish-collated text, Nulls, a direction, an expression of
// the joined table, a field named by the name the query gives an expression, and a filter with its
// value; and none where the filter leaves none.
TEST_F(LeadingTableTest, AListOpenedWithEveryKeyHasItsOwnQuerysRowsInItsOrder) {
    {
        dao::TransactionGuard guard(*db_);
        db_->Execute(QStringLiteral("UPDATE towary SET nazwa = lower(nazwa) WHERE ind % 3 = 0"));
        db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'Ćwiek' WHERE ind % 11 = 0"));
        db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'dąb' WHERE ind % 13 = 0"));
        guard.Commit();
    }
    const QString select = QStringLiteral(
        "SELECT towary.ind, towary.nazwa, towary.kwota AS kwota, kody.opis, towary.data, "
        "(kody.opis || ' ' || towary.nazwa) COLLATE PLCI AS opisNazwa, -towary.kwota AS ujemna, towary.ind % 7 AS data "
        "FROM towary "
        "INNER JOIN kody ON kody.kod = towary.kod WHERE 1 = 1");
    lists::Filtr opis;
    opis.Gdzie(QStringLiteral("kody.opis <> ?"), {QStringLiteral("Grupa 0")});
    lists::Filtr zaden;
    zaden.Gdzie(QStringLiteral("kody.opis = ?"), {QStringLiteral("Grupa 9")});
    const struct {
        const char* order;
        QList<lists::Filtr> filtry;
    } cases[] = {
        {"6", {}},                             // a Polish-collated expression
        {"6 DESC, 3", {opis}},                 // with a filter's value
        {"7", {}},                             // Nulls first
        {"ujemna DESC", {}},                   // a field named by its expression's name
        {"opisNazwa", {opis}},                 // the same, collated
        {"data DESC", {}},                     // the same, though a field before it is a column so named
        {"opis DESC, 5", {}},                  // a column's name, no field's given
        {"lower(kody.opis) DESC, 2 DESC", {}}, // an expression of the joined table, a collated column
        {"4, 3", {zaden}},                     // no row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        const lists::Zapytanie q = lists::Polacz(select, {}, c.filtry);
        QList<int> full;
        for (auto rs = db_->OpenRecordset(q.sql + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", 1"),
                                          dao::RecordsetType::ForwardOnly, q.params);
             !rs->IsEOF(); rs->MoveNext())
            full << rs->Get(0).toInt();
        model_.SetRecordSource(db_, q.sql, q.params, order, QStringLiteral("1"));
        model_.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), c.filtry));
        ASSERT_NO_THROW(model_.Requery());
        EXPECT_FALSE(model_.ReadingOrder());
        EXPECT_TRUE(model_.Complete());
        EXPECT_EQ(rows(), full);
        model_.Clear();
    }
}

// Another user deletes a row of the first page between the statement that sorts the list's keys
// and the one that reads that page's rows by them: the row gives up its place, and the list has
// every other row once, at its place, to its end, whether it opened knowing its order or not.
TEST_F(LeadingTableTest, ARowDeletedBetweenTheKeysAndTheFirstPageGivesUpItsPlace) {
    for (const char* order : {"4, 3", "3 DESC", "towary.data DESC"}) {
        SCOPED_TRACE(order);
        QList<int> full = keys(QString::fromLatin1(order), {}, false);
        const int gone = full[10];
        auto zapisujaca = std::make_shared<Zapisujaca>(db_);
        zapisujaca->przed = [&, deleted = false](const QString& sql) mutable {
            if (deleted || !sql.contains(QLatin1String(".rowid IN (?"))) return;
            deleted = true;
            db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {gone});
        };
        model_.SetRecordSource(zapisujaca, kSelect, {}, QString::fromLatin1(order), QStringLiteral("1"));
        model_.SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), {}));
        model_.Requery();
        full.removeOne(gone);
        model_.AwaitOrder();
        fetchAll();
        EXPECT_EQ(model_.rowCount(), full.size());
        EXPECT_EQ(rows(), full);
        model_.Clear();
    }
}

// Before the order is in, a page read on in a sorted order is read by the keys that came with the
// first page: no statement sorts the list again, nor skips rows with OFFSET. Where the whole order
// is sorted (no index gives its first term) the keys of several pages come with it. In an order an
// index gives, the list let go of its statement when the order's read began, and reads on along
// one statement from the first page's end (AnIndexedOrderOpensOnTheStatementThatReadsOn).
TEST_F(LeadingTableTest, PagesBeforeTheOrderSortNoRowAgain) {
    for (const auto& c : longOrders()) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        if (opensWhole(order)) continue;  // no order read on its thread
        const QList<int> full = keys(order, c.filtry, false);
        const auto zapisujaca = recorded(order, c.filtry);
        const bool sorted = sorts(*zapisujaca, 0) > 0;
        ASSERT_TRUE(model_.ReadingOrder());
        *zapisujaca = Zapisujaca(db_);
        const int pages = sortedWhole(order) ? 6 : 2;
        for (int page = 1; page < pages; ++page) model_.fetchMore(QModelIndex());
        EXPECT_TRUE(model_.ReadingOrder());
        if (sorted)
            expectEachRowSought(*zapisujaca);
        else
            EXPECT_EQ(zapisujaca->zapytania.size(), 1) << zapisujaca->zapytania.join(u'\n').toStdString();
        EXPECT_EQ(sorts(*zapisujaca, 0), 0) << zapisujaca->zapytania.join(u'\n').toStdString();
        EXPECT_EQ(rows(), full.mid(0, pages * model_.PageSize()));
    }
}

// Past the pages whose keys came with the first, in an order no index gives, before the order is
// in: the pages come by the keys its reader has read so far; where it has read none yet, by the
// keys of the pages ahead sorted apart, on a connection of their own, while the event loop turns.
// Either way no row is sorted on the window's thread: the list never waits for the order
// meanwhile, nor sorts the whole query to skip rows with OFFSET, nor the keys alone.
TEST_F(LeadingTableTest, PagesPastTheKeysAheadComeFromTheOrderBeingRead) {
    for (const auto& c : longOrders()) {
        const QString order = QString::fromLatin1(c.order);
        if (!sortedWhole(order) || opensWhole(order)) continue;
        for (const auto where : {HeldReaders::BeforeAnyPart, HeldReaders::AfterAPart}) {
            SCOPED_TRACE(std::string(c.order) + (where == HeldReaders::AfterAPart ? ", a part read" : ", nothing read"));
            const QList<int> full = keys(order, c.filtry, false);
            model_.Clear();
            auto held = std::make_unique<HeldReaders>(where);
            const auto zapisujaca = recorded(order, c.filtry);
            ASSERT_TRUE(held->Reached());
            *zapisujaca = Zapisujaca(db_);
            const int pages = 12;
            for (int page = 1; page < pages; ++page) model_.fetchMore(QModelIndex());
            ASSERT_EQ(model_.rowCount(), pages * model_.PageSize());
            EXPECT_TRUE(model_.ReadingOrder());
            const QString read = zapisujaca->zapytania.join(u'\n');
            EXPECT_FALSE(read.contains(QLatin1String("LIMIT -1"))) << read.toStdString();
            expectEachRowSought(*zapisujaca);
            EXPECT_EQ(sorts(*zapisujaca, 0), 0) << read.toStdString();
            EXPECT_EQ(rows(), full.mid(0, pages * model_.PageSize()));
            model_.Clear();
        }
    }
}

// The reader gave the first part of its order, the list took the keys of its first pages, and
// then another user moves a row out of the part given but not yet read by the list, before the
// reader's next statement, where the reader is held while the list reads on to its end. The
// reading is not abandoned: it goes on from its last row once let go, and the order it brings puts
// the list right: every row once, at its place in the file as it is now, the row moved only at its
// new place.
TEST_F(LeadingTableTest, AChangeAfterAPartWasGivenLeavesEveryRowOnceWhenTheOrderComes) {
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    inny->Execute(QStringLiteral("CREATE TEMP TABLE przed AS SELECT * FROM towary WHERE 0"));
    for (const char* order : {"3 DESC", "towary.data DESC"}) {
        for (const bool toEnd : {true, false}) {
            SCOPED_TRACE(std::string(order) + (toEnd ? ", moved to the end" : ", moved into the first pages"));
            lists::OrderReader::Hooks().rows = 500;  // the row moved is in the first part
            const QList<int> full = keys(QString::fromLatin1(order), {}, false);
            model_.Clear();
            inny->Execute(QStringLiteral("INSERT INTO przed SELECT * FROM towary"));
            const int moved = full[450], to = toEnd ? full.last() : full.first();
            std::mutex mutex;
            std::condition_variable changed;
            bool opened = false, held = false, letGo = false;
            int parts = 0;
            // The first part given: once the list is open, the row takes the values of row `to`,
            // and with them its place.
            lists::OrderReader::Hooks().published = [&](const dao::ReaderStop&) {
                std::unique_lock<std::mutex> lock(mutex);
                if (parts++ > 0) return;
                changed.wait(lock, [&] { return opened; });
                QStringList set;
                for (const char* column : {"nazwa", "data", "kwota", "kod"})
                    set << QStringLiteral("%1 = (SELECT %1 FROM towary WHERE ind = ?)").arg(QLatin1String(column));
                inny->Execute(QStringLiteral("UPDATE towary SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ind = ?"),
                              {to, to, to, to, moved});
            };
            // The next statement after it meets the change; the one after that, the next reading's
            // first, is held once read (its check passed, nothing of it given yet).
            const dao::ReaderStop* stop = nullptr;
            lists::OrderReader::Hooks().holding = [&](const dao::ReaderStop& s) { stop = &s; };
            // The parts read while a walk beside the order's read walks wait for its keys: the
            // first statement awaits that walk's end, so that its part is given before the next.
            std::atomic<bool> walkStarted{false}, walkEnded{false};
            lists::OrderReader::Hooks().beside = [&](int step) {
                if (step == 0) walkStarted = true;
                if (step == -1) walkEnded = true;
            };
            lists::OrderReader::Hooks().between = [&] {
                std::unique_lock<std::mutex> lock(mutex);
                if (parts == 0) {
                    while (walkStarted && !walkEnded && !(stop && stop->stopped)) changed.wait_for(lock, std::chrono::milliseconds(5));
                    return;
                }
                held = true;
                changed.notify_all();
                while (!letGo && !stop->stopped) changed.wait_for(lock, std::chrono::milliseconds(5));
            };
            recorded(QString::fromLatin1(order), {});
            ASSERT_TRUE(model_.ReadingOrder());
            {
                std::unique_lock<std::mutex> lock(mutex);
                opened = true;
                changed.notify_all();
                ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return held; }));
            }
            fetchAll();
            QList<int> now;
            for (auto rs = db_->OpenRecordset(model_.RecordSource(), dao::RecordsetType::ForwardOnly, model_.Parameters());
                 !rs->IsEOF(); rs->MoveNext())
                now << rs->Get(0).toInt();
            {
                const std::lock_guard<std::mutex> lock(mutex);
                letGo = true;
                changed.notify_all();
            }
            model_.AwaitOrder();
            QCoreApplication::processEvents();
            EXPECT_TRUE(model_.Complete());
            EXPECT_EQ(rows(), now);
            EXPECT_EQ(rows().count(moved), 1);
            model_.Clear();
            lists::OrderReader::Hooks() = {};
            inny->Execute(QStringLiteral("DELETE FROM towary"));
            inny->Execute(QStringLiteral("INSERT INTO towary SELECT * FROM przed"));
            inny->Execute(QStringLiteral("DELETE FROM przed"));
        }
    }
}

TEST(ReversedOrder, TurnsEveryTerm) {
    EXPECT_EQ(lists::ReversedOrder({QStringLiteral("2 DESC"), QStringLiteral("1")}),
              (QStringList{QStringLiteral("2 ASC"), QStringLiteral("1 DESC")}));
    EXPECT_EQ(lists::ReversedOrder({QStringLiteral("umrch.rok DESC, umrch.miesiac asc, Val(umrch.numer) DESC "),
                                    QStringLiteral("IFNULL(a, b)")}),
              (QStringList{QStringLiteral("umrch.rok ASC"), QStringLiteral("umrch.miesiac DESC"),
                           QStringLiteral("Val(umrch.numer) ASC"), QStringLiteral("IFNULL(a, b) DESC")}));
}

// The plan's wordings of a sort for the order, this library's and a later one's, and of other sorts.
TEST(SortsForOrder, KnowsEveryWordingOfASortForTheOrder) {
    const struct {
        const char* line;
        bool sorts;
    } cases[] = {
        {"USE TEMP B-TREE FOR ORDER BY", true},
        {"USE TEMP B-TREE FOR RIGHT PART OF ORDER BY", true},
        {"USE TEMP B-TREE FOR LAST TERM OF ORDER BY", true},
        {"USE TEMP B-TREE FOR LAST 2 TERMS OF ORDER BY", true},
        {"USE TEMP B-TREE FOR GROUP BY", false},
        {"USE TEMP B-TREE FOR DISTINCT", false},
        {"SCAN TABLE towary USING INDEX ix_towary_nazwa", false},
    };
    for (const auto& c : cases) EXPECT_EQ(lists::SortsForOrder(QString::fromLatin1(c.line)), c.sorts) << c.line;
}

TEST(Wiodaca, TakesTheTablesOwnColumnsAndNoGroups) {
    const QString select = QStringLiteral(
        "SELECT umrch.Indrum, (IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '')) AS NazwiskoImie, "
        "umrch.WartBrutto AS WartBrutto, umumo.WartBrutto AS WartUmowy, ROUND((SELECT sum(x.a) FROM x), 2) AS s, "
        "umrch.Rok FROM umrch INNER JOIN umumo ON umumo.Numer = umrch.Numumo WHERE 1 = 1");
    lists::Filtr wlasny;
    wlasny.Gdzie(QStringLiteral("umrch.miesiac = ? AND umrch.rok = ?"), {1, 2024});
    const auto t = lists::Wiodaca(select, QStringLiteral("umrch"), {wlasny});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->kolumny, (QHash<int, QString>{{1, QStringLiteral("umrch.Indrum")},
                                              {3, QStringLiteral("umrch.WartBrutto")},
                                              {6, QStringLiteral("umrch.Rok")}}));
    EXPECT_EQ(t->select, select);
    EXPECT_EQ(select.mid(lists::PoczatekFrom(select), 11), QStringLiteral(" FROM umrch"));
    // The list's conditions, the SELECT's own first, while they name the table alone.
    ASSERT_TRUE(t->warunki.has_value());
    EXPECT_EQ(t->warunki->sql, QStringLiteral("1 = 1 AND umrch.miesiac = ? AND umrch.rok = ?"));
    EXPECT_EQ(t->warunki->params, (dao::Params{1, 2024}));
    lists::Filtr umowa;
    umowa.Gdzie(QStringLiteral("umumo.Numer = ?"), {QStringLiteral("1/2024")});
    EXPECT_FALSE(lists::Wiodaca(select, QStringLiteral("umrch"), {wlasny, umowa})->warunki.has_value());
    lists::Filtr podzapytanie;
    podzapytanie.Gdzie(QStringLiteral("umrch.Indrum IN (SELECT Indrum FROM swrum)"));
    EXPECT_FALSE(lists::Wiodaca(select, QStringLiteral("umrch"), {podzapytanie})->warunki.has_value());
    lists::Filtr majac;
    majac.Majac(QStringLiteral("sum(umrch.WartBrutto) > ?"), {5});
    EXPECT_FALSE(lists::Wiodaca(select, QStringLiteral("umrch"), {majac}).has_value());
}
