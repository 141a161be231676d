// Built only by the test that expects it to fail: a logic source that reaches Qt Widgets through
// the module path, which the include directories alone would not stop.
#include <QtWidgets/QWidget>

int WidgetCount() { return 0; }
