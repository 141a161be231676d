// "Użytkownicy": the users of the company database, their passwords, and their rights in this
// program (level, own documents only, access to each register).
#pragma once

#include "databases/uzytkownicy.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace controls {
class QorCombo;
class QorList;
}  // namespace controls

namespace Ui {
class dlgBazaUzyt;
}

namespace databases {

class dlgBazaUzyt : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaUzyt(QWidget* parent = nullptr);
    ~dlgBazaUzyt() override;

    void OdczytUzytBazy();
    bool DodajUzytBazy();
    void UsunUzytBazy();
    void Nowy();
    void Haslo();
    void WpiszUzytProg();
    void UsunUzytProg();
    void OdczytUzytProg();
    void Rejestry();
    // The users were read when the dialog opened: false (a busy file, told) leaves it nothing to
    // show or store, and it is not shown.
    bool Odczytany() const { return odczytany_; }

    QTabWidget* tabUzyt;
    controls::QorList* lstUzytBazy;
    QLineEdit* txtIndoso;
    QCheckBox* cbAktywny;
    QLineEdit* txtImie;
    QLineEdit* txtNazwisko;
    QLabel* labIndkom;
    controls::QorCombo* cmbIndkom;
    QCheckBox* cbAdmin;
    QPushButton* cmdHaslo;
    QLineEdit* txtTelefon;
    QLineEdit* txtEmail;
    QPushButton* cmdNowy;
    QPushButton* cmdUsun;
    QPushButton* cmdDodaj;
    controls::QorList* lstUzytBazy2;
    QPushButton* cmdWpiszUrz;
    QPushButton* cmdUsunUrz;
    controls::QorList* lstUzytProg;
    controls::QorCombo* cmbUpraw;
    QCheckBox* cbWlasne;
    QPushButton* cmdRejestry;
    QPushButton* cmdZamknij;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void WlasneUstaw();
    void ZapiszUpraw();
    void zapisanePokaz();
    void zmiana();
    void nieczytelnePokaz(const Uzytkownik& u);
    bool administratorProgramu() const;
    // The user chosen could not be read (or is gone): the fields empty and locked, nothing to
    // save, delete or set a password for until one is read.
    void nieczytany();
    void zablokuj(bool zablokowany);
    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<Ui::dlgBazaUzyt> ui;
    bool ladowanie_ = false;
    bool nowy_ = false;
    bool odczytany_ = false;
    bool zablokowany_ = false;
    // The chosen program user's level and switch as the file holds them (none when they could not
    // be read: then neither is shown nor stored).
    std::optional<QString> poziomZapisany_;
    bool wlasneZapisane_ = false;
    // The shown user's switches stored as the dialog could not read them, that the user has not set
    // since (column, text as stored); and the user they were last told for.
    QHash<QString, QString> nieczytelne_;
    QString nieczytelneOznajmione_;
};

// The menu command "&Użytkownicy": the dialog modal over the main window, then the logged user
// applied again so that changes of his own rights act at once.
void DlgBazaUzytPokaz();

}  // namespace databases
