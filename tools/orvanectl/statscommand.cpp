// orvanectl stats: how each question of a bank did over the completed papers that held it.

#include "commands.h"

#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "features/admin/data/adminrepository.h"

#include <QFileInfo>

#include <memory>

using namespace orvane;

namespace orvanectl {

namespace {

// Fetches the item statistics of one bank and prints or saves them as JSON, CSV or a plain text
// table. runStats does the parsing, opening and output; table lays out the readable form with
// figure and percent, which show a dash where a statistic has no value. All three formats end up
// as one byte array, so the choice between standard output and a file is made once, after the
// format.
const char *const statsUsage = "Usage: orvanectl stats BANK_ID [--db PATH] [--json | --csv] [-o FILE]\n";

// Returns the exit code as well as printing, so refusals in runStats are single return statements.
int usageError(Io &io, const QString &message)
{
    io.err << message << "\n" << statsUsage;
    return UsageError;
}

// The dash keeps "could not be worked out" apart from a real zero: 0.4567 gives "0.457", zero
// gives "0.000" and no value gives "-".
QString figure(const std::optional<double> &value, int decimals = 3)
{
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("-");
}

// Expects a fraction, not a percentage: 0.256 becomes "26%". Because of the rounding, the shares
// of one question need not add up to 100.
QString percent(const std::optional<double> &share)
{
    return share ? QString::number(*share * 100, 'f', 0) + QLatin1Char('%') : QStringLiteral("-");
}

// A table for people: figures to three decimals, shares as whole percentages, the key starred.
QString table(const itemstats::BankStatistics &s)
{
    QString out;
    out += QStringLiteral("%1: %2 completed paper(s)").arg(s.title).arg(s.sessions);
    if (s.sessions > 0)
        out += QStringLiteral(", mean %1%, SD %2%").arg(figure(s.meanPercent, 1), figure(s.sdPercent, 1));
    out += QStringLiteral(", KR-20 %1\n").arg(figure(s.kr20));
    // Stops before the column headings, so a bank without papers gets a sentence instead of a
    // table of dashes.
    if (s.sessions == 0) {
        out += QStringLiteral("No completed paper has used this bank yet.\n");
        return out;
    }
    // These widths must match those in the row format below, or the headings drift from their
    // columns. Positive widths align right; -36 aligns left and pads on the right. A width is a
    // minimum, so longer option text is not cut but pushes the flags along.
    out += QStringLiteral("%1 %2 %3 %4 %5  %6  %7\n")
               .arg(QStringLiteral("#"), 4)
               .arg(QStringLiteral("n"), 6)
               .arg(QStringLiteral("Facility"), 9)
               .arg(QStringLiteral("Discrim."), 9)
               .arg(QStringLiteral("Upper-Lower"), 11)
               .arg(QStringLiteral("Options (key *)"), -36)
               .arg(QStringLiteral("Flags"));
    for (const itemstats::QuestionStatistics &q : s.questions) {
        QStringList options;
        // Builds pieces such as "B* 62%" for the key B with a share of 0.62, and "A 10%" for
        // another option.
        for (const itemstats::OptionStatistics &o : q.options)
            options << QStringLiteral("%1%2 %3")
                           .arg(o.letter, o.letter == q.item.key ? QStringLiteral("*") : QString(), percent(o.share));
        out += QStringLiteral("%1 %2 %3 %4 %5  %6  %7\n")
                   .arg(q.item.number, 4)
                   .arg(q.n, 6)
                   .arg(figure(q.facility), 9)
                   .arg(figure(q.discrimination), 9)
                   .arg(figure(q.upperLower), 11)
                   .arg(options.join(QLatin1Char(' ')), -36)
                   .arg(q.flags.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace

int runStats(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    QString dbPath, target;
    if (!takeOption(args, QStringLiteral("--db"), dbPath, io) || !takeOption(args, QStringLiteral("-o"), target, io))
        return UsageError;
    // The flags go after the options with values, so a word following -o or --db is always its
    // value. Removing all copies makes a repeated flag harmless.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    if (json && csv) return usageError(io, QStringLiteral("Choose one of --json and --csv."));
    // Runs before the count below, so a mistyped option is named in the message instead of being
    // reported as a missing or extra bank id.
    for (const QString &arg : args)
        if (arg.startsWith(QLatin1Char('-'))) return usageError(io, QStringLiteral("Unknown option \"%1\".").arg(arg));
    if (args.size() != 1) return usageError(io, QStringLiteral("Name one bank by its id (orvanectl bank list shows them)."));

    if (dbPath.isEmpty()) dbPath = defaultDatabasePath();
    if (dbPath.isEmpty() || !QFileInfo(dbPath).isFile()) {
        io.err << QStringLiteral("There is no database file at \"%1\".").arg(dbPath) << "\n";
        return UsageError;
    }
    db::AppDatabase database(QFileInfo(dbPath).absoluteFilePath(), nullptr, db::schema::OpenMode::Command);
    try {
        // An empty job, waited for so that a failure to open surfaces here as a database message
        // with UsageError, apart from the DataError given when the statistics fail.
        database.run([](db::Connection &) {}).waitForFinished();
    } catch (const std::exception &e) {
        io.err << openFailureText(dbPath, e) << "\n";
        return UsageError;
    }
    itemstats::BankStatistics statistics;
    try {
        // The repository is a temporary, and result() waits within the same expression, so it
        // stays alive until the statistics have arrived.
        statistics = AdminRepository(database).getItemStatistics(args.first()).result();
    } catch (const std::exception &e) {
        io.err << QString::fromUtf8(e.what()) << "\n";
        return DataError;
    }
    // JSON gets a line break added here; the table already ends each line with one, and the CSV is
    // passed on unchanged.
    const QByteArray bytes = json  ? itemstats::toJson(statistics) + '\n'
                             : csv ? itemstats::toCsv(statistics)
                                   : table(statistics).toUtf8();
    if (target.isEmpty()) {
        io.out << QString::fromUtf8(bytes);
        return Ok;
    }
    if (!writeOutputFile(target, bytes, io)) return UsageError;
    io.out << QStringLiteral("Saved the statistics of %1 question(s) to \"%2\".").arg(statistics.questions.size()).arg(target)
           << "\n";
    return Ok;
}

} // namespace orvanectl
