// Text the user puts into a box: a NUL character is dropped wherever it comes from (typing,
// pasting, dropping), in every line and text box of the application. No field can keep one: a date
// or number box reads a text holding it as no value at all, and the family's other programs end a
// stored text at it.
#pragma once

#include <QString>

class QCoreApplication;

namespace controls {

// Watches every line edit and text edit of `app` from its first showing on. Installed once, before
// the first window is shown; a second call changes nothing.
void InstallTextInputFilter(QCoreApplication* app);

// `text` without its NUL characters.
QString BezNul(QString text);

}  // namespace controls
