// The refusal of a save that finds the row it corrects no longer as the window read it.
#pragma once

#include <QString>

namespace core {

// `co` names the row ("Dokument nr 12").
QString ZmienionyPrzezInnego(const QString& co);

}  // namespace core
