// The program's answers to the print dialog: how many documents one print makes and the
// preparing of each (one document, nothing to prepare, in this program).
#pragma once

#include "reports/printdialog.h"

#include <QString>

namespace reports {

inline const QString kPracownikWykonawca = QStringLiteral("Pracownik (wykonawca)");

int RapDocCount(OknoWydruku& okno, const QString& tryb);
bool RapDocPrepare(OknoWydruku& okno, int numer);

}  // namespace reports
