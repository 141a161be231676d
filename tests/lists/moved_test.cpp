// A list without a leading table (a filter on a sum groups its rows) reads a page let go again by
// its place and learns its length from a count: when another user deletes rows, it cannot tell
// which. Where it finds its rows moved, no row may go on standing for the record the user marked or
// stood on: the user is told, the list read again, the marks dropped and the current row put back
// on its record, and nothing is copied from rows that now hold other records.
#include "listtest.h"

#include "core/errorshow.h"
#include "lists/dlgZnajdz.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetRows.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

using liststest::ListTest;

// Holds the lists' order readers after their first statement until released, so that the order
// counts the rows after another user's change (the cap only keeps a broken read from hanging).
class HeldAfterAStatement {
public:
    HeldAfterAStatement() {
        lists::OrderReader::Hooks().rows = 50;
        lists::OrderReader::Hooks().between = [this] {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::minutes(1), [this] { return !held_; });
        };
    }
    ~HeldAfterAStatement() {
        Release();
        lists::OrderReader::Hooks().between = nullptr;
        lists::OrderReader::Hooks().rows = 0;
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = true;
};

class RowsMovedUnderAList : public ListTest {
protected:
    // The goods' number of row `row` as the list gives it now; -1 where it gives none.
    static int shown(lists::ListModel& m, int row) {
        const QVariant v = m.data(m.index(row, 0), lists::ListModel::ValueRole);
        return v.isValid() ? v.toInt() : -1;
    }
    // The list of the goods in pages of 50, three kept, read on to row 450, the current row on the
    // 21st good (the 11th marked where `mark`), and then that row's page let go: it is read again by
    // its place, and finds there whatever another user changed above it meanwhile.
    static void readOnPastTheCurrentRow(lists::ListWindow& w, lists::DataGrid& grid, bool mark = false) {
        lists::ListModel* m = w.DataSource();
        m->SetPageSize(50);
        m->SetMaxPages(3);
        w.KarRefresh(true);
        m->AwaitOrder();
        while (m->rowCount() < 450 && m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        grid.SetCurrentRow(20);
        if (mark) grid.SelAdd(10);
        ASSERT_EQ(shown(*m, 20), 21);
        for (const int row : {300, 350, 400}) shown(*m, row);
        m->LetGoOfStatement();
    }
};

// Each case: how far the list was read, the rows another user deletes, and what meets the change
// (the copy of the marked rows, the grid drawing the list's end, "select all", the check of the
// current row's record before a form opens on it or it is deleted).
TEST_F(RowsMovedUnderAList, TellsReadsAgainAndKeepsNoMarkOrCurrentRowOnAnotherRecord) {
    enum class Meets { CopyOfMarks, DrawingTheEnd, MarkAll, CurrentRecord };
    struct Case {
        const char* label;
        bool exclusive;   // the file held by this program alone: no reader learns the length apart
        bool orderHeld;   // the order's reader held until after the change
        int readTo;       // rows read on before the change
        const char* gone; // the goods deleted
        Meets meets;
    };
    const Case cases[] = {
        {"a page let go read again holds other rows", false, false, 450, "ind = 6", Meets::CopyOfMarks},
        {"the current row's page let go read again", false, false, 450, "ind = 6", Meets::CurrentRecord},
        {"the last page ends before the rows counted", false, false, 50, "ind = 6", Meets::DrawingTheEnd},
        {"the order comes counting fewer rows than held", false, true, 600, "ind = 6 OR ind > 500", Meets::MarkAll},
        {"a count falls short of the rows held", true, false, 600, "ind = 6 OR ind > 500", Meets::MarkAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Goods(1000);
        if (c.exclusive) {
            const QString path = db_->Name();
            dao::OpenOptions exclusive;
            exclusive.exclusive = true;
            session::UstawBaze({});
            db_.reset();
            dao::DBEngine::CloseAllWorkspaces();
            db_ = dao::DBEngine::CreateWorkspace(QStringLiteral("sam"))->OpenDatabase(path, exclusive);
            session::UstawBaze({.BazaDanych = db_});
        }
        auto inny = c.exclusive ? db_ : dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
        auto w = OpenWindow();
        lists::DataGrid* grid = w->grid();
        lists::ListModel* m = w->DataSource();
        m->SetPageSize(50);
        m->SetMaxPages(3);
        std::optional<HeldAfterAStatement> held;
        if (c.orderHeld) held.emplace();
        w->KarRefresh(true);
        ASSERT_EQ(m->ReadingOrder(), !c.exclusive);
        if (c.meets == Meets::DrawingTheEnd) m->AwaitOrder();  // the length known: 1000 rows
        while (m->rowCount() < c.readTo && m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        grid->SetCurrentRow(20);
        const bool marked = c.meets != Meets::CurrentRecord;  // the other text where none is marked
        if (marked) {
            grid->SelAdd(10);
            grid->SelAdd(20);
        }
        ASSERT_EQ(shown(*m, 20), 21);
        if (c.meets == Meets::CopyOfMarks || c.meets == Meets::CurrentRecord)
            for (const int row : {300, 350, 400}) shown(*m, row);  // the page of the marks let go
        m->LetGoOfStatement();
        inny->Execute(QStringLiteral("DELETE FROM towary WHERE ") + QLatin1String(c.gone));
        QGuiApplication::clipboard()->setText(QStringLiteral("stare"));
        const qsizetype told = user_->messages().size();
        user_->queueMessage(ui::Answer::Ok);
        if (held) held->Release();

        switch (c.meets) {
        case Meets::CopyOfMarks:
            lists::KarCopyRows();
            break;
        case Meets::DrawingTheEnd:
            shown(*m, 999);
            lists::KarCopyRows();
            break;
        case Meets::MarkAll:
            lists::KarMarkAll();
            break;
        case Meets::CurrentRecord: {
            lists::KeyedList wiersze(grid, m, QStringLiteral("ind"), QStringLiteral("1"));
            // Read again at once: the record is still listed, so what asked goes on with it.
            EXPECT_FALSE(wiersze.Zniknal(QStringLiteral("Towar usunięty."), w.get(), [&] { w->KarRefresh(true); }));
            break;
        }
        }
        // No other record copied as the marked ones, and no row marked by a count of rows that
        // no longer stand where they were counted.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("stare"));
        if (marked) {
            EXPECT_EQ(grid->SelCount(), 2);
        }

        QCoreApplication::processEvents();  // what the list found is told from the event loop
        ASSERT_EQ(user_->messages().size(), told + 1);
        EXPECT_EQ(user_->messages().last().text, marked ? lists::kWierszeZmienioneZaznaczone : lists::kWierszeZmienione);
        EXPECT_EQ(grid->SelCount(), 0);
        // Read again: its rows are the file's, the current row on the record it stood on.
        ASSERT_FALSE(m->ChangedUnder());
        QList<int> fresh, rows;
        for (auto rs = db_->OpenRecordset(m->RecordSource(), dao::RecordsetType::ForwardOnly); fresh.size() < 120; rs->MoveNext())
            fresh << rs->Get(0).toInt();
        while (m->rowCount() < 120 && m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        for (int row = 0; row < 120; ++row) rows << shown(*m, row);
        EXPECT_EQ(rows, fresh);
        EXPECT_EQ(grid->CurrentRow(), 19);
        EXPECT_EQ(shown(*m, grid->CurrentRow()), 21);

        w.reset();
        held.reset();
        inny.reset();
        db_->Execute(QStringLiteral("DROP TABLE towary"));
    }
}

// The find dialog searching on from the current row meets the rows another user moved (a page let
// go, read again, holds other rows): the user is told, the list read again, and the search goes on
// from the current row's record in the rows as they now stand, rather than ending as though
// nothing were found; with the animation on or off, rows marked or not.
TEST_F(RowsMovedUnderAList, AFindThatMeetsTheMovedRowsTellsAndSearchesTheRowsReadAgain) {
    const struct {
        const char* label;
        bool quick;   // "hide" checked: no animation, the event loop not turned while searching
        bool marked;
        bool busy;    // another user's long operation holds the file once the user is told
    } cases[] = {{"quick, no marks", true, false, false},
                 {"animated, marks", false, true, false},
                 {"the list read again meets a busy file", true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Goods(1000);
        auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
        auto w = OpenWindow();
        lists::DataGrid* grid = w->grid();
        lists::ListModel* m = w->DataSource();
        readOnPastTheCurrentRow(*w, *grid, c.marked);
        ASSERT_FALSE(HasFatalFailure());
        inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 6"));
        const qsizetype told = user_->messages().size();
        user_->queueMessage(ui::Answer::Ok);
        std::optional<testsupport::DlugaOperacja> other;
        if (c.busy)
            user_->setOnMessage([&](const ui::Message& message) {
                if (message.text == lists::kWierszeZmienione) other.emplace(db_->Name());
            });

        lists::dlgZnajdz d(w.get(), main_.get());
        d.findChild<QCheckBox*>(QStringLiteral("cbUkryj"))->setChecked(c.quick);
        d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QStringLiteral("K60"));
        d.Szukaj();
        user_->setOnMessage(nullptr);

        ASSERT_GE(user_->messages().size(), told + 1);
        EXPECT_EQ(user_->messages()[told].text, c.marked ? lists::kWierszeZmienioneZaznaczone : lists::kWierszeZmienione);
        EXPECT_FALSE(m->ChangedUnder());
        if (c.busy) {
            // Told once as a read, never the error report.
            ASSERT_TRUE(other && other->trzyma());
            ASSERT_EQ(user_->messages().size(), told + 2);
            EXPECT_EQ(user_->messages().last().text, core::BusyReadText(core::Odczyt::Dane));
            EXPECT_FALSE(d.Szuka());
            EXPECT_TRUE(reported_.isEmpty());
            other.reset();
            w.reset();
            inny.reset();
            db_->Execute(QStringLiteral("DROP TABLE towary"));
            continue;
        }
        ASSERT_EQ(user_->messages().size(), told + 1);
        ASSERT_GE(grid->CurrentRow(), 0);
        EXPECT_EQ(shown(*m, grid->CurrentRow()), 60);
        EXPECT_EQ(grid->CurrentRow(), 58);
        EXPECT_EQ(grid->SelBookmarks(), QList<int>{58});  // the hit alone: the old marks went
        QCoreApplication::processEvents();
        EXPECT_EQ(user_->messages().size(), told + 1);  // told once
        EXPECT_TRUE(reported_.isEmpty());

        w.reset();
        inny.reset();
        db_->Execute(QStringLiteral("DROP TABLE towary"));
    }
}

// The current row's page let go and read again holding other rows: whatever asks for the current
// row's record (its key, whether it is still there, its neighbour before a delete) has the list
// read again at once, the user told, and goes on with that record where the list still has it
// (another row now), or tells that it is gone and does nothing with any other record.
TEST_F(RowsMovedUnderAList, WhatAsksForTheCurrentRecordReadsTheListAgainAndGoesOnWithItOrTellsItGone) {
    enum class Asks { Key, StillThere, Neighbour };
    const struct {
        const char* label;
        Asks asks;
        bool gone;  // another user deleted the current row's record too
    } cases[] = {
        {"the key", Asks::Key, false},
        {"the key of a record gone", Asks::Key, true},
        {"still there", Asks::StillThere, false},
        {"still there, gone", Asks::StillThere, true},
        {"the neighbour", Asks::Neighbour, false},
        {"the neighbour of a record gone", Asks::Neighbour, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Goods(1000);
        auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
        auto w = OpenWindow();
        lists::DataGrid* grid = w->grid();
        lists::ListModel* m = w->DataSource();
        readOnPastTheCurrentRow(*w, *grid);
        ASSERT_FALSE(HasFatalFailure());
        inny->Execute(c.gone ? QStringLiteral("DELETE FROM towary WHERE ind IN (6, 21)")
                             : QStringLiteral("DELETE FROM towary WHERE ind = 6"));
        const qsizetype told = user_->messages().size();
        user_->queueMessage(ui::Answer::Ok);
        if (c.gone && c.asks != Asks::Key) user_->queueMessage(ui::Answer::Ok);
        lists::KeyedList wiersze(grid, m, QStringLiteral("ind"), QStringLiteral("1"));
        const auto refresh = [&] { w->KarRefresh(true); };

        QStringList texts;
        switch (c.asks) {
        case Asks::Key: {
            const dao::Value key = wiersze.Klucz();
            if (c.gone) {
                EXPECT_TRUE(dao::IsNull(key));
            } else {
                EXPECT_EQ(key.toInt(), 21);
            }
            break;
        }
        case Asks::StillThere:
            EXPECT_EQ(wiersze.Zniknal(QStringLiteral("Towar usunięty."), w.get(), refresh), c.gone);
            break;
        case Asks::Neighbour: {
            dao::Value sasiad;
            EXPECT_EQ(wiersze.Sasiad(QStringLiteral("ind"), sasiad, w.get()), !c.gone);
            if (!c.gone) {
                EXPECT_EQ(sasiad.toInt(), 22);
            }
            break;
        }
        }
        for (qsizetype i = told; i < user_->messages().size(); ++i) texts << user_->messages()[i].text;
        QStringList expected{lists::kWierszeZmienione};
        if (c.gone && c.asks != Asks::Key) expected << lists::kWierszaNieMa;
        EXPECT_EQ(texts, expected);
        EXPECT_FALSE(m->ChangedUnder());
        if (!c.gone) {
            // On the record the user stood on, one row up now.
            EXPECT_EQ(grid->CurrentRow(), 19);
            EXPECT_EQ(shown(*m, grid->CurrentRow()), 21);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(user_->messages().size(), told + expected.size());  // told once
        EXPECT_TRUE(reported_.isEmpty());

        w.reset();
        inny.reset();
        db_->Execute(QStringLiteral("DROP TABLE towary"));
    }
}

// The list read again after its rows moved fails: a busy file is told as a read, any other
// failure as the error report, as the list's other reads tell theirs; never passed over in silence.
TEST_F(RowsMovedUnderAList, AListReadAgainAfterItsRowsMovedThatFailsIsTold) {
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy" : "the table gone");
        Goods(1000);
        auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
        auto w = OpenWindow();
        lists::DataGrid* grid = w->grid();
        lists::ListModel* m = w->DataSource();
        m->SetPageSize(50);
        m->SetMaxPages(3);
        w->KarRefresh(true);
        m->AwaitOrder();
        while (m->rowCount() < 450 && m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        grid->SetCurrentRow(20);
        for (const int row : {300, 350, 400}) shown(*m, row);
        m->LetGoOfStatement();
        inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 6"));
        EXPECT_EQ(shown(*m, 20), -1);  // read again by its place: other rows
        ASSERT_TRUE(m->ChangedUnder());
        const qsizetype told = user_->messages().size();
        user_->queueMessage(ui::Answer::Ok);
        std::optional<testsupport::DlugaOperacja> other;
        user_->setOnMessage([&](const ui::Message& message) {
            if (message.text != lists::kWierszeZmienione) return;
            if (busy) other.emplace(db_->Name());
            else inny->Execute(QStringLiteral("ALTER TABLE towary RENAME TO towary_stare"));
        });
        EXPECT_TRUE(grid->ReadAgainIfMoved());
        user_->setOnMessage(nullptr);
        if (busy) {
            ASSERT_TRUE(other && other->trzyma());
            ASSERT_EQ(user_->messages().size(), told + 2);
            EXPECT_EQ(user_->messages().last().text, core::BusyReadText(core::Odczyt::Dane));
            EXPECT_TRUE(reported_.isEmpty());
        } else {
            ASSERT_EQ(reported_.size(), 1);
            EXPECT_TRUE(reported_.first().tag.startsWith(QStringLiteral("DataGrid"))) << reported_.first().tag.toStdString();
            reported_.clear();
        }
        other.reset();
        w.reset();
        inny.reset();
        db_->Execute(busy ? QStringLiteral("DROP TABLE towary") : QStringLiteral("DROP TABLE towary_stare"));
    }
}

}  // namespace
