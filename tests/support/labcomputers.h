#pragma once

// Two lab computers' stores for the pack tests: the same sample banks imported on each (so
// their banks have different ids but the same questions), overlapping students and papers.

#include "support/testsupport.h"

#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"

#include <QStringList>

namespace orvane::test::lab {

inline void sql(db::Database &database, const std::string &statement)
{
    await(database.run([statement](db::Connection &c) { c.execScript(statement); }));
}

inline void addStudent(db::Database &database, const QString &id, const QString &username, const QString &name,
                       const QString &classLevel, const QString &hash)
{
    await(database.run([=](db::Connection &c) {
        c.execute("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                  "VALUES (?, ?, ?, ?, ?, 1700000000)",
                  id, username, name, classLevel, hash);
    }));
}

// A paper on the first `count` questions of the bank imported from sourceFile, every answer
// "A"; a completed one is scored. An empty studentId makes it a guest's paper.
inline void addPaper(db::Database &database, const QString &id, const QString &studentId, const QString &sourceFile,
                     const QString &status, int count, qint64 at)
{
    const bool done = status == QLatin1String("completed");
    await(database.transaction([=](db::Connection &c) {
        const QString bank = c.scalar<QString>("SELECT id FROM question_banks WHERE source_file_name = ?", sourceFile).value();
        c.execute("INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, "
                  "bank_ids_json, year_label, exam_look, practice_mode, status, total_questions, answered_count, "
                  "correct_count, duration_seconds, remaining_seconds, started_at, completed_at, updated_at) "
                  "SELECT ?1, ?2, ?3, b.exam_level_id, b.subject_id, s.name, '[\"' || b.id || '\"]', b.year, 'waec', "
                  "'timedExam', ?4, ?5, ?5, (SELECT count(*) FROM (SELECT correct_option FROM questions WHERE "
                  "bank_id = b.id ORDER BY order_index LIMIT ?5) WHERE correct_option = 'A' AND ?6), 1800, 600, "
                  "?7 - 1200, CASE WHEN ?6 THEN ?7 END, ?7 FROM question_banks b JOIN subjects s ON s.id = b.subject_id "
                  "WHERE b.id = ?8",
                  id, studentId.isEmpty() ? std::nullopt : std::optional<QString>(studentId),
                  studentId.isEmpty() ? std::optional<QString>(QStringLiteral("Tolu")) : std::nullopt, status, count,
                  done, at, bank);
        c.execute("INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_correct) "
                  "SELECT ?1, id, order_index, 'A', CASE WHEN ?2 THEN correct_option = 'A' END FROM questions "
                  "WHERE bank_id = ?3 ORDER BY order_index LIMIT ?4",
                  id, done, bank, count);
    }));
}

// A two-question bank of a subject the samples do not have.
inline void importComputerStudies(AdminRepository &repository)
{
    const QString json = QStringLiteral(R"({"examLevel": "junior_waec", "classLevel": "JSS 2", "subject": "Computer Studies",
        "year": 2024, "durationMinutes": 20, "questions": [
        {"question": "Which device is used to type?", "options": {"A": "Keyboard", "B": "Monitor"}, "answer": "A"},
        {"question": "Which device shows pictures?", "options": {"A": "Mouse", "B": "Monitor"}, "answer": "B"}]})");
    const JsonBankParseResult parsed = JsonBankParser::parseString(json, QStringLiteral("computer_studies_2024.json"));
    await(repository.importParsedBank(parsed, {.examLevelId = parsed.examLevelId,
                                               .classLevel = parsed.classLevel,
                                               .subjectName = *parsed.subjectName,
                                               .year = parsed.year,
                                               .durationMinutes = parsed.durationMinutes,
                                               .sourceFileName = QStringLiteral("computer_studies_2024.json")}));
}

inline const QString english25 = QStringLiteral("junior_waec_english_2025.json");
inline const QString english24 = QStringLiteral("junior_waec_english_2024.json");
inline const QString maths25 = QStringLiteral("junior_waec_mathematics_2025.json");
inline const QString science25 = QStringLiteral("junior_waec_basic_science_2025.json");

// Computer A: the samples and a Computer Studies bank; Ada and Chidi; six completed papers
// (one a guest's) and one in progress.
inline void fillComputerA(db::Database &a)
{
    AdminRepository repository(a);
    await(repository.importBundledSamples());
    importComputerStudies(repository);
    addStudent(a, "a-ada", "ada.obi", "Ada Obi", "JSS 3", "hash-of-ada-on-a");
    addStudent(a, "a-chidi", "chidi", "Chidi Okeke", "JSS 2", "hash-of-chidi-on-a");
    addPaper(a, "a-1", "a-ada", english25, "completed", 5, 1700001000);
    addPaper(a, "a-2", "a-chidi", maths25, "completed", 6, 1700002000);
    addPaper(a, "a-guest", "", science25, "completed", 4, 1700003000);
    addPaper(a, "a-3", "a-chidi", "computer_studies_2024.json", "completed", 2, 1700004000);
    addPaper(a, "shared-1", "a-ada", english24, "completed", 5, 1700005000);
    addPaper(a, "moved-1", "a-ada", maths25, "completed", 5, 1700006000);
    addPaper(a, "a-open", "a-ada", maths25, "in_progress", 5, 1700007000);
}

// Computer B: the samples, a "COMPUTER STUDIES" subject without banks; its own Ada (same
// username) and Emeka; the shared paper completed, the moved one still in progress here.
inline void fillComputerB(db::Database &b)
{
    AdminRepository repository(b);
    await(repository.importBundledSamples());
    await(repository.createCustomSubject({.examLevelId = QStringLiteral("junior_waec"),
                                          .name = QStringLiteral("COMPUTER STUDIES"),
                                          .code = QString(),
                                          .category = QString(),
                                          .defaultDurationMinutes = 30}));
    addStudent(b, "b-ada", "ada.obi", "Ada Obi-Nwosu", "JSS 2", "hash-of-ada-on-b");
    addStudent(b, "b-emeka", "emeka", "Emeka Eze", "JSS 1", "hash-of-emeka-on-b");
    addPaper(b, "shared-1", "b-ada", english24, "completed", 5, 1700005000);
    addPaper(b, "moved-1", "b-ada", maths25, "in_progress", 5, 1700005500);
    addPaper(b, "b-done", "b-emeka", english25, "completed", 3, 1700008000);
    addPaper(b, "b-open", "b-emeka", science25, "in_progress", 4, 1700009000);
}

// Every row of the store's tables but the settings, as text, table by table in row order.
inline QStringList dump(db::Database &database)
{
    return await(database.run([](db::Connection &c) {
        QStringList rows;
        for (const char *table : {"subjects", "question_banks", "questions", "student_users", "exam_sessions",
                                  "session_answers"}) {
            auto st = c.prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
            while (st.step()) {
                QStringList values{QString::fromLatin1(table)};
                for (int i = 0; i < st.columnCount(); ++i)
                    values << (st.isNull(i) ? QStringLiteral("NULL") : st.get<QString>(i));
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }));
}

} // namespace orvane::test::lab
