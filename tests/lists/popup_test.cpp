// The row pop-up menu of the list grids: items per context, when it opens, the current row, the
// bill item's caption, and the commands it passes on.
#include "listtest.h"

#include "lists/widgetGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

using liststest::ListTest;
using liststest::VisibleItems;

// The captions the tests expect VisibleItems to return, in menu order and with the '&' accelerator
// marks kept, so each must match the shown text character for character.
const QString kNowy = QStringLiteral("&Nowy"), kPopraw = QStringLiteral("&Popraw"), kUsun = QStringLiteral("&Usuń"),
              kRachunek = QStringLiteral("Rachunek do umowy"), kUmowa = QStringLiteral("Podgląd umowy"),
              kDrukuj = QStringLiteral("&Drukuj..."), kZnajdz = QStringLiteral("&Znajdź..."),
              kFiltr = QStringLiteral("&Filtr..."), kSumuj = QStringLiteral("&Sumuj"),
              kZaznacz = QStringLiteral("Zaznacz &wiersze"), kKopiuj = QStringLiteral("&Kopiuj wiersze"),
              kZapisz = QStringLiteral("Zapisz wygląd okna...");

// A y two pixels below the top edge of the row, so the point lands inside that row rather than on
// its border with the row above.
int rowY(lists::DataGrid* grid, int row) { return grid->rowViewportPosition(row) + 2; }

// Looks an item up by its object name. A name that is not in the list counts as disabled, so an
// expectation of false holds for a missing item too.
bool enabled(const QList<lists::RowMenuItem>& items, const char* name) {
    for (const lists::RowMenuItem& i : items)
        if (i.name == QLatin1String(name)) return i.enabled;
    return false;
}
// The same lookup for the check mark: an absent item counts as unchecked.
bool checked(const QList<lists::RowMenuItem>& items, const char* name) {
    for (const lists::RowMenuItem& i : items)
        if (i.name == QLatin1String(name)) return i.checked;
    return false;
}

// One menu context: the window and context names given to OpenWindow, the grid's object name,
// whether editing is allowed, the sum is on, or row 1 is marked, and the visible captions expected
// in order.
struct MenuCase {
    const char* window;
    const char* context;
    const char* gridName;
    bool editing;
    bool sum;
    bool marked;
    QStringList items;
};

// gtest uses PrintTo to name a parameter in its output, so a failing case reads like "slownik
// gridSWBIO edit".
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.context << " " << c.gridName << (c.editing ? " edit" : ""); }

class PopupMenu : public ListTest, public ::testing::WithParamInterface<MenuCase> {};

// Sets up the window's state, then opens the picker's menu and right-clicks row 2. The New, Edit
// and Delete items must be enabled exactly when editing is allowed, Copy when a row is marked, and
// Sum checked when the sum is on.
TEST_P(PopupMenu, ShowsTheItemsOfItsContext) {
    const MenuCase& c = GetParam();
    Goods(5);
    auto w = OpenWindow(QString::fromLatin1(c.window), QString::fromLatin1(c.context));
    lists::DataGrid* grid = w->grid();
    grid->setObjectName(QString::fromLatin1(c.gridName));
    w->editingAllowed = c.editing;
    if (c.sum) w->KarSumuj(true);
    if (c.marked) grid->SelAdd(1);

    // The contract picker's menu comes first, so every list menu must show its items again.
    lists::GridPopupMenu(QStringLiteral("dajdok"), Qt::RightButton, 5, rowY(grid, 0), w.get(), grid, w->DataSource(), false,
                         false);
    // A right-button MouseUp at row 2's y both opens the menu and makes row 2 current, as the last
    // check expects.
    emit grid->MouseUp(Qt::RightButton, Qt::NoModifier, 5, rowY(grid, 2));

    // The checks that follow read main_->shown, so they mean nothing if the menu never opened.
    ASSERT_TRUE(main_->opened);
    EXPECT_EQ(VisibleItems(main_->shown), c.items);
    EXPECT_EQ(enabled(main_->shown, "mnuRSNowy"), c.editing);
    EXPECT_EQ(enabled(main_->shown, "mnuRSPopraw"), c.editing);
    EXPECT_EQ(enabled(main_->shown, "mnuRSUsun"), c.editing);
    EXPECT_EQ(enabled(main_->shown, "mnuRSKopiuj"), c.marked);
    EXPECT_EQ(checked(main_->shown, "mnuRSSumuj"), c.sum);
    EXPECT_EQ(grid->CurrentRow(), 2);
}

// The two slownik cases expect the same items but differ in editing and marking, which tests the
// enabled flags. The dajUMUMO case, without editing, keeps only Find, Filter and Save.
INSTANTIATE_TEST_SUITE_P(
    Contexts, PopupMenu,
    ::testing::Values(
        MenuCase{"karSWBIO", "slownik", "gridSWBIO", true, false, false,
                 {kNowy, kPopraw, kUsun, kDrukuj, kZnajdz, kFiltr, kZaznacz, kKopiuj, kZapisz}},
        MenuCase{"karSWBIO", "slownik", "gridSWBIO", false, false, true,
                 {kNowy, kPopraw, kUsun, kDrukuj, kZnajdz, kFiltr, kZaznacz, kKopiuj, kZapisz}},
        MenuCase{"karUMUMO", "kardok", "gridUMUMO", true, true, false,
                 // This grid has no amount-to-pay column: the caption stays as it was.
                 {kNowy, kPopraw, kUsun, kRachunek, kDrukuj, kZnajdz, kFiltr, kSumuj, kZaznacz, kKopiuj, kZapisz}},
        MenuCase{"karUMRCH", "kardok", "gridUMRCH", true, false, true,
                 {kNowy, kPopraw, kUsun, kUmowa, kDrukuj, kZnajdz, kFiltr, kSumuj, kZaznacz, kKopiuj, kZapisz}},
        MenuCase{"dajSWBIO", "daj", "gridSWBIO", true, false, false, {kNowy, kPopraw, kZnajdz, kFiltr, kZapisz}},
        MenuCase{"dajUMUMO", "dajdok", "gridUMUMO", false, false, false, {kZnajdz, kFiltr, kZapisz}}));

class PopupMenuOpening : public ListTest {};

// A left-button MouseUp must neither open the menu nor move the current row away from row 1.
TEST_F(PopupMenuOpening, OpensOnTheRightButtonOnly) {
    Goods(3);
    auto w = OpenWindow();
    lists::DataGrid* grid = w->grid();
    grid->SetCurrentRow(1);
    emit grid->MouseUp(Qt::LeftButton, Qt::NoModifier, 5, rowY(grid, 2));
    EXPECT_FALSE(main_->opened);
    EXPECT_EQ(grid->CurrentRow(), 1);

    // A real right click on the column header reaches the menu through the grid's mouse-up.
    {
        // The release is sent to the header's viewport, the widget that receives the header's
        // mouse events.
        QWidget* header = grid->horizontalHeader()->viewport();
        const QPoint at(10, header->height() / 2);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(header, &release);
        EXPECT_TRUE(main_->opened);
        EXPECT_EQ(grid->CurrentRow(), 1);
    }

    // On the header and below the last row the menu opens on the current row.
    for (int y : {-5, grid->viewport()->height() - 2}) {
        main_->opened = false;
        emit grid->MouseUp(Qt::RightButton, Qt::NoModifier, 5, y);
        EXPECT_TRUE(main_->opened) << y;
        EXPECT_EQ(grid->CurrentRow(), 1) << y;
    }
}

// The query's last column, 2 - ind, is read as the amount left on the contract. The first row must
// show the item's own caption and the next two "Podgląd rachunku".
TEST_F(PopupMenuOpening, TheBillItemSaysWhetherTheContractHasSomethingLeftToPay) {
    Goods(3);
    QWidget window;
    window.setObjectName(QStringLiteral("karUMUMO"));
    lists::DataGrid grid(&window);
    grid.setObjectName(QStringLiteral("gridUMUMO"));
    grid.resize(600, 300);
    lists::ListModel contracts;
    contracts.SetRecordSource(db_, QStringLiteral("SELECT ind, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 - ind FROM towary"), {},
                              QStringLiteral("1"));
    contracts.Requery();
    grid.setModel(&contracts);
    window.show();
    // One caption expected per row: row 0 keeps kRachunek, and rows 1 and 2 get the preview
    // caption.
    const QStringList expected{kRachunek, QStringLiteral("Podgląd rachunku"), QStringLiteral("Podgląd rachunku")};
    for (int row = 0; row < 3; ++row) {
        lists::GridPopupMenu(QStringLiteral("kardok"), Qt::RightButton, 5, rowY(&grid, row), &window, &grid, &contracts,
                             false, true);
        EXPECT_TRUE(VisibleItems(main_->shown).contains(expected[row])) << row;
    }
    // Over a list read empty (no current row, no amount to read) the item has its own caption, not
    // the one the last opening gave it.
    contracts.SetRecordSource(db_, QStringLiteral("SELECT ind, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 - ind FROM towary WHERE ind < 0"),
                              {}, QStringLiteral("1"));
    contracts.Requery();
    // A list read with no rows has no current row, so the menu has no amount to base its caption
    // on.
    ASSERT_EQ(grid.CurrentRow(), -1);
    // A y near the viewport's bottom, where no row lies in an empty list.
    lists::GridPopupMenu(QStringLiteral("kardok"), Qt::RightButton, 5, grid.viewport()->height() - 2, &window, &grid,
                         &contracts, false, true);
    EXPECT_TRUE(VisibleItems(main_->shown).contains(kRachunek)) << VisibleItems(main_->shown).join(u',').toStdString();
    EXPECT_FALSE(VisibleItems(main_->shown).contains(QStringLiteral("Podgląd rachunku")));
}

TEST_F(PopupMenuOpening, SavingTheLayoutFromAGridsMenuSavesThatWindow) {
    Goods(3);
    // Both windows stay open, so the general rule and the grid's own menu point to different
    // windows.
    auto picker = OpenWindow(QStringLiteral("dajTEST"), QStringLiteral("daj"));
    auto list = OpenWindow(QStringLiteral("karTEST"), QStringLiteral("kardok"));
    ASSERT_TRUE(picker->isVisible());
    // The general rule would take the visible picker ...
    EXPECT_EQ(lists::LayoutTarget(), picker.get());
    // ... but the list's own menu saves the list.
    main_->choose = QStringLiteral("mnuRSZapisz");
    // The queued Yes answers the save-layout question, which must be the only message shown and
    // must offer Yes, No and Cancel.
    user_->queueMessage(ui::Answer::Yes);
    emit list->grid()->MouseUp(Qt::RightButton, Qt::NoModifier, 5, rowY(list->grid(), 0));
    EXPECT_TRUE(list->calls.contains(QStringLiteral("KarSaveParam:1")));
    EXPECT_FALSE(picker->calls.contains(QStringLiteral("KarSaveParam:1")));
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_TRUE(user_->messages().first().text.startsWith(QStringLiteral("Ustawienia wyglądu okna")));
    EXPECT_EQ(user_->messages().first().buttons, ui::Buttons::YesNoCancel);
    // The save item is handled by the menu itself, so nothing is passed on to the main window as a
    // command.
    EXPECT_TRUE(main_->ran.isEmpty());

    // Other items are the main window's commands.
    main_->choose = QStringLiteral("mnuRSNowy");
    emit list->grid()->MouseUp(Qt::RightButton, Qt::NoModifier, 5, rowY(list->grid(), 0));
    EXPECT_EQ(main_->ran, QStringList{QStringLiteral("mnuRSNowy")});
}

// Whether the picker is among the loaded windows, whether it is visible, and whether
// ChooseLayoutTarget should return it instead of the active window.
struct TargetCase {
    bool pickerLoaded;
    bool pickerVisible;
    bool expectPicker;
};

class LayoutTargetRule : public ::testing::TestWithParam<TargetCase> {};

// ChooseLayoutTarget gets the loaded windows and the active one, here &list. The picker must be
// chosen only when it is both loaded and visible.
TEST_P(LayoutTargetRule, TakesTheFirstVisiblePickerElseTheActiveWindow) {
    QWidget list, other, picker;
    list.setObjectName(QStringLiteral("karUMUMO"));
    other.setObjectName(QStringLiteral("dokUMUMO"));
    picker.setObjectName(QStringLiteral("dajSWBIO"));
    picker.setVisible(GetParam().pickerVisible);
    // The picker comes last, after a non-picker window and the list, so it must be found by a
    // search through the list and not by position.
    QList<QObject*> loaded{&other, &list};
    if (GetParam().pickerLoaded) loaded << &picker;
    EXPECT_EQ(lists::ChooseLayoutTarget(loaded, &list), GetParam().expectPicker ? &picker : &list);
}

// Loaded and visible picks the picker. Loaded but hidden, and not loaded, both fall back to the
// active list.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutTargetRule,
                         ::testing::Values(TargetCase{true, true, true}, TargetCase{true, false, false},
                                           TargetCase{false, false, false}));

}  // namespace
