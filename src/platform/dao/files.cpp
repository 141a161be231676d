// Files and folders that only their owner may read.
#include "platform/dao/dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dao {

bool MakePrivateFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) return true;
#ifdef Q_OS_UNIX
    // Level by level, so that each one made here is born 0700 (mkpath would give 0777 less umask).
    const QStringList levels = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& level : levels) {
        path += QLatin1Char('/') + level;
        if (QFileInfo(path).isDir()) continue;
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) return false;
    }
    return QFileInfo(absolute).isDir();
#else
    return QDir().mkpath(absolute);
#endif
}

bool CreatePrivateFile(const QString& path) {
    if (path.isEmpty()) return false;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
#else
    QFile f(path);
    if (!f.open(QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    f.close();
    return true;
#endif
}

}  // namespace dao
