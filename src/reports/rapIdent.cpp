#include "reports/rapIdent.h"

#include "ui_rapIdent.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/zmieniony.h"
#include "platform/controls/qorparam.h"
#include "platform/dao/busy.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

#include <QPushButton>

namespace reports {

namespace {

constexpr int kDlugoscIdentyfikatora = 20;

}  // namespace

rapIdent::rapIdent(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(std::make_unique<Ui::rapIdent>()) {
    ui->setupUi(this);
    gridIdent_ = ui->gridIdent;
    gridIdent_->setColumnTitles(QStringLiteral("Nazwa raportu"), QStringLiteral("Identyfikator"));
    gridIdent_->setCaptionWidth(4000 / 15);
    connect(ui->cmdZapisz, &QPushButton::clicked, this, &rapIdent::cmdZapisz_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

rapIdent::~rapIdent() = default;

void rapIdent::OdczytIdent(const QString& nazwa, const QString& symbol) {
    if (!odczytany_) return;
    QString wartosc;
    // A missing identifier is stored empty, but not by a user who may not save identifiers (nor
    // while the rights cannot be read). A busy file ends the reading: told once, no row shown.
    if (const auto db = session::state().BazaDanych) {
        odczytany_ = core::BaseReadBeforeSave(QStringLiteral("rapIdent:Odczyt"), [&] {
            bool moze = false;
            try {
                moze = session::MozeEdytowacKazdyRejestr();
            } catch (const dao::DaoError& e) {
                if (core::FileBusy(e)) throw;
            }
            wartosc = core::BaseParValue(*db, symbol, QString(), moze);
            stan_.insert(core::BaseParStanCzytaj(*db, {symbol}));
        });
        if (!odczytany_) {
            ui->cmdZapisz->setEnabled(false);
            return;
        }
    }
    gridIdent_->AddParam(nazwa, symbol, QStringLiteral("TEXT"), wartosc, QString(), 0, QString(), QString(), QString(),
                         kDlugoscIdentyfikatora);
}

bool rapIdent::IdentZapisz() {
    const dao::ReadsBeforeWrite przedZapisem;
    const auto db = session::state().BazaDanych;
    // The identifiers are the company's, on every printout of every register: as the style, they
    // need edit rights on every register.
    if (!db || !session::SprawdzKazdyRejestr()) return false;
    core::BaseParWartosci wartosci;
    for (int r = 1; r < gridIdent_->Rows(); ++r) {
        gridIdent_->setRow(r);
        wartosci.append({gridIdent_->Key(), gridIdent_->Text()});
    }
    return core::BaseParSave(*db, wartosci, &stan_,
                             core::ZmienionePrzezInnego(QStringLiteral("Identyfikatory raportów")));
}

void rapIdent::cmdZapisz_Click() {
    // A failed write has been told; the dialog stays open with what was typed, for Zapisz to try
    // again.
    if (IdentZapisz()) accept();
}

}  // namespace reports
