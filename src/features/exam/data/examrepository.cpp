/*
 * Runs the SQL behind an exam attempt as jobs on the database, each reported through a future.
 * loadSession() assembles the paper from the session, its answer rows and their questions, and the
 * small save methods each update one row. saveAnswerRows() and submitSession() share
 * writeAnswerRows() and run as transactions. Jobs work on copies of their arguments and use
 * nothing of the repository object itself.
 */
#include "examrepository.h"

#include "features/practice/data/sessionstatus.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace orvane {

namespace {

// Values that are not strings become their JSON text, so the number 42 gives "42" where
// get<std::string>() would throw.
QString jsonText(const nlohmann::ordered_json &value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// The instructions of the first listed bank; none when the list or the bank cannot be read.
std::optional<QString> firstBankInstructions(db::Connection &c, const QString &bankIdsJson)
{
    // Covers malformed JSON as well as a failing query: instructions are optional, and a paper
    // must still open without them.
    try {
        const auto ids = nlohmann::ordered_json::parse(bankIdsJson.toStdString());
        if (!ids.is_array() || ids.empty()) return std::nullopt;
        return c.scalar<QString>("SELECT instructions FROM question_banks WHERE id = ?", jsonText(ids.front()));
    } catch (...) {
        return std::nullopt;
    }
}

// The session id in the condition keeps a row from being written into another session's paper.
// Callers run this inside a transaction, so that the rows go in together.
void writeAnswerRows(db::Connection &c, const QString &sessionId, const QList<db::SessionAnswer> &answers)
{
    for (const db::SessionAnswer &a : answers)
        c.execute("UPDATE session_answers SET selected_option = ?, answered_at = ?, is_flagged = ?, is_checked = ?, "
                  "is_correct = ? WHERE id = ? AND session_id = ?",
                  a.selectedOption, a.answeredAt, a.isFlagged, a.isChecked, a.isCorrect, a.id, sessionId);
}

} // namespace

QList<std::pair<QString, QString>> ExamRepository::decodeOptions(const QString &optionsJson)
{
    // ordered_json keeps the stored order where the default json type sorts its keys: {"B": ...,
    // "A": ...} stays B, A. Malformed text throws here.
    const auto object = nlohmann::ordered_json::parse(optionsJson.toStdString());
    if (!object.is_object()) throw std::runtime_error("The options of a question are not a JSON object.");
    QList<std::pair<QString, QString>> options;
    options.reserve(qsizetype(object.size()));
    for (const auto &[letter, text] : object.items()) options.append({QString::fromStdString(letter), jsonText(text)});
    return options;
}

QFuture<std::optional<ExamSessionBundle>> ExamRepository::loadSession(const QString &sessionId)
{
    return m_database.run([sessionId](db::Connection &c) -> std::optional<ExamSessionBundle> {
        const QList<db::ExamSession> sessions = db::tables::examSessions.select(c, "WHERE id = ?", sessionId);
        // An unknown id is a normal outcome, reported as an empty optional and not as an error.
        if (sessions.isEmpty()) return std::nullopt;

        ExamSessionBundle bundle;
        bundle.session = sessions.first();
        bundle.examTitle = c.scalar<QString>("SELECT short_name FROM exam_levels WHERE id = ?",
                                             bundle.session.examLevelId)
                               .value_or(QStringLiteral("CBT Practice"));
        bundle.instructions = firstBankInstructions(c, bundle.session.bankIdsJson);

        // The inner join leaves out answer rows whose question is gone. Sorting by sa.id as well
        // keeps the order stable when two rows share an order_index.
        auto st = c.prepare("SELECT " + db::tables::sessionAnswers.columnList("sa") + ", " +
                            db::tables::questions.columnList("q") +
                            " FROM session_answers sa JOIN questions q ON q.id = sa.question_id "
                            "WHERE sa.session_id = ? ORDER BY sa.order_index ASC, sa.id ASC");
        st.bind(1, sessionId);
        // The question's columns start right after the answer's, so this offset holds only while
        // the SELECT lists them in that order.
        const int questionColumn = int(db::SessionAnswer::columns().size());
        while (st.step()) {
            ExamQuestionItem item;
            item.answer = db::SessionAnswer::fromStatement(st);
            item.question = db::Question::fromStatement(st, questionColumn);
            try {
                item.options = decodeOptions(item.question.optionsJson);
            } catch (const std::exception &e) {
                // Adds the question's external id to the message so the bad row can be found. One
                // unreadable question fails the whole load.
                throw std::runtime_error(QStringLiteral("The options of question %1 cannot be read: %2")
                                             .arg(item.question.externalId, QString::fromUtf8(e.what()))
                                             .toStdString());
            }
            bundle.items.append(std::move(item));
        }
        return bundle;
    });
}

QFuture<void> ExamRepository::saveSessionProgress(const QString &sessionId, const SessionPosition &at,
                                                  int answeredCount)
{
    // Read before the job is handed over, so the row gets the time of the call and not the time
    // the job ran.
    const QDateTime now = m_clock.now();
    return m_database.run([=](db::Connection &c) {
        c.execute("UPDATE exam_sessions SET answered_count = ?, current_index = ?, elapsed_seconds = ?, "
                  "remaining_seconds = ?, updated_at = ? WHERE id = ?",
                  answeredCount, at.currentIndex, at.elapsedSeconds, at.remainingSeconds, now, sessionId);
    });
}

QFuture<void> ExamRepository::saveAnswerSelection(qint64 answerId, bool resetCheck, const QString &optionLetter)
{
    const QDateTime now = m_clock.now();
    return m_database.run([=](db::Connection &c) {
        // One statement for both changes, so a new choice is never stored beside the verdict on
        // the old one. NULL in is_correct means not judged.
        if (resetCheck)
            c.execute("UPDATE session_answers SET selected_option = ?, answered_at = ?, is_checked = 0, "
                      "is_correct = NULL WHERE id = ?",
                      optionLetter, now, answerId);
        else
            c.execute("UPDATE session_answers SET selected_option = ?, answered_at = ? WHERE id = ?", optionLetter,
                      now, answerId);
    });
}

// Takes the new state and does not invert the stored one, so repeating the write gives the same
// row.
QFuture<void> ExamRepository::toggleFlag(qint64 answerId, bool isFlagged)
{
    return m_database.run([=](db::Connection &c) {
        c.execute("UPDATE session_answers SET is_flagged = ? WHERE id = ?", isFlagged, answerId);
    });
}

// The caller supplies the verdict; submitSession() works it out again from the stored selection.
QFuture<void> ExamRepository::markAnswerChecked(qint64 answerId, bool isCorrect)
{
    return m_database.run([=](db::Connection &c) {
        c.execute("UPDATE session_answers SET is_checked = 1, is_correct = ? WHERE id = ?", isCorrect, answerId);
    });
}

QFuture<void> ExamRepository::saveAnswerRows(const QString &sessionId, const QList<db::SessionAnswer> &answers)
{
    return m_database.transaction([=](db::Connection &c) { writeAnswerRows(c, sessionId, answers); });
}

QFuture<db::ExamSession> ExamRepository::submitSession(const QString &sessionId, const SessionPosition &at,
                                                       const QList<db::SessionAnswer> &unsavedAnswers)
{
    const QDateTime now = m_clock.now();
    return m_database.transaction([=](db::Connection &c) {
        // Must come before the scoring, which compares the stored selections. For an unanswered
        // row the comparison with NULL yields NULL, and COALESCE turns that into 0.
        writeAnswerRows(c, sessionId, unsavedAnswers);
        // Exact comparison (same text, same case); an unanswered row is wrong. Rows whose
        // question is gone are not part of the paper and stay as they are.
        c.execute("UPDATE session_answers SET is_correct = COALESCE(selected_option = "
                  "(SELECT q.correct_option FROM questions q WHERE q.id = session_answers.question_id), 0) "
                  "WHERE session_id = ? AND EXISTS (SELECT 1 FROM questions q WHERE q.id = session_answers.question_id)",
                  sessionId);
        int answered = 0;
        int correct = 0;
        {
            // COUNT of a column skips NULLs, so only answered rows count: 5 questions with 4
            // answered and 3 right give 4 and 3. SUM over no rows is NULL, hence the COALESCE. An
            // aggregate without GROUP BY returns exactly one row, so one step is enough.
            auto counts = c.prepare("SELECT COUNT(sa.selected_option), COALESCE(SUM(sa.is_correct), 0) "
                                    "FROM session_answers sa JOIN questions q ON q.id = sa.question_id "
                                    "WHERE sa.session_id = ?");
            counts.bind(1, sessionId);
            counts.step();
            answered = counts.get<int>(0);
            correct = counts.get<int>(1);
        }

        // The counts come from the rows just scored, while the position and times are taken from
        // the caller.
        db::ExamSessionsCompanion done;
        done.status = sessionstatus::completed;
        done.answeredCount = answered;
        done.correctCount = correct;
        done.remainingSeconds = at.remainingSeconds;
        done.elapsedSeconds = at.elapsedSeconds;
        done.currentIndex = at.currentIndex;
        done.completedAt = std::optional<QDateTime>(now);
        done.updatedAt = now;
        // No updated row means the session is gone. Throwing makes the future fail and ensures
        // that first() below has a row to return.
        if (db::tables::examSessions.update(c, done, "id = ?", sessionId) == 0)
            throw std::runtime_error("The exam session no longer exists.");
        return db::tables::examSessions.select(c, "WHERE id = ?", sessionId).first();
    });
}

} // namespace orvane
