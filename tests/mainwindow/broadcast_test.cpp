// What the selectors and the timer tell the open windows, and in which order.
#include "core/forms.h"
#include "core/shell.h"
#include "core/state.h"
#include "core/widgetShell.h"
#include "mainwindow/fixture.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/selectors.h"
#include "platform/controls/qorcombo.h"
#include "session/session.h"

#include <QTimer>

namespace {

// Loads the same set of windows for every case, in this order.
class Broadcast : public mwtest::MainWindowTest {
protected:
    // Tests which open windows each broadcast reaches, and in what order. loadWindows opens a
    // fixed set of forms, and each test then fires one broadcast from a selector, the timer or a
    // core function. The forms and the hooks all write into the shared log_, so each case compares
    // one ordered list. A window that is left out, added or reached out of load order fails the
    // case. The other tests check that a blocked selector refill sends nothing, and that the
    // auto-refresh timer starts, ticks its counter and stops.
    void loadWindows() {
        mdi();
        // Register 7 is set before any window opens, and the expected dlgParRejUmo entries end in
        // this 7.
        session::UstawRejestr({.RejestrId = 7});
        // The register and month read hooks log into the same list as the windows, so the expected
        // lists prove that the read happens before any window hears the change.
        mainwindow::hooks().OdczytUmRejestr = [this] {
            log_.append(QStringLiteral("OdczytUmRejestr"));
            return true;
        };
        mainwindow::hooks().OkresOdczyt = [this] { log_.append(QStringLiteral("OkresOdczyt")); };
        // Only windows tagged "kartoteka" appear in the expected MonthChange and GridRefresh
        // lists, so the tag decides who gets those two broadcasts.
        form(QStringLiteral("karUMUMO"), QStringLiteral("kartoteka"));
        form(QStringLiteral("dokUMUMO"));
        form(QStringLiteral("sloSWGZB"));
        form(QStringLiteral("dlgParRejUmo"));
        form(QStringLiteral("frmInny"));
        form(QStringLiteral("dajSWBIO"), QStringLiteral("kartoteka"));
        // karSWBIO is tagged like the list windows but is a BareForm, so none of the expected
        // lists name it; it would log only a close.
        bare(QStringLiteral("karSWBIO"), QStringLiteral("kartoteka"));  // answers nothing
        form(QStringLiteral("dokUMRCH"));
        form(QStringLiteral("karUMRCH"), QStringLiteral("kartoteka"));
        form(QStringLiteral("dokSWBIO"));
        form(QStringLiteral("dlgZnajdz"));
    }
};

// Holds one broadcast: a printable name, the action run on the main window, and the full log it
// must produce.
struct Case {
    const char* name;
    std::function<void(mdiMenu&)> trigger;
    QStringList expected;
};

// gtest uses this to label each parameterised case by its name rather than by the struct's raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BroadcastOrder : public Broadcast, public ::testing::WithParamInterface<Case> {};

TEST_P(BroadcastOrder, ReachesTheWindowsInLoadOrder) {
    loadWindows();
    GetParam().trigger(mdi());
    EXPECT_EQ(log_, GetParam().expected);
}

// frmInny and dlgZnajdz appear in none of the cases, so no broadcast may touch them.
INSTANTIATE_TEST_SUITE_P(
    Members, BroadcastOrder,
    ::testing::Values(
        // The contract and bill forms have no BaseChange: they are closed instead.
        Case{"BaseChange", [](mdiMenu&) { mainwindow::BroadcastBaseChange(); },
             {"karUMUMO:BaseChange", "dokUMUMO:close", "sloSWGZB:BaseChange", "dlgParRejUmo:BaseChange:7",
              "dajSWBIO:BaseChange", "dokUMRCH:close", "karUMRCH:BaseChange", "dokSWBIO:BaseChange"}},
        Case{"RejestrChange from the register selector",
             [](mdiMenu& w) { w.cmbUmRejestr->setValue(QVariant()); },
             {"OdczytUmRejestr", "karUMUMO:RejestrChange", "dokUMUMO:RejestrChange", "dlgParRejUmo:RejestrChange:7",
              "dokUMRCH:RejestrChange", "karUMRCH:RejestrChange"}},
        Case{"MonthChange from the month selector", [](mdiMenu& w) { w.cmbOkres->setValue(QStringLiteral("3.2024")); },
             {"OkresOdczyt", "karUMUMO:MonthChange", "dajSWBIO:MonthChange", "karUMRCH:MonthChange"}},
        Case{"GridRefresh after the list font changed", [](mdiMenu&) { core::GridRefreshAll(); },
             {"karUMUMO:GridRefresh", "dajSWBIO:GridRefresh", "karUMRCH:GridRefresh"}}));

TEST_F(Broadcast, ARefillOfTheRegisterSelectorStartsNoRegisterChange) {
    loadWindows();
    // Blocking clicks makes this setValue a refill. Neither the register read hook nor any window
    // may log, so the whole log stays empty.
    mdi().cmbUmRejestr->setBlockClick(true);
    mdi().cmbUmRejestr->setValue(QVariant());
    mdi().cmbUmRejestr->setBlockClick(false);
    EXPECT_TRUE(log_.isEmpty());
}

TEST_F(Broadcast, TheTimerTicksTheAutoRefreshCount) {
    mdiMenu& w = mdi();
    core::state().AutoRefresh = QStringLiteral("5");
    core::AutoRefreshStart(5);
    EXPECT_TRUE(w.mdiTimer->isActive());
    // AutoRefresh "5" still gives a 60000 ms interval, so the timer ticks once a minute and the
    // setting is counted in ticks.
    EXPECT_EQ(w.mdiTimer->interval(), 60000);
    // Emitting timeout directly runs one tick without waiting a minute; each tick adds one to
    // AutoRefreshLicznik.
    QMetaObject::invokeMethod(w.mdiTimer, "timeout");
    EXPECT_EQ(core::shellState().AutoRefreshLicznik, 1);
    // A count of 0 stops the timer.
    core::AutoRefreshStart(0);
    EXPECT_FALSE(w.mdiTimer->isActive());
}

}  // namespace
