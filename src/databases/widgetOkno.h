// What the settings dialogs of this folder share.
#pragma once

#include <Qt>

namespace databases {

// A fixed dialog: a caption with the close box, no minimise or maximise box.
inline constexpr Qt::WindowFlags kOknoDialogu = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace databases
