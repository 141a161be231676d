#include "definitions/dlgParUmowy.h"

#include "core/forms.h"
#include "definitions/parumowy.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

dlgParUmowy::dlgParUmowy(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("dlgParUmowy"));
    setWindowTitle(QStringLiteral("Parametry umów"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* opis = new QLabel(QStringLiteral("Kwota rachunku, poniżej której naliczany jest zryczałtowany podatek "
                                           "dochodowy, uwzględniany w deklaracji PIT-8A"),
                            this);
    opis->setWordWrap(true);
    txtKwota8A = new QLineEdit(this);
    txtKwota8A->setObjectName(QStringLiteral("txtKwota8A"));
    txtKwota8A->setAlignment(Qt::AlignRight);
    chkZaoPodst = new QCheckBox(QStringLiteral("Zaokrąglaj podstawę podatku dochodowego do pełnych złotych"), this);
    chkZaoPodst->setObjectName(QStringLiteral("chkZaoPodst"));
    auto* przyciski = new QDialogButtonBox(this);
    QPushButton* ok = przyciski->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    przyciski->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cmdAnuluj"));
    connect(przyciski, &QDialogButtonBox::accepted, this, &dlgParUmowy::cmdOK_Click);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(opis, 1);
    wiersz->addWidget(txtKwota8A);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(wiersz);
    uklad->addWidget(chkZaoPodst);
    uklad->addWidget(przyciski);

    if (const auto& db = session::state().BazaDanych; db && db->IsOpen()) {
        db_ = db;
        const session::ParametryUmow p = ParametryUmowCzytaj(*db);
        txtKwota8A->setText(KwotaTekst(p.ParUmoKwota8A));
        chkZaoPodst->setChecked(p.ParUmoZaoPodst);
    }
    if (auto* zapisz = findChild<QPushButton*>(QStringLiteral("cmdOK"))) zapisz->setEnabled(session::MozeEdytowac());
}

void dlgParUmowy::BaseChange() { close(); }

void dlgParUmowy::cmdOK_Click() {
    const auto& db = session::state().BazaDanych;
    if (!db || !db->IsOpen() || db != db_) return;
    core::WaitCursor busy;
    if (ParametryUmowZapisz(*db, txtKwota8A->text(), chkZaoPodst->isChecked())) accept();
}

void DlgParUmowyPokaz() {
    core::WaitCursor busy;
    QObject* otwarte = nullptr;
    auto* okno = core::FormFind(QStringLiteral("dlgParUmowy"), otwarte) ? qobject_cast<dlgParUmowy*>(otwarte) : nullptr;
    if (!okno) okno = new dlgParUmowy(qobject_cast<QWidget*>(core::MdiWindow()));
    okno->setModal(false);
    okno->show();
    okno->raise();
    okno->activateWindow();
}

}  // namespace definitions
