#pragma once

#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>

namespace orvane::db {

// The program's check of its whole file, run beside it rather than before its first screen: on
// a school's store (hundreds of MiB of answers) SQLite's quick check takes from a fraction of a
// second to several on a cold disk. A file found damaged is marked, so that the next start
// checks it before anything else and refuses it, offering the newest automatic backup.
class IntegrityCheck {
public:
    // Starts checking the file on a read-only connection of its own, on a pool thread. On a
    // network folder the open has checked it already (its exclusive lock keeps a second
    // reader out), and nothing runs.
    explicit IntegrityCheck(const QString &databasePath);
    // Stops a check still running (it then reports nothing) and waits for it.
    ~IntegrityCheck();
    IntegrityCheck(const IntegrityCheck &) = delete;
    IntegrityCheck &operator=(const IntegrityCheck &) = delete;

    // Empty when the file is sound, or when the check was stopped or could not read the file;
    // otherwise why it is damaged ("the file is damaged (...)").
    [[nodiscard]] QFuture<QString> result() const { return m_result; }

    // "<file>-damaged": beside a file that a check found damaged, until a check at the start of
    // the program passes.
    static QString damageMarkPath(const QString &databasePath);

private:
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    QFuture<QString> m_result;
};

} // namespace orvane::db
