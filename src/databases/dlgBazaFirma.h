// "Dane firmy": the company that keeps the open database, its envelope imprint and its logo.
#pragma once

#include "databases/firma.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace controls {
class QorCombo;
class QorDate;
}  // namespace controls

namespace Ui {
class dlgBazaFirma;
}

namespace databases {

class dlgBazaFirma : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaFirma(QWidget* parent = nullptr);
    ~dlgBazaFirma() override;

    // The envelope imprint from dbpar into its box; throws what the read throws.
    Q_INVOKABLE void OdczytPar();
    // The company row and the stored logo into the controls; throws what a read throws, the
    // controls as they were.
    void FirmaOdczyt();
    // The company was read when the dialog opened: false (a busy file, told) leaves it nothing
    // it may store, and it is not shown.
    bool Odczytany() const { return odczytany_; }
    // Labels, address tab and the person's fields by the person/company switch.
    void OsobaUstaw();
    // Checks and saves row, imprint and logo together; true when all were stored.
    bool Zapisz();
    // "&Wczytaj...": a picture file chosen, checked and shown; saved by the next save.
    void LogoWczytaj();
    void cmdLogoUsun_Click();

    // A text box by its control name (txtNazwa is multi-line and not among them).
    QLineEdit* pole(const QString& kontrolka) const { return pola_.value(kontrolka); }

    QTabWidget* tabDane;
    QRadioButton* obFirma;
    QRadioButton* obOsoba;
    QLabel* labNazwa;
    QPlainTextEdit* txtNazwa;
    controls::QorDate* txtDataur;
    controls::QorCombo* cmbDokRodzaj;
    controls::QorCombo* cmbIndusk;
    QLabel* picLogo;
    QPushButton* cmdLogo;
    QPushButton* cmdLogoUsun;
    QPlainTextEdit* txtSygnatura;
    QPushButton* cmdZapisz;
    QPushButton* cmdZamknij;
    QPushButton* cmdZastosuj;

private:
    void zmiana();
    void pokazLogo(const QByteArray& dane);
    void zapisanaPokaz();
    QWidget* kontrolka(const QString& nazwa) const;

    std::unique_ptr<Ui::dlgBazaFirma> ui;
    bool odczytany_ = false;
    QHash<QString, QLineEdit*> pola_;
    LogoZmiana logo_;
    // What the file held when the dialog read it.
    std::optional<Firma> zapisana_;
    // Of those stored values the dialog could not read, the ones the user has not set since.
    QHash<QString, QString> nieczytelne_;
    void ustawionePrzezUzytkownika(const QString& kolumna);
    QString sygnaturaZapisana_;
    FirmaStan wczytana_;  // the company as last read or stored, for the save's check
    QByteArray logoZapisane_;
    QPointer<QWidget> slownik_;
    bool tylkoOdczyt_ = true;
};

// The menu command "Dane &firmy": a fresh dialog, modal over the main window.
void DlgBazaFirmaPokaz();

}  // namespace databases
