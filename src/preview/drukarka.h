// The program's current printer: one device name for every printout of this run. The print dialog
// and the margins dialog set it, the print dialog puts back at its close the one it found, and a
// print goes to it unless its caller names another.
#pragma once

#include <QString>
#include <QStringList>

namespace preview {

struct ReportState {
    // Empty until a printer is chosen: the system's default printer is current then.
    QString Drukarka;
};

ReportState& state();
void ResetState();

// The installed printers by device name, in the system's order.
QStringList InstalledPrinters();
// The current printer: the one chosen, else the system's default, else the first installed; empty
// when no printer is installed.
QString CurrentPrinter();
// Makes an installed printer current; false, and nothing changed, for a name that is not installed.
// An empty name goes back to the system's default.
bool SetCurrentPrinter(const QString& device);

// "Brak zainstalowanej drukarki."
extern const QString kBrakDrukarki;
// Why nothing can be printed on `device` now: no printer at all, or that one is not (any longer)
// installed; empty when it can print.
QString PrinterProblem(const QString& device);

}  // namespace preview
