// "Rachunki": the bill list of the current register and period, a child window of the main
// window. Quick filters by document, number, contract number and contractor, saved filters, the
// sum row, sorting by the column headers; new, correct and delete through the bill form.
#pragma once

#include "lists/filter.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetListWindow.h"
#include "reports/listquery.h"

#include <QWidget>

#include <memory>

class dokUMRCH;

namespace Ui {
class karUMRCH;
}

class karUMRCH : public QWidget, public lists::ListWindow, public reports::ListaWydruku {
    Q_OBJECT

public:
    explicit karUMRCH(QWidget* parent = nullptr);
    ~karUMRCH() override;

    QString RegSection() const override;
    QString FiltrOpis() const override;
    lists::DataGrid* grid() const override;
    lists::ListModel* DataSource() const override { return data_; }

    Q_INVOKABLE void KarSaveParam(const QString& opcja) override;
    Q_INVOKABLE void cmdNowy_Click() override;
    Q_INVOKABLE void cmdPopraw_Click() override;
    Q_INVOKABLE void cmdUsun_Click() override;
    Q_INVOKABLE void KarRefresh(bool UseFilter, const lists::Filtr& filtr = lists::Filtr()) override;
    Q_INVOKABLE void KarRefreshRow(const QString& opcja, const QVariant& key) override;
    bool BiezacyJest() override;
    Q_INVOKABLE void BaseChange() override;
    Q_INVOKABLE void RejestrChange() override;
    Q_INVOKABLE void MonthChange() override;
    Q_INVOKABLE void KarSumuj(bool wsk_suma) override;
    Q_INVOKABLE void GridRefresh() override;
    // The list's query in parts for a printout of it: the rows as last read.
    reports::ZapytanieListy ZapytanieWydruku() const override;

    // Puts the cursor on the first bill of a contract (false when the list shows none).
    bool NaUmowe(const QString& numumo);

    QString KarOrder;
    bool SumaWidoczna() const { return suma_; }
    Ui::karUMRCH* controls() const { return ui.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void aktywacja(bool aktywne);
    void sumuj();
    bool mozeEdytowac() const;

    std::unique_ptr<Ui::karUMRCH> ui;
    lists::ListModel* data_ = nullptr;
    std::unique_ptr<lists::KeyedList> wiersze_;
    QString opis_;
    lists::FiltrZapisany filtr_;
    QList<lists::Filtr> warunki_;  // the conditions of the rows shown, kept for the sum row
    bool suma_ = false;
    bool aktywne_ = false;
};
