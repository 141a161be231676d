/*
 * Tests the QorList and QorListCheck list controls, filled from SQL on a temporary database or by
 * AddEntry. The tests pin down when Click and ItemCheck are raised: not from a refresh, and not
 * while BlockClick is on. They also check how a check list reads and writes its ticked keys as one
 * comma-separated text. The last test checks that rows of tab-separated columns are not cut short
 * after the application font changes.
 */
#include "controls/helpers.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorlistcheck.h"
#include "support/faces.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QListWidget>

using controls::QorList;
using controls::QorListCheck;

namespace {

// Each test gets its own database file in a fresh temporary directory.
struct ListSql : ::testing::Test {
    testsupport::TempDir dir;
    std::shared_ptr<dao::Database> db;
    void SetUp() override {
        db = testcontrols::makeDatabase(
            dir.file(QStringLiteral("l.db")),
            {QStringLiteral("CREATE TABLE swumo (indumo INTEGER PRIMARY KEY, nazwa TEXT)"),
             QStringLiteral("INSERT INTO swumo VALUES (1, 'Umowa zlecenie')"),
             QStringLiteral("INSERT INTO swumo VALUES (5, 'Umowa o dzieło')"),
             QStringLiteral("INSERT INTO swumo VALUES (12, 'Autorska')")});
    }
    void TearDown() override { db->Close(); }
    // Ordering by name gives keys 12, 5, 1 in rows 0 to 2, so row position and key differ.
    static const QString sql() { return QStringLiteral("SELECT indumo, nazwa FROM swumo ORDER BY nazwa"); }
};

}  // namespace

// A dictionary window saves a new entry, refreshes its list and then selects the entry by its
// text: the refresh must not raise Click (which would read the first row into the frame).
TEST_F(ListSql, RefreshSelectsTheFirstRowWithoutClickAndSettingTextClicks) {
    QorList list;
    int clicks = 0;
    QObject::connect(&list, &QorList::Click, [&] { ++clicks; });
    list.setDatabase(db);
    list.setSql(sql());
    list.Refresh();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(list.HasItems());
    // Row 0 by name is Autorska, key 12.
    EXPECT_EQ(list.Value().toLongLong(), 12);
    // setText selects by shown text and raises Click. setValue accepts the key as the string "5",
    // also clicks, and makes row 1 current.
    list.setText(QStringLiteral("Umowa zlecenie"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.Value().toLongLong(), 1);
    list.setValue(QStringLiteral("5"));
    EXPECT_EQ(list.Text(), QStringLiteral("Umowa o dzieło"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(list.listWidget()->currentRow(), 1);

    // BlockClick suppresses the Click a program selection would raise.
    list.setBlockClick(true);
    list.setValue(12);
    EXPECT_EQ(clicks, 2);
}

// With no rows there is no current row: Value is invalid and ListIndex is -1.
TEST_F(ListSql, EmptyListHasNoItemsAndNoValue) {
    db->Execute(QStringLiteral("DELETE FROM swumo"));
    QorList list;
    list.setDatabase(db);
    list.setSql(sql());
    list.Refresh();
    EXPECT_FALSE(list.HasItems());
    EXPECT_FALSE(list.Value().isValid());
    EXPECT_EQ(list.ListIndex(), -1);
}

// Setting the inner widget's current row stands in for a user selection. Value becomes the entry's
// key, Text the whole tab-separated row, and the changed flag rises.
TEST(List, UserSelectionClicksAndDoubleClickIsItsOwnEvent) {
    QorList list;
    list.AddEntry(QStringLiteral("AB"), QStringLiteral("AB(A)\tNowak Jan"));
    list.AddEntry(QStringLiteral("CD"), QStringLiteral("CD\tKowal Ewa"));
    int clicks = 0;
    QObject::connect(&list, &QorList::Click, [&] { ++clicks; });
    list.listWidget()->setCurrentRow(1);  // as a mouse or key selection does
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.Value().toString(), QStringLiteral("CD"));
    EXPECT_EQ(list.Text(), QStringLiteral("CD\tKowal Ewa"));
    EXPECT_TRUE(list.DataChanged());
}

TEST_F(ListSql, CheckListGivesAndTakesItsTickedKeysAsOneText) {
    QorListCheck check;
    check.setDatabase(db);
    check.setSql(sql());
    check.Refresh();
    int itemChecks = 0;
    QObject::connect(&check, &QorListCheck::ItemCheck, [&](int) { ++itemChecks; });

    // Filling from the stored text happens with the events held back.
    check.setBlockClick(true);
    check.setCheckedKeys(QStringLiteral("1,12"));
    check.setBlockClick(false);
    EXPECT_EQ(itemChecks, 0);
    EXPECT_EQ(check.CheckedKeys(), QStringLiteral("12,1"));  // in list order
    // Row 0 is key 12, which is ticked; row 1 is key 5, which is not in the text.
    EXPECT_TRUE(check.IsChecked(0));
    EXPECT_FALSE(check.IsChecked(1));

    // Checked and setChecked act on the current entry, here key 5; an unblocked program tick
    // raises ItemCheck.
    check.setValue(5);
    EXPECT_FALSE(check.Checked());
    check.setChecked(true);
    EXPECT_EQ(itemChecks, 1);
    EXPECT_EQ(check.CheckedKeys(), QStringLiteral("12,5,1"));

    // A dictionary refresh keeps the ticks and the current entry.
    db->Execute(QStringLiteral("INSERT INTO swumo VALUES (2, 'Bez nazwy')"));
    // The new row Bez nazwy sorts second and shifts the rows, yet the ticks follow keys, the
    // current entry stays key 5, and no ItemCheck is raised.
    check.Refresh();
    EXPECT_EQ(check.CheckedKeys(), QStringLiteral("12,5,1"));
    EXPECT_EQ(check.Value().toLongLong(), 5);
    EXPECT_EQ(itemChecks, 1);
}

// Ticks set straight on items count as user ticks. The first raises ItemCheck with row 0. The
// untick of row 1, entered already ticked, still takes effect under BlockClick but raises nothing.
TEST(ListCheck, UserTickRaisesItemCheckUnlessHeld) {
    QorListCheck check;
    check.AddEntry(QStringLiteral("/b/Firma.db"), QStringLiteral("Firma"));
    check.AddEntry(QStringLiteral("/b/Demo.db"), QStringLiteral("Demo"), true);
    QList<int> seen;
    QObject::connect(&check, &QorListCheck::ItemCheck, [&](int i) { seen << i; });
    check.listWidget()->item(0)->setCheckState(Qt::Checked);
    check.setBlockClick(true);
    check.listWidget()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(seen, QList<int>{0});
    EXPECT_EQ(check.CheckedKeys(), QStringLiteral("/b/Firma.db"));
    EXPECT_TRUE(check.DataChanged());
}

struct KeysCase {
    const char* text;
    QStringList keys;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class ListCheckKeys : public ::testing::TestWithParam<KeysCase> {};

// Commas and semicolons both separate keys, spaces are trimmed and empty pieces dropped, so an
// empty text gives no keys.
TEST_P(ListCheckKeys, KeysAreWholeIds) {
    EXPECT_EQ(QorListCheck::SplitKeys(QString::fromUtf8(GetParam().text)), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Texts, ListCheckKeys,
                         ::testing::Values(KeysCase{"", {}}, KeysCase{"12", {"12"}},
                                           KeysCase{"1,12,21", {"1", "12", "21"}},
                                           KeysCase{" 3 ; 7,", {"3", "7"}}));

// Keys compare as whole ids, so "12" ticks only entry 12 and not entry 1, whose key is a prefix of
// it.
TEST(ListCheck, KeyTwelveDoesNotTickKeyOne) {
    QorListCheck check;
    check.AddEntry(qint64(1), QStringLiteral("A"));
    check.AddEntry(qint64(12), QStringLiteral("B"));
    check.setCheckedKeys(QStringLiteral("12"));
    EXPECT_EQ(check.CheckedKeys(), QStringLiteral("12"));
}

namespace {

// Whether every row of columns shows whole: each as wide as its columns need, within the list.
QStringList CutRows(QorList& list) {
    // A row counts as cut when its size hint is wider than the viewport; the texts of such rows
    // are returned.
    QListWidget* w = list.listWidget();
    QStringList cut;
    for (int i = 0; i < w->count(); ++i)
        if (w->sizeHintForIndex(w->model()->index(i, 0)).width() > w->viewport()->width()) cut << w->item(i)->text();
    return cut;
}

}  // namespace

// A list of users ("id<TAB>name") in a window of the size it was given, in each common sans face
// at 12 pt, the desktop's font reaching it after it was filled: its window grows so that no name
// is cut short.
TEST(List, RowsOfColumnsShowWholeInEachFaceAt12Points) {
    const QFont pulpit = QApplication::font();
    for (const QString& twarz : testsupport::kDesktopFaces) {
        SCOPED_TRACE(twarz.toStdString());
        // Faces from the list that are not installed on this machine are skipped.
        if (!testsupport::FaceInstalled(twarz)) continue;
        // Each round starts from the desktop font, so the later switch is a real font change.
        QApplication::setFont(pulpit);
        QWidget okno;
        auto* uklad = new QGridLayout(&okno);
        auto* list = new QorList(&okno);
        uklad->addWidget(list, 0, 0);
        list->AddEntry(QStringLiteral("AD"), QStringLiteral("AD(A)\tProgramu Administrator"));
        list->AddEntry(QStringLiteral("JK"), QStringLiteral("JK\tKowalska Janina"));
        okno.resize(180, 160);
        okno.show();
        QFont czcionka(twarz);
        czcionka.setPointSize(12);
        // The 12 pt face is set for the whole application after the list is filled and shown, the
        // way a desktop font change arrives.
        QApplication::setFont(czcionka);
        // Several event passes let the font change and the layout it causes settle before
        // measuring.
        for (int tura = 0; tura < 4; ++tura) QCoreApplication::processEvents();
        EXPECT_EQ(CutRows(*list), QStringList()) << "list " << list->listWidget()->viewport()->width();
    }
    // Puts back the desktop font for later tests.
    QApplication::setFont(pulpit);
}
