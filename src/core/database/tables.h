/*
 * Describes each table once as a column list and expands that list into the code that Table reads
 * and writes with. On a read, Table::select names the columns in list order and fromStatement
 * takes them back by position. On a write, setColumns hands over just the fields that were set,
 * and the required flags let insert refuse an incomplete record. Names, types and flags have to
 * agree with the CREATE TABLE statements of the current schema, so migrate must have run before
 * these tables are used.
 */
#pragma once

#include "table.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The eight tables: one column list each, from which the row type, the partial-row record
// (Companion) and the row mapper are generated, so the three can never disagree.
// X(type, field, "column", required)

#define ORVANE_APP_SETTINGS_COLUMNS(X)                                                             \
    X(QString, key, "key", true)                                                                   \
    X(QString, value, "value", true)                                                               \
    X(QDateTime, updatedAt, "updated_at", true)

// An update touches only what the record sets: an ExamLevelsCompanion holding just isEnabled =
// false becomes UPDATE exam_levels SET "is_enabled" = ? with 0 bound, and the other six columns
// keep their stored values.
#define ORVANE_EXAM_LEVELS_COLUMNS(X)                                                              \
    X(QString, id, "id", true)                                                                     \
    X(QString, name, "name", true)                                                                 \
    X(QString, shortName, "short_name", true)                                                      \
    X(QString, description, "description", true)                                                   \
    X(int, defaultDurationMinutes, "default_duration_minutes", true)                               \
    X(bool, isEnabled, "is_enabled", false)                                                        \
    X(int, sortOrder, "sort_order", true)

// An insert that leaves isCore and isActive unset names six of the eight columns and leaves the
// other two to the schema. The false that a new Subject starts with is not what gets stored, so
// read the row back to learn those values.
#define ORVANE_SUBJECTS_COLUMNS(X)                                                                 \
    X(QString, id, "id", true)                                                                     \
    X(QString, examLevelId, "exam_level_id", true)                                                 \
    X(QString, name, "name", true)                                                                 \
    X(QString, code, "code", true)                                                                 \
    X(QString, category, "category", true)                                                         \
    X(bool, isCore, "is_core", false)                                                              \
    X(bool, isActive, "is_active", false)                                                          \
    X(int, defaultDurationMinutes, "default_duration_minutes", true)

// Table writes questionCount as given and does not count the rows in questions. isArchived is
// absent from version 1 files, and select names every listed column, so such a file needs its
// upgrade before banks are read. For instructions, setting std::nullopt in an update writes NULL,
// while leaving the field unset keeps the old text.
#define ORVANE_QUESTION_BANKS_COLUMNS(X)                                                           \
    X(QString, id, "id", true)                                                                     \
    X(QString, subjectId, "subject_id", true)                                                      \
    X(QString, examLevelId, "exam_level_id", true)                                                 \
    X(QString, classLevel, "class_level", true)                                                    \
    X(int, year, "year", true)                                                                     \
    X(QString, title, "title", true)                                                               \
    X(std::optional<QString>, instructions, "instructions", false)                                 \
    X(int, durationMinutes, "duration_minutes", true)                                              \
    X(QString, sourceFileName, "source_file_name", true)                                           \
    X(int, questionCount, "question_count", true)                                                  \
    X(bool, isArchived, "is_archived", false)                                                      \
    X(QDateTime, importedAt, "imported_at", true)

// Seven columns must be given on insert; the six optional ones may be left out. passageKey arrived
// with version 3 of the schema, and its std::nullopt is stored as NULL, which stays distinct from
// a key of 0.
#define ORVANE_QUESTIONS_COLUMNS(X)                                                                \
    X(QString, id, "id", true)                                                                     \
    X(QString, bankId, "bank_id", true)                                                            \
    X(QString, externalId, "external_id", true)                                                    \
    X(int, orderIndex, "order_index", true)                                                        \
    X(std::optional<QString>, section, "section", false)                                           \
    X(std::optional<QString>, passage, "passage", false)                                           \
    X(QString, questionText, "question_text", true)                                                \
    X(QString, optionsJson, "options_json", true)                                                  \
    X(QString, correctOption, "correct_option", true)                                              \
    X(std::optional<QString>, explanation, "explanation", false)                                   \
    X(std::optional<QString>, topic, "topic", false)                                               \
    X(std::optional<QString>, difficulty, "difficulty", false)                                     \
    X(std::optional<qint64>, passageKey, "passage_key", false)

// Select reads every column, so passwordHash travels with each StudentUser. Times lose their
// fraction when stored: a createdAt of 10:15:30.900 comes back as 10:15:30, so a row kept in
// memory can compare unequal to the same row read back.
#define ORVANE_STUDENT_USERS_COLUMNS(X)                                                            \
    X(QString, id, "id", true)                                                                     \
    X(QString, username, "username", true)                                                         \
    X(QString, displayName, "display_name", true)                                                  \
    X(QString, classLevel, "class_level", true)                                                    \
    X(QString, passwordHash, "password_hash", true)                                                \
    X(QDateTime, createdAt, "created_at", true)                                                    \
    X(std::optional<QDateTime>, lastLoginAt, "last_login_at", false)

// The insert check looks at each column on its own: studentId and guestName may both be left out,
// and it relates neither to the other. remainingSeconds is required and is not derived from
// durationSeconds, so a new session has to supply both, whereas elapsedSeconds, answeredCount,
// correctCount and currentIndex may be left to the schema.
#define ORVANE_EXAM_SESSIONS_COLUMNS(X)                                                            \
    X(QString, id, "id", true)                                                                     \
    X(std::optional<QString>, studentId, "student_id", false)                                      \
    X(std::optional<QString>, guestName, "guest_name", false)                                      \
    X(QString, examLevelId, "exam_level_id", true)                                                 \
    X(QString, subjectId, "subject_id", true)                                                      \
    X(QString, subjectName, "subject_name", true)                                                  \
    X(QString, bankIdsJson, "bank_ids_json", true)                                                 \
    X(QString, yearLabel, "year_label", true)                                                      \
    X(QString, examLook, "exam_look", true)                                                        \
    X(QString, practiceMode, "practice_mode", true)                                                \
    X(bool, instantFeedback, "instant_feedback", false)                                            \
    X(QString, status, "status", true)                                                             \
    X(int, totalQuestions, "total_questions", true)                                                \
    X(int, answeredCount, "answered_count", false)                                                 \
    X(int, correctCount, "correct_count", false)                                                   \
    X(int, durationSeconds, "duration_seconds", true)                                              \
    X(int, remainingSeconds, "remaining_seconds", true)                                            \
    X(int, elapsedSeconds, "elapsed_seconds", false)                                               \
    X(int, currentIndex, "current_index", false)                                                   \
    X(QDateTime, startedAt, "started_at", true)                                                    \
    X(std::optional<QDateTime>, deadlineAt, "deadline_at", false)                                  \
    X(std::optional<QDateTime>, completedAt, "completed_at", false)                                \
    X(QDateTime, updatedAt, "updated_at", true)

// The id is not required, so leave it unset on insert; setting it to 0 would send that 0 to SQLite
// as the id. isCorrect has three states: std::nullopt is stored as NULL, false as 0 and true as 1,
// so test for a value before reading it as a plain bool.
#define ORVANE_SESSION_ANSWERS_COLUMNS(X)                                                          \
    X(qint64, id, "id", false)                                                                     \
    X(QString, sessionId, "session_id", true)                                                      \
    X(QString, questionId, "question_id", true)                                                    \
    X(int, orderIndex, "order_index", true)                                                        \
    X(std::optional<QString>, selectedOption, "selected_option", false)                            \
    X(bool, isFlagged, "is_flagged", false)                                                        \
    X(bool, isChecked, "is_checked", false)                                                        \
    X(std::optional<bool>, isCorrect, "is_correct", false)                                         \
    X(std::optional<QDateTime>, answeredAt, "answered_at", false)

// The braces zero the plain types, so an int starts at 0 and a bool at false rather than
// undefined. A type containing a comma would be split into two macro arguments and needs an alias
// first.
#define ORVANE_ROW_FIELD(type, field, column, required) type field{};
// Value adds an "unset" state on top of the column's own type, which is how an optional column
// tells "leave it alone" from "write NULL".
#define ORVANE_COMPANION_FIELD(type, field, column, required) Value<type> field;
// The comma after each entry also follows the last one, which a braced initializer allows.
#define ORVANE_COLUMN_INFO(type, field, column, required) {column, required},
// Relies on row, st and i existing where it is expanded. Each use moves i on by one, so fields and
// selected columns must come in the same order.
#define ORVANE_READ_FIELD(type, field, column, required) row.field = st.get<type>(i++);
// Columns come out in list order whatever order the caller set them in, and Table builds the names
// and binds the values from this one sequence. With no field set the result is empty: update then
// returns 0 without running SQL, and insert throws for the first required column.
#define ORVANE_SET_COLUMN(type, field, column, required)                                          \
    if (field.present()) out.emplace_back(column, toSql(field.get()));

// COLUMNS is the name of a list macro, applied here once per generated part. For a join, first
// skips the columns before this row: after the 12 of a QuestionBank, a Question is read with first
// = 12. Comments inside the macro need the block form, since a line comment would swallow the
// continued lines after it.
#define ORVANE_DECLARE_TABLE(Row, Companion, COLUMNS)                                              \
    struct Row {                                                                                   \
        COLUMNS(ORVANE_ROW_FIELD)                                                                  \
        bool operator==(const Row &) const = default;                                              \
        static const std::vector<ColumnInfo> &columns()                                            \
        {                                                                                          \
            static const std::vector<ColumnInfo> list{COLUMNS(ORVANE_COLUMN_INFO)};                 \
            return list;                                                                           \
        }                                                                                          \
        /* Reads the row from the statement's columns, starting at first. */                       \
        static Row fromStatement(const Statement &st, int first = 0)                               \
        {                                                                                          \
            Row row;                                                                               \
            int i = first;                                                                         \
            COLUMNS(ORVANE_READ_FIELD)                                                             \
            return row;                                                                            \
        }                                                                                          \
    };                                                                                             \
    struct Companion {                                                                             \
        COLUMNS(ORVANE_COMPANION_FIELD)                                                            \
        [[nodiscard]] ColumnValues setColumns() const                                              \
        {                                                                                          \
            ColumnValues out;                                                                      \
            COLUMNS(ORVANE_SET_COLUMN)                                                             \
            return out;                                                                            \
        }                                                                                          \
    };

namespace orvane::db {

// These expand inside orvane::db so that Value, ColumnInfo, Statement and toSql are found without
// qualification. The macro already ends each struct with a semicolon, so none follows here.
ORVANE_DECLARE_TABLE(AppSetting, AppSettingsCompanion, ORVANE_APP_SETTINGS_COLUMNS)
ORVANE_DECLARE_TABLE(ExamLevel, ExamLevelsCompanion, ORVANE_EXAM_LEVELS_COLUMNS)
ORVANE_DECLARE_TABLE(Subject, SubjectsCompanion, ORVANE_SUBJECTS_COLUMNS)
ORVANE_DECLARE_TABLE(QuestionBank, QuestionBanksCompanion, ORVANE_QUESTION_BANKS_COLUMNS)
ORVANE_DECLARE_TABLE(Question, QuestionsCompanion, ORVANE_QUESTIONS_COLUMNS)
ORVANE_DECLARE_TABLE(StudentUser, StudentUsersCompanion, ORVANE_STUDENT_USERS_COLUMNS)
ORVANE_DECLARE_TABLE(ExamSession, ExamSessionsCompanion, ORVANE_EXAM_SESSIONS_COLUMNS)
ORVANE_DECLARE_TABLE(SessionAnswer, SessionAnswersCompanion, ORVANE_SESSION_ANSWERS_COLUMNS)

// The table objects repositories build their reads and writes on.
namespace tables {
// Each pair must come from the same column list, because insert checks the names from Row::columns
// against those from the Companion, and nothing in the types ties the two together. The table name
// goes into the SQL unquoted, so it has to be a plain identifier.
inline const Table<AppSetting, AppSettingsCompanion> appSettings{"app_settings"};
inline const Table<ExamLevel, ExamLevelsCompanion> examLevels{"exam_levels"};
inline const Table<Subject, SubjectsCompanion> subjects{"subjects"};
inline const Table<QuestionBank, QuestionBanksCompanion> questionBanks{"question_banks"};
// Values belong in the arguments, not in the SQL text: select(c, "WHERE bank_id = ? ORDER BY
// order_index", bankId) binds bankId to the mark. Without an ORDER BY, SQLite promises no row
// order, even though orderIndex is stored.
inline const Table<Question, QuestionsCompanion> questions{"questions"};
inline const Table<StudentUser, StudentUsersCompanion> studentUsers{"student_users"};
inline const Table<ExamSession, ExamSessionsCompanion> examSessions{"exam_sessions"};
// In an update the set columns are bound first and the WHERE arguments after them: with
// selectedOption and isFlagged set, those take marks 1 and 2, and an id in the WHERE clause takes
// mark 3.
inline const Table<SessionAnswer, SessionAnswersCompanion> sessionAnswers{"session_answers"};
} // namespace tables

} // namespace orvane::db
