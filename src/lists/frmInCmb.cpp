/*
 * Fills a fixed-size choice box from an SQL query on the open database, shows it modally at a
 * given or designed place, and returns the chosen value only when OK was pressed.
 */
#include "lists/frmInCmb.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/state.h"
#include "lists/frmInput.h"
#include "lists/layouts.h"
#include "platform/controls/qorcombo.h"
#include "ui_frmInCmb.h"

namespace lists {

frmInCmb::frmInCmb(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmInCmb>()) {
    ui_->setupUi(this);
    setFixedSize(TwipsToPixels(5685), TwipsToPixels(2085));
    // An empty choice is allowed and shows as blank text, so with no default nothing appears
    // chosen.
    ui_->cmbInput->setAllowNull(true);
    ui_->cmbInput->setNullString(QString());
    connect(ui_->cmdOk, &QPushButton::clicked, this, &frmInCmb::cmdOk_Click);
    connect(ui_->cmdAnuluj, &QPushButton::clicked, this, &frmInCmb::cmdAnuluj_Click);
}

frmInCmb::~frmInCmb() = default;

void frmInCmb::SetPrompt(const QString& prompt) { ui_->labOpis->setText(prompt); }

controls::QorCombo* frmInCmb::Choice() const { return ui_->cmbInput; }

void frmInCmb::cmdOk_Click() {
    Ok = true;
    accept();
}

void frmInCmb::cmdAnuluj_Click() {
    Ok = false;
    reject();
}

dao::Value InputCombo(const QString& prompt, const QString& caption, const dao::Value& defaultValue,
                      std::optional<int> left, std::optional<int> top, const QString& sql) {
    frmInCmb box(qobject_cast<QWidget*>(core::MdiWindow()));
    box.setWindowTitle(caption);
    box.SetPrompt(prompt);
    PlaceInputBox(box, left, top);
    if (!sql.isEmpty()) {
        controls::QorCombo* choice = box.Choice();
        choice->setDatabase(session::state().BazaDanych);
        choice->setSql(sql);
        {
            // The ReadStep is scoped to Refresh alone, so only the reading of the rows waits
            // visibly.
            const core::ReadStep krok;  // a busy file waited for visibly
            choice->Refresh();
        }
        // The default is set after Refresh, once the rows it must match have been read.
        choice->setValue(defaultValue);
    }
    box.exec();
    return box.Ok ? box.Choice()->Value() : dao::Value();
}

}  // namespace lists
