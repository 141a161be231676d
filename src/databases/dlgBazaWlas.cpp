/*
 * Shows and edits the properties of the current database entry: its name, file size and free
 * space, path, programs, read-only mode, password, and the compact and backup settings held in the
 * `PanelBazy`. The constructor connects the buttons and fills the fields from the entry that
 * `BiezacaBaza` returns. It sets `odczytany_` only when the programs list and the settings were
 * both read, and `DlgBazaWlasPokaz` shows the dialog only then. OK stores the panel settings and
 * then switches the access mode. The password change and maintenance operations first close the
 * other windows through `zamknijInne`, then bind the main frame to the session database again.
 */
#include "databases/dlgBazaWlas.h"
#include "databases/widgetOkno.h"
#include "ui_dlgBazaWlas.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/registry.h"
#include "core/forms.h"
#include "core/step.h"
#include "core/shell.h"
#include "core/widgetForms.h"
#include "databases/bazylista.h"
#include "databases/dlgBazaHaslo.h"
#include "databases/host.h"
#include "databases/maintenance.h"
#include "databases/rights.h"
#include "lists/frmInput.h"
#include "mainwindow/frame.h"
#include "platform/controls/qorclick.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace databases {
namespace {


// Bytes shown as megabytes with two decimals in the current locale: 1048576 bytes give 1.00, and
// 3145728 give 3.00.
QString megabajty(qint64 bajty) { return QLocale().toString(double(bajty) / 1048576.0, 'f', 2); }

// Used after the database was closed and opened again. The main frame's selectors are bound anew
// to the session's database; with no frame, nothing happens.
void ponownieZwiaz() {
    if (mainwindow::Frame* f = mainwindow::frame()) f->bindSelectors(session::state().BazaDanych);
}

}  // namespace

dlgBazaWlas::dlgBazaWlas(QWidget* parent)
    : QDialog(parent, kOknoDialogu), ui(std::make_unique<Ui::dlgBazaWlas>()) {
    ui->setupUi(this);
    tabBazaWlas = ui->tabBazaWlas;
    txtNazwaBazy = ui->txtNazwaBazy;
    cmdZmienNazwe = ui->cmdZmienNazwe;
    lstProgramy = ui->lstProgramy;
    txtRozBazy = ui->txtRozBazy;
    txtRozWolne = ui->txtRozWolne;
    txtSciezkaBazy = ui->txtSciezkaBazy;
    cbTylkoOdczyt = ui->cbTylkoOdczyt;
    labHasloJest = ui->labHasloJest;
    labHasloBrak = ui->labHasloBrak;
    cmdHaslo = ui->cmdHaslo;
    panel = PanelBazy(this);
    cmdKopiuj = ui->cmdKopiuj;
    cmbDefrag = ui->cmbDefrag;
    cmbOk = ui->cmbOk;
    cbAnuluj = ui->cbAnuluj;

    // The settings are saved before the mode is changed. Because of `&&`, a failed save leaves the
    // mode untouched and the dialog open.
    connect(cmbOk, &QPushButton::clicked, this, [this] {
        if (ZapiszParametry() && ZmianaTrybu()) accept();
    });
    connect(cbAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHaslo, &QPushButton::clicked, this, &dlgBazaWlas::HasloZmiana);
    connect(cmdKopiuj, &QPushButton::clicked, this, [this] { Konserwacja(true); });
    connect(cmdZmienNazwe, &QPushButton::clicked, this, [this] { ZmienNazwe(); });
    connect(cmbDefrag, &QPushButton::clicked, this, [this] { Konserwacja(false); });

    // Load.
    BazaWpis* w = wpis();
    const QString path = w ? w->path : QString();
    const QString nazwaBazy = mainwindow::frame() ? mainwindow::frame()->bazaText() : QString();
    setWindowTitle(QStringLiteral("Właściwości: ") + nazwaBazy);
    cbTylkoOdczyt->setChecked(w && w->readOnly);
    // The name is in this list but is enabled again below once filled, so only the two size fields
    // stay disabled.
    for (QWidget* c : std::initializer_list<QWidget*>{txtRozBazy, txtRozWolne, txtNazwaBazy})
        core::ControlEnable(c, false);
    const QFileInfo plik(path);
    // A missing file leaves the size empty. A negative free-space result leaves that field empty
    // too.
    if (plik.exists()) txtRozBazy->setText(megabajty(plik.size()));
    if (const qint64 wolne = WolneMiejsce(path); wolne >= 0) txtRozWolne->setText(megabajty(wolne));
    core::ControlEnable(txtNazwaBazy, true);
    txtNazwaBazy->setText(nazwaBazy);
    txtSciezkaBazy->setText(path);
    core::ControlEnable(txtSciezkaBazy, false);
    QStringList programy;
    const auto& db = session::state().BazaDanych;
    // With no open database, the programs list is skipped and counts as read. The settings are
    // read only after the list succeeded, and the window title set above names the read.
    odczytany_ = (!db || !db->IsOpen() ||
                  core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":OdczytProgramy"),
                                           [&] { programy = ProgramyLista(*db); })) &&
                 OdczytParametry();
    // After a failed read, the list is empty; the dialog is then not shown.
    lstProgramy->addItems(programy);
    OdczytHasla();
    core::MousePointerDefault();
    // Set last, so that `ZmianaTrybu` ignores the checkbox as it is set during loading.
    zaladowany_ = true;
}

dlgBazaWlas::~dlgBazaWlas() = default;

BazaWpis* dlgBazaWlas::wpis() const { return BiezacaBaza(); }

void dlgBazaWlas::OdczytHasla() {
    // One flag chooses the visible label and whether the button removes the password or enters
    // one.
    const bool jest = wpis() && !wpis()->password.isEmpty();
    labHasloJest->setVisible(jest);
    labHasloBrak->setVisible(!jest);
    cmdHaslo->setText(jest ? QStringLiteral("Usuń hasło...") : QStringLiteral("Wprowadź hasło..."));
}

bool dlgBazaWlas::OdczytParametry() {
    core::WaitCursor busy;
    UstawieniaBazy u;
    // The settings are found by the name in `txtNazwaBazy`. A failed read leaves the panel
    // unchanged.
    if (!core::RegReadBeforeSave([&] { u = UstawieniaCzytaj(txtNazwaBazy->text(), true); })) return false;
    panel.pokaz(u);
    return true;
}

// An empty name stores nothing and counts as success, so OK can go on.
bool dlgBazaWlas::ZapiszParametry() {
    // The store kept none of them (told): the panel keeps them as the user left them.
    return txtNazwaBazy->text().isEmpty() || UstawieniaZapisz(txtNazwaBazy->text(), panel.wartosci(), true);
}

bool dlgBazaWlas::zamknijInne(const QString& pytanie, const QString& tytul) {
    // Two or fewer loaded forms count as no other windows, so no question is asked.
    if (core::FormsLoaded().size() <= 2) return true;
    if (ui::MsgBox(pytanie, ui::Buttons::YesNo, ui::Icon::Question, tytul, 2, this) != ui::Answer::Yes) return false;
    return core::FormCloseAll(this);
}

bool dlgBazaWlas::ZmianaTrybu() {
    BazaWpis* w = wpis();
    const bool archiwum = cbTylkoOdczyt->isChecked();
    // Nothing to do while loading, without an entry, or when the box matches the stored mode. For
    // example, an unticked box and `readOnly` false return true and close nothing.
    if (!zaladowany_ || !w || archiwum == w->readOnly) return true;
    if (core::FormsLoaded().size() > 2) {
        if (ui::MsgBox(QStringLiteral("Zmiana dostępu do bazy wymaga zamknięcia bazy i ponownego jej otwarcia. Wszystkie "
                                      "otwarte okna programu zostaną zamknięte. Kontynuować?"),
                       ui::Buttons::YesNo, ui::Icon::None, QStringLiteral("Zmiana trybu dostępu do bazy"), 2,
                       this) != ui::Answer::Yes)
            return false;
        if (!core::FormCloseAll(this)) return false;
    }
    core::WaitCursor busy;
    // Not changed (told): the box keeps the mode chosen, for OK to try again.
    const bool ok = TrybBazyZmien(*w, archiwum);
    // The selectors are bound again and the entry's user is set on the session database whether or
    // not the change succeeded.
    ponownieZwiaz();
    BaseSetUser(session::state().BazaDanych, w->userId);
    return ok;
}

void dlgBazaWlas::HasloZmiana() {
    BazaWpis* w = wpis();
    if (!w) return;
    QString nowe;
    const QString tytul = QStringLiteral("Zapisanie nowego hasła");
    // No stored password means a new one comes from `dlgBazaHaslo`. Otherwise the user confirms
    // the removal, and `nowe` stays empty.
    if (w->password.isEmpty()) {
        dlgBazaHaslo haslo(this);
        haslo.NoweHaslo(true);
        haslo.exec();
        if (!haslo.Zapisz) return;
        nowe = haslo.txtHaslo()->text();
    } else if (ui::MsgBox(QStringLiteral("Zabezpieczenie bazy hasłem zostanie usunięte. Usunąć hasło bazy danych?"),
                          ui::Buttons::YesNo, ui::Icon::Question, tytul, 2, this) != ui::Answer::Yes) {
        return;
    }
    // Asked only after the password was chosen or the removal confirmed, so cancelling earlier
    // closes no window.
    if (!zamknijInne(QStringLiteral("Zmiana hasła wymaga zamknięcia bazy i ponownego jej otwarcia w trybie "
                                    "wyłączności. Wszystkie otwarte okna programu zostaną zamknięte. Kontynuować?"),
                     tytul))
        return;
    core::WaitCursor busy;
    HasloBazyZmien(*w, nowe, windowTitle() + QStringLiteral(":HasloZmiana"));
    ponownieZwiaz();
    // The labels are read again from the entry after the change.
    OdczytHasla();
}

void dlgBazaWlas::Konserwacja(bool kopia) {
    BazaWpis* w = wpis();
    if (!w) return;
    // The folder is asked for here, on its own tab, before any window closes.
    if (kopia && panel.txtKopiaFolder->Text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Wpisz folder kopiowania w polu „Kopiuj bazę do folderu” albo wybierz go przyciskiem "
                                  "„Przeglądaj...”."),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Błąd kopiowania bazy"), 1, this);
        panel.txtKopiaFolder->setFocus();
        return;
    }
    // As the menu commands do: the database cannot be closed under other windows.
    if (!zamknijInne(kopia ? QStringLiteral("Przed wykonaniem archiwizacji bazy wymagane jest zamknięcie wszystkich "
                                            "okien programu. Zamknąć okna i kontynuować?")
                           : QStringLiteral("Przed wykonaniem defragmentacji bazy wymagane jest zamknięcie wszystkich "
                                            "okien programu. Zamknąć okna i kontynuować?"),
                     QStringLiteral("Komunikat")))
        return;
    // The copy goes where the tab shows, with its switches as shown, not as they were stored
    // before the dialog's OK: settings the store did not keep (told) copy nothing.
    if (kopia && !ZapiszParametry()) return;
    // The database is closed before the copy or compaction runs on its file.
    core::BaseDisconnect();
    {
        core::WaitCursor busy;
        if (kopia) host().BaseArchiw(w->path, w->password, true);
        else host().BaseDefrag(w->path, w->password, true);
    }
    // The tab shows the moment the run just wrote; the other settings stay as the user left them.
    const UstawieniaBazy zapisane = UstawieniaCzytaj(txtNazwaBazy->text(), true);
    panel.txtKopiaData->setText(zapisane.kopiaData);
    panel.txtDefragData->setText(zapisane.defragData);
    // The database is opened again with the entry's path, password and mode. On failure the user
    // is told and every form is closed.
    if (core::BaseConnect(w->path, w->password, w->readOnly)) {
        ponownieZwiaz();
        return;
    }
    ui::MsgBox(QStringLiteral("Ponowne otwarcie bazy po defragmentacji nie powiodło się. Zamknij i uruchom program "
                              "ponownie."),
               ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Błąd otwarcia bazy"), 1, this);
    core::FormCloseAll();
}

void dlgBazaWlas::ZmienNazwe() {
    BazaWpis* w = wpis();
    if (!w) return;
    const QPoint lewyGorny = frameGeometry().topLeft();
    const QString nowa = lists::InputText(QStringLiteral("Podaj nazwę bazy danych"), QStringLiteral("Zmiana nazwy bazy danych"),
                                          txtNazwaBazy->text(), lewyGorny.x() * 15 + 1500, lewyGorny.y() * 15 + 1500);
    // An empty answer changes nothing and closes no window.
    if (nowa.isEmpty()) return;
    if (!zamknijInne(QStringLiteral("Aby zmienić nazwę bazy wymagane jest zamknięcie wszystkich okien programu. Zamknąć "
                                    "okna i kontynuować?"),
                     QStringLiteral("Komunikat")))
        return;
    // The field shows the new name only when the rename succeeded.
    if (BaseRename(w->path, txtNazwaBazy->text(), nowa)) txtNazwaBazy->setText(nowa);
}

void DlgBazaWlasPokaz() {
    core::MousePointerWait();
    // The dialog lives on the stack and is destroyed when the function returns.
    dlgBazaWlas okno(qobject_cast<QWidget*>(core::MdiWindow()));
    if (okno.Odczytany()) okno.exec();  // else told: nothing was read, so nothing is shown
}

}  // namespace databases
