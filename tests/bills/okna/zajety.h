// The windows a user writes from, each made ready for its write, while another user's long
// operation may hold the file (zajety_test.cpp).
#pragma once

#include "oknoglowne.h"

#include "core/database.h"
#include "platform/dao/busy.h"

#include "support/dlugaoperacja.h"

#include <functional>
#include <optional>

namespace billtest {

// How the other user holds the file: writing (the user's write queues behind it), or whole, in the
// middle of its commit (even the reads before the write find it busy).
enum class Trzyma { Zapis, Calosc };

class ZajetyZapisTest;

struct Zapis {
    const char* nazwa;
    // The window the write is started from, ready for it.
    std::function<QWidget*(ZajetyZapisTest&)> okno;
    // The write as the user starts it, the questions before it answered.
    std::function<void(ZajetyZapisTest&, QWidget*)> zapisz;
    const char* stan;  // a query whose answer the write changes
    // Where the window writes what the user typed into it: what it shows of that (kept as typed
    // after the failed write), and what `stan` answers once the retry has stored exactly that.
    std::function<QString(QWidget*)> wpisane = nullptr;
    const char* zapisane = nullptr;
};

// Every write with each way of holding the file.
struct ZapisZajety {
    Zapis zapis;
    Trzyma trzyma;
};

void PrintTo(const ZapisZajety& z, std::ostream* os);

class ZajetyZapisTest : public OknoGlowneTest, public ::testing::WithParamInterface<ZapisZajety> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool zajmij(Trzyma jak);
    void zwolnij() { inny_.reset(); }

public:
    // A list of the main window's menu, its current row on the one whose `pole` is `wartosc`.
    template <class Lista>
    QWidget* lista(const char* polecenie, const QString& pole, const dao::Value& wartosc) {
        mainwindow::Run(QString::fromLatin1(polecenie));
        auto* l = qobject_cast<Lista*>(main_->activeChild());
        if (!l) return nullptr;
        l->grid()->SetCurrentRow(l->DataSource()->FindFirst(pole, wartosc));
        return l;
    }
    // A dialog the program shows modally, shown over the main window for the test to click.
    template <class Okno>
    Okno* dialog() {
        auto* d = new Okno(main_.get());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        return d;
    }
    QWidget* formaPlatnosci();                 // a new payment form typed in its dictionary
    QWidget* zapisanaFormaPlatnosci();         // the same, saved: the dictionary shows it
    QWidget* zleceniobiorca();                 // a new contractor typed in his form
    QWidget* zleceniobiorcaBezUmow();          // a saved one without contracts, current in the list
    QWidget* rachunek();                       // "Rachunek do umowy", its amount typed
    QWidget* zamkniecieZamknietego();          // month closing with March 2019 closed
    QWidget* parametryUmow();                  // a new limit typed
    QWidget* parametryRejestru();              // a new name typed
    QWidget* kreatorRejestru();                // a new register's pages filled, at "Utwórz"
    QWidget* usuwanieRejestru();               // a second register created, its deletion at "Usuń"
    QWidget* daneFirmy();                      // a phone number typed
    QWidget* dostepDoRejestrow();              // the first register made view only
    QWidget* nowyUzytkownik();                 // a new user typed
    QWidget* uzytkownikBazy();                 // the same, added: current on the first tab
    QWidget* uzytkownikPozaProgramem();        // the same, chosen among those outside the program
    QWidget* uzytkownikProgramu();             // the same, taken into the program, current there
    QWidget* stylRaportu();                    // the standard style switched
    QWidget* identyfikatorRaportu();           // an identifier typed

    void tak() { user_->queueMessage(ui::Answer::Yes); }
    // The file can be read: free, or held for writes only.
    bool czytelny() const { return !inny_ || trzyma_ == Trzyma::Zapis; }
    static void kliknij(QWidget* w, const char* przycisk) {
        w->findChild<QPushButton*>(QString::fromLatin1(przycisk))->click();
    }

private:
    std::optional<testsupport::DlugaOperacja> inny_;
    Trzyma trzyma_ = Trzyma::Zapis;
};

// What the windows that write what the user typed show of it.
QString WpisaneParametryUmow(QWidget* w);
QString WpisaneParametryRejestru(QWidget* w);
QString WpisaneDaneFirmy(QWidget* w);
QString WpisanyDostep(QWidget* w);
QString WpisanyStyl(QWidget* w);
QString WpisanyIdentyfikator(QWidget* w);

}  // namespace billtest
