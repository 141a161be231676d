// What the contract list and the contract picker share: the grid of the 22 contract columns with
// its keyed rows (register and number).
#pragma once

#include <QString>

#include <memory>

namespace lists {
class DataGrid;
class KeyedList;
class ListModel;
}

namespace contracts {

// The grid `gridUMUMO` over `data`, with the contract columns; its rows keyed by the number.
std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data);

}  // namespace contracts
