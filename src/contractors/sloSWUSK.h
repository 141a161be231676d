// "Urzędy skarbowe": the tax offices dictionary (table swusk), its fields on two tabs and its mode
// shown nowhere.
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWUSK;
}

class sloSWUSK : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWUSK(QWidget* parent = nullptr);
    ~sloSWUSK() override;

    static lists::SlownikOpis Opis();

    Ui::sloSWUSK* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWUSK> ui;
};
