/*
 * Edits the users of the open database on one tab, and on the other the program's users with their
 * permission level and own-records switch. The constructor connects the controls, then reads all
 * four lists in one guarded read. OdczytUzytBazy fills the fields for the user chosen in
 * lstUzytBazy, and OdczytUzytProg fills the level and switch for the program user chosen. Field
 * edits only enable cmdDodaj, which saves the user; a level or switch change is written as soon as
 * it is made. ladowanie_ marks changes the dialog makes itself, and zablokowany_ stops edits on a
 * user that was not read.
 */
#include "databases/dlgBazaUzyt.h"
#include "databases/widgetOkno.h"
#include "ui_dlgBazaUzyt.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "databases/dlgBazaDostep.h"
#include "databases/dlgBazaHaslo.h"
#include "databases/haslo.h"
#include "databases/login.h"
#include "databases/rights.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace databases {
namespace {

// Asked on close only when cmdDodaj is enabled, that is when the fields hold edits not yet saved.
const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

}  // namespace

// db_ is taken from the session when the dialog is built. With no open database, every read and
// write below is skipped.
dlgBazaUzyt::dlgBazaUzyt(QWidget* parent)
    : QDialog(parent, kOknoDialogu),
      db_(session::state().BazaDanych),
      ui(std::make_unique<Ui::dlgBazaUzyt>()) {
    ui->setupUi(this);
    tabUzyt = ui->tabUzyt;
    lstUzytBazy = ui->lstUzytBazy;
    txtIndoso = ui->txtIndoso;
    cbAktywny = ui->cbAktywny;
    txtImie = ui->txtImie;
    txtNazwisko = ui->txtNazwisko;
    labIndkom = ui->labIndkom;
    cmbIndkom = ui->cmbIndkom;
    cbAdmin = ui->cbAdmin;
    cmdHaslo = ui->cmdHaslo;
    txtTelefon = ui->txtTelefon;
    txtEmail = ui->txtEmail;
    cmdNowy = ui->cmdNowy;
    cmdUsun = ui->cmdUsun;
    cmdDodaj = ui->cmdDodaj;
    lstUzytBazy2 = ui->lstUzytBazy2;
    cmdWpiszUrz = ui->cmdWpiszUrz;
    cmdUsunUrz = ui->cmdUsunUrz;
    lstUzytProg = ui->lstUzytProg;
    cmbUpraw = ui->cmbUpraw;
    cbWlasne = ui->cbWlasne;
    cmdRejestry = ui->cmdRejestry;
    cmdZamknij = ui->cmdZamknij;
    lstUzytBazy->setSql(UzytkownicyBazySql());
    lstUzytBazy2->setSql(UzytkownicyBazyZwykliSql());
    // DBOSO is also the name passed to ComboRefreshBySlownik after a user is saved or deleted.
    lstUzytBazy2->setSlownik(QStringLiteral("DBOSO"));
    lstUzytProg->setSql(UzytkownicyProgramuSql());
    lstUzytProg->setSlownik(QStringLiteral("DBOSO"));
    cmbIndkom->setSql(QStringLiteral("SELECT indkom, nazwa FROM swkom ORDER BY nazwa"));
    cmbIndkom->setSlownik(QStringLiteral("swkom"));

    // Clicks during loading are skipped: the constructor reads the first user itself once the
    // lists are filled.
    connect(lstUzytBazy, &controls::QorList::Click, this, [this] {
        if (!ladowanie_) OdczytUzytBazy();
    });
    for (QLineEdit* e : {txtIndoso, txtImie, txtNazwisko, txtTelefon, txtEmail})
        connect(e, &QLineEdit::textChanged, this, &dlgBazaUzyt::zmiana);
    for (QCheckBox* c : {cbAktywny, cbAdmin}) connect(c, &QCheckBox::toggled, this, &dlgBazaUzyt::zmiana);
    // A switch the dialog could not read is written once the user sets it (a half tick clicked
    // becomes a tick without a toggle).
    for (const auto& p : {std::pair{cbAktywny, QStringLiteral("Aktywny")}, std::pair{cbAdmin, QStringLiteral("Admin")}})
        connect(p.first, &QCheckBox::clicked, this, [this, c = p.first, kolumna = p.second] {
            // remove returns 0 for a column that was read normally; there toggled has already
            // reported the change. For a half-ticked switch, the click clears its unreadable mark
            // and enables saving even though toggled did not fire.
            if (nieczytelne_.remove(kolumna) == 0) return;
            core::PoleCzytelne(c);
            zmiana();
        });
    connect(cmbIndkom, &controls::QorCombo::Change, this, &dlgBazaUzyt::zmiana);
    connect(cmdNowy, &QPushButton::clicked, this, &dlgBazaUzyt::Nowy);
    connect(cmdDodaj, &QPushButton::clicked, this, &dlgBazaUzyt::DodajUzytBazy);
    connect(cmdUsun, &QPushButton::clicked, this, &dlgBazaUzyt::UsunUzytBazy);
    connect(cmdHaslo, &QPushButton::clicked, this, &dlgBazaUzyt::Haslo);
    // ladowanie_ is held while a program user is added or removed, so any level or switch change
    // that refreshing these lists causes is not written.
    auto wpisz = [this] {
        ladowanie_ = true;
        WpiszUzytProg();
        ladowanie_ = false;
    };
    connect(cmdWpiszUrz, &QPushButton::clicked, this, wpisz);
    connect(lstUzytBazy2, &controls::QorList::DblClick, this, wpisz);
    auto usun = [this] {
        ladowanie_ = true;
        UsunUzytProg();
        ladowanie_ = false;
    };
    connect(cmdUsunUrz, &QPushButton::clicked, this, usun);
    connect(lstUzytProg, &controls::QorList::DblClick, this, usun);
    connect(lstUzytProg, &controls::QorList::Click, this, &dlgBazaUzyt::OdczytUzytProg);
    // The switch is adjusted with its signals blocked, so its own handler does not write it;
    // ZapiszUpraw then writes the level and the switch in one call.
    connect(cmbUpraw, &controls::QorCombo::Change, this, [this] {
        {
            // A level without editing clears the switch: stored with the level, in its write.
            const QSignalBlocker cisza(cbWlasne);
            WlasneUstaw();
        }
        ZapiszUpraw();
    });
    // Written only for a level that was read (poziomZapisany_ set). A failed write puts both
    // controls back to the stored values.
    connect(cbWlasne, &QCheckBox::toggled, this, [this](bool on) {
        const QString id = lstUzytProg->Value().toString();
        if (ladowanie_ || id.isEmpty() || !db_ || !poziomZapisany_) return;
        bool zapisane = false;
        core::Step([&] { zapisane = WlasneZapisz(*db_, id, on); });
        if (zapisane) wlasneZapisane_ = on;
        else zapisanePokaz();
    });
    connect(cmdRejestry, &QPushButton::clicked, this, &dlgBazaUzyt::Rejestry);
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::close);

    // Load.
    ladowanie_ = true;
    // Loaded under ladowanie_, so filling the combo writes nothing.
    for (const Poziom& poziom : Poziomy()) cmbUpraw->AddEntry(poziom.wartosc, poziom.tekst);
    // The lists in one step: a dialog that could not read them opens with nothing.
    odczytany_ = db_ && core::BaseReadBeforeSave(kUzytTytul + QStringLiteral(":Odczyt"), [this] {
        for (controls::QorChoice* c : std::initializer_list<controls::QorChoice*>{lstUzytBazy, lstUzytBazy2, cmbIndkom, lstUzytProg})
            c->setDatabase(db_);
        lstUzytBazy->Refresh();
        lstUzytBazy2->Refresh();
        // cmbIndkom is refreshed only when DzialJest is true for the file; OdczytUzytBazy hides it
        // otherwise.
        if (DzialJest(*db_)) cmbIndkom->Refresh();
        lstUzytProg->Refresh();
    });
    // Nothing was read: no user is read either, and DlgBazaUzytPokaz does not show the dialog.
    if (odczytany_) {
        OdczytUzytBazy();
        OdczytUzytProg();
    }
    ladowanie_ = false;
    core::MousePointerDefault();
}

dlgBazaUzyt::~dlgBazaUzyt() = default;

// Edits made while the fields are locked, for a user that was not read, never enable saving.
void dlgBazaUzyt::zmiana() {
    if (!zablokowany_) cmdDodaj->setEnabled(true);
}

// A program administrator is recognised by "(A)" in the list text; his level is neither shown as
// stored nor written.
bool dlgBazaUzyt::administratorProgramu() const { return lstUzytProg->Text().contains(QStringLiteral("(A)")); }

void dlgBazaUzyt::OdczytUzytBazy() {
    core::WaitCursor busy;
    const dao::ReadsBeforeWrite widoczne(dao::ReadsFor::Read);
    try {
        // With no database the result is empty. Together with an empty choice, that unlocks the
        // fields but leaves their contents as they were.
        const std::optional<Uzytkownik> u =
            db_ ? UzytkownikCzytaj(*db_, lstUzytBazy->Value().toString()) : std::nullopt;
        cmdUsun->setEnabled(u.has_value());
        const bool dzial = db_ && DzialJest(*db_);
        labIndkom->setVisible(dzial);
        cmbIndkom->setVisible(dzial);
        // Another administrator deleted the user chosen: the fields must not stay on the one before,
        // whose Symbol a save would write under.
        if (!u && !lstUzytBazy->Value().toString().isEmpty()) {
            nieczytany();
            return;
        }
        // Unlocked only once the chosen user exists or nothing is chosen; the half-tick marks are
        // then set again by nieczytelnePokaz.
        zablokuj(false);
        if (u) {
            txtIndoso->setText(u->Indoso);
            txtNazwisko->setText(u->Nazwisko);
            txtImie->setText(u->Imie);
            txtTelefon->setText(u->Telefon);
            txtEmail->setText(u->Email);
            cbAktywny->setChecked(u->Aktywny);
            cbAdmin->setChecked(u->Admin);
            nieczytelnePokaz(*u);
            if (dzial) cmbIndkom->setValue(u->Indkom);
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":OdczytUzytBazy"), e);
        nieczytany();
        return;
    }
    // After a read the form counts as unchanged and not new. The id box is locked, because only a
    // new user's id is typed.
    cmdDodaj->setEnabled(false);
    nowy_ = false;
    core::ControlEnable(txtIndoso, false);
    cmdHaslo->setEnabled(true);
}

// txtIndoso is not in this list: callers lock or unlock it by whether the user is new.
void dlgBazaUzyt::zablokuj(bool zablokowany) {
    zablokowany_ = zablokowany;
    for (QWidget* w : std::initializer_list<QWidget*>{txtNazwisko, txtImie, txtTelefon, txtEmail, cbAktywny, cbAdmin,
                                                      cmbIndkom})
        core::ControlEnable(w, !zablokowany);
}

void dlgBazaUzyt::nieczytany() {
    // The fields showed another user: nothing of him may be shown or stored under this one, and
    // nothing is edited until a user is read.
    {
        const QSignalBlocker a(cbAktywny), b(cbAdmin);
        // Clearing the text boxes can enable cmdDodaj through zmiana before the lock; it is
        // disabled again below.
        for (QLineEdit* e : {txtIndoso, txtNazwisko, txtImie, txtTelefon, txtEmail}) e->clear();
        for (QCheckBox* c : {cbAktywny, cbAdmin}) {
            core::PoleCzytelne(c);
            c->setChecked(false);
        }
        nieczytelne_.clear();
        cmbIndkom->setValue(QVariant());
    }
    zablokuj(true);
    cmdUsun->setEnabled(false);
    cmdDodaj->setEnabled(false);
    cmdHaslo->setEnabled(false);
    nowy_ = false;
    core::ControlEnable(txtIndoso, false);
}

void dlgBazaUzyt::nieczytelnePokaz(const Uzytkownik& u) {
    // Each switch starts readable. A column the record could not read is shown unreadable with its
    // stored text and listed in the warning. Example: reading X with Admin unreadable warns.
    // Saving X and reading it back does not warn. Reading Y, which is readable, and then X warns
    // again, because Y reset nieczytelneOznajmione_.
    nieczytelne_ = u.nieczytelne;
    QList<std::pair<QString, QString>> pozycje;
    for (const auto& [c, kolumna] :
         {std::pair{cbAktywny, QStringLiteral("Aktywny")}, std::pair{cbAdmin, QStringLiteral("Admin")}}) {
        core::PoleCzytelne(c);
        if (!nieczytelne_.contains(kolumna)) continue;
        core::PoleNieczytelne(c, nieczytelne_.value(kolumna));
        pozycje.append({c->text(), nieczytelne_.value(kolumna)});
    }
    // Told when the user is shown, not again when the same one is read back after a save.
    if (!pozycje.isEmpty() && nieczytelneOznajmione_ != u.Indoso)
        ui::MsgBox(core::NieczytelneWartosci(QStringLiteral("użytkownik ") + u.Indoso, pozycje), ui::Buttons::Ok,
                   ui::Icon::Warning, kUzytTytul, 1, this);
    nieczytelneOznajmione_ = pozycje.isEmpty() ? QString() : u.Indoso;
}

bool dlgBazaUzyt::DodajUzytBazy() {
    // Nothing is saved without a file or while the form is locked.
    if (!db_ || zablokowany_) return false;
    core::WaitCursor busy;
    Uzytkownik u;
    u.Indoso = txtIndoso->text();
    u.Nazwisko = txtNazwisko->text();
    u.Imie = txtImie->text();
    u.Telefon = txtTelefon->text();
    u.Email = txtEmail->text();
    // A half tick (a switch not read) is off, as it was read.
    u.Aktywny = cbAktywny->checkState() == Qt::Checked;
    u.Admin = cbAdmin->checkState() == Qt::Checked;
    // The unread columns go to UzytkownikZapisz with an existing user; a new user carries none.
    if (!nowy_) u.nieczytelne = nieczytelne_;
    u.Indkom = cmbIndkom->Value();
    // Returns true only when saved. On refusal, deletion or error it returns false, which stops
    // Nowy and keeps the dialog open on close.
    switch (UzytkownikZapisz(*db_, u, nowy_, this)) {
    case Zapis::Zapisany:
        break;
    case Zapis::Odmowa:
        // The administrator rule brings the stored values back; the record check leaves the entry.
        if (!nowy_ && (!u.Aktywny || !u.Admin) && !InnyAdministrator(*db_, u.Indoso)) OdczytUzytBazy();
        else txtImie->setFocus();
        return false;
    case Zapis::Usuniety:
        // Gone: the list and the panel show what is left.
        core::Step([this] { lstUzytBazy->Refresh(); });
        core::ComboRefreshBySlownik(QStringLiteral("DBOSO"));
        OdczytUzytBazy();
        return false;
    case Zapis::Blad:
        return false;
    }
    // After a save the list is refreshed, the saved user is chosen by his id and read back, which
    // disables cmdDodaj again.
    core::Step([this] { lstUzytBazy->Refresh(); });
    core::ComboRefreshBySlownik(QStringLiteral("DBOSO"));
    lstUzytBazy->setValue(u.Indoso);
    OdczytUzytBazy();
    return true;
}

void dlgBazaUzyt::UsunUzytBazy() {
    // Delete on a new, unsaved user only discards the form by reading the chosen user again.
    if (nowy_) {
        OdczytUzytBazy();
        return;
    }
    const QString id = lstUzytBazy->Value().toString();
    if (!db_ || id.isEmpty() || !UzytkownikUsun(*db_, id, this)) return;
    core::Step([this] { lstUzytBazy->Refresh(); });
    OdczytUzytBazy();
    core::ComboRefreshBySlownik(QStringLiteral("DBOSO"));
}

void dlgBazaUzyt::Nowy() {
    // Edits still unsaved are saved first; a failed save keeps the current user on screen.
    if (cmdDodaj->isEnabled() && !DodajUzytBazy()) return;
    nowy_ = true;
    zablokuj(false);
    core::ControlEnable(txtIndoso, true);
    // ladowanie_ covers the blanking, so the level and switch reset below are not written for the
    // program user chosen.
    ladowanie_ = true;
    for (QLineEdit* e : {txtIndoso, txtImie, txtNazwisko, txtTelefon, txtEmail}) e->clear();
    cmbIndkom->setValue(QVariant());
    nieczytelne_.clear();
    nieczytelneOznajmione_.clear();
    for (QCheckBox* c : {cbAktywny, cbAdmin}) core::PoleCzytelne(c);
    cbAdmin->setChecked(false);
    // A new user starts active and not an administrator; the password waits until he is saved.
    cbAktywny->setChecked(true);
    // The second tab goes blank too, with nothing stored for the program user chosen there.
    cmbUpraw->setValue(QVariant());
    cbWlasne->setChecked(false);
    ladowanie_ = false;
    cmdDodaj->setEnabled(true);
    txtIndoso->setFocus();
    cmdHaslo->setEnabled(false);
}

void dlgBazaUzyt::Haslo() {
    const QString id = lstUzytBazy->Value().toString();
    // A password is set only for a chosen user, and only when session::SprawdzAdministratora
    // agrees.
    if (!db_ || id.isEmpty() || !session::SprawdzAdministratora()) return;
    // The stored password is a hash: the boxes start empty, and only a password typed and
    // confirmed is stored, hashed as the login checks it. Boxes emptied by hand and confirmed
    // remove the password; boxes never touched change nothing.
    dlgBazaHaslo haslo(this);
    haslo.NoweHaslo(true);
    QString nazwa;
    // A user that cannot be read leaves the caption as "Hasło: " alone.
    core::Step([&] {
        if (const auto u = UzytkownikCzytaj(*db_, id)) nazwa = u->Nazwisko + QLatin1Char(' ') + u->Imie;
    });
    haslo.setWindowTitle(QStringLiteral("Hasło: ") + nazwa);
    haslo.exec();
    const QString tekst = haslo.txtHaslo()->text();
    const bool wpisane = haslo.txtOpis()->isModified() || haslo.txtHaslo()->isModified();
    if (!haslo.Zapisz || (tekst.isEmpty() && !wpisane)) return;
    try {
        ZapiszHaslo(*db_, id, tekst.isEmpty() ? QByteArray() : HasloKlucz(tekst));
    } catch (const std::exception& e) {
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":ZapiszHaslo"), e);
    }
}

void dlgBazaUzyt::WpiszUzytProg() {
    const QString id = lstUzytBazy2->Value().toString();
    if (!db_ || id.isEmpty()) return;
    core::WaitCursor busy;
    try {
        ProgramDodaj(*db_, id);
        // On a failed add the error is shown and the id is still chosen in the program list, if it
        // is there.
        lstUzytProg->Refresh();
    } catch (const std::exception& e) {
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":WpiszUzytProg"), e);
    }
    lstUzytProg->setValue(id);
}

void dlgBazaUzyt::UsunUzytProg() {
    const QString id = lstUzytProg->Value().toString();
    if (!db_ || id.isEmpty()) return;
    core::WaitCursor busy;
    try {
        ProgramUsun(*db_, id);
        lstUzytProg->Refresh();
    } catch (const std::exception& e) {
        // Nothing was taken out: the entry shown stays, not read again from the busy file.
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":UsunUzytProg"), e);
        return;
    }
    OdczytUzytProg();
}

void dlgBazaUzyt::OdczytUzytProg() {
    const QString id = lstUzytProg->Value().toString();
    // ladowanie_ is put back to its earlier value, because this runs both while loading and after
    // a click.
    const bool bylo = ladowanie_;
    ladowanie_ = true;  // what is read is shown, not stored again
    QString poziom = session::kPoziomDomyslny;
    bool wlasne = false;
    // No file or no choice counts as read, with the default level and the switch off.
    const bool odczytany = !db_ || id.isEmpty() || core::BaseReadBeforeSave(kUzytTytul + QStringLiteral(":OdczytUzytProg"), [&] {
        poziom = PoziomCzytaj(*db_, id);
        wlasne = WlasneCzytaj(*db_, id);
    });
    const bool admin = administratorProgramu();
    cmdUsunUrz->setEnabled(!admin);
    // An administrator always shows the default level; he can be neither changed nor removed.
    if (admin) poziom = session::kPoziomDomyslny;
    // A level that could not be read shows none, and the user can change nothing of it.
    if (odczytany) cmbUpraw->setValue(poziom);
    else cmbUpraw->setListIndex(-1);
    core::ControlEnable(cmbUpraw, !admin && odczytany);
    cbWlasne->setChecked(wlasne);
    // An empty poziomZapisany_ marks a level that was not read, which blocks both the level write
    // and the switch write.
    poziomZapisany_ = odczytany ? std::optional<QString>(cmbUpraw->Value().toString()) : std::nullopt;
    wlasneZapisane_ = wlasne;
    WlasneUstaw();
    if (!odczytany) cbWlasne->setEnabled(false);
    ladowanie_ = bylo;
}

void dlgBazaUzyt::WlasneUstaw() {
    // Only a level whose value contains 'E' allows the switch; any other level clears and disables
    // it.
    const bool edycja = cmbUpraw->Value().toString().contains(QLatin1Char('E'));
    if (!edycja) cbWlasne->setChecked(false);
    cbWlasne->setEnabled(edycja);
}

void dlgBazaUzyt::ZapiszUpraw() {
    const QString id = lstUzytProg->Value().toString();
    // Nothing is written while loading, for an administrator, with no choice, or for a level that
    // was not read.
    if (ladowanie_ || administratorProgramu() || !db_ || id.isEmpty() || !poziomZapisany_) return;
    const QString poziom = cmbUpraw->Value().toString();
    const bool wlasne = cbWlasne->isChecked();
    bool zapisany = false;
    try {
        // The switch is passed only when it differs from wlasneZapisane_, otherwise nullopt. A
        // throw leaves zapisany false, so the controls go back too.
        zapisany = PoziomZapisz(*db_, id, poziom, wlasne != wlasneZapisane_ ? std::optional<bool>(wlasne) : std::nullopt);
    } catch (const std::exception& e) {
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":ZapiszUpraw"), e);
    }
    if (!zapisany) {
        zapisanePokaz();
        return;
    }
    poziomZapisany_ = poziom;
    wlasneZapisane_ = wlasne;
}

void dlgBazaUzyt::zapisanePokaz() {
    // What the file still holds, shown without a write: choosing the new level again tries again.
    const QSignalBlocker ciszaPoziom(cmbUpraw), ciszaWlasne(cbWlasne);
    cmbUpraw->setValue(poziomZapisany_.value_or(QString()));
    cbWlasne->setChecked(wlasneZapisane_);
    WlasneUstaw();
}

void dlgBazaUzyt::Rejestry() {
    const QString id = lstUzytProg->Value().toString();
    if (id.isEmpty()) return;
    dlgBazaDostep dostep(this);
    // The access dialog opens only when Odczyt has read the rights of the program user chosen.
    if (dostep.Odczyt(kProgramKod, id, lstUzytProg->Text())) dostep.exec();
}

void dlgBazaUzyt::closeEvent(QCloseEvent* event) {
    // With no unsaved edits the dialog closes at once. Yes saves and closes only when the save
    // succeeds; Cancel keeps the dialog open.
    if (!cmdDodaj->isEnabled()) {
        event->accept();
        return;
    }
    switch (ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, windowTitle(), 1, this)) {
    case ui::Answer::Yes:
        if (DodajUzytBazy()) event->accept();
        else event->ignore();
        return;
    case ui::Answer::No:
        event->accept();
        return;
    default:
        event->ignore();
    }
}

void DlgBazaUzytPokaz() {
    core::MousePointerWait();
    {
        dlgBazaUzyt okno(qobject_cast<QWidget*>(core::MdiWindow()));
        if (!okno.Odczytany()) return;  // told: nothing was read, so nothing is shown
        okno.exec();
    }
    // The logged user again, with what the dialog changed; his id is copied before the log-out
    // that BaseSetUser starts with empties it.
    const QString id = session::state().UzytkownikId;
    BaseSetUser(session::state().BazaDanych, id);
}

}  // namespace databases
