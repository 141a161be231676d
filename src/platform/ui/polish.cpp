// The program is Polish whatever the machine's locale.
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>

namespace ui {

// The default locale is set on every call, but the translator is installed only once. installed is
// a QPointer, so it becomes null if the translator dies with its application, and a later call
// installs a new one. When there is no application, or loading or installing fails, the call
// returns false with the locale already set. The failed translator is deleted, so a later call can
// try again.
bool UsePolish() {
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    static QPointer<QTranslator> installed;
    if (installed) return true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // "qt_pl" brings in the catalogues of every Qt module installed (qtbase_pl and the others).
    auto* translator = new QTranslator(app);
    if (!translator->load(polish, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

// Falls back to the home folder when the documents location is unknown or does not exist.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

// A relative file name is placed in the start folder. With no initDir, "a.txt" becomes the
// documents folder plus a.txt; an absolute name is used as it is, and an empty name gives the
// folder alone.
QString FileDialogStart(const FileRequest& r) {
    const QString dir = r.initDir.isEmpty() ? DocumentsFolder() : r.initDir;
    if (r.fileName.isEmpty()) return dir;
    return QDir::isAbsolutePath(r.fileName) ? r.fileName : QDir(dir).filePath(r.fileName);
}

}  // namespace ui
