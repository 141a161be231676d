// What the contract list and the contract picker share: a band of their filter bar, the grid of
// the 22 contract columns with its keyed rows (register and number), and the grid font.
#pragma once

#include <QString>

#include <memory>

class QPushButton;
class QWidget;

namespace lists {
class DataGrid;
class KeyedList;
class ListModel;
}

namespace contracts {

// A band box named `name` holding a label and `control` (named `controlName`) one above the other.
QWidget* Pasmo(const char* name, const QString& label, QWidget* control, const char* controlName);

// A button of the filter bar named `name` that Enter does not press.
QPushButton* Przycisk(const char* name, const QString& text);

// The grid `gridUMUMO` over `data`, with the contract columns; its rows keyed by the number.
std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data);

// The list font from "Rozmiar czcionki kartoteki" (nothing when it is not above 0).
void CzcionkaListy(lists::DataGrid* grid);

}  // namespace contracts
