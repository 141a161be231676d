// "Definicje umów": the kinds of contract (table swumo) with their rates, the three switches that
// say which contributions a bill computes, the bill's print choice and the contract and bill
// templates, which the template editor writes.
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWUMO;
}

class sloSWUMO : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWUMO(QWidget* parent = nullptr);
    ~sloSWUMO() override;

    static lists::SlownikOpis Opis();
    // The field menus the template editor is given for a contract and for a bill template.
    static QString MenuUmowy();
    static QString MenuRachunku();

    // Fills the entry shown (a new one) with the definition `klucz`, as "Kopiuj..." does.
    void DefinicjaKopiuj(const dao::Value& klucz);

    Ui::sloSWUMO* controls() const { return ui.get(); }

protected:
    void PoOdczycie() override;
    void NowyWpisPropozycja() override;
    bool PrzedZapisem() override;
    std::optional<QString> UsuniecieOdmowa(dao::Database& db, const lists::SlownikKlucz& klucz) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void przelaczniki();
    void wydruk();
    void szablon(bool umowa);
    void kopiuj();

    std::unique_ptr<Ui::sloSWUMO> ui;
};
