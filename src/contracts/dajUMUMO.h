// "Wczytaj umowę": the contract picker. The contract form opens it with the current register set;
// "Wpisz" hands the chosen contract to the form's WpiszUMUMO, which copies it into a new contract,
// and the picker hides itself (it stays loaded, with its filters, order and row).
#pragma once

#include "lists/filter.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetListWindow.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

namespace controls {
class QorCombo;
}

namespace lists {
class CoolBar;
}

class dajUMUMO : public QDialog, public lists::PickerWindow {
    Q_OBJECT

public:
    explicit dajUMUMO(QWidget* parent = nullptr);
    ~dajUMUMO() override;

    static dajUMUMO* Zaladuj(QWidget* owner);

    QString RegSection() const override;
    lists::DataGrid* grid() const override { return gridUMUMO; }
    lists::ListModel* DataSource() const override { return dataUMUMO; }

    Q_INVOKABLE void KarSaveParam(const QString& opcja) override;
    Q_INVOKABLE void KarRefresh(bool UseFilter, const lists::Filtr& filtr = lists::Filtr()) override;
    Q_INVOKABLE void BaseChange() override;
    bool BiezacyJest() override;
    Q_INVOKABLE void GridRefresh() override;

    // The opener's register: the list reads its contracts.
    void UstawRejestr(qint32 indrum);
    // Hands the current contract to oknoParent (opcja "dokument").
    void UmowaWpisz(const QString& opcja = QStringLiteral("dokument"));
    void Pokaz(QWidget* owner);

    QString KarOrder;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void zbuduj();
    void load();
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);

    lists::CoolBar* coolUMUMO = nullptr;
    controls::QorCombo* cmbRejestr = nullptr;
    controls::QorCombo* cmbDokum = nullptr;
    QLineEdit *txtNazwa = nullptr, *txtNumer = nullptr, *txtPrzedmiot = nullptr;
    QPushButton *cmdWybierz = nullptr, *cmdWpisz = nullptr, *cmdZamknij = nullptr;
    lists::DataGrid* gridUMUMO = nullptr;
    lists::ListModel* dataUMUMO = nullptr;
    std::unique_ptr<lists::KeyedList> wiersze_;
    lists::FiltrZapisany filtr_;
};
