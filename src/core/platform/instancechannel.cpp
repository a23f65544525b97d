// The running program's side of InstanceLock: a local server named after the database that a
// later start asks to show the window, and that asking side.

#include "instancelock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

const QByteArray activateMessage = "activate\n";
const QByteArray answerMessage = "ok\n";

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

#ifdef Q_OS_LINUX
// An abstract socket goes with its process, so a crash leaves no socket file behind.
constexpr auto serverOptions = QLocalServer::AbstractNamespaceOption;
constexpr auto socketOptions = QLocalSocket::AbstractNamespaceOption;
#else
constexpr auto serverOptions = QLocalServer::NoOptions;
constexpr auto socketOptions = QLocalSocket::NoOptions;
#endif

} // namespace

QString InstanceLock::serverName(const QString &databasePath)
{
    QString path = canonicalPath(databasePath);
#ifdef Q_OS_WIN
    // Windows file names ignore case; the name must not depend on how the path was typed.
    path = path.toLower();
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("orvane-") + QString::fromLatin1(hash.left(16));
}

bool InstanceLock::listen()
{
    if (m_state != State::Held) return false;
    if (m_server) return true;
    const QString name = serverName(m_path);
    // Holding the lock makes the name ours: a socket left behind by a crashed owner goes.
    QLocalServer::removeServer(name);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(serverOptions);
    if (!server->listen(name)) return false;
    connect(server.get(), &QLocalServer::newConnection, this, &InstanceLock::answer);
    m_server = std::move(server);
    return true;
}

InstanceLock::Claim InstanceLock::claim(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (tryLock()) {
        case State::Held:
            listen();
            return Claim::Running;
        case State::Unavailable:
            return Claim::RunningUnlocked;
        default:
            break;
        }
        if (signalRunning(m_path, remainingMs(deadline))) return Claim::HandedOver;
        if (deadline.hasExpired()) return Claim::Unreachable;
        // The owner may be between taking the lock and listening, or a tool may be about to
        // let go of it: look again shortly.
        QThread::msleep(std::min(100, remainingMs(deadline)));
    }
}

void InstanceLock::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() != activateMessage) continue;
                socket->write(answerMessage);
                socket->flush();
                emit activationRequested();
            }
            // A line that long is no message of ours.
            if (socket->bytesAvailable() > 256) socket->abort();
        });
        // A caller that never speaks is not kept.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    }
}

bool InstanceLock::signalRunning(const QString &databasePath, int timeoutMs)
{
    if (databasePath.isEmpty()) return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.setSocketOptions(socketOptions);
    socket.connectToServer(serverName(databasePath));
    if (!socket.waitForConnected(remainingMs(deadline))) return false;
    socket.write(activateMessage);
    socket.flush();
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remainingMs(deadline))) return false;
    }
    const bool answered = socket.readLine() == answerMessage;
    socket.disconnectFromServer();
    return answered;
}

} // namespace orvane
