/*
 * Registers this folder's dictionary windows by name and binds the main window's menu items to
 * opening them. InstallCommands puts each factory both in a table local to this file and in the
 * shared registry, then fills the command tables "mnuSlownik" and "mnuParametry" with lambdas.
 * SlownikMenu looks names up only in the local table, so it opens nothing until InstallCommands
 * has run. The markers item reuses SlownikMenu and then sets the program on the window it finds.
 */
#include "contractors/widgetCommands.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/widgetForms.h"
#include "definitions/dlgParUmowy.h"
#include "definitions/sloSWUMO.h"
#include "contractors/state.h"
#include "karSWBIO.h"
#include "lists/services.h"
#include "mainwindow/commands.h"
#include "sloDBOKO.h"
#include "sloSWDNI.h"
#include "sloSWFPL.h"
#include "sloSWGUM.h"
#include "sloSWGZB.h"
#include "sloSWUSK.h"
#include "sloSWWKS.h"

#include <QHash>

namespace contractors {

namespace {

// A function-local static, so the table exists before the first registration whatever the order of
// static initialisation.
QHash<QString, core::FormFactory>& slowniki() {
    static QHash<QString, core::FormFactory> f;
    return f;
}

// The copy goes into the local table first and the move into the shared registry comes after, so
// the local entry is never taken from a moved-from factory.
void slownik(const QString& name, core::FormFactory factory) {
    slowniki().insert(name, factory);
    core::SlownikFactoryRegister(name, std::move(factory));
}

}  // namespace

void KarSWBIOPokaz() {
    QWidget* w = nullptr;
    // An open list is shown again under its name; otherwise a new one is created without a parent
    // and handed to FormShowMdi.
    if (core::FormFind(QStringLiteral("karSWBIO"), w)) core::FormShowMdi(w, QStringLiteral("karSWBIO"));
    else core::FormShowMdi(new karSWBIO, QStringLiteral("karSWBIO"));
}

void SlownikMenu(const QString& name) {
    QWidget* w = nullptr;
    if (!core::FormFind(name, w)) {
        // value() gives an empty factory for a name InstallCommands never added, and the early
        // return then opens nothing.
        const core::FormFactory factory = slowniki().value(name);
        if (!factory) return;
        core::WaitCursor busy;
        const core::ReadStep krok;  // the dictionary's reads: a busy file waited for and told once
        w = factory(qobject_cast<QWidget*>(core::MdiWindow()));
        // A factory may give nullptr; then nothing is shown or activated.
        if (!w) return;
        w->show();
    }
    // This runs for found and new windows alike, so a minimised or maximised window comes back to
    // the normal state before it is activated.
    w->setWindowState(Qt::WindowNoState);
    core::FormActivate(w);
}

void WyroznikiMenu() {
    const core::ReadStep krok;  // opened and read again for the contracts: one step
    SlownikMenu(QStringLiteral("sloSWWKS"));
    QWidget* w = nullptr;
    // The search runs after SlownikMenu, so it finds the window whether it was already open or
    // just created; when the factory gave nothing, no program is set.
    if (core::FormFind(QStringLiteral("sloSWWKS"), w))
        if (auto* okno = qobject_cast<sloSWWKS*>(w))
            okno->UstawProgram(sloSWWKS::kProgram, QStringLiteral("Wyróżniki księgowe umów (rachunków)"));
}

void InstallCommands() {
    slownik(QStringLiteral("sloSWGZB"), [](QWidget* owner) { return new sloSWGZB(owner); });
    slownik(QStringLiteral("sloSWFPL"), [](QWidget* owner) { return new sloSWFPL(owner); });
    slownik(QStringLiteral("sloSWDNI"), [](QWidget* owner) { return new sloSWDNI(owner); });
    slownik(QStringLiteral("sloSWGUM"), [](QWidget* owner) { return new sloSWGUM(owner); });
    slownik(QStringLiteral("sloSWUSK"), [](QWidget* owner) { return new sloSWUSK(owner); });
    slownik(QStringLiteral("sloDBOKO"), [](QWidget* owner) { return new sloDBOKO(owner); });
    slownik(QStringLiteral("sloSWWKS"), [](QWidget* owner) { return new sloSWWKS(owner); });
    slownik(QStringLiteral("sloSWUMO"), [](QWidget* owner) { return new sloSWUMO(owner); });
    mainwindow::CommandTable& menu = mainwindow::Commands(QStringLiteral("mnuSlownik"));
    menu[QStringLiteral("mnuSloZlec")] = [] { KarSWBIOPokaz(); };
    // Menu item, then window name; each item gets a lambda that holds its own copy of the name.
    const std::pair<const char*, const char*> slowniki[] = {
        {"mnuSloGrupyZle", "sloSWGZB"}, {"mnuSloFormyPlat", "sloSWFPL"}, {"mnuSloTerPlat", "sloSWDNI"},
        {"mnuSloRodzUmo", "sloSWGUM"},  {"mnuSloUrzSkar", "sloSWUSK"},   {"mnuSloOkresy", "sloDBOKO"},
        {"mnuSloUmowy", "sloSWUMO"}};
    for (const auto& [item, form] : slowniki) {
        const QString name = QString::fromLatin1(form);
        menu[QString::fromLatin1(item)] = [name] { SlownikMenu(name); };
    }
    menu[QStringLiteral("mnuSloWyrozniki")] = [] { WyroznikiMenu(); };
    mainwindow::Commands(QStringLiteral("mnuParametry"))[QStringLiteral("mnuParUmowy")] = [] { definitions::DlgParUmowyPokaz(); };
}

}  // namespace contractors
