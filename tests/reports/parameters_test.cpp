// Report parameters: the array, remembered values read by their type, the read-back, and the
// conditions, order and description they make, with every value bound.
#include "fixture.h"

#include "core/settings.h"
#include "reports/catalogue.h"
#include "reports/parameters.h"
#include "reports/state.h"

namespace {

using namespace reports;
using rtest::Okno;
using rtest::ReportsTest;

// Collects the outputs of RapParamsWhere: whether it succeeded, the WHERE text W, the ORDER text
// O, the description D and the values Wp bound to the placeholders of W.
struct Warunki {
    bool ok = false;
    QString W, O, D;
    dao::Params Wp;
};

// Passes an empty first argument and fresh outputs, so the result depends only on the parameter
// array as it stands.
Warunki warunki() {
    Warunki w;
    w.ok = RapParamsWhere(QString(), w.W, w.Wp, w.O, w.D);
    return w;
}

// Until RapParamsClear runs, the array is absent (nullopt). Clearing creates only position 0,
// which does not count as a parameter. The first RapParamAdd lands at position 1. RapParam gives
// nullptr both for position 0 and for anything past the last parameter.
TEST(Parametry, ArrayBeforeTheDialogAndAfterClearing) {
    ResetState();
    EXPECT_FALSE(RapParametry().has_value());
    EXPECT_FALSE(RapParamsExist());
    RapParamsClear();
    ASSERT_EQ(RapParametry()->size(), 1);  // position 0 only
    EXPECT_FALSE(RapParamsExist());
    RapParamAdd(true, QStringLiteral("A"), kParam, QStringLiteral("TEXT"), QVariant(QStringLiteral("x")),
                QStringLiteral("TEXT"), 0, QString(), QString(), QString(), QString());
    EXPECT_TRUE(RapParamsExist());
    EXPECT_EQ(RapParam(1)->Etykieta, QStringLiteral("A"));
    EXPECT_TRUE(RapParam(1)->Tekst.isEmpty());
    EXPECT_EQ(RapParam(0), nullptr);
    EXPECT_EQ(RapParam(2), nullptr);
}

// The WHERE text runs from the statement's own WHERE up to, but not including, its ORDER BY, so it
// keeps the space before ORDER BY and starts with a double space. For example, "SELECT a FROM t
// WHERE a = 1" gives "WHERE  a = 1". WHERE and ORDER found inside brackets, quoted texts,
// subqueries or longer words are ignored. When ORDER BY comes first, no WHERE is found and the
// order text runs to the end.
TEST(Parametry, WhereAndOrderKeywordsOfAStatement) {
    struct Przypadek {
        const char *sql, *where, *order;
    };
    const Przypadek przypadki[] = {
        {"SELECT * FROM swbio WHERE swbio.Aktywny = True ORDER BY 2", "WHERE  swbio.Aktywny = True ", "ORDER BY 2"},
        {"SELECT * FROM swbio", "", ""},
        {"SELECT a FROM t WHERE a = 1", "WHERE  a = 1", ""},
        // Keywords inside texts, names and parentheses are not the statement's.
        {"SELECT [WHERE] FROM t WHERE a = 'ORDER WHERE' ORDER BY 1", "WHERE  a = 'ORDER WHERE' ", "ORDER BY 1"},
        {"SELECT a FROM t WHERE b IN (SELECT c FROM u WHERE d = 1 ORDER BY c) ORDER BY a",
         "WHERE  b IN (SELECT c FROM u WHERE d = 1 ORDER BY c) ", "ORDER BY a"},
        {"SELECT NOWHERE, ORDERS FROM t", "", ""},
        {"SELECT a FROM t ORDER BY a WHERE", "", "ORDER BY a WHERE"},
    };
    for (const Przypadek& p : przypadki) {
        const QString sql = QString::fromUtf8(p.sql);
        EXPECT_EQ(RapWhereGet(sql), QString::fromUtf8(p.where)) << p.sql;
        EXPECT_EQ(RapOrderGet(sql), QString::fromUtf8(p.order)) << p.sql;
    }
}

// With every UMDOK default left in place, no condition, value or description is built. Only the
// default order on column 3 ascending remains, and the grid's current row is back at 0.
TEST_F(ReportsTest, DefaultsGiveTheOrderOnly) {
    Okno okno;
    Otworz(okno, QStringLiteral("UMDOK"));
    RapParamsGet(okno.siatka);
    const Warunki w = warunki();
    EXPECT_TRUE(w.ok);
    EXPECT_TRUE(w.W.isEmpty());
    EXPECT_TRUE(w.Wp.isEmpty());
    EXPECT_TRUE(w.D.isEmpty());
    EXPECT_EQ(w.O, QStringLiteral("ORDER BY 3 ASC"));
    EXPECT_EQ(okno.siatka.Row(), 0);
}

// Conditions and description for the values the user leaves in the grid.
TEST_F(ReportsTest, ConditionsWithBoundValues) {
    struct Ustawienie {
        int wiersz;
        QVariant wartosc;
        QString tekst;
    };
    struct Przypadek {
        QList<Ustawienie> ustaw;
        QString W;
        dao::Params Wp;
        QString D, O;
    };
    // Each case sets grid rows as (row, value, display text) before the read-back. Row 1 is the
    // register and row 5 the worker group, and each value becomes a placeholder bound as qint64.
    // The display text feeds the description, for example "Rejestr = Rejestr B". Rows 7 and 8 are
    // the sort column and its direction. A column outside the list drops the order, while a bad
    // direction alone drops only the direction, as in "ORDER BY 4".
    const QList<Przypadek> przypadki = {
        {{{1, 2, QStringLiteral("Rejestr B")}, {5, 5, QStringLiteral("Zleceniobiorcy")}},
         QStringLiteral("umumo.Indrum = ? And swbio.Indgzb = ? "),
         {qint64(2), qint64(5)},
         QStringLiteral("Rejestr = Rejestr B; Grupa pracowników = Zleceniobiorcy"),
         QStringLiteral("ORDER BY 3 ASC")},
        // "Do daty" includes its own day whatever the time stored with a date.
        {{{2, QDate(2024, 5, 1), {}}, {3, QDate(2024, 5, 20), {}}},
         QStringLiteral("umumo.data >= ? And umumo.data < ? "),
         {QDate(2024, 5, 1), QDate(2024, 5, 21)},
         QStringLiteral("Od daty >= 01.05.2024; Do daty <= 20.05.2024"),
         QStringLiteral("ORDER BY 3 ASC")},
        // A cleared sort column leaves no sort text, whatever the direction.
        {{{7, QVariant(), {}}, {8, QStringLiteral("DESC"), {}}}, QString(), {}, QString(), QString()},
        {{{7, QStringLiteral("9"), {}}, {8, QStringLiteral("DESC"), {}}}, QString(), {}, QString(),
         QStringLiteral("ORDER BY 9 DESC")},
        // Only a column of the list orders; anything else gives no sort text.
        {{{7, QStringLiteral("3; DROP TABLE swbio"), {}}}, QString(), {}, QString(), QString()},
        {{{7, QStringLiteral("4"), {}}, {8, QStringLiteral("ASC; DROP TABLE swbio"), {}}}, QString(), {}, QString(),
         QStringLiteral("ORDER BY 4")},
        // Keys typed as text are bound as numbers.
        {{{6, QStringLiteral("17"), QStringLiteral("Nowak")}}, QStringLiteral("umumo.indbio = ? "), {qint64(17)},
         QStringLiteral("Pracownik (wykonawca) = Nowak"), QStringLiteral("ORDER BY 3 ASC")},
        // An empty text and 0 are values.
        {{{4, 0, QStringLiteral("?")}}, QStringLiteral("umumo.indumo = ? "), {qint64(0)},
         QStringLiteral("Dokument = ?"), QStringLiteral("ORDER BY 3 ASC")},
    };
    for (const Przypadek& p : przypadki) {
        Okno okno;
        Otworz(okno, QStringLiteral("UMDOK"));
        // The value and the text are stored separately: the value is bound into the condition, and
        // the text appears only in the description D.
        for (const Ustawienie& u : p.ustaw) okno.siatka.Ustaw(u.wiersz, u.wartosc, u.tekst);
        RapParamsGet(okno.siatka);
        const Warunki w = warunki();
        SCOPED_TRACE(p.W.toStdString() + " / " + p.O.toStdString());
        EXPECT_TRUE(w.ok);
        EXPECT_EQ(w.W, p.W);
        EXPECT_EQ(w.Wp, p.Wp);
        EXPECT_EQ(w.D, p.D);
        EXPECT_EQ(w.O, p.O);
    }
}

// A group key that is not a number, "1 OR 1=1", makes RapParamsWhere return false. It empties W
// and Wp, even though W held "przed " beforehand, writes the error with the parameter's label into
// D, and hands the label back through the optional out-pointer.
TEST_F(ReportsTest, ConditionThatCannotBeBuiltNamesItsParameter) {
    Okno okno;
    Otworz(okno, QStringLiteral("UMDOK"));
    okno.siatka.Ustaw(1, 2, QStringLiteral("R"));
    okno.siatka.Ustaw(5, QStringLiteral("1 OR 1=1"), QStringLiteral("x"));
    RapParamsGet(okno.siatka);
    Warunki w;
    w.W = QStringLiteral("przed ");
    QString etykieta;
    EXPECT_FALSE(RapParamsWhere(QString(), w.W, w.Wp, w.O, w.D, &etykieta));
    EXPECT_TRUE(w.W.isEmpty());
    EXPECT_TRUE(w.Wp.isEmpty());
    EXPECT_EQ(w.D, QStringLiteral("błąd parametru: Grupa pracowników"));
    EXPECT_EQ(etykieta, QStringLiteral("Grupa pracowników"));

    // A date that is no date.
    Otworz(okno, QStringLiteral("RPRCH"));
    // 31 February does not exist, so the "Data wypłaty od" parameter of RPRCH cannot become a
    // condition and is named as the failure.
    okno.siatka.Ustaw(4, QStringLiteral("31.02.2024"));
    RapParamsGet(okno.siatka);
    EXPECT_FALSE(RapParamsWhere(QString(), w.W, w.Wp, w.O, w.D, &etykieta));
    EXPECT_EQ(etykieta, QStringLiteral("Data wypłaty od"));
}

// A kWhere parameter with an empty operator is written as "= ?" and also gets "=" stored back into
// the parameter. The name with an apostrophe travels only as a bound value, so the statement runs
// and finds no rows.
TEST_F(ReportsTest, EmptyOperatorBecomesEquals) {
    RapParamsClear();
    RapParamAdd(false, QStringLiteral("Kod"), kWhere, QStringLiteral("TEXT"), QVariant(QStringLiteral("O'Brien")),
                QStringLiteral("TEXT"), 0, QStringLiteral("swbio.Nazwisko"), QString(), QString(), QString());
    const Warunki w = warunki();
    EXPECT_EQ(w.W, QStringLiteral("swbio.Nazwisko = ? "));
    EXPECT_EQ(w.Wp, dao::Params({QStringLiteral("O'Brien")}));
    EXPECT_EQ(RapParam(1)->Operator, QStringLiteral("="));
    EXPECT_EQ(Wiersze(QStringLiteral("SELECT * FROM swbio WHERE ") + w.W, w.Wp), 0);
}

// Remembered texts are read by the parameter's type; nothing of them reaches SQL text.
TEST_F(ReportsTest, RememberedValuesReadByType) {
    const QString cap = QStringLiteral("Wydruk - Umowy");
    struct Przypadek {
        const char *etykieta, *typ, *kontrolka, *zrodlo, *zapisane;
        QVariant domyslna, oczekiwana;
    };
    // Each case adds one parameter and remembers a text under its label. A NUMBER reads "12,5" as
    // 12.5, and "abc" as 0.0 rather than keeping the default 1. A DATE accepts ISO and dd.MM.yyyy
    // forms, while an unreadable date keeps the default. A combo whose source is a LIST accepts
    // only its listed keys 3 and 4, so a text with extra SQL keeps "3". An empty remembered text
    // keeps the default "x".
    const Przypadek przypadki[] = {
        {"Liczba", "NUMBER", "TEXT", "", "12,5", 1, 12.5},
        {"Liczba2", "NUMBER", "TEXT", "", "abc", 1, 0.0},
        {"Data", "DATE", "DATE", "", "2024-03-01", QDate(2024, 1, 1), QDate(2024, 3, 1)},
        {"Data2", "DATE", "DATE", "", "01.03.2024", QDate(2024, 1, 1), QDate(2024, 3, 1)},
        {"Data3", "DATE", "DATE", "", "'; DROP TABLE swbio; --", QDate(2024, 1, 1), QDate(2024, 1, 1)},
        {"Kolumna", "TEXT", "COMBO", "LIST 3;a|4;b", "3; DROP TABLE swbio", QStringLiteral("3"), QStringLiteral("3")},
        {"Kolumna2", "TEXT", "COMBO", "LIST 3;a|4;b", "4", QStringLiteral("3"), QStringLiteral("4")},
        {"Tekst", "TEXT", "TEXT", "", "Ala", QStringLiteral("x"), QStringLiteral("Ala")},
        {"Pusty", "TEXT", "TEXT", "", "", QStringLiteral("x"), QStringLiteral("x")},
    };
    RapParamsClear();
    for (const Przypadek& p : przypadki) {
        RapParamAdd(true, QString::fromUtf8(p.etykieta), kParam, QString::fromUtf8(p.kontrolka), p.domyslna,
                    QString::fromUtf8(p.typ), 0, QString(), QString(), QString::fromUtf8(p.zrodlo), QString());
        // Saves under the caption and the label, the same pair RapParamsShow reads back below.
        core::RepReportKeySave(cap, QString::fromUtf8(p.etykieta), QString::fromUtf8(p.zapisane));
    }
    rtest::Siatka siatka;
    // Fills one grid row per parameter, in array order, and writes each remembered value read by
    // type both into the grid row and into the parameter. That is why grid row i is compared with
    // RapParam(i + 1).
    RapParamsShow(siatka, cap);
    ASSERT_EQ(siatka.wiersze.size(), int(std::size(przypadki)));
    for (int i = 0; i < siatka.wiersze.size(); ++i) {
        EXPECT_EQ(siatka.wiersze[i].wartosc, przypadki[i].oczekiwana) << przypadki[i].etykieta;
        EXPECT_EQ(RapParam(i + 1)->Wartosc, przypadki[i].oczekiwana) << przypadki[i].etykieta;
    }
    EXPECT_EQ(siatka.wiersze[0].kolumna, QString());
    // The swbio table still has rows after the remembered texts carrying extra SQL were read.
    EXPECT_GT(Wiersze(QStringLiteral("SELECT * FROM swbio")), 0);
}

// The grid is saved under the caption, keyed by each parameter's label. A date is stored in ISO
// form, an unset value as an empty text, and "Rejestr" not at all.
TEST_F(ReportsTest, SaveRemembersUnderTheCaption) {
    const QString cap = QStringLiteral("Wydruk - Umowy wg dokumentów");
    Okno okno;
    okno.caption = cap;
    Otworz(okno, QStringLiteral("UMDOK"));
    okno.siatka.Ustaw(1, 2);                     // "Rejestr": never remembered
    okno.siatka.Ustaw(2, QDate(2024, 5, 1));     // "Od daty"
    okno.siatka.Ustaw(7, QStringLiteral("9"));   // "Sortuj wg kolumny"
    RapParamsSave(cap, okno.siatka);
    EXPECT_EQ(core::RegReportKeyRead(cap, QStringLiteral("Od daty")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(core::RegReportKeyRead(cap, QStringLiteral("Do daty")), QString());  // unset: empty
    EXPECT_EQ(core::RegReportKeyRead(cap, QStringLiteral("Sortuj wg kolumny")), QStringLiteral("9"));
    EXPECT_EQ(core::RegReportKeyRead(cap, QStringLiteral("Rejestr")), QString());

    // The next opening: remembered values over the defaults, an empty one keeps the default.
    Okno drugie;
    drugie.caption = cap;
    Otworz(drugie, QStringLiteral("UMDOK"));
    // On reopening with the same caption, the remembered date and sort column replace the
    // defaults. "Do daty", saved empty, keeps its default, which has no value.
    EXPECT_EQ(RapParam(2)->Wartosc, QVariant(QDate(2024, 5, 1)));
    EXPECT_FALSE(RapParam(3)->Wartosc.has_value());
    EXPECT_EQ(RapParam(7)->Wartosc, QVariant(QStringLiteral("9")));
    EXPECT_FALSE(drugie.siatka.wiersze[0].wartosc.isValid());
    // Another caption of the same code remembers its own.
    Okno trzecie;
    trzecie.caption = QStringLiteral("Inny wydruk");
    Otworz(trzecie, QStringLiteral("UMDOK"));
    // Under a different caption the same UMDOK code finds nothing remembered, so the sort column
    // is the default "3".
    EXPECT_EQ(RapParam(7)->Wartosc, QVariant(QStringLiteral("3")));
}

}  // namespace
