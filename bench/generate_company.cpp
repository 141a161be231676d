// generate_company PATH [--contractors N] [--contracts N] [--bills N]
// Creates a large company database for trying the program and its lists at size.
#include "bench/generator.h"

#include "fundor/fundor.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace {

// Exit code 2 marks a malformed command line, kept apart from 1 for a failed generation.
int usage() {
    std::fprintf(stderr, "usage: generate_company PATH [--contractors N] [--contracts N] [--bills N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString path;
    // Default counts, in the same order as the options below.
    int counts[3] = {20000, 100000, 200000};
    const QStringList options = {QStringLiteral("--contractors"), QStringLiteral("--contracts"),
                                 QStringLiteral("--bills")};
    // Each option takes the next argument as its count. A missing, non-numeric or negative count,
    // an unknown option, or a second path ends in usage.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const qsizetype option = options.indexOf(args[i]);
        if (option >= 0) {
            bool ok = false;
            const int n = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || n < 0) return usage();
            counts[option] = n;
            ++i;
        } else if (path.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            path = args[i];
        } else {
            return usage();
        }
    }
    if (path.isEmpty()) return usage();

    try {
        QElapsedTimer timer;
        timer.start();
        // Timed from before the database is created, so the printed seconds include the schema.
        bench::GenerateCompany(path, counts[0], counts[1], counts[2]);
        std::printf("%s: %d contractors, %d contracts, %d bills in %.2f s\n", qPrintable(path), counts[0], counts[1],
                    counts[2], double(timer.elapsed()) / 1000.0);
        return 0;
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number, qPrintable(e.description));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
