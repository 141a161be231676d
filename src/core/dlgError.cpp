#include "core/dlgError.h"
#include "core/widgetCzcionka.h"

#include "platform/ui/ui.h"
#include "ui_dlgError.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace core {
namespace {

// The layout is kept in twips, as the dialog was drawn (15 to a pixel at 96 dpi).
constexpr int kTwips = 15;
constexpr int kClientWidth = 6810 / kTwips;
constexpr int kClientHeight = 1875 / kTwips;
constexpr int kDetailsHeight = (4740 - 405) / kTwips;  // outer height less caption and borders

// The main window owns the report; before it exists (start-up) the active window does.
QWidget* reportOwner() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->property("tag").toString() == QLatin1String("mdi")) return w;
    }
    return QApplication::activeWindow();
}

ErrorDialogResult showDialog(const ErrorReport& report) {
    dlgError dialog(reportOwner());
    dialog.Fill(report);
    dialog.exec();
    return dialog.Result();
}

}  // namespace

dlgError::dlgError(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::dlgError>()) {
    ui_->setupUi(this);
    setFixedSize(kClientWidth, kClientHeight);
    for (QWidget* w : {static_cast<QWidget*>(ui_->labErrorNumber), static_cast<QWidget*>(ui_->txtErrorNumber),
                       static_cast<QWidget*>(ui_->labErrorSource), static_cast<QWidget*>(ui_->txtErrorSource),
                       static_cast<QWidget*>(ui_->txtErrorOpis)})
        w->hide();
    connect(ui_->cmdOK, &QPushButton::clicked, this, &dlgError::cmdOK_Click);
    connect(ui_->cmdPrzerwij, &QPushButton::clicked, this, &dlgError::cmdPrzerwij_Click);
    connect(ui_->cmdSzczegol, &QPushButton::clicked, this, &dlgError::cmdSzczegol_Click);
    connect(ui_->cmdWyslij, &QPushButton::clicked, this, &dlgError::cmdWyslij_Click);
    // Centred on the screen, not on the owner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

dlgError::~dlgError() = default;

void dlgError::Fill(const ErrorReport& report) {
    report_ = report;
    ui_->txtErrorOpis->setPlainText(report.opis);
    ui_->txtErrorNumber->setText(QString::number(report.error.number));
    ui_->txtErrorSource->setText(report.error.source);
    setWindowTitle(QStringLiteral("Błąd programu"));
    errFunkcja = report.errFunkcja;
    QString polski = report.polski;
    ui_->txtErrorPolski->setPlainText(polski.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    ui_->cbrejestr->setChecked(report.zapiszBledy);
}

void dlgError::WriteErrorLog() {
    ErrorReport r = report_;
    r.errFunkcja = errFunkcja;
    core::WriteErrorLog(r);
}

ErrorDialogResult dlgError::Result() const { return {przerwij_, ui_->cbrejestr->isChecked()}; }

void dlgError::cmdOK_Click() { accept(); }

void dlgError::cmdPrzerwij_Click() {
    const ui::Answer a = ui::MsgBox(
        QStringLiteral("Nastąpi przerwanie działania programu. Wszystkie niezapisane dane zostaną utracone. "
                       "Kontynuować?"),
        ui::Buttons::YesNo, ui::Icon::Question, QString(), 2, this);
    if (a != ui::Answer::Yes) return;
    przerwij_ = true;
    ProgramAbort();
    reject();  // reached only where ending the program is replaced (tests)
}

void dlgError::cmdSzczegol_Click() {
    for (QWidget* w : {static_cast<QWidget*>(ui_->labErrorNumber), static_cast<QWidget*>(ui_->txtErrorNumber),
                       static_cast<QWidget*>(ui_->labErrorSource), static_cast<QWidget*>(ui_->txtErrorSource),
                       static_cast<QWidget*>(ui_->txtErrorOpis)})
        w->show();
    setFixedSize(kClientWidth, kDetailsHeight);
    FormCzcionka(this);  // the drawn size, fitted to the font as the rest
    ui_->cmdSzczegol->setEnabled(false);
}

void dlgError::cmdWyslij_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ErrorReport r = report_;
    r.errFunkcja = errFunkcja;
    // What the user typed into the explanation goes out as the first description.
    QString polski = ui_->txtErrorPolski->toPlainText();
    polski.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    ErrorMailSend(r, polski);
    QApplication::restoreOverrideCursor();
}

void InstallErrorDialog() { SetErrorDialogHook(&showDialog); }

}  // namespace core
