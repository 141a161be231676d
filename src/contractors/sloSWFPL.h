// "Formy płatności": the payment forms dictionary (table swfpl).
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWFPL;
}

class sloSWFPL : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWFPL(QWidget* parent = nullptr);
    ~sloSWFPL() override;

    static lists::SlownikOpis Opis();

    Ui::sloSWFPL* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWFPL> ui;
};
