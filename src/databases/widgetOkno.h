// What the settings dialogs of this folder share when they build their controls.
#pragma once

#include <QString>
#include <Qt>

namespace databases {

// A fixed dialog: a caption with the close box, no minimise or maximise box.
inline constexpr Qt::WindowFlags kOknoDialogu = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// A new control named as the window's code knows it.
template <class T>
T* Nazwany(T* w, const char* nazwa) {
    w->setObjectName(QString::fromLatin1(nazwa));
    return w;
}

}  // namespace databases
