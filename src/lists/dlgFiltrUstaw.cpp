/*
 * Connects list windows with their saved filters. KolumnyOkna reads what a window offers to
 * filters, and ZastosujFiltr builds a named filter from the stored conditions and applies it
 * through KarRefresh. dlgFiltrUstaw lists the filter names stored under the window's RegSection,
 * applies the chosen one, and opens dlgFiltrEdycja modally to make or correct one, reading the
 * names again afterwards. FiltrPokaz builds the chooser over LayoutTarget and shows it only when
 * the names could be read.
 */
#include "lists/dlgFiltrUstaw.h"
#include "ui_dlgFiltrUstaw.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/registry.h"
#include "lists/dlgFiltrEdycja.h"
#include "lists/widgetListWindow.h"
#include "platform/ui/ui.h"

#include <QListWidget>
#include <QPushButton>

namespace lists {

QList<KolumnaFiltru> KolumnyOkna(ListWindow& okno) {
    ListModel* m = okno.DataSource();
    // Without a model or its database the window offers no columns.
    if (!m || !m->Database()) return {};
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c) captions << m->headerData(c, Qt::Horizontal).toString();
    QList<dao::DataType> typy;
    try {
        const core::ReadStep krok;  // a busy file waited for visibly
        // The fields' types only: no row is read, so an order no index gives sorts nothing on the
        // window's thread and the file is not held from other users' saves.
        auto rs = m->Database()->OpenRecordset(BezPorzadku(m->RecordSource()) + QStringLiteral(" LIMIT 0"),
                                               dao::RecordsetType::ForwardOnly, m->Parameters());
        // A computed column has no type of its own: it takes the kind its grid column shows.
        const QList<ColumnDef>& kolumny = m->Columns();
        for (int f = 0; f < rs->FieldCount(); ++f) {
            const dao::FieldInfo& pole = rs->Field(f);
            // Captions, grid columns and recordset fields are matched by position. A field with no
            // source field and a grid column at the same position takes its type from
            // TypPolaWyliczonego with that column's format.
            typy << (pole.sourceField.isEmpty() && f < kolumny.size() ? TypPolaWyliczonego(pole.type, kolumny[f].format)
                                                                        : pole.type);
        }
    } catch (const dao::DaoError& e) {
        // Any other DAO error yields an empty column list.
        if (core::FileBusy(e)) throw;  // the columns were not read: no filter is built without them
        return {};
    }
    return KolumnyFiltru(captions, m->RecordSource(), typy);
}

bool ZastosujFiltr(QObject* okno, const QString& nazwa) {
    ListWindow* lw = AsListWindow(okno);
    // Nothing is applied for a non-list target, an empty name, or a filter with no stored
    // conditions.
    if (!lw || nazwa.isEmpty()) return false;
    const QList<WarunekFiltra> warunki = CzytajFiltr(lw->RegSection(), nazwa);
    if (warunki.isEmpty()) return false;
    QList<KolumnaFiltru> kolumny;
    try {
        kolumny = KolumnyOkna(*lw);
    } catch (const std::exception& e) {
        core::ErrorShowRead(QStringLiteral("ZastosujFiltr"), e);
        return false;
    }
    Filtr f;
    // UtworzFiltr returns an error text; an empty text means the filter in f is ready.
    const QString blad = UtworzFiltr(warunki, kolumny, nazwa, f);
    if (!blad.isEmpty()) {
        ui::MsgBox(blad + QStringLiteral(" Filtr nie został zastosowany."), ui::Buttons::Ok, ui::Icon::Warning,
                   QStringLiteral("Wybierz filtr"));
        return false;
    }
    try {
        lw->KarRefresh(true, f);
    } catch (...) {
        // On any exception the window is refreshed again with false and no filter, and false is
        // returned.
        lw->KarRefresh(false);
        return false;
    }
    return true;
}

dlgFiltrUstaw::dlgFiltrUstaw(QObject* target, QWidget* owner)
    : QDialog(owner), oknoKar_(target), ui(std::make_unique<Ui::dlgFiltrUstaw>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lstFiltr_ = ui->lstFiltr;
    cmdOK_ = ui->cmdOK;
    cmdZastosuj_ = ui->cmdZastosuj;
    QPushButton* cmdAnuluj = ui->cmdAnuluj;
    QPushButton* cmdNowy = ui->cmdNowy;
    cmdPopraw_ = ui->cmdPopraw;
    cmdUsun_ = ui->cmdUsun;
    connect(cmdOK_, &QPushButton::clicked, this, &dlgFiltrUstaw::cmdOK_Click);
    connect(lstFiltr_, &QListWidget::itemDoubleClicked, this, &dlgFiltrUstaw::cmdOK_Click);
    connect(cmdZastosuj_, &QPushButton::clicked, this, &dlgFiltrUstaw::cmdZastosuj_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNowy, &QPushButton::clicked, this, &dlgFiltrUstaw::cmdNowy_Click);
    connect(cmdPopraw_, &QPushButton::clicked, this, &dlgFiltrUstaw::cmdPopraw_Click);
    connect(cmdUsun_, &QPushButton::clicked, this, &dlgFiltrUstaw::cmdUsun_Click);
    // Kept for Odczytany; FiltrPokaz shows the chooser only when this is true.
    odczytany_ = RefreshFiltr();
    core::MousePointerDefault();
}

dlgFiltrUstaw::~dlgFiltrUstaw() = default;

bool dlgFiltrUstaw::RefreshFiltr() {
    QStringList nazwy;
    ListWindow* lw = AsListWindow(oknoKar_);
    // A store that could not be read has not said there are no filters: the list stays as it was.
    if (lw && !core::RegReadBeforeSave([&] { nazwy = NazwyFiltrow(lw->RegSection()); })) return false;
    lstFiltr_->clear();
    lstFiltr_->addItems(nazwy);
    // The first name is selected. OK, Usuń and Popraw are enabled only when there are names;
    // Zastosuj is left as it is.
    if (lstFiltr_->count() > 0) lstFiltr_->setCurrentRow(0);
    const bool sa = lstFiltr_->count() > 0;
    cmdOK_->setEnabled(sa);
    cmdUsun_->setEnabled(sa);
    cmdPopraw_->setEnabled(sa);
    return true;
}

QString dlgFiltrUstaw::Wybrany() const {
    const QListWidgetItem* i = lstFiltr_->currentItem();
    return i ? i->text() : QString();
}

void dlgFiltrUstaw::Wybierz(const QString& nazwa) {
    // The match ignores case; with no match the current selection stays.
    const QList<QListWidgetItem*> i = lstFiltr_->findItems(nazwa, Qt::MatchFixedString);
    if (!i.isEmpty()) lstFiltr_->setCurrentItem(i.first());
}

void dlgFiltrUstaw::cmdOK_Click() {
    // The chooser closes only when the filter was applied; Zastosuj applies it and keeps the
    // chooser open.
    if (ZastosujFiltr(oknoKar_, Wybrany())) accept();
}

void dlgFiltrUstaw::cmdZastosuj_Click() { ZastosujFiltr(oknoKar_, Wybrany()); }

void dlgFiltrUstaw::cmdNowy_Click() { edytuj(QStringLiteral("Nowy")); }

void dlgFiltrUstaw::cmdPopraw_Click() {
    if (!Wybrany().isEmpty()) edytuj(QStringLiteral("Popraw"));
}

void dlgFiltrUstaw::edytuj(const QString& opcja) {
    if (!AsListWindow(oknoKar_)) return;
    const bool nowy = opcja == QLatin1String("Nowy");
    QString nazwa = nowy ? QString() : Wybrany();
    {
        dlgFiltrEdycja e(this);
        e.move(pos() + QPoint(-20, 20));
        try {
            // False (an unreadable filter, already told) or an exception (columns not read) means
            // the editor is not shown.
            if (!e.Odczyt(opcja, oknoKar_, nazwa)) return;
        } catch (const std::exception& ex) {
            // Without the list's columns the editor is not opened.
            core::ErrorShowRead(QStringLiteral("dlgFiltrUstaw:") + opcja, ex, core::Odczyt::Okno);
            return;
        }
        e.exec();
        // A new filter takes the name typed in the editor, even if it was cancelled. A correction
        // keeps the old name, so after a rename Wybierz finds nothing and the first row stays
        // selected.
        if (nowy) nazwa = e.Nazwa();
    }
    RefreshFiltr();
    Wybierz(nazwa);
}

void dlgFiltrUstaw::cmdUsun_Click() {
    const QString nazwa = Wybrany();
    ListWindow* lw = AsListWindow(oknoKar_);
    if (nazwa.isEmpty() || !lw) return;
    if (ui::MsgBox(QStringLiteral("Filtr: ") + nazwa + QStringLiteral(" zostanie usunięty z listy. Usunąć filtr?"),
                   ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        UsunFiltr(lw->RegSection(), nazwa);
    // Runs whether or not deletion was confirmed.
    RefreshFiltr();
}

void FiltrPokaz() {
    core::MousePointerWait();
    QObject* target = LayoutTarget();
    // Only this early return needs the cursor reset here; otherwise the chooser's constructor
    // resets it.
    if (!AsListWindow(target)) {
        core::MousePointerDefault();
        return;
    }
    dlgFiltrUstaw d(target, qobject_cast<QWidget*>(core::MdiWindow()));
    if (d.Odczytany()) d.exec();
}

}  // namespace lists
