// "Źródła przychodów wg PIT-11": the income sources of the PIT-11 form (table swgum), keyed by
// the number of the form's row.
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWGUM;
}

class sloSWGUM : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWGUM(QWidget* parent = nullptr);
    ~sloSWGUM() override;

    static lists::SlownikOpis Opis();

    Ui::sloSWGUM* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWGUM> ui;
};
