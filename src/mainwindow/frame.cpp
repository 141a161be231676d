/*
 * Holds the registered main window in a file-local pointer that setFrame replaces and frame
 * returns.
 */
#include "mainwindow/frame.h"

namespace mainwindow {
namespace {
Frame* current = nullptr;
}

Frame* frame() { return current; }
void setFrame(Frame* f) { current = f; }

}  // namespace mainwindow
