// "Umowa": the contract form. The contract list opens it for a new contract or a correction
// (PoprawUMUMO); the contractor picker hands it the contractor (WpiszSWBIO), the contract picker a
// contract to copy (WpiszUMUMO). Its caption carries the mode; the save is contracts::ZapiszUmowe,
// after which the list is told and the form closes. One shared instance.
#pragma once

#include "contracts/umowa.h"
#include "lists/recordform.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace controls {
class QorCombo;
class QorDate;
class QorNumber;
class QorRichText;
}

class dokUMUMO : public QDialog, public lists::PickerCallback {
    Q_OBJECT

public:
    explicit dokUMUMO(QWidget* parent = nullptr);
    ~dokUMUMO() override;

    // The loaded form, else a new one owned by `owner`.
    static dokUMUMO* Zaladuj(QWidget* owner);

    // The window told after a save (the contract list).
    QPointer<QObject> KarParent;

    void WpiszSWBIO(qint32 indbio) override;
    bool WpiszUMUMO(const lists::KluczDokumentu& umowa, const QString& opcja) override;
    // Loads a stored contract of the current register for correction.
    void PoprawUMUMO(const lists::KluczDokumentu& umowa);
    Q_INVOKABLE void RejestrChange();

    // The save; true when the contract was written (the form is then an empty new contract).
    bool ZapiszDokument();
    // The template filled from the form and the database.
    QString SzablonWypelnij(const QString& szablon) const;

    void DokumentNowy();
    void DokumentCzysc();
    void NumerUstaw();
    void RejestrDomyslne();

    // The form's values as the save and the text take them.
    contracts::PolaUmowy Pola() const;
    bool DokZmieniony() const { return dokZmieniony_; }
    QString NumerPoprzedni() const { return numerPoprzedni_; }
    qint32 Biorca() const { return indbio_; }

    // The opener's last step: modeless over `owner`, in the normal window state.
    void Pokaz(QWidget* owner);

    // Reactions the tests drive as the user would.
    void txtData_LostFocus();
    void txtDataod_LostFocus();
    void cmdWpiszBiorce_Click();
    void cmdWczytaj_Click();
    void cmdEdytTresc_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zbuduj();
    void polacz();
    void zaladuj();
    void regeneruj(bool zglos);
    void regulaTerminu();
    void okres(bool koniec);
    void formaPlatnosci();
    void dniWypelnij();
    // The form's lists (definitions, payment forms, payment days): throws what the read throws.
    void listy();
    // False, after a message, for a row that cannot be shown to be edited.
    bool wczytaj(const lists::KluczDokumentu& umowa, bool korekta);
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    void biorcaPokaz();
    // Holds edits the user may still save.
    bool zmieniony();

    controls::QorCombo* cmbInddok = nullptr;
    QLineEdit* txtNumer = nullptr;
    controls::QorDate* txtData = nullptr;
    QPlainTextEdit* txtBiorca = nullptr;
    QPushButton* cmdWpiszBiorce = nullptr;
    QTabWidget* tabDok = nullptr;
    QPlainTextEdit* txtPrzedmiot = nullptr;
    controls::QorDate* txtDataod = nullptr;
    controls::QorDate* txtDatado = nullptr;
    controls::QorNumber* txtDni = nullptr;
    controls::QorNumber* txtWartBrutto = nullptr;
    controls::QorCombo* cmbIndfpl = nullptr;
    QComboBox* cmbDni = nullptr;
    QComboBox* cmbTerplat = nullptr;
    QPlainTextEdit* txtObowiazki = nullptr;
    QRadioButton* opStandard = nullptr;
    QRadioButton* opEdycja = nullptr;
    QPushButton* cmdEdytTresc = nullptr;
    controls::QorRichText* txtUmoTresc = nullptr;
    QPlainTextEdit* txtUwagi = nullptr;
    QPushButton* cmdZamknij = nullptr;
    QPushButton* cmdZapisz = nullptr;
    QCheckBox* cbDrukuj = nullptr;
    QPushButton* cmdWczytaj = nullptr;

    QString numerPoprzedni_;
    qint32 rejestrPoprzedni_ = 0;
    std::optional<definitions::WersjaDokumentu> wersjaPoprzednia_;  // the stored row as loaded
    qint32 indbio_ = 0;
    QString nazbio_, adrbio_;
    bool dokZmieniony_ = false;
    QVariant fplPokazana_;   // the payment form whose terms the form shows
    bool fplWraca_ = false;  // the payment form put back after its read failed
    bool odczytany_ = true;  // its lists were read when it was made
    bool wlasne_ = false;  // values set by the form itself: no changed mark from the text boxes
    QPointer<QWidget> slownik_;
};
