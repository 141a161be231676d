#include "databases/dlgUserLista.h"
#include "ui_dlgUserLista.h"

#include "core/database.h"
#include "core/widgetForms.h"
#include "databases/basecheck.h"
#include "databases/dlgUserHaslo.h"
#include "databases/login.h"
#include "platform/controls/qorlist.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

using namespace databases;

namespace {
// Twips of the original layout in pixels at 96 dots per inch.
int twips(int t) { return t * 96 / 1440; }
}  // namespace

dlgUserLista::dlgUserLista(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dlgUserLista>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dlgUserLista"));
    connect(ui->cmdOk, &QPushButton::clicked, this, &dlgUserLista::cmdOk_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &dlgUserLista::reject);
    connect(ui->lstUzyt, &controls::QorList::DblClick, this, &dlgUserLista::cmdOk_Click);
}

dlgUserLista::~dlgUserLista() = default;

controls::QorList* dlgUserLista::lstUzyt() const { return ui->lstUzyt; }

void dlgUserLista::BazaListy(std::shared_ptr<dao::Database> database) {
    db_ = std::move(database);
    setWindowTitle(QStringLiteral("Logowanie do: ") + NazwaWyswietlana(db_ ? db_->Name() : QString()));
    core::FormTytulCaly(this);  // the company's name is not cut
}

void dlgUserLista::setVisible(bool visible) {
    // Centred on the screen, not on the main window: at start-up that may not have its size yet.
    if (visible && !isVisible()) {
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            adjustSize();
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

void dlgUserLista::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A busy file is waited for and told plainly; the list then offers nobody to log in.
    core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":Form_Activate"), [this] {
        ui->lstUzyt->setSql(UzytkownicyListaSql());
        ui->lstUzyt->setDatabase(db_);
        ui->lstUzyt->Refresh();
        ui->lstUzyt->setValue(Indoso);
    });
}

void dlgUserLista::cmdOk_Click() {
    const QVariant chosen = ui->lstUzyt->Value();
    // Nobody is logged in without a user chosen.
    if (!chosen.isValid() || chosen.toString().isEmpty()) return;

    dlgUserHaslo haslo(this);
    haslo.BazaHasla(db_);
    haslo.adjustSize();
    haslo.move(x() + twips(1000), y() + int((height() - haslo.height()) / 1.1));
    haslo.UstawIndoso(chosen.toString());
    haslo.exec();
    if (haslo.property("tag").toString() != QLatin1String("Ok")) return;
    setProperty("tag", QStringLiteral("Ok"));
    Indoso = chosen.toString();
    nazwiskoImie_ = haslo.txtNazwisko()->text();
    poziom_ = haslo.Poziom;
    accept();
}

void dlgUserLista::reject() {
    setProperty("tag", QStringLiteral("Anuluj"));
    QDialog::reject();
}
