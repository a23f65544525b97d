#include "instancelock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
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

InstanceLock::InstanceLock(const QString &databasePath, QObject *parent) : QObject(parent), m_path(databasePath) {}

InstanceLock::~InstanceLock()
{
    release();
}

QString InstanceLock::canonicalPath(const QString &databasePath)
{
    if (databasePath.isEmpty()) return {};
    const QFileInfo info(databasePath);
    const QString file = info.canonicalFilePath();
    if (!file.isEmpty()) return file;
    // Not created yet: the folder's real path and the name.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

QString InstanceLock::lockFilePath(const QString &databasePath)
{
    const QString path = canonicalPath(databasePath);
    return path.isEmpty() ? QString() : path + QStringLiteral(".lock");
}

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

InstanceLock::State InstanceLock::tryLock()
{
    if (m_state == State::Held) return m_state;
    if (m_path.isEmpty()) return m_state = State::Unavailable;
    // On the first run the Documents folder may not exist yet; the lock file needs it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_path = canonicalPath(m_path);
    m_lock = std::make_unique<QLockFile>(lockFilePath(m_path));
    // Held for a whole run: only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) return m_state = State::Held;
    const bool taken = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    // Where no lock file can be made (a read-only folder, a full disk) the program is not
    // stopped here: opening the database there reports the folder in words the user can act on.
    return m_state = taken ? State::HeldElsewhere : State::Unavailable;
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

void InstanceLock::release()
{
    m_server.reset();
    m_lock.reset(); // deletes the lock file
    if (m_state == State::Held || m_state == State::HeldElsewhere) m_state = State::Unlocked;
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

bool InstanceLock::isHeld(const QString &databasePath)
{
    const QString lockFile = lockFilePath(databasePath);
    if (lockFile.isEmpty()) return false;
    QLockFile probe(lockFile);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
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
