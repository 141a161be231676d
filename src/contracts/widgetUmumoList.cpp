/*
 * Builds the contract grid over a list model with its columns and keys its rows by Numer. It also
 * checks, through KeyedList::Jest, whether the current row's contract is still in a register,
 * using the session's database.
 */
#include "contracts/widgetUmumoList.h"

#include "contracts/kartoteka.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyedList.h"
#include "session/session.h"

namespace contracts {

std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data) {
    grid->setObjectName(QStringLiteral("gridUMUMO"));
    grid->setModel(data);
    grid->SetColumns(KolumnyUMUMO());
    return std::make_unique<lists::KeyedList>(grid, data, QStringLiteral("Numer"), kKluczPorzadku);
}

bool UmowaJest(lists::KeyedList& wiersze, qint32 indrum, QObject* okno, const std::function<void()>& refresh) {
    const auto jest = [indrum](const dao::Value& numer) {
        const auto& db = session::state().BazaDanych;
        // A missing session database is raised as a DAO error rather than dereferenced.
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        return definitions::NumerZajety(*db, definitions::kUmowy, indrum, numer.toString());
    };
    return wiersze.Jest(jest, kUmowaUsunieta, okno, refresh);
}

}  // namespace contracts
