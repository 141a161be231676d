// "Parametry programu": folders, list fonts, window size, start window, refresh and mail route of
// the program for the current user, applied at once after a save.
#pragma once

#include "databases/parpakiet.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace controls {
class QorClick;
class QorColor;
class QorCombo;
class QorUpDown;
}  // namespace controls

namespace Ui {
class dlgParPakiet;
}

namespace databases {

class dlgParPakiet : public QDialog {
    Q_OBJECT

public:
    explicit dlgParPakiet(QWidget* parent = nullptr);
    ~dlgParPakiet() override;

    // Checks, stores and applies the settings; false (the dialog stays) when a value was refused.
    bool Zapisz();
    // The settings were read when the dialog opened: false (a busy store or file, told) leaves it
    // nothing it may store, and it is not shown.
    bool Odczytany() const { return odczytany_; }

    // A folder box by its control name.
    controls::QorClick* folder(const QString& kontrolka) const { return foldery_.value(kontrolka); }

    QTabWidget* tabPar;
    QCheckBox* cbZapiszWyjscie;
    controls::QorCombo* cmbUzyt;
    controls::QorColor* kolTlo;
    QPlainTextEdit* txtPole;
    controls::QorCombo* cmbKarFontSize;
    controls::QorCombo* cmbSloFontSize;
    controls::QorCombo* cmbRozmiar;
    QCheckBox* cbInstancje;
    controls::QorCombo* cmbOkno;
    QCheckBox* cbPopraw;
    QCheckBox* cbNieZamykaj;
    QCheckBox* cbAutoRefresh;
    controls::QorUpDown* txtAutoRefresh;
    controls::QorCombo* cmbPoczta;
    QPushButton* cmdOk;
    QPushButton* cmdZamknij;
    QPushButton* cmdZastosuj;

private:
    void zmiana();
    // The settings as stored; false when they could not be read (nothing is shown).
    bool pokaz();
    void podglad();
    void przegladaj(const FolderProgramu& f);
    ParametryProgramu wartosci() const;

    std::unique_ptr<Ui::dlgParPakiet> ui;
    QHash<QString, controls::QorClick*> foldery_;
    bool odczytany_ = false;
    QString kolorNieczytelny_;     // the stored colour, when it could not be read
    bool kolorUstawiony_ = false;  // the user has set a colour since
};

// The menu command "&Parametry programu...": a fresh dialog, modal over the main window.
void DlgParPakietPokaz();

}  // namespace databases
