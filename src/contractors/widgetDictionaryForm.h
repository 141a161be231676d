// The dictionary window pattern: the table's entries in a list on the left, the chosen entry's
// fields in the frame "fraWlas" on the right, and the buttons "&Nowy", "&Usuń", "&Zapisz",
// "Anuluj" and "Z&amknij". A dictionary window is a DictionaryForm built from the description of
// its table (SlownikOpis): its .ui gives the controls, under the names the description uses.
//
// The frame's caption tells the mode ("Właściwości" shows the entry, "Nowy wpis" a new one being
// typed); an enabled "&Zapisz" tells unsaved changes. The key box holds the key of the entry shown.
#pragma once

#include "contractors/slownik.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace controls {
class QorList;
}

namespace contractors {

class DictionaryForm : public QDialog {
    Q_OBJECT

public:
    DictionaryForm(SlownikOpis opis, QWidget* parent = nullptr);
    ~DictionaryForm() override;

    const SlownikOpis& Opis() const { return opis_; }

    // The open database changed: the table is read again; edits in the frame are dropped.
    Q_INVOKABLE void BaseChange();

    // Shows the entry chosen in the list (the frame back to "Właściwości").
    void Odczyt();
    // Stores the frame's entry; true when stored.
    bool Zapisz();
    // Deletes the entry shown (in "Nowy wpis" only drops the new entry).
    void Usun();
    bool NowyWpis() const;

protected:
    // Called by the window's constructor once its controls exist: finds them and loads the list.
    void Ustaw();

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void load();
    void lista_Click();
    void cmdNowy_Click();
    void cmdAnuluj_Click();
    void edycja();
    bool wolno() const;
    // The list on an entry without the list's click (and so without a read).
    void listaNa(const dao::Value& klucz);
    dao::Value kluczZRamki() const;
    QString tag(const char* procedura) const;

    SlownikOpis opis_;
    controls::QorList* lista_ = nullptr;
    QGroupBox* rama_ = nullptr;
    QLineEdit* klucz_ = nullptr;
    QList<QWidget*> pola_;
    QPushButton *cmdNowy_ = nullptr, *cmdUsun_ = nullptr, *cmdZapisz_ = nullptr, *cmdAnuluj_ = nullptr,
                *cmdZamknij_ = nullptr;
    dao::Value wybrany_;  // the list's entry as last read
};

}  // namespace contractors
