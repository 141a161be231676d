// "Definicja filtra": makes or corrects one saved filter of a list window, its name and its ordered
// conditions, one condition at a time in a row of editors that follow the column's kind.
#pragma once

#include "lists/conditions.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ui {
class dlgFiltrEdycja;
}

namespace lists {

class dlgFiltrEdycja : public QDialog {
    Q_OBJECT

public:
    explicit dlgFiltrEdycja(QWidget* owner);
    ~dlgFiltrEdycja() override;

    // opcja "Nowy" (nazwa empty) or "Popraw" for the filter of that name of list window `okno`.
    // False when the filter to correct could not be read from the settings (the failure told):
    // the editor is then not shown.
    bool Odczyt(const QString& opcja, QObject* okno, const QString& nazwa);
    QString Nazwa() const;
    const QList<WarunekFiltra>& Warunki() const { return warunki_; }

    void cmdNowy_Click();
    void cmdUsun_Click();
    bool cmdDodaj_Click();  // stores the editors into the selected condition
    bool FiltrZapisz();     // OK; hides the dialog on success
    void cmdAnuluj_Click();
    void WybierzWarunek(int pozycja);  // a click on a condition line

    // The value editor shown for the column's kind.
    QLineEdit* txtWartosc() const { return txtWartosc_; }
    QLineEdit* numWartosc() const { return numWartosc_; }
    QLineEdit* datWartosc() const { return datWartosc_; }
    QComboBox* cmbWartosc() const { return cmbWartosc_; }

private:
    void ustawOperator(int kolumna);
    void wartoscEnable();
    void wartoscUstaw(int kolumna);
    bool warunekZapisz();
    void warunkiLista();
    void warunekEnable(bool enabled);
    void zmiana(bool warunek);
    bool blad(const QString& tekst, QWidget* focus = nullptr);
    RodzajKolumny rodzaj() const;

    QPointer<QObject> oknoKar_;
    QString nazwaOdczytana_, sekcja_;
    QList<WarunekFiltra> warunki_;
    QList<KolumnaFiltru> kolumny_;
    bool laduje_ = false;

    std::unique_ptr<Ui::dlgFiltrEdycja> ui;

    QLineEdit* txtNazwa_;
    QListWidget* lstWarunek_;
    QComboBox* cmbOperlog_;
    QComboBox* cmbKolumna_;
    QComboBox* cmbOperpor_;
    QLineEdit* txtWartosc_;
    QLineEdit* numWartosc_;
    QLineEdit* datWartosc_;
    QComboBox* cmbWartosc_;
    QPushButton* cmdZapisz_;
    QPushButton* cmdNowy_;
    QPushButton* cmdUsun_;
    QPushButton* cmdDodaj_;
};

}  // namespace lists
