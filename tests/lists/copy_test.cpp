// Marking every row and copying rows to the clipboard.
#include "listtest.h"

#include "lists/widgetRows.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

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

TEST_P(CopyEsc, EscAfterTheThirdRecordAsksWhetherToStop) {
    Goods(10);
    auto w = OpenWindow();
    lists::KarMarkAll();
    lists::state().eventIntervalMs = 0;
    bool pressed = false;
    main_->onValue = [&](int value) {
        if (value == 2 && !pressed) {
            pressed = true;
            QCoreApplication::postEvent(w->grid(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
    };
    user_->queueMessage(GetParam().answer);
    lists::KarCopyRows();
    EXPECT_EQ(lines(clipboard()).size(), 1 + GetParam().rowsCopied);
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
