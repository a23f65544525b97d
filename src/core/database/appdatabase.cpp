/*
 * Sets up the application's database: it passes schema::migrate to the Database base, names the
 * default file and fills in the starting rows. Seeding needs the tables to exist, and can be
 * repeated because conflicting rows are ignored.
 */
#include "appdatabase.h"

#include "schema.h"
#include "core/constants/nigeriancurriculum.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

#include <sqlite3.h>

namespace orvane::db {

namespace {

// SQLite keeps its temporary-file folder in a process-wide variable: set it once per run,
// before the first open.
void setSqliteTempDirectoryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString temp = QDir::tempPath();
        // Without a usable folder the variable stays unset and SQLite chooses its own location.
        if (temp.isEmpty() || !QDir(temp).exists()) return;
        // SQLite requires this string to come from its own allocator, hence sqlite3_mprintf, which
        // also copies the temporary UTF-8 bytes before they vanish.
        sqlite3_temp_directory = sqlite3_mprintf("%s", QDir::toNativeSeparators(temp).toUtf8().constData());
    });
}

} // namespace

AppDatabase::AppDatabase(const QString &path, QObject *parent, schema::OpenMode mode)
    : Database(path, [mode](Connection &c) { schema::migrate(c, mode); }, parent)
{
    setSqliteTempDirectoryOnce();
}

QString AppDatabase::defaultPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty path tells the caller that no documents folder is known.
    if (documents.isEmpty()) return {};
    return QDir(documents).filePath(fileName);
}

void AppDatabase::seed(Connection &c, const QDateTime &now)
{
    for (const char *key : {"school_name", "default_exam_look"}) {
        AppSettingsCompanion row;
        row.key = QString::fromLatin1(key);
        row.value = qstrcmp(key, "school_name") == 0 ? QStringLiteral("Orvane Practice Centre")
                                                     : QStringLiteral("waec");
        row.updatedAt = now;
        // Ignore preserves a stored setting, so a changed school name survives later seeding.
        tables::appSettings.insert(c, row, OnConflict::Ignore);
    }
    for (const auto &level : examLevelCatalogue()) {
        ExamLevelsCompanion row;
        row.id = level.id;
        row.name = level.name;
        row.shortName = level.shortName;
        row.description = level.description;
        row.defaultDurationMinutes = level.defaultDurationMinutes;
        row.isEnabled = true;
        row.sortOrder = level.sortOrder;
        tables::examLevels.insert(c, row, OnConflict::Ignore);
    }
    // Subjects follow the levels because each row refers to one by examLevelId.
    for (const auto &subject : subjectCatalogue()) {
        SubjectsCompanion row;
        row.id = subject.id;
        row.examLevelId = subject.examLevelId;
        row.name = subject.name;
        row.code = subject.code;
        row.category = subject.category;
        row.isCore = subject.isCore;
        row.isActive = true;
        row.defaultDurationMinutes = subject.defaultDurationMinutes;
        tables::subjects.insert(c, row, OnConflict::Ignore);
    }
}

QFuture<void> AppDatabase::ensureSeeded(const QDateTime &now)
{
    // One transaction covers all the seed rows, so a failure leaves no partial set. The time is
    // captured by value, so the work doesn't depend on the caller's variable.
    return transaction([now](Connection &c) { seed(c, now); });
}

} // namespace orvane::db
