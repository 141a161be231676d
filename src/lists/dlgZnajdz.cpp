#include "lists/dlgZnajdz.h"
#include "ui_dlgZnajdz.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/settings.h"
#include "lists/find.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace lists {

namespace {

const QString kSzybkie = QStringLiteral("Szybkie wyszukiwanie");

QPointer<dlgZnajdz>& otwarty() {
    static QPointer<dlgZnajdz> d;
    return d;
}

}  // namespace

dlgZnajdz::dlgZnajdz(QObject* target, QWidget* owner)
    : QDialog(owner), target_(target), ui(std::make_unique<Ui::dlgZnajdz>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    txtSzukaj_ = ui->txtSzukaj;
    txtSzukaj_->setMaxLength(kZnajdzMaxDlugosc);
    cmbKolumna_ = ui->cmbKolumna;
    cbUkryj_ = ui->cbUkryj;
    cmdSzukaj_ = ui->cmdSzukaj;
    cmdAnuluj_ = ui->cmdAnuluj;
    connect(cmdSzukaj_, &QPushButton::clicked, this, &dlgZnajdz::Szukaj);
    connect(cmdAnuluj_, &QPushButton::clicked, this, &dlgZnajdz::reject);

    cmbKolumna_->addItem(QStringLiteral("... (wszystkie)"), -1);
    if (ListWindow* lw = AsListWindow(target_)) {
        if (ListModel* m = lw->DataSource()) {
            for (int c = 0; c < m->columnCount(); ++c)
                cmbKolumna_->addItem(m->headerData(c, Qt::Horizontal).toString(), c);
            connect(m, &QAbstractItemModel::modelReset, this, [this] { poKoncu_ = false; });
        }
        if (DataGrid* grid = lw->grid())
            connect(grid, &DataGrid::RowColChange, this, [this, grid] {
                if (grid->CurrentRow() != wierszKonca_) poKoncu_ = false;
            });
    }
    cmbKolumna_->setCurrentIndex(0);
    cbUkryj_->setChecked(core::RegParProgRead(kSzybkie, QStringLiteral("0")).toInt() == 1);
    core::MousePointerDefault();
}

dlgZnajdz::~dlgZnajdz() {
    core::RegParProgSave(kSzybkie, cbUkryj_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void dlgZnajdz::Szukaj() {
    if (txtSzukaj_->text().size() > kZnajdzMaxDlugosc) {
        ui::MsgBox(QStringLiteral("Tekst do znalezienia może mieć najwyżej %1 znaków.").arg(kZnajdzMaxDlugosc),
                   ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    if (cbUkryj_->isChecked()) {
        core::WaitCursor busy;
        szukaj();
    } else {
        szukaj();
    }
}

void dlgZnajdz::szukaj() {
    ListWindow* lw = AsListWindow(target_);
    DataGrid* grid = lw ? lw->grid() : nullptr;
    ListModel* model = lw ? lw->DataSource() : nullptr;
    if (!grid || !model) {
        core::ErrorShow(QStringLiteral("Znajdź"),
                        dao::DaoError(dao::ErrInvalidOperation, QStringLiteral("Okno, w którym szukano, jest zamknięte.")));
        return;
    }
    przerwij_ = false;
    szuka_ = true;
    int hit = -1;
    // The rows searched, as one step: a busy file is waited for visibly and told plainly, and is
    // not the list's end.
    const core::ReadStep krok;
    model->ReadAgain();
    try {
        int od = grid->CurrentRow() + 1;
        while (od >= model->rowCount() && model->ReadMore()) {
        }
        bool szukac = true;
        if (od >= model->rowCount() || poKoncu_) {
            szukac = ui::MsgBox(QStringLiteral("Osiągnięty został ostatni wiersz tabeli. Chcesz rozpocząć przesukiwanie "
                                               "od początku tabeli?"),
                                ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
            od = 0;
        }
        if (szukac) {
            const bool animacja = !cbUkryj_->isChecked();
            // The list read afresh while the search lets the user act (a refresh, another order):
            // its rows are no longer those counted from `od`, and going on by their numbers would
            // pass rows over or search them twice. The search starts again after its current row.
            bool odNowa = false;
            const QMetaObject::Connection wczytana =
                connect(model, &QAbstractItemModel::modelReset, this, [&odNowa] { odNowa = true; });
            const auto rozlacz = qScopeGuard([&wczytana] { disconnect(wczytana); });
            for (;;) {
                odNowa = false;
                try {
                    hit = SzukajWiersza(*model, od, cmbKolumna_->currentData().toInt(), txtSzukaj_->text(), [&] {
                        if (animacja) QApplication::processEvents();
                        return przerwij_ || !target_ || odNowa;
                    });
                } catch (const dao::DaoError& e) {
                    // Rows another user moved under a list without a leading table: the user is
                    // told and the list read again (a busy file met there told as a read); the
                    // search goes on in the rows as they now stand.
                    if (e.number != dao::ErrInvalidBookmark || !target_ || !grid->ReadAgainIfMoved() || !odNowa) throw;
                }
                if (!odNowa || przerwij_ || !target_) break;
                hit = -1;
                od = grid->CurrentRow() + 1;
            }
        }
        if (hit >= 0 && target_) {
            poKoncu_ = false;
            grid->SetCurrentRow(hit);
            grid->SelAdd(hit);
        } else if (target_ && !przerwij_) {
            // The end was reached, or the user chose not to start again: still past the end.
            poKoncu_ = true;
            wierszKonca_ = grid->CurrentRow();
        }
    } catch (const dao::DaoError& e) {
        hit = -1;
        if (core::FileBusy(e)) {
            // Not found is not said: the next search goes on from the same row.
            model->Hold();
            core::ErrorShowSave(QStringLiteral("Znajdź"), e);
            szuka_ = false;
            return;
        }
    } catch (...) {
        // A row that can no longer be read ends the search as not found.
        hit = -1;
    }
    if (hit < 0) QApplication::beep();
    szuka_ = false;
}

void dlgZnajdz::reject() {
    if (szuka_) przerwij_ = true;
    else QDialog::reject();
}

void dlgZnajdz::closeEvent(QCloseEvent* event) {
    if (szuka_) {
        przerwij_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ZnajdzPokaz() {
    core::MousePointerWait();
    QObject* target = LayoutTarget();
    if (!AsListWindow(target)) {
        core::MousePointerDefault();
        return;
    }
    // The dialog left open keeps its window, as a loaded dialog shown again does.
    if (dlgZnajdz* d = otwarty()) {
        core::MousePointerDefault();
        d->show();
        d->raise();
        d->activateWindow();
        return;
    }
    auto* dlg = new dlgZnajdz(target, qobject_cast<QWidget*>(core::MdiWindow()));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    otwarty() = dlg;
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

}  // namespace lists
