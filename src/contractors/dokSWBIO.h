// "Pracownik (Wykonawca)": the contractor form. The contractor list and the picker share one
// instance: they set its KarParent, its mode (tag "Nowy" or "Popraw") and write the contractor's
// number into the key box txtIndbio, which reads it; after a save the form tells KarParent.
#pragma once

#include <QHash>

#include "contractors/swbio.h"
#include "lists/recordform.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

namespace dao {
class Database;
}

namespace Ui {
class dokSWBIO;
}

class dokSWBIO : public QDialog, public lists::RecordForm {
    Q_OBJECT

public:
    explicit dokSWBIO(QWidget* parent = nullptr);
    ~dokSWBIO() override;

    // The form an opener works with: the loaded one (also one hidden since its last use), else a
    // new one owned by `owner`.
    static dokSWBIO* Znajdz();
    static dokSWBIO* Zaladuj(QWidget* owner);

    QString Tag() const;
    void setTag(const QString& tag);

    Q_INVOKABLE void KarOdczyt(const QString& opcja) override;
    Q_INVOKABLE bool KarZapisz(const QString& opcja) override;
    Q_INVOKABLE void BaseChange() override;

    // What the openers do last: shown modeless over `owner`, in the normal window state.
    void Pokaz(QWidget* owner);
    // The opener's write of the key box: a contractor's number, or the empty text for a new one.
    // A change of the text reads.
    void UstawKlucz(const QString& text);
    // The contractor the key box names (0 for none or a new one).
    qint32 Klucz() const;
    // Unsaved edits, as the closing question sees them.
    bool Zmieniony();

    Ui::dokSWBIO* controls() const { return ui.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void cmdZapisz_Click();
    void cmdAnuluj_Click();
    void txtIndbio_Change();
    void txtPESEL_LostFocus();
    void txtEmail_ButtonClick();
    void cmbUrzad_KeyDown(int key);
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    // The key box written by the form itself, which starts no read.
    void kluczWlasny(const QString& text);
    void wypelnij(const contractors::Wiersz& w);
    contractors::Wiersz pola() const;
    QString tagBledu(const char* procedura) const;
    // Asks about unsaved changes; true when the caller may go on (saved, or not to be saved).
    bool pytanieZapisu();
    void slowniki();
    // The contractor could not be read (the user was told): emptied and hidden.
    void nieodczytany();

    std::unique_ptr<Ui::dokSWBIO> ui;
    bool wlasnyZapis_ = false;  // the own-write guard of the key box
    bool bezPytania_ = false;   // closing after a database switch: nothing is saved
    bool odczytany_ = true;     // the last read of the key box found the file readable
    std::weak_ptr<dao::Database> baza_;
    std::optional<contractors::Wiersz> wczytany_;  // the stored row as last read, for the save's check
    // Columns of that row whose stored values could not be read (with their texts): shown as such
    // and kept as stored by a save until the user sets them.
    QHash<QString, QString> nieczytelne_;
    QPointer<QWidget> slownik_;
};
