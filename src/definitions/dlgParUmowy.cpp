#include "definitions/dlgParUmowy.h"

#include "ui_dlgParUmowy.h"

#include "core/database.h"
#include "core/forms.h"
#include "definitions/parumowy.h"
#include "session/rejestry.h"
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
        QString kwota;
        bool zaoPodstNieczytelne = false;
        if (core::BaseReadBeforeSave(QStringLiteral("dlgParUmowy"),
                                     [&] {
                                         zapisane_ = ParametryUmowCzytaj(*db, &kwota, &zaoPodstNieczytelne);
                                         stan_ = ParametryUmowStan(*db);
                                     })) {
            db_ = db;
            zapisanePokaz();
            // A stored limit that is no amount is shown as it stands, to be corrected.
            if (!KwotaZapisana(kwota)) txtKwota8A->setText(kwota);
            // A switch that could not be read is neither ticked nor clear until the user sets it;
            // OK keeps it as stored till then.
            if (zaoPodstNieczytelne) {
                chkZaoPodst->setTristate(true);
                chkZaoPodst->setCheckState(Qt::PartiallyChecked);
                connect(chkZaoPodst, &QCheckBox::clicked, this, [this] { chkZaoPodst->setTristate(false); });
            }
        }
    }
    ui.cmdOK->setEnabled(Odczytany() && session::WidokUprawnien(session::MozeEdytowacKazdyRejestr));
}

void dlgParUmowy::BaseChange() { close(); }

void dlgParUmowy::cmdOK_Click() {
    const auto& db = session::state().BazaDanych;
    if (!db || !db->IsOpen() || db != db_) return;
    core::WaitCursor busy;
    // A limit refused as typed stays to be corrected.
    if (!ParametryUmowSprawdz(txtKwota8A->text())) return;
    // A failed save has been told; the window keeps what was typed for OK to try again.
    const std::optional<bool> zaokraglaj = chkZaoPodst->checkState() == Qt::PartiallyChecked
                                               ? std::nullopt
                                               : std::optional<bool>(chkZaoPodst->isChecked());
    if (ParametryUmowZapisz(*db, txtKwota8A->text(), zaokraglaj, &stan_)) accept();
}

void dlgParUmowy::zapisanePokaz() {
    txtKwota8A->setText(KwotaTekst(zapisane_.ParUmoKwota8A));
    chkZaoPodst->setChecked(zapisane_.ParUmoZaoPodst);
}

void DlgParUmowyPokaz() {
    core::WaitCursor busy;
    QObject* otwarte = nullptr;
    auto* okno = core::FormFind(QStringLiteral("dlgParUmowy"), otwarte) ? qobject_cast<dlgParUmowy*>(otwarte) : nullptr;
    if (!okno) {
        okno = new dlgParUmowy(qobject_cast<QWidget*>(core::MdiWindow()));
        // Parameters that could not be read are not shown: the user was told.
        if (!okno->Odczytany()) {
            delete okno;
            return;
        }
    }
    okno->setModal(false);
    okno->show();
    okno->raise();
    okno->activateWindow();
}

}  // namespace definitions
