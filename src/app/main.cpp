// The program's entry: the real dialogs behind the seam, then the start-up sequence.
#include "app/assembly.h"
#include "core/dlgError.h"
#include "databases/widgetMain.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/textinput.h"
#include "platform/ui/qtresponder.h"
#include "platform/ui/ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelmor"));
    controls::InstallTextInputFilter(&app);
    ui::UsePolish();  // Polish formats and Qt dialogs whatever the machine's locale
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    ui::install(std::make_shared<ui::QtResponder>());
    core::InstallErrorDialog();
    app::Assemble();

    databases::StartupWindows windows;
    windows.splash = [] { return frmSplash::Show(); };
    windows.mainWindow = [] { return new mdiMenu; };  // shows itself and closes the splash
    if (!databases::Main(windows)) return 0;           // the user went back to a copy already running
    return QApplication::exec();
}
