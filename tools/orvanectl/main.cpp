// orvanectl: command-line tools for ICT administrators and teachers, working on the same
// database file as the application.

#include "commands.h"

#include "core/database/appdatabase.h"
#include "core/platform/localfiles.h"
#include "core/platform/processmemory.h"

#ifdef ORVANECTL_DRAWS
#include <QGuiApplication>
#else
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#endif

#include <array>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include "host/windows/console.h"
#endif

namespace orvanectl {

namespace {

// Add a subcommand here and in commands.h.
const std::array commands{
    Command{"db",
            "db check [--db PATH]\n"
            "  orvanectl db backup FILE [--db PATH]\n"
            "  orvanectl db restore FILE [--db PATH]",
            runDb},
    Command{"bank",
            "bank validate [--json] FILE...\n"
            "  orvanectl bank template [-o FILE] [--format json|txt|csv]\n"
            "  orvanectl bank import [--db PATH] [--level ID] [--class LEVEL] [--subject NAME] [--year N] "
            "[--duration MIN] FILE...\n"
            "  orvanectl bank samples [--db PATH]\n"
            "  orvanectl bank list [--db PATH]\n"
            "  orvanectl bank export BANK_ID [-o FILE] [--format json|txt|csv] [--db PATH]\n"
            "  orvanectl bank set-key BANK_ID QUESTION_NUMBER LETTER [--db PATH]",
            runBank},
    Command{"results",
            "results csv|pdf [--db PATH] [--level ID] [--class CLASS] [--subject NAME] [--search TEXT] "
            "[-o FILE]",
            runResults, [](const char *kind) { return qstrcmp(kind, "pdf") == 0; }},
    Command{"slip", "slip SESSION_ID -o FILE [--db PATH]", runSlip, [](const char *) { return true; }},
    Command{"pack",
            "pack export -o FILE [--db PATH] [--since DATE]\n"
            "  orvanectl pack export --banks [BANK_ID...] -o FILE [--db PATH]\n"
            "  orvanectl pack import FILE [--db PATH]",
            runPack},
    Command{"stats", "stats BANK_ID [--db PATH] [--json | --csv] [-o FILE]", runStats},
};

// Only a command that draws pays for the GUI platform (fonts, the offscreen plug-in); every
// other one starts as a plain console program. Command names are ASCII, so the bytes of argv
// are enough to decide before Qt has converted the arguments.
bool drawsDocument(int argc, char *argv[])
{
    if (argc < 2) return false;
    for (const auto &c : commands)
        if (qstrcmp(argv[1], c.name) == 0) return c.draws && c.draws(argc > 2 ? argv[2] : "");
    return false;
}

#ifndef ORVANECTL_DRAWS
// Runs the drawing command in orvanectl-documents, installed beside this program, with the same
// arguments and this program's input, output and error; its exit code is this one's.
int runInDocumentsProgram(Io &io)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("orvanectl-documents"), {dir});
    if (program.isEmpty()) {
        io.err << QStringLiteral("PDF documents are drawn by orvanectl-documents, which is missing from \"%1\".")
                      .arg(QDir::toNativeSeparators(dir))
               << "\n";
        return DataError;
    }
    QProcess documents;
    documents.setProcessChannelMode(QProcess::ForwardedChannels);
    documents.setInputChannelMode(QProcess::ForwardedInputChannel);
    documents.start(program, QCoreApplication::arguments().mid(1));
    if (!documents.waitForStarted(-1) || !documents.waitForFinished(-1)) {
        io.err << QStringLiteral("orvanectl-documents could not be run (%1).").arg(documents.errorString()) << "\n";
        return DataError;
    }
    if (documents.exitStatus() != QProcess::NormalExit) {
        io.err << "orvanectl-documents stopped before it finished; no document was written.\n";
        return DataError;
    }
    return documents.exitCode();
}
#endif

int usage(Io &io)
{
    io.err << "Usage: orvanectl COMMAND ...\nCommands:\n";
    for (const auto &c : commands) io.err << "  orvanectl " << c.usage << "\n";
    return UsageError;
}

} // namespace

QString defaultDatabasePath()
{
    return orvane::db::AppDatabase::defaultPath();
}

QString openFailureText(const QString &path, const std::exception &error)
{
    if (const auto *unusable = dynamic_cast<const orvane::db::UnusableFileError *>(&error);
        unusable && unusable->kind() == orvane::db::UnusableFileError::NewerVersion)
        return QStringLiteral("The database file \"%1\" was made by a newer version of Orvane; it was left untouched.")
            .arg(path);
    return QStringLiteral("The database file \"%1\" cannot be opened (%2).").arg(path, QString::fromUtf8(error.what()));
}

bool writeOutputFile(const QString &path, const QByteArray &bytes, Io &io)
{
    try {
        orvane::writeFileAtomically(path, bytes);
        return true;
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return false;
    }
}

bool takeOption(QStringList &args, const QString &name, QString &value, Io &io)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0) return true;
    if (i + 1 >= args.size()) {
        io.err << "The option " << name << " needs a value.\n";
        return false;
    }
    value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

} // namespace orvanectl

int main(int argc, char *argv[])
{
    // Reading a bank builds a parse tree several times the file's size; most of the command's
    // time went to faulting it in 4 KiB at a time. Address space only, until touched.
    orvane::processmemory::backHeapWithHugePages(std::size_t(256) << 20);
#ifdef Q_OS_WIN
    // Names and paths are printed in UTF-8; the console shows them so.
    orvane::win::useUtf8ConsoleOutput();
#endif
    const bool draws = orvanectl::drawsDocument(argc, argv);
    std::unique_ptr<QCoreApplication> app;
#ifdef ORVANECTL_DRAWS
    if (draws) {
        // The PDF documents need fonts, hence a GUI application, which needs no display offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    if (!app) app = std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    orvanectl::Io io{out, err};
#ifndef ORVANECTL_DRAWS
    if (draws) return orvanectl::runInDocumentsProgram(io);
#endif
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") return orvanectl::usage(io);
    const QString name = args.takeFirst();
    for (const auto &c : orvanectl::commands)
        if (name == QLatin1String(c.name)) return c.run(args, io);
    err << "Unknown command \"" << name << "\".\n";
    return orvanectl::usage(io);
}
