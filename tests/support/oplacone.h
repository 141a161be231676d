// The contract list filtered on its paid sum ("Zapłacono" not empty): a condition on a sum, under
// which the list reads its rows without its leading table, by their places.
#pragma once

#include "contracts/kartoteka.h"
#include "lists/conditions.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/listmodel.h"
#include "lists/widgetListWindow.h"

namespace testsupport {

// The filter "Opłacone" of the contract list `okno`; the text of what it could not build, empty
// where it built it.
inline QString FiltrOplacone(lists::ListWindow& okno, lists::Filtr& filtr) {
    const QList<lists::KolumnaFiltru> kolumny = lists::KolumnyOkna(okno);
    lists::WarunekFiltra war;
    war.kolumna = QStringLiteral("Zapłacono");
    war.pole = kolumny.value(contracts::kKolZaplacono).wyrazenie;
    war.operatorPorownania = QStringLiteral("Is Not Null");
    war.operatorOpisowy = lists::OperatorOpis(war.operatorPorownania);
    war.operatorLogiczny = QStringLiteral("And");
    return lists::UtworzFiltr({war}, kolumny, QStringLiteral("Opłacone"), filtr);
}

// The contract list `okno` read again under that filter, two rows a page and one page kept, so that
// a page let go is read again by its place; its length known. False where the filter was not built.
inline bool CzytajOplacone(lists::ListWindow& okno) {
    lists::Filtr f;
    if (!FiltrOplacone(okno, f).isEmpty()) return false;
    lists::ListModel* m = okno.DataSource();
    m->SetPageSize(2);
    m->SetMaxPages(1);
    okno.KarRefresh(true, f);
    m->AwaitOrder();
    return true;
}

}  // namespace testsupport
