#pragma once

// Reads a database file with plain SQLite, outside any program's worker: what is on disk.

#include <QString>

#include <sqlite3.h>

#include <string>

namespace orvane::test {

// The table's row count, or -1 when the file or table cannot be read.
inline qint64 countRows(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

} // namespace orvane::test
