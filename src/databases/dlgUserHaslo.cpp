/*
 * The password step of a login, opened by the user list with a database (BazaHasla) and a user id
 * (UstawIndoso), which reads that user's name and rights level. OK checks the typed password
 * against the user read. A user who must set a password first sets one here, then the login is
 * recorded and the accepted key is kept for Klucz(). Zmien checks the current password, takes a
 * new one in dlgBazaHaslo and stores it. The outcome is left in the "tag" property ("Ok", "Zmien"
 * or "Anuluj"), and the caller accepts a login only on "Ok".
 */
#include "databases/dlgUserHaslo.h"
#include "ui_dlgUserHaslo.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "databases/dlgBazaHaslo.h"
#include "databases/haslo.h"
#include "platform/ui/ui.h"

using namespace databases;

dlgUserHaslo::dlgUserHaslo(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dlgUserHaslo>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dlgUserHaslo"));
    connect(ui->cmdOK, &QPushButton::clicked, this, &dlgUserHaslo::cmdOK_Click);
    connect(ui->cmdZmien, &QPushButton::clicked, this, &dlgUserHaslo::cmdZmien_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &dlgUserHaslo::cmdAnuluj_Click);
}

// The box and the kept key are cleared when the dialog goes, so a caller must take Klucz() before
// destroying it.
dlgUserHaslo::~dlgUserHaslo() {
    ui->txtHaslo->clear();
    Wyczysc(klucz_);
}

QLineEdit* dlgUserHaslo::txtIndoso() const { return ui->txtIndoso; }
QLineEdit* dlgUserHaslo::txtNazwisko() const { return ui->txtNazwisko; }
QLineEdit* dlgUserHaslo::txtHaslo() const { return ui->txtHaslo; }

void dlgUserHaslo::BazaHasla(std::shared_ptr<dao::Database> database) { db_ = std::move(database); }

void dlgUserHaslo::UstawIndoso(const QString& id) {
    ui->txtIndoso->setText(id);
    odczyt();
}

// The user, name and level are reset before the read, so a failed read leaves nothing of a user
// read earlier.
void dlgUserHaslo::odczyt() {
    user_ = UzytkownikLogowanie();
    ui->txtNazwisko->clear();
    Poziom.clear();
    // Without a database the read is skipped and counts as done; otherwise BaseReadBeforeSave runs
    // the read and its result decides.
    odczytany_ = !db_ || core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":Odczyt"),
                                                  [this] { user_ = UzytkownikOdczyt(*db_, ui->txtIndoso->text()); });
    if (!odczytany_) {
        // Whatever a failed read left half filled in user_ is dropped.
        user_ = UzytkownikLogowanie();
        return;
    }
    ui->txtNazwisko->setText(user_.nazwa);
    ui->txtNazwisko->setCursorPosition(0);
    Poziom = user_.poziom;
}

bool dlgUserHaslo::przeczytany() {
    // A user the busy file kept from being read has no password to be wrong: read again, or told.
    if (!odczytany_) odczyt();
    return odczytany_;
}

QByteArray dlgUserHaslo::wpisany() const { return HasloKlucz(ui->txtHaslo->text()); }

// The box is emptied and focused again so the user retypes from scratch.
void dlgUserHaslo::odrzuc(const QString& text, const QString& title) {
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, title, 1, this);
    ui->txtHaslo->clear();
    ui->txtHaslo->setFocus();
}

void dlgUserHaslo::cmdOK_Click() {
    if (!przeczytany()) return;
    try {
        QByteArray klucz = wpisany();
        if (!HasloSprawdz(user_, klucz)) {
            odrzuc(QStringLiteral("Błędne hasło, brak dostępu."), QString());
            return;
        }
        // ustalHaslo swaps klucz for the newly set key, so the login below records the new
        // password; a cancelled or failed setting leaves the dialog open.
        if (HasloWymagane(user_) && !ustalHaslo(klucz)) return;
        LogowanieUdane(*db_, user_, klucz, windowTitle() + QStringLiteral(":ZapiszHaslo"));
        klucz_ = klucz;
        ui->txtHaslo->clear();
        // The user list checks exactly this tag before taking the login.
        setProperty("tag", QStringLiteral("Ok"));
        accept();
    } catch (const std::exception& e) {
        core::ErrorShow(windowTitle() + QStringLiteral(":HasloOkClick"), e);
    }
}

// The loop offers the password dialog again after an empty password; it ends only on a cancel, a
// failed save or a stored password.
bool dlgUserHaslo::ustalHaslo(QByteArray& klucz) {
    ui::MsgBox(QStringLiteral("Użytkownik %1 nie ma hasła. Przed pierwszym logowaniem ustal hasło.")
                   .arg(ui->txtNazwisko->text()),
               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Hasło"), 1, this);
    for (;;) {
        dlgBazaHaslo d(this);
        d.NoweHaslo(true);
        d.setWindowTitle(QStringLiteral("Hasło: ") + ui->txtNazwisko->text());
        d.exec();
        if (!d.Zapisz) return false;
        QString nowe = d.txtHaslo()->text();
        // The inner dialog's boxes are emptied before it goes out of scope at the end of each
        // pass.
        d.txtOpis()->clear();
        d.txtHaslo()->clear();
        if (nowe.isEmpty()) {
            ui::MsgBox(QStringLiteral("Hasło nie może być puste."), ui::Buttons::Ok, ui::Icon::Warning,
                       QStringLiteral("Hasło"), 1, this);
            continue;
        }
        QByteArray nowy = HasloKlucz(nowe);
        Wyczysc(nowe);
        try {
            // user_.haslo takes what ZapiszHaslo returns, so later checks in this dialog use the
            // stored form.
            user_.haslo = ZapiszHaslo(*db_, user_.id, nowy);
        } catch (const std::exception& e) {
            Wyczysc(nowy);
            core::ErrorShowSave(windowTitle() + QStringLiteral(":ZapiszHaslo"), e);
            return false;
        }
        // The caller's key is replaced only after the save succeeded.
        Wyczysc(klucz);
        klucz = nowy;
        return true;
    }
}

void dlgUserHaslo::cmdZmien_Click() {
    if (!przeczytany()) return;
    try {
        QByteArray klucz = wpisany();
        // The key serves only this check and is cleared at once.
        const bool passes = HasloSprawdz(user_, klucz);
        Wyczysc(klucz);
        if (!passes) {
            odrzuc(QStringLiteral("Aby zmienić hasło należy podać aktualnie obowiązujące hasło."),
                   QStringLiteral("Błędne hasło"));
            return;
        }
        // The tag is set before the new password is asked for, so it reads "Zmien" even when that
        // dialog is cancelled; the dialog itself stays open.
        setProperty("tag", QStringLiteral("Zmien"));
        dlgBazaHaslo d(this);
        d.NoweHaslo(true);
        d.setWindowTitle(QStringLiteral("Hasło: ") + ui->txtNazwisko->text());
        d.exec();
        if (!d.Zapisz) return;
        const QString nowe = d.txtHaslo()->text();
        d.txtOpis()->clear();
        d.txtHaslo()->clear();
        // An empty new password gives an empty key, passed to ZapiszHaslo as it is.
        QByteArray nowy = nowe.isEmpty() ? QByteArray() : HasloKlucz(nowe);
        QString zapis;
        try {
            zapis = ZapiszHaslo(*db_, ui->txtIndoso->text(), nowy);
        } catch (const std::exception& e) {
            core::ErrorShowSave(windowTitle() + QStringLiteral(":ZapiszHaslo"), e);
            // The login in progress still takes the new password.
            zapis = nowy.isEmpty() ? QString() : HasloZapis(nowy);
        }
        Wyczysc(nowy);
        user_.haslo = zapis;
        // The new password is put in the box, so a following OK checks it against the user_.haslo
        // just set.
        ui->txtHaslo->setText(nowe);
    } catch (const std::exception& e) {
        core::ErrorShow(windowTitle() + QStringLiteral(":HasloZmienClick"), e);
    }
}

void dlgUserHaslo::cmdAnuluj_Click() { reject(); }

// Escape and the Anuluj button both end here, so the box is cleared either way.
void dlgUserHaslo::reject() {
    setProperty("tag", QStringLiteral("Anuluj"));
    ui->txtHaslo->clear();
    QDialog::reject();
}
