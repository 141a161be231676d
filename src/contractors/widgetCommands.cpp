#include "contractors/widgetCommands.h"

#include "core/forms.h"
#include "core/widgetForms.h"
#include "contractors/state.h"
#include "karSWBIO.h"
#include "lists/services.h"
#include "mainwindow/commands.h"
#include "sloSWGZB.h"

#include <QHash>

namespace contractors {

namespace {

QHash<QString, core::FormFactory>& slowniki() {
    static QHash<QString, core::FormFactory> f;
    return f;
}

void slownik(const QString& name, core::FormFactory factory) {
    slowniki().insert(name, factory);
    core::SlownikFactoryRegister(name, std::move(factory));
}

}  // namespace

void KarSWBIOPokaz() {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("karSWBIO"), w)) core::FormShowMdi(w, QStringLiteral("karSWBIO"));
    else core::FormShowMdi(new karSWBIO, QStringLiteral("karSWBIO"));
}

void SlownikMenu(const QString& name) {
    QWidget* w = nullptr;
    if (!core::FormFind(name, w)) {
        const core::FormFactory factory = slowniki().value(name);
        if (!factory) return;
        core::WaitCursor busy;
        w = factory(qobject_cast<QWidget*>(core::MdiWindow()));
        if (!w) return;
        w->show();
    }
    w->setWindowState(Qt::WindowNoState);
    core::FormActivate(w);
}

void InstallCommands() {
    slownik(QStringLiteral("sloSWGZB"), [](QWidget* owner) { return new sloSWGZB(owner); });
    mainwindow::CommandTable& menu = mainwindow::Commands(QStringLiteral("mnuSlownik"));
    menu[QStringLiteral("mnuSloZlec")] = [] { KarSWBIOPokaz(); };
    menu[QStringLiteral("mnuSloGrupyZle")] = [] { SlownikMenu(QStringLiteral("sloSWGZB")); };
}

}  // namespace contractors
