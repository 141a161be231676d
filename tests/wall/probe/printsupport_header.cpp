// Built only by the test that expects it to fail: Print Support stands on Qt Widgets.
#include <QtPrintSupport/QPrinter>

int PrinterCount() { return 0; }
