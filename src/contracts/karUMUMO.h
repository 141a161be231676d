// "Kartoteka umów": the contracts of the current register with what their bills paid and what is
// left, narrowed by quick filters, the period and a saved filter; a sum row; new, correct and
// delete through the contract form. A child window of the main window, one instance.
#pragma once

#include "lists/filter.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetListWindow.h"
#include "reports/listquery.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;

namespace controls {
class QorCombo;
}

namespace lists {
class CoolBar;
}

class karUMUMO : public QWidget, public lists::ListWindow, public reports::ListaWydruku {
    Q_OBJECT

public:
    explicit karUMUMO(QWidget* parent = nullptr);
    ~karUMUMO() override;

    QString RegSection() const override;
    QString FiltrOpis() const override;
    lists::DataGrid* grid() const override { return gridUMUMO; }
    lists::ListModel* DataSource() const override { return dataUMUMO; }

    Q_INVOKABLE void KarSaveParam(const QString& opcja) override;
    Q_INVOKABLE void cmdNowy_Click() override;
    Q_INVOKABLE void cmdPopraw_Click() override;
    bool BiezacyJest() override;
    Q_INVOKABLE void cmdUsun_Click() override;
    Q_INVOKABLE void KarRefresh(bool UseFilter, const lists::Filtr& filtr = lists::Filtr()) override;
    Q_INVOKABLE void KarRefreshRow(const QString& opcja, const QVariant& key) override;
    Q_INVOKABLE void BaseChange() override;
    Q_INVOKABLE void RejestrChange() override;
    Q_INVOKABLE void MonthChange() override;
    Q_INVOKABLE void KarSumuj(bool wsk_suma) override;
    Q_INVOKABLE void GridRefresh() override;
    // The list's query in parts for a printout of it: the rows as last read.
    reports::ZapytanieListy ZapytanieWydruku() const override;

    // The sort order: the text behind " ORDER BY ".
    QString KarOrder;
    bool SumaPokazana() const;
    // The text of the sum row under list column `column`.
    QString SumaTekst(int column) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void zbuduj();
    void load();
    // The kind filter's entries, read whole before the box is touched (a failure told, the box as it was).
    void rodzaje();
    void aktywacja(bool aktywne);
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    lists::Filtr szybki() const;
    void sumaWypelnij(const QList<lists::Filtr>& filtry);

    lists::CoolBar* coolUMUMO = nullptr;
    controls::QorCombo* cmbIndumo = nullptr;
    QLineEdit* txtNumer = nullptr;
    controls::QorCombo* cmbPracownik = nullptr;
    QLineEdit* txtTresc = nullptr;
    QPushButton *cmdWybierz = nullptr, *cmdNowy = nullptr, *cmdPopraw = nullptr, *cmdUsun = nullptr,
                *cmdZamknij = nullptr;
    lists::DataGrid* gridUMUMO = nullptr;
    lists::ListModel* dataUMUMO = nullptr;
    QWidget* pboxSuma = nullptr;
    lists::DataGrid* gridSuma = nullptr;
    std::unique_ptr<lists::KeyedList> wiersze_;
    lists::FiltrZapisany filtr_;
    QList<lists::Filtr> warunki_;  // the conditions the rows shown were read with
    QString opis_;
    bool wolno_ = false;
    bool aktywne_ = false;
};
