// "Okresy obliczeniowe": the calculation periods (table dboko), keyed by month and year typed in a
// new entry and named in lists by the period text month.year. "&Nowy" proposes the month after the
// newest period. A rights level holding "D" leaves this dictionary editable.
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloDBOKO;
}

class sloDBOKO : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloDBOKO(QWidget* parent = nullptr);
    ~sloDBOKO() override;

    static lists::SlownikOpis Opis();
    // The Polish name of a month 1..12; empty for any other number.
    static QString MiesiacNazwa(int miesiac);

    // Fills month, year and name with the period after the newest one; an empty table (or a failed
    // read) leaves the fields as they are.
    void OkresNastepny();

    Ui::sloDBOKO* controls() const { return ui.get(); }

protected:
    void NowyWpisPropozycja() override { OkresNastepny(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::sloDBOKO> ui;
};
