#include "contracts/widgetUmumoList.h"

#include "contracts/kartoteka.h"
#include "core/state.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyedList.h"

#include <QHeaderView>

namespace contracts {

std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data) {
    grid->setObjectName(QStringLiteral("gridUMUMO"));
    grid->setModel(data);
    grid->SetColumns(KolumnyUMUMO());
    return std::make_unique<lists::KeyedList>(grid, data, QStringLiteral("Numer"), kKluczPorzadku);
}

void CzcionkaListy(lists::DataGrid* grid) {
    const int size = core::state().RozmiarCzcionkiKartoteki.trimmed().toInt();
    if (size <= 0) return;
    QFont f = grid->font();
    f.setPointSize(size);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
    grid->viewport()->update();
}

}  // namespace contracts
