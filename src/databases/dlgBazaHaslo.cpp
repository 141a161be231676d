/*
 * Builds the password dialog from its form and switches it between two modes. In the new-password
 * mode the password is typed into both boxes. In the prompt mode only the second box is edited.
 * cmdOK_Click checks the boxes for the mode in use and, when they pass, sets Zapisz and accepts.
 * Cancel, Escape and the window's close button all leave Zapisz false. Callers read the boxes
 * after exec returns, so the text stays in them until the dialog is destroyed.
 */
#include "databases/dlgBazaHaslo.h"
#include "ui_dlgBazaHaslo.h"

#include "core/widgetForms.h"
#include "databases/haslo.h"
#include "platform/ui/ui.h"

#include <QEvent>


dlgBazaHaslo::dlgBazaHaslo(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dlgBazaHaslo>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dlgBazaHaslo"));
    connect(ui->cmdOK, &QPushButton::clicked, this, &dlgBazaHaslo::cmdOK_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &dlgBazaHaslo::cmdAnuluj_Click);
}

// Both boxes are emptied when the dialog goes, so no typed password stays in its widgets once the
// caller has read them.
dlgBazaHaslo::~dlgBazaHaslo() {
    ui->txtOpis->clear();
    ui->txtHaslo->clear();
}

// The base class handles every event first; only a caption change gets the extra step below.
void dlgBazaHaslo::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange) return;
    // The caption may name a user ("Hasło: " and the name).
    core::FormTytulCaly(this);
}

QLineEdit* dlgBazaHaslo::txtOpis() const { return ui->txtOpis; }
QLineEdit* dlgBazaHaslo::txtHaslo() const { return ui->txtHaslo; }

// The mode stored here decides which checks cmdOK_Click makes. New mode: the first box is masked,
// editable and limited to 14 characters. Prompt mode: the first box takes up to 255 characters,
// shows plain text and is read-only, and the focus goes to the password box.
void dlgBazaHaslo::NoweHaslo(bool opcjaNowe) {
    nowe_ = opcjaNowe;
    if (opcjaNowe) {
        setWindowTitle(QStringLiteral("Wprowadź hasło bazy"));
        ui->cmdOK->setText(QStringLiteral("Zapisz"));
        ui->labOpis->setText(QStringLiteral("Wprowadź"));
        ui->labHaslo->setText(QStringLiteral("Potwierdź"));
        ui->txtOpis->setMaxLength(14);
        ui->txtOpis->setEchoMode(QLineEdit::Password);
        ui->txtOpis->setEnabled(true);
    } else {
        setWindowTitle(QStringLiteral("Podaj hasło"));
        ui->labOpis->setText(QStringLiteral("Baza"));
        ui->labHaslo->setText(QStringLiteral("Haslo"));
        ui->txtOpis->setMaxLength(255);
        ui->txtOpis->setEchoMode(QLineEdit::Normal);
        ui->txtOpis->setEnabled(false);
        ui->txtHaslo->setFocus();
    }
}

// New mode: the two boxes must match and the text must pass HasloDozwolone; each refusal selects
// the second box for retyping. Prompt mode: only an empty password is refused.
void dlgBazaHaslo::cmdOK_Click() {
    if (nowe_) {
        if (ui->txtHaslo->text() != ui->txtOpis->text()) {
            ui::MsgBox(QStringLiteral("Hasła wprowadzone w polach: 'Wprowadź' i 'Potwierdź' muszą być identyczne. "
                                      "Popraw hasło i spróbuj ponownie."),
                       ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Hasło"), 1, this);
            ui->txtHaslo->setFocus();
            ui->txtHaslo->selectAll();
            return;
        }
        // A password is stored as the user typed it, or not at all.
        if (!databases::HasloDozwolone(ui->txtHaslo->text())) {
            ui::MsgBox(QStringLiteral("Hasło zawiera znaki, których nie można zapisać (znaki sterujące lub "
                                      "niedrukowalne). Popraw hasło i spróbuj ponownie."),
                       ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Hasło"), 1, this);
            ui->txtHaslo->setFocus();
            ui->txtHaslo->selectAll();
            return;
        }
    } else if (ui->txtHaslo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Wprowadź haslo dostępu do bazy lub naciśnij Anuluj."), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Hasło bazy"), 1, this);
        return;
    }
    Zapisz = true;
    accept();
}

// Cancel also empties the password box, so a caller that reads txtHaslo after exec finds nothing
// even if it ignores Zapisz.
void dlgBazaHaslo::cmdAnuluj_Click() {
    ui->txtHaslo->clear();
    Zapisz = false;
    QDialog::reject();
}

// Escape and the close button come here rather than to cmdAnuluj_Click. Zapisz is reset, so a
// dialog shown again after a confirmed run does not still report that earlier confirmation.
void dlgBazaHaslo::reject() {
    Zapisz = false;
    QDialog::reject();
}
