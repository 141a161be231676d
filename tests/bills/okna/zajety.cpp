/*
 * Builds the window each busy-file write starts from, and reads back what those windows show of
 * what was typed. Each builder drives the program's own menus, lists and dialogs up to the moment
 * just before the write, and several build on one another, each adding a step to the window the
 * previous one left. SetUp sets up the main window, logs in an administrator, binds the register
 * selectors to the file and adds a contract that may be deleted. zajmij starts the other user's
 * operation on the same file, and zwolnij ends it; TearDown ends it before the waits are cleared
 * and the windows torn down.
 */
#include "zajety.h"

#include "contractors/dokSWBIO.h"
#include "contractors/karSWBIO.h"
#include "databases/dlgBazaDostep.h"
#include "databases/dlgBazaFirma.h"
#include "databases/dlgBazaUzyt.h"
#include "databases/login.h"
#include "definitions/dlgParRejUmo.h"
#include "definitions/dlgParUmowy.h"
#include "definitions/dlgZamMies.h"
#include "definitions/kreRejUm.h"
#include "definitions/widgetRejestr.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/controls/qorparam.h"
#include "reports/rapIdent.h"
#include "reports/rapParStyl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace billtest {

// Each parameter prints as the write's name plus how the file is held, so every instance gets a
// readable name.
void PrintTo(const ZapisZajety& z, std::ostream* os) {
    *os << z.zapis.nazwa << (z.trzyma == Trzyma::Zapis ? "_held_for_writes" : "_held_whole");
}

void ZajetyZapisTest::SetUp() {
    OknoGlowneTest::SetUp();
    core::BaseWaitInstall();  // as the program's start does
    // An administrator: the users and their rights are among the writes.
    testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"), false, true);
    // As an open does: the register selector takes the file, its refresh after a register's save too.
    main_->bindSelectors(baza());
    definitions::RejestrComboFill();
    // A contract without bills, the last of the register: one that may be deleted.
    Kontrakt k;
    // The number and date fall in March 2019, the period the main window's fixture sets.
    k.numer = QStringLiteral("2/03/2019");
    k.data = QDate(2019, 3, 10);
    Umowa(k);
}

void ZajetyZapisTest::TearDown() {
    // The hold is let go first, so nothing torn down after it still finds the file held; the wait
    // hooks are then cleared so that no later test inherits them.
    zwolnij();
    dao::DBEngine::SetOpenWait(nullptr);
    dao::DBEngine::SetWriteWait(nullptr);
    OknoGlowneTest::TearDown();
}

bool ZajetyZapisTest::zajmij(Trzyma jak) {
    // Recorded before the operation starts, so czytelny answers for this hold.
    trzyma_ = jak;
    // An immediate transaction takes the write lock and leaves reads free; an exclusive one blocks
    // reads too. emplace replaces any hold left from before.
    inny_.emplace(baza()->Name(), jak == Trzyma::Zapis ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
    // False when the other operation could not take the file, so callers assert on it.
    return inny_->trzyma();
}

QWidget* ZajetyZapisTest::formaPlatnosci() {
    mainwindow::Run(QStringLiteral("mnuSloFormyPlat"));
    QWidget* w = nullptr;
    if (!core::FormFind(QStringLiteral("sloSWFPL"), w)) return nullptr;
    // The name is typed only after Nowy, so it goes into a new entry.
    kliknij(w, "cmdNowy");
    w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Karta"));
    return w;
}

QWidget* ZajetyZapisTest::zapisanaFormaPlatnosci() {
    QWidget* w = formaPlatnosci();
    if (w) kliknij(w, "cmdZapisz");
    return w;
}

QWidget* ZajetyZapisTest::zleceniobiorca() {
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    auto* l = qobject_cast<karSWBIO*>(main_->activeChild());
    if (!l) return nullptr;
    l->cmdNowy_Click();
    // The contractor form is taken from the list, which opened it.
    dokSWBIO* f = l->Formularz();
    f->findChild<QLineEdit*>(QStringLiteral("txtNazwisko"))->setText(QStringLiteral("Zajęty"));
    f->findChild<QLineEdit*>(QStringLiteral("txtImie"))->setText(QStringLiteral("Jan"));
    // The lowest existing group index, so the contractor belongs to a group the file holds.
    f->findChild<controls::QorCombo*>(QStringLiteral("cmbGrupa"))
        ->setValue(Wartosc(QStringLiteral("SELECT MIN(Indgzb) FROM swgzb")));
    return f;
}

QWidget* ZajetyZapisTest::zleceniobiorcaBezUmow() {
    QWidget* f = zleceniobiorca();
    if (!f) return nullptr;
    kliknij(f, "cmdZapisz");
    // After the save the new contractor has the highest Indbio, so the list's current row is set
    // to him; he has no contracts yet.
    return lista<karSWBIO>("mnuSloZlec", QStringLiteral("Indbio"), Wartosc(QStringLiteral("SELECT MAX(Indbio) FROM swbio")));
}

QWidget* ZajetyZapisTest::rachunek() {
    mainwindow::Run(QStringLiteral("mnuKarUmo"));
    mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
    dokUMRCH* f = dokUMRCH::Znajdz();
    // 500 is only part of the contract's value, as in the main-window test.
    if (f) f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(500));
    return f;
}

QWidget* ZajetyZapisTest::zamkniecieZamknietego() {
    auto* d = dialog<definitions::dlgZamMies>();
    kliknij(d, "cmdZamknij");
    return d;
}

QWidget* ZajetyZapisTest::parametryUmow() {
    mainwindow::Run(QStringLiteral("mnuParUmowy"));
    QWidget* w = nullptr;
    if (!core::FormFind(QStringLiteral("dlgParUmowy"), w)) return nullptr;
    w->findChild<QLineEdit*>(QStringLiteral("txtKwota8A"))->setText(QStringLiteral("300"));
    return w;
}

QWidget* ZajetyZapisTest::parametryRejestru() {
    mainwindow::Run(QStringLiteral("mnuParRejestr"));
    QWidget* w = nullptr;
    if (!core::FormFind(QStringLiteral("dlgParRejUmo"), w)) return nullptr;
    w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Zlecenia"));
    return w;
}

QWidget* ZajetyZapisTest::kreatorRejestru() {
    auto* w = dialog<definitions::kreRejUm>();
    // Dalej leaves the first page, the name goes on the second, the first document is checked on
    // the third, and four more Dalej bring the wizard to its last page.
    w->cmdDalej_Click();
    w->txtNazwa->setText(QStringLiteral("Drugi"));
    w->cmdDalej_Click();
    w->lstDokumenty->SetChecked(0, true);
    for (int i = 0; i < 4; ++i) w->cmdDalej_Click();
    return w;
}

QWidget* ZajetyZapisTest::usuwanieRejestru() {
    auto* nowy = static_cast<definitions::kreRejUm*>(kreatorRejestru());
    // One more Dalej creates the register "Drugi", before that wizard is closed and a new one
    // opened for the deletion.
    nowy->cmdDalej_Click();
    nowy->close();
    auto* w = dialog<definitions::kreRejUm>();
    w->opUsun->setChecked(true);
    w->cmdDalej_Click();
    // The register is chosen by the index the file gave "Drugi" when it was created.
    w->cmbRejestrUsun->setValue(Wartosc(QStringLiteral("SELECT Indrum FROM swrum WHERE nazwa = 'Drugi'")));
    // The Yes is queued before the Dalej that asks for it.
    tak();
    w->cmdDalej_Click();
    return w;
}

QWidget* ZajetyZapisTest::daneFirmy() {
    auto* d = dialog<databases::dlgBazaFirma>();
    d->pole(QStringLiteral("txtTelefon"))->setText(QStringLiteral("22 123 45 67"));
    return d;
}

QWidget* ZajetyZapisTest::dostepDoRejestrow() {
    auto* d = dialog<databases::dlgBazaDostep>();
    d->Odczyt(databases::kProgramKod, QStringLiteral("AD"), QStringLiteral("AD\tAdministrator"));
    d->parDostep->setRow(1);
    d->parDostep->setValue(QStringLiteral("p"));
    return d;
}

QWidget* ZajetyZapisTest::nowyUzytkownik() {
    auto* d = dialog<databases::dlgBazaUzyt>();
    d->cmdNowy->click();
    d->txtIndoso->setText(QStringLiteral("JK"));
    d->txtNazwisko->setText(QStringLiteral("Kowalski"));
    d->txtImie->setText(QStringLiteral("Jan"));
    return d;
}

QWidget* ZajetyZapisTest::uzytkownikBazy() {
    auto* d = static_cast<databases::dlgBazaUzyt*>(nowyUzytkownik());
    // Dodaj adds the typed user; the later steps choose him by his code "JK".
    d->cmdDodaj->click();
    return d;
}

QWidget* ZajetyZapisTest::uzytkownikPozaProgramem() {
    auto* d = static_cast<databases::dlgBazaUzyt*>(uzytkownikBazy());
    d->lstUzytBazy2->setValue(QStringLiteral("JK"));
    return d;
}

QWidget* ZajetyZapisTest::uzytkownikProgramu() {
    auto* d = static_cast<databases::dlgBazaUzyt*>(uzytkownikPozaProgramem());
    d->cmdWpiszUrz->click();
    d->lstUzytProg->setValue(QStringLiteral("JK"));
    // Reads the chosen program user's data into the dialog, so the window shows him as current.
    d->OdczytUzytProg();
    return d;
}

QWidget* ZajetyZapisTest::stylRaportu() {
    auto* d = dialog<reports::rapParStyl>();
    d->findChild<QCheckBox*>(QStringLiteral("cbStandard"))->click();
    return d;
}

QWidget* ZajetyZapisTest::identyfikatorRaportu() {
    auto* d = dialog<reports::rapIdent>();
    d->OdczytIdent(QStringLiteral("Lista A"), QStringLiteral("rapA"));
    d->gridIdent()->setRow(1);
    d->gridIdent()->setText(QStringLiteral("PK-1"));
    return d;
}

namespace {

// A window's "Zastosuj" enabled: what it shows is still to be written.
QString Zmieniony(QWidget* w) {
    // A window without Zastosuj gets no suffix; when one is shown and enabled, a typed name reads,
    // for example, "Zlecenia (zmieniony)".
    const auto* zastosuj = w->findChild<QPushButton*>(QStringLiteral("cmdZastosuj"));
    return zastosuj && zastosuj->isEnabled() ? QStringLiteral(" (zmieniony)") : QString();
}

}  // namespace

QString WpisaneParametryUmow(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("txtKwota8A"))->text(); }

QString WpisaneParametryRejestru(QWidget* w) {
    return w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->text() + Zmieniony(w);
}

QString WpisaneDaneFirmy(QWidget* w) {
    return static_cast<databases::dlgBazaFirma*>(w)->pole(QStringLiteral("txtTelefon"))->text() + Zmieniony(w);
}

QString WpisanyDostep(QWidget* w) {
    auto* d = static_cast<databases::dlgBazaDostep*>(w);
    // The row is set before it is read, so the value read is the row dostepDoRejestrow changed,
    // whatever row is current.
    d->parDostep->setRow(1);
    return d->parDostep->Value().toString();
}

QString WpisanyStyl(QWidget* w) {
    // The checkbox's state stands for the style, since that is all the window shows of it.
    return w->findChild<QCheckBox*>(QStringLiteral("cbStandard"))->isChecked() ? QStringLiteral("standardowy")
                                                                                 : QStringLiteral("własny");
}

QString WpisanyIdentyfikator(QWidget* w) {
    auto* d = static_cast<reports::rapIdent*>(w);
    // As in WpisanyDostep, the row that was typed into is selected before its text is read.
    d->gridIdent()->setRow(1);
    return d->gridIdent()->Text();
}

}  // namespace billtest
