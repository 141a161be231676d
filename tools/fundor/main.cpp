// fundor: the family's database creator on the command line; started without arguments on a
// display, it opens its own window for a new company database.
#include "frmKreator.h"
#include "fundor.h"

#include "core/registry.h"
#include "platform/dao/dao.h"
#include "platform/ui/qtresponder.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

int usage() {
    err() << "usage:\n"
             "  fundor create PATH [--password P | --password-stdin]\n"
             "  fundor demo PATH [--password P | --password-stdin]\n"
             "  fundor \"A|PATH\" [--password-stdin]\n"
             "  fundor register NAME PATH\n"
             "  fundor registered\n";
    err().flush();
    return 2;
}

QString passwordFromStdin() {
    QTextStream in(stdin);
    QString line = in.readLine();
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return line;
}

// The options after a database path: nothing, "--password P" or "--password-stdin".
std::optional<QString> passwordOption(const QStringList& options) {
    if (options.isEmpty()) return QString();
    if (options.size() == 1 && options[0] == QLatin1String("--password-stdin")) return passwordFromStdin();
    if (options.size() == 2 && options[0] == QLatin1String("--password")) return options[1];
    return std::nullopt;
}

int upgrade(const QStringList& args) {
    // Started by a program of the family; whatever goes wrong, it waits for an answer.
    const QString path = args[0].mid(2);
    const bool stdinPassword = args.size() == 2 && args[1] == QLatin1String("--password-stdin");
    if (path.isEmpty() || (args.size() > 1 && !stdinPassword)) {
        core::RegStringSave(fundor::UpdateStatusKey(), fundor::kUpdateStatusValue, fundor::kStatusError);
        return usage();
    }
    const QString error = fundor::UpgradeAndReport(path, stdinPassword ? passwordFromStdin() : QString());
    if (error.isEmpty()) return 0;
    err() << "fundor: the structure of " << path << " was not updated: " << error << "\n";
    return 1;
}

int run(const QStringList& args) {
    if (args.isEmpty()) return usage();
    const QString command = args[0];
    if (command.startsWith(QLatin1String("A|"))) return upgrade(args);
    if ((command == QLatin1String("create") || command == QLatin1String("demo")) && args.size() >= 2) {
        const std::optional<QString> password = passwordOption(args.mid(2));
        if (!password) return usage();
        if (command == QLatin1String("create"))
            fundor::CreateCompanyDatabase(args[1], *password);
        else
            fundor::AddDemoData(args[1], *password, QDate::currentDate());
        return 0;
    }
    if (command == QLatin1String("register") && args.size() == 3) {
        fundor::RegisterDatabase(args[1], args[2]);
        return 0;
    }
    if (command == QLatin1String("registered") && args.size() == 1) {
        QTextStream out(stdout);
        for (const QString& name : fundor::RegisteredDatabases()) out << name << "\n";
        return 0;
    }
    return usage();
}

// Whatever the command did, a settings store that could not be read or written means the
// programs will not see it (a registration, an update's answer): that is a failure.
int checkedStore(int rc) {
    if (core::RegStoreFailures() == 0) return rc;
    err() << "fundor: the settings store " << registry::StorePath() << " could not be read or written\n";
    err().flush();
    return rc == 0 ? 1 : rc;
}

// A display to show the window on: not so for the platforms that draw nowhere.
bool naEkranie() {
    const QString platforma = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforma.startsWith(QLatin1String("offscreen")) || platforma.startsWith(QLatin1String("minimal"))) return false;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#endif
}

int okno(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::install(std::make_shared<ui::QtResponder>());
    frmKreator kreator;
    kreator.show();
    app.exec();
    return checkedStore(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1 && naEkranie()) {
        try {
            return okno(argc, argv);
        } catch (const std::exception& e) {
            err() << "fundor: " << QString::fromUtf8(e.what()) << "\n";
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    try {
        return checkedStore(run(app.arguments().mid(1)));
    } catch (const dao::DaoError& e) {
        err() << "fundor: database error " << e.number << ": " << e.description << "\n";
    } catch (const std::exception& e) {
        err() << "fundor: " << QString::fromUtf8(e.what()) << "\n";
    }
    checkedStore(1);
    return 1;
}
