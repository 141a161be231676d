// "Dostęp użytkownika do rejestrów": one user's access to each contract register.
#pragma once

#include "databases/dostep.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

namespace controls {
class QorParam;
}

namespace Ui {
class dlgBazaDostep;
}

namespace databases {

class dlgBazaDostep : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaDostep(QWidget* parent = nullptr);
    ~dlgBazaDostep() override;

    // Fills the dialog for the user `indoso` of program `indprg`; `nazoso` is the user's entry
    // text ("JK<TAB>Kowalski Jan", "AD(A)<TAB>..."), of which the name is shown. False when the
    // access could not be read (told): the dialog holds no register, nothing to store, and is not
    // to be shown.
    bool Odczyt(const QString& indprg, const QString& indoso, const QString& nazoso);
    // Stores the grid; false (the dialog stays as the user left it, for OK to try again) when it
    // was refused or failed.
    bool DostepZapisz();

    QLineEdit* txtUser;
    controls::QorParam* parDostep;
    QPushButton* cmbOk;
    QPushButton* cbAnuluj;

private:
    std::unique_ptr<Ui::dlgBazaDostep> ui;
    QString indoso_;
    core::BaseParStan stan_;  // the lists as read, for OK to find them unchanged
};

}  // namespace databases
