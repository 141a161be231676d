// The test list window as a user meets it: a large list opens with one page, scrolling reads more,
// rows are marked by the record selectors in the order clicked, a saved record becomes current on
// the same screen line.
#include "listtest.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "lists/find.h"
#include "lists/orderreader.h"
#include "lists/rstnext.h"
#include "lists/widgetKeyedList.h"
#include "platform/dao/busy.h"
#include "platform/dao/dao_internal.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"
#include "support/zapisujaca.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

namespace {

using liststest::ListTest;

void click(QWidget* w, const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
}

class ListWindowUse : public ListTest {
protected:
    // The first field of every row of `select` in `order`, then the first field's.
    QList<int> inOrder(const QString& select, const QString& order) {
        QList<int> ids;
        for (auto rs = db_->OpenRecordset(select + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", 1"),
                                          dao::RecordsetType::ForwardOnly);
             !rs->IsEOF(); rs->MoveNext())
            ids << rs->Get(0).toInt();
        return ids;
    }
    // `grid` shown with `model`: `select` in `order`, the goods its leading table, 50 rows a page and
    // three pages held; read from its first page.
    void show(lists::ListModel& model, lists::DataGrid& grid, const QString& select, const QString& order) {
        grid.setModel(&model);
        grid.resize(600, 400);
        grid.show();
        model.SetPageSize(50);
        model.SetMaxPages(3);
        model.SetRecordSource(db_, select, {}, order, QStringLiteral("1"));
        model.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
        model.Requery();
    }
};

// The event loop turned until the list's end read apart is in and the grid has gone there (no
// clock: each turn waits for the next event, the end's arrival among them).
void waitForTheEnd(const lists::DataGrid& grid) {
    while (grid.WaitingForEnd()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

using liststest::HeldReaders;

// A large list opens with one page read and learns its length meanwhile: Ctrl+End goes to its last
// row at once, and once the length is in, the scroll bar stands for every row and its bottom shows
// the last one.
TEST_F(ListWindowUse, ALargeListOpensWithOnePageAndItsEndIsOneKeyAway) {
    Goods(2000);
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "Ctrl+End" : "the scroll bar's bottom");
        auto w = OpenWindow();
        w->KarRefresh(false);  // fresh: its length not taken in yet
        lists::ListModel* data = w->DataSource();
        lists::DataGrid* grid = w->grid();
        EXPECT_EQ(data->CachedRows(), data->PageSize());
        if (key) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(grid, &press);
            EXPECT_EQ(grid->CurrentRow(), 1999);
        } else {
            data->AwaitOrder();  // what the event loop takes in a moment after the first page
            QApplication::processEvents();
            QScrollBar* bar = grid->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
        QApplication::processEvents();
        EXPECT_EQ(data->rowCount(), 2000);
        EXPECT_EQ(grid->FirstRow() + grid->VisibleRows() - 1, 1999);
        EXPECT_EQ(data->Value(1999, 0).toInt(), 2000);
        EXPECT_LE(data->CachedRows(), data->MaxPages() * data->PageSize());
    }
}

// A list with a leading table whose order is still being read: Ctrl+End, or the thumb dragged to
// the bottom, shows its last rows without waiting for the order (where they are sorted from every
// row, when their read apart is in). The order taken in
// while the end shows leaves the screen on the same rows; scrolled up from the end to the rows not
// read yet, the list takes the order in first, awaited with the window's thread free, and the
// screen goes on up from where it was. Every row shown is the list's row at its place.
TEST_F(ListWindowUse, TheEndOfAListShowsBeforeItsOrderIsIn) {
    Goods(2000);
    const QString select = QStringLiteral("SELECT towary.ind, towary.nazwa, towary.kwota FROM towary WHERE 1 = 1");
    for (const char* order : {"1", "3 DESC"}) {
        QList<int> full;
        for (auto rs = db_->OpenRecordset(select + QStringLiteral(" ORDER BY ") + QString::fromLatin1(order) + QStringLiteral(", 1"),
                                          dao::RecordsetType::ForwardOnly);
             !rs->IsEOF(); rs->MoveNext())
            full << rs->Get(0).toInt();
        for (const bool key : {true, false}) {
            for (const bool scrollUp : {false, true}) {
                SCOPED_TRACE(std::string(order) + (key ? ", Ctrl+End" : ", the thumb") + (scrollUp ? ", up" : ""));
                auto heldOrder = std::make_unique<HeldReaders>(HeldReaders::BeforeAnyPart);  // until the end is in
                lists::ListModel model;
                lists::DataGrid grid;
                grid.setModel(&model);
                grid.resize(600, 400);
                grid.show();
                model.SetMaxPages(4);  // fewer rows than the list's: its first pages sought among the table's first rows
                model.SetRecordSource(db_, select, {}, QString::fromLatin1(order), QStringLiteral("1"));
                model.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
                model.Requery();
                grid.SetCurrentRow(0);
                ASSERT_TRUE(model.ReadingOrder());
                QScrollBar* bar = grid.verticalScrollBar();
                if (key) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                    QApplication::sendEvent(&grid, &press);
                } else {
                    bar->setSliderDown(true);
                    bar->setValue(bar->maximum());
                    bar->setSliderDown(false);
                }
                waitForTheEnd(grid);  // in an order no index gives, read apart
                EXPECT_TRUE(model.ReadingOrder());  // not waited for
                if (!scrollUp) heldOrder->Release();
                ASSERT_GT(model.GapAt(), 0);
                const auto screen = [&] {
                    QList<int> shown;
                    for (int row = grid.FirstRow(); row < grid.FirstRow() + grid.VisibleRows(); ++row)
                        shown << model.Value(row, 0).toInt();
                    return shown;
                };
                EXPECT_EQ(grid.FirstRow() + grid.VisibleRows(), model.rowCount());
                EXPECT_EQ(screen(), full.mid(full.size() - grid.VisibleRows()));
                if (key) {
                    EXPECT_EQ(model.Value(grid.CurrentRow(), 0).toInt(), full.last());
                }
                const int fromEnd = model.rowCount() - grid.FirstRow();
                if (scrollUp) {
                    const int gap = model.GapAt();
                    const int tail = model.rowCount() - gap;
                    bar->setValue(gap + 5);
                    // The order awaited with the window's thread free: a call posted meanwhile runs
                    // (and lets the order's reader go on).
                    bool ranMeanwhile = false;
                    QMetaObject::invokeMethod(
                        &grid,
                        [&] {
                            ranMeanwhile = true;
                            heldOrder->Release();
                        },
                        Qt::QueuedConnection);
                    bar->setValue(gap - 3);  // three rows above the first read from the end
                    EXPECT_TRUE(ranMeanwhile);
                    EXPECT_EQ(model.GapAt(), -1);
                    EXPECT_EQ(model.rowCount(), full.size());
                    EXPECT_EQ(grid.FirstRow(), full.size() - tail - 3);
                } else {
                    model.AwaitOrder();  // what the event loop takes in meanwhile
                    QApplication::processEvents();
                    EXPECT_EQ(model.rowCount(), full.size());
                    EXPECT_EQ(model.rowCount() - grid.FirstRow(), fromEnd);
                    if (key) {
                        EXPECT_EQ(grid.CurrentRow(), full.size() - 1);
                    }
                }
                EXPECT_EQ(screen(), full.mid(grid.FirstRow(), grid.VisibleRows()));
            }
        }
    }
}

// A list of 2000 goods in an order no index gives (the amount, descending), its first pages sought
// among the table's own first rows, in a grid shown, its order's reader held before it read
// anything (until released).
class ListReadApart : public ListWindowUse {
protected:
    void SetUp() override {
        ListWindowUse::SetUp();
        Goods(2000);
        for (auto rs = db_->OpenRecordset(kSelect + QStringLiteral(" ORDER BY 3 DESC, 1"), dao::RecordsetType::ForwardOnly);
             !rs->IsEOF(); rs->MoveNext())
            full << rs->Get(0).toInt();
    }
    // `db`: the file through another connection object (one that records what it runs).
    void open(int pageSize, std::shared_ptr<dao::Database> db = nullptr,
              HeldReaders::Where orderHeld = HeldReaders::BeforeAnyPart) {
        grid.reset();
        model.reset();
        heldOrder.reset();  // its readers gone first
        heldOrder.emplace(orderHeld);
        model = std::make_unique<lists::ListModel>();
        grid = std::make_unique<lists::DataGrid>();
        grid->setModel(model.get());
        grid->resize(600, 400);
        grid->show();
        model->SetPageSize(pageSize);
        model->SetMaxPages(4);
        // The order read in parts of sixteen pages, as a sort's time gives them on a long list.
        lists::OrderReader::Hooks().rows = 16 * pageSize;
        model->SetRecordSource(db ? db : db_, kSelect, {}, QStringLiteral("3 DESC"), QStringLiteral("1"));
        model->SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), {}));
        model->Requery();
        QApplication::processEvents();
    }
    // Reads on as far as the keys that came with the first page reach (eight pages); their number.
    int readOnToTheKeysAhead() {
        const int ahead = 8 * model->PageSize();
        while (model->rowCount() < ahead && model->canFetchMore({})) model->fetchMore({});
        EXPECT_EQ(model->rowCount(), ahead);
        return ahead;
    }
    // While a read apart is held: the window's thread goes on (a call posted to it runs), and the
    // rows on the screen are the list's rows read from its start.
    void expectTheWindowFree() {
        bool ran = false;
        QMetaObject::invokeMethod(grid.get(), [&] { ran = true; }, Qt::QueuedConnection);
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        for (int row = grid->FirstRow(); row < grid->FirstRow() + grid->VisibleRows() && row < model->rowCount(); ++row)
            EXPECT_EQ(model->Value(row, 0).toInt(), full[row]);
    }
    // What needs a row at once: Znajdź from row `from`, a row made current, a row made the first
    // shown, the neighbour of a row (of a row read from the list's end).
    enum Caller { Find, CurrentRow, FirstRow, Neighbour, NeighbourFromTheEnd };
    // Reaches row `target` as `caller` does; the row reached, or for a neighbour (of the row before
    // `target`) its value in `neighbour`.
    int reach(Caller caller, int target, int from, dao::Value& neighbour) {
        switch (caller) {
        case Find:
            return lists::SzukajWiersza(*model, from, 0, QString::number(full[target]));
        case CurrentRow:
            grid->SetCurrentRow(target);
            return grid->CurrentRow();
        case FirstRow:
            grid->SetFirstRow(target);
            return grid->FirstRow();
        case Neighbour:
        case NeighbourFromTheEnd:
            neighbour = lists::RstNextValue(*model, target - 1, QStringLiteral("ind"));
            break;
        }
        return -1;
    }
    void TearDown() override {
        grid.reset();
        model.reset();
        heldOrder.reset();
        lists::OrderReader::Hooks().rows = 0;
        ListWindowUse::TearDown();
    }
    const QString kSelect = QStringLiteral("SELECT towary.ind, towary.nazwa, towary.kwota FROM towary WHERE 1 = 1");
    QList<int> full;
    std::optional<HeldReaders> heldOrder;
    std::unique_ptr<lists::ListModel> model;
    std::unique_ptr<lists::DataGrid> grid;
};

// Ctrl+End and the thumb at the bottom read the list's end on a connection of their own: while
// that read is held, the window's thread goes on, the grid stays where it was and the list shows no
// row it has not read; a key pressed meanwhile is kept, and pressed once the end is in (Ctrl+End,
// then Up: the row above the last). The whole order taken in first gives the end too. A refresh,
// or the list closed, meanwhile stops that read and waits for it.
TEST_F(ListReadApart, TheEndSortedFromEveryRowIsReadWithoutHoldingTheWindow) {
    enum Then { Arrives, OrderFirst, Refreshed, Closed };
    const char* const names[] = {"", ", the whole order in first", ", refreshed meanwhile", ", closed meanwhile"};
    for (const bool key : {true, false}) {
        for (const Then then : {Arrives, OrderFirst, Refreshed, Closed}) {
            SCOPED_TRACE(std::string(key ? "Ctrl+End" : "the thumb") + names[then]);
            HeldReaders heldEnd(lists::OrderReader::Hooks().ending);
            open(200);
            grid->SetCurrentRow(0);
            const int read = model->rowCount();
            QScrollBar* bar = grid->verticalScrollBar();
            if (key) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QApplication::sendEvent(grid.get(), &press);
                QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
                QApplication::sendEvent(grid.get(), &up);
            } else {
                bar->setSliderDown(true);
                bar->setValue(bar->maximum());
                bar->setSliderDown(false);
            }
            ASSERT_TRUE(model->ReadingEnd());
            ASSERT_TRUE(heldEnd.Reached());
            expectTheWindowFree();
            EXPECT_EQ(grid->CurrentRow(), 0);
            // Only rows read from the start (the thumb at the bottom reads on a page by its keys).
            EXPECT_LE(model->rowCount(), read + (key ? 0 : model->PageSize()));
            const int head = model->rowCount();
            if (then == Arrives || then == OrderFirst) {
                (then == Arrives ? heldEnd : *heldOrder).Release();
                waitForTheEnd(*grid);
                EXPECT_EQ(model->ReadingOrder(), then == Arrives);
                EXPECT_EQ(model->rowCount(), then == Arrives ? head + 8 * model->PageSize() : full.size());
                EXPECT_EQ(grid->FirstRow() + grid->VisibleRows(), model->rowCount());
                QList<int> shown;
                for (int row = grid->FirstRow(); row < model->rowCount(); ++row) shown << model->Value(row, 0).toInt();
                EXPECT_EQ(shown, full.mid(full.size() - shown.size()));
                if (key) {
                    EXPECT_EQ(grid->CurrentRow(), model->rowCount() - 2);
                    EXPECT_EQ(model->Value(grid->CurrentRow(), 0).toInt(), full[full.size() - 2]);
                }
            } else if (then == Refreshed) {
                model->Requery();  // returns: the end's read stopped
                EXPECT_FALSE(model->ReadingEnd());
                EXPECT_EQ(lists::OrderReader::Running(), 1);  // the new order's reader only
                QApplication::processEvents();
                EXPECT_FALSE(grid->WaitingForEnd());  // the keys kept go to the list read again
            } else {
                grid.reset();
                model.reset();
                EXPECT_EQ(lists::OrderReader::Running(), 0);
            }
            grid.reset();
            model.reset();
        }
    }
}

// A read the user waits for that meets the file held whole by another user's long operation (the
// end read apart for Ctrl+End, a page read apart for the view scrolled past the pages whose keys
// came with the first or for a row made current there, the order awaited by a count) gives up once
// held longer than a save's commit: the list reads at once, where the busy file is waited for
// visibly once, soon (not after the reader's own unseen wait for a read), and told plainly; the
// cursor and the screen stay where they were. Once the file is free, the move reaches its rows.
TEST_F(ListReadApart, AReadApartThatMeetsAFileHeldWholeIsReadAtOnceWaitedForVisiblyAndTold) {
    enum Move { CtrlEnd, ScrolledOn, RowMadeCurrent, Counted };
    const char* const names[] = {"Ctrl+End", "scrolled on", "a row made current", "counted"};
    for (const Move move : {CtrlEnd, ScrolledOn, RowMadeCurrent, Counted}) {
        SCOPED_TRACE(names[move]);
        // The wait shown as the program shows it (the scripted user gives it up at once), and when
        // it first shows.
        QElapsedTimer since;
        qint64 seenAfterMs = -1;
        // A list's read waits with a read's words, told in place of a write's.
        const dao::DBEngine::OpenWait zajeta = [&](const QString&, int waitedMs) {
            if (seenAfterMs < 0) seenAfterMs = since.elapsed();
            return ui::current().waiting(QStringLiteral("zajęta"), waitedMs);
        };
        const dao::DBEngine::OpenWait shown = dao::DBEngine::SetWriteWait(zajeta);
        const dao::DBEngine::OpenWait shownRead = dao::DBEngine::SetReadWait(zajeta);
        const auto restore = qScopeGuard([shown, shownRead] {
            dao::DBEngine::SetWriteWait(shown);
            dao::DBEngine::SetReadWait(shownRead);
        });
        // The order's reader held after its first part (between two statements: the file not
        // held); a page is read apart past the rows whose keys that part gave (16 pages).
        open(move == CtrlEnd ? 200 : 50, nullptr, HeldReaders::AfterAPart);
        ASSERT_TRUE(heldOrder->Reached());
        const bool page = move == ScrolledOn || move == RowMadeCurrent;
        while (page && model->rowCount() < 16 * model->PageSize() && model->canFetchMore({})) model->fetchMore({});
        ASSERT_FALSE(model->ReadingApart());
        model->LetGoOfStatement();
        grid->SetCurrentRow(0);
        const int ahead = model->rowCount();
        ASSERT_EQ(ahead, page ? 16 * model->PageSize() : model->PageSize());
        QApplication::processEvents();
        const int first = grid->FirstRow(), current = grid->CurrentRow();
        const qsizetype waits = user_->waits().size();
        const qsizetype messages = user_->messages().size();
        QScrollBar* bar = grid->verticalScrollBar();
        int counted = -1;
        const auto act = [&] {
            since.start();
            switch (move) {
            case CtrlEnd: {
                QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QApplication::sendEvent(grid.get(), &end);
                EXPECT_TRUE(model->ReadingEnd());
                waitForTheEnd(*grid);
                break;
            }
            case ScrolledOn:
                // The user's moves (after a busy file the grid reads on at the next).
                bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                bar->triggerAction(QAbstractSlider::SliderToMaximum);
                EXPECT_TRUE(model->ReadingApart());
                while (model->ReadingApart()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                break;
            case RowMadeCurrent:
                grid->SetCurrentRow(ahead + 10);
                break;
            case Counted: {
                // As marking every row counts them: one read step.
                const core::ReadStep step;
                try {
                    counted = model->RecordCount();
                } catch (const dao::DaoError& e) {
                    if (core::FileBusy(e)) core::ErrorShow(QStringLiteral("KarMarkAll"), e);
                }
                break;
            }
            }
            // What the read apart's end posted (the grid's read at once).
            for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
        };
        std::optional<testsupport::DlugaOperacja> other(std::in_place, db_->Name());
        ASSERT_TRUE(other->trzyma());
        // The order's reader goes on to its next statement, which meets the file held.
        if (move == Counted) heldOrder->Release();
        act();

        EXPECT_EQ(user_->waits().size(), waits + 1) << user_->waits().join(u'|').toStdString();
        // Not after the read apart's own wait for a read; a row made current reads at once
        // outside a read step, which waits its own time unseen first, as every such read does.
        EXPECT_GE(seenAfterMs, 0);
        EXPECT_LT(seenAfterMs, dao::detail::kWorkBusyMs * (move == RowMadeCurrent ? 2 : 1));
        ASSERT_EQ(user_->messages().size(), messages + 1);
        EXPECT_EQ(user_->messages().last().text.toStdString(), core::BusyReadText(core::Odczyt::Dane).toStdString());
        EXPECT_EQ(user_->messages().last().icon, ui::Icon::Warning);
        EXPECT_EQ(user_->messages().last().title.toStdString(), "Zelmor");
        EXPECT_TRUE(reported_.isEmpty());
        EXPECT_EQ(grid->CurrentRow(), current);
        // Scrolled on, the screen is at the bottom of the rows read.
        EXPECT_EQ(grid->FirstRow(), move == ScrolledOn ? ahead - grid->VisibleRows() : first);
        EXPECT_EQ(model->rowCount(), ahead);
        EXPECT_FALSE(model->Complete());

        other.reset();
        act();
        EXPECT_EQ(user_->messages().size(), messages + 1);
        switch (move) {
        case CtrlEnd:
            ASSERT_GE(grid->CurrentRow(), 0);
            EXPECT_EQ(model->Value(grid->CurrentRow(), 0).toInt(), full.last());
            EXPECT_EQ(grid->FirstRow() + grid->VisibleRows(), model->rowCount());
            break;
        case ScrolledOn:
            EXPECT_GT(model->rowCount(), ahead);
            break;
        case RowMadeCurrent:
            EXPECT_EQ(grid->CurrentRow(), ahead + 10);
            EXPECT_EQ(model->Value(ahead + 10, 0).toInt(), full[ahead + 10]);
            break;
        case Counted:
            EXPECT_EQ(counted, full.size());
            break;
        }
        grid.reset();
        model.reset();
    }
}

// The cursor put on a row by its key or another field (a row chosen in another window, the row
// saved after the list is read again) past the rows read, before the order is in, on a file
// another user's long operation holds: the busy file is waited for visibly and told once as a
// read, never the error report nor nothing at all, and the cursor stays; on the free file it goes.
TEST_F(ListReadApart, ARowSoughtByItsValueOnABusyFileIsToldAndTheCursorStays) {
    enum Door { ByKey, ByField, AfterARefresh, ARefreshMeetsIt };
    const char* const names[] = {"by its key", "by another field", "read again on its row",
                                 "read again on its row, the reading meeting the busy file too"};
    for (const Door door : {ByKey, ByField, AfterARefresh, ARefreshMeetsIt}) {
        SCOPED_TRACE(names[door]);
        open(50, nullptr, HeldReaders::AfterAPart);
        ASSERT_TRUE(heldOrder->Reached());
        lists::KeyedList wiersze(grid.get(), model.get(), QStringLiteral("ind"), QStringLiteral("1"));
        grid->SetCurrentRow(3);
        QApplication::processEvents();
        const int target = 1500;  // past the sixteen pages of the order's first part
        const auto seek = [&] {
            bool found = false;
            switch (door) {
            case ByKey:
                found = wiersze.NaKlucz(full[target]);
                break;
            case ByField:
                found = wiersze.NaWiersz(QStringLiteral("kwota"), full[target] * 1.5);
                break;
            case AfterARefresh:
                wiersze.OdswiezNaWierszu(QStringLiteral("Popraw"), full[target], [] {});
                found = grid->CurrentRow() != 3;
                break;
            case ARefreshMeetsIt:
                // As a list window reads itself again: its own step, a failure told.
                wiersze.OdswiezNaWierszu(QStringLiteral("Popraw"), full[target], [&] {
                    const core::ReadStep krok;
                    try {
                        model->Requery();
                    } catch (const dao::DaoError& e) {
                        core::ErrorShow(QStringLiteral("KarRefresh"), e);
                    }
                });
                found = grid->CurrentRow() >= 0 && model->Value(grid->CurrentRow(), 0).toInt() == full[target];
                break;
            }
            return found;
        };
        const qsizetype messages = user_->messages().size();
        std::optional<testsupport::DlugaOperacja> other(std::in_place, db_->Name());
        ASSERT_TRUE(other->trzyma());
        heldOrder->Release();  // the order's next statement meets the file held
        bool found = true;
        EXPECT_NO_THROW(found = seek());
        EXPECT_FALSE(found);
        ASSERT_EQ(user_->messages().size(), messages + 1);
        EXPECT_EQ(user_->messages().last().text.toStdString(), core::BusyReadText(core::Odczyt::Dane).toStdString());
        EXPECT_TRUE(reported_.isEmpty());
        if (door != ARefreshMeetsIt) {
            EXPECT_EQ(grid->CurrentRow(), 3);
        }
        other.reset();
        EXPECT_TRUE(seek());
        ASSERT_GE(grid->CurrentRow(), 0);
        EXPECT_EQ(model->Value(grid->CurrentRow(), 0).toInt(), full[target]);
        EXPECT_EQ(user_->messages().size(), messages + 1);
    }
}

// Scrolled on to the bottom before the order's reader has read anything: the pages whose keys came
// with the first are read at once; the next, whose keys only a sort of every row gives, is read
// apart while the window's thread goes on and no row it has not read shows, and comes to the
// screen's bottom when it is in, each row the list's row at its place. A row made current
// meanwhile waits for it; a refresh stops it and waits for it.
TEST_F(ListReadApart, APageScrolledToPastTheKeysAheadIsReadWithoutHoldingTheWindow) {
    enum Then { Arrives, RowMadeCurrent, Refreshed };
    const char* const names[] = {"", "a row made current meanwhile", "refreshed meanwhile"};
    for (const Then then : {Arrives, RowMadeCurrent, Refreshed}) {
        SCOPED_TRACE(names[then]);
        HeldReaders heldPage(lists::OrderReader::Hooks().ending);
        open(50);
        const int ahead = 8 * model->PageSize();
        QScrollBar* bar = grid->verticalScrollBar();
        for (int scroll = 0; scroll < 20 && model->rowCount() < ahead; ++scroll) {
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }
        ASSERT_EQ(model->rowCount(), ahead);
        EXPECT_FALSE(model->ReadingApart());
        bar->setValue(bar->maximum());
        ASSERT_TRUE(model->ReadingApart());
        ASSERT_TRUE(heldPage.Reached());
        expectTheWindowFree();
        EXPECT_EQ(model->rowCount(), ahead);
        if (then == Refreshed) {
            model->Requery();  // returns: the page's read stopped
            EXPECT_FALSE(model->ReadingApart());
            EXPECT_EQ(lists::OrderReader::Running(), 1);  // the new order's reader only
        } else if (then == RowMadeCurrent) {
            // As a window returning to a row does: the page coming is waited for, then read.
            heldPage.Release();
            grid->SetCurrentRow(ahead + 10);
            EXPECT_FALSE(model->ReadingApart());
            EXPECT_EQ(grid->CurrentRow(), ahead + 10);
            EXPECT_EQ(model->Value(ahead + 10, 0).toInt(), full[ahead + 10]);
        } else {
            heldPage.Release();
            while (model->ReadingApart()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QApplication::processEvents();
            EXPECT_GT(model->rowCount(), ahead);
            EXPECT_TRUE(model->ReadingOrder());
            QList<int> shown;
            for (int row = 0; row < model->rowCount(); ++row) shown << model->Value(row, 0).toInt();
            EXPECT_EQ(shown, full.mid(0, shown.size()));
        }
        grid.reset();
        model.reset();
    }
}

// What needs a row at once before the order's reader has read anything: Znajdź looking up a row
// far below, a row made current far below, a row made the first shown, the neighbour of the last
// row read (taken before that row is deleted), each past the pages whose keys came with the first;
// and the neighbour of a row read from the list's end (Ctrl+End), which needs the rows between. None
// sorts a row on the window's thread: the page's keys are read apart, or the order awaited, while
// the event loop turns (a call posted meanwhile runs; a key the user presses meanwhile waits, and
// moves the row reached once), and the row is reached when they are in, each row the list's at its
// place. A refresh meanwhile ends the wait with the read apart stopped and joined, the row then
// reached in the list read again; the list closed meanwhile ends it with its readers stopped and
// nothing of it used.
TEST_F(ListReadApart, WhatNeedsARowAtOnceWaitsForItsKeysWithoutHoldingTheWindow) {
    enum Then { Arrives, Refreshed, Closed };
    const char* const callers[] = {"Znajdz", "a row made current", "the first row shown", "the neighbour",
                                   "the neighbour of a row read from the end"};
    const char* const thens[] = {"", ", refreshed meanwhile", ", closed meanwhile"};
    for (const Caller caller : {Find, CurrentRow, FirstRow, Neighbour, NeighbourFromTheEnd}) {
        for (const Then then : {Arrives, Refreshed, Closed}) {
            SCOPED_TRACE(std::string(callers[caller]) + thens[then]);
            HeldReaders heldPage(lists::OrderReader::Hooks().ending);
            const auto recorded = std::make_shared<testsupport::Zapisujaca>(db_);
            open(50, recorded);
            const int ahead = 8 * model->PageSize();
            const bool fromEnd = caller == NeighbourFromTheEnd;
            if (fromEnd)
                model->StartEnd(false);  // the end read at once, apart from the first page
            else
                readOnToTheKeysAhead();
            const int known = model->rowCount();
            ASSERT_EQ(known, fromEnd ? model->PageSize() + ahead : ahead);
            ASSERT_EQ(model->GapAt() >= 0, fromEnd);
            ASSERT_FALSE(model->ReadingApart());
            Activate(grid.get());
            grid->setFocus();
            grid->SetCurrentRow(0);
            // The row sought; for a neighbour, the row after the one given.
            const int target = caller == Neighbour ? ahead : fromEnd ? known - 9 : ahead + 10;
            *recorded = testsupport::Zapisujaca(db_);
            // Meanwhile, from the event loop: the window's thread is free, the list shows no row it
            // has not read, and the user presses Down.
            bool ranMeanwhile = false;
            int rowsMeanwhile = -1, runningAfter = -1;
            std::pair<qsizetype, qsizetype> refresh{-1, -1};  // the statements of the refresh itself
            QMetaObject::invokeMethod(
                grid.get(),
                [&] {
                    ranMeanwhile = true;
                    if (fromEnd ? !model->ReadingOrder() : !model->ReadingApart() || !heldPage.Reached()) return;
                    rowsMeanwhile = model->rowCount();
                    if (caller == CurrentRow)
                        QWindowSystemInterface::handleKeyEvent(grid->window()->windowHandle(), QEvent::KeyPress, Qt::Key_Down,
                                                               Qt::NoModifier);
                    if (then == Refreshed) {
                        refresh.first = recorded->zapytania.size();
                        model->Requery();
                        refresh.second = recorded->zapytania.size();
                        runningAfter = lists::OrderReader::Running();
                    } else if (then == Closed) {
                        if (caller != CurrentRow && caller != FirstRow) grid.reset();
                        model.reset();
                        runningAfter = lists::OrderReader::Running();
                    }
                    heldPage.Release();
                    if (fromEnd && then == Arrives) heldOrder->Release();
                },
                Qt::QueuedConnection);
            int row = -1;
            dao::Value neighbour;
            if (caller == Find && then == Closed) {
                EXPECT_THROW(reach(caller, target, ahead, neighbour), dao::DaoError);
            } else {
                row = reach(caller, target, ahead, neighbour);
            }
            EXPECT_TRUE(ranMeanwhile);
            EXPECT_EQ(rowsMeanwhile, known);
            for (qsizetype i = 0; i < recorded->zapytania.size(); ++i) {
                const QString& sql = recorded->zapytania[i];
                // The model asking the planner, and the refresh reading its first page.
                if (sql.startsWith(QLatin1String("EXPLAIN ")) || (i >= refresh.first && i < refresh.second)) continue;
                EXPECT_FALSE(sql.contains(QLatin1String("LIMIT -1"))) << sql.toStdString();
                EXPECT_FALSE(lists::SortsEveryRow(*db_, {sql, recorded->wartosci[i]})) << sql.toStdString();
            }
            if (then == Closed) {
                EXPECT_EQ(runningAfter, 0);
                EXPECT_FALSE(neighbour.isValid());
                if (grid) {
                    EXPECT_EQ(grid->model(), nullptr);
                }
                grid.reset();
                continue;
            }
            if (then == Refreshed) {
                EXPECT_EQ(runningAfter, 1);  // the order's reader of the list read again
            }
            QApplication::processEvents();  // the key pressed meanwhile comes now
            if (caller == Neighbour || caller == NeighbourFromTheEnd) {
                // From the end: the row's place from the end kept, or, in the list read again, its number.
                const int at = fromEnd && then == Arrives ? int(full.size()) - (known - target) : target;
                EXPECT_EQ(neighbour.toInt(), full[at]);
            } else {
                EXPECT_EQ(row, target);
                EXPECT_EQ(model->Value(row, 0).toInt(), full[target]);
            }
            if (caller == CurrentRow) {
                EXPECT_EQ(grid->CurrentRow(), target + 1);
            }
            QList<int> shown;
            for (int r = 0; r < model->rowCount(); ++r) shown << model->Value(r, 0).toInt();
            EXPECT_EQ(shown, full.mid(0, shown.size()));
            EXPECT_EQ(model->GapAt(), -1);
            grid.reset();
            model.reset();
        }
    }
}

// What needs a row past those read while the list's end is still being read apart (Ctrl+End just
// pressed) does not read it at once, sorting every row on the window's thread: it waits, the event
// loop turning, for the order, which places the rows between the start and the end, whether the
// end comes first or the order does. The row reached is then the list's row at its place.
TEST_F(ListReadApart, WhatNeedsARowWhileTheEndIsReadApartWaitsForTheOrder) {
    const char* const callers[] = {"Znajdz", "a row made current", "the first row shown", "the neighbour"};
    for (const Caller caller : {Find, CurrentRow, FirstRow, Neighbour}) {
        for (const bool endFirst : {true, false}) {
            SCOPED_TRACE(std::string(callers[caller]) + (endFirst ? ", the end in first" : ", the order in first"));
            HeldReaders heldEnd(lists::OrderReader::Hooks().ending);
            const auto recorded = std::make_shared<testsupport::Zapisujaca>(db_);
            open(50, recorded);
            const int ahead = readOnToTheKeysAhead();
            ASSERT_TRUE(model->StartEnd());
            ASSERT_TRUE(model->ReadingEnd());
            ASSERT_TRUE(heldEnd.Reached());
            const int target = ahead + 10;
            *recorded = testsupport::Zapisujaca(db_);
            // The end in lets the order go on; else the order comes with the end's read still held.
            const QMetaObject::Connection endIn = QObject::connect(model.get(), &lists::ListModel::EndIn, [&] { heldOrder->Release(); });
            bool ranMeanwhile = false;
            int rowsMeanwhile = -1;
            QMetaObject::invokeMethod(
                grid.get(),
                [&] {
                    ranMeanwhile = true;
                    rowsMeanwhile = model->rowCount();
                    (endFirst ? heldEnd : *heldOrder).Release();
                },
                Qt::QueuedConnection);
            dao::Value neighbour;
            const int reached = reach(caller, target, ahead, neighbour);
            const int row = caller == Neighbour ? target : reached;  // a neighbour: its value is checked
            QObject::disconnect(endIn);
            EXPECT_TRUE(ranMeanwhile);
            EXPECT_EQ(rowsMeanwhile, ahead);
            for (qsizetype i = 0; i < recorded->zapytania.size(); ++i) {
                const QString& sql = recorded->zapytania[i];
                if (sql.startsWith(QLatin1String("EXPLAIN "))) continue;
                EXPECT_FALSE(lists::SortsEveryRow(*db_, {sql, recorded->wartosci[i]})) << sql.toStdString();
            }
            EXPECT_EQ(row, target);
            EXPECT_EQ(caller == Neighbour ? neighbour.toInt() : model->Value(row, 0).toInt(), full[target]);
            EXPECT_EQ(model->GapAt(), -1);
            EXPECT_EQ(model->rowCount(), full.size());
            grid.reset();
            model.reset();
        }
    }
}

// The grid's horizontal scroll bar moved to its right end reads on as the view does at the
// vertical one's bottom: a page whose keys need a sort of every row is read apart, and the move
// returns at once, the event loop not turned, the page coming when it is in.
// A row made current, or made the first shown, far past the rows read while the order is read
// along an index: the order is awaited with the window painting (a call posted to it runs, and
// lets the reader go on), rather than every page up to the row read at once.
TEST_F(ListReadApart, ARowFarPastTheRowsReadAwaitsTheOrderWithoutHoldingTheWindow) {
    for (const bool firstShown : {true, false}) {
        SCOPED_TRACE(firstShown ? "the first row shown" : "the current row");
        open(50);
        model->SetRecordSource(db_, kSelect, {}, QStringLiteral("1"), QStringLiteral("1"));
        model->SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), {}));
        model->Requery();
        ASSERT_TRUE(heldOrder->Reached());
        ASSERT_TRUE(model->ReadingOrder());
        bool ran = false;
        QMetaObject::invokeMethod(grid.get(), [&] {
            ran = true;
            heldOrder->Release();
        }, Qt::QueuedConnection);
        const int target = 30 * model->PageSize();
        if (firstShown)
            grid->SetFirstRow(target);
        else
            grid->SetCurrentRow(target);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(model->ReadingOrder());
        EXPECT_TRUE(model->Complete());
        EXPECT_EQ(firstShown ? grid->FirstRow() : grid->CurrentRow(), target);
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT ind FROM towary ORDER BY ind LIMIT 1 OFFSET ?"),
                                     dao::RecordsetType::ForwardOnly, {target});
        EXPECT_EQ(model->Value(target, 0).toInt(), rs->Get(0).toInt());
    }
}

// A list whose rows an index alone counts has its scroll bar stand for every row a moment after
// its first page, its order still being read: the thumb has its size and place at once. Scrolled a
// little past the rows read, the list reads on; the thumb dragged far past them awaits the order
// with the window painting, and the screen shows the rows where the thumb stands; at the bottom, the
// list's end. A list only its rows themselves could count keeps the bar to the rows read.
TEST_F(ListReadApart, TheScrollBarStandsForEveryRowBeforeTheOrderIsIn) {
    enum Move { None, ALittlePast, Far, ToTheBottom };
    struct Case {
        const char* name;
        const char* order;
        bool indexed;
        Move move;
    };
    const Case cases[] = {
        {"opened, key order", "1", true, None},           {"opened, sorted order", "3 DESC", true, None},
        {"no index counts it", "3 DESC", false, None},    {"a little past, key order", "1", true, ALittlePast},
        {"a little past, sorted", "3 DESC", true, ALittlePast}, {"far, key order", "1", true, Far},
        {"far, sorted", "3 DESC", true, Far},             {"to the bottom", "3 DESC", true, ToTheBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.reset();
        model.reset();  // the last case's list lets the file go
        db_->Execute(c.indexed ? QStringLiteral("CREATE INDEX IF NOT EXISTS ix_towary_kod ON towary (kod)")
                               : QStringLiteral("DROP INDEX IF EXISTS ix_towary_kod"));
        const QList<int> rows = inOrder(kSelect, QString::fromLatin1(c.order));
        open(50);
        model->SetRecordSource(db_, kSelect, {}, QString::fromLatin1(c.order), QStringLiteral("1"));
        model->SetLeadingTable(lists::Wiodaca(kSelect, QStringLiteral("towary"), {}));
        model->Requery();
        ASSERT_TRUE(heldOrder->Reached());
        QApplication::processEvents();  // the moment after the first page
        ASSERT_TRUE(model->ReadingOrder());
        QScrollBar* bar = grid->verticalScrollBar();
        const int known = model->rowCount();
        EXPECT_LT(known, 2000);  // the rows known stay the rows read
        EXPECT_EQ(bar->maximum(), (c.indexed ? 2000 : known) - bar->pageStep());
        const auto shows = [&](int first) {
            EXPECT_EQ(grid->FirstRow(), first);
            EXPECT_EQ(grid->rowAt(0), first);
            for (int row = first; row < first + grid->VisibleRows(); ++row) EXPECT_EQ(model->Value(row, 0).toInt(), rows[row]);
        };
        bool ran = false;
        switch (c.move) {
        case None:
            break;
        case ALittlePast: {
            const int to = known - bar->pageStep() + 5;
            bar->setValue(to);
            EXPECT_TRUE(model->ReadingOrder());  // read on, the order not awaited
            EXPECT_GT(model->rowCount(), known);
            shows(to);
            break;
        }
        case Far:
            QMetaObject::invokeMethod(grid.get(), [&] {
                ran = true;
                heldOrder->Release();
            }, Qt::QueuedConnection);
            bar->setValue(1000);
            EXPECT_TRUE(ran);
            EXPECT_TRUE(model->Complete());
            EXPECT_EQ(bar->maximum(), 2000 - bar->pageStep());
            shows(1000);
            break;
        case ToTheBottom:
            bar->setSliderDown(true);
            bar->setSliderPosition(bar->maximum());
            bar->setSliderDown(false);
            heldOrder->Release();
            waitForTheEnd(*grid);
            QApplication::processEvents();
            EXPECT_EQ(grid->FirstRow() + grid->VisibleRows() - 1, model->rowCount() - 1);
            EXPECT_EQ(model->Value(model->rowCount() - 1, 0).toInt(), rows.last());
            break;
        }
    }
}

// The list read again (the automatic refresh, from the event loop) while the grid awaits the order
// for a place far past the rows read (the thumb dragged there, the current or the first row put
// there): the list read again is not read whole on the window's thread for the old place, nor does
// the window wait for its order; the order is read apart as a list just opened has it.
TEST_F(ListReadApart, AListReadAgainWhileTheThumbAwaitsTheOrderIsNotReadWholeForTheOldThumb) {
    db_->Execute(QStringLiteral("CREATE INDEX ix_towary_kod ON towary (kod)"));
    enum Move { Thumb, CurrentRow, FirstRow };
    const char* const names[] = {"the thumb dragged", "the current row put far", "the first row put far"};
    for (const Move move : {Thumb, CurrentRow, FirstRow}) {
        SCOPED_TRACE(names[move]);
        open(50);
        ASSERT_TRUE(heldOrder->Reached());
        QApplication::processEvents();  // the moment after the first page: the rows counted
        QScrollBar* bar = grid->verticalScrollBar();
        ASSERT_EQ(bar->maximum(), 2000 - bar->pageStep());
        bool refreshed = false;
        QMetaObject::invokeMethod(grid.get(), [&] {
            refreshed = true;
            model->Requery();
        }, Qt::QueuedConnection);
        if (move == Thumb) bar->setValue(1000);
        if (move == CurrentRow) grid->SetCurrentRow(1500);
        if (move == FirstRow) grid->SetFirstRow(1500);
        EXPECT_TRUE(refreshed);
        EXPECT_LT(grid->CurrentRow(), 1000);
        EXPECT_TRUE(model->ReadingOrder());
        EXPECT_LT(model->rowCount(), 1000);
        EXPECT_LE(grid->FirstRow() + grid->VisibleRows(), model->rowCount());
        for (int row = grid->FirstRow(); row < grid->FirstRow() + grid->VisibleRows(); ++row)
            EXPECT_EQ(model->Value(row, 0).toInt(), full[row]);
        EXPECT_TRUE(reported_.isEmpty());
    }
}

TEST_F(ListReadApart, TheGridScrolledToItsRightEndReadsOnWithoutWaiting) {
    HeldReaders heldPage(lists::OrderReader::Hooks().ending);
    open(50);
    const int ahead = readOnToTheKeysAhead();
    grid->resize(120, 400);
    QApplication::processEvents();
    QScrollBar* bar = grid->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bool turned = false;
    QMetaObject::invokeMethod(grid.get(), [&] { turned = true; }, Qt::QueuedConnection);
    bar->setValue(bar->maximum());
    EXPECT_FALSE(turned);
    EXPECT_TRUE(model->ReadingApart());
    EXPECT_EQ(model->rowCount(), ahead);
    heldPage.Release();
    while (model->ReadingApart()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_GT(model->rowCount(), ahead);
    grid.reset();
    model.reset();
}

// The company closed while a search waits for the keys of a page past those that came with the
// first: the close stops their read, which then never comes from the event loop; the wait ends all
// the same, and the search fails (the file gone) rather than wait on.
TEST_F(ListReadApart, TheCompanyClosedWhileARowIsAwaitedEndsTheWait) {
    HeldReaders heldPage(lists::OrderReader::Hooks().ending);
    open(50);
    const int ahead = readOnToTheKeysAhead();
    bool closed = false;
    QMetaObject::invokeMethod(
        grid.get(),
        [&] {
            if (!model->ReadingApart() || !heldPage.Reached()) return;
            session::UstawBaze({.BazaDanych = db_, .BazaPolaczona = true});
            core::BaseDisconnect();
            closed = true;
        },
        Qt::QueuedConnection);
    EXPECT_THROW(lists::SzukajWiersza(*model, ahead, 0, QString::number(full[ahead + 10])), dao::DaoError);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(model->ReadingApart());
    EXPECT_EQ(model->rowCount(), ahead);
}

// The thumb dragged to the scroll bar's bottom while the list is held off after a busy file and has
// learnt rows the bar does not stand for yet: the list reads again as the thumb moves, which sets
// the bar for those rows, and the thumb at its bottom still takes the screen to the list's end.
TEST_F(ListWindowUse, TheThumbDraggedToTheBottomOfAHeldListGoesToItsEnd) {
    Goods(2000);
    HeldReaders heldOrder(HeldReaders::BeforeAnyPart);
    {
        auto w = OpenWindow();
        w->KarRefresh(false);
        lists::ListModel* data = w->DataSource();
        lists::DataGrid* grid = w->grid();
        QApplication::processEvents();
        ASSERT_FALSE(data->Complete());
        const int shown = data->rowCount();
        data->Hold();  // as the grid holds it after a read that met a busy file
        ASSERT_TRUE(data->ReadMore());  // rows learnt below the screen, the bar not set for them yet
        ASSERT_GT(data->rowCount(), shown);
        heldOrder.Release();  // the end then comes with the order, or apart
        QScrollBar* bar = grid->verticalScrollBar();
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum());
        bar->setSliderDown(false);
        waitForTheEnd(*grid);
        QApplication::processEvents();
        EXPECT_FALSE(data->Held());
        EXPECT_EQ(grid->FirstRow() + grid->VisibleRows(), data->rowCount());
        EXPECT_EQ(bar->value(), bar->maximum());
        QList<int> all;
        for (auto rs = db_->OpenRecordset(data->RecordSource(), dao::RecordsetType::ForwardOnly, data->Parameters()); !rs->IsEOF();
             rs->MoveNext())
            all << rs->Get(0).toInt();
        EXPECT_EQ(data->Value(data->rowCount() - 1, 0).toInt(), all.last());
    }
}

// The rows a list learns below the screen (its order taken in), which the grid takes without
// laying out the rows shown again, set the scroll bar and show when scrolled to; the screen is not
// painted again for them, and the list read again is.
TEST_F(ListWindowUse, RowsLearntBelowTheScreenShowWhenScrolledTo) {
    Goods(2000);
    const QString select = QStringLiteral("SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1");
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::Paint;
            return false;
        }
    };
    HeldReaders held(HeldReaders::BeforeAnyPart);  // the order comes once the paints are counted
    lists::ListModel model;
    lists::DataGrid grid;
    grid.setModel(&model);
    grid.resize(600, 400);
    grid.show();
    model.SetRecordSource(db_, select, {}, QStringLiteral("1"), QStringLiteral("1"));
    model.SetLeadingTable(lists::Wiodaca(select, QStringLiteral("towary"), {}));
    model.Requery();
    QApplication::processEvents();
    ASSERT_TRUE(model.ReadingOrder());
    ASSERT_LT(grid.VisibleRows(), model.rowCount());
    Paints paints;
    grid.viewport()->installEventFilter(&paints);
    held.Release();
    model.AwaitOrder();
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 2000);
    EXPECT_EQ(paints.count, 0);
    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(grid.FirstRow() + grid.VisibleRows(), 2000);
    EXPECT_EQ(model.Value(grid.FirstRow(), 0).toInt(), grid.FirstRow() + 1);
    paints.count = 0;
    model.Requery();
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

TEST_F(ListWindowUse, RowsAreMarkedByTheirSelectorsInTheOrderClicked) {
    Goods(20);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    QHeaderView* selectors = grid->verticalHeader();
    const auto at = [&](int row) {
        return QPoint(3, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
    };
    click(selectors->viewport(), at(6));
    click(selectors->viewport(), at(2), Qt::ControlModifier);
    click(selectors->viewport(), at(9), Qt::ControlModifier);
    EXPECT_EQ(grid->SelBookmarks(), (QList<int>{6, 2, 9}));
    click(selectors->viewport(), at(2), Qt::ControlModifier);
    EXPECT_EQ(grid->SelBookmarks(), (QList<int>{6, 9}));
    EXPECT_EQ(grid->CurrentRow(), 2);
    // A click on a cell moves the current row and drops the marks.
    click(grid->viewport(), QPoint(grid->columnViewportPosition(1) + 3, grid->rowViewportPosition(4) + 2));
    EXPECT_EQ(grid->SelCount(), 0);
    EXPECT_EQ(grid->CurrentRow(), 4);
    // A refresh of the list drops the marks too.
    grid->SelAdd(3);
    w->KarRefresh(true);
    EXPECT_EQ(grid->SelCount(), 0);
}

// Another user deletes rows of a list whose every key is known (a list opened whole, or one whose
// order came in), above its current row and between its marked rows: read again, the rows gone
// leave the grid at their places, so the current row and the marks stay on the rows they were on,
// and the rows shown are the list's.
TEST_F(ListWindowUse, RowsAnotherUserDeletesLeaveTheGridAtTheirPlaces) {
    Goods(2000);
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const struct {
        const char* select;
        const char* order;
        const char* name;
    } cases[] = {
        {"SELECT ind, nazwa, kwota FROM towary WHERE 1 = 1", "3 DESC", "opened whole"},
        {"SELECT towary.ind, towary.nazwa, towary.kwota FROM towary WHERE 1 = 1", "1", "its order in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString select = QString::fromLatin1(c.select);
        const QList<int> full = inOrder(select, QString::fromLatin1(c.order));
        lists::ListModel model;
        lists::DataGrid grid;
        show(model, grid, select, QString::fromLatin1(c.order));
        model.AwaitOrder();
        ASSERT_TRUE(model.Complete());
        grid.SetCurrentRow(300);
        for (const int row : {250, 20, 310}) grid.SelAdd(row);
        const QList<int> gone{full[100], full[260]};
        for (const int ind : gone) inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {ind});
        QList<int> shown;
        for (int row = 0; row < model.rowCount(); ++row) shown << model.Value(row, 0).toInt();
        QApplication::processEvents();
        QList<int> expected = full;
        for (const int ind : gone) expected.removeOne(ind);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(model.rowCount(), expected.size());
        EXPECT_EQ(model.Value(grid.CurrentRow(), 0).toInt(), full[300]);
        QList<int> marked;
        for (const int row : grid.SelBookmarks()) marked << model.Value(row, 0).toInt();
        EXPECT_EQ(marked, (QList<int>{full[250], full[20], full[310]}));
        grid.setModel(nullptr);
        for (const int ind : gone)
            liststest::AddGood(*inny, ind, QStringLiteral("Towar"), QStringLiteral("2024-06-01"), 1.5, dao::Value(), false,
                               QStringLiteral("K1"));
    }
}

// Another user deletes or adds rows above the current row of a list while its order is being read
// (its end read apart, or not): the order, come in, takes the rows gone out and puts the rows added
// in at their places, so the current row and the marks stay on the rows they were on.
TEST_F(ListWindowUse, RowsAnotherUserChangesBeforeTheOrderComesMoveTheGridAtTheirPlaces) {
    Goods(2000);
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const QString select = QStringLiteral("SELECT towary.ind, towary.nazwa, towary.kwota FROM towary WHERE 1 = 1");
    const QList<int> full = inOrder(select, QStringLiteral("1"));
    const struct {
        QList<int> gone;   // of the rows read, by their places
        QList<int> added;  // new rows' numbers, all before the first
        bool end;          // the list's end read apart
        const char* name;
    } cases[] = {
        {{60}, {}, false, "one deleted above"},
        {{}, {-1}, false, "one added above"},
        {{10, 60, 140}, {-2, -1}, false, "deleted and added"},
        {{10, 60, 140}, {-2, -1}, true, "deleted and added, the end read apart"},
    };
    // The order read a page at a time: its next statement meets the change.
    lists::OrderReader::Hooks().rows = 200;
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks().rows = 0; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order's reader waits after its first statement until the other user's change is made.
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false, open = false;
        lists::OrderReader::Hooks().between = [&] {
            std::unique_lock<std::mutex> lock(mutex);
            reached = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::minutes(1), [&] { return open; });
        };
        lists::ListModel model;
        lists::DataGrid grid;
        // A failed step lets the reader go before the list stops it.
        const auto opened = qScopeGuard([&] {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        });
        show(model, grid, select, QStringLiteral("1"));
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return reached; }));
        }
        while (model.rowCount() < 200 && model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
        ASSERT_FALSE(model.Complete());
        ASSERT_GE(model.rowCount(), 200);
        if (c.end) {
            model.ReadEnd();
            ASSERT_EQ(model.GapAt(), 200);
        }
        grid.SetCurrentRow(120);
        QList<int> marks{30, 130}, expected{full[30], full[130]};
        if (c.end) {
            marks << model.rowCount() - 3;
            expected << full[full.size() - 3];
        }
        for (const int row : marks) grid.SelAdd(row);
        model.LetGoOfStatement();  // as the list does when it stands idle
        for (const int row : c.gone) inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {full[row]});
        for (const int ind : c.added)
            liststest::AddGood(*inny, ind, QStringLiteral("Nowy"), QStringLiteral("2024-06-01"), 1.5, dao::Value(), false,
                               QStringLiteral("K1"));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        }
        model.AwaitOrder();
        lists::OrderReader::Hooks().between = nullptr;
        QApplication::processEvents();
        ASSERT_TRUE(model.Complete());
        EXPECT_EQ(model.rowCount(), full.size() - c.gone.size() + c.added.size());
        EXPECT_EQ(model.Value(grid.CurrentRow(), 0).toInt(), full[120]);
        QList<int> marked;
        for (const int row : grid.SelBookmarks()) marked << model.Value(row, 0).toInt();
        EXPECT_EQ(marked, expected);
        grid.setModel(nullptr);
        for (const int row : c.gone)
            liststest::AddGood(*inny, full[row], QStringLiteral("Towar"), QStringLiteral("2024-06-01"), 1.5, dao::Value(), false,
                               QStringLiteral("K1"));
        for (const int ind : c.added) inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {ind});
    }
}

// Another user changes the sorted value of rows the grid shows while the list's order is being
// read, so that they move among those rows (the current one, a marked one, up, down): the order,
// come in, moves them to their places, and the current row and the marks stay on their records.
TEST_F(ListWindowUse, RowsAnotherUserMovesBeforeTheOrderComesTakeTheCurrentRowAndMarksAlong) {
    Goods(2000);
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const QString select = QStringLiteral("SELECT towary.ind, towary.nazwa, towary.kwota FROM towary WHERE 1 = 1");
    const QString order = QStringLiteral("3");
    const QList<int> full = inOrder(select, order);  // the amount grows with the key
    const struct {
        QList<std::pair<int, int>> moved;  // the row at the first place takes a value just after the second's
        bool index;                        // the order along an index, else sorted by the engine
        const char* name;
    } cases[] = {
        {{{60, 130}}, true, "a row moves down past the current row"},
        {{{150, 5}}, true, "a row moves up past the current row and a mark"},
        {{{120, 180}}, true, "the current row moves"},
        {{{30, 170}, {140, 10}}, true, "a marked row moves down, another up"},
        {{{30, 170}, {140, 10}}, false, "the same, sorted by the engine"},
    };
    lists::OrderReader::Hooks().rows = 200;
    const auto restore = qScopeGuard([] { lists::OrderReader::Hooks() = {}; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.index) db_->Execute(QStringLiteral("CREATE INDEX ix_towary_kwota ON towary (kwota)"));
        const auto dropIndex = qScopeGuard([&] { db_->Execute(QStringLiteral("DROP INDEX IF EXISTS ix_towary_kwota")); });
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false, open = false;
        lists::OrderReader::Hooks().between = [&] {
            std::unique_lock<std::mutex> lock(mutex);
            reached = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::minutes(1), [&] { return open; });
        };
        lists::ListModel model;
        lists::DataGrid grid;
        const auto opened = qScopeGuard([&] {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        });
        show(model, grid, select, order);
        ASSERT_TRUE(model.ReadingOrder());
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return reached; }));
        }
        while (model.rowCount() < 200 && model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
        ASSERT_FALSE(model.Complete());
        grid.SetCurrentRow(120);
        for (const int row : {30, 130}) grid.SelAdd(row);
        model.LetGoOfStatement();
        QList<int> expected = full;
        for (const auto& [from, after] : c.moved) {
            inny->Execute(QStringLiteral("UPDATE towary SET kwota = (SELECT kwota FROM towary WHERE ind = ?) + 0.5 WHERE ind = ?"),
                          {full[after], full[from]});
            expected.removeOne(full[from]);
            expected.insert(expected.indexOf(full[after]) + 1, full[from]);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        }
        model.AwaitOrder();
        lists::OrderReader::Hooks().between = nullptr;
        QApplication::processEvents();
        ASSERT_TRUE(model.Complete());
        QList<int> shown;
        for (int row = 0; row < model.rowCount(); ++row) shown << model.Value(row, 0).toInt();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(model.Value(grid.CurrentRow(), 0).toInt(), full[120]);
        QList<int> marked;
        for (const int row : grid.SelBookmarks()) marked << model.Value(row, 0).toInt();
        EXPECT_EQ(marked, (QList<int>{full[30], full[130]}));
        grid.setModel(nullptr);
        for (const auto& [from, after] : c.moved)
            inny->Execute(QStringLiteral("UPDATE towary SET kwota = ind * 1.5 WHERE ind = ?"), {full[from]});
    }
}

// The same read by the grid as it paints, two pages each with a row gone on the screen at once:
// the rows leave the grid at their places once the painting is over, so the current row and the
// marks stay on their rows.
TEST_F(ListWindowUse, RowsAnotherUserDeletesOnTheScreenLeaveTheGridAtTheirPlacesAfterThePainting) {
    Goods(2000);
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db_->Name(), {});
    const QString select = QStringLiteral("SELECT towary.ind, towary.nazwa, towary.kwota FROM towary WHERE 1 = 1");
    const QList<int> full = inOrder(select, QStringLiteral("1"));
    lists::ListModel model;
    lists::DataGrid grid;
    show(model, grid, select, QStringLiteral("1"));
    model.AwaitOrder();
    ASSERT_TRUE(model.Complete());
    grid.SetFirstRow(92);
    grid.SetCurrentRow(100);
    for (const int row : {97, 110, 20}) grid.SelAdd(row);
    QApplication::processEvents();
    ASSERT_LE(grid.FirstRow(), 96);
    ASSERT_GE(grid.FirstRow() + grid.VisibleRows(), 105);
    // The pages on the screen let go, as scrolling far away does.
    for (const int row : {1500, 1600, 1700}) model.Value(row, 0);
    model.LetGoOfStatement();
    const QList<int> gone{full[96], full[104]};
    for (const int ind : gone) inny->Execute(QStringLiteral("DELETE FROM towary WHERE ind = ?"), {ind});
    grid.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), full.size() - gone.size());
    EXPECT_EQ(model.Value(grid.CurrentRow(), 0).toInt(), full[100]);
    QList<int> marked;
    for (const int row : grid.SelBookmarks()) marked << model.Value(row, 0).toInt();
    EXPECT_EQ(marked, (QList<int>{full[97], full[110], full[20]}));
    QList<int> shown;
    for (int row = 0; row < model.rowCount(); ++row) shown << model.Value(row, 0).toInt();
    QList<int> expected = full;
    for (const int ind : gone) expected.removeOne(ind);
    EXPECT_EQ(shown, expected);
    grid.setModel(nullptr);
}

// The row a command acts on is seen across the whole row, whichever cell is current; a row
// that is neither current nor marked stays plain.
TEST_F(ListWindowUse, TheWholeCurrentRowIsHighlighted) {
    Goods(5);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    grid->setCurrentIndex(grid->model()->index(2, 1));
    const QImage shot = grid->viewport()->grab().toImage();
    const QPalette& p = grid->palette();
    const auto highlighted = [&](int row, int column) {
        const QColor c = shot.pixelColor(grid->columnViewportPosition(column) + 1, grid->rowViewportPosition(row) + 1);
        return c == p.color(QPalette::Active, QPalette::Highlight) || c == p.color(QPalette::Inactive, QPalette::Highlight);
    };
    for (int column = 0; column < 4; ++column) {
        if (grid->isColumnHidden(column)) continue;
        EXPECT_TRUE(highlighted(2, column)) << column;
        EXPECT_FALSE(highlighted(1, column)) << column;
    }
}

TEST_F(ListWindowUse, ASavedRecordBecomesCurrentOnTheSameScreenLine) {
    Goods(1000);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    grid->SetFirstRow(100);
    grid->SetCurrentRow(104);
    ASSERT_EQ(grid->Row(), 4);
    w->KarRefreshRow(QStringLiteral("Popraw"), 700);
    EXPECT_EQ(grid->CurrentRow(), 699);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->ColumnValue(0).toInt(), 700);
    w->KarRefreshRow(QStringLiteral("Nowy"), 20);
    EXPECT_EQ(grid->CurrentRow(), 19);
}

TEST_F(ListWindowUse, TheGridShowsValuesInTheirColumnFormats) {
    liststest::CreateGoods(*db_, 0);
    liststest::AddGood(*db_, 1, QStringLiteral("Ala"), QStringLiteral("2024-03-05"), 1234567.891, dao::Value(), true,
                       QStringLiteral("K1"));
    auto w = OpenWindow();
    const QAbstractItemModel* m = w->grid()->model();
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("05.03.2024"));
    const QString space = QLocale().groupSeparator();
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("1") + space + QStringLiteral("234") + space + QStringLiteral("567,89"));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("Tak"));
    EXPECT_EQ(m->index(0, 4).data().toString(), QString());
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Zapłacony"));
}

}  // namespace

// Counting the rows (marking every row, a copy of the list) and finding a row by its value (the
// list set on a row saved) wait for the order being read with the window's thread going on: a
// call posted meanwhile runs, and the answer is the order's.
TEST_F(ListReadApart, ACountOrAFindWaitsForTheOrderWithoutHoldingTheWindow) {
    enum Caller { Count, Find, FindAdded };
    const char* const names[] = {"RecordCount", "FindFirst", "FindFirst of a row added since the order was read"};
    for (const Caller caller : {Count, Find, FindAdded}) {
        SCOPED_TRACE(names[caller]);
        open(50);
        ASSERT_TRUE(model->ReadingOrder());
        // A row another user added after the order was read: the list is read again, and its new
        // order awaited, held until the call posted meanwhile lets it go.
        std::optional<HeldReaders> heldAgain;
        if (caller == FindAdded) {
            heldOrder->Release();
            model->AwaitOrder();
            liststest::AddGood(*db_, 5000, QStringLiteral("Nowy"), QStringLiteral("2024-02-01"), 1.0, dao::Value(), false,
                               QStringLiteral("K5000"));
            heldAgain.emplace(HeldReaders::BeforeAnyPart);
        }
        bool ranMeanwhile = false;
        QMetaObject::invokeMethod(
            grid.get(),
            [&] {
                ranMeanwhile = true;
                (heldAgain ? *heldAgain : *heldOrder).Release();
            },
            Qt::QueuedConnection);
        const int target = 1500;
        if (caller == Count) {
            EXPECT_EQ(model->RecordCount(), int(full.size()));
        } else if (caller == Find) {
            const int row = model->FindFirst(QStringLiteral("ind"), full[target]);
            EXPECT_EQ(row, target);
        } else {
            const int row = model->FindFirst(QStringLiteral("ind"), 5000);
            ASSERT_GE(row, 0);
            EXPECT_EQ(model->Value(row, 0).toInt(), 5000);
        }
        EXPECT_TRUE(ranMeanwhile);
        EXPECT_FALSE(model->ReadingOrder());
        EXPECT_TRUE(model->Complete());
    }
}
