// A read of a list that waits for a busy file turns the event loop while it waits (the window
// repaints); what reaches the list meanwhile (its order read, a refresh, a count) waits for that
// read to return, or meets the busy file.
#include "listtest.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "platform/dao/busy.h"
#include "support/dlugaoperacja.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

using liststest::ListTest;

class ReadUnderWait : public ListTest {
protected:
    static constexpr int kRows = 100;
    static constexpr int kPage = 10;

    void SetUp() override {
        ListTest::SetUp();
        Goods(rows());
        core::BaseWaitInstall();
    }
    virtual int rows() const { return kRows; }
    void TearDown() override {
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
        dao::DBEngine::SetReadWait(nullptr);
        ListTest::TearDown();
    }
    // The goods in their key's order, along its index, their order read on a thread of its own.
    void open(lists::ListModel& m) {
        const QString select = QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1");
        m.SetPageSize(kPage);
        m.SetMaxPages(4);
        m.SetRecordSource(db_, select, {}, QStringLiteral("1"), QStringLiteral("1"));
        m.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
        m.Requery();
    }
    // The list's rows are the table's rows as they are now, each once, in the key's order.
    void expectTheTable(lists::ListModel& m) {
        std::vector<int> now;
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT ind FROM towary ORDER BY ind"));
        for (; !rs->IsEOF(); rs->MoveNext()) now.push_back(rs->Get(0).toInt());
        rs->Close();
        std::vector<int> shown;
        // A row found gone may leave the list as it is read (its end trimmed).
        for (int row = 0; row < m.rowCount(); ++row) shown.push_back(m.Value(row, 0).toInt());
        EXPECT_EQ(shown, now);
    }
    // The list open, two pages read and its statement let go, the rows the other user will delete
    // among them; its order read to its end, its delivery waiting in the event loop.
    void orderWaiting(lists::ListModel& m) {
        db_->Execute(QStringLiteral("INSERT OR IGNORE INTO towary (ind, nazwa) VALUES (3, 'Towar 3'), (25, 'Towar 4')"));
        open(m);
        ASSERT_TRUE(m.ReadingOrder());
        m.SetMaxPages(2);
        m.ReadMore();
        m.ReadMore();
        m.LetGoOfStatement();
        while (lists::OrderReader::Running() > 0) std::this_thread::yield();
        ASSERT_TRUE(m.ReadingOrder());
    }
    // Another user deletes a row and saves, on a connection of their own.
    void deleteRow(int ind) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db_->Name()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray sql = QStringLiteral("DELETE FROM towary WHERE ind = %1").arg(ind).toUtf8();
        EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
};

// Each read of the list that can meet a busy file, as the user's move makes it (one step, the wait
// shown), while the list's order, read meanwhile, is ready for it. While the read waits, the event
// loop turns as the program's wait turns it, and the other user's long operation ends, having
// deleted two rows; a refresh and a count may be asked for then too. The read gives the list's
// right rows, with nothing reported, and the order taken in after it leaves them so: the table's
// rows as they are, each once, in order; the user saw one wait.
TEST_F(ReadUnderWait, WhatArrivesDuringTheWaitIsTakenInAfterTheRead) {
    const struct {
        const char* name;
        std::function<void(lists::ListModel&)> read;
    } doors[] = {
        {"the end read at once", [](lists::ListModel& m) { m.ReadEnd(); }},
        {"a page let go read again for a value", [](lists::ListModel& m) { m.Value(5, 0); }},
        {"the next page read on", [](lists::ListModel& m) { EXPECT_TRUE(m.ReadMore()); }},
        {"the grid's reading on", [](lists::ListModel& m) { m.fetchMore(QModelIndex()); }},
        {"a row found",
         [](lists::ListModel& m) {
             const int row = m.FindFirst(QStringLiteral("ind"), 77);
             ASSERT_GE(row, 0);
             EXPECT_EQ(m.Value(row, 0).toInt(), 77);
         }},
    };
    for (const bool refresh : {false, true}) {
        for (const auto& door : doors) {
            SCOPED_TRACE(door.name);
            SCOPED_TRACE(refresh ? "a refresh and a count asked for in the wait" : "the order alone");
            lists::ListModel m;
            ASSERT_NO_FATAL_FAILURE(orderWaiting(m));
            const qsizetype waits = user_->waits().size();
            std::optional<testsupport::DlugaOperacja> other(std::in_place, db_->Name());
            ASSERT_TRUE(other->trzyma());
            int turned = 0;
            user_->setOnWait([&](const QString&, int) {
                // As the program's wait does: the window repaints, the user's input kept.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                ++turned;
                // The other user's long operation ends having deleted rows.
                other.reset();
                deleteRow(3);
                deleteRow(25);
                // The automatic refresh, or a count, come meanwhile: the list's read is still
                // under way, so each meets the busy file, and nothing of the list is forgotten or
                // taken in under that read.
                if (refresh) {
                    const std::function<void()> asks[] = {
                        [&] {
                            m.SetRecordSource(db_, QStringLiteral("SELECT ind FROM towary"), {}, QStringLiteral("1"));
                        },
                        [&] { m.Requery(); }, [&] { m.RecordCount(); }};
                    for (const auto& ask : asks) {
                        try {
                            ask();
                            ADD_FAILURE() << "the list forgotten under its read";
                        } catch (const dao::DaoError& e) {
                            EXPECT_TRUE(core::FileBusy(e)) << e.what();
                        }
                    }
                }
                return true;
            });
            {
                const core::ReadStep step;
                door.read(m);
            }
            user_->setOnWait(nullptr);
            EXPECT_EQ(turned, 1);
            EXPECT_EQ(user_->waits().size() - waits, 1);
            EXPECT_TRUE(user_->messages().isEmpty());
            EXPECT_TRUE(reported_.isEmpty());
            QCoreApplication::processEvents();
            EXPECT_FALSE(m.ReadingOrder());
            expectTheTable(m);
        }
    }
}

// The same reads, the user giving up the wait: the read fails as a busy file, and what reached the
// list in its wait (its order) is still taken in after it: nothing lost, the rows the other user
// deleted meanwhile found gone.
TEST_F(ReadUnderWait, WhatArrivesDuringAWaitGivenUpIsTakenInAfterTheRead) {
    const struct {
        const char* name;
        std::function<void(lists::ListModel&)> read;
    } doors[] = {
        {"the end read at once", [](lists::ListModel& m) { m.ReadEnd(); }},
        {"a page let go read again for a value", [](lists::ListModel& m) { m.Value(5, 0); }},
        {"the next page read on", [](lists::ListModel& m) { m.ReadMore(); }},
        {"a row found", [](lists::ListModel& m) { m.FindFirst(QStringLiteral("ind"), 77); }},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.name);
        lists::ListModel m;
        ASSERT_NO_FATAL_FAILURE(orderWaiting(m));
        std::optional<testsupport::DlugaOperacja> other(std::in_place, db_->Name());
        ASSERT_TRUE(other->trzyma());
        int turned = 0;
        user_->setOnWait([&](const QString&, int) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ++turned;
            return false;  // the user gives up, the file still held
        });
        bool busy = false;
        try {
            const core::ReadStep step;
            door.read(m);
        } catch (const dao::DaoError& e) {
            busy = core::FileBusy(e);
        }
        user_->setOnWait(nullptr);
        EXPECT_EQ(turned, 1);
        EXPECT_TRUE(busy);
        EXPECT_TRUE(reported_.isEmpty());
        // The other user's long operation ends, having deleted rows the order read before has.
        other.reset();
        deleteRow(3);
        deleteRow(25);
        // An order started anew meanwhile (the list read again for rows found gone) comes too.
        while (lists::OrderReader::Running() > 0) std::this_thread::yield();
        QCoreApplication::processEvents();
        EXPECT_FALSE(m.ReadingOrder());
        expectTheTable(m);
    }
}

// The window's own reads of its list (as the user's moves make them, one step each) while the
// file is busy, and the automatic refresh's tick comes in their wait: the refresh meets the busy
// file (the list's read stands on its rows), told at most once as the busy warning, never as the
// error report; the read returns the list's rows, the current row and the marks stay on their
// records, and the list then shows the table's rows.
class WindowReadUnderWait : public ReadUnderWait {
protected:
    int rows() const override { return 1000; }  // more than the window's first page
};

TEST_F(WindowReadUnderWait, TheAutomaticRefreshInAReadsWaitLeavesTheWindowOnItsRecords) {
    const struct {
        const char* name;
        std::function<void(liststest::karTEST&)> read;
        bool readAgain;  // the read is the list read again itself: no marks stay from before
    } doors[] = {
        {"the next page read on", [](liststest::karTEST& w) { w.DataSource()->ReadMore(); }, false},
        {"a find", [](liststest::karTEST& w) { EXPECT_EQ(w.DataSource()->FindFirst(QStringLiteral("ind"), 77), 76); },
         false},
        {"the return to a record after Zapisz",
         [](liststest::karTEST& w) { w.KarRefreshRow(QStringLiteral("Popraw"), 7); }, true},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.name);
        auto w = OpenWindow();
        lists::ListModel* m = w->DataSource();
        lists::DataGrid* grid = w->grid();
        ASSERT_GT(m->rowCount(), 8);
        grid->SetCurrentRow(6);
        grid->SelAdd(2);
        grid->SelAdd(4);
        // The order read to its end, its delivery waiting in the event loop.
        while (lists::OrderReader::Running() > 0) std::this_thread::yield();
        ASSERT_TRUE(m->ReadMore());
        m->SetMaxPages(1);  // the first page let go
        m->LetGoOfStatement();
        const qsizetype messages = user_->messages().size();
        std::optional<testsupport::DlugaOperacja> other(std::in_place, db_->Name());
        ASSERT_TRUE(other->trzyma());
        int turned = 0;
        user_->setOnWait([&](const QString&, int) {
            if (turned++ > 0) return true;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            other.reset();
            // The minute's tick of the automatic refresh: every list window read again, one step.
            const core::ReadStep krok;
            w->KarRefresh(true);
            return true;
        });
        {
            const core::ReadStep step;
            door.read(*w);
        }
        user_->setOnWait(nullptr);
        other.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(turned, 1);
        EXPECT_TRUE(reported_.isEmpty()) << (reported_.isEmpty() ? "" : reported_.first().tag.toStdString());
        EXPECT_LE(user_->messages().size() - messages, 1);
        for (qsizetype i = messages; i < user_->messages().size(); ++i)
            EXPECT_EQ(user_->messages()[i].text.toStdString(), core::BusyReadText(core::Odczyt::Dane).toStdString());
        EXPECT_EQ(grid->CurrentRow(), 6);
        EXPECT_EQ(grid->ColumnValue(0).toInt(), 7);
        EXPECT_EQ(grid->SelBookmarks(), door.readAgain ? QList<int>() : (QList<int>{2, 4}));
        expectTheTable(*m);
    }
}

}  // namespace
