#include "definitions/dlgParUmowy.h"

#include "ui_dlgParUmowy.h"

#include "core/forms.h"
#include "definitions/parumowy.h"
#include "session/session.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace definitions {

dlgParUmowy::dlgParUmowy(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    Ui::dlgParUmowy ui;
    ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    txtKwota8A = ui.txtKwota8A;
    chkZaoPodst = ui.chkZaoPodst;
    connect(ui.cmdOK, &QPushButton::clicked, this, &dlgParUmowy::cmdOK_Click);
    connect(ui.cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    if (const auto& db = session::state().BazaDanych; db && db->IsOpen()) {
        const session::ParametryUmow p = ParametryUmowCzytaj(*db);
        txtKwota8A->setText(KwotaTekst(p.ParUmoKwota8A));
        chkZaoPodst->setChecked(p.ParUmoZaoPodst);
    }
}

void dlgParUmowy::cmdOK_Click() {
    const auto& db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return;
    core::WaitCursor busy;
    if (ParametryUmowZapisz(*db, txtKwota8A->text(), chkZaoPodst->isChecked())) accept();
}

void DlgParUmowyPokaz() {
    core::WaitCursor busy;
    auto* okno = new dlgParUmowy(qobject_cast<QWidget*>(core::MdiWindow()));
    okno->setModal(false);
    okno->show();
}

}  // namespace definitions
