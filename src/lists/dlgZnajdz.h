// "Znajdź w tablicy": finds a text in one column or all of a list window, from the row after the
// current one; each hit becomes the current row and is marked, so repeated searches collect the
// hits. Not modal; it keeps searching the window it was opened for.
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class dlgZnajdz;
}

namespace lists {

class dlgZnajdz : public QDialog {
    Q_OBJECT

public:
    // `target` is the list window (see LayoutTarget).
    dlgZnajdz(QObject* target, QWidget* owner);
    ~dlgZnajdz() override;

    // "Znajdź".
    void Szukaj();
    bool Szuka() const { return szuka_; }
    QObject* Cel() const { return target_; }

    void reject() override;  // "Anuluj" and Esc: stop a running search, otherwise close

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void szukaj();

    QPointer<QObject> target_;
    bool szuka_ = false;
    bool przerwij_ = false;
    // A search that ran to the end (or was not started again from the top) leaves the position past
    // the last row, as long as the list's cursor stays where it was: the next search asks to start
    // from the top instead of searching the same rows again.
    bool poKoncu_ = false;
    int wierszKonca_ = -1;
    std::unique_ptr<Ui::dlgZnajdz> ui;
    QLineEdit* txtSzukaj_;
    QComboBox* cmbKolumna_;
    QCheckBox* cbUkryj_;
    QPushButton* cmdSzukaj_;
    QPushButton* cmdAnuluj_;
};

// The main window's "&Znajdź": opens the dialog over the first visible picker, else the active
// list window (one dialog at a time).
void ZnajdzPokaz();

}  // namespace lists
