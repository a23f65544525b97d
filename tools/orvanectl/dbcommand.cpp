// orvanectl db check: is a database file healthy?

#include "commands.h"

#include "core/database/database.h"
#include "core/database/schema.h"

#include <QFileInfo>

namespace orvanectl {

namespace {

struct Report {
    int version = 0;
    QStringList integrity;
    QStringList foreignKeyProblems;
    QList<std::pair<QString, std::optional<qint64>>> counts;
};

Report inspect(orvane::db::Connection &c)
{
    Report r;
    r.version = orvane::db::schema::userVersion(c);
    for (auto st = c.prepare("PRAGMA integrity_check"); st.step();) r.integrity << st.get<QString>(0);
    for (auto st = c.prepare("PRAGMA foreign_key_check"); st.step();)
        r.foreignKeyProblems << QStringLiteral("%1 row %2 refers to a missing %3 row")
                                    .arg(st.get<QString>(0), st.get<QString>(1), st.get<QString>(2));
    for (const char *table : {"app_settings", "exam_levels", "subjects", "question_banks", "questions",
                              "student_users", "exam_sessions", "session_answers"}) {
        const bool exists = c.scalar<qint64>("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                                             QString::fromLatin1(table))
                                .value_or(0) > 0;
        r.counts.append({QString::fromLatin1(table),
                         exists ? c.scalar<qint64>(std::string("SELECT count(*) FROM \"") + table + "\"")
                                : std::nullopt});
    }
    return r;
}

} // namespace

int runDb(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    if (args.isEmpty() || args.takeFirst() != QLatin1String("check")) {
        io.err << "Usage: orvanectl db check [--db PATH]\n";
        return UsageError;
    }
    QString path = defaultDatabasePath();
    if (!takeOption(args, "--db", path, io)) return UsageError;
    if (!args.isEmpty()) {
        io.err << "Unexpected argument \"" << args.first() << "\". Usage: orvanectl db check [--db PATH]\n";
        return UsageError;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        io.err << "There is no database file at \"" << path << "\".\n";
        return UsageError;
    }

    orvane::db::Database database(path, nullptr, nullptr, /*readOnly=*/true);
    Report report;
    try {
        auto future = database.run([](orvane::db::Connection &c) { return inspect(c); });
        report = future.result();
    } catch (const std::exception &e) {
        io.err << "The file \"" << path << "\" cannot be opened as a database: " << e.what() << "\n";
        return UsageError;
    }

    bool healthy = true;
    io.out << "Database: " << path << "\n";
    io.out << "Schema version: " << report.version;
    if (report.version != orvane::db::schema::schemaVersion) {
        io.out << " (expected " << orvane::db::schema::schemaVersion << ")";
        healthy = false;
    }
    io.out << "\nIntegrity check: " << report.integrity.join("; ") << "\n";
    if (report.integrity != QStringList{"ok"}) healthy = false;
    if (report.foreignKeyProblems.isEmpty()) {
        io.out << "Foreign-key check: ok\n";
    } else {
        healthy = false;
        io.out << "Foreign-key check: " << report.foreignKeyProblems.size() << " problem(s)\n";
        for (const QString &p : report.foreignKeyProblems) io.out << "  " << p << "\n";
    }
    io.out << "Rows:\n";
    for (const auto &[table, count] : report.counts) {
        io.out << "  " << qSetFieldWidth(16) << Qt::left << table << qSetFieldWidth(0);
        if (count) {
            io.out << *count << "\n";
        } else {
            io.out << "missing\n";
            healthy = false;
        }
    }
    io.out << (healthy ? "Healthy.\n" : "Not healthy.\n");
    return healthy ? Ok : DataError;
}

} // namespace orvanectl
