// "Grupy pracowników (zleceniobiorców)": the contractor groups dictionary (table swgzb).
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWGZB;
}

class sloSWGZB : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWGZB(QWidget* parent = nullptr);
    ~sloSWGZB() override;

    static lists::SlownikOpis Opis();

    Ui::sloSWGZB* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWGZB> ui;
};
