// Sort orders: a header click on a list (with and without Ctrl, on the special column), and an
// order read back from the settings.
#include "listtest.h"

#include "core/settings.h"
#include "lists/sortorder.h"
#include "lists/widgetGrid.h"

#include <QHeaderView>

namespace {

using lists::SortOrderChecked;
using lists::SortOrderClick;

// The special column's fixed order in its descending form, trailing space included; the ascending
// form below differs only in its direction words, and the tables expect a click to turn one into
// the other exactly as text.
const QString kContractSpecial = QStringLiteral("umumo.rok DESC, umumo.miesiac DESC, Val(umumo.numer) DESC ");
const QString kContractAscending = QStringLiteral("umumo.rok ASC, umumo.miesiac ASC, Val(umumo.numer) ASC ");

// One row of the click table: the order before the click, the clicked header column (0-based,
// while the order names columns 1-based, so column 2 gives "3"), whether Ctrl is held, the special
// column's index and the order expected after.
struct ClickCase {
    const char* before;
    int column;
    bool ctrl;
    int special;  // -1 none, else the contract list's special column and text
    const char* after;
};

// GoogleTest prints a failing parameter through this, so a failure reads as the clicked order
// rather than as raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << '"' << c.before << "\" " << (c.ctrl ? "Ctrl+" : "") << "column " << c.column << " -> \"" << c.after << '"';
}

class SortClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(SortClick, ChangesTheOrderAsTheTableSays) {
    const ClickCase& c = GetParam();
    QString order = QString::fromUtf8(c.before);
    // The clicked column is given three times, as the header column and as both ends of the
    // selection, because a selection of any other span leaves the order unchanged (see the
    // selection test below).
    SortOrderClick(order, c.column, c.column, c.column, c.special, c.special < 0 ? QString() : kContractSpecial, c.ctrl);
    EXPECT_EQ(order, QString::fromUtf8(c.after));
}

// The table's const char* fields point into these strings, so they are defined above the
// instantiation and live for the whole run.
const std::string kSpecialText = kContractSpecial.toStdString();
const std::string kAscendingText = kContractAscending.toStdString();
// A Ctrl-click on the special column appends its whole fixed order as one key; a further key then
// follows its trailing space, as in "... DESC , 5 ASC".
const std::string kAppended = "3 ASC, " + kSpecialText;
const std::string kAppendedAsc = "3 ASC, " + kAscendingText;
const std::string kAppendedMore = kAppended + ", 5 ASC";

// Traced: "1" with column 2 gives "3 ASC"; a second plain click flips the direction; a plain click
// on another column replaces every key; a bare "1" counts as ascending, so clicking column 0 gives
// "1 DESC"; "11 ASC" does not match column 0's "1".
INSTANTIATE_TEST_SUITE_P(
    Examples, SortClick,
    ::testing::Values(
        // Plain columns.
        ClickCase{"1", 2, false, -1, "3 ASC"}, ClickCase{"3 ASC", 2, false, -1, "3 DESC"},
        ClickCase{"3 DESC", 2, false, -1, "3 ASC"}, ClickCase{"3 ASC", 4, true, -1, "3 ASC, 5 ASC"},
        ClickCase{"3 ASC, 5 ASC", 4, true, -1, "3 ASC, 5 DESC"}, ClickCase{"3 ASC, 5 DESC", 2, false, -1, "3 ASC"},
        ClickCase{"11 ASC", 0, false, -1, "1 ASC"}, ClickCase{"11 ASC", 0, true, -1, "11 ASC, 1 ASC"},
        ClickCase{"1", 0, false, -1, "1 DESC"}, ClickCase{"3 ASC, 5 DESC", 4, true, -1, "3 ASC, 5 ASC"},
        // The contract list's number column (index 3) with its fixed order.
        ClickCase{"1", 3, false, 3, kSpecialText.c_str()},
        ClickCase{kSpecialText.c_str(), 3, false, 3, kAscendingText.c_str()},
        ClickCase{kAscendingText.c_str(), 3, false, 3, kSpecialText.c_str()},
        ClickCase{"3 ASC", 3, true, 3, kAppended.c_str()},
        ClickCase{kAppended.c_str(), 3, true, 3, kAppendedAsc.c_str()},
        ClickCase{kAppendedAsc.c_str(), 3, true, 3, kAppended.c_str()},
        ClickCase{kAppended.c_str(), 4, true, 3, kAppendedMore.c_str()}));

// A selection spanning columns 1 to 4, or no selection at all (-1, -1), leaves the order exactly
// as it was.
TEST(SortClickSelection, SeveralSelectedColumnsLeaveTheOrder) {
    QString order = QStringLiteral("3 ASC");
    SortOrderClick(order, 2, 1, 4, -1, QString(), false);
    EXPECT_EQ(order, QStringLiteral("3 ASC"));
    SortOrderClick(order, 2, -1, -1, -1, QString(), false);
    EXPECT_EQ(order, QStringLiteral("3 ASC"));
}

struct CheckCase {
    const char* stored;
    const char* expected;  // nullptr: the fallback
};

class SortChecked : public ::testing::TestWithParam<CheckCase> {};

// 21 is the highest column number accepted: "21 ASC" stays, while "0" and "22" fall back; spacing
// and the case of the direction words are rewritten, so " 3 desc ,5" becomes "3 DESC, 5".
TEST_P(SortChecked, KeepsOnlyWhatTheWindowAccepts) {
    const CheckCase& c = GetParam();
    const QString fallback = QStringLiteral("1");
    const QString result = SortOrderChecked(QString::fromUtf8(c.stored), 21, kContractSpecial, fallback);
    EXPECT_EQ(result, c.expected ? QString::fromUtf8(c.expected) : fallback) << c.stored;
}

// Only the plain keys are rewritten here; the special order passes through character for
// character, its trailing space included.
const std::string kStoredMixed = "3 asc, " + kSpecialText + ", 5 DESC";
const std::string kCheckedMixed = "3 ASC, " + kSpecialText + ", 5 DESC";

INSTANTIATE_TEST_SUITE_P(
    Settings, SortChecked,
    ::testing::Values(CheckCase{"1", "1"}, CheckCase{"3 ASC", "3 ASC"}, CheckCase{" 3 desc ,5", "3 DESC, 5"},
                      CheckCase{"21 ASC", "21 ASC"}, CheckCase{kSpecialText.c_str(), kSpecialText.c_str()},
                      CheckCase{kAscendingText.c_str(), kAscendingText.c_str()},
                      CheckCase{kStoredMixed.c_str(), kCheckedMixed.c_str()}, CheckCase{"", nullptr},
                      CheckCase{"0", nullptr}, CheckCase{"22", nullptr}, CheckCase{"1 ASC,", nullptr},
                      CheckCase{"1; DROP TABLE umumo", nullptr}, CheckCase{"1 ASC -- x", nullptr},
                      CheckCase{"nazwa", nullptr}, CheckCase{"(SELECT 1)", nullptr}, CheckCase{"1 ASC DESC", nullptr},
                      CheckCase{"umumo.rok DESC", nullptr}));

class SortOrderSetting : public liststest::ListTest {};

// The stored order is refused as a whole, yet the list still opens with all 20 rows in the
// standard order and reports nothing.
TEST_F(SortOrderSetting, AStoredOrderOutsideWhatTheListAcceptsOpensTheStandardOrder) {
    Goods(20);
    core::RegParProgSave(QStringLiteral("Order ") + liststest::karTEST::kCaption,
                         QStringLiteral("1 ASC) UNION SELECT 1,2,3,4,5,6,7 --"));
    auto w = OpenWindow();
    EXPECT_EQ(w->KarOrder, QStringLiteral("1"));
    EXPECT_TRUE(w->DataSource()->RecordSource().endsWith(QStringLiteral(" ORDER BY 1")));
    EXPECT_EQ(w->DataSource()->rowCount(), 20);
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(SortOrderSetting, AHeaderClickSortsTheListInSql) {
    Goods(30);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    // The header shows which column sorts the list and which way.
    QHeaderView* naglowek = grid->horizontalHeader();
    // A hidden indicator yields (-1, ascending), so it cannot pass for column 0 sorted ascending.
    const auto wskaznik = [naglowek] {
        return naglowek->isSortIndicatorShown() ? std::pair{naglowek->sortIndicatorSection(), naglowek->sortIndicatorOrder()}
                                                : std::pair{-1, Qt::AscendingOrder};
    };
    EXPECT_EQ(wskaznik(), std::pair(0, Qt::AscendingOrder));
    // A click on "Kwota" sorts by it ascending, a second one descending.
    grid->SetSelColumns(3, 3);
    // Column 3 is the fourth column of the query, hence "4 ASC"; the first row then holds the
    // cheapest good, number 1.
    emit grid->HeadClick(3);
    EXPECT_EQ(w->KarOrder, QStringLiteral("4 ASC"));
    EXPECT_EQ(grid->CellValue(0, 0).toInt(), 1);
    EXPECT_EQ(wskaznik(), std::pair(3, Qt::AscendingOrder));
    grid->SetSelColumns(3, 3);
    emit grid->HeadClick(3);
    EXPECT_EQ(w->KarOrder, QStringLiteral("4 DESC"));
    EXPECT_EQ(grid->CellValue(0, 0).toInt(), 30);
    EXPECT_EQ(wskaznik(), std::pair(3, Qt::DescendingOrder));
    // The date column sorts by the window's fixed order (ascending, as the order held "DESC").
    grid->SetSelColumns(2, 2);
    emit grid->HeadClick(2);
    EXPECT_EQ(w->KarOrder, lists::AscendingForm(liststest::karTEST::kSpecial));
    EXPECT_EQ(grid->CellValue(0, 0).toInt(), 1);  // the earliest date
    EXPECT_EQ(wskaznik(), std::pair(2, Qt::AscendingOrder));
    grid->SetSelColumns(2, 2);
    emit grid->HeadClick(2);
    EXPECT_EQ(w->KarOrder, liststest::karTEST::kSpecial);
    EXPECT_EQ(grid->CellValue(0, 0).toInt(), 30);
    EXPECT_EQ(wskaznik(), std::pair(2, Qt::DescendingOrder));
}

// The expected pair is the 0-based header column and whether its first key ascends; "4 ASC" ahead
// of the special order still names column 3.
TEST(SortColumn, TheFirstKeyNamesTheHeadersColumn) {
    const struct {
        QString order;
        int special;
        std::optional<std::pair<int, bool>> expected;
    } cases[] = {
        {QStringLiteral("1"), -1, std::pair{0, true}},
        {QStringLiteral(" 3 DESC, 1"), -1, std::pair{2, false}},
        {QStringLiteral("2 ASC, 5 DESC"), 3, std::pair{1, true}},
        {kContractSpecial, 3, std::pair{3, false}},
        {kContractAscending, 3, std::pair{3, true}},
        {QStringLiteral("4 ASC, ") + kContractSpecial, 3, std::pair{3, true}},
        {kContractSpecial, -1, std::nullopt},
        {QString(), -1, std::nullopt},
    };
    // The special order is recognised only when a special column is given; without one it, like an
    // empty order, yields no column.
    for (const auto& c : cases)
        EXPECT_EQ(lists::SortColumn(c.order, c.special, c.special < 0 ? QString() : kContractSpecial), c.expected)
            << c.order.toStdString();
}

}  // namespace
