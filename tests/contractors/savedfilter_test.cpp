// Saved filters on the contractor list: conditions on its columns (joined names, the group, dates,
// yes/no) read from the store and applied as bound values; the picker shares the list's filters.
#include "listfixture.h"

#include "lists/conditions.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/widgetGrid.h"

namespace ctest {
namespace {

using ContractorSavedFilter = ContractorListTest;

TEST_F(ContractorSavedFilter, ConditionsOnTheListsColumnsFilterTheContractors) {
    karSWBIO* w = Lista();
    const QList<lists::KolumnaFiltru> kolumny = lists::KolumnyOkna(*w);
    ASSERT_EQ(kolumny.size(), 20);
    const QStringList wszyscy = Nazwiska(w);
    auto kolumna = [&](int i) { return w->grid()->ColumnCaption(i); };
    const struct {
        int kolumna;
        const char* op;
        QString wartosc;
        int ile;  // -1: every contractor; -2: counted below
    } cases[] = {
        {5, "LIKE", QStringLiteral("'*anna*'"), int(wszyscy.filter(QStringLiteral("anna"), Qt::CaseInsensitive).size())},
        {5, "NOT LIKE", QStringLiteral("'*anna*'"), int(wszyscy.size() - wszyscy.filter(QStringLiteral("anna"), Qt::CaseInsensitive).size())},
        {5, "=", QStringLiteral("'Kowalska Anna'"), 1},
        {1, "=", QStringLiteral("True"), -2},
        {0, ">", QStringLiteral("0"), -1},
        {2, "Is Not Null", QString(), -1},
        {14, "Is Null", QString(), -2},
        {14, "<", QStringLiteral("DateValue('1.1.2100')"), -2},
        {14, "< Date()", QString(), -2},
    };
    int dataurPusta = -1, dataurPrzed2100 = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(kolumna(c.kolumna).toStdString() + " " + c.op);
        const lists::WarunekFiltra wf{kolumna(c.kolumna), kolumny[c.kolumna].wyrazenie, QString::fromLatin1(c.op),
                                      lists::OperatorOpis(QString::fromLatin1(c.op)), c.wartosc, QStringLiteral("And")};
        ASSERT_TRUE(lists::ZapiszFiltr(w->RegSection(), QStringLiteral("próba"), {wf}));
        // The picker's section differs in letter case only: the same filters.
        EXPECT_EQ(lists::NazwyFiltrow(QStringLiteral("Pracownicy (wykonawcy)")), QStringList{QStringLiteral("próba")});
        ASSERT_TRUE(lists::ZastosujFiltr(w, QStringLiteral("próba")));
        if (c.ile >= 0) EXPECT_EQ(Nazwiska(w).size(), c.ile);
        else if (c.ile == -1) EXPECT_EQ(Nazwiska(w), wszyscy);
        else EXPECT_LE(Nazwiska(w).size(), wszyscy.size());
        if (c.kolumna == 14 && QLatin1String(c.op) == QLatin1String("Is Null")) dataurPusta = int(Nazwiska(w).size());
        if (c.kolumna == 14 && QLatin1String(c.op) == QLatin1String("<")) dataurPrzed2100 = int(Nazwiska(w).size());
        EXPECT_TRUE(w->FiltrOpis().startsWith(kolumna(c.kolumna)));
        w->KarRefresh(false);
    }
    // Every contractor either has a birth date (all before 2100) or has none.
    EXPECT_GT(dataurPrzed2100, 0);
    EXPECT_EQ(dataurPusta + dataurPrzed2100, wszyscy.size());
    EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace
}  // namespace ctest
