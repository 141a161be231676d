/*
 * Collects a new database's name, folder, demo choice and password typed twice, and passes them to
 * fundor::UtworzNowaBaze when the create button is pressed. The folder field starts at the
 * documents folder. The folder button replaces the field only when a folder is actually picked.
 * UtworzNowaBaze does all checking itself and reports refusals as exceptions, so every outcome
 * ends up as the text of the result label.
 */
#include "frmKreator.h"

#include "ui_frmKreator.h"

#include "fundor.h"
#include "kreator.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>

frmKreator::frmKreator(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmKreator>()) {
    ui->setupUi(this);
    ui->txtFolder->setText(QDir::toNativeSeparators(ui::DocumentsFolder()));
    connect(ui->cmdUtworz, &QPushButton::clicked, this, [this] { cmdUtworz_Click(); });
    connect(ui->cmdFolder, &QPushButton::clicked, this, [this] { cmdFolder_Click(); });
    connect(ui->cmdZamknij, &QPushButton::clicked, this, &QDialog::close);
}

frmKreator::~frmKreator() = default;

void frmKreator::cmdFolder_Click() {
    // The chooser's answer is empty when the user cancels, and the field then keeps its current
    // text.
    if (const auto folder = ui::current().folder(QStringLiteral("Wybierz folder bazy"), ui->txtFolder->text(), this))
        ui->txtFolder->setText(QDir::toNativeSeparators(*folder));
}

void frmKreator::cmdUtworz_Click() {
    fundor::NowaBaza baza;
    baza.nazwa = ui->txtNazwa->text();
    baza.folder = ui->txtFolder->text();
    baza.demo = ui->obDemo->isChecked();
    baza.haslo = ui->txtHaslo->text();
    baza.powtorzenie = ui->txtHaslo2->text();
    QString wynik;
    bool utworzona = false;
    {
        // Both catch branches fall through to the restore below, so the wait cursor is removed
        // after a success or a caught failure.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            const QString plik = fundor::UtworzNowaBaze(baza, Dzisiaj);
            wynik = QStringLiteral("Utworzono bazę: %1. Program znajdzie ją na liście baz jako „%2”.")
                        .arg(plik, baza.nazwa.trimmed());
            utworzona = true;
        } catch (const dao::DaoError& e) {
            wynik = QStringLiteral("Nie utworzono bazy: ") + e.description;
        } catch (const std::exception& e) {
            wynik = QStringLiteral("Nie utworzono bazy: ") + QString::fromUtf8(e.what());
        }
        QGuiApplication::restoreOverrideCursor();
    }
    ui->lblWynik->setText(wynik);
    // After a failure both password fields keep their text, so the user can correct another field
    // and try again.
    if (utworzona) {
        // The password is not kept in the window once it served.
        ui->txtHaslo->clear();
        ui->txtHaslo2->clear();
    }
}
