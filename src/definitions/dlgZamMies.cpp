#include "definitions/dlgZamMies.h"

#include "ui_dlgZamMies.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/widgetForms.h"
#include "definitions/rejestry.h"
#include "mainwindow/selectors.h"
#include "platform/controls/qorlist.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"
#include "session/session.h"

#include <QPushButton>

#include <optional>

namespace definitions {

namespace {

const QString kTytul = QStringLiteral("Zamknięcie miesiąca");

// Fills a list with the periods; the first becomes current. Returns the first, when there is one.
const OkresZamkniecia* wypelnij(controls::QorList& lista, const QList<OkresZamkniecia>& okresy) {
    lista.Clear();
    for (const OkresZamkniecia& o : okresy) lista.AddEntry(o.wartosc, o.tekst);
    if (okresy.isEmpty()) return nullptr;
    lista.setBlockClick(true);
    lista.setListIndex(0);
    lista.setBlockClick(false);
    return &okresy.first();
}

}  // namespace

dlgZamMies::dlgZamMies(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    Ui::dlgZamMies ui;
    ui.setupUi(this);
    lstOtwarte = ui.lstOtwarte;
    lstZamkniete = ui.lstZamkniete;
    cmdZamknij = ui.cmdZamknij;
    cmdOtworz = ui.cmdOtworz;
    cmdOK = ui.cmdOK;
    // The OK row is drawn above the lists, but the first list takes the focus.
    lstOtwarte->setFocus();
    connect(cmdZamknij, &QPushButton::clicked, this, &dlgZamMies::cmdZamknij_Click);
    connect(cmdOtworz, &QPushButton::clicked, this, &dlgZamMies::cmdOtworz_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    odczytany_ = OkresyOdswiez();
}

bool dlgZamMies::OkresyOdswiez() {
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    QList<OkresZamkniecia> otwarte, zamkniete;
    // Both lists in one step: a busy file is waited for visibly and told plainly, and a list that
    // could not be read offers no period to close or reopen.
    const bool odczytane = core::BaseReadBeforeSave(kTytul + QStringLiteral(":OkresyOdswiez"), [&] {
        if (!db) return;
        otwarte = OkresyZamkniecia(*db, false);
        zamkniete = OkresyZamkniecia(*db, true);
    });
    if (!odczytane) {
        otwarte.clear();
        zamkniete.clear();
    }
    if (const OkresZamkniecia* o = wypelnij(*lstOtwarte, otwarte)) {
        zamknijMiesiac_ = o->miesiac;
        zamknijRok_ = o->rok;
        cmdZamknij->setText(QStringLiteral("&Zamknij ") + o->wartosc + QStringLiteral(" ->"));
        cmdZamknij->setEnabled(true);
    } else {
        zamknijMiesiac_ = zamknijRok_ = 0;
        cmdZamknij->setText(QStringLiteral("&Zamknij"));
        cmdZamknij->setEnabled(false);
    }
    if (const OkresZamkniecia* o = wypelnij(*lstZamkniete, zamkniete)) {
        otworzMiesiac_ = o->miesiac;
        otworzRok_ = o->rok;
        cmdOtworz->setText(QStringLiteral("<- &Otwórz ") + o->wartosc);
        cmdOtworz->setEnabled(true);
    } else {
        otworzMiesiac_ = otworzRok_ = 0;
        cmdOtworz->setText(QStringLiteral("&Otwórz"));
        cmdOtworz->setEnabled(false);
    }
    if (!session::WidokUprawnien(session::MozeEdytowacKazdyRejestr)) {
        cmdZamknij->setEnabled(false);
        cmdOtworz->setEnabled(false);
    }
    return odczytane;
}

void dlgZamMies::wykonaj(bool zamknij) {
    // The write's reads and the write; what is read after it is a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    const int miesiac = zamknij ? zamknijMiesiac_ : otworzMiesiac_;
    const int rok = zamknij ? zamknijRok_ : otworzRok_;
    if (!db || rok == 0) return;
    // Closing or reopening a month changes the documents of every register.
    if (!session::SprawdzKazdyRejestr(miesiac, rok)) return;
    bool zmieniony = false;
    try {
        core::WaitCursor busy;
        zmieniony = MiesiacZamknij(*db, miesiac, rok, zamknij);
    } catch (const std::exception& e) {
        core::ErrorShowSave(kTytul + (zamknij ? QStringLiteral(":Zamknij") : QStringLiteral(":Otworz")), e);
        return;
    }
    if (!zmieniony) {
        ui::MsgBox(session::kObceDokumenty, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
        return;
    }
    przedZapisem.reset();
    const core::ReadStep odczyt;  // a busy file met there told once, as a read
    OkresyOdswiez();
    mainwindow::RejestrChangeAll();
}

void dlgZamMies::cmdZamknij_Click() { wykonaj(true); }
void dlgZamMies::cmdOtworz_Click() { wykonaj(false); }

dlgZamMies* DlgZamMiesOtworz() {
    core::WaitCursor busy;
    auto* d = new dlgZamMies(qobject_cast<QWidget*>(core::MdiWindow()));
    if (d->Odczytany()) return d;
    delete d;
    return nullptr;
}

void DlgZamMiesPokaz() {
    dlgZamMies* d = DlgZamMiesOtworz();
    if (!d) return;
    d->exec();
    delete d;
}

}  // namespace definitions
