/*
 * Builds a frameless splash dialog at its designed size, with the logos, the version text and the
 * window background in the palette's Base colour, centred on the primary screen's free area. A
 * guarded file-scope pointer holds the one live window. Show builds a window when that pointer is
 * null. The window deletes itself when closed, the pointer then reads null again, and the next
 * Show builds a fresh one.
 */
#include "frmSplash.h"
#include "ui_frmSplash.h"

#include "core/version.h"
#include "mainwindow/widgetObrazy.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<frmSplash> current;
}

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(std::make_unique<Ui::frmSplash>()) {
    ui->setupUi(this);
    current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    ui->ImgPakiet->setPixmap(mainwindow::LogoPakietu(ui->ImgPakiet->size()));
    ui->imgLogo->setPixmap(mainwindow::LogoProgramu(ui->imgLogo->size()));
    ui->Image1->setPixmap(mainwindow::NapisProgramu(ui->Image1->size()));
    ui->imgProducent->setPixmap(mainwindow::LogoProducenta(ui->imgProducent->size()));
    ui->lblWersja->setText(QStringLiteral("Wersja ") + core::VersionText());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmSplash::~frmSplash() = default;

frmSplash* frmSplash::Show() {
    if (!current) new frmSplash;
    current->show();
    // repaint draws the window at once, and processEvents handles the pending events, so it
    // appears without waiting for the event loop to come back.
    current->repaint();
    QCoreApplication::processEvents();
    return current;
}

void frmSplash::Unload() {
    if (current) current->close();
}

frmSplash* frmSplash::Instance() { return current; }

// Any click closes the window, and WA_DeleteOnClose then deletes it.
void frmSplash::mousePressEvent(QMouseEvent*) { close(); }
