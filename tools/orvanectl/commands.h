#pragma once

#include <QStringList>
#include <QTextStream>

#include <exception>

namespace orvanectl {

// Exit codes shared by every command.
enum Exit { Ok = 0, DataError = 1, UsageError = 2 };

struct Io {
    QTextStream &out;
    QTextStream &err;
};

// One subcommand: its name, a one-line usage text, its entry (arguments after the name) and
// whether those arguments ask for a drawn document (a PDF needs fonts, hence a GUI application).
struct Command {
    const char *name;
    const char *usage;
    int (*run)(const QStringList &args, Io &io);
    bool (*draws)(const char *subcommand) = nullptr;
};

// The application's own database file (Documents folder), the default of --db.
QString defaultDatabasePath();

// The sentence for a database file that could not be opened; a file made by a newer
// version of Orvane says so and that it was left untouched.
QString openFailureText(const QString &path, const std::exception &error);

// Writes a file through the one atomic helper; false (with the sentence) on failure.
bool writeOutputFile(const QString &path, const QByteArray &bytes, Io &io);

// Takes "--name VALUE" out of args; false (with a message) when the value is missing.
bool takeOption(QStringList &args, const QString &name, QString &value, Io &io);

int runDb(const QStringList &args, Io &io);
int runBank(const QStringList &args, Io &io);
int runResults(const QStringList &args, Io &io);
int runSlip(const QStringList &args, Io &io);
int runPack(const QStringList &args, Io &io);
int runStats(const QStringList &args, Io &io);

} // namespace orvanectl
