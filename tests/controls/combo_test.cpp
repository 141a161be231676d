/*
 * Exercises the QorCombo choice control: LIST source parsing, filling from a fixed list, from
 * entries added one by one and from SQL on a bound database, plus its Change, RefreshRequest and
 * KeyDown signals. ComboFixture counts Change emissions and reads the texts the inner combo box
 * shows. ComboSql adds a temporary database with three rows and binds the combo to it with an
 * empty choice. The tests pin down which calls raise Change, what Refresh keeps and when a box
 * filled on open reads its source.
 */
#include "controls/helpers.h"
#include "platform/controls/entries.h"
#include "platform/controls/qorcombo.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <functional>

using controls::QorCombo;

namespace {

// googletest builds a fresh fixture for each test; the counter is connected in SetUp, so every
// Change emitted by the test body is counted.
struct ComboFixture : ::testing::Test {
    QorCombo combo;
    int changes = 0;
    void SetUp() override { QObject::connect(&combo, &QorCombo::Change, [this] { ++changes; }); }
    // Returns the text of every row of the inner combo box, including the empty-choice row when
    // one is shown.
    QStringList shown() const {
        QStringList out;
        for (int i = 0; i < combo.comboBox()->count(); ++i) out << combo.comboBox()->itemText(i);
        return out;
    }
};

}  // namespace

// Holds a LIST source and the value and text pairs ParseList should return for it.
struct ListCase {
    const char* source;
    QList<controls::Entry> expected;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.source; }

class ListSource : public ::testing::TestWithParam<ListCase> {};

// Only the string form of each value is compared, so the test does not depend on the variant type
// ParseList produces.
TEST_P(ListSource, SplitsPairsAtBarsAndSemicolons) {
    const auto got = controls::ParseList(QString::fromUtf8(GetParam().source));
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].value.toString(), GetParam().expected[i].value.toString());
        EXPECT_EQ(got[i].text, GetParam().expected[i].text);
    }
}

// A trailing bar adds no empty entry, and an item without a semicolon ('solo') serves as both
// value and text. Only the first semicolon splits a pair, so 'PIT-4 - podatek; dochodowy' stays
// one text.
INSTANTIATE_TEST_SUITE_P(
    Sources, ListSource,
    ::testing::Values(
        ListCase{"LIST a;A|b;B", {{QStringLiteral("a"), QStringLiteral("A")}, {QStringLiteral("b"), QStringLiteral("B")}}},
        ListCase{"LIST RACH;RACH|", {{QStringLiteral("RACH"), QStringLiteral("RACH")}}},
        ListCase{"LIST p;Podgląd|e;Edycja|x;Brak",
                 {{QStringLiteral("p"), QStringLiteral("Podgląd")},
                  {QStringLiteral("e"), QStringLiteral("Edycja")},
                  {QStringLiteral("x"), QStringLiteral("Brak")}}},
        ListCase{"LIST 640x480;640x480|solo", {{QStringLiteral("640x480"), QStringLiteral("640x480")},
                                               {QStringLiteral("solo"), QStringLiteral("solo")}}},
        ListCase{"LIST PIT-4;PIT-4 - podatek; dochodowy", {{QStringLiteral("PIT-4"), QStringLiteral("PIT-4 - podatek; dochodowy")}}}));

TEST_F(ComboFixture, FixedListWithItsEmptyChoiceFirst) {
    combo.setNullString(QStringLiteral("(rozmiar ekranu)"));
    combo.setSql(QStringLiteral("LIST 640x480;640x480|800x600;800x600"));
    combo.Refresh();
    // The null string takes row 0 of the inner box, yet ListIndex and ListCount ignore it: with no
    // value the index is -1 and the two entries count 2.
    EXPECT_EQ(shown(), (QStringList{"(rozmiar ekranu)", "640x480", "800x600"}));
    EXPECT_FALSE(combo.Value().isValid());
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(changes, 0);  // filling is no choice

    // ListIndex counts entries only, so 800x600 is index 1 even though the empty choice sits above
    // it in the inner box.
    combo.setValue(QStringLiteral("800x600"));
    EXPECT_EQ(combo.Text(), QStringLiteral("800x600"));
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.comboBox()->currentText(), QStringLiteral("800x600"));
    // An invalid value selects the empty-choice row; each of the two setValue calls raised Change.
    combo.setValue(QVariant());
    EXPECT_EQ(combo.comboBox()->currentText(), QStringLiteral("(rozmiar ekranu)"));
    EXPECT_EQ(changes, 2);
}

// With setAllowNull(false) no empty row is added, and a fill leaves the first entry current, so
// Value becomes "8" although nothing was set.
TEST_F(ComboFixture, WithoutEmptyChoiceTheFirstRowIsCurrentAfterAFill) {
    combo.setAllowNull(false);
    combo.setSql(QStringLiteral("LIST 8;8 - standardowy|10;10|12;12"));
    combo.Refresh();
    EXPECT_EQ(shown(), (QStringList{"8 - standardowy", "10", "12"}));
    EXPECT_EQ(combo.Value().toString(), QStringLiteral("8"));
}

// While BlockClick is on, setValue and setText still move the value, to b and then back to a
// through text A, but raise no Change.
TEST_F(ComboFixture, BlockClickHoldsTheChangeEventButNotTheValue) {
    combo.setSql(QStringLiteral("LIST a;A|b;B"));
    combo.Refresh();
    combo.setBlockClick(true);
    combo.setValue(QStringLiteral("b"));
    combo.setText(QStringLiteral("A"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo.Value().toString(), QStringLiteral("a"));
    combo.setBlockClick(false);
    combo.setValue(QStringLiteral("a"));  // the same value still raises Change
    EXPECT_EQ(changes, 1);
}

TEST_F(ComboFixture, ValueNotOfferedLeavesNoCurrentEntry) {
    combo.setSql(QStringLiteral("LIST 1;Jeden|2;Dwa"));
    combo.Refresh();
    combo.setValue(qint64(2));  // numbers match their text form
    EXPECT_EQ(combo.Text(), QStringLiteral("Dwa"));
    // Value 7 matches no entry, so the value turns invalid and Text empty instead of keeping Dwa.
    combo.setValue(7);
    EXPECT_FALSE(combo.Value().isValid());
    EXPECT_EQ(combo.Text(), QString());
}

// Exists compares values by exact text, so the lower-case path is not found. setText picks an
// entry by its shown text and takes Value from it. Clear removes the entries and the value.
TEST_F(ComboFixture, EntriesAddedOneByOneAsTheDatabaseSelectorUsesThem) {
    combo.AddEntry(QStringLiteral("/dane/Firma.db"), QStringLiteral("Firma"));
    combo.AddEntry(QStringLiteral("/dane/Demo.db"), QStringLiteral("Demo"));
    EXPECT_TRUE(combo.Exists(QStringLiteral("/dane/Demo.db")));
    EXPECT_FALSE(combo.Exists(QStringLiteral("/dane/demo.db")));
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.setText(QStringLiteral("Demo"));
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Value().toString(), QStringLiteral("/dane/Demo.db"));
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_FALSE(combo.Value().isValid());
}

// With no source set, Refresh emits RefreshRequest once and keeps the entries the owner added.
TEST_F(ComboFixture, WithoutRowSourceRefreshAsksTheOwner) {
    int requests = 0;
    QObject::connect(&combo, &QorCombo::RefreshRequest, [&] { ++requests; });
    combo.AddEntry(QStringLiteral("1"), QStringLiteral("Umowa"));
    combo.Refresh();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(combo.ListCount(), 1);
}

// With nothing chosen, a Down key moves to entry a; this user choice raises Change once and sets
// the changed flag.
TEST_F(ComboFixture, UserChoiceRaisesChangeAndSetsTheFlag) {
    combo.setSql(QStringLiteral("LIST a;A|b;B"));
    combo.Refresh();
    testcontrols::pressKey(combo.comboBox(), Qt::Key_Down);
    EXPECT_EQ(combo.Value().toString(), QStringLiteral("a"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(combo.DataChanged());
}

// KeyDown forwards the code of a key pressed in the inner combo box.
TEST_F(ComboFixture, InsertKeyReachesTheOwner) {
    int lastKey = 0;
    QObject::connect(&combo, &QorCombo::KeyDown, [&](int key, Qt::KeyboardModifiers) { lastKey = key; });
    testcontrols::pressKey(combo.comboBox(), Qt::Key_Insert);
    EXPECT_EQ(lastKey, Qt::Key_Insert);
}

// SQL sources run on the database the combo is bound to.
struct ComboSql : ComboFixture {
    // The temporary directory lives as long as the fixture and holds the database file.
    testsupport::TempDir dir;
    std::shared_ptr<dao::Database> db;
    // Base SetUp runs first so the Change counter is connected. The names sort as keys 2, 3, 1,
    // unlike key order, which the tests below rely on.
    void SetUp() override {
        ComboFixture::SetUp();
        db = testcontrols::makeDatabase(
            dir.file(QStringLiteral("c.db")),
            {QStringLiteral("CREATE TABLE swusk (indusk INTEGER PRIMARY KEY, nazwa TEXT)"),
             QStringLiteral("INSERT INTO swusk VALUES (1, 'Urząd Skarbowy Kraków')"),
             QStringLiteral("INSERT INTO swusk VALUES (2, 'Drugi Urząd Skarbowy Gdańsk')"),
             QStringLiteral("INSERT INTO swusk VALUES (3, 'Pierwszy Urząd Skarbowy Warszawa')")});
        combo.setDatabase(db);
        combo.setSql(QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa"));
        combo.setNullString(QStringLiteral("(brak)"));
    }
    // TearDown runs before the members are destroyed, so the database is closed while its
    // directory still exists.
    void TearDown() override { db->Close(); }
};

// Rows follow the SQL's name order after the (brak) row; key 3 is the second entry by name, so
// ListIndex is 1.
TEST_F(ComboSql, FilledFromSqlWithTheEmptyChoice) {
    combo.Refresh();
    EXPECT_EQ(shown(), (QStringList{"(brak)", "Drugi Urząd Skarbowy Gdańsk", "Pierwszy Urząd Skarbowy Warszawa",
                                    "Urząd Skarbowy Kraków"}));
    combo.setValue(3);
    EXPECT_EQ(combo.Text(), QStringLiteral("Pierwszy Urząd Skarbowy Warszawa"));
    EXPECT_EQ(combo.ListIndex(), 1);
}

// Amber sorts first, at row 1 after the empty choice, and the chosen key 1 survives that refresh.
// Once row 1 is deleted, the next Refresh drops the value without raising Change.
TEST_F(ComboSql, RefreshKeepsTheChosenValueAndDropsAVanishedOne) {
    combo.Refresh();
    combo.setValue(1);
    db->Execute(QStringLiteral("INSERT INTO swusk VALUES (4, 'Amber')"));
    combo.Refresh();
    EXPECT_EQ(combo.Value().toLongLong(), 1);
    EXPECT_EQ(shown().value(1), QStringLiteral("Amber"));
    db->Execute(QStringLiteral("DELETE FROM swusk WHERE indusk = 1"));
    combo.Refresh();
    EXPECT_FALSE(combo.Value().isValid());
    EXPECT_EQ(changes, 1);  // only the program's own setValue
}

// The second column joins key, char(9) and name, and Text returns it with the tab intact: key 2
// gives "2\tDrugi Urząd Skarbowy Gdańsk".
TEST_F(ComboSql, TabSeparatedTextsKeepTheirTabs) {
    combo.setSql(QStringLiteral("SELECT indusk, indusk || char(9) || nazwa FROM swusk ORDER BY indusk"));
    combo.Refresh();
    combo.setValue(2);
    EXPECT_EQ(combo.Text(), QStringLiteral("2\tDrugi Urząd Skarbowy Gdańsk"));
}

// Both a failing statement and a combo with no database bound surface from Refresh as
// dao::DaoError.
TEST_F(ComboSql, FailingSqlOrMissingDatabaseThrowsDaoError) {
    combo.setSql(QStringLiteral("SELECT nic FROM brak"));
    EXPECT_THROW(combo.Refresh(), dao::DaoError);
    QorCombo unbound;
    unbound.setSql(QStringLiteral("SELECT indusk, nazwa FROM swusk"));
    EXPECT_THROW(unbound.Refresh(), dao::DaoError);
}

// A box filled when first used reads its source only then: at the first use it offers what the
// source holds at that moment, and every way the user or the program reaches it counts as a use.
TEST_F(ComboSql, FilledOnOpenReadsItsSourceAtTheFirstUse) {
    // The full list expected after any use is the empty choice, the re-inserted Amber and the
    // three original rows.
    const QStringList wszystkie = {"(brak)", "Amber", "Drugi Urząd Skarbowy Gdańsk", "Pierwszy Urząd Skarbowy Warszawa",
                                   "Urząd Skarbowy Kraków"};
    // Each entry is one way of reaching the box. The count and exists cases make their own checks
    // inside run, and both expect row 4 to be present.
    const struct {
        const char* use;
        std::function<void()> run;
    } cases[] = {
        {"focus", [&] {
             QFocusEvent in(QEvent::FocusIn);
             QCoreApplication::sendEvent(combo.comboBox(), &in);
         }},
        {"key", [&] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QCoreApplication::sendEvent(combo.comboBox(), &down);
         }},
        {"popup", [&] {
             combo.comboBox()->showPopup();
             combo.comboBox()->hidePopup();
         }},
        {"value set", [&] { combo.setValue(3); }},
        {"count", [&] { EXPECT_EQ(combo.ListCount(), 4); }},
        {"exists", [&] { EXPECT_TRUE(combo.Exists(4)); }},
    };
    // This is set once before the loop; each round below brings the box back to its unread state.
    combo.setFillOnOpen(true);
    for (const auto& c : cases) {
        // Row 4 is deleted before the refresh and inserted again afterwards, so seeing Amber later
        // proves the box read its source at the use, not at Refresh.
        db->Execute(QStringLiteral("DELETE FROM swusk WHERE indusk = 4"));
        combo.setValue(QVariant());
        // With fill-on-open and no value, Refresh leaves only the empty choice, as the next check
        // expects.
        combo.Refresh();
        EXPECT_EQ(shown(), QStringList{"(brak)"}) << c.use;
        EXPECT_FALSE(combo.Value().isValid()) << c.use;
        db->Execute(QStringLiteral("INSERT INTO swusk VALUES (4, 'Amber')"));
        c.run();
        EXPECT_EQ(shown(), wszystkie) << c.use;
    }
    // A chosen value is kept by a Refresh, which then reads at once.
    combo.setValue(3);
    // Because a value is chosen, this Refresh reads the rows at once and keeps key 3.
    combo.Refresh();
    EXPECT_EQ(combo.Value().toLongLong(), 3);
    EXPECT_EQ(shown(), wszystkie);
}
