// orvanectl pack: results and question banks carried between lab computers in one file.

#include "commands.h"

#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "core/platform/instancelock.h"
#include "features/admin/data/resultspack.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <memory>

using namespace orvane;

namespace orvanectl {

namespace {

// Turns the pack subcommands into calls on the pack library and its outcomes into messages and
// exit codes. runPack picks the direction; exportPack checks its whole command line before it
// touches the database, builds the pack in memory and writes it last, while importPack inspects
// the source file, takes the program's lock and only then opens the database for writing. Both go
// through openDatabase, which reports its own failure and returns null, so callers add only the
// exit code. UsageError covers a wrong command line, an unusable database and an output file that
// cannot be written; DataError covers failures in the pack work and a held lock.
const char *const packUsage =
    "Usage:\n"
    "  orvanectl pack export -o FILE [--db PATH] [--since DATE]\n"
    "  orvanectl pack export --banks [BANK_ID...] -o FILE [--db PATH]\n"
    "  orvanectl pack import FILE [--db PATH]\n"
    "A results pack holds the completed papers (finished on or after DATE, written 2025-01-31) with their\n"
    "answers, students (without passwords), questions, banks and subjects; a bank pack the named banks,\n"
    "or every active one. Importing adds what this computer does not have yet and changes nothing else.\n";

// Prints the reason before the usage text and hands back the exit code, so a caller can refuse and
// leave in one return statement.
int usageError(Io &io, const QString &message)
{
    io.err << message << "\n" << packUsage;
    return UsageError;
}

// An empty result means that neither --db nor a default path exists. It is kept empty rather than
// made absolute, because importPack and openDatabase both test for exactly that.
QString resolvedPath(const QString &dbOption)
{
    const QString path = dbOption.isEmpty() ? defaultDatabasePath() : dbOption;
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// Opens the database, refusing a file this version cannot use. A merge writes, so the whole
// file is checked first and a missing one is made (a new lab computer starts from a pack).
std::unique_ptr<db::AppDatabase> openDatabase(const QString &path, bool forWriting, Io &io)
{
    if (path.isEmpty()) {
        io.err << "There is no Documents folder for the application's database; name a file with --db PATH.\n";
        return nullptr;
    }
    // Reading never creates a database: a mistyped path ends here instead of yielding an empty
    // pack from a new file.
    if (!forWriting && !QFileInfo(path).isFile()) {
        io.err << QStringLiteral("There is no database file at \"%1\".").arg(path) << "\n";
        return nullptr;
    }
    if (forWriting) QDir().mkpath(QFileInfo(path).absolutePath());
    // Built outside the try block; what goes wrong in the database's own work comes out of the
    // waits below, since waiting on a future rethrows the exception stored in it.
    auto database = std::make_unique<db::AppDatabase>(path, nullptr, db::schema::OpenMode::Command);
    try {
        if (forWriting) {
            // The integrity check must finish before seeding starts, so that a damaged file is
            // refused before ensureSeeded adds anything to it.
            database->run([](db::Connection &c) { db::schema::checkIntegrity(c); }).waitForFinished();
            database->ensureSeeded().waitForFinished();
        } else {
            database->flush().waitForFinished();
        }
    } catch (const std::exception &e) {
        io.err << openFailureText(path, e) << "\n";
        return nullptr;
    }
    return database;
}

int exportPack(QStringList args, Io &io)
{
    QString dbPath, target, sinceText;
    // Options that carry a value are taken out first, so what stays in args is the --banks flag
    // and bank ids. With "--banks b1 b2 -o out.pack", args is left as "--banks b1 b2". takeOption
    // has already printed the message when it returns false.
    if (!takeOption(args, QStringLiteral("--db"), dbPath, io) || !takeOption(args, QStringLiteral("-o"), target, io) ||
        !takeOption(args, QStringLiteral("--since"), sinceText, io))
        return UsageError;
    pack::ExportRequest request;
    // removeAll both detects the flag and drops it, wherever it stood, leaving just the ids: "b1
    // --banks b2" gives b1 and b2. No ids at all leaves bankIds empty, which stands for the active
    // banks. Without the flag nothing may be left over.
    if (args.removeAll(QStringLiteral("--banks")) > 0) {
        request.kind = pack::Kind::Banks;
        for (const QString &arg : std::as_const(args)) {
            if (arg.startsWith(QLatin1Char('-'))) return usageError(io, QStringLiteral("Unknown option \"%1\".").arg(arg));
            request.bankIds << arg;
        }
        if (!sinceText.isEmpty()) return usageError(io, QStringLiteral("--since is for results packs only."));
    } else if (!args.isEmpty()) {
        return usageError(io, QStringLiteral("Unexpected argument \"%1\".").arg(args.first()));
    }
    if (target.isEmpty()) return usageError(io, QStringLiteral("A pack needs a file: -o FILE."));
    if (!sinceText.isEmpty()) {
        // Only the ISO form passes: "2025-01-31" is accepted, while "31-01-2025" and the
        // impossible "2025-02-30" give an invalid date and are refused.
        const QDate since = QDate::fromString(sinceText.trimmed(), Qt::ISODate);
        if (!since.isValid())
            return usageError(io, QStringLiteral("The option --since needs a date such as 2025-01-31, not \"%1\".")
                                      .arg(sinceText));
        // The start of the day in local time, so a paper finished at any hour of the given date
        // falls inside the range.
        request.since = since.startOfDay();
    }
    request.computerName = pack::computerName();
    request.now = QDateTime::currentDateTime();

    auto database = openDatabase(resolvedPath(dbPath), /*forWriting=*/false, io);
    if (!database) return UsageError;
    pack::ExportResult result;
    try {
        // result() blocks until the pack is built and rethrows a failure from that work, which is
        // why it sits inside the try block.
        result = pack::exportPack(*database, request).result();
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    // Reached only with a complete pack in memory, so a failed export leaves an earlier file at
    // the target as it was.
    if (!writeOutputFile(target, result.bytes, io)) return UsageError;
    if (request.kind == pack::Kind::Banks)
        io.out << QStringLiteral("Bank pack saved to %1: %2 bank(s).").arg(target).arg(result.banks) << "\n";
    else
        io.out << QStringLiteral("Results pack saved to %1: %2 paper(s), %3 student account(s), %4 bank(s).")
                      .arg(target)
                      .arg(result.sessions)
                      .arg(result.students)
                      .arg(result.banks)
               << "\n";
    return Ok;
}

int importPack(QStringList args, Io &io)
{
    QString dbPath;
    if (!takeOption(args, QStringLiteral("--db"), dbPath, io)) return UsageError;
    // With --db removed, exactly one argument may remain. The dash test keeps a mistyped option
    // from being taken for a file name.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usageError(io, QStringLiteral("Name one pack file to import."));
    const QString source = args.first();
    // Refused before the database is opened: a file that is no pack changes nothing anywhere.
    try {
        pack::inspectPack(source);
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    const QString path = resolvedPath(dbPath);
    // Declared before the database, so it is destroyed after it: the lock object outlives the open
    // database on each way out of the function. The lock is tried on the resolved absolute path,
    // the same one that openDatabase gets.
    InstanceLock programLock(path);
    // An empty path skips the lock and is refused by openDatabase with its own message. Only
    // HeldElsewhere stops the import; other lock states let it go on.
    if (!path.isEmpty() && programLock.tryLock() == InstanceLock::State::HeldElsewhere) {
        io.err << "Close Orvane before importing a pack.\n";
        return DataError;
    }
    auto database = openDatabase(path, /*forWriting=*/true, io);
    if (!database) return UsageError;
    try {
        const pack::MergeSummary summary =
            pack::importPack(*database, QFileInfo(source).absoluteFilePath(), QDateTime::currentDateTime()).result();
        // Both values go in through one arg call, so a percent sign and digit in the computer name
        // are not mistaken for a place marker.
        io.out << QStringLiteral("Pack from %1, made %2.")
                      .arg(summary.header.computerName,
                           summary.header.createdAt.toString(QStringLiteral("d MMM yyyy, HH:mm")))
               << "\n";
        for (const QString &title : summary.banksAdded) io.out << "  added: " << title << "\n";
        for (const QString &title : summary.banksPresent) io.out << "  already here: " << title << "\n";
        io.out << summary.text() << "\n";
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    return Ok;
}

} // namespace

// Works on a copy, because the argument list is const and the subcommands consume theirs as they
// parse. Help that was asked for goes to standard output with Ok; the same text after a mistake
// goes to the error stream with UsageError.
int runPack(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    if (args.isEmpty()) return usageError(io, QStringLiteral("Name a pack command."));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        io.out << packUsage;
        return Ok;
    }
    if (command == QLatin1String("export")) return exportPack(args, io);
    if (command == QLatin1String("import")) return importPack(args, io);
    return usageError(io, QStringLiteral("Unknown pack command \"%1\".").arg(command));
}

} // namespace orvanectl
