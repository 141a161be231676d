/*
 * Shows a fixed-size modal about box with the program title, producer, logo and version, centred
 * over its parent's window. An event filter on the producer label opens the program's web page
 * when that label is clicked with the left button.
 */
#include "frmAbout.h"
#include "ui_frmAbout.h"

#include "core/forms.h"
#include "core/version.h"
#include "mainwindow/programs.h"
#include "mainwindow/widgetObrazy.h"
#include "platform/ui/ui.h"

#include <QMouseEvent>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmAbout>()) {
    ui->setupUi(this);
    // Fixes the box at the size the form was laid out at, so it cannot be resized.
    setFixedSize(size());
    setModal(true);
    try {
        ui->labTitle->setText(QStringLiteral("Brenvo ") + ui::AppTitle());
        ui->lblProducent->setText(mainwindow::NazwaProducenta());
        ui->lblProducent->setToolTip(mainwindow::AdresStronyProgramu());
        ui->picIcon->setPixmap(mainwindow::LogoProgramu(ui->picIcon->size()));
        ui->lblVersion->setText(QStringLiteral("Wersja: ") + core::VersionText());
    } catch (...) {
        // A box with a missing line is still an about box.
    }
    ui->lblProducent->installEventFilter(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Centres the box on the parent's top-level window; without a parent it keeps its default
    // place.
    if (parent) move(parent->window()->geometry().center() - rect().center());
    core::MousePointerDefault();
}

frmAbout::~frmAbout() = default;

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->lblProducent && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        try {
            mainwindow::StronaProgramuOtworz();
        } catch (...) {
        }
        // The release is consumed even when opening the page fails, so the label gets no further
        // handling of it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
