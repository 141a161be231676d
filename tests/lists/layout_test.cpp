// Saved window layouts: columns per caption and screen width, the row height, the bands, the
// standard layout, the order kept in the settings, the reading of saved numbers and the filter
// status.
#include "listtest.h"

#include "core/registry.h"
#include "core/settings.h"
#include "lists/layouts.h"
#include "lists/widgetListWindow.h"
#include "support/faces.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStyle>

namespace {

using liststest::karTEST;
using liststest::ListTest;

// Value name under the program key that the tests read as the saved-layout switch: "1" after a
// save, "0" once switched off. It also names the subkey under which columns are stored per screen
// width.
const QString kKol = QStringLiteral("Kol ") + karTEST::kCaption;

// Reads a saved column value straight from the registry, under the key for one screen width, so a
// test checks what was written rather than what a window shows back. For example,
// columnValue(1024, "Kol 1 Width") reads the value under the program key's kKol subkey, in its
// 1024 subkey. An absent value gives an empty string.
QString columnValue(int screenWidth, const QString& name) {
    return core::RegValueGet(core::ProgramKeyPath() + QStringLiteral("\\") + kKol + QStringLiteral("\\") +
                                 QString::number(screenWidth),
                             name)
        .toString();
}

class Layouts : public ListTest {
protected:
    // Opens the window, arranges it and saves its layout with "Tak".
    void saveArranged() {
        // Arranges a fresh window in four ways: column 1 to 3000, column 4 hidden, row height 240
        // and band 1 to 4000. Later tests compare each of these against what was saved and
        // restored.
        auto w = OpenWindow();
        w->grid()->SetColumnWidth(1, 3000);
        w->grid()->SetColumnVisible(4, false);
        w->grid()->SetRowHeight(240);
        w->cool()->SetBandWidth(1, 4000);
        // The answer is queued before the call because saving asks the scripted user; Yes takes
        // the branch whose save is confirmed by the KarSaveParam:1 record below.
        user_->queueMessage(ui::Answer::Yes);
        lists::ZapiszWygladOkna(w.get());
        ASSERT_TRUE(w->calls.contains(QStringLiteral("KarSaveParam:1")));
    }
};

// Widths stay in the designed measure whatever the list font: the columns on screen grow with it,
// and a layout saved at a large font opens alike at the standard one.
TEST_F(Layouts, ALayoutSavedAtALargeListFontOpensAlikeAtTheStandardOne) {
    Goods(5);
    // Changes only the point size of the grid's current font, so the face stays whatever the list
    // already uses.
    const auto listFont = [](lists::DataGrid* g, int points) {
        QFont f = g->font();
        f.setPointSize(points);
        g->SetListFont(f);
    };
    auto w = OpenWindow();
    listFont(w->grid(), 17);
    // ColumnWidth keeps the designed 2400 at 17 pt, while the Qt pixel width grows past one and a
    // half times the plain conversion of 2400.
    EXPECT_EQ(w->grid()->ColumnWidth(1), 2400);
    EXPECT_GT(w->grid()->columnWidth(1), lists::TwipsToPixels(2400) * 3 / 2);
    w->grid()->SetColumnWidth(1, 3000);
    user_->queueMessage(ui::Answer::Yes);
    lists::ZapiszWygladOkna(w.get());
    // The value written is the designed 3000, not a width scaled by the large font. It is stored
    // under screen width 1024, which the fixture fixes.
    EXPECT_EQ(columnValue(1024, QStringLiteral("Kol 1 Width")), QStringLiteral("3000"));
    w.reset();

    auto again = OpenWindow();
    listFont(again->grid(), 8);
    EXPECT_EQ(again->grid()->ColumnWidth(1), 3000);
    // At 8 pt the pixel width equals the plain conversion of 3000, so no font scaling is left over
    // from the large font the layout was saved at.
    EXPECT_EQ(again->grid()->columnWidth(1), lists::TwipsToPixels(3000));
}

// The list font takes its face from the desktop's: a desktop that changes its face while the list
// is open has the headings measured again in the face they are drawn in, whichever face they were
// measured in first.
TEST_F(Layouts, AHeadingMeasuredInOneFaceShowsWholeInTheFaceItIsDrawnIn) {
    // Only faces installed on this machine can be switched between, so the test needs at least two
    // of them.
    QStringList twarze;
    for (const QString& t : testsupport::kDesktopFaces)
        if (testsupport::FaceInstalled(t)) twarze << t;
    if (twarze.size() < 2) GTEST_SKIP() << "fewer than two of the desktop faces installed";
    const QFont pulpit = QApplication::font();
    // Restores the desktop font and delivers its change event on every exit, including the return
    // an ASSERT makes in the loop below.
    const auto przywroc = qScopeGuard([&] {
        QApplication::setFont(pulpit);
        QCoreApplication::processEvents();
    });
    const QStringList naglowki = {QStringLiteral("Pracownik (zleceniobiorca, wykonawca)"), QStringLiteral("Data urodzenia"),
                                  QStringLiteral("Wprowadził"), QStringLiteral("Dokument")};
    // Every ordered pair of distinct faces, at 9 and 10 points: measured in face z first, then
    // drawn in face w.
    for (const QString& z : twarze) {
        for (const QString& w : twarze) {
            if (z == w) continue;
            for (int punkty : {9, 10}) {
                SCOPED_TRACE((z + QStringLiteral(" → ") + w + QStringLiteral(" %1 pt").arg(punkty)).toStdString());
                QFont czcionka(z);
                czcionka.setPointSize(punkty);
                QApplication::setFont(czcionka);
                QCoreApplication::processEvents();  // the desktop's font reaches the windows as an event
                // A fresh window and grid for each case, so no measurement carries over from the
                // previous pair. The designed width of 300 is narrower than any heading.
                QWidget okno;
                QStandardItemModel model(1, int(naglowki.size()));
                model.setHorizontalHeaderLabels(naglowki);
                lists::DataGrid grid(&okno);
                grid.setModel(&model);
                QList<lists::ColumnDef> kolumny;
                for (const QString& n : naglowki) kolumny.append({n, QString(), 300, true});
                grid.SetColumns(kolumny);
                lists::CzcionkaListy(&okno, &grid, QStringLiteral("9"));
                // The desktop face changes only after the list font was applied, so the headings
                // were first measured in face z.
                czcionka.setFamily(w);
                QApplication::setFont(czcionka);
                QCoreApplication::processEvents();
                QHeaderView* h = grid.horizontalHeader();
                // Unless the heading really uses face w, the width checks below would measure text
                // in a face it is not drawn in.
                ASSERT_EQ(QFontInfo(h->font()).family().toStdString(), w.toStdString());
                // The header style's margin is counted on both sides of the text.
                const int margines = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                // Each heading's text width plus margins must fit within its section, so no
                // heading is cut short.
                for (int c = 0; c < naglowki.size(); ++c)
                    EXPECT_LE(QFontMetrics(h->font()).horizontalAdvance(naglowki[c]) + margines, h->sectionSize(c))
                        << naglowki[c].toStdString();
            }
        }
    }
}

TEST_F(Layouts, ColumnsAreKeptPerScreenWidth) {
    Goods(5);
    saveArranged();
    // The save turned the saved-layout switch on.
    EXPECT_EQ(core::RegValueGet(core::ProgramKeyPath(), kKol).toString(), QStringLiteral("1"));
    EXPECT_EQ(columnValue(1024, QStringLiteral("Kol 1 Width")), QStringLiteral("3000"));
    // A hidden column is saved as width 0.
    EXPECT_EQ(columnValue(1024, QStringLiteral("Kol 4 Width")), QStringLiteral("0"));
    EXPECT_EQ(columnValue(1024, QStringLiteral("Row Height")), QStringLiteral("240"));

    // Reopening at the same screen width 1024 gives back columns, visibility, row height and band
    // width.
    auto same = OpenWindow();
    EXPECT_EQ(same->grid()->ColumnWidth(1), 3000);
    EXPECT_FALSE(same->grid()->ColumnVisible(4));
    EXPECT_EQ(same->grid()->RowHeight(), 240);
    EXPECT_EQ(same->cool()->BandWidth(1), 4000);
    same.reset();

    // Another screen width has no saved widths: the designed ones apply.
    lists::state().screenWidthOverride = 1280;
    // At 1280 nothing was saved, so column 1 is back to 2400 and column 4 is visible again.
    auto wide = OpenWindow();
    EXPECT_EQ(wide->grid()->ColumnWidth(1), 2400);
    EXPECT_TRUE(wide->grid()->ColumnVisible(4));
    // The row height is stored with the columns under the screen-width key, so at 1280 the saved
    // 240 does not apply.
    EXPECT_NE(wide->grid()->RowHeight(), 240);
    EXPECT_EQ(wide->cool()->BandWidth(2), 5000);  // bands never saved here: the last one widened
}

// One saved "Row Height" text and the height the window should then show.
struct RowHeightCase {
    const char* saved;
    int expected;  // 0: the designed height
};

class RowHeights : public ListTest, public ::testing::WithParamInterface<RowHeightCase> {};

TEST_P(RowHeights, OnlyHeightsAbove226Apply) {
    Goods(1);
    // The window built here opens before any layout is written, so its row height is the designed
    // one.
    const int designed = karTEST().grid()->RowHeight();
    // Writes the switch and the row height directly, as a save would, without going through the
    // save dialog.
    core::RegStringSave(core::ProgramKeyPath(), kKol, QStringLiteral("1"));
    core::RegStringSave(lists::ColumnsKey(karTEST::kCaption), QStringLiteral("Row Height"), QString::fromLatin1(GetParam().saved));
    auto w = OpenWindow();
    EXPECT_EQ(w->grid()->RowHeight(), GetParam().expected ? GetParam().expected : designed);
}

// "226" is not above 226 and "x" is no number, so both keep the designed height. "240" and "240,9"
// both give 240.
INSTANTIATE_TEST_SUITE_P(Saved, RowHeights,
                         ::testing::Values(RowHeightCase{"226", 0}, RowHeightCase{"240", 240}, RowHeightCase{"240,9", 240},
                                           RowHeightCase{"x", 0}));

TEST_F(Layouts, TheStandardLayoutComesBackAtTheNextOpeningWithTheBandsAsSaved) {
    Goods(5);
    // Starts from a saved arranged layout, then changes the order and band 1 in a new window
    // before answering No.
    saveArranged();
    auto w = OpenWindow();
    w->KarOrder = QStringLiteral("4 DESC");
    w->cool()->SetBandWidth(1, 3500);
    // Only one answer is queued; the three messages checked below are two questions followed by
    // the notice.
    user_->queueMessage(ui::Answer::No);
    lists::ZapiszWygladOkna(w.get());
    // The order returns to the standard "1" at once, not only at the next opening.
    EXPECT_EQ(w->KarOrder, QStringLiteral("1"));
    ASSERT_EQ(user_->messages().size(), 3);  // two questions, then the notice
    EXPECT_EQ(user_->messages().last().text,
              QStringLiteral("Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym otwarciu okna."));
    EXPECT_EQ(user_->messages().last().icon, ui::Icon::Information);
    EXPECT_EQ(w->grid()->ColumnWidth(1), 3000);  // this window keeps its columns
    w.reset();

    auto again = OpenWindow();
    // The next opening uses the designed columns, yet band 1 keeps the 3500 saved with the No
    // answer.
    EXPECT_EQ(again->grid()->ColumnWidth(1), 2400);
    EXPECT_TRUE(again->grid()->ColumnVisible(4));
    EXPECT_EQ(again->cool()->BandWidth(1), 3500);
    EXPECT_EQ(again->KarOrder, QStringLiteral("1"));
}

// Cancel neither calls KarSaveParam nor writes the switch, which a fresh per-test registry lacks
// from the start.
TEST_F(Layouts, CancelSavesNothing) {
    Goods(1);
    auto w = OpenWindow();
    user_->queueMessage(ui::Answer::Cancel);
    lists::ZapiszWygladOkna(w.get());
    EXPECT_FALSE(w->calls.contains(QStringLiteral("KarSaveParam:1")));
    EXPECT_FALSE(core::RegValueGet(core::ProgramKeyPath(), kKol).isValid());
}

// KarSaveParam keeps the order in the settings cache, where RegParProgRead finds it. The registry
// has nothing yet, and a new window still reads the cached order back.
TEST_F(Layouts, TheOrderIsKeptInTheSettingsCacheUntilExit) {
    Goods(5);
    auto w = OpenWindow();
    w->KarOrder = QStringLiteral("3 ASC, 4 DESC");
    w->KarSaveParam(QStringLiteral("1"));
    const QString name = QStringLiteral("Order ") + karTEST::kCaption;
    EXPECT_EQ(core::RegParProgRead(name, QStringLiteral("1")), QStringLiteral("3 ASC, 4 DESC"));
    EXPECT_FALSE(core::RegValueGet(core::ProgramKeyPath(), name).isValid());
    EXPECT_EQ(OpenWindow()->KarOrder, QStringLiteral("3 ASC, 4 DESC"));
}

TEST_F(Layouts, BandsThatNeedMoreRowsThanAllowedTakeTheirMinimumWidths) {
    Goods(1);
    // A saved band width of 40000 cannot fit the allowed rows.
    core::RegStringSave(lists::BarsKey(karTEST::kCaption), QStringLiteral("Bar 1 Width"), QStringLiteral("40000"));
    auto w = OpenWindow();
    // So both bands fall back to the minimum widths they were added with (1500 and 1200), and the
    // bar keeps one row.
    EXPECT_EQ(w->cool()->BandWidth(1), 1500);
    EXPECT_EQ(w->cool()->BandWidth(2), 1200);
    EXPECT_EQ(w->cool()->RowCount(), 1);
}

TEST_F(Layouts, AWidthThatCannotBeAppliedIsReportedAndSwitchesTheSavedLayoutOff) {
    Goods(1);
    core::RegStringSave(core::ProgramKeyPath(), kKol, QStringLiteral("1"));
    // 9e15 cannot be applied as a column width.
    core::RegStringSave(lists::ColumnsKey(karTEST::kCaption), QStringLiteral("Kol 2 Width"), QStringLiteral("9e15"));
    auto w = OpenWindow();
    // The failure is reported once, tagged with the caption and column 2, and the saved-layout
    // switch is written as "0".
    ASSERT_EQ(reported_.size(), 1);
    EXPECT_EQ(reported_.first().tag, QStringLiteral("ColumnsSetWidth:Towary testowe:2"));
    EXPECT_EQ(core::RegValueGet(core::ProgramKeyPath(), kKol).toString(), QStringLiteral("0"));
}

struct NumberCase {
    const char* text;
    qint64 value;
};

class SavedNumbers : public ::testing::TestWithParam<NumberCase> {};

// LayoutNumber skips leading spaces and ignores trailing text. It rounds halves to even ("2.5"
// gives 2, "3.5" gives 4, "12.6" gives 13) and stops at a comma ("7,9" gives 7). It takes an
// exponent ("1e3" gives 1000), and empty or non-numeric text gives 0.
TEST_P(SavedNumbers, TheNumberAtTheStartCountsRounded) {
    EXPECT_EQ(lists::LayoutNumber(QString::fromLatin1(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, SavedNumbers,
                         ::testing::Values(NumberCase{"240", 240}, NumberCase{" 1500 twips", 1500}, NumberCase{"12.6", 13},
                                           NumberCase{"2.5", 2}, NumberCase{"3.5", 4}, NumberCase{"7,9", 7},
                                           NumberCase{"-1", -1}, NumberCase{"0", 0}, NumberCase{"", 0},
                                           NumberCase{"abc", 0}, NumberCase{"1e3", 1000}));

TEST_F(Layouts, TheStatusBarShowsTheAppliedFilter) {
    Goods(5);
    auto w = OpenWindow();
    // Goods have amounts i × 1.5: 1.5, 3, 4.5, 6 and 7.5 for five rows. Only three of them are
    // above 3.
    lists::Filtr drogie;
    drogie.Gdzie(QStringLiteral("towary.kwota > ?"), {3});
    drogie.opis = QStringLiteral("Kwota > 3");
    drogie.nazwa = QStringLiteral("Drogie");
    w->KarRefresh(true, drogie);
    EXPECT_EQ(main_->status.last(), QStringLiteral("Filtr: Drogie"));
    EXPECT_TRUE(main_->filterPanel);
    EXPECT_EQ(w->DataSource()->rowCount(), 3);
    // Refreshing with the filter flag but no filter keeps the stored one: same status and still
    // three rows.
    w->KarRefresh(true);  // the stored filter stays
    EXPECT_EQ(main_->status.last(), QStringLiteral("Filtr: Drogie"));
    EXPECT_EQ(w->DataSource()->rowCount(), 3);
    // Refreshing without the filter clears the status text and the panel, and all five rows come
    // back.
    w->KarRefresh(false);
    EXPECT_EQ(main_->status.last(), QString());
    EXPECT_FALSE(main_->filterPanel);
    EXPECT_EQ(w->DataSource()->rowCount(), 5);
}

}  // namespace
