// orvanectl results / slip: the class results sheet and a candidate slip from the database.

#include "commands.h"

#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "core/database/settings.h"
#include "core/export/resultexporter.h"
#include "core/utils/clock.h"
#include "features/admin/data/adminrepository.h"
#include "features/admin/data/classresults.h"
#include "features/exam/data/examrepository.h"
#include "features/practice/data/sessionstatus.h"
#include "features/review/data/reviewreport.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

using namespace orvane;

namespace orvanectl {

namespace {

// Reads completed results or one exam session from an existing database and turns them into a CSV
// or PDF sheet or a PDF slip. runResults and runSlip follow the same path: parse the options, open
// through openExisting, fetch what is needed in database jobs, check or filter it, then build the
// document in memory and write it. PDF code is compiled only where ORVANECTL_DRAWS is defined;
// otherwise those branches end in notDrawnHere. Progress messages go to the error stream, which
// keeps standard output free for the CSV itself.
const char *resultsUsage = "Usage: orvanectl results csv|pdf [--db PATH] [--level ID] [--class CLASS] "
                           "[--subject NAME] [--search TEXT] [-o FILE]\n";
const char *slipUsage = "Usage: orvanectl slip SESSION_ID -o FILE [--db PATH]\n";

// An existing database file, migrated as the application would; nothing (with a message) otherwise.
std::unique_ptr<db::AppDatabase> openExisting(QString path, Io &io)
{
    if (path.isEmpty()) path = defaultDatabasePath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        io.err << QStringLiteral("There is no database file at \"%1\".").arg(path) << "\n";
        return nullptr;
    }
    auto database =
        std::make_unique<db::AppDatabase>(QFileInfo(path).absoluteFilePath(), nullptr, db::schema::OpenMode::Command);
    try {
        // The job does nothing; waiting for it makes the database open now and rethrows a failure
        // here, where openFailureText can explain it, instead of in the caller's first real query.
        database->run([](db::Connection &) {}).waitForFinished();
    } catch (const std::exception &e) {
        io.err << openFailureText(path, e) << "\n";
        return nullptr;
    }
    return database;
}

// Takes a connection rather than the database, so it runs inside a job that the caller has already
// queued and can share that job with other reads.
SchoolBranding readBranding(db::Connection &c)
{
    const auto value = [&c](const QString &key) {
        return c.scalar<QString>("SELECT value FROM app_settings WHERE key = ?", key);
    };
    // The values follow the field order of SchoolBranding: name, motto, logo. A missing name falls
    // back to the default school name and a missing motto to an empty string, while decodeLogo
    // receives the optional itself and so has to deal with an absent logo.
    return {value(settings::schoolName).value_or(settings::defaultSchoolName),
            value(settings::schoolMotto).value_or(QString()), settings::decodeLogo(value(settings::schoolLogoBase64))};
}

#ifndef ORVANECTL_DRAWS
// main() hands every drawing command to orvanectl-documents before it gets here.
int notDrawnHere(Io &io)
{
    io.err << "This program does not draw PDF documents; orvanectl-documents does.\n";
    return UsageError;
}
#endif

} // namespace

int runResults(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    // With no arguments the kind stays empty, matches neither format and so gets the usage text,
    // without a separate test.
    const QString kind = args.isEmpty() ? QString() : args.takeFirst();
    if (kind != QLatin1String("csv") && kind != QLatin1String("pdf")) {
        io.err << resultsUsage;
        return UsageError;
    }
    QString dbPath, target;
    classresults::Filters filters;
    // Pairs each option name with the variable it fills, so a new filter needs one more entry
    // here. takeOption removes the first occurrence only: in "--class A --class B", A is used, the
    // second pair stays in args and the test below refuses it. An option that is not given leaves
    // its variable empty.
    for (const auto &[name, value] :
         {std::pair<QString, QString *>{"--db", &dbPath}, {"--level", &filters.level}, {"--class", &filters.classLevel},
          {"--subject", &filters.subject}, {"--search", &filters.search}, {"-o", &target}})
        if (!takeOption(args, name, *value, io)) return UsageError;
    if (!args.isEmpty()) {
        io.err << QStringLiteral("Unexpected argument \"%1\".\n").arg(args.first()) << resultsUsage;
        return UsageError;
    }
    // Tested before the database is opened. CSV has no such rule, because without -o it goes to
    // standard output.
    if (kind == QLatin1String("pdf") && target.isEmpty()) {
        io.err << "The PDF sheet needs a file: -o FILE.\n" << resultsUsage;
        return UsageError;
    }
    auto database = openExisting(dbPath, io);
    if (!database) return UsageError;

    // Carries the results of one database job back to this thread by value; levels and branding
    // stay empty for CSV.
    struct Data {
        QList<SessionResultRow> rows;
        QList<db::ExamLevel> levels;
        SchoolBranding branding;
    };
    Data data;
    const bool wantsPdf = kind == QLatin1String("pdf");
    try {
        // Levels and branding (a decoded logo) only for the sheet that shows them.
        data = database
                   ->run([wantsPdf](db::Connection &c) {
                       // Runs as a database job, so it captures only wantsPdf, by value, and
                       // touches nothing else in this function. The empty braces stand for the
                       // levels and branding that the PDF branch fills in.
                       Data d{AdminRepository::readCompletedResults(c), {}, {}};
                       if (wantsPdf) {
                           d.levels = db::tables::examLevels.select(c, "ORDER BY sort_order ASC");
                           d.branding = readBranding(c);
                       }
                       return d;
                   })
                   .result();
    } catch (const std::exception &e) {
        io.err << "The results cannot be read: " << e.what() << "\n";
        return DataError;
    }
    // The same rules as the results tab: an unknown subject falls back to all subjects.
    filters.subject = classresults::effectiveSubject(filters.subject, classresults::subjectChoices(data.rows));
    // Comes after the subject has been settled. The subject choices are drawn from all completed
    // rows, not the filtered ones, so whether a subject is known does not depend on the other
    // filters.
    const QList<SessionResultRow> rows = classresults::filter(data.rows, filters);

    if (!wantsPdf) {
        const QByteArray csv = ResultExporter::classResultsCsvUtf8(rows);
        if (target.isEmpty()) {
            // The bytes as they are, in one write, not through the text stream's encoder.
            io.out.flush();
            // Both checks are needed: fwrite may only have filled the C library's buffer, so a
            // full disk or closed pipe can first show up in fflush. An empty sheet passes, as zero
            // bytes written equals zero asked for.
            if (std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout) != size_t(csv.size()) ||
                std::fflush(stdout) != 0) {
                io.err << "The sheet could not be written to the output.\n";
                return UsageError;
            }
            return Ok;
        }
        if (!writeOutputFile(target, csv, io)) return UsageError;
        io.err << QStringLiteral("CSV exported (%1 rows) to %2").arg(rows.size()).arg(target) << "\n";
        return Ok;
    }
#ifndef ORVANECTL_DRAWS
    return notDrawnHere(io);
#else
    QByteArray pdf;
    try {
        // Uses the filters after the subject fallback, so the summary describes the selection the
        // rows were really made with, not the text typed on the command line.
        pdf = ResultExporter::classResultsPdf(data.branding, classresults::filterSummary(filters, data.levels), rows);
    } catch (const std::exception &e) {
        io.err << "The PDF sheet cannot be built: " << e.what() << "\n";
        return DataError;
    }
    if (!writeOutputFile(target, pdf, io)) return UsageError;
    io.err << QStringLiteral("PDF Results Sheet saved to %1").arg(target) << "\n";
    return Ok;
#endif
}

// The refusals come in a fixed order: command line, database file, unreadable session, unknown id,
// unfinished paper. Drawing starts only after them, so no file is written for a session that has
// no result.
int runSlip(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    QString dbPath, target;
    if (!takeOption(args, "--db", dbPath, io) || !takeOption(args, "-o", target, io)) return UsageError;
    if (args.size() != 1 || target.isEmpty()) {
        io.err << slipUsage;
        return UsageError;
    }
    const QString sessionId = args.first();
    auto database = openExisting(dbPath, io);
    if (!database) return UsageError;

    ExamRepository repository(*database);
    std::optional<ExamSessionBundle> bundle;
    std::optional<db::StudentUser> student;
    SchoolBranding branding;
    try {
        bundle = repository.loadSession(sessionId).result();
        // Empty when the session was not found or names no student; the job below then skips the
        // account lookup and reads only the branding. The test on bundle has to come first, since
        // an empty optional must not be dereferenced.
        const std::optional<QString> studentId = bundle ? bundle->session.studentId : std::nullopt;
        // Fetches owner and branding in one job and unpacks the pair into the two variables
        // declared above. The id is captured by value, so the job holds its own copy.
        std::tie(student, branding) =
            database
                ->run([studentId](db::Connection &c) {
                    std::optional<db::StudentUser> owner;
                    if (studentId) {
                        const auto found = db::tables::studentUsers.select(c, "WHERE id = ?", *studentId);
                        // A student id without a matching account is no error: owner stays empty
                        // and the slip is built without a name and class.
                        if (!found.isEmpty()) owner = found.first();
                    }
                    return std::make_pair(owner, readBranding(c));
                })
                .result();
    } catch (const std::exception &e) {
        io.err << QStringLiteral("The session \"%1\" cannot be read: %2").arg(sessionId, QString::fromUtf8(e.what()))
               << "\n";
        return DataError;
    }
    // An unknown id is an empty optional rather than an exception, so it gets past the try block
    // and needs its own message. It must be ruled out before the status is read.
    if (!bundle) {
        io.err << QStringLiteral("There is no exam session with the id \"%1\".").arg(sessionId) << "\n";
        return DataError;
    }
    if (bundle->session.status != sessionstatus::completed) {
        io.err << QStringLiteral("The exam session \"%1\" has not been submitted yet, so it has no result slip.")
                      .arg(sessionId)
               << "\n";
        return DataError;
    }
#ifndef ORVANECTL_DRAWS
    return notDrawnHere(io);
#else
    QByteArray pdf;
    try {
        // Class and name come from the student's account as it is now, and go in as empty
        // optionals when there is none.
        pdf = ResultExporter::studentResultSlipPdf(
            branding, student ? std::optional<QString>(student->classLevel) : std::nullopt,
            student ? std::optional<QString>(student->displayName) : std::nullopt, ReviewReport::build(*bundle));
    } catch (const std::exception &e) {
        io.err << "The result slip cannot be built: " << e.what() << "\n";
        return DataError;
    }
    if (!writeOutputFile(target, pdf, io)) return UsageError;
    io.err << QStringLiteral("PDF Result Slip saved to %1").arg(target) << "\n";
    return Ok;
#endif
}

} // namespace orvanectl
