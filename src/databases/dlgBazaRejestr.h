// "Podręczna lista baz": the registered databases, their active flags and their compact and backup
// settings; a database registered or its registration removed.
#pragma once

#include "databases/bazyrejestr.h"
#include "databases/widgetPanelBazy.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace controls {
class QorClick;
class QorListCheck;
}  // namespace controls

namespace Ui {
class dlgBazaRejestr;
}

namespace databases {

class dlgBazaRejestr : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaRejestr(QWidget* parent = nullptr);
    ~dlgBazaRejestr() override;

    void OdczytListy();
    // The chosen entry's settings into the panel; ones that could not be read (told) leave the
    // panel belonging to no entry, so nothing of it is stored.
    void OdczytParametry();
    // The list was read when the dialog opened: false (a busy store, told) and it is not shown.
    bool Odczytany() const { return odczytany_; }
    // Stores the panel's settings for the entry it shows; false (told) when the store kept none.
    bool ZapiszParametry();
    void OdczytProgramowBazy(const QString& path);
    QString WskazBaze();
    void Dodaj();
    void Usun();

    controls::QorListCheck* lbBazy;
    QListWidget* lstProgramy;
    QTabWidget* tabWlas;
    QLabel* labNieAktywna;
    QLineEdit* txtFolderBazy;
    QPushButton* cmdDodaj;
    QPushButton* cmdUsun;
    PanelBazy panel;  // the compact and backup settings
    QPushButton* cmdZapisz;
    QPushButton* cmdZamknij;

private:
    void klik();
    // The list back on the entry the panel shows.
    void pokazanyWybierz();
    std::unique_ptr<Ui::dlgBazaRejestr> ui;
    QList<BazaZarejestrowana> bazy_;
    QString pokazany_;  // the key the panel belongs to; empty: none
    bool odczytany_ = false;
};

// The menu command "Podręczna &lista baz": a fresh dialog, modal over the main window.
void DlgBazaRejestrPokaz();

}  // namespace databases
