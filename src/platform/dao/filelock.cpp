// The advisory lock that tells whether another copy of the program has a database open.
#include "platform/dao/dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dao {

// One lock file held by this process: flock() locks belong to the open file description, so a
// second descriptor of the same process would conflict with the first; the holders of this
// process share one descriptor instead.
struct FileLock::Entry {
    QString key;
    int fd = -1;
    Mode mode = Mode::Shared;
    ~Entry();
};

namespace {

// Never destroyed: a database still open at exit closes in some other static's destructor (the
// workspaces' list, the session) and looks its lock up here, in whatever order statics go.
std::mutex& tableMutex() {
    static auto* m = new std::mutex;
    return *m;
}

QHash<QString, std::weak_ptr<FileLock::Entry>>& table() {
    static auto* t = new QHash<QString, std::weak_ptr<FileLock::Entry>>;
    return *t;
}

[[noreturn]] void inUse(const QString& path) {
    throw DaoError(ErrFileInUse, QStringLiteral("Plik '%1' jest już używany przez innego użytkownika.").arg(path));
}

}  // namespace

FileLock::Entry::~Entry() {
#ifdef Q_OS_UNIX
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
#endif
}

QString LockFilePath(const QString& databasePath) {
    const QFileInfo info(databasePath);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) canonical = QDir::cleanPath(info.absoluteFilePath());
    return canonical + QStringLiteral("-lock");
}

FileLock::FileLock(const QString& databasePath, Mode mode, bool make) : mode_(mode) {
    const QString key = LockFilePath(databasePath);
    std::lock_guard<std::mutex> guard(tableMutex());
    if (std::shared_ptr<Entry> held = table().value(key).lock()) {
        // A connection of this process has the file open: no exclusive use. Under this
        // process's exclusive lock, every further holder is the command's own.
        if (mode == Mode::Exclusive && held->mode == Mode::Shared) inUse(databasePath);
        entry_ = std::move(held);
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->key = key;
    entry->mode = mode;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(key);
    // The lock file takes the database's rights, so that every user who may open the database
    // may lock it; it holds nothing.
    struct stat st {};
    const mode_t rights = ::stat(QFile::encodeName(databasePath).constData(), &st) == 0 ? (st.st_mode & 0666) : 0600;
    entry->fd = ::open(native.constData(), O_RDWR | (make ? O_CREAT : 0) | O_CLOEXEC, rights);
    if (entry->fd < 0) entry->fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    // No lock file can be made (a read-only medium): nobody can change the database there either.
    if (entry->fd >= 0) {
        int rc;
        do {
            rc = ::flock(entry->fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno == EWOULDBLOCK) inUse(databasePath);  // entry's destructor closes the descriptor
            // A file system without locks: go on without, as SQLite itself would.
            ::close(entry->fd);
            entry->fd = -1;
        }
    }
#endif
    table().insert(key, entry);
    entry_ = std::move(entry);
}

bool FileLock::heldExclusively() const { return entry_->mode == Mode::Exclusive; }

FileLock::~FileLock() {
    std::lock_guard<std::mutex> guard(tableMutex());
    const QString key = entry_->key;
    entry_.reset();
    auto it = table().find(key);
    if (it != table().end() && it.value().expired()) table().erase(it);
}

}  // namespace dao
