#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace orvane::db {

class Connection;

namespace schema {

inline constexpr int schemaVersion = 3;


// CREATE TABLE statements in creation order. Version 1 lacks question_banks.is_archived and
// exam_sessions.deadline_at, version 2 questions.passage_key; older versions are kept only to
// describe files written by older releases.
std::vector<std::string> createTableStatements(int version = schemaVersion);
std::vector<std::string> createIndexStatements();

void createIndexes(Connection &c);

// How an open prepares the file. Both check the whole file before upgrading it. The program
// keeps a large page cache for its whole run and has the file checked beside it
// (IntegrityCheck); it checks at the open itself on a network folder, or when such a check
// marked the file damaged. A one-shot command reads most pages once: it keeps SQLite's small
// default cache (a large one is only fresh memory to fill); `checkIntegrity` is there for a
// command that wants the check anyway.
enum class OpenMode { Program, Command };

// Refuses a file this build cannot use (newer version, damaged; read-only is the connection's
// check), then creates or upgrades the schema, then the steps run at every open. Runs once per
// open, before any other statement.
void migrate(Connection &c, OpenMode mode = OpenMode::Program);

// SQLite's quick check of the whole file; a damaged file is refused with UnusableFileError
// (other failures, such as a busy or interrupted check, go on as they are).
void checkIntegrity(Connection &c);

// Refuses a file whose version this build does not know; reads only the header.
void checkVersion(Connection &c);

// Network file systems (SMB, NFS...) cannot share SQLite's write-ahead-log index, so files on
// them use the rollback journal and exclusive locking instead.
bool isNetworkFileSystemType(const QByteArray &type);
bool isOnNetworkFolder(const QString &databasePath);
// "write-ahead log" or "rollback journal, exclusive locking (network folder)".
QString journalDescription(const QString &databasePath);

int userVersion(Connection &c);

} // namespace schema
} // namespace orvane::db
