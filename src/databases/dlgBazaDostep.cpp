#include "databases/dlgBazaDostep.h"
#include "databases/widgetOkno.h"

#include "core/errorshow.h"
#include "databases/login.h"
#include "platform/controls/qorparam.h"
#include "session/rejestry.h"
#include "session/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace databases {
namespace {
int twips(int t) { return t * 96 / 1440; }
}  // namespace

dlgBazaDostep::dlgBazaDostep(QWidget* parent)
    : QDialog(parent, kOknoDialogu) {
    setObjectName(QStringLiteral("dlgBazaDostep"));
    setWindowTitle(kDostepTytul);
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setReadOnly(true);
    parDostep = new controls::QorParam(this);
    parDostep->setObjectName(QStringLiteral("parDostep"));
    parDostep->setColumnTitles(QStringLiteral("Rodzaj: Nazwa rejestru"), QStringLiteral("Dostęp"));
    parDostep->setCaptionWidth(twips(3600));
    cmbOk = new QPushButton(QStringLiteral("OK"), this);
    cmbOk->setObjectName(QStringLiteral("cmbOk"));
    cmbOk->setDefault(true);
    cbAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    cbAnuluj->setObjectName(QStringLiteral("cbAnuluj"));

    auto* user = new QHBoxLayout;
    user->addWidget(new QLabel(QStringLiteral("Użytkownik:"), this));
    user->addWidget(txtUser, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(cmbOk);
    przyciski->addWidget(cbAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(user);
    uklad->addWidget(parDostep, 1);
    uklad->addLayout(przyciski);
    resize(twips(6435), twips(4575));

    connect(cmbOk, &QPushButton::clicked, this, [this] {
        if (DostepZapisz()) accept();
    });
    connect(cbAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgBazaDostep::Odczyt(const QString& indprg, const QString& indoso, const QString& nazoso) {
    indoso_ = indoso;
    txtUser->setText(nazoso.section(QLatin1Char('\t'), 1));
    if (indprg != kProgramKod) return;
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return;
    try {
        for (const RejestrDostepu& r : DostepOdczyt(*db, indoso))
            parDostep->AddParam(r.podpis, QString::number(r.id), QStringLiteral("COMBO"),
                                r.kod.isEmpty() ? QVariant() : QVariant(r.kod), QStringLiteral("TEXT"), 0,
                                session::kTabelaRejestrow, kDostepLista, kDostepDomyslny);
    } catch (const std::exception& e) {
        core::ErrorShow(kDostepTytul + QStringLiteral(":Odczyt"), e);
    }
}

bool dlgBazaDostep::DostepZapisz() {
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return false;
    QList<RejestrDostepu> rejestry;
    for (int row = 1; row < parDostep->Rows(); ++row) {
        parDostep->setRow(row);
        RejestrDostepu r;
        r.id = parDostep->Key().toLongLong();
        r.podpis = parDostep->Caption();
        r.kod = parDostep->Value().toString();
        rejestry.append(r);
    }
    return databases::DostepZapisz(*db, indoso_, rejestry, this);
}

}  // namespace databases
