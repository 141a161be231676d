// "Grupy pracowników (zleceniobiorców)": the contractor groups dictionary (table swgzb).
#pragma once

#include "contractors/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWGZB;
}

class sloSWGZB : public contractors::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWGZB(QWidget* parent = nullptr);
    ~sloSWGZB() override;

    static contractors::SlownikOpis Opis();

    Ui::sloSWGZB* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWGZB> ui;
};
