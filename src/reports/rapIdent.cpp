#include "reports/rapIdent.h"

#include "core/database.h"
#include "platform/controls/qorparam.h"
#include "session/session.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

constexpr int kDlugoscIdentyfikatora = 20;

}  // namespace

rapIdent::rapIdent(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("rapIdent"));
    setWindowTitle(QStringLiteral("Identyfikatory raportów"));
    resize(520, 320);
    auto* uklad = new QVBoxLayout(this);
    gridIdent_ = new controls::QorParam(this);
    gridIdent_->setObjectName(QStringLiteral("gridIdent"));
    gridIdent_->setColumnTitles(QStringLiteral("Nazwa raportu"), QStringLiteral("Identyfikator"));
    gridIdent_->setCaptionWidth(4000 / 15);
    uklad->addWidget(gridIdent_, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    cmdZapisz_ = new QPushButton(QStringLiteral("OK"), this);
    cmdZapisz_->setObjectName(QStringLiteral("cmdZapisz"));
    cmdZapisz_->setDefault(true);
    cmdAnuluj_ = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdAnuluj_->setObjectName(QStringLiteral("cmdAnuluj"));
    przyciski->addWidget(cmdZapisz_);
    przyciski->addWidget(cmdAnuluj_);
    uklad->addLayout(przyciski);
    connect(cmdZapisz_, &QPushButton::clicked, this, &rapIdent::cmdZapisz_Click);
    connect(cmdAnuluj_, &QPushButton::clicked, this, &QDialog::reject);
}

rapIdent::~rapIdent() = default;

void rapIdent::OdczytIdent(const QString& nazwa, const QString& symbol) {
    QString wartosc;
    if (const auto db = session::state().BazaDanych) wartosc = core::BaseParRead(*db, symbol, QString());
    gridIdent_->AddParam(nazwa, symbol, QStringLiteral("TEXT"), wartosc, QString(), 0, QString(), QString(), QString(),
                         kDlugoscIdentyfikatora);
}

bool rapIdent::IdentZapisz() {
    const auto db = session::state().BazaDanych;
    if (!db) return false;
    for (int r = 1; r < gridIdent_->Rows(); ++r) {
        gridIdent_->setRow(r);
        if (!core::BaseParSave(*db, gridIdent_->Key(), gridIdent_->Text())) return false;
    }
    return true;
}

void rapIdent::cmdZapisz_Click() {
    // A failed write has been reported; the dialog stays open with what was typed.
    if (IdentZapisz()) accept();
}

}  // namespace reports
