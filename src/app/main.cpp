// The program's entry. Until the main window and the start-up sequence arrive, it opens the first
// registered company database and shows a bare frame.
#include "core/database.h"
#include "core/dlgError.h"
#include "core/registry.h"
#include "core/state.h"
#include "platform/ui/qtresponder.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelmor"));
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    ui::install(std::make_shared<ui::QtResponder>());
    core::InstallErrorDialog();

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Zelmor"));
    frame.resize(1024, 700);

    const QString bazy = core::kFamilyRoot + QStringLiteral("\\Bazy danych");
    QStringList names;
    QString shown = QStringLiteral("Brak bazy danych");
    if (core::RegKeyEnum(bazy, names)) {
        const QString path = core::RegStringRead(bazy + QLatin1Char('\\') + names.first(), QStringLiteral("Folder"), QString());
        if (core::BaseConnect(path, QString())) shown = names.first();
    }
    frame.setCentralWidget(new QLabel(shown, &frame));
    frame.statusBar()->showMessage(shown);
    frame.show();
    return QApplication::exec();
}
