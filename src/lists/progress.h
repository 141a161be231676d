// The main window's progress bar during long list operations. Counts are whole numbers of any
// size a list can have.
#pragma once

namespace lists {

// counter := minimum; the bar's minimum and value := minimum; its maximum := maximum, unless the
// maximum is not above the minimum (the bar then keeps its maximum).
void ProbarInit(int minimum, int maximum);
// The bar shows the counter, then the counter goes up by one: the first step shows the minimum.
void ProbarStep();
// counter and the bar's value := the bar's minimum.
void ProbarReset();

}  // namespace lists
