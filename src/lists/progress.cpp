/*
 * Drives the main window's progress bar from a counter kept in state(). ProbarInit sets the range,
 * ProbarStep shows the counter and then advances it, and ProbarReset rewinds both to the bar's
 * minimum. Without installed services only the counter changes.
 */
#include "lists/progress.h"

#include "lists/services.h"

#include <climits>

namespace lists {

void ProbarInit(int minimum, int maximum) {
    state().probarLicznik = minimum;
    MainWindowServices* s = Services();
    if (!s) return;
    ProgressBarState bar = s->Probar();
    bar.minimum = minimum;
    bar.value = minimum;
    if (maximum > minimum) bar.maximum = maximum;
    s->SetProbar(bar);
}

void ProbarStep() {
    const int value = state().probarLicznik;
    // The counter stops at INT_MAX instead of overflowing, so later steps keep showing INT_MAX.
    if (state().probarLicznik < INT_MAX) ++state().probarLicznik;
    MainWindowServices* s = Services();
    if (!s) return;
    ProgressBarState bar = s->Probar();
    bar.value = value;
    s->SetProbar(bar);
}

void ProbarReset() {
    MainWindowServices* s = Services();
    if (!s) {
        state().probarLicznik = 0;
        return;
    }
    ProgressBarState bar = s->Probar();
    state().probarLicznik = bar.minimum;
    bar.value = bar.minimum;
    s->SetProbar(bar);
}

}  // namespace lists
