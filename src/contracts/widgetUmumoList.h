// What the contract list and the contract picker share: the grid of the 22 contract columns with
// its keyed rows (register and number).
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace lists {
class DataGrid;
class KeyedList;
class ListModel;
}

namespace contracts {

// The grid `gridUMUMO` over `data`, with the contract columns; its rows keyed by the number.
std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data);

// The contract of the current row of `wiersze` is still in register `indrum`; when another user
// deleted it, told over `okno` and the rows read again through `refresh` (KeyedList::Jest).
bool UmowaJest(lists::KeyedList& wiersze, qint32 indrum, QObject* okno, const std::function<void()>& refresh);

}  // namespace contracts
