#pragma once

#include "database.h"
#include "schema.h"
#include "tables.h"

#include <QDateTime>

namespace orvane::db {

// The application's store: the worker for one file, with the schema migrated when the file
// is first used, and the seeding of the default settings and the built-in catalogue.
class AppDatabase : public Database {
    Q_OBJECT

public:
    static inline const QString fileName = QStringLiteral("orvane_offline_db.sqlite");

    explicit AppDatabase(const QString &path, QObject *parent = nullptr,
                         schema::OpenMode mode = schema::OpenMode::Program);

    // "<Documents>/orvane_offline_db.sqlite", or empty when there is no Documents folder.
    [[nodiscard]] static QString defaultPath();

    // Inserts whatever default rows are missing, in one batch; never overwrites a row.
    QFuture<void> ensureSeeded(const QDateTime &now = QDateTime::currentDateTime());
    static void seed(Connection &c, const QDateTime &now);
};

} // namespace orvane::db
