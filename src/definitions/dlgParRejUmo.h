// "Parametry rejestru": one existing register (swrum) edited: its name, the contract definitions
// allowed in it, its numbering and the defaults a new contract of the register starts with.
#pragma once

#include "core/zmieniony.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace controls {
class QorCombo;
class QorListCheck;
}  // namespace controls

namespace definitions {

struct RejestrDane;

class dlgParRejUmo : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int NumRejestr MEMBER NumRejestr)

public:
    explicit dlgParRejUmo(QWidget* parent = nullptr);

    // The register shown; set before RejestrChange.
    int NumRejestr = 0;

    QLineEdit* txtNazwa;
    QTabWidget* tabParametry;
    controls::QorListCheck* lstDokumenty;
    QComboBox* cmbUmoRep;
    QCheckBox* chkNumAuto;
    QGroupBox* fraCiaglosc;
    QRadioButton* obMiesieczna;
    QRadioButton* obRoczna;
    controls::QorCombo* cmbNumS1;
    controls::QorCombo* cmbNumS2;
    controls::QorCombo* cmbNumS3;
    QLineEdit* txtNumPo;
    QCheckBox* chkNumEdycja;
    controls::QorCombo* cmbStartDok;
    controls::QorCombo* cmbStartfpl;
    QComboBox* cmbStartDni;
    QComboBox* cmbStartter;
    QPushButton* cmdOK;
    QPushButton* cmdAnuluj;
    QPushButton* cmdZastosuj;

    // Shows register NumRejestr; unsaved changes are dropped. A register that cannot be read
    // (told) closes the window.
    Q_INVOKABLE void RejestrChange();
    // Reads register NumRejestr with the lists it is shown by; false (told) when it could not,
    // and then the window must not be shown.
    bool Wczytaj();
    // Another database was opened: rebuilt for it, then RejestrChange.
    Q_INVOKABLE void BaseChange();
    // Writes the register shown; true when the row was written.
    bool Zapisz();

public slots:
    void cmdOK_Click();
    void cmdZastosuj_Click();

private:
    void zbuduj();
    void zmiana();
    void dokumentyZmiana();
    RejestrDane dane() const;
    bool wypelnianie_ = false;
    // The switches whose stored values could not be read, by column: kept as stored until the user
    // sets them.
    QStringList nieczytelne_;
    QString zgloszone_;  // the last message over them: not told again as the register is read back
    QString szablonOdczytany_;  // the template as the register row holds it
    std::optional<core::WierszBazy> wczytany_;  // the register row as last read or stored, for the save's check
};

// The menu command "Parametry rejestru...": the shared dialog, modeless over the main window,
// showing the current register.
void DlgParRejUmoPokaz();
// The wizard's hand-over: an open dialog is closed, register `id` is shown modal over `owner`.
void DlgParRejUmoPokazModal(qint32 id, QWidget* owner);

}  // namespace definitions
