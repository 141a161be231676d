/*
 * Exports a report to a file in the format picked from a list and can also mail the file. The
 * constructor reads the user's last folder, format, mail and logo choices from the registry, then
 * the file name and the addressee list from the database. If either read fails, OK stays disabled.
 * Picking a format sets the file's extension and whether the parameters button works. OK checks
 * the path and hides the dialog, then fills the export options and calls the `eksport_` callback.
 * It may then mail the file, and it stores the choices only after the export (and any mail)
 * succeeds; on failure `exec()` shows the dialog again.
 */
#include "reports/rapExport.h"
#include "ui_rapExport.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/step.h"
#include "platform/export/options.h"
#include "platform/ui/ui.h"
#include "reports/mailpdf.h"
#include "reports/rapExppar.h"
#include "session/session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace exporter;

namespace {

// The registry section for the stored choices, also passed as the name of the database read.
const QString kEksport = QStringLiteral("Eksport");

// The file-dialog pattern of a format code, or an empty text for a code with no format.
QString Wzorzec(qint16 code) {
    const Format* f = FindFormat(code);
    return f ? QString::fromLatin1(f->pattern) : QString();
}

}  // namespace

rapExport::rapExport(Eksport eksport, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::rapExport>()), eksport_(std::move(eksport)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("rapExport"));
    connect(ui->cmdOK, &QPushButton::clicked, this, &rapExport::cmdOK_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdParametry, &QPushButton::clicked, this, &rapExport::cmdParametry_Click);
    connect(ui->txtPlik, &controls::QorClick::ButtonClick, this, &rapExport::txtPlik_ButtonClick);

    // What the user chose last time, read first: what could not be read is neither shown nor,
    // by OK, stored as the user's choice.
    QString folder, format, mail, logo;
    // The name used when there is no database or its read fails or is skipped.
    nazwa_ = QStringLiteral("Raport");
    const auto db = session::state().BazaDanych;
    odczytany_ = core::RegReadBeforeSave([&] {
        folder = core::RegReportKeyRead(kEksport, QStringLiteral("Folder"));
        format = core::RegReportKeyRead(kEksport, QStringLiteral("Format"));
        mail = core::RegReportKeyRead(kEksport, QStringLiteral("Mail"));
        logo = core::RegReportKeyRead(kEksport, QStringLiteral("Logo"));
    });
    // The addressees: contact persons and firms with an address; only the empty choice when the
    // database has neither table.
    ui->cmbAdresat->setSlownik(QStringLiteral("SWPKO"));
    // The `&&` skips the database read when the registry read failed, leaving the name "Raport"
    // and the addressee list without its statement. With no database, only the registry read
    // decides.
    odczytany_ = odczytany_ && (!db || core::BaseReadBeforeSave(kEksport, [&] {
        nazwa_ = core::BaseParValue(*db, QStringLiteral("rap") + session::state().UzytkownikId + QStringLiteral("ExpPlik"),
                                    QStringLiteral("Raport"));
        ui->cmbAdresat->setDatabase(db);
        // Persons show as "surname name [address]" and firms by the first 30 characters of their
        // name. UNION drops duplicate pairs, and ORDER BY 2 sorts by the shown text.
        ui->cmbAdresat->setSql(QStringLiteral(
            "SELECT Email, IFNULL(Nazwisko, '') || ' ' || IFNULL(Imie, '') || ' [' || Email || ']' AS Tekst FROM swpko WHERE LENGTH(Email) > 0 "
            "UNION SELECT Email, SUBSTR(IFNULL(Nazwa, ''), 1, 30) || ' [' || Email || ']' FROM swkon WHERE LENGTH(Email) > 0 "
            "ORDER BY 2"));
        ui->cmbAdresat->Refresh();
    }));
    ui->cmdOK->setEnabled(odczytany_);
    // The folder: the last one used, else the reports' folder, else TEMP, else the documents.
    if (folder.isEmpty()) folder = core::state().FolderRaport;
    if (folder.isEmpty()) folder = ui::Env(QStringLiteral("TEMP"));
    if (folder.isEmpty()) folder = ui::DocumentsFolder();
    // Slashes in the stored name would add folders to the path: "Rap/2024" becomes "Rap-2024".
    nazwa_.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    ui->txtPlik->setText(QDir(folder).filePath(nazwa_ + QStringLiteral(".pdf")));

    {
        // No Change signals while the entries are added; the handler is connected only afterwards.
        const QSignalBlocker block(ui->cmbFormat);
        for (const Format& f : OfferedFormats()) ui->cmbFormat->AddEntry(f.code, QString::fromUtf8(f.name));
    }
    connect(ui->cmbFormat, &controls::QorCombo::Change, this, &rapExport::cmbFormat_Change);
    // A missing or unreadable stored format gives `toInt()` 0; `OfferedCode` maps the code to one
    // of the offered formats.
    ui->cmbFormat->setValue(OfferedCode(qint16(format.toInt())));
    // Called directly so the parameters button and the extension follow the chosen format, whether
    // or not `setValue` signalled a change.
    cmbFormat_Change();
    ui->cbMail->setChecked(mail == QLatin1String("1"));
    ui->cbBezLogo->setChecked(logo == QLatin1String("1"));

}

rapExport::~rapExport() = default;

// `pokazPonownie_` is set only by OK's failure path. `wPetli_` tells OK that this loop will show
// the dialog, so OK must not call `show()` itself.
int rapExport::exec() {
    // Hiding the dialog for the export ends its modal loop; after a failure it runs again.
    wPetli_ = true;
    int wynik = Rejected;
    do {
        pokazPonownie_ = false;
        wynik = QDialog::exec();
    } while (pokazPonownie_);
    wPetli_ = false;
    return wynik;
}

// 0 when the combo's value is not a number.
qint16 rapExport::kod() const { return qint16(ui->cmbFormat->Value().toInt()); }

void rapExport::cmbFormat_Change() {
    const Format* f = FindFormat(kod());
    // A code with no format leaves the button and the file name as they are.
    if (!f) return;
    ui->cmdParametry->setEnabled(f->parameters);
    QString folder, plik;
    core::PathSplit(ui->txtPlik->Text(), folder, plik);
    // The extension after the last dot follows the format; a name without a dot stays.
    const qsizetype dot = plik.lastIndexOf(QLatin1Char('.'));
    if (plik.isEmpty() || dot < 0) return;
    // `left(dot + 1)` keeps the dot, and `mid(2)` drops the pattern's first two characters. With a
    // pattern "*.xls", "raport.pdf" becomes "raport.xls".
    plik = plik.left(dot + 1) + Wzorzec(f->code).mid(2);
    ui->txtPlik->setText(folder.isEmpty() ? plik : QDir(folder).filePath(plik));
}

void rapExport::txtPlik_ButtonClick() {
    QString folder, plik;
    core::PathSplit(ui->txtPlik->Text(), folder, plik);
    ui::FileRequest r;
    r.title = QStringLiteral("Zapisz raport jako...");
    r.initDir = folder;
    r.fileName = ui->txtPlik->Text();
    // The dialog's filter follows the format chosen now.
    r.filter = Filter(kod());
    r.save = true;
    r.overwritePrompt = false;  // OK asks
    r.owner = this;
    std::optional<QString> wybrany;
    core::Step([&] { wybrany = ui::current().file(r); });
    // A cancelled dialog or an empty answer leaves the typed path as it is.
    if (!wybrany || wybrany->isEmpty()) return;
    try {
        ui->txtPlik->setText(*wybrany);
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("Eksport:Plik"), e);
    }
}

void rapExport::cmdParametry_Click() {
    // The dialog is kept between clicks, so accepted settings reach `ExpParametry` in OK.
    if (!parametry_) parametry_ = std::make_unique<rapExppar>(this);
    parametry_->UstawOkno(kod());
    // "Anuluj" drops the dialog: the format's defaults apply again.
    if (parametry_->exec() != QDialog::Accepted) parametry_.reset();
}

// Preselects the e-mail address of a contractor ("swkon") with a positive id. Any other kind or id
// leaves the addressee unchanged.
void rapExport::ExpUstawEmail(const QString& rodzaj, qint32 id) {
    if (rodzaj != QLatin1String("swkon") || id <= 0) return;
    const auto db = session::state().BazaDanych;
    if (!db) return;
    // The firm's own address, else the first of its contact persons that has one.
    QString adres;
    for (const QString& tabela : {QStringLiteral("swkon"), QStringLiteral("swpko")}) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Email FROM ") + tabela + QStringLiteral(" WHERE Indkon = ?"),
                                    dao::RecordsetType::Snapshot, {id});
        // Stops at the first row with a non-empty address; the firm's table is searched first.
        for (; !rs->IsEOF() && adres.isEmpty(); rs->MoveNext()) adres = core::RstToText(*rs, QStringLiteral("Email"));
        if (!adres.isEmpty()) break;
    }
    if (adres.isEmpty()) return;
    ui->cmbAdresat->setValue(adres);
    // When the address is not among the list's entries, the value does not take; the address is
    // then added as an entry of its own and chosen again.
    if (ui->cmbAdresat->Value().toString() != adres) {
        ui->cmbAdresat->AddEntry(adres, adres);
        ui->cmbAdresat->setValue(adres);
    }
}

void rapExport::cmdOK_Click() {
    QString folder, plik;
    core::PathSplit(ui->txtPlik->Text(), folder, plik);
    if (plik.isEmpty()) {
        ui::MsgBox(QStringLiteral("Wprowadź nazwę pliku."), ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
        ui->txtPlik->setFocus();
        return;
    }
    // The file holds what its extension says: the name follows the chosen format.
    if (const QString wFormacie = WithExtension(plik, kod()); wFormacie != plik) {
        plik = wFormacie;
        ui->txtPlik->setText(folder.isEmpty() ? plik : QDir(folder).filePath(plik));
    }
    const QString path = ui->txtPlik->Text();
    // An empty folder part skips the check and the creation of a folder.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        if (ui::MsgBox(QStringLiteral("Folder: ") + folder + QStringLiteral(" nie istnieje. Utworzyć nowy folder?"),
                       ui::Buttons::YesNo, ui::Icon::Question, QString(), 1, this) != ui::Answer::Yes)
            return;
        // Creates the folder together with any missing parent folders; on failure the dialog stays
        // open for another path.
        if (!core::CreateFolderAll(folder)) {
            ui::MsgBox(QStringLiteral("Błąd tworzenia folderu: ") + folder, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
            return;
        }
    }
    const QFileInfo plikInfo(path);
    if (plikInfo.exists()) {
        if (ui::MsgBox(QStringLiteral("Plik: ") + path + QStringLiteral(" istnieje na dysku. Zastąpić istniejący plik?"),
                       ui::Buttons::YesNo, ui::Icon::Question, QString(), 2, this) != ui::Answer::Yes)
            return;
        // The old file stays until the new one is whole; one that cannot be replaced is refused now.
        if (!plikInfo.isFile() || !plikInfo.isWritable()) {
            ui::MsgBox(QStringLiteral("Brak dostępu do pliku: ") + path +
                           QStringLiteral(". Sprawdź czy plik nie jest otwarty przez inny program / użytkownika. "
                                          "Usuń przyczynę błędu lub zmień nazwę pliku i spróbuj ponownie."),
                       ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            return;
        }
    }
    // Shown again after a failure: under exec() the hidden dialog runs its loop anew.
    const auto ponownie = [this] {
        pokazPonownie_ = true;
        if (!wPetli_) show();
    };
    try {
        // `processEvents` lets the hide take effect before the export, which may run long.
        hide();
        QApplication::processEvents();
        RapEksportOpcje& o = Opcje();
        // A null parameters dialog (never opened, or cancelled) leaves the format's defaults in
        // the options.
        ExpParametry(kod(), path, parametry_.get(), o);
        o.DestinationType = 1;
        o.DiskFileName = path;
        // The callback gets the "no logo" choice. A missing callback or a false result shows the
        // dialog again, and nothing is stored.
        if (!eksport_ || !eksport_(ui->cbBezLogo->isChecked())) {
            ponownie();
            return;
        }
        // This text becomes the mail's text, or the message shown when no mail is sent.
        const QString zapisany = reports::RaportZapisany(path);
        if (ui->cbMail->isChecked()) {
            const core::WaitCursor busy;
            if (!reports::WyslijZalacznik(path, nazwa_, ui->cmbAdresat->Value().toString(), zapisany)) {
                ponownie();
                return;
            }
        }
        // The four choices are stored together, and only after the export and any mail succeeded.
        core::RegBatch zapis;
        core::RepReportKeySave(kEksport, QStringLiteral("Format"), QString::number(kod()));
        core::RepReportKeySave(kEksport, QStringLiteral("Folder"), folder);
        core::RepReportKeySave(kEksport, QStringLiteral("Mail"), ui->cbMail->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        core::RepReportKeySave(kEksport, QStringLiteral("Logo"), ui->cbBezLogo->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        zapis.commit();
        // `accept()` ends the `exec()` loop, because `pokazPonownie_` stays false on this path.
        accept();
        // With the mail the message shows the file; without it the user is told where it went.
        if (!ui->cbMail->isChecked())
            ui::MsgBox(zapisany, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, parentWidget());
    } catch (const std::exception& e) {
        // Any exception during the export, mail or save is shown, and the dialog comes back for
        // another try.
        core::ErrorShow(QStringLiteral("Eksport:OK"), e);
        ponownie();
    }
}
