#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace orvane {

// One program per database file: "<database>.lock" beside the file, held for the whole run,
// and a local server named after the file that a later start asks to raise the window.
// A crashed owner leaves a lock that the next start takes over (its process is gone).
class InstanceLock : public QObject {
    Q_OBJECT

public:
    enum class State {
        Unlocked,      // tryLock() not called yet, or released
        Held,          // this object holds the lock
        HeldElsewhere, // another live process (or another object in this one) holds it
        Unavailable,   // no lock file can be made there, e.g. a read-only folder
    };

    explicit InstanceLock(const QString &databasePath, QObject *parent = nullptr);
    ~InstanceLock() override;

    enum class Claim {
        Running,         // the lock is held and later starts are answered
        RunningUnlocked, // no lock file can be made there; the program runs without one
        HandedOver,      // another program holds the database and was asked to show itself
        Unreachable,     // another process holds the database but did not answer in time
    };

    // The program's start: the lock and listen(), or, while another process holds the lock,
    // signalRunning() to it, trying again until one succeeds or timeoutMs (>= 0) has passed.
    Claim claim(int timeoutMs = 2000);

    // Creates the database's folder when missing, then takes the lock without waiting.
    State tryLock();
    // While the lock is held: answers later starts, emitting activationRequested() for each.
    bool listen();
    void release();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString databasePath() const { return m_path; }

    // True while a live process holds the database's lock, this process included (through
    // another InstanceLock object). Takes and drops the lock for a moment when it is free.
    static bool isHeld(const QString &databasePath);
    // Asks the program holding the database to show its window; true once it answered
    // within timeoutMs (>= 0). Blocks the calling thread, so the owner's event loop must
    // run elsewhere (another process, or another thread).
    static bool signalRunning(const QString &databasePath, int timeoutMs = 2000);

    // The absolute path with links resolved, so every spelling of one file gives one lock.
    static QString canonicalPath(const QString &databasePath);
    static QString lockFilePath(const QString &databasePath);
    // "orvane-" and 16 hex digits of the path's SHA-256: one name per database file.
    static QString serverName(const QString &databasePath);

signals:
    void activationRequested();

private:
    void answer();

    QString m_path;
    State m_state = State::Unlocked;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace orvane
