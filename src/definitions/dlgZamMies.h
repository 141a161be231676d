// "Zamknięcie miesiąca": closes the oldest open calculation period and reopens the latest closed
// one, for the contracts and bills of every register at once.
#pragma once

#include <QDialog>

class QPushButton;

namespace controls {
class QorList;
}

namespace definitions {

class dlgZamMies : public QDialog {
    Q_OBJECT

public:
    explicit dlgZamMies(QWidget* parent = nullptr);

    controls::QorList* lstOtwarte;
    controls::QorList* lstZamkniete;
    QPushButton* cmdZamknij;
    QPushButton* cmdOtworz;
    QPushButton* cmdOK;

    // Refills both lists and remembers the periods the two buttons act on. False when they could
    // not be read (told): the lists are empty and neither button acts.
    bool OkresyOdswiez();
    // Whether the periods were read when the dialog was made.
    bool Odczytany() const { return odczytany_; }

public slots:
    void cmdZamknij_Click();
    void cmdOtworz_Click();

private:
    void wykonaj(bool zamknij);
    int zamknijMiesiac_ = 0, zamknijRok_ = 0;
    int otworzMiesiac_ = 0, otworzRok_ = 0;
    bool odczytany_ = false;
};

// The dialog made over the main window, its periods read; nothing when they could not be (told).
dlgZamMies* DlgZamMiesOtworz();
// The menu command "Zamknięcie miesiąca...": the dialog modal over the main window.
void DlgZamMiesPokaz();

}  // namespace definitions
