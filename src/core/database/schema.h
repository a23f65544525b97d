#pragma once

#include <string>
#include <vector>

namespace orvane::db {

class Connection;

namespace schema {

inline constexpr int schemaVersion = 2;

// CREATE TABLE statements in creation order. Version 1 lacks question_banks.is_archived and
// exam_sessions.deadline_at; it is kept only to describe files written by older releases.
std::vector<std::string> createTableStatements(int version = schemaVersion);
std::vector<std::string> createIndexStatements();

void createIndexes(Connection &c);

// Creates or upgrades the schema, then the steps run at every open. Runs once per open,
// before any other statement.
void migrate(Connection &c);

int userVersion(Connection &c);

} // namespace schema
} // namespace orvane::db
