// "Wpisz pracownika (wykonawcę)": the contractor picker. Another window (the contract form, the
// print dialog) loads it, sets oknoParent, may put its cursor on a contractor (KarSetRow) and shows
// it; "Wpisz" hands the chosen contractor's number to oknoParent's WpiszSWBIO and hides the picker,
// which stays loaded (it follows a database switch) and keeps its filters, order and cursor for
// the next time.
#pragma once

#include "contractors/widgetSwbioList.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetListWindow.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class dokSWBIO;

namespace Ui {
class dajSWBIO;
}

class dajSWBIO : public QDialog, public lists::PickerWindow {
    Q_OBJECT

public:
    explicit dajSWBIO(QWidget* parent = nullptr);
    ~dajSWBIO() override;

    // The loaded picker (also one hidden after a hand-over), else a new one owned by `owner`.
    static dajSWBIO* Zaladuj(QWidget* owner);

    QString RegSection() const override;
    lists::DataGrid* grid() const override;
    lists::ListModel* DataSource() const override { return data_; }

    Q_INVOKABLE void cmdNowy_Click() override;
    Q_INVOKABLE void cmdPopraw_Click() override;
    bool BiezacyJest() override;
    Q_INVOKABLE void KarSaveParam(const QString& opcja) override;
    Q_INVOKABLE void KarRefresh(bool UseFilter, const lists::Filtr& filtr = lists::Filtr()) override;
    Q_INVOKABLE void KarRefreshRow(const QString& opcja, const QVariant& key) override;
    Q_INVOKABLE void KarSetRow(int ost_indbio) override;
    Q_INVOKABLE void BaseChange() override;
    Q_INVOKABLE void GridRefresh() override;

    // Hands the current contractor over to oknoParent.
    void Wpisz();
    // The opener's last step: shown modeless over `owner`, in the normal window state.
    void Pokaz(QWidget* owner);

    QString KarOrder;

    Ui::dajSWBIO* controls() const { return ui.get(); }
    dokSWBIO* Formularz() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void load();
    void umiesc();
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    contractors::KontrolkiListy kontrolki() const;

    std::unique_ptr<Ui::dajSWBIO> ui;
    lists::ListModel* data_ = nullptr;
    std::unique_ptr<lists::KeyedList> wiersze_;
    QPointer<dokSWBIO> form_;
    lists::FiltrZapisany filtr_;  // the saved filter applied
};
