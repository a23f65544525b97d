// The lock file. The local server that answers later starts is in instancechannel.cpp, apart,
// because it needs Qt Network, which orvanectl (a lock user only) does not load.

#include "instancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer> // the server member is destroyed here
#include <QLockFile>

namespace orvane {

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

void InstanceLock::release()
{
    m_server.reset();
    m_lock.reset(); // deletes the lock file
    if (m_state == State::Held || m_state == State::HeldElsewhere) m_state = State::Unlocked;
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

} // namespace orvane
