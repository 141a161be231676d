#include "fundor.h"

#include "core/registry.h"

#include <QDir>
#include <QFileInfo>

namespace fundor {

namespace {

QString databasesKey() { return core::kFamilyRoot + QStringLiteral("\\Bazy danych"); }

}  // namespace

void RegisterDatabase(const QString& name, const QString& path) {
    // The name becomes one key below the list: a backslash would reach into other keys.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')))
        throw Failure(QStringLiteral("a database name must not be empty or contain a backslash"));
    if (path.isEmpty()) throw Failure(QStringLiteral("no database file given"));
    const QString key = databasesKey() + QLatin1Char('\\') + name;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // The values a new registration gets; registering a name again resets its schedule.
    const std::pair<const char*, QString> values[] = {
        {"Folder", folder},
        {"Aktywna", QStringLiteral("1")},
        {"Defragmentacja", QStringLiteral("0")},
        {"Defragmentacja potwierdz", QStringLiteral("0")},
        {"Defragmentacja co dni", QStringLiteral("30")},
        {"Defragmentacja data", QString()},
        {"Kopia", QStringLiteral("0")},
        {"Kopia potwierdz", QStringLiteral("0")},
        {"Kopia co dni", QStringLiteral("3")},
        {"Kopia data", QString()},
        {"Kopia folder", QString()},
    };
    for (const auto& [value, text] : values) core::RegStringSave(key, QString::fromUtf8(value), text);
}

QStringList RegisteredDatabases() {
    QStringList names;
    core::RegKeyEnum(databasesKey(), names);
    return names;
}

}  // namespace fundor
