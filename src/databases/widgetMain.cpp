#include "databases/widgetMain.h"

#include "core/database.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "databases/bazylista.h"
#include "databases/host.h"
#include "databases/rights.h"
#include "databases/state.h"
#include "databases/widgetHost.h"
#include "definitions/widgetRejestr.h"
#include "mainwindow/commands.h"
#include "mainwindow/menustate.h"
#include "mainwindow/selectors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace databases {

namespace {

// Every step of the start runs on its own: a failure ends that step and the next one runs.
template <typename F>
void step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

bool Main(const StartupWindows& windows) {
    step([] {
        core::FormRegistryInstall();
        Install();
    });
    core::MousePointerWait();

    QPointer<QWidget> splash;
    step([&] {
        if (windows.splash) splash = windows.splash();
        if (splash) splash->show();
    });
    QCoreApplication::processEvents();

    step([] { core::RegPakietKeyCreate(); });
    step([] { core::RegPakietKeyOpen(); });
    step([] { core::KolorTlaOdczyt(); });
    bool koniec = false;
    step([&] {
        core::SetInstanceRaiseHandler(core::MdiBringForward);
        koniec = core::JednaInstancja();
    });
    if (koniec) {
        if (splash) splash->close();
        core::MousePointerDefault();
        return false;
    }
    step([] { core::HelpFileSet(); });
    step([&] {
        if (windows.mainWindow) windows.mainWindow();
    });
    core::MousePointerWait();

    bool listed = false;
    step([&] {
        QStringList klucze;
        if (!core::RegKeyEnum(BazyDanychKlucz(), klucze)) return;
        state().BazyKlucze = klucze;
        if (BazySelektor* cmb = host().Selektor()) listed = BazyListaOdczyt(*cmb);
    });

    bool connected = false;
    if (listed) {
        step([&] {
            BazySelektor* cmb = host().Selektor();
            const BazaWpis* wpis = BiezacaBaza();
            if (cmb && wpis) connected = core::BaseConnect(cmb->Value(), wpis->password, wpis->readOnly);
        });
    }
    if (connected) {
        step([] { definitions::UstawOkresRejestr(); });
        step([] {
            const BazaWpis* wpis = BiezacaBaza();
            BaseSetUser(core::state().BazaDanych, wpis ? wpis->userId : QString());
        });
        step([] { mainwindow::DrukujEnable(false); });
        step([] { mainwindow::StartOkno(); });
        step([] {
            if (const std::optional<qint16> minutes = core::AutoRefreshMinuty(core::state().AutoRefresh))
                core::AutoRefreshStart(*minutes);
        });
    } else if (listed) {
        // Listed but not opened after all: as after a failed switch, another database can be chosen.
        step([] { mainwindow::BazaZatrzymaj(); });
    } else {
        step([] { mainwindow::MenuBazaEnable(false); });
        step([] { mainwindow::DrukujEnable(false); });
    }
    core::MousePointerDefault();
    return true;
}

}  // namespace databases
