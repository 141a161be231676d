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

#include <memory>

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

struct Listener {
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onRaise;
};

Listener& listener() {
    static Listener l;
    return l;
}

void serve(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine()) {
            if (socket->readLine().trimmed() != kRaise) continue;
            try {
                if (listener().onRaise) listener().onRaise();
            } catch (...) {
                // The asking copy only needs to hear that we are here.
            }
            socket->write(kDone + '\n');
            socket->flush();
        }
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
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // A socket file left by a copy that died: nobody answers on it, so it can go.
        if (server->serverError() != QAbstractSocket::AddressInUseError || InstanceExists(name, 500)) return false;
        QLocalServer::removeServer(name);
        if (!server->listen(name)) return false;
    }
    QLocalServer* s = server.get();
    QObject::connect(s, &QLocalServer::newConnection, s, [s] {
        while (QLocalSocket* socket = s->nextPendingConnection()) serve(socket);
    });
    listener().server = std::move(server);
    listener().onRaise = std::move(onRaise);
    return true;
}

void InstanceStop() {
    Listener& l = listener();
    if (l.server) l.server->close();
    l.server.reset();
    l.onRaise = nullptr;
}

QString InstanceListening() {
    const Listener& l = listener();
    return l.server && l.server->isListening() ? l.server->fullServerName() : QString();
}

bool InstanceExists(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.disconnectFromServer();
    return true;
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
