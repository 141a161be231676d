/*
 * A dialog that shows one user's access to each register in the grid parDostep and stores it.
 * Odczyt must run before the dialog is shown: it reads the access rows with DostepOdczyt, keeps
 * the read state in `stan_` and adds one combo row per register. On OK, DostepZapisz collects the
 * rows and passes them with `stan_` to the free function databases::DostepZapisz, and the dialog
 * closes only if that succeeds.
 */
#include "databases/dlgBazaDostep.h"
#include "databases/widgetOkno.h"
#include "ui_dlgBazaDostep.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "databases/login.h"
#include "platform/controls/qorparam.h"
#include "session/rejestry.h"
#include "session/session.h"

#include <QLineEdit>
#include <QPushButton>

namespace databases {
namespace {
// Converts twips to pixels at 96 dpi with truncating division: 3600 twips give 3600 * 96 / 1440 =
// 240.
int twips(int t) { return t * 96 / 1440; }
}  // namespace

dlgBazaDostep::dlgBazaDostep(QWidget* parent)
    : QDialog(parent, kOknoDialogu), ui(std::make_unique<Ui::dlgBazaDostep>()) {
    ui->setupUi(this);
    txtUser = ui->txtUser;
    parDostep = ui->parDostep;
    cmbOk = ui->cmbOk;
    cbAnuluj = ui->cbAnuluj;
    parDostep->setColumnTitles(QStringLiteral("Rodzaj: Nazwa rejestru"), QStringLiteral("Dostęp"));
    parDostep->setCaptionWidth(twips(3600));

    connect(cmbOk, &QPushButton::clicked, this, [this] {
        if (DostepZapisz()) accept();
    });
    connect(cbAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

dlgBazaDostep::~dlgBazaDostep() = default;

bool dlgBazaDostep::Odczyt(const QString& indprg, const QString& indoso, const QString& nazoso) {
    indoso_ = indoso;
    // Only the text after the first tab is shown; an entry with no tab shows an empty name.
    txtUser->setText(nazoso.section(QLatin1Char('\t'), 1));
    // For another program, or with no open database, the grid stays empty and true comes back.
    if (indprg != kProgramKod) return true;
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return true;
    QList<RejestrDostepu> rejestry;
    // A failed read disables OK, so nothing can be stored over access that was never read.
    if (!core::BaseReadBeforeSave(kDostepTytul + QStringLiteral(":Odczyt"), [&] { rejestry = DostepOdczyt(*db, indoso, &stan_); })) {
        cmbOk->setEnabled(false);
        return false;
    }
    for (const RejestrDostepu& r : std::as_const(rejestry)) {
        // The register id is kept as the row key as text, and an empty code becomes a null value.
        parDostep->AddParam(r.podpis, QString::number(r.id), QStringLiteral("COMBO"),
                            r.kod.isEmpty() ? QVariant() : QVariant(r.kod), QStringLiteral("TEXT"), 0,
                            session::kTabelaRejestrow, kDostepLista, kDostepDomyslny);
    }
    return true;
}

bool dlgBazaDostep::DostepZapisz() {
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return false;
    QList<RejestrDostepu> rejestry;
    // Rows are read from 1 up to Rows() - 1; each key is parsed back to the id Odczyt stored, and
    // text that is no number gives 0.
    for (int row = 1; row < parDostep->Rows(); ++row) {
        parDostep->setRow(row);
        RejestrDostepu r;
        r.id = parDostep->Key().toLongLong();
        r.podpis = parDostep->Caption();
        r.kod = parDostep->Value().toString();
        rejestry.append(r);
    }
    // Qualified call to the free function; unqualified it would resolve to this member and
    // recurse.
    return databases::DostepZapisz(*db, indoso_, rejestry, this, &stan_);
}

}  // namespace databases
