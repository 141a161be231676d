#include "platform/shell/shell.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace shell {
namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kDone = QByteArrayLiteral("ok");

// First line of what a program printed; empty when it could not run or failed.
QString firstLineOf(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments, QIODevice::ReadOnly);
    if (!p.waitForStarted(5000)) return QString();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return out.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString desktopAssociation(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The path is absolute, so it can never be taken for an option.
    const QString mime = firstLineOf(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (mime.isEmpty()) return QString();
    return firstLineOf(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
#else
    // These desktops open any registered type through QDesktopServices and give no way to ask first.
    Q_UNUSED(path);
    return QStringLiteral("(system)");
#endif
}

AssociationQuery& query() {
    static AssociationQuery q = desktopAssociation;
    return q;
}

// What a copy may send, and how many may talk to the running copy at once, for how long.
constexpr qint64 kMaxMessage = 64;
constexpr int kMaxConnections = 4;
constexpr int kConnectionMs = 5000;

// The lock beside the socket's name: whoever holds it is the copy running under that name. A
// socket name alone decides nothing (a later listener replaces the file).
QString lockPath(const QString& name) {
    const QString file = name + QStringLiteral(".lock");
    return QFileInfo(file).isAbsolute() ? file : QDir(QDir::tempPath()).filePath(file);
}

// Held for the life of the listening copy; the system lets go of it when the process dies.
class NameLock {
public:
    explicit NameLock(const QString& name) : path_(lockPath(name)) {}
    ~NameLock() { release(); }
    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

    bool tryLock() {
#ifdef Q_OS_UNIX
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return false;
        // A copy only looking (Held) holds the lock for an instant: try a few times.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        release();
        return false;
#else
        lock_ = std::make_unique<QLockFile>(path_);
        lock_->setStaleLockTime(0);
        if (lock_->tryLock(200)) return true;
        lock_.reset();
        return false;
#endif
    }

    void release() {
#ifdef Q_OS_UNIX
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
#else
        lock_.reset();
#endif
    }

    // Whether another copy holds the lock of `name`.
    static bool Held(const QString& name) {
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(lockPath(name)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        bool held = false;
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
            held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
#else
        QLockFile probe(lockPath(name));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0)) return true;
        probe.unlock();
        return false;
#endif
    }

private:
    QString path_;
#ifdef Q_OS_UNIX
    int fd_ = -1;
#else
    std::unique_ptr<QLockFile> lock_;
#endif
};

struct Listener {
    std::unique_ptr<QLocalServer> server;
    std::unique_ptr<NameLock> lock;
    QString name;
    std::function<void()> onRaise;
    int connections = 0;
};

Listener& listener() {
    static Listener l;
    return l;
}

// One short request per connection: a line longer than kMaxMessage, or a peer that says nothing
// for kConnectionMs, is cut off.
void serve(QLocalSocket* socket) {
    ++listener().connections;
    socket->setReadBufferSize(kMaxMessage);
    QObject::connect(socket, &QObject::destroyed, [] { --listener().connections; });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kConnectionMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= kMaxMessage) {
                socket->abort();
                socket->deleteLater();
            }
            return;
        }
        const bool raise = socket->readLine(kMaxMessage + 1).trimmed() == kRaise;
        if (raise) {
            try {
                if (listener().onRaise) listener().onRaise();
            } catch (...) {
                // The asking copy only needs to hear that we are here.
            }
            socket->write(kDone + '\n');
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}

}  // namespace

int FindExecutable(const QString& file, const QString& folder, QString* program) {
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) return kPathNotFound;
    const QFileInfo info(folder.isEmpty() ? file : QDir(folder).filePath(file));
    if (file.isEmpty() || !info.isFile()) return info.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
    const QString app = query() ? query()(info.absoluteFilePath()) : QString();
    if (app.isEmpty()) return kNoAssociation;
    if (program) *program = app;
    return kFound;
}

AssociationQuery SetAssociationQuery(AssociationQuery q) {
    AssociationQuery previous = std::move(query());
    query() = q ? std::move(q) : AssociationQuery(desktopAssociation);
    return previous;
}

qint64 FreeSpace(const QString& path) {
    QStorageInfo info(path);
    if (!info.isValid() || !info.isReady()) return -1;
    return info.bytesAvailable();
}

QString InstanceName(const QString& title, const QString& user) {
    // Hashed, so any title fits the socket's name rules and length.
    const QByteArray key = (title + QLatin1Char('\n') + user).toUtf8();
    const QString name = QStringLiteral("zelmor-") +
                         QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
#if defined(Q_OS_UNIX)
    // The user's runtime folder is private to the user; the shared temporary folder is not.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
#endif
    return name;
}

bool InstanceListen(const QString& name, std::function<void()> onRaise) {
    InstanceStop();
    // The lock decides who runs under the name; only its holder may put a socket there.
    auto lock = std::make_unique<NameLock>(name);
    if (!lock->tryLock()) return false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxConnections);
    // A socket file there was left by a copy that died: it held the lock, and nobody does now.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) return false;
    QLocalServer* s = server.get();
    QObject::connect(s, &QLocalServer::newConnection, s, [s] {
        while (QLocalSocket* socket = s->nextPendingConnection()) {
            if (listener().connections >= kMaxConnections) {
                socket->abort();
                delete socket;
                continue;
            }
            serve(socket);
        }
    });
    Listener& l = listener();
    l.server = std::move(server);
    l.lock = std::move(lock);
    l.name = name;
    l.onRaise = std::move(onRaise);
    return true;
}

void InstanceStop() {
    Listener& l = listener();
    if (l.server) l.server->close();
    l.server.reset();
    l.lock.reset();
    l.name.clear();
    l.onRaise = nullptr;
}

QString InstanceListening() {
    const Listener& l = listener();
    return l.server && l.server->isListening() ? l.server->fullServerName() : QString();
}

bool InstanceExists(const QString& name, int /*timeoutMs*/) {
    const Listener& l = listener();
    if (l.lock && l.name == name) return true;
    return NameLock::Held(name);
}

bool InstanceRaise(const QString& name, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return false;
    socket.write(kRaise + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    }
    return socket.readLine().trimmed() == kDone;
}

}  // namespace shell
