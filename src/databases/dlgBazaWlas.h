// "Właściwości bazy": the open database's name, size, place and programs, its archive mode and
// password, and its compact and backup settings with both operations at hand.
#pragma once

#include "databases/bazawlas.h"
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
}

namespace Ui {
class dlgBazaWlas;
}

namespace databases {

class dlgBazaWlas : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaWlas(QWidget* parent = nullptr);
    ~dlgBazaWlas() override;

    void OdczytHasla();
    // The compact and backup settings into the panel; false when they could not be read (told).
    bool OdczytParametry();
    // Everything the dialog may store was read when it opened: false and it is not shown.
    bool Odczytany() const { return odczytany_; }
    // Stores the panel's settings; false (told) when the store kept none.
    bool ZapiszParametry();
    bool ZmianaTrybu();
    void HasloZmiana();
    // "Defragmentuj..." and "Kopiuj bazę...": the other windows closed first (asked), the database
    // closed, the operation run and the database opened again.
    void Konserwacja(bool kopia);
    void ZmienNazwe();

    QTabWidget* tabBazaWlas;
    QLineEdit* txtNazwaBazy;
    QPushButton* cmdZmienNazwe;
    QListWidget* lstProgramy;
    QLineEdit* txtRozBazy;
    QLineEdit* txtRozWolne;
    QLineEdit* txtSciezkaBazy;
    QCheckBox* cbTylkoOdczyt;
    QLabel* labHasloJest;
    QLabel* labHasloBrak;
    QPushButton* cmdHaslo;
    PanelBazy panel;  // the compact and backup settings
    QPushButton* cmdKopiuj;
    QPushButton* cmbDefrag;
    QPushButton* cmbOk;
    QPushButton* cbAnuluj;

private:
    // Closes every other window after asking `pytanie`; false when the user said No or one
    // refused to close.
    bool zamknijInne(const QString& pytanie, const QString& tytul);
    BazaWpis* wpis() const;
    std::unique_ptr<Ui::dlgBazaWlas> ui;
    bool zaladowany_ = false;
    bool odczytany_ = false;
};

// The menu command "&Właściwości": a fresh dialog, modal over the main window.
void DlgBazaWlasPokaz();

}  // namespace databases
