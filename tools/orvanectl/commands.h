#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvanectl {

// Exit codes shared by every command.
enum Exit { Ok = 0, DataError = 1, UsageError = 2 };

struct Io {
    QTextStream &out;
    QTextStream &err;
};

// One subcommand: its name, a one-line usage text and its entry (arguments after the name).
struct Command {
    const char *name;
    const char *usage;
    int (*run)(const QStringList &args, Io &io);
};

// The application's own database file (Documents folder), the default of --db.
QString defaultDatabasePath();

// Takes "--name VALUE" out of args; false (with a message) when the value is missing.
bool takeOption(QStringList &args, const QString &name, QString &value, Io &io);

int runDb(const QStringList &args, Io &io);
int runBank(const QStringList &args, Io &io);
int runResults(const QStringList &args, Io &io);
int runSlip(const QStringList &args, Io &io);

} // namespace orvanectl
