// Filters as values: conditions with bound values joined to a list's query, and the saved filter
// a list keeps between refreshes.
#include "listtest.h"

#include "lists/filter.h"

namespace {

using liststest::ListTest;

// Each case holds a condition, the values bound to its placeholders, and whether Gdzie accepts it.
// The refused cases are a quoted 'x' with no values, one placeholder with no values, and one
// placeholder with two values. The IFNULL case still passes with its '' inside.
TEST(Filter, ConditionsCarryTheirValuesAndRefuseLiteralsOrMismatchedPlaceholders) {
    const struct {
        const char* warunek;
        dao::Params wartosci;
        bool przyjety;
    } cases[] = {
        {"towary.nazwa LIKE ?", {QStringLiteral("O'B*")}, true},
        {"towary.kwota BETWEEN ? AND ?", {1, 2}, true},
        {"IFNULL(towary.uwagi, '') = ?", {QString()}, true},  // the empty text of the program's own
        {"towary.nazwa = 'x'", {}, false},
        {"towary.nazwa = ?", {}, false},
        {"towary.nazwa = ?", {1, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warunek);
        lists::Filtr f;
        // An accepted condition is stored with a leading " AND ", so it can follow an existing
        // WHERE. Its values are kept as given, in order.
        if (c.przyjety) {
            f.Gdzie(QString::fromLatin1(c.warunek), c.wartosci);
            EXPECT_EQ(f.gdzie, QStringLiteral(" AND ") + QString::fromLatin1(c.warunek));
            EXPECT_EQ(f.gdzieWartosci, c.wartosci);
        } else {
            // Gdzie and Majac refuse the same conditions with dao::DaoError. The filter is still
            // empty afterwards, so a refused call adds neither the text nor the values.
            EXPECT_THROW(f.Gdzie(QString::fromLatin1(c.warunek), c.wartosci), dao::DaoError);
            EXPECT_THROW(f.Majac(QString::fromLatin1(c.warunek), c.wartosci), dao::DaoError);
            EXPECT_TRUE(f.Pusty());
        }
    }
}

TEST(Filter, TheQueryTakesEveryWhereBeforeTheGroupingAndEveryHavingAfter) {
    lists::Filtr szybki;
    szybki.Gdzie(QStringLiteral("a = ?"), {1});
    lists::Filtr zapisany;
    zapisany.Gdzie(QStringLiteral("b = ?"), {2}).Majac(QStringLiteral("sum(c) > ?"), {3});
    // Polacz puts each filter's WHERE part after the base query's own condition, in the order of
    // the list of filters. It then adds GROUP BY on the last argument, and after that HAVING 1 = 1
    // followed by each HAVING part. The parameters follow the same order: 0 from the base, 1 from
    // szybki, 2 and then 3 from zapisany.
    const lists::Zapytanie q = lists::Polacz(QStringLiteral("SELECT x FROM t WHERE d = ?"), {0}, {szybki, zapisany},
                                             QStringLiteral("x"));
    EXPECT_EQ(q.sql, QStringLiteral("SELECT x FROM t WHERE d = ? AND a = ? AND b = ? GROUP BY x HAVING 1 = 1 AND sum(c) > ?"));
    EXPECT_EQ(q.params, (dao::Params{0, 1, 2, 3}));
    // A filter with a HAVING part but no grouping argument cannot be joined, so Polacz throws.
    EXPECT_THROW(lists::Polacz(QStringLiteral("SELECT x FROM t"), {}, {zapisany}), dao::DaoError);
}

TEST(Filter, ASavedFilterIsKeptUntilDroppedAndReplacedOnlyByANamedOne) {
    lists::Filtr drogie;
    drogie.Gdzie(QStringLiteral("kwota > ?"), {3});
    drogie.nazwa = QStringLiteral("Drogie");
    lists::Filtr bezNazwy;
    bezNazwy.Gdzie(QStringLiteral("kwota < ?"), {1});
    lists::FiltrZapisany f;
    // With true, a named filter is saved and returned. True with no filter returns the saved one.
    // True with an unnamed filter leaves the saved one in place. False drops the saved filter,
    // even when a filter is passed with it.
    EXPECT_EQ(f.Ustaw(true, drogie).nazwa, QStringLiteral("Drogie"));
    EXPECT_EQ(f.Ustaw(true).gdzie, drogie.gdzie);
    EXPECT_EQ(f.Ustaw(true, bezNazwy).gdzie, drogie.gdzie);
    EXPECT_TRUE(f.Ustaw(false).Pusty());
    EXPECT_TRUE(f.Ustaw(false, drogie).Pusty());  // applied and dropped at once
}

// A typed value with an apostrophe and wildcards reaches the list only as a bound value.
TEST_F(ListTest, TypedValuesFilterTheListAsBoundValues) {
    Goods(5);
    liststest::AddGood(*db_, 6, QStringLiteral("O'Brien"), QStringLiteral("2024-02-01"), 9, dao::Value(), true,
                       QStringLiteral("K6"));
    auto w = OpenWindow();
    // The text typed in the quick box finds the one O'Brien row. Yet the record source never holds
    // the text, so the apostrophe reaches the query only as a bound value.
    w->txtNazwa->setText(QStringLiteral("O'B"));
    w->KarRefresh(false);
    EXPECT_EQ(w->DataSource()->rowCount(), 1);
    EXPECT_FALSE(w->DataSource()->RecordSource().contains(QStringLiteral("O'B")));
    w->txtNazwa->clear();
    lists::Filtr kod;
    kod.Gdzie(QStringLiteral("towary.kod LIKE ?"), {QStringLiteral("K[56]")});
    kod.nazwa = QStringLiteral("Kody");
    // After the box is cleared, the named filter alone narrows the list to two rows. One of them
    // is the good added here with code K6. An empty reported_ means no error reached the report
    // during either refresh.
    w->KarRefresh(true, kod);
    EXPECT_EQ(w->DataSource()->rowCount(), 2);
    EXPECT_TRUE(reported_.isEmpty());
}

}  // namespace
