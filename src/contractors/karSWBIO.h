// "Pracownicy (Wykonawcy)": the contractor list, a child window of the main window. Quick filters
// by group, NIP, name and town, saved filters, sorting by the column headers; new, correct and
// delete through the shared contractor form.
#pragma once

#include "contractors/widgetSwbioList.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetListWindow.h"
#include "reports/listquery.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class dokSWBIO;

namespace Ui {
class karSWBIO;
}

class karSWBIO : public QWidget, public lists::ListWindow, public reports::ListaWydruku {
    Q_OBJECT

public:
    explicit karSWBIO(QWidget* parent = nullptr);
    ~karSWBIO() override;

    QString RegSection() const override;
    QString FiltrOpis() const override;
    lists::DataGrid* grid() const override;
    lists::ListModel* DataSource() const override { return data_; }

    Q_INVOKABLE void cmdNowy_Click() override;
    Q_INVOKABLE void cmdPopraw_Click() override;
    bool BiezacyJest() override;
    Q_INVOKABLE void cmdUsun_Click() override;
    Q_INVOKABLE void KarSaveParam(const QString& opcja) override;
    Q_INVOKABLE void KarRefresh(bool UseFilter, const lists::Filtr& filtr = lists::Filtr()) override;
    Q_INVOKABLE void KarRefreshRow(const QString& opcja, const QVariant& key) override;
    Q_INVOKABLE void BaseChange() override;
    Q_INVOKABLE void GridRefresh() override;
    // The list's query in parts for a printout of it.
    reports::ZapytanieListy ZapytanieWydruku() const override;

    // The sort order: the text behind " ORDER BY ".
    QString KarOrder;

    Ui::karSWBIO* controls() const { return ui.get(); }
    dokSWBIO* Formularz() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void aktywacja(bool aktywne);
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    contractors::KontrolkiListy kontrolki() const;

    std::unique_ptr<Ui::karSWBIO> ui;
    lists::ListModel* data_ = nullptr;
    std::unique_ptr<lists::KeyedList> wiersze_;
    QPointer<dokSWBIO> form_;
    QString opis_;                 // the quick filters' description
    lists::Filtr szybki_;          // the quick filters the rows were read with
    lists::FiltrZapisany filtr_;  // the saved filter applied
    bool aktywne_ = false;
};
