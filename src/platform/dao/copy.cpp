// Whole-file operations on closed databases: compaction, copies, the integrity check and the
// repair. A result is written under a work name beside its destination, flushed, checked and only
// then renamed over the destination, so that a full disk, a crash or a damaged copy never leaves
// a destination half-written.
#include "platform/dao/dao_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dao::detail {

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The Jet number of a failed write into a folder or file.
[[noreturn]] void throwWrite(int err, const QString& what) {
    const QString reason = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case EACCES: case EPERM: case EROFS:
        throw DaoError(ErrReadOnly, QStringLiteral("Nie można zapisać pliku '%1': %2").arg(what, reason));
    case ENOENT: case ENOTDIR:
        throw DaoError(ErrCannotOpen, QStringLiteral("Nie można utworzyć pliku '%1': %2").arg(what, reason));
    default:
        throw DaoError(ErrGeneric, QStringLiteral("Błąd zapisu pliku '%1': %2").arg(what, reason));
    }
}

void syncPath(const QString& path, bool folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) throwWrite(errno, path);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the file itself must be flushed.
    if (rc != 0 && !(folder && (err == EINVAL || err == ENOTSUP))) throwWrite(err, path);
#else
    (void)path, (void)folder;
#endif
}

// A raw look at a finished work copy: no lock (nobody else knows its name), no functions.
void checkCopy(const QString& workCopy, const QString& key) {
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(workCopy);
    QString problem;
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        problem = msgOf(db);
    } else {
        if (!key.isEmpty()) {
            const QByteArray k = key.toUtf8();
            sqlite3_key(db, k.constData(), int(k.size()));
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) != SQLITE_OK) {
            problem = msgOf(db);
        } else {
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const QString row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                if (row != QLatin1String("ok")) problem += row + QLatin1Char(' ');
            }
            if (rc != SQLITE_DONE && problem.isEmpty()) problem = msgOf(db);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    if (!problem.isEmpty())
        throw DaoError(ErrNotADatabase,
                       QStringLiteral("Kopia bazy danych '%1' jest uszkodzona: %2").arg(workCopy, problem.trimmed()));
}

// The byte copy, through a descriptor opened on the work copy alone (the source is read by
// SQLite's own file layer, whose descriptors keep this process's locks on it).
void copyBytes(const QString& source, const QString& workCopy) {
#ifdef Q_OS_UNIX
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::vector<char> mem(size_t(vfs->szOsFile));
    auto* in = reinterpret_cast<sqlite3_file*>(mem.data());
    const QByteArray native = QFile::encodeName(source);
    int outFlags = 0;
    if (vfs->xOpen(vfs, native.constData(), in, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &outFlags) != SQLITE_OK)
        throw DaoError(ErrCannotOpen, QStringLiteral("Nie można otworzyć pliku '%1'.").arg(source));
    struct Closer {
        sqlite3_file* f;
        ~Closer() { f->pMethods->xClose(f); }
    } closer{in};
    sqlite3_int64 size = 0;
    if (in->pMethods->xFileSize(in, &size) != SQLITE_OK)
        throw DaoError(ErrCannotOpen, QStringLiteral("Nie można odczytać pliku '%1'.").arg(source));
    const int out = ::open(QFile::encodeName(workCopy).constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0) throwWrite(errno, workCopy);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } outCloser{out};
    std::vector<char> buffer(size_t(4) << 20);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(buffer.size()), size - at));
        if (in->pMethods->xRead(in, buffer.data(), n, at) != SQLITE_OK)
            throw DaoError(ErrCannotOpen, QStringLiteral("Nie można odczytać pliku '%1'.").arg(source));
        for (int done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                throwWrite(errno, workCopy);
            }
            done += int(w);
        }
        at += n;
    }
#else
    if (!QFile::remove(workCopy) || !QFile::copy(source, workCopy))
        throw DaoError(ErrGeneric, QStringLiteral("Błąd kopiowania pliku '%1'.").arg(source));
#endif
}

[[noreturn]] void throwMissing(const QString& path) {
    throw DaoError(ErrFileNotFound, QStringLiteral("Nie można odnaleźć pliku '%1'.").arg(path));
}

// Runs a whole-file operation from `source` to `destination`: both locked for the time of it,
// the source opened with its password, `write` filling the work copy, then the common finish.
// `destinationKey`: the key the result is written under; by default the source's. `beforePut`,
// when given, runs once the work copy is whole and checked, just before it replaces the destination.
template <class Write>
void throughWorkCopy(const QString& sourceName, const QString& destinationName, const QString& password, Write&& write,
                     const std::optional<QString>& destinationKey = std::nullopt,
                     const std::function<void()>& beforePut = {}) {
    const QString source = fileBehind(sourceName);
    const QString destination = fileBehind(destinationName);
    const QFileInfo info(source);
    if (source.isEmpty() || !info.isFile()) throwMissing(source);
    if (destination.isEmpty()) throwMissing(destination);
    FileLock sourceLock(source, FileLock::Mode::Exclusive, false);
    std::optional<FileLock> destinationLock;
    const bool replacing = QFileInfo::exists(destination);
    if (replacing) destinationLock.emplace(destination, FileLock::Mode::Exclusive, false);

    OpenOptions options;
    options.password = password;
    std::shared_ptr<Connection> c = Connection::open(source, options, false);
    const QString key = destinationKey ? *destinationKey : c->encrypted ? password : QString();
    const QString work = newWorkCopy(destination);
    try {
        write(*c, work, key);
        c->close();
        finishWorkCopy(work, key);
        // A replaced file keeps the rights its owner gave it; a new one is the owner's alone.
        if (replacing) QFile::setPermissions(work, QFile::permissions(destination));
        if (beforePut) beforePut();
        putInPlace(work, destination);
    } catch (...) {
        discardWorkCopy(work);
        throw;
    }
}

}  // namespace

namespace {

// The work copies this process is writing, each with a descriptor that holds a lock on it until
// the copy is put in place or discarded: whoever clears leftovers, in any process, leaves a
// locked copy alone, and a killed process loses its locks with it. Never destroyed, like the
// database locks, since an operation may still end during the exit.
struct HeldCopies {
    std::mutex mutex;
    QHash<QString, int> fds;
};
HeldCopies& held() {
    static auto* h = new HeldCopies;
    return *h;
}

void release(const QString& workCopy) {
    HeldCopies& h = held();
    std::lock_guard<std::mutex> guard(h.mutex);
    const auto it = h.fds.constFind(workCopy);
    if (it == h.fds.cend()) return;
#ifdef Q_OS_UNIX
    ::close(it.value());
#endif
    h.fds.erase(it);
}

#ifdef Q_OS_UNIX
bool sameFile(int fd, const QByteArray& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}
#endif

}  // namespace

QString fileBehind(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isSymLink()) return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

QString newWorkCopy(const QString& destination) {
    const QFileInfo info(destination);
    // What a killed operation on the same destination left goes first.
    removeLeftoverWorkCopies(info.absolutePath(), info.fileName());
    for (int attempt = 0;; ++attempt) {
        const QString work = info.absolutePath() + QLatin1Char('/') + info.fileName() + QLatin1String(kWorkCopySuffix) +
                             QUuid::createUuid().toString(QUuid::Id128);
#ifdef Q_OS_UNIX
        const QByteArray native = QFile::encodeName(work);
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) throwWrite(errno, destination);
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        // A cleaner may have taken the new file for a leftover between its making and the lock.
        if (sameFile(fd, native)) {
            HeldCopies& h = held();
            std::lock_guard<std::mutex> guard(h.mutex);
            h.fds.insert(work, fd);
            return work;
        }
        ::close(fd);
        if (attempt >= 3)
            throw DaoError(ErrCannotOpen, QStringLiteral("Nie można utworzyć pliku '%1'.").arg(work));
#else
        (void)attempt;
        if (!CreatePrivateFile(work))
            throw DaoError(ErrCannotOpen, QStringLiteral("Nie można utworzyć pliku '%1'.").arg(work));
        return work;
#endif
    }
}

void discardWorkCopy(const QString& workCopy) {
    QFile::remove(workCopy);
    release(workCopy);
}

void removeLeftoverWorkCopies(const QString& folder, const QString& destinationName) {
    // Exactly the names newWorkCopy gives: a destination's name, the suffix and 32 hex digits.
    static const QRegularExpression made(QStringLiteral("^.+\\.work-[0-9a-f]{32}$"));
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    const QString prefix = destinationName.isEmpty() ? QStringLiteral("*") : destinationName;
    const QStringList names = dir.entryList({prefix + QLatin1String(kWorkCopySuffix) + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!made.match(name).hasMatch()) continue;
        const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // not ours to read, or gone
        struct stat st {};
        // Only a plain file that no live operation holds, and still the one under that name.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            sameFile(fd, native))
            ::unlink(native.constData());
        ::close(fd);
#else
        QFile::remove(path);  // an open file cannot be removed there
#endif
    }
}

void attachWorkCopy(Connection& c, const QString& workCopy, const QString& key) {
    sqlite3_stmt* attach = c.prepare(QStringLiteral("ATTACH DATABASE ? AS zelmor_copy KEY ?"));
    bindValue(attach, 1, QDir::toNativeSeparators(workCopy));
    bindValue(attach, 2, key);
    const int rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.db), QStringLiteral("ATTACH"));
}

void exportInto(Connection& c, const QString& workCopy, const QString& key) {
    auto detach = [&] { sqlite3_exec(c.db, "DETACH DATABASE zelmor_copy", nullptr, nullptr, nullptr); };
    try {
        attachWorkCopy(c, workCopy, key);
        // A work copy that fails half-way is thrown away whole and one that is finished is flushed
        // once (finishWorkCopy): no journal and no flush of its own for each step of the export.
        c.exec("PRAGMA zelmor_copy.journal_mode = OFF");
        c.exec("PRAGMA zelmor_copy.synchronous = OFF");
        c.exec("SELECT sqlcipher_export('zelmor_copy')");
        // The compacted file gets the planner's statistics of what it holds.
        c.exec("ANALYZE zelmor_copy");
        sqlite3_stmt* v = c.prepare(QStringLiteral("PRAGMA main.user_version"));
        const int version = sqlite3_step(v) == SQLITE_ROW ? sqlite3_column_int(v, 0) : 0;
        sqlite3_finalize(v);
        c.exec(QStringLiteral("PRAGMA zelmor_copy.user_version = %1").arg(version).toUtf8().constData());
        c.exec("DETACH DATABASE zelmor_copy");
    } catch (...) {
        detach();
        throw;
    }
}

void finishWorkCopy(const QString& workCopy, const QString& key) {
    if (workCopyHook()) workCopyHook()(workCopy);
    // The flush waits on the disk and the check reads what is already in memory: they run side by
    // side, and the copy goes into place only once both are done.
    auto flushed = std::async(std::launch::async, [&workCopy] { syncPath(workCopy, false); });
    try {
        checkCopy(workCopy, key);
    } catch (...) {
        flushed.wait();
        throw;
    }
    flushed.get();
}

void putInPlace(const QString& workCopy, const QString& destination) {
    const QByteArray from = QFile::encodeName(workCopy);
    const QByteArray to = QFile::encodeName(destination);
    if (::rename(from.constData(), to.constData()) != 0)
        throw DaoError(ErrGeneric, QStringLiteral("Nie można zastąpić pliku '%1': %2").arg(destination, errnoText()));
    release(workCopy);
    syncPath(QFileInfo(destination).absolutePath(), true);
}

}  // namespace dao::detail

namespace dao::DBEngine {

void CompactDatabase(const QString& source, const QString& destination, const QString& password) {
    detail::throughWorkCopy(source, destination, password,
                            [](detail::Connection& c, const QString& work, const QString& key) {
                                detail::exportInto(c, work, key);
                            });
}

void CompactDatabaseAs(const QString& source, const QString& destination, const QString& password,
                       const QString& destinationPassword) {
    detail::throughWorkCopy(
        source, destination, password,
        [](detail::Connection& c, const QString& work, const QString& key) { detail::exportInto(c, work, key); },
        destinationPassword);
}

void RemoveLeftoverWorkCopies(const QString& folder) { detail::removeLeftoverWorkCopies(folder); }

bool OnOneFileSystem(const QString& path, const QString& folder) {
#ifdef Q_OS_UNIX
    struct stat a {}, b {};
    return ::stat(QFile::encodeName(path).constData(), &a) == 0 && ::stat(QFile::encodeName(folder).constData(), &b) == 0 &&
           a.st_dev == b.st_dev;
#else
    (void)path, (void)folder;
    return false;
#endif
}

void CompactDatabaseKeeping(const QString& name, const QString& kept, const QString& password) {
    // Through a symbolic link: the file it names is compacted, and kept under a second name.
    const QString path = detail::fileBehind(name);
    if (QFileInfo(kept).absoluteFilePath() == QFileInfo(path).absoluteFilePath() ||
        QFileInfo(kept).absoluteFilePath() == QFileInfo(name).absoluteFilePath())
        throw DaoError(ErrGeneric, QStringLiteral("Nie można zastąpić pliku '%1'.").arg(kept));
    bool linked = false;
    const auto keep = [&] {
        QFile::remove(kept);
#ifdef Q_OS_UNIX
        // The file as it is now under a second name: the compacted file replaces only the first.
        // Only a file of this user's own, which can be made owner-only once it is the old file alone.
        struct stat st {};
        linked = ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::geteuid() &&
                 ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0;
#endif
        // A file system without links gets a copy.
        if (!linked) CopyDatabase(path, kept, password);
    };
    try {
        detail::throughWorkCopy(
            path, path, password,
            [](detail::Connection& c, const QString& work, const QString& key) { detail::exportInto(c, work, key); },
            std::nullopt, keep);
        if (linked) QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (...) {
        // Not replaced: a second name of the live file must not stay behind.
        if (linked && QFileInfo(kept).exists()) {
#ifdef Q_OS_UNIX
            struct stat a {}, b {};
            if (::stat(QFile::encodeName(path).constData(), &a) == 0 && ::stat(QFile::encodeName(kept).constData(), &b) == 0 &&
                a.st_dev == b.st_dev && a.st_ino == b.st_ino)
                QFile::remove(kept);
#endif
        }
        throw;
    }
}

void CopyDatabase(const QString& source, const QString& destination, const QString& password) {
    detail::throughWorkCopy(source, destination, password,
                            [&](detail::Connection& c, const QString& work, const QString&) {
                                // Nothing of the connection may be pending in the file.
                                c.close();
                                detail::copyBytes(source, work);
                            });
}

namespace {

// The findings of SQLite's integrity check (the file's structure) and of the foreign-key check
// (rows whose parent row is missing).
void check(const QString& path, const QString& password, QStringList* structure, QStringList* keys) {
    OpenOptions options;
    options.password = password;
    std::shared_ptr<detail::Connection> c = detail::Connection::open(path, options);
    sqlite3_stmt* s = c->prepare(QStringLiteral("PRAGMA integrity_check"));
    auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))); };
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (text(0) != QLatin1String("ok")) *structure << text(0);
    if (rc != SQLITE_DONE) *structure << detail::msgOf(c->db);
    sqlite3_finalize(s);
    s = c->prepare(QStringLiteral("PRAGMA foreign_key_check"));
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        *keys << QStringLiteral("%1 (wiersz %2): brak powiązanego wiersza w tabeli %3").arg(text(0), text(1), text(2));
    if (rc != SQLITE_DONE) *structure << detail::msgOf(c->db);
    sqlite3_finalize(s);
}

}  // namespace

QStringList CheckDatabase(const QString& path, const QString& password) {
    QStringList structure, keys;
    check(path, password, &structure, &keys);
    return structure + keys;
}

QStringList RepairDatabase(const QString& name, const QString& password) {
    const QString path = detail::fileBehind(name);
    FileLock lock(path, FileLock::Mode::Exclusive);
    QStringList structure, keys;
    try {
        check(path, password, &structure, &keys);
    } catch (const DaoError& e) {
        // Damage can stop the check itself: that too is a finding, and the rebuild may mend it.
        if (e.number != ErrNotADatabase) throw;
        structure << e.description;
    }
    // Rows without their parent are the data's, not the file's: a rebuild does not change them.
    if (structure.isEmpty()) return keys;
    QStringList lost;
    detail::throughWorkCopy(path, path, password, [&](detail::Connection& c, const QString& work, const QString& key) {
        detail::salvageInto(c, work, key, &lost);
    });
    QStringList after, unused;
    check(path, password, &after, &unused);
    if (!after.isEmpty())
        throw DaoError(ErrNotADatabase,
                       QStringLiteral("Baza danych '%1' nadal jest uszkodzona: %2").arg(path, after.join(QStringLiteral("; "))));
    return lost + structure + keys;
}

}  // namespace dao::DBEngine
