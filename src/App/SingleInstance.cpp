#include "App/SingleInstance.h"

#include "Platform/Console.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray newWindowRequest = "open-window\n";
const QByteArray acknowledgement = "ok\n";
constexpr qint64 longestRequest = 64;

// The folder must exist, belong to us and be closed to everyone else, or another user could
// plant a socket there and receive our requests.
QString folderProblem(const QString& directory) {
    if (!QFileInfo::exists(directory)) {
        if (!QDir().mkpath(directory))
            return QStringLiteral("cannot create %1").arg(directory);
        QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QFileInfo info(directory);
    if (!info.isDir() || info.ownerId() != ::getuid())
        return QStringLiteral("%1 does not belong to this user").arg(directory);
    if (info.permissions() & (QFile::WriteGroup | QFile::WriteOther))
        return QStringLiteral("%1 can be written by other users").arg(directory);
    return QString();
}

// Longest socket path Qt accepts: the address's size less its terminating zero and one byte
// that Qt keeps free.
constexpr qsizetype longestSocketPath = sizeof(sockaddr_un::sun_path) - 2;

bool peerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QString directory, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(directory))
    , m_lock(m_directory + QStringLiteral("/lumeran.lock")) {
    m_lock.setStaleLockTime(0); // only a lock whose process is gone is stale
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString SingleInstance::socketPath() const {
    return m_directory + QStringLiteral("/lumeran.socket");
}

bool SingleInstance::usesAbstractName() const {
    return QFile::encodeName(socketPath()).size() > longestSocketPath;
}

QString SingleInstance::serverName() const {
    if (!usesAbstractName())
        return socketPath();
    // A folder too deep for a socket path gets a name of its own in the abstract namespace;
    // anyone may take such a name, so both ends check who is on the other side.
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(m_directory), QCryptographicHash::Sha256);
    return QStringLiteral("lumeran-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(digest.toHex().left(32)));
}

SingleInstance::Claim SingleInstance::claim() {
    if (const QString problem = folderProblem(m_directory); !problem.isEmpty()) {
        Console::warn(QStringLiteral("Lumeran: single instance is off: %1.").arg(problem));
        return Claim::primary;
    }
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return Claim::secondary;
        Console::warn(QStringLiteral("Lumeran: single instance is off: cannot write %1.")
                          .arg(m_directory + QStringLiteral("/lumeran.lock")));
        return Claim::primary;
    }
    listen();
    return Claim::primary;
}

void SingleInstance::listen() {
    if (usesAbstractName()) {
        m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    } else {
        // We hold the lock, so a socket file left here belongs to an instance that is gone.
        // No access option: the folder is already closed to others, and Qt's way of setting
        // one binds a longer temporary path first.
        QLocalServer::removeServer(socketPath());
    }
    if (!m_server.listen(serverName()))
        Console::warn(QStringLiteral("Lumeran: cannot listen on %1: %2")
                          .arg(serverName(), m_server.errorString()));
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        return;
    }
    const auto handle = [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > longestRequest)
                socket->abort();
            return;
        }
        const QByteArray request = socket->readLine(longestRequest);
        if (request == newWindowRequest) {
            socket->write(acknowledgement);
            socket->flush();
            emit newWindowRequested();
        }
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, socket, handle);
    // The request may have arrived with the connection.
    QMetaObject::invokeMethod(socket, handle, Qt::QueuedConnection);
}

bool SingleInstance::requestNewWindow(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (usesAbstractName())
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    // The running instance may still be starting: it takes the lock before it listens.
    while (true) {
        socket.connectToServer(serverName());
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired()) {
            Console::warn(QStringLiteral("Lumeran is already running but does not answer on %1.")
                              .arg(serverName()));
            return false;
        }
        QThread::msleep(50);
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        Console::warn(QStringLiteral("Lumeran: %1 belongs to another user; not asking it.")
                          .arg(serverName()));
        return false;
    }
    socket.write(newWindowRequest);
    QByteArray answer;
    while (!answer.endsWith('\n') && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    if (answer != acknowledgement) {
        Console::warn(QStringLiteral("Lumeran is already running but did not open a window."));
        return false;
    }
    return true;
}
