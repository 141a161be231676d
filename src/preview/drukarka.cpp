/*
 * Resolves the program's current printer against the printers the responder in force reports, so a
 * scripted responder's list is what counts in tests. The chosen name lives in the single shared
 * ReportState.
 */
#include "preview/drukarka.h"

#include "platform/ui/ui.h"

namespace preview {

const QString kBrakDrukarki = QStringLiteral("Brak zainstalowanej drukarki.");

ReportState& state() {
    static ReportState s;
    return s;
}

void ResetState() { state() = ReportState(); }

QStringList InstalledPrinters() { return ui::current().installedPrinters(); }

QString CurrentPrinter() {
    // A chosen name is returned even after it has left the installed list; PrinterProblem reports
    // that case.
    if (!state().Drukarka.isEmpty()) return state().Drukarka;
    const QStringList installed = InstalledPrinters();
    const QString system = ui::current().defaultPrinter();
    if (installed.contains(system)) return system;
    // value(0) gives an empty name when nothing is installed.
    return installed.value(0);
}

bool SetCurrentPrinter(const QString& device) {
    if (!device.isEmpty() && !InstalledPrinters().contains(device)) return false;
    state().Drukarka = device;
    return true;
}

QString PrinterProblem(const QString& device) {
    const QStringList installed = InstalledPrinters();
    if (installed.isEmpty()) return kBrakDrukarki;
    if (!installed.contains(device))
        return QStringLiteral("Drukarka „%1” nie jest zainstalowana. Nic nie wydrukowano.").arg(device);
    return QString();
}

}  // namespace preview
