#include "contractors/widgetSwbioList.h"

#include "contractors/state.h"
#include "core/state.h"
#include "dokSWBIO.h"
#include "lists/layouts.h"
#include "lists/sortorder.h"
#include "lists/widgetGrid.h"
#include "lists/widgetLayout.h"
#include "lists/widgetListWindow.h"
#include "platform/controls/qorcombo.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>

namespace contractors {

namespace {

lists::ColumnDef kol(const char* caption, int width, const char* format = "") {
    return {QString::fromUtf8(caption), QString::fromLatin1(format), width, true};
}

}  // namespace

QList<lists::ColumnDef> KolumnyKarSWBIO() {
    return {kol("Nr pracownika", 1200),  kol("Aktywny", 800, "Yes/No"),
            kol("Grupa", 1800),          kol("NIP", 1500),
            kol("PESEL", 1500),          kol("Nazwisko i imię", 2800),
            kol("Kod", 900),             kol("Miejscowość", 2000),
            kol("Ulica", 2000),          kol("Nr domu", 900),
            kol("Zawód", 1500),          kol("Telefon", 1500),
            kol("Faks", 1500),           kol("Adres poczty elektronicznej (E-Mail)", 2500),
            kol("Data urodzenia", 1300, "Short Date"), kol("Miejsce urodzenia", 1800),
            kol("Bank", 2000),           kol("Rachunek bankowy", 3000),
            kol("Uwagi", 3000),          kol("Wprowadził", 1000)};
}

QList<lists::ColumnDef> KolumnyDajSWBIO() {
    return {kol("Numer", 800),         kol("Aktywny", 800, "Yes/No"),
            kol("Grupa", 1800),        kol("NIP", 1500),
            kol("PESEL", 1500),        kol("Nazwisko, imie", 2800),
            kol("Kod", 900),           kol("Miejscowosc", 2000),
            kol("Ulica", 2000),        kol("Nr domu", 900),
            kol("Telefon", 1500),      kol("Data urodzenia", 1300, "Short Date"),
            kol("Nazwa banku", 2000),  kol("Nr rachunku bankowego", 3000),
            kol("Uwagi", 3000),        kol("Wprowadzil", 1000)};
}

SzybkiFiltr FiltrZKontrolek(const controls::QorCombo* grupa, const QLineEdit* nip, const QLineEdit* nazwa,
                            const QLineEdit* miejscowosc) {
    SzybkiFiltr f;
    f.grupa = grupa->Value();
    f.grupaNazwa = grupa->Text();
    f.nip = nip->text();
    f.nazwa = nazwa->text();
    f.miejscowosc = miejscowosc->text();
    return f;
}

void GrupaFiltrUstaw(controls::QorCombo* cmbGrupa) {
    cmbGrupa->setSql(QStringLiteral("SELECT indgzb, nazwa FROM swgzb ORDER BY nazwa"));
    cmbGrupa->setSlownik(kTagSWGZB);
    cmbGrupa->setAllowNull(true);
    cmbGrupa->setDatabase(session::state().BazaDanych);
    cmbGrupa->Refresh();
}

void PolaczListe(QWidget* okno, lists::ListWindow* lista, const KontrolkiListy& k, lists::ListModel* data,
                 QString& order, QPointer<dokSWBIO>& form, bool& guard) {
    QObject::connect(k.grupa, &controls::QorCombo::Change, okno, [lista] { lista->KarRefresh(false); });
    QObject::connect(k.wybierz, &QAbstractButton::clicked, okno, [lista] { lista->KarRefresh(false); });
    QObject::connect(k.nowy, &QAbstractButton::clicked, okno, [lista] { lista->cmdNowy_Click(); });
    QObject::connect(k.popraw, &QAbstractButton::clicked, okno, [lista] { lista->cmdPopraw_Click(); });
    lists::DataGrid* grid = k.grid;
    QObject::connect(grid, &lists::DataGrid::HeadClick, okno, [lista, grid, &order](int column) {
        core::Step([&] {
            lists::KarSortOrder(order, column, grid->SelStartCol(), grid->SelEndCol(), -1, QString());
            lista->KarRefresh(true);
        });
    });
    QObject::connect(grid, &lists::DataGrid::RowColChange, okno, [grid, data, &form, &guard] {
        core::Step([&] { FormularzZaWierszem(form, grid, data, guard); });
    });
}

void ZaladujListe(QWidget* okno, lists::ListWindow* lista, lists::CoolBands& bar, int rowLimit,
                  const KontrolkiListy& k, const QString& caption, int kolumny, QString& order) {
    core::Step([&] {
        const bool wolno = MozeEdytowac();
        k.nowy->setEnabled(wolno);
        k.popraw->setEnabled(wolno);
    });
    core::Step([&] {
        okno->layout()->activate();
        lists::BarsSetWidth(bar, caption, rowLimit);
        lists::ColumnsSetWidth(k.grid, caption);
    });
    order = lists::KarOrderRead(caption, QStringLiteral("1"), kolumny, QString());
    core::Step([&] {
        k.grupa->setBlockClick(true);
        GrupaFiltrUstaw(k.grupa);
    });
    k.grupa->setBlockClick(false);
    lista->KarRefresh(false);
    lista->GridRefresh();
}

void CzytajWiersze(lists::DataGrid* grid, lists::ListModel* data, const QString& sql, const dao::Params& params,
                   const QString& order, bool& guard) {
    guard = true;
    data->SetRecordSource(session::state().BazaDanych, sql, params, order, QStringLiteral("swbio.indbio"));
    try {
        data->Requery();
        if (data->rowCount() > 0) grid->SetCurrentRow(0);
    } catch (...) {
        guard = false;
        throw;
    }
    guard = false;
}

bool KlawiszPrzejscia(int key, Qt::KeyboardModifiers modifiers, const KontrolkiListy& k) {
    if ((modifiers & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    if (key == Qt::Key_Right) {
        k.grid->setFocus();
        return true;
    }
    if (key == Qt::Key_Left) {
        k.grupa->setFocus();
        return true;
    }
    return false;
}

void GridFont(lists::DataGrid* grid) {
    const int size = core::state().RozmiarCzcionkiSlownika.trimmed().toInt();
    if (size <= 0) return;
    QFont f = grid->font();
    f.setPointSize(size);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
    grid->viewport()->update();
}

qint32 BiezacyKlucz(const lists::DataGrid* grid, lists::ListModel* data) {
    const int row = grid->CurrentRow();
    if (row < 0 || row >= data->rowCount()) return 0;
    return data->Value(row, QStringLiteral("indbio")).toInt();
}

bool NaKlucz(lists::DataGrid* grid, lists::ListModel* data, qint32 indbio) {
    const int row = data->FindFirst(QStringLiteral("indbio"), indbio);
    if (row < 0) return false;
    grid->SetCurrentRow(row);
    return true;
}

dokSWBIO* FormularzDla(QPointer<dokSWBIO>& form, QWidget* owner) {
    if (!form) form = dokSWBIO::Zaladuj(owner);
    return form;
}

dokSWBIO* FormularzOtworz(QPointer<dokSWBIO>& form, QObject* lista, QWidget* owner, const QString& tag,
                          const QString& klucz) {
    dokSWBIO* f = FormularzDla(form, owner);
    if (!f) return nullptr;
    f->KarParent = lista;
    f->setTag(tag);
    f->UstawKlucz(klucz);
    return f;
}

bool FormularzZamknij(QPointer<dokSWBIO>& form) {
    if (form && !form->close()) return false;
    form = nullptr;
    return true;
}

void FormularzPorzuc(QPointer<dokSWBIO>& form) {
    core::Step([&] {
        if (form) form->BaseChange();
    });
    form = nullptr;
}

void FormularzZaWierszem(dokSWBIO* form, lists::DataGrid* grid, lists::ListModel* data, bool& guard) {
    if (guard || !form || !form->isVisible()) return;
    const qint32 klucz = BiezacyKlucz(grid, data);
    if (klucz <= 0) return;
    // Another column of the same contractor: nothing to read.
    if (form->Klucz() == klucz && form->Tag() == QLatin1String("Popraw")) return;
    const auto naFormularz = [&] {
        guard = true;
        if (form->Klucz() > 0) NaKlucz(grid, data, form->Klucz());
        guard = false;
    };
    if (MozeEdytowac() && form->Zmieniony()) {
        const ui::Answer a = ui::MsgBox(QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"), ui::Buttons::YesNoCancel,
                                        ui::Icon::Question, QString(), 1, form);
        if (a == ui::Answer::Cancel) {
            naFormularz();
            return;
        }
        if (a == ui::Answer::Yes) {
            guard = true;
            const bool zapisany = form->KarZapisz(form->Tag());
            guard = false;
            if (!zapisany) {
                naFormularz();
                return;
            }
            // The save put the cursor on the saved contractor; back to the one chosen.
            guard = true;
            NaKlucz(grid, data, klucz);
            guard = false;
        }
    }
    form->setTag(QStringLiteral("Popraw"));
    form->UstawKlucz(QString::number(klucz));
}

void OdswiezNaWierszu(lists::DataGrid* grid, lists::ListModel* data, const QString& opcja, const QVariant& key,
                      const std::function<void()>& refresh) {
    const int screenRow = grid->Row();
    refresh();
    const int row = data->FindFirst(QStringLiteral("indbio"), key);
    if (row < 0) {
        if (data->rowCount() > 0 && grid->CurrentRow() < 0) grid->SetCurrentRow(0);
        return;
    }
    if (opcja != QLatin1String("Nowy") && screenRow >= 0) grid->SetFirstRow(std::max(0, row - screenRow));
    grid->SetCurrentRow(row);
}

}  // namespace contractors
