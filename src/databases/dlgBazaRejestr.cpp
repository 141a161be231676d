/*
 * Shows the registered databases as a checkable list beside a panel with the chosen entry's
 * settings and the list of programs kept in that database. bazy_ holds the entries from
 * BazyZarejestrowane, and its indexes match the list's rows. pokazany_ names the entry whose
 * settings the panel holds; moving to another entry or adding one first stores the panel under
 * that key. A tick changes the entry's active flag at once through AktywnaZapisz. Programmatic
 * list changes are wrapped in setBlockClick, and the tick handler ignores ticks while the block is
 * set.
 */
#include "databases/dlgBazaRejestr.h"
#include "databases/widgetOkno.h"
#include "ui_dlgBazaRejestr.h"

#include "core/fieldops.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "databases/basecheck.h"
#include "databases/bazylista.h"
#include "databases/widgetPanelBazy.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace databases {
dlgBazaRejestr::dlgBazaRejestr(QWidget* parent)
    : QDialog(parent, kOknoDialogu), ui(std::make_unique<Ui::dlgBazaRejestr>()) {
    ui->setupUi(this);
    lbBazy = ui->lbBazy;
    lstProgramy = ui->lstProgramy;
    cmdDodaj = ui->cmdDodaj;
    cmdUsun = ui->cmdUsun;
    tabWlas = ui->tabWlas;
    txtFolderBazy = ui->txtFolderBazy;
    panel = PanelBazy(this);
    labNieAktywna = ui->labNieAktywna;
    labNieAktywna->hide();
    cmdZapisz = ui->cmdZapisz;
    cmdZamknij = ui->cmdZamknij;

    connect(lbBazy, &controls::QorListCheck::Click, this, &dlgBazaRejestr::klik);
    connect(lbBazy, &controls::QorListCheck::ItemCheck, this, [this](int index) {
        // Ticks made while the list is rebuilt are ignored. A user's tick is stored at once for
        // that entry's key, independent of the Save button.
        if (lbBazy->BlockClick() || index < 0 || index >= bazy_.size()) return;
        AktywnaZapisz(bazy_[index].klucz, lbBazy->IsChecked(index));
    });
    connect(cmdDodaj, &QPushButton::clicked, this, &dlgBazaRejestr::Dodaj);
    connect(cmdUsun, &QPushButton::clicked, this, &dlgBazaRejestr::Usun);
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (ZapiszParametry()) accept();
    });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // Any click on the backup switch fills an empty backup folder with the program's archive
    // folder; a folder already typed is kept.
    connect(panel.cbKopia, &QCheckBox::clicked, this, [this] {
        if (panel.txtKopiaFolder->Text().isEmpty()) panel.txtKopiaFolder->setText(core::state().FolderArchiwum);
    });

    // Load.
    lbBazy->setBlockClick(true);
    odczytany_ = core::RegReadBeforeSave([this] { OdczytListy(); });
    // The list could not be read: the constructor stops with the list still blocked and the panel
    // empty, and DlgBazaRejestrPokaz does not show the dialog.
    if (!odczytany_) {
        core::MousePointerDefault();
        return;
    }
    OdczytParametry();
    lbBazy->setBlockClick(false);
    const int biezacy = lbBazy->ListIndex();
    // With no active entry the index is -1, and the programs list stays empty.
    OdczytProgramowBazy(biezacy >= 0 ? bazy_[biezacy].sciezka : QString());
    core::MousePointerDefault();
}

dlgBazaRejestr::~dlgBazaRejestr() = default;

void dlgBazaRejestr::OdczytListy() {
    bazy_ = BazyZarejestrowane();
    lbBazy->Clear();
    for (const BazaZarejestrowana& b : std::as_const(bazy_)) lbBazy->AddEntry(b.sciezka, b.tekst, b.aktywna);
    // The last active entry is the current one; with none active there is none.
    int biezacy = -1;
    for (int i = 0; i < bazy_.size(); ++i)
        if (bazy_[i].aktywna) biezacy = i;
    lbBazy->setListIndex(biezacy);
}

void dlgBazaRejestr::OdczytParametry() {
    const int i = lbBazy->ListIndex();
    // No current entry: the panel belongs to no key, so ZapiszParametry stores nothing.
    if (i < 0 || i >= bazy_.size()) {
        pokazany_.clear();
        return;
    }
    core::WaitCursor busy;
    UstawieniaBazy u;
    // pokazany_ is set only after a successful read, so a failed read leaves no key that the next
    // click could store the panel over.
    if (core::RegReadBeforeSave([&] { u = UstawieniaCzytaj(bazy_[i].klucz); })) {
        pokazany_ = bazy_[i].klucz;
        txtFolderBazy->setText(u.folder);
        panel.pokaz(u);
    } else {
        pokazany_.clear();
    }
    // The settings tab shows for an entry that was active when read or is ticked now; the label
    // shows whenever the tab does not.
    tabWlas->setVisible(bazy_[i].aktywna || lbBazy->Checked());
    labNieAktywna->setVisible(!tabWlas->isVisibleTo(this));
}

bool dlgBazaRejestr::ZapiszParametry() {
    // The store kept none of them (told): the panel keeps them as the user left them.
    return pokazany_.isEmpty() || UstawieniaZapisz(pokazany_, panel.wartosci());
}

void dlgBazaRejestr::pokazanyWybierz() {
    // Keys are compared without case, as in Dodaj. With no match the list stays where it is. The
    // block is set around the change, as for every programmatic selection here.
    for (int i = 0; i < bazy_.size(); ++i)
        if (bazy_[i].klucz.compare(pokazany_, Qt::CaseInsensitive) == 0) {
            lbBazy->setBlockClick(true);
            lbBazy->setListIndex(i);
            lbBazy->setBlockClick(false);
            return;
        }
}

void dlgBazaRejestr::OdczytProgramowBazy(const QString& path) {
    // An empty path keeps the previous program list; Usun clears it itself before it calls here.
    if (path.isEmpty()) return;
    lstProgramy->clear();
    lstProgramy->addItems(ProgramyBazy(path));
}

void dlgBazaRejestr::klik() {
    // The entry left keeps the panel when its settings were not stored: its own entry is chosen
    // again, for the user to try again.
    if (!ZapiszParametry()) {
        pokazanyWybierz();
        return;
    }
    // The visibility is set again after OdczytParametry, because that method also shows the tab
    // for an entry read as active. After a click only the tick counts. Example: an active entry
    // unticked just now has its tab hidden.
    const bool aktywna = lbBazy->Checked();
    tabWlas->setVisible(aktywna);
    labNieAktywna->setVisible(!aktywna);
    OdczytParametry();
    tabWlas->setVisible(aktywna);
    labNieAktywna->setVisible(!aktywna);
    const int i = lbBazy->ListIndex();
    if (i >= 0 && i < bazy_.size()) OdczytProgramowBazy(bazy_[i].sciezka);
}

QString dlgBazaRejestr::WskazBaze() {
    ui::FileRequest r;
    r.title = QStringLiteral("Wskaż bazę danych programu");
    r.initDir = core::state().FolderBaza;
    r.fileName = QStringLiteral("*.db");
    r.filter = QStringLiteral("Baza danych (*.db)|*.db");
    r.owner = this;
    // A cancelled file dialog gives no file, and nothing is added.
    const std::optional<QString> plik = ui::current().file(r);
    if (!plik) return QString();
    QString folder, nazwa;
    core::PathSplit(*plik, folder, nazwa);
    // A chosen name without a folder part is refused.
    if (folder.isEmpty()) return QString();
    core::WaitCursor busy;
    // Checked as at the start; the logged user of the open database stays as he was.
    const session::Uzytkownik zalogowany = session::state();
    QString password, user;
    bool readOnly = false;
    const bool ok = BaseCheck(*plik, password, readOnly, user, false, false, false);
    if (zalogowany.UzytkownikId.isEmpty()) session::Wyloguj();
    else session::Zaloguj(zalogowany);
    // Only a file that BaseCheck accepted is returned; an empty result makes Dodaj do nothing.
    return ok ? *plik : QString();
}

void dlgBazaRejestr::Dodaj() {
    const QString path = WskazBaze();
    if (path.isEmpty()) return;
    core::WaitCursor busy;
    const QString klucz = NazwaWyswietlana(path);
    // The panel goes to the entry shown until now, as a click does; an entry of the same key is
    // registered anew with the defaults instead.
    if (pokazany_.compare(klucz, Qt::CaseInsensitive) != 0 && !ZapiszParametry()) return;
    // The panel now belongs to no key, so its values are not stored under any entry until a later
    // read ties it to one.
    pokazany_.clear();
    core::RegBaseKeySave(klucz, path);
    lbBazy->setBlockClick(true);
    OdczytListy();
    lbBazy->setBlockClick(false);
    // The new entry is chosen by its path once the list has been rebuilt.
    lbBazy->setValue(path);
}

void dlgBazaRejestr::Usun() {
    const int i = lbBazy->ListIndex();
    if (i < 0 || i >= bazy_.size()) return;
    const QString tekst = QStringLiteral("Wskazanie do bazy: ") + bazy_[i].tekst +
                          QStringLiteral(" zostanie usunięte z podręcznej listy baz programu. Usunąć wskazanie do bazy "
                                         "danych?");
    if (ui::MsgBox(tekst, ui::Buttons::YesNo, ui::Icon::Question, QString(), 2, this) != ui::Answer::Yes) return;
    // Only the entry's key is deleted from the registry list of databases.
    core::RegKeyDeleteTree(BazyDanychKlucz(), bazy_[i].klucz);
    lbBazy->setBlockClick(true);
    OdczytListy();
    // Cleared before the read, so the removed key can never be the one the panel is stored under.
    pokazany_.clear();
    OdczytParametry();
    lbBazy->setBlockClick(false);
    const int biezacy = lbBazy->ListIndex();
    lstProgramy->clear();
    if (biezacy >= 0) OdczytProgramowBazy(bazy_[biezacy].sciezka);
}

// The wait cursor set here is reset by the constructor on both of its exits.
void DlgBazaRejestrPokaz() {
    core::MousePointerWait();
    dlgBazaRejestr okno(qobject_cast<QWidget*>(core::MdiWindow()));
    if (okno.Odczytany()) okno.exec();  // else told: nothing was read, so nothing is shown
}

}  // namespace databases
