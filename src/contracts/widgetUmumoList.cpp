#include "contracts/widgetUmumoList.h"

#include "contracts/kartoteka.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyedList.h"

namespace contracts {

std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data) {
    grid->setObjectName(QStringLiteral("gridUMUMO"));
    grid->setModel(data);
    grid->SetColumns(KolumnyUMUMO());
    return std::make_unique<lists::KeyedList>(grid, data, QStringLiteral("Numer"), kKluczPorzadku);
}

}  // namespace contracts
