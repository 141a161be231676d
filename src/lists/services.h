// What the list tools need of the main window, behind an interface the main window implements
// (tests install a stand-in), and this folder's module state.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

namespace lists {

// The progress bar "Probar" of the main window.
struct ProgressBarState {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
};

// One item of the main window's row pop-up menu "mnuRSlownik".
struct RowMenuItem {
    QString name;     // "mnuRSNowy" ...; separators are "mnuRSSep1" ...
    QString caption;  // "-" for a separator
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

// The items of the row pop-up menu in their order, with their designed captions.
QList<RowMenuItem> RowMenuDesign();

// What the list tools use of the main window besides what core/forms.h offers (the loaded windows,
// the active window, the status message panel). The main window implements it and installs itself
// with SetServices.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // Status bar panel 4 ("FILTR"): enabled while the active list is filtered, dimmed otherwise.
    virtual void SetFilterPanel(bool enabled) = 0;

    // Progress bar. The setter applies the range first; a value outside it is not shown.
    virtual ProgressBarState Probar() const = 0;
    virtual void SetProbar(const ProgressBarState& state) = 0;

    // "&Sumuj": the check mark of the menu item mnuKarSumuj and the toolbar button "Sumuj".
    virtual void SetKarSumujChecked(bool checked) = 0;
    virtual void SetSumujButton(bool enabled, bool pressed) = 0;

    // The row pop-up menu. The state of its items is kept by the main window between openings.
    virtual RowMenuItem RowMenuGet(const QString& name) const = 0;
    virtual void RowMenuSet(const RowMenuItem& item) = 0;
    // Shows the menu at a screen position and waits until it closes. Returns the name of the item
    // chosen (empty when none) without running its command.
    virtual QString RowMenuExec(const QPoint& globalPos) = 0;
    // Runs the main window's command of an item, as choosing it from the menu would.
    virtual void RowMenuRun(const QString& name) = 0;
};

// The services in force; nullptr until the main window (or a test) installs its own. Without them
// the tools leave the main window's parts alone.
MainWindowServices* Services();
void SetServices(MainWindowServices* services);

// This folder's module state; tests reset it.
struct State {
    int probarLicznik = 0;        // the next value ProbarStep shows
    int screenWidthOverride = 0;  // > 0: taken as the screen width in pixels (tests)
    int eventIntervalMs = 100;    // how often long row operations repaint and look for Esc
};
State& state();
void ResetState();

}  // namespace lists
