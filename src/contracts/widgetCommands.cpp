/*
 * Opens the karUMUMO window as an MDI child, reusing the open one found under that name. It can
 * also move that window to a given contract, and InstallCommands binds the menu entry to the
 * opening.
 */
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

void PokazUmowe(const QString& numer) {
    // Opens or raises the list first; the row is then refreshed in "Popraw" mode only when the
    // window found is a karUMUMO.
    KarUMUMOPokaz();
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("karUMUMO"), w))
        if (auto* lista = qobject_cast<karUMUMO*>(w)) lista->KarRefreshRow(QStringLiteral("Popraw"), numer);
}

void InstallCommands() {
    mainwindow::Commands(QStringLiteral("mnuKartoteka"))[QStringLiteral("mnuKarUmo")] = [] { KarUMUMOPokaz(); };
}

}  // namespace contracts
