/*
 * Brings the program up in a fixed order. It installs the hosts, shows the start-up window, opens
 * the registry keys, reads the colour and checks for a running copy. It then sets the help file,
 * makes the main window, reads the database list and tries to connect the current database. Each
 * action is wrapped in its own core::Step call. Three endings follow: a connected database gets
 * its period, user, start window and auto refresh; a list that did not connect stops the database
 * so the user can choose; no list at all disables the database and print commands.
 */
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
#include "databases/maintenance.h"
#include "databases/rights.h"
#include "databases/state.h"
#include "core/step.h"
#include "databases/widgetHost.h"
#include "definitions/widgetRejestr.h"
#include "mainwindow/commands.h"
#include "mainwindow/menustate.h"
#include "mainwindow/selectors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace databases {

// Returns false only when JednaInstancja reports another copy. In that case the start-up window is
// closed and the pointer is reset before any main window exists.
bool Main(const StartupWindows& windows) {
    core::Step([] {
        core::FormRegistryInstall();
        Install();
        core::BaseWaitInstall();
    });
    core::MousePointerWait();

    // A QPointer, so a start-up window destroyed while the main window is made reads as null
    // instead of dangling.
    QPointer<QWidget> splash;
    core::Step([&] {
        if (windows.splash) splash = windows.splash();
        if (splash) splash->show();
    });
    // Lets the start-up window paint before the registry and instance steps, which run without
    // returning to the event loop.
    QCoreApplication::processEvents();

    core::Step([] { core::RegPakietKeyCreate(); });
    core::Step([] { core::RegPakietKeyOpen(); });
    core::Step([] { core::KolorTlaOdczyt(); });
    bool koniec = false;
    core::Step([&] {
        core::SetInstanceRaiseHandler(core::MdiBringForward);
        koniec = core::JednaInstancja();
    });
    if (koniec) {
        if (splash) splash->close();
        core::MousePointerDefault();
        return false;
    }
    core::Step([] { core::HelpFileSet(); });
    core::Step([&] {
        if (windows.mainWindow) windows.mainWindow();
    });
    core::MousePointerWait();

    bool listed = false;
    core::Step([&] {
        QStringList klucze;
        // If the key enumeration fails, the step ends here: listed stays false and
        // state().BazyKlucze keeps its old value.
        if (!core::RegKeyEnum(BazyDanychKlucz(), klucze)) return;
        state().BazyKlucze = klucze;
        // Runs as its own nested step inside the list step, before the selector is filled.
        core::Step([&] { KopieRoboczeUsun(klucze); });
        // listed stays false when no selector is found.
        if (BazySelektor* cmb = host().Selektor()) listed = BazyListaOdczyt(*cmb);
    });

    bool connected = false;
    if (listed) {
        core::Step([&] {
            BazySelektor* cmb = host().Selektor();
            const BazaWpis* wpis = BiezacaBaza();
            // Connects the path that is current in the selector, with the password and read-only
            // flag of BiezacaBaza. Both the selector and the entry must exist, or connected stays
            // false.
            if (cmb && wpis) connected = core::BaseConnect(cmb->Value(), wpis->password, wpis->readOnly);
        });
    }
    if (connected) {
        core::Step([] { definitions::UstawOkresRejestr(); });
        core::Step([] {
            const BazaWpis* wpis = BiezacaBaza();
            // With no current entry the user is set with an empty id.
            BaseSetUser(session::state().BazaDanych, wpis ? wpis->userId : QString());
        });
        core::Step([] { mainwindow::DrukujEnable(false); });
        core::Step([] { mainwindow::StartOkno(); });
        core::Step([] {
            // Auto refresh starts only when AutoRefreshMinuty yields a value for the stored
            // setting.
            if (const std::optional<qint16> minutes = core::AutoRefreshMinuty(core::state().AutoRefresh))
                core::AutoRefreshStart(*minutes);
        });
    } else if (listed || !state().BazyLista.isEmpty()) {
        // Listed but not opened after all, or only busy: as after a failed switch, the user chooses.
        core::Step([] { mainwindow::BazaZatrzymaj(); });
    } else {
        // Nothing was listed and the list is empty: the main window stays up with its database and
        // print commands off, and true is still returned.
        core::Step([] { mainwindow::MenuBazaEnable(false); });
        core::Step([] { mainwindow::DrukujEnable(false); });
    }
    core::MousePointerDefault();
    return true;
}

}  // namespace databases
