// "Terminy płatności": the payment terms dictionary (table swdni), keyed by the number of days typed.
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWDNI;
}

class sloSWDNI : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWDNI(QWidget* parent = nullptr);
    ~sloSWDNI() override;

    static lists::SlownikOpis Opis();

    Ui::sloSWDNI* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWDNI> ui;
};
