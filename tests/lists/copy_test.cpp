// Marking every row and copying rows to the clipboard.
#include "core/errorshow.h"
#include "listtest.h"

#include "core/database.h"
#include "lists/orderreader.h"
#include "lists/widgetRows.h"
#include "platform/dao/busy.h"

#include "support/dlugaoperacja.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScopeGuard>

#include <condition_variable>
#include <mutex>

namespace {

using liststest::ListTest;

const QString kHeader = QStringLiteral("Nr\tNazwa\tData\tKwota\tUwagi\tZapłacony\t\r\n");

QString clipboard() { return QGuiApplication::clipboard()->text(); }
QStringList lines(const QString& text) {
    QStringList l = text.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

class CopyRows : public ListTest {};

TEST_F(CopyRows, WithNoRowMarkedOnlyTheHeaderIsCopied) {
    Goods(5);
    auto w = OpenWindow();
    QGuiApplication::clipboard()->setText(QStringLiteral("stare"));
    lists::KarCopyRows();
    EXPECT_EQ(clipboard(), kHeader);
}

TEST_F(CopyRows, EveryRowMarkedCopiesEveryRecordWithAllItsFields) {
    liststest::CreateGoods(*db_, 0);
    liststest::AddGood(*db_, 1, QStringLiteral("Ala\r\nma"), QStringLiteral("2024-01-05"), 1234.5,
                       QStringLiteral("x.\ry\tz"), true, QStringLiteral("K1"));
    liststest::AddGood(*db_, 2, QStringLiteral("Ola"), QStringLiteral("2024-02-01"), 7, dao::Value(), false,
                       QStringLiteral("K2"));
    auto w = OpenWindow();
    lists::KarMarkAll();
    ASSERT_EQ(w->grid()->SelCount(), 2);
    lists::KarCopyRows();
    // The query's extra field (kod) comes along; values in the standard conversion.
    EXPECT_EQ(clipboard(), kHeader + QStringLiteral("1\tAla ma\t2024-01-05\t1234,5\tx. y z\t-1\tK1\t\r\n"
                                                    "2\tOla\t2024-02-01\t7\t\t0\tK2\t\r\n"));
    EXPECT_EQ(w->grid()->SelCount(), 0);
    EXPECT_TRUE(main_->status.last().isEmpty());
    EXPECT_TRUE(main_->status.contains(QStringLiteral("Kopiowanie wierszy do schowka 2/2 - naciśnij ESC aby przerwać")));
}

TEST_F(CopyRows, MarkedRowsAreCopiedInMarkingOrderWithTheGridColumns) {
    Goods(10);
    auto w = OpenWindow();
    for (int row : {5, 2, 7}) w->grid()->SelAdd(row);
    lists::KarCopyRows();
    const QStringList l = lines(clipboard());
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0] + QStringLiteral("\r\n"), kHeader);
    EXPECT_EQ(l[1], QStringLiteral("6\tTowar 6\t2024-01-07\t9\t\t-1\t"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("3\t")));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("8\t")));
    EXPECT_EQ(w->grid()->SelCount(), 0);
}

// An amount another program stored in a form the list cannot take is copied empty, as the list
// shows it, and the rows after it are copied too.
TEST_F(CopyRows, EveryRowMarkedCopiesAnAmountItCannotReadEmptyAndTheRowsAfterIt) {
    liststest::CreateGoods(*db_, 0);
    // The catalogue makes the column an amount, as in a company's file.
    db_->Execute(QStringLiteral("CREATE TABLE sys_columns (table_name TEXT, column_name TEXT, ordinal INTEGER, "
                                "jet_type INTEGER, dao_type INTEGER, size INTEGER, required INTEGER, "
                                "allow_zero_length INTEGER, validation_text TEXT, auto_increment INTEGER)"));
    db_->Execute(QStringLiteral("INSERT INTO sys_columns VALUES ('towary', 'kwota', 4, 5, 5, 8, 0, 0, NULL, 0)"));
    for (int ind : {1, 2, 3})
        liststest::AddGood(*db_, ind, QStringLiteral("T%1").arg(ind), QStringLiteral("2024-01-05"), 7, dao::Value(),
                           false, QString());
    auto w = OpenWindow();
    for (const char* kwota : {"9e999", "-9e999", "1e20", "'abc'", "x'31303030'", "x'00'"}) {
        SCOPED_TRACE(kwota);
        db_->Execute(QStringLiteral("UPDATE towary SET kwota = %1 WHERE ind = 2").arg(QLatin1String(kwota)));
        lists::KarMarkAll();
        lists::KarCopyRows();
        EXPECT_EQ(clipboard().toStdString(), (kHeader + QStringLiteral("1\tT1\t2024-01-05\t7\t\t0\t\t\r\n"
                                                                       "2\tT2\t2024-01-05\t\t\t0\t\t\r\n"
                                                                       "3\tT3\t2024-01-05\t7\t\t0\t\t\r\n"))
                                                 .toStdString());
    }
}

struct EscCase {
    ui::Answer answer;
    int rowsCopied;
};

class CopyEsc : public ListTest, public ::testing::WithParamInterface<EscCase> {};

// The question holds no statement: another user saves while it is on screen, and a copy gone on
// with is one reading of the list, taken after that save.
TEST_P(CopyEsc, EscAfterTheThirdRecordAsksWhetherToStop) {
    Goods(10);
    auto w = OpenWindow();
    lists::KarMarkAll();
    w->DataSource()->LetGoOfStatement();
    lists::state().eventIntervalMs = 0;
    bool pressed = false;
    main_->onValue = [&](int value) {
        if (value == 2 && !pressed) {
            pressed = true;
            QCoreApplication::postEvent(w->grid(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
    };
    int saved = -1;
    user_->setOnMessage([&](const ui::Message&) {
        sqlite3* inny = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(db_->Name()).constData(), &inny, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            saved = sqlite3_exec(inny, "UPDATE towary SET nazwa = 'Zmieniony' WHERE ind = 1", nullptr, nullptr, nullptr);
        sqlite3_close(inny);
    });
    user_->queueMessage(GetParam().answer);
    lists::KarCopyRows();
    EXPECT_EQ(saved, SQLITE_OK) << "another user's save waited on the question";
    const QStringList l = lines(clipboard());
    EXPECT_EQ(l.size(), 1 + GetParam().rowsCopied);
    ASSERT_GT(l.size(), 1);
    EXPECT_EQ(l[1].section(u'\t', 1, 1).toStdString(), GetParam().answer == ui::Answer::No ? "Zmieniony" : "Towar 1");
    ASSERT_EQ(user_->messages().size(), 1);
    const ui::Message& m = user_->messages().first();
    EXPECT_EQ(m.text, QStringLiteral("Przerwać kopiowanie wierszy?"));
    EXPECT_EQ(m.title, QStringLiteral("kopiowanie wierszy do schowka"));
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(m.icon, ui::Icon::Question);
    EXPECT_EQ(m.defaultButton, 2);
    EXPECT_EQ(w->grid()->SelCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CopyEsc, ::testing::Values(EscCase{ui::Answer::Yes, 3}, EscCase{ui::Answer::No, 10}));

// Another user's long operation holds the whole file: copying every row, or rows marked on pages
// not held, waits once, visibly, and tells the busy file plainly. Nothing unread is copied as if it
// were the list: the clipboard keeps what it had and the marks stay; once the file is free the same
// command copies.
TEST_F(CopyRows, OnAFileHeldWholeCopyingWaitsOnceTellsItPlainlyAndCopiesNothing) {
    Goods(500);
    core::BaseWaitInstall();
    const auto bezCzekania = qScopeGuard([] {
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
    });
    const struct {
        const char* name;
        std::function<void(lists::DataGrid*)> mark;  // on the free file
        int marked;
        int copied;  // rows copied once the file is free
    } cases[] = {
        {"every row marked", [](lists::DataGrid*) { lists::KarMarkAll(); }, 500, 500},
        {"rows marked on pages not held",
         [](lists::DataGrid* g) {
             g->SelAdd(3);
             g->SelAdd(470);
         },
         2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = OpenWindow();
        w->DataSource()->AwaitOrder();
        w->DataSource()->SetMaxPages(2);
        c.mark(w->grid());
        ASSERT_EQ(w->grid()->SelCount(), c.marked);
        QGuiApplication::clipboard()->setText(QStringLiteral("stare"));
        const qsizetype czekania = user_->waits().size(), komunikaty = user_->messages().size();
        {
            testsupport::DlugaOperacja inny(db_->Name());
            ASSERT_TRUE(inny.trzyma());
            lists::KarCopyRows();
        }
        EXPECT_EQ(user_->waits().size() - czekania, 1);
        QStringList told;
        for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) told << user_->messages()[i].text;
        EXPECT_EQ(told, QStringList{core::BusyReadText(core::Odczyt::Dane)});  // a read: nothing was being saved
        EXPECT_TRUE(reported_.isEmpty());
        EXPECT_EQ(clipboard().toStdString(), "stare");
        EXPECT_EQ(w->grid()->SelCount(), c.marked);

        lists::KarCopyRows();
        EXPECT_EQ(lines(clipboard()).size(), 1 + c.copied);
        EXPECT_EQ(user_->messages().size() - komunikaty, 1);
    }
}

// Marking every row of a list whose length is not known yet (its order's reader met the held file
// too) counts the rows: on a file held whole that waits once, visibly, tells the busy file plainly
// and marks nothing; once the file is free the same command marks every row.
TEST_F(CopyRows, MarkingEveryRowOfAListNotCountedYetOnAFileHeldWholeWaitsOnceAndTellsItPlainly) {
    Goods(500);
    core::BaseWaitInstall();
    std::mutex mutex;
    std::condition_variable changed;
    bool between = false, go = false;
    // The order's reader held after its first statement, the file not held, until the other user
    // has the file; its next statement meets it.
    lists::OrderReader::Hooks().rows = 200;
    lists::OrderReader::Hooks().between = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        between = true;
        changed.notify_all();
        changed.wait(lock, [&] { return go; });
    };
    const auto bezCzekania = qScopeGuard([] {
        lists::OrderReader::Hooks().between = nullptr;
        lists::OrderReader::Hooks().rows = 0;
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
    });
    const auto release = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        go = true;
        changed.notify_all();
    };
    auto w = OpenWindow();
    const auto released = qScopeGuard(release);  // before the window goes, whatever fails
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return between; }));
    }
    ASSERT_FALSE(w->DataSource()->Complete());
    {
        testsupport::DlugaOperacja inny(db_->Name());
        ASSERT_TRUE(inny.trzyma());
        release();
        lists::KarMarkAll();
    }
    EXPECT_EQ(user_->waits().size(), 1);
    QStringList told;
    for (const ui::Message& m : user_->messages()) told << m.text;
    EXPECT_EQ(told, QStringList{core::BusyReadText(core::Odczyt::Dane)});  // a read: nothing was being saved
    EXPECT_TRUE(reported_.isEmpty());
    EXPECT_EQ(w->grid()->SelCount(), 0);

    lists::KarMarkAll();
    EXPECT_EQ(w->grid()->SelCount(), 500);
    EXPECT_EQ(user_->messages().size(), 1);
}

TEST_F(CopyRows, ALongCopyMovesTheProgressBarAndRepaints) {
    Goods(3000);
    auto w = OpenWindow();
    lists::KarMarkAll();
    lists::state().eventIntervalMs = 0;
    int paints = 0;
    struct PaintCounter : QObject {
        int* n;
        explicit PaintCounter(int* counter) : n(counter) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::UpdateRequest) ++*n;
            return false;
        }
    } counter(&paints);
    w->installEventFilter(&counter);
    main_->onValue = [&](int value) {
        if (value % 500 == 0) w->update();
    };
    lists::KarCopyRows();
    EXPECT_EQ(main_->bar.maximum, 3000);
    EXPECT_EQ(main_->barValues.mid(1, 3), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(main_->barValues.contains(2999));
    EXPECT_EQ(main_->bar.value, 0);  // reset at the end
    EXPECT_GT(paints, 1);
    EXPECT_EQ(lines(clipboard()).size(), 3001);
}

TEST_F(CopyRows, MarkingEveryRowKeepsTheMarksAndTheScreenPosition) {
    Goods(500);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    grid->SelAdd(7);
    grid->SetFirstRow(100);
    grid->SetCurrentRow(104);
    lists::KarMarkAll();
    EXPECT_EQ(grid->SelCount(), 500);
    EXPECT_EQ(grid->SelBookmarks().first(), 7);
    EXPECT_EQ(grid->FirstRow(), 100);
    EXPECT_EQ(grid->CurrentRow(), 104);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 500);
}

TEST_F(CopyRows, AWindowWithoutAGridIsReportedByMarkingOnly) {
    Goods(3);
    QWidget other;
    other.setObjectName(QStringLiteral("dlgCos"));
    other.show();
    Activate(&other);
    lists::KarMarkAll();
    ASSERT_EQ(reported_.size(), 1);
    EXPECT_EQ(reported_.first().tag, QStringLiteral("KarMarkAll"));
    QGuiApplication::clipboard()->setText(QStringLiteral("stare"));
    lists::KarCopyRows();
    EXPECT_EQ(reported_.size(), 1);
    EXPECT_EQ(clipboard(), QStringLiteral("stare"));
    EXPECT_TRUE(main_->status.last().isEmpty());
}

}  // namespace
