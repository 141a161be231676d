// The compact and backup settings of a database as the list of databases and the properties
// dialog both show them: the controls drawn in their forms, filled from and read into the settings.
#pragma once

#include "databases/bazyrejestr.h"

class QCheckBox;
class QLineEdit;
class QWidget;

namespace controls {
class QorClick;
}

namespace databases {

struct PanelBazy {
    QCheckBox* cbDefrag = nullptr;
    QLineEdit* txtDefragDni = nullptr;
    QCheckBox* cbDejragPot = nullptr;
    QLineEdit* txtDefragData = nullptr;
    QCheckBox* cbKopia = nullptr;
    QLineEdit* txtKopiadni = nullptr;
    QCheckBox* cbKopiaPot = nullptr;
    QLineEdit* txtKopiaData = nullptr;
    controls::QorClick* txtKopiaFolder = nullptr;
    QCheckBox* cbKopiadzien = nullptr;  // only in the properties dialog

    // The controls drawn in `owner`'s form, found by their names (cbKopiadzien may be missing);
    // the dates are shown disabled and the folder's button browses.
    PanelBazy() = default;
    explicit PanelBazy(QWidget* owner);

    void pokaz(const UstawieniaBazy& u) const;
    UstawieniaBazy wartosci() const;
};

}  // namespace databases
