// "Wyróżniki księgowe": the accounting markers of one program code in the family's shared table
// swwks, keyed by the symbol typed in a new entry. The program code is this program's own ("QV")
// from every load; UstawProgram sets another one, and the caption.
#pragma once

#include "lists/widgetDictionaryForm.h"

#include <memory>

namespace Ui {
class sloSWWKS;
}

class sloSWWKS : public lists::DictionaryForm {
    Q_OBJECT

public:
    explicit sloSWWKS(QWidget* parent = nullptr);
    ~sloSWWKS() override;

    static lists::SlownikOpis Opis();
    static const QString kProgram;  // "QV"

    // Shows the markers of `pIndprg` and, when `wTitle` is not empty, takes it as the caption.
    // Unsaved changes are asked about first (Cancel changes nothing); the selected marker is then
    // read, so that "&Usuń" and "&Zapisz" act on what is shown.
    Q_INVOKABLE void UstawProgram(const QString& pIndprg, const QString& wTitle);
    // The open database changed: the markers of this program's code are read again.
    Q_INVOKABLE void BaseChange() override;

    Ui::sloSWWKS* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::sloSWWKS> ui;
};
