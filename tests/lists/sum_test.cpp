// The sum row under a list: totals for the rows shown, formatted under their columns, the box's
// height, hidden columns, sideways scrolling, and the main window's "Sumuj" state.
#include "listtest.h"

#include "core/state.h"
#include "lists/layouts.h"
#include "lists/widgetSum.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace {

using liststest::ListTest;

class SumRow : public ListTest {};

TEST_F(SumRow, AFullListShowsItsCountAndSumsUnderTheirColumns) {
    Goods(10);
    auto w = OpenWindow();
    w->KarSumuj(true);
    ASSERT_TRUE(w->sumShown());
    EXPECT_EQ(w->SumText(1), QStringLiteral("10"));
    EXPECT_EQ(w->SumText(3), QStringLiteral("82,50"));  // 1.5 + 3 + ... + 15
    for (int c : {0, 2, 4, 5}) EXPECT_EQ(w->SumText(c), QString()) << c;
    EXPECT_EQ(w->sumGrid()->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    // The place of the list's record selectors is a spacer: no row number in it.
    ASSERT_TRUE(w->sumGrid()->verticalHeader()->isVisible());
    EXPECT_EQ(w->sumGrid()->model()->headerData(0, Qt::Vertical).toString(), QString());

    // A refresh with a quick filter sums the rows it leaves.
    w->txtNazwa->setText(QStringLiteral("Towar 3"));
    w->KarRefresh(false);
    EXPECT_EQ(w->SumText(1), QStringLiteral("2"));
    EXPECT_EQ(w->SumText(3), QStringLiteral("19,50"));
}

// An amount total is the amount the sum stands for, rounded as amounts are (half away from zero),
// not the binary neighbour printed: 1000 × 0.01, a half grosz, and a sum beyond any amount.
TEST_F(SumRow, AmountTotalsAreExact) {
    Goods(0);
    const struct { QList<double> amounts; QString shown; } cases[] = {
        {QList<double>(1000, 0.01), QStringLiteral("10,00")},
        {{0.1, 0.2}, QStringLiteral("0,30")},
        {{1.005}, QStringLiteral("1,01")},
        {{0.125}, QStringLiteral("0,13")},
        {{-0.125}, QStringLiteral("-0,13")},
        {{1234567.891}, QStringLiteral("1\u00A0234\u00A0567,89")},
    };
    for (const auto& c : cases) {
        db_->Execute(QStringLiteral("DELETE FROM towary"));
        for (int i = 0; i < c.amounts.size(); ++i)
            liststest::AddGood(*db_, i + 1, QStringLiteral("Towar"), QStringLiteral("2024-01-01"), c.amounts[i], dao::Null(),
                               false, QString());
        auto w = OpenWindow();
        w->KarSumuj(true);
        EXPECT_EQ(w->SumText(3), c.shown) << c.shown.toStdString();
    }

    // A total no amount can hold (another program stored a value beyond the range) is shown as
    // nothing, the other totals stand, and the user is told once per list, not at every refresh.
    db_->Execute(QStringLiteral("DELETE FROM towary"));
    liststest::AddGood(*db_, 1, QStringLiteral("Towar"), QStringLiteral("2024-01-01"), 1e300, dao::Null(), false, QString());
    liststest::AddGood(*db_, 2, QStringLiteral("Towar"), QStringLiteral("2024-01-01"), 2.5, dao::Null(), false, QString());
    auto w = OpenWindow();
    reported_.clear();
    const int przed = int(user_->messages().size());
    w->KarSumuj(true);
    EXPECT_EQ(w->SumText(3), QString());
    EXPECT_EQ(w->SumText(1), QStringLiteral("2"));
    EXPECT_TRUE(reported_.isEmpty());
    ASSERT_EQ(int(user_->messages().size()), przed + 1);
    EXPECT_EQ(user_->messages().last().text, lists::UnreadableSumText(w->grid()->ColumnCaption(3)));
    for (int i = 0; i < 3; ++i) w->KarRefresh(false);
    EXPECT_EQ(w->SumText(3), QString());
    EXPECT_EQ(int(user_->messages().size()), przed + 1);
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(SumRow, AnEmptyListShowsACountOfNoughtAndEmptySums) {
    Goods(10);
    auto w = OpenWindow();
    w->txtNazwa->setText(QStringLiteral("Nie ma takiego"));
    w->KarRefresh(false);
    ASSERT_EQ(w->DataSource()->rowCount(), 0);
    w->KarSumuj(true);
    EXPECT_EQ(w->SumText(1), QStringLiteral("0"));
    EXPECT_EQ(w->SumText(3), QString());
}

TEST_F(SumRow, TheSumColumnsFollowTheListColumnsHiddenOnesIncluded) {
    Goods(5);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    lists::DataGrid* sum = w->sumGrid();
    grid->SetColumnVisible(2, false);
    w->KarSumuj(true);
    ASSERT_EQ(sum->ColumnCount(), grid->ColumnCount() + 1);
    EXPECT_FALSE(sum->ColumnVisible(0));
    EXPECT_FALSE(sum->ColumnVisible(3));
    for (int c : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(sum->ColumnWidth(c + 1), grid->ColumnWidth(c)) << c;
        EXPECT_EQ(sum->columnViewportPosition(c + 1), grid->columnViewportPosition(c)) << c;
    }
    EXPECT_EQ(sum->verticalHeader()->width(), grid->verticalHeader()->width());
    EXPECT_EQ(grid->scrollBars(), lists::DataGrid::ScrollBars::Vertical);

    // A column resized while the row is shown is followed.
    grid->SetColumnWidth(4, 3000);
    EXPECT_EQ(sum->ColumnWidth(5), 3000);
    w->KarSumuj(false);
    EXPECT_FALSE(w->sumShown());
    EXPECT_EQ(grid->scrollBars(), lists::DataGrid::ScrollBars::Both);
}

TEST_F(SumRow, TheBoxGrowsWhenTheColumnsNoLongerFit) {
    Goods(5);
    auto w = OpenWindow();
    w->KarSumuj(true);
    const int niska = w->sumBox()->height();
    EXPECT_GE(niska, lists::TwipsToPixels(lists::kSumBoxLow));
    EXPECT_EQ(w->grid()->LeftCol(), 0);
    EXPECT_EQ(w->sumGrid()->LeftCol(), 1);
    w->grid()->SetColumnWidth(4, 20000);
    EXPECT_GE(w->sumBox()->height(), lists::TwipsToPixels(lists::kSumBoxHigh));
    EXPECT_GE(w->sumBox()->height(), niska + w->sumGrid()->horizontalScrollBar()->sizeHint().height());
}

// The whole sum row shows: its line of text (the cell's full height, the tails of the commas
// included) lies in the sum grid's view, above the scroll bar when the box has one, and the grid
// lies in its box; with the list's own font and a larger one.
TEST_F(SumRow, TheWholeRowShowsAboveTheScrollBar) {
    Goods(5);
    const struct {
        const char* opis;
        int punkty;  // the lists' font size, 0 for the program's own
        bool szeroka;  // columns wider than the window: the box has its scroll bar
    } przypadki[] = {{"fit", 0, false}, {"wide", 0, true}, {"fit, large font", 14, false}, {"wide, large font", 14, true}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        auto w = OpenWindow();
        w->resize(1366, 600);
        lists::DataGrid* suma = w->sumGrid();
        if (c.szeroka) w->grid()->SetColumnWidth(4, 30000);
        w->KarSumuj(true);
        if (c.punkty) {  // the lists' font set while the row shows
            QFont f = suma->font();
            f.setPointSize(c.punkty);
            suma->setFont(f);
        }
        QApplication::processEvents();
        ASSERT_TRUE(w->sumShown());
        const QRect komorka = suma->visualRect(suma->model()->index(0, 4));
        const QRect widok = suma->viewport()->rect();
        const int linia = suma->fontMetrics().height();
        EXPECT_GE(komorka.height(), linia);
        EXPECT_GE(widok.bottom(), komorka.bottom());
        EXPECT_LE(suma->geometry().bottom(), w->sumBox()->rect().bottom());
        EXPECT_EQ(suma->horizontalScrollBar()->isVisible(), c.szeroka);
        if (c.szeroka) {
            const QRect pasek(suma->horizontalScrollBar()->mapTo(suma, QPoint(0, 0)), suma->horizontalScrollBar()->size());
            EXPECT_GT(pasek.top(), suma->viewport()->geometry().bottom());
            EXPECT_LE(pasek.bottom(), suma->rect().bottom());
        }
    }
}

TEST_F(SumRow, BothGridsScrollSidewaysTogether) {
    Goods(5);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    for (int c = 0; c < grid->ColumnCount(); ++c) grid->SetColumnWidth(c, 6000);
    w->KarSumuj(true);
    QApplication::processEvents();
    w->sumGrid()->SetLeftCol(3);
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(w->sumGrid()->columnViewportPosition(3), grid->columnViewportPosition(2));
    // The right arrow is about to move the list one column on.
    lists::GridSumScroll(Qt::Key_Right, grid, w->sumGrid());
    EXPECT_EQ(w->sumGrid()->LeftCol(), 4);
}

TEST_F(SumRow, ResizingAColumnWhileTheRowIsHiddenLeavesTheListWhereItIs) {
    Goods(5);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    for (int c = 0; c < grid->ColumnCount(); ++c) grid->SetColumnWidth(c, 6000);
    QApplication::processEvents();
    grid->SetLeftCol(2);
    ASSERT_EQ(grid->LeftCol(), 2);
    grid->SetColumnWidth(3, 4000);
    EXPECT_EQ(grid->LeftCol(), 2);
}

TEST_F(SumRow, AFailingSumQueryIsReportedAndKeepsTheTotals) {
    Goods(10);
    auto w = OpenWindow();
    w->KarSumuj(true);
    lists::GridSumExecute(QStringLiteral("SELECT nic FROM brak"), {}, w->grid(), w->sumGrid());
    ASSERT_EQ(reported_.size(), 1);
    EXPECT_EQ(reported_.first().tag, QStringLiteral("GridSumExecute"));
    EXPECT_EQ(w->SumText(1), QStringLiteral("10"));
    EXPECT_FALSE(core::state().BazaRecordset);
}

TEST_F(SumRow, TheSumujCommandsFollowTheActiveWindow) {
    Goods(3);
    auto w = OpenWindow(QStringLiteral("karUMRCH"));
    w->KarSumuj(true);
    lists::SumujSync();
    EXPECT_TRUE(main_->karSumujChecked);
    EXPECT_TRUE(main_->sumujEnabled);
    EXPECT_TRUE(main_->sumujPressed);
    w->KarSumuj(false);
    w->KarRefresh(true);  // every refresh ends in the filter status, which syncs
    EXPECT_FALSE(main_->karSumujChecked);
    EXPECT_TRUE(main_->sumujEnabled);
    EXPECT_FALSE(main_->sumujPressed);

    // A list without a sum row releases and disables the button.
    QWidget contractors;
    contractors.setObjectName(QStringLiteral("karSWBIO"));
    contractors.show();
    main_->karSumujChecked = true;
    main_->sumujPressed = true;
    Activate(&contractors);
    lists::SumujSync();
    EXPECT_FALSE(main_->sumujEnabled);
    EXPECT_FALSE(main_->sumujPressed);
    EXPECT_TRUE(main_->karSumujChecked);  // the menu item is left as it was
}

}  // namespace
