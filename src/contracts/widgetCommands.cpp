#include "contracts/widgetCommands.h"

#include "core/forms.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "karUMUMO.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/commands.h"

namespace contracts {

void KarUMUMOPokaz() {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("karUMUMO"), w)) core::FormShowMdi(w, QStringLiteral("karUMUMO"));
    else core::FormShowMdi(new karUMUMO, QStringLiteral("karUMUMO"));
}

void InstallCommands() {
    mainwindow::Commands(QStringLiteral("mnuKartoteka"))[QStringLiteral("mnuKarUmo")] = [] { KarUMUMOPokaz(); };
    // "Podgląd umowy" on the bill list: the contract of the bill's row (position 4) in the contract list.
    mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSUmowa")] = [] {
        lists::ListWindow* rachunki = lists::AsListWindow(lists::ActiveTarget());
        if (!rachunki || !rachunki->grid()) return;
        const QVariant numer = rachunki->grid()->ColumnValue(4);
        KarUMUMOPokaz();
        QWidget* w = nullptr;
        if (core::FormFind(QStringLiteral("karUMUMO"), w))
            if (auto* lista = qobject_cast<karUMUMO*>(w)) lista->KarRefreshRow(QStringLiteral("Popraw"), numer);
    };
}

}  // namespace contracts
