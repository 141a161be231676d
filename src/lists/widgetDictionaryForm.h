// The dictionary window pattern: the table's entries in a list on the left, the chosen entry's
// fields on the right (usually in the frame "fraWlas"), and the buttons "&Nowy", "&Usuń",
// "&Zapisz", "Anuluj" and "Z&amknij". A dictionary window is a DictionaryForm built from the
// description of its table (SlownikOpis): its .ui gives the controls, under the names the
// description uses.
//
// The mode is "Właściwości" (the entry chosen is shown) or "Nowy wpis" (a new one is typed); the
// frame's caption shows it when the window has the frame. An enabled "&Zapisz" tells unsaved
// changes. The key boxes hold the key of the entry shown; key columns without a box take the
// values the window sets (UstawKluczStaly), such as the program whose entries the window keeps.
// Fields are text boxes, check boxes, the library's combo, date, number and up-down controls,
// plain and rich text boxes (a read-only rich text box is shown, never written) and option pairs.
#pragma once

#include "lists/dictionary.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

class QGroupBox;
class QPushButton;

namespace controls {
class QorList;
}

namespace lists {

class DictionaryForm : public QDialog {
    Q_OBJECT

public:
    DictionaryForm(SlownikOpis opis, QWidget* parent = nullptr);
    ~DictionaryForm() override;

    const SlownikOpis& Opis() const { return opis_; }

    // The open database changed: the table is read again; edits are dropped.
    Q_INVOKABLE virtual void BaseChange();

    // Shows the entry chosen in the list (mode "Właściwości").
    void Odczyt();
    // Stores the entry typed or changed; true when stored.
    bool Zapisz();
    // Deletes the entry shown (in "Nowy wpis" only drops the new entry).
    void Usun();
    bool NowyWpis() const;
    QString Tryb() const { return tryb_; }

    // A key column the window sets itself: its value from now on, the list read again for it and
    // the fields emptied (no entry is read).
    void UstawKluczStaly(const QString& kolumna, const dao::Value& wartosc);
    dao::Value KluczStaly(const QString& kolumna) const;

protected:
    // Called by the window's constructor once its controls exist: finds them and loads the list.
    void Ustaw();
    // Fills the fields of a new entry the window proposes (after they were emptied).
    virtual void NowyWpisPropozycja() {}
    // After each read of an entry (or of none): controls that follow others are set again.
    virtual void PoOdczycie() {}
    // Before a save: false (having told the user) stops it.
    virtual bool PrzedZapisem() { return true; }
    // Why the entry may not be deleted, found where no relation or query of the description tells.
    virtual std::optional<QString> UsuniecieOdmowa(dao::Database&, const SlownikKlucz&) { return std::nullopt; }
    // Marks the entry changed (when the user may edit it), as an edit of a field does.
    void Zmiana() { edycja(); }
    // "&Nowy": false when pending changes were not saved and nothing changed.
    bool Nowy();
    // The columns of the entry shown whose stored values could not be read (in lower case): shown
    // as unreadable and left as stored by a save until the user sets them.
    const QSet<QString>& Nieczytelne() const { return nieczytelne_; }
    // Unsaved changes: asks whether to save them; true when there were none, the user dropped them
    // or they were saved.
    bool ZmianyZalatwione();
    // Whether the user may change the entries.
    bool wolno() const;
    // The list on the entry the fields were filled from, without reading it; "Anuluj" and a
    // cancelled change of entry return to it.
    void ListaNaZrodlo(const SlownikKlucz& klucz);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Pole {
        SlownikPole opis;
        QWidget* w = nullptr;
        QWidget* w2 = nullptr;  // the second button of an option pair
    };

    void load();
    void wypelnijListe();
    // What a save or delete reads after its write is stored (the list, the entry): a read, its
    // failure told as the window's reads tell theirs (a busy file as a read, once).
    void odczytajPoZapisie(const char* opcja, const std::function<void()>& czytaj);
    // The list read as a window's read (a busy file waited for and told); false: nothing to show.
    bool listaOdczyt();
    // What could not be read: the fields empty and locked, nothing to add, delete or save.
    void nieczytelny();
    void lista_Click();
    void cmdAnuluj_Click();
    void edycja();
    void polacz(QWidget* w);
    // No edits pending: nothing to save and nothing for "Anuluj" to drop.
    void bezZmian();
    bool sprawdzUprawnienia();
    void ustawTryb(const QString& tryb);
    // The list on an entry without the list's click (and so without a read).
    void listaNa(const SlownikKlucz& klucz);
    // The stored values of `w` that do not read as their fields' kinds, marked: each field's label
    // and stored text.
    QList<std::pair<QString, QString>> oznaczNieczytelne(const SlownikWiersz& w);
    // Tells them, unless they were told for the entry `klucz` already.
    void zglosNieczytelne(const QList<std::pair<QString, QString>>& pozycje, const SlownikKlucz& klucz);
    // No field is marked unreadable.
    void bezNieczytelnych();
    // The user set the field of column `kolumna`: its own value is written from now on.
    void ustawionePrzezUzytkownika(const QString& kolumna);
    QString etykietaPola(const Pole& p) const;
    SlownikKlucz kluczZListy() const;
    SlownikKlucz kluczZPol() const;
    QString tag(const char* procedura) const;

    SlownikOpis opis_;
    controls::QorList* lista_ = nullptr;
    QGroupBox* rama_ = nullptr;
    QList<Pole> klucz_;  // the key columns, w = nullptr for those the window sets
    QList<Pole> pola_;
    QHash<QString, dao::Value> stale_;  // by key column in lower case
    QPushButton *cmdNowy_ = nullptr, *cmdUsun_ = nullptr, *cmdZapisz_ = nullptr, *cmdAnuluj_ = nullptr,
                *cmdZamknij_ = nullptr;
    SlownikKlucz wybrany_;  // the list's entry as last read
    std::optional<SlownikWiersz> wczytany_;  // that entry as read, for the save's check
    bool edytowane_ = false;  // the fields edited since, also by a user who may not save them
    QString tryb_;
    QHash<QString, dao::DataType> typy_;  // the table's column types, by column in lower case
    QSet<QString> nieczytelne_;
    std::optional<SlownikKlucz> zgloszony_;  // the entry whose unreadable values were told last
};

}  // namespace lists
