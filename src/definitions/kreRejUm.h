// "Kreator rejestru umów": creates a contract register step by step, hands an existing one to the
// register parameters dialog, or deletes one with all its contracts and bills.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace controls {
class QorCombo;
class QorList;
class QorListCheck;
}  // namespace controls

namespace definitions {

class kreRejUm : public QDialog {
    Q_OBJECT

public:
    explicit kreRejUm(QWidget* parent = nullptr);

    QLabel* labTytul;
    QStackedWidget* strony;
    QWidget* pboxStart;
    QWidget* pboxNowy;
    QWidget* pboxDokumenty;
    QWidget* pboxNumCiaglosc;
    QWidget* pboxNumSklad;
    QWidget* pboxVAT;
    QWidget* pboxSprawdz;
    QWidget* pboxModyfikuj;
    QWidget* pboxUsun;
    QWidget* pboxKoniec;
    QRadioButton* opNowy;
    QRadioButton* opModyfikuj;
    QRadioButton* opUsun;
    QLineEdit* txtNazwa;
    controls::QorList* lstRejestry;
    controls::QorListCheck* lstDokumenty;
    QRadioButton* obNumMiesieczna;
    QRadioButton* obNumRoczna;
    QCheckBox* cbNumAuto;
    QCheckBox* cbNumEdycja;
    controls::QorCombo* cmbNumS1;
    controls::QorCombo* cmbNumS2;
    controls::QorCombo* cmbNumS3;
    QLineEdit* txtNumPo;
    QLabel* labPrzykNum;
    QComboBox* cmbUmoRep;
    QPlainTextEdit* txtParam;
    controls::QorCombo* cmbRejestrMod;
    controls::QorCombo* cmbRejestrUsun;
    QPlainTextEdit* txtKoniec;
    QPushButton* cmdWstecz;
    QPushButton* cmdDalej;
    QPushButton* cmdAnuluj;

    // The name of the page shown ("Start", "Nowy", ..., "SprawdzUsun").
    QString Strona() const { return strona_; }
    // The register to hand to the register parameters dialog once the wizard has closed.
    std::optional<qint32> Przekazany() const { return przekazany_; }
    // The registers and document kinds were read: false (a busy file, told) and the wizard, which
    // would offer none of them, is not to be shown.
    bool Odczytany() const { return odczytany_; }

    void PrzykladNumeracji();
    void ParametrySprawdz();
    void UsunSprawdz(qint32 ile);
    bool Utworz();
    bool UsunSpRejestr(const QVariant& id);

public slots:
    void cmdDalej_Click();
    void cmdWstecz_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pokaz(const QString& strona, QWidget* panel, const QString& tytul);
    void koniec(const QString& tekst);
    bool numerySprawdz();
    void definicjePokaz();
    QString strona_;
    std::optional<qint32> przekazany_;
    QPointer<QWidget> slownik_;
    bool odczytany_ = true;
};

// The menu command "Kreator rejestru umów...": the wizard modal over the main window; "Modyfikuj"
// then opens the register parameters dialog on the register chosen.
void KreRejUmPokaz();

}  // namespace definitions
