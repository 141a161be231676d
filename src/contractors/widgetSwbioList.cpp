#include "contractors/widgetSwbioList.h"

#include "contractors/state.h"
#include "core/state.h"
#include "dokSWBIO.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcombo.h"
#include "platform/ui/ui.h"

#include <QHeaderView>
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
    cmbGrupa->setDatabase(core::state().BazaDanych);
    cmbGrupa->Refresh();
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
