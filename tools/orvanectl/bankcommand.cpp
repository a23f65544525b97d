// orvanectl bank: check, prepare and load question-bank files in bulk, as the import
// workspace would, and list or load banks in a database file.

#include "commands.h"

#include "core/constants/nigeriancurriculum.h"
#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "core/platform/instancelock.h"
#include "core/utils/bankfiles.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <nlohmann/json.hpp>

#include <memory>

namespace orvanectl {

namespace {

using orvane::JsonBankParser;
using orvane::JsonBankParseResult;
using Json = nlohmann::ordered_json;

// Runs the bank subcommands: it takes options out of an argument list, treats what is left as
// files or names, and hands the work to the parser or the repository. The reading commands share
// loadBankFile, which turns a path into a BankFile holding either a parse result or an error
// result. Commands that need the database get it from Store, which opens it on a worker and gives
// it up once. Those that write hold the instance lock before the Store opens anything. Failures
// become exit codes: 2 for arguments, unreadable files or an unusable database, 1 for refused
// data, 0 otherwise.
const char *const bankUsage =
    "Usage:\n"
    "  orvanectl bank validate [--json] FILE...\n"
    "  orvanectl bank template [-o FILE] [--format json|txt|csv]\n"
    "  orvanectl bank import [--db PATH] [--level ID] [--class LEVEL] [--subject NAME] [--year N] "
    "[--duration MIN] FILE...\n"
    "  orvanectl bank samples [--db PATH]\n"
    "  orvanectl bank list [--db PATH]\n"
    "  orvanectl bank export BANK_ID [-o FILE] [--format json|txt|csv] [--db PATH]\n"
    "  orvanectl bank set-key BANK_ID QUESTION_NUMBER LETTER [--db PATH]\n"
    "FILE is read by its ending: .txt plain text, .csv spreadsheet, anything else JSON.\n";

// Returns the exit code so that an int command can end with it directly. The bool helpers call it
// for the message alone and return false, and their callers then return UsageError themselves.
int usageError(Io &io, const QString &message)
{
    io.err << message << "\n" << bankUsage;
    return UsageError;
}

// Takes a flag without a value out of args.
bool takeFlag(QStringList &args, const QString &name)
{
    // removeAll takes out repeated flags too, so giving a flag twice is the same as giving it once
    // and no copy is left for takeFiles to reject.
    return args.removeAll(name) > 0;
}

// After the options are taken: the file arguments, or a usage error for a stray option.
bool takeFiles(QStringList &args, QStringList &files, Io &io)
{
    // Set by the first "--", after which a leading dash no longer marks an option. For example,
    // "a.json -- -b.json" yields the two files a.json and -b.json, and a second "--" would itself
    // count as a file.
    bool onlyFiles = false;
    for (const QString &arg : args) {
        if (!onlyFiles && arg == QLatin1String("--")) {
            // The separator itself is dropped and not added to files.
            onlyFiles = true;
        } else if (!onlyFiles && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            usageError(io, QStringLiteral("Unknown option \"%1\".").arg(arg));
            return false;
        } else {
            files << arg;
        }
    }
    return true;
}

// One file as the import workspace sees it: read, then parsed with its own name.
struct BankFile {
    QString path;
    QString fileName;
    // Separates a file that could not be read from one that was read but failed validation. Both
    // have an invalid result, yet the first leads to exit code 2 and the second to 1.
    bool readable = true;
    JsonBankParseResult result;
};

// Does not fail outright: a problem with the file itself becomes an error result with readable set
// to false, so callers can report it like any parse error and go on to the next path.
BankFile loadBankFile(const QString &path)
{
    BankFile file{path, QFileInfo(path).fileName(), true, {}};
    const QFileInfo info(path);
    QString problem;
    QByteArray bytes;
    QFile f(path);
    // Missing paths and folders are sorted out before the open, so each gets its own sentence
    // instead of the system's general error text.
    if (!info.exists()) {
        problem = QStringLiteral("There is no file at \"%1\".").arg(path);
    } else if (info.isDir()) {
        problem = QStringLiteral("\"%1\" is a folder, not a file.").arg(path);
    } else if (f.open(QIODevice::ReadOnly)) {
        // A file within the limit is parsed where it lies (mapped, not copied); otherwise one
        // byte over the limit is enough to report the size, and a huge file is not read whole.
        const qint64 size = f.size();
        // The limit is inclusive: a file of exactly maxBytes is mapped, while one of maxBytes + 1
        // goes to the read below. An empty file also takes the read path, since there is nothing
        // to map.
        const uchar *mapped = size > 0 && size <= JsonBankParser::maxBytes ? f.map(0, size) : nullptr;
        if (mapped) {
            // fromRawData does not copy, so bytes points into the mapping and is valid only while
            // f keeps it. It must not be stored in the BankFile or returned.
            bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
        } else {
            // Without this, the error left by the failed map would still be set at the check
            // below, and a file that was then read without trouble would be reported as
            // unreadable.
            f.unsetError(); // a file that cannot be mapped is read instead
            bytes = f.read(JsonBankParser::maxBytes + 1);
        }
    }
    // Covers both an open that failed and a read that failed after a good open. The two-argument
    // arg fills both places in one pass, so a "%2" inside the path is not taken for a placeholder.
    if (problem.isEmpty() && (!f.isOpen() || f.error() != QFileDevice::NoError))
        problem = QStringLiteral("The file \"%1\" cannot be read (%2).").arg(path, f.errorString());
    if (!problem.isEmpty()) {
        file.readable = false;
        file.result = JsonBankParser::errorResult(problem);
    } else {
        // The parse has to finish inside this function, because f closes on return and the mapping
        // ends with it. The file name goes along because its ending decides the format.
        file.result = orvane::BankFiles::parseBytes(bytes, file.fileName); // before the mapping goes
    }
    return file;
}

// Keeps "not given" apart from "given but empty": an absent value becomes null, an empty string
// stays "".
Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// Builds the object that validate --json prints for one file. The ordered JSON type keeps keys in
// the order they are inserted here, so moving a line changes the output. An invalid file gets the
// same keys as a valid one, with its problems under "errors".
Json toJson(const BankFile &file)
{
    const JsonBankParseResult &r = file.result;
    Json questions = Json::array();
    for (const auto &q : r.questions) {
        Json options = Json::object();
        // Options follow the iteration order of the parsed container, and the ordered object
        // preserves it.
        for (auto it = q.options.cbegin(); it != q.options.cend(); ++it)
            options[it.key().toStdString()] = it.value().toStdString();
        Json item = Json::object();
        item["id"] = q.id.toStdString();
        item["section"] = optionalText(q.section);
        item["passage"] = optionalText(q.passage);
        item["questionText"] = q.questionText.toStdString();
        item["options"] = std::move(options);
        item["correctOption"] = q.correctOption.toStdString();
        item["explanation"] = optionalText(q.explanation);
        item["topic"] = optionalText(q.topic);
        item["difficulty"] = optionalText(q.difficulty);
        questions.push_back(std::move(item));
    }
    auto texts = [](const QStringList &list) {
        Json out = Json::array();
        for (const QString &s : list) out.push_back(s.toStdString());
        return out;
    };
    Json object = Json::object();
    object["file"] = file.path.toStdString();
    object["fileName"] = file.fileName.toStdString();
    object["valid"] = r.isValid();
    object["examLevelId"] = r.examLevelId.toStdString();
    object["classLevel"] = r.classLevel.toStdString();
    object["subjectName"] = optionalText(r.subjectName);
    object["year"] = r.year;
    object["durationMinutes"] = r.durationMinutes;
    object["instructions"] = optionalText(r.instructions);
    object["questions"] = std::move(questions);
    object["warnings"] = texts(r.warnings);
    object["errors"] = texts(r.errors);
    return object;
}

// "✓ english.json: 40 valid questions" or "✗ ...: Validation failed (n error(s))", then every
// error and warning, indented.
void printReport(const BankFile &file, Io &io)
{
    const JsonBankParseResult &r = file.result;
    if (r.isValid())
        io.out << QString::fromUtf8("\u2713 %1: %2 valid questions\n").arg(file.fileName).arg(r.questions.size());
    else
        io.out << QString::fromUtf8("\u2717 %1: Validation failed (%2 error(s))\n").arg(file.fileName).arg(r.errors.size());
    // Warnings are printed for valid files too, so a file can show the tick and still list
    // something to look at.
    for (const QString &e : r.errors) io.out << "    error: " << e << "\n";
    for (const QString &w : r.warnings) io.out << "    warning: " << w << "\n";
}

// Reads and reports on the files one by one without stopping at a bad one, and works out the exit
// code at the end. It opens no database, so it can run while the program is in use.
int validate(QStringList args, Io &io)
{
    const bool json = takeFlag(args, QStringLiteral("--json"));
    QStringList paths;
    if (!takeFiles(args, paths, io)) return UsageError;
    if (paths.isEmpty()) return usageError(io, QStringLiteral("Name at least one question-bank file to validate."));

    // With --json the results are collected and printed once at the end, so the output is a single
    // array even for one file. The text report is written file by file instead.
    Json all = Json::array();
    bool unreadable = false, invalid = false;
    for (const QString &path : paths) {
        const BankFile file = loadBankFile(path);
        unreadable = unreadable || !file.readable;
        invalid = invalid || !file.result.isValid();
        if (json)
            all.push_back(toJson(file));
        else
            printReport(file, io);
    }
    // Indents by two and leaves non-ASCII letters as they are. The replace handler puts a
    // substitute character in place of invalid UTF-8, where the default handler would throw.
    if (json) io.out << QString::fromStdString(all.dump(2, ' ', false, Json::error_handler_t::replace)) << "\n";
    // The worst outcome wins: with one unreadable file and one invalid file the code is 2, with
    // only invalid ones 1, and 0 when all are valid.
    return unreadable ? UsageError : invalid ? DataError : Ok;
}

// --format WORD, else the ending of the output file, else JSON.
bool takeFormat(QStringList &args, const QString &target, orvane::BankFormat &format, Io &io)
{
    QString word;
    // The target must already have been taken from args by the caller, since it decides the format
    // when --format is absent.
    if (!takeOption(args, QStringLiteral("--format"), word, io)) return false;
    if (word.isEmpty()) {
        // So "-o bank.csv" alone gives CSV, "-o bank.csv --format json" writes JSON into that
        // file, and neither option gives JSON.
        format = target.isEmpty() ? orvane::BankFormat::Json : orvane::BankFiles::formatOf(target);
        return true;
    }
    // An unknown word is refused here and does not fall back to JSON, so a typing slip cannot
    // produce a file in a format nobody asked for.
    const auto chosen = orvane::BankFiles::parseFormat(word);
    if (!chosen) {
        usageError(io, QStringLiteral("The format \"%1\" is not one of json, txt or csv.").arg(word));
        return false;
    }
    format = *chosen;
    return true;
}

int writeTemplate(QStringList args, Io &io)
{
    QString target;
    orvane::BankFormat format = orvane::BankFormat::Json;
    // The order matters: -o is taken first because takeFormat looks at target. Both helpers have
    // printed their message by the time they return false.
    if (!takeOption(args, QStringLiteral("-o"), target, io) || !takeFormat(args, target, format, io)) return UsageError;
    if (!args.isEmpty()) return usageError(io, QStringLiteral("Unexpected argument \"%1\".").arg(args.first()));
    const QString text = orvane::BankFiles::sampleTemplate(format);
    // Without -o the template itself goes to standard output with no sentence around it, so it can
    // be redirected into a file.
    if (target.isEmpty()) {
        io.out << text << "\n";
        return Ok;
    }
    if (!writeOutputFile(target, text.toUtf8(), io)) return UsageError;
    io.out << QStringLiteral("Saved the sample template to \"%1\".").arg(target) << "\n";
    return Ok;
}

// The database the application uses (or --db PATH), created, migrated and seeded when
// missing, as the application does at start-up. A command that writes first checks the whole
// file, as the application does at every start. The opening can start on the database worker
// while the command reads its files, where that writes nothing: an existing file of this
// version, with nothing to create or upgrade.
class Store {
public:
    // Only settles the path and opens nothing. The path is made absolute here, so the folder
    // creation, the header check and the opening all use the same file.
    Store(const QString &dbOption, bool beforeWriting)
        : m_path(dbOption.isEmpty() ? defaultDatabasePath() : dbOption), m_beforeWriting(beforeWriting)
    {
        if (!m_path.isEmpty()) m_path = QFileInfo(m_path).absoluteFilePath();
    }

    void startEarly()
    {
        // For a missing, short or differently versioned file this does nothing, and open() does
        // the whole job later. Calling it is therefore optional and changes only when the work
        // begins.
        if (!m_path.isEmpty() && holdsThisVersion(m_path)) start();
    }

    // Waits for the opening; nothing (with the message) when the file cannot be used.
    std::unique_ptr<orvane::db::AppDatabase> open(Io &io)
    {
        if (m_path.isEmpty()) {
            io.err << "There is no Documents folder for the application's database; name a file with --db PATH.\n";
            return nullptr;
        }
        // Skipped when startEarly has already begun the opening. Otherwise the folder is created
        // first, because SQLite creates a missing file but not a missing folder.
        if (!m_database) {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            start();
        }
        // waitForFinished rethrows what went wrong on the worker, so a failed opening, integrity
        // check or seeding ends in the one catch below. Seeding is asked for only after the
        // opening has succeeded.
        try {
            m_opened.waitForFinished();
            m_database->ensureSeeded().waitForFinished();
        } catch (const std::exception &e) {
            io.err << openFailureText(m_path, e) << "\n";
            return nullptr;
        }
        // Ownership passes to the caller and the Store is left without a database, so open() is
        // meant to be called once. The returned object outlives the Store, which lets callers use
        // a temporary one.
        return std::move(m_database);
    }

private:
    // The schema version in the file's header, read without opening it as a database.
    static bool holdsThisVersion(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        // An SQLite file starts with a 100-byte header: a 16-byte signature, and at offset 60 the
        // user version as four big-endian bytes. Version 5, for instance, is stored as 0, 0, 0, 5.
        // A shorter file cannot hold the header and is refused.
        const QByteArray header = file.read(100);
        return header.size() == 100 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) &&
               qFromBigEndian<quint32>(header.constData() + 60) == quint32(orvane::db::schema::schemaVersion);
    }

    void start()
    {
        m_database = std::make_unique<orvane::db::AppDatabase>(m_path, nullptr, orvane::db::schema::OpenMode::Command);
        // Before a write the integrity check is queued on the worker, and a failure stays in
        // m_opened until open() waits for it. A command that only reads skips that check and waits
        // just for the flush.
        m_opened = m_beforeWriting ? m_database->run([](orvane::db::Connection &c) { orvane::db::schema::checkIntegrity(c); })
                                   : m_database->flush();
    }

    QString m_path;
    bool m_beforeWriting;
    std::unique_ptr<orvane::db::AppDatabase> m_database;
    QFuture<void> m_opened;
};

// Takes --db PATH and refuses anything else left in args.
bool takeDatabaseOnly(QStringList &args, QString &dbOption, Io &io)
{
    if (!takeOption(args, QStringLiteral("--db"), dbOption, io)) return false;
    if (!args.isEmpty()) {
        usageError(io, QStringLiteral("Unexpected argument \"%1\".").arg(args.first()));
        return false;
    }
    return true;
}

// Leaves value empty when the option is absent, so the caller can tell "not given" from any
// number, zero included. Surrounding blanks are accepted; "20x9" or a number too large for int is
// a usage error. The range is not checked here.
bool takeNumber(QStringList &args, const QString &name, std::optional<int> &value, Io &io)
{
    if (!args.contains(name)) return true;
    QString text;
    if (!takeOption(args, name, text, io)) return false;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok) {
        usageError(io, QStringLiteral("The option %1 needs a whole number, not \"%2\".").arg(name, text));
        return false;
    }
    value = number;
    return true;
}

// A write and the program must not share the database: false (with the message) while the
// program has it open; otherwise the lock is held until the command returns, so the program
// cannot open the file half-way through the write.
bool lockOutProgram(orvane::InstanceLock &lock, Io &io)
{
    // HeldElsewhere alone stops the command; any other state lets it go on. The caller owns the
    // lock object and must keep it alive until its database is closed.
    if (lock.tryLock() != orvane::InstanceLock::State::HeldElsewhere) return true;
    io.err << "Close Orvane before importing.\n";
    return false;
}

// Works in two passes: the first reads all files and refuses the whole run if one of them is not
// ready, the second imports them in the order given. Options override the values in the files and
// apply to each file of the run.
int import(QStringList args, Io &io)
{
    QString dbPath, level, classLevel, subject;
    std::optional<int> year, duration;
    if (!takeOption(args, QStringLiteral("--db"), dbPath, io) ||
        !takeOption(args, QStringLiteral("--level"), level, io) ||
        !takeOption(args, QStringLiteral("--class"), classLevel, io) ||
        !takeOption(args, QStringLiteral("--subject"), subject, io) ||
        !takeNumber(args, QStringLiteral("--year"), year, io) ||
        !takeNumber(args, QStringLiteral("--duration"), duration, io))
        return UsageError;
    QStringList paths;
    if (!takeFiles(args, paths, io)) return UsageError;
    if (paths.isEmpty()) return usageError(io, QStringLiteral("Name at least one question-bank file to import."));
    // Declared before the Store and the database so that it is destroyed after them: locals go in
    // reverse order, and the file is closed before the lock is released.
    orvane::InstanceLock programLock(dbPath.isEmpty() ? defaultDatabasePath() : dbPath);
    if (!lockOutProgram(programLock, io)) return DataError;
    Store store(dbPath, /*beforeWriting=*/true);
    store.startEarly(); // on the database worker, while the files are read here
    // A blank option is no option: the file's own value stands.
    subject = subject.trimmed();
    level = level.trimmed();
    classLevel = classLevel.trimmed();

    // Every file must be importable before any is imported.
    QList<BankFile> files;
    // Both flags gather over the whole loop, so one run shows the problems of all the files and
    // not just the first.
    bool unreadable = false, refused = false;
    for (const QString &path : paths) {
        BankFile file = loadBankFile(path);
        if (!file.result.isValid()) {
            printReport(file, io);
            unreadable = unreadable || !file.readable;
            refused = true;
        } else if (subject.isEmpty() && !file.result.subjectName) {
            io.out << QStringLiteral("Please enter or pick a Subject for %1.").arg(file.fileName) << "\n";
            refused = true;
        }
        files << std::move(file);
    }
    if (refused) {
        io.out << "Nothing was imported.\n";
        // Reached before store.open, so a refused run does not create or seed a database. If
        // startEarly began an opening, the Store ends it on return.
        return unreadable ? UsageError : DataError;
    }

    // Opened only now that the files have passed. If the early opening failed, this is where its
    // message appears.
    auto database = store.open(io);
    if (!database) return UsageError;
    orvane::AdminRepository repository(*database);
    for (const BankFile &file : files) {
        const JsonBankParseResult &r = file.result;
        // A --level value is normalised first, because the class is then normalised against the
        // level that will really be used, whether it came from the option or the file.
        const QString examLevelId = level.isEmpty() ? r.examLevelId : orvane::normalizeExamLevelId(level);
        const QString chosenClass =
            classLevel.isEmpty() ? r.classLevel : JsonBankParser::normalizeClassLevel(classLevel, examLevelId);
        try {
            // result() blocks until the import is done and rethrows its exception, so banks go in
            // strictly one after another. value_or applies --year and --duration only when they
            // were given.
            const auto bank = repository
                                  .importParsedBank(r, {.examLevelId = examLevelId,
                                                        .classLevel = chosenClass,
                                                        .subjectName = subject.isEmpty() ? *r.subjectName : subject,
                                                        .year = year.value_or(r.year),
                                                        .durationMinutes = duration.value_or(r.durationMinutes),
                                                        .sourceFileName = file.fileName})
                                  .result();
            io.out << QStringLiteral("Imported %1: %2 questions").arg(bank.title).arg(bank.questionCount) << "\n";
        } catch (const std::exception &e) {
            // Nothing of this bank was stored: the import is one transaction.
            io.err << QString::fromUtf8("\u2717 %1: %2\n").arg(file.fileName, QString::fromUtf8(e.what()));
            io.err << "The files after it were not imported.\n";
            // Banks already imported in this run stay. If the second of three files fails, the
            // first remains stored, the second leaves nothing and the third is not tried.
            return DataError;
        }
    }
    return Ok;
}

int samples(QStringList args, Io &io)
{
    QString dbPath;
    if (!takeDatabaseOnly(args, dbPath, io)) return UsageError;
    orvane::InstanceLock programLock(dbPath.isEmpty() ? defaultDatabasePath() : dbPath);
    if (!lockOutProgram(programLock, io)) return DataError;
    // The Store is a temporary that ends with this statement; the database lives on because open()
    // handed it over.
    auto database = Store(dbPath, /*beforeWriting=*/true).open(io);
    if (!database) return UsageError;
    try {
        // A count of zero is not an error: it means there was nothing left to add, so the command
        // can be repeated and still returns Ok.
        const int count = orvane::AdminRepository(*database).importBundledSamples().result();
        if (count > 0)
            io.out << QStringLiteral("Imported %1 Junior WAEC sample question bank(s)!").arg(count) << "\n";
        else
            io.out << "All bundled Junior WAEC sample banks are already imported.\n";
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    return Ok;
}

// Reads through a live query, which reports by signal, so the command runs an event loop until the
// first result arrives. It takes no instance lock, since it is not a writing command.
int list(QStringList args, Io &io)
{
    QString dbPath;
    if (!takeDatabaseOnly(args, dbPath, io)) return UsageError;
    auto database = Store(dbPath, /*beforeWriting=*/false).open(io);
    if (!database) return UsageError;
    orvane::AdminRepository repository(*database);
    // Declared after database and repository, so the query is destroyed before the objects it was
    // made from.
    std::unique_ptr<orvane::db::LiveQuery<QList<orvane::BankSummary>>> live(repository.watchQuestionBanks());
    QEventLoop loop;
    QObject::connect(live.get(), &orvane::db::LiveQueryBase::changed, &loop, &QEventLoop::quit);
    // Waits only while no result is in yet; if one were already there, the loop could sit waiting
    // for a signal that had gone by. The connection is made first so that the signal can end the
    // loop.
    if (live->loading()) loop.exec();
    if (live->hasError()) {
        io.err << QStringLiteral("The question banks cannot be read (%1).").arg(live->error()) << "\n";
        return DataError;
    }
    // An empty list stands in for a missing value, which leads to the same message as a database
    // without banks.
    const QList<orvane::BankSummary> banks = live->value().value_or(QList<orvane::BankSummary>());
    if (banks.isEmpty()) io.out << "No question banks have been imported yet.\n";
    for (const auto &b : banks) {
        // All seven values go into one arg call, which replaces them in a single pass. With
        // chained calls, a "%2" in a subject or file name would be filled in by the next value.
        io.out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                      .arg(QString::number(b.bank.year), b.subjectName, b.examLevelShortName, b.bank.classLevel,
                           b.bank.questionCount == 1 ? QStringLiteral("1 question")
                                                     : QStringLiteral("%1 questions").arg(b.bank.questionCount),
                           b.bank.isArchived ? QStringLiteral("archived") : QStringLiteral("active"),
                           b.bank.sourceFileName)
               << "\n";
    }
    return Ok;
}

// Writes one stored bank to a file or to standard output. The argument is tried as a source file
// name first and taken as an id when no bank matches it.
int exportBank(QStringList args, Io &io)
{
    QString dbPath, target;
    orvane::BankFormat format = orvane::BankFormat::Json;
    if (!takeOption(args, QStringLiteral("--db"), dbPath, io) || !takeOption(args, QStringLiteral("-o"), target, io) ||
        !takeFormat(args, target, format, io))
        return UsageError;
    QStringList rest;
    if (!takeFiles(args, rest, io)) return UsageError;
    if (rest.size() != 1) return usageError(io, QStringLiteral("Name one bank: its id, or the file name it was imported from."));
    auto database = Store(dbPath, /*beforeWriting=*/false).open(io);
    if (!database) return UsageError;
    orvane::AdminRepository repository(*database);
    try {
        // The file name `bank list` shows stands for its bank when only one bank has it.
        QString bankId = rest.first();
        const QStringList byName = repository.findBanksBySourceFile(bankId).result();
        // One match replaces the argument with that bank's id. With several, picking one would be
        // a guess, so the ids are listed for the user to choose from. With none, bankId keeps the
        // text as typed.
        if (byName.size() == 1) {
            bankId = byName.first();
        } else if (byName.size() > 1) {
            io.err << QStringLiteral("%1 banks were imported from \"%2\"; name one by its id:").arg(byName.size()).arg(bankId)
                   << "\n";
            for (const QString &id : byName) io.err << "    " << id << "\n";
            return UsageError;
        }
        const orvane::JsonBankParseResult bank = repository.readBankContent(bankId).result();
        const orvane::BankFiles::Export out = orvane::BankFiles::exportBank(bank, format);
        // The chosen format may be unable to hold the bank; the reason comes back as text, not as
        // an exception, and nothing is written.
        if (!out.problem.isEmpty()) {
            io.err << out.problem << "\n";
            return DataError;
        }
        // Standard output receives just the bank, without a closing sentence or an added line
        // break, so it can be redirected.
        if (target.isEmpty()) {
            io.out << QString::fromUtf8(out.bytes);
            return Ok;
        }
        if (!writeOutputFile(target, out.bytes, io)) return UsageError;
        io.out << QStringLiteral("Exported %1 questions to \"%2\".").arg(bank.questions.size()).arg(target) << "\n";
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    return Ok;
}

// Corrects one question's answer key and re-scores the completed papers that held it.
int setKey(QStringList args, Io &io)
{
    QString dbPath;
    if (!takeOption(args, QStringLiteral("--db"), dbPath, io)) return UsageError;
    QStringList rest;
    if (!takeFiles(args, rest, io)) return UsageError;
    // The three arguments are told apart by position alone. A number such as -1 does not get this
    // far, because takeFiles rejects it as an unknown option.
    if (rest.size() != 3) return usageError(io, QStringLiteral("Name the bank, the question number and the new key letter."));
    bool ok = false;
    // Checked before the lock and the database, so a mistyped number costs no opening.
    const int number = rest[1].trimmed().toInt(&ok);
    if (!ok) return usageError(io, QStringLiteral("The question number must be a whole number, not \"%1\".").arg(rest[1]));
    orvane::InstanceLock programLock(dbPath.isEmpty() ? defaultDatabasePath() : dbPath);
    if (programLock.tryLock() == orvane::InstanceLock::State::HeldElsewhere) {
        io.err << "Close Orvane before changing an answer key.\n";
        return DataError;
    }
    auto database = Store(dbPath, /*beforeWriting=*/true).open(io);
    if (!database) return UsageError;
    orvane::AdminRepository repository(*database);
    try {
        // The key is read before and after the change, so the sentence shows what is stored and
        // not the letter as typed. The order of the three calls matters, and each result() waits
        // for its step to finish.
        const auto before = repository.getAnswerKey(rest[0], number).result();
        const int rescored = repository.changeAnswerKey(rest[0], number, rest[2]).result();
        const auto after = repository.getAnswerKey(rest[0], number).result();
        io.out << QStringLiteral("Question %1: answer key changed from %2 to %3; %4 paper(s) re-scored.")
                      .arg(number)
                      .arg(before.key, after.key)
                      .arg(rescored)
               << "\n";
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    return Ok;
}

} // namespace

// Works on a copy of the arguments, since takeFirst and the option helpers remove what they use.
// Command words are matched exactly, including case. Asking for help prints the usage to standard
// output with Ok, whereas a missing or unknown word sends it to the error stream with UsageError.
int runBank(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    if (args.isEmpty()) return usageError(io, QStringLiteral("Name a bank command."));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        io.out << bankUsage;
        return Ok;
    }
    if (command == QLatin1String("validate")) return validate(args, io);
    if (command == QLatin1String("template")) return writeTemplate(args, io);
    if (command == QLatin1String("import")) return import(args, io);
    if (command == QLatin1String("samples")) return samples(args, io);
    if (command == QLatin1String("list")) return list(args, io);
    if (command == QLatin1String("export")) return exportBank(args, io);
    if (command == QLatin1String("set-key")) return setKey(args, io);
    return usageError(io, QStringLiteral("Unknown bank command \"%1\".").arg(command));
}

} // namespace orvanectl
