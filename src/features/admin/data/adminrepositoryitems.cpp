/*
 * Works out how the questions of one bank were answered in completed papers, and reads or changes
 * the correct option of a single question. Both paths load the bank's questions through the same
 * ordered read. The statistics path then matches answer rows to questions and papers in memory and
 * hands plain index-based records to itemstats::compute. The key path checks the requested letter
 * first, then updates the question, its marks and the affected scores inside one transaction.
 * Refusals are thrown as UserError from within the database job.
 */
#include "adminrepository.h"
#include "rescoring.h"

#include "core/database/usererror.h"
#include "features/practice/data/sessionstatus.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane {

namespace {

// Needed before readItems, which gives the same empty list for an unknown bank as for a bank
// without questions.
void requireBank(db::Connection &c, const QString &bankId)
{
    if (!c.scalar<qint64>("SELECT 1 FROM question_banks WHERE id = ?", bankId))
        throw UserError(QStringLiteral("There is no question bank with the id \"%1\".").arg(bankId));
}

// The option letters of a question in stored order; none when they cannot be read.
QStringList lettersOf(const QString &optionsJson)
{
    // Stays empty when parsing throws or the JSON is not an object. ordered_json keeps the keys as
    // written, where plain json would sort them: {"B":"x","A":"y"} gives B, A.
    QStringList letters;
    try {
        const auto object = nlohmann::ordered_json::parse(optionsJson.toStdString());
        if (object.is_object())
            for (const auto &entry : object.items()) letters << QString::fromStdString(entry.key());
    } catch (const nlohmann::json::exception &) {
    }
    return letters;
}

// The position in this list matters to callers: the statistics use it as the item index, and
// readAnswerKey looks a question up by it. rowid settles equal order_index values, so such
// questions still come in a repeatable order.
QList<itemstats::Item> readItems(db::Connection &c, const QString &bankId)
{
    QList<itemstats::Item> items;
    auto st = c.prepare("SELECT id, order_index, question_text, correct_option, options_json FROM questions "
                        "WHERE bank_id = ? ORDER BY order_index, rowid");
    st.bindAll(bankId);
    while (st.step())
        items.append({st.get<QString>(0), int(st.get<qint64>(1)) + 1, st.get<QString>(2), st.get<QString>(3),
                      lettersOf(st.get<QString>(4))});
    return items;
}

// DISTINCT counts papers rather than answer rows, so a session is counted once however many rows
// it has for the question.
int completedPapersHolding(db::Connection &c, const QString &questionId)
{
    return int(c.scalar<qint64>("SELECT COUNT(DISTINCT sa.session_id) FROM session_answers sa "
                                "JOIN exam_sessions es ON es.id = sa.session_id "
                                "WHERE sa.question_id = ? AND es.status = ?",
                                questionId, sessionstatus::completed)
                   .value_or(0));
}

// The bank is checked first so that an unknown id gets its own message instead of "it has 0
// questions". The range test must precede the lookup: number is 1-based, so question 1 is
// items[0], and an empty bank refuses every number.
AdminRepository::AnswerKey readAnswerKey(db::Connection &c, const QString &bankId, int number)
{
    requireBank(c, bankId);
    const QList<itemstats::Item> items = readItems(c, bankId);
    if (number < 1 || number > items.size())
        throw UserError(items.size() == 1
                            ? QStringLiteral("There is no question %1 in this bank; it has 1 question.").arg(number)
                            : QStringLiteral("There is no question %1 in this bank; it has %2 questions.")
                                  .arg(number)
                                  .arg(items.size()));
    const itemstats::Item &item = items[number - 1];
    return {item.questionId, number, item.stem, item.key, item.letters, completedPapersHolding(c, item.questionId)};
}

} // namespace

QFuture<itemstats::BankStatistics> AdminRepository::getItemStatistics(const QString &bankId)
{
    return m_database.run([bankId](db::Connection &c) {
        requireBank(c, bankId);
        const QList<itemstats::Item> items = readItems(c, bankId);
        // Ids and letters as UTF-8, so the answer rows are matched without a QString per cell.
        struct Question {
            std::string key;
            std::vector<std::string> letters;
        };
        // Runs parallel to questions and items: index i means the same question in all three.
        std::vector<std::string> questionIds;
        std::vector<Question> questions;
        for (const itemstats::Item &item : items) {
            questionIds.push_back(item.questionId.toStdString());
            Question q{item.key.toStdString(), {}};
            for (const QString &letter : item.letters) q.letters.push_back(letter.toStdString());
            questions.push_back(std::move(q));
        }
        // The keys are views into questionIds, so that vector must be complete before this map is
        // filled and must not change while the map is in use. The same holds for paperOf and
        // paperIds below.
        std::unordered_map<std::string_view, int> itemOf;
        for (size_t i = 0; i < questionIds.size(); ++i) itemOf.emplace(questionIds[i], int(i));

        // Completed papers in id order (the upper-lower tie order).
        std::vector<itemstats::Paper> allPapers;
        std::vector<std::string> paperIds;
        {
            auto st = c.prepare("SELECT id, correct_count, total_questions FROM exam_sessions WHERE status = ? ORDER BY id");
            st.bindAll(sessionstatus::completed);
            while (st.step()) {
                allPapers.push_back({st.get<QString>(0), int(st.get<qint64>(1)), int(st.get<qint64>(2))});
                paperIds.push_back(allPapers.back().id.toStdString());
            }
        }
        std::unordered_map<std::string_view, int> paperOf;
        for (size_t i = 0; i < paperIds.size(); ++i) paperOf.emplace(paperIds[i], int(i));

        // The one read of the answer rows, in storage order (a straight scan of the table),
        // with the texts read in place: a QString per cell would cost more than the read itself.
        std::vector<itemstats::Answer> answers;
        // One flag per entry of allPapers, set once an answer to one of this bank's questions is
        // found in that paper.
        std::vector<char> paperUsed(allPapers.size(), 0);
        {
            // Unfiltered: the bank's questions are picked out here by hash, cheaper than SQLite's
            // search of a list of ids on every row.
            db::Statement rows = c.prepare("SELECT session_id, question_id, selected_option FROM session_answers");
            // A paper's rows are stored together: the last paper found is tried first.
            std::string lastSession;
            int lastPaper = -1;
            while (rows.step()) {
                const std::string_view session = rows.utf8(0);
                // The id is copied into lastSession because the view is only good until the next
                // step. Rows that are not grouped by session still give the right result, just
                // with more lookups.
                if (session != lastSession) {
                    const auto paper = paperOf.find(session);
                    lastSession = session;
                    lastPaper = paper == paperOf.end() ? -1 : paper->second;
                }
                if (lastPaper < 0) continue; // a paper still in progress
                const auto item = itemOf.find(rows.utf8(1));
                // The question belongs to another bank.
                if (item == itemOf.end()) continue;
                const Question &question = questions[size_t(item->second)];
                itemstats::Answer answer;
                answer.paper = lastPaper;
                answer.item = item->second;
                // A skipped question is still recorded, so it counts as seen by the paper and
                // marks the paper as used.
                if (rows.isNull(2)) {
                    answer.choice = itemstats::Answer::noChoice;
                } else {
                    // The choice is an index into the question's letters: with A, B, C, D stored,
                    // "C" becomes 2 and "E" becomes otherText. Correctness is compared with the
                    // present key instead of read from is_correct, so the statistics follow a
                    // changed key.
                    const std::string_view chosen = rows.utf8(2);
                    const auto letter = std::find(question.letters.begin(), question.letters.end(), chosen);
                    answer.choice = letter != question.letters.end() ? int(letter - question.letters.begin())
                                                                      : itemstats::Answer::otherText;
                    answer.correct = chosen == question.key;
                }
                paperUsed[size_t(answer.paper)] = 1;
                answers.push_back(answer);
            }
        }

        // Only the papers that held a question of the bank count.
        std::vector<int> renumbered(allPapers.size(), -1);
        std::vector<itemstats::Paper> papers;
        // Closes the gaps while keeping id order: with papers 0 and 2 used out of three,
        // renumbered is 0, -1, 1, and an answer of paper 2 then points to paper 1. No answer can
        // meet the -1, since storing it set the flag of its paper.
        for (size_t i = 0; i < allPapers.size(); ++i) {
            if (!paperUsed[i]) continue;
            renumbered[i] = int(papers.size());
            papers.push_back(std::move(allPapers[i]));
        }
        for (itemstats::Answer &a : answers) a.paper = renumbered[size_t(a.paper)];

        itemstats::BankStatistics statistics = itemstats::compute(bankId, items, papers, answers);
        // The LEFT JOIN keeps the bank's row when its subject is missing, and the bank's own title
        // then takes the place of the subject name.
        statistics.title = c.scalar<QString>("SELECT COALESCE(s.name, b.title) || ' ' || b.year FROM question_banks b "
                                             "LEFT JOIN subjects s ON s.id = b.subject_id WHERE b.id = ?",
                                             bankId)
                               .value_or(bankId);
        return statistics;
    });
}

QFuture<AdminRepository::AnswerKey> AdminRepository::getAnswerKey(const QString &bankId, int number)
{
    return m_database.run([bankId, number](db::Connection &c) { return readAnswerKey(c, bankId, number); });
}

// Reading the current key inside the transaction ties the checks to the data being updated. All
// refusals come before the first write.
QFuture<int> AdminRepository::changeAnswerKey(const QString &bankId, int number, const QString &letter)
{
    return m_database.transaction([bankId, number, letter](db::Connection &c) {
        const AnswerKey current = readAnswerKey(c, bankId, number);
        QString chosen = letter.trimmed();
        // An exact match wins; upper case is only tried when the typed form is not offered. " b "
        // becomes "B" for options A to D, but stays "b" where the options are lower case.
        if (!current.letters.contains(chosen) && current.letters.contains(chosen.toUpper())) chosen = chosen.toUpper();
        if (!current.letters.contains(chosen))
            throw UserError(QStringLiteral("\"%1\" is not an option of question %2; choose one of %3.")
                                .arg(letter.trimmed(), QString::number(number), current.letters.join(QStringLiteral(", "))));
        if (chosen == current.key)
            throw UserError(QStringLiteral("%1 is already the answer key of question %2.").arg(chosen).arg(number));

        // In the marks update that follows, comparing an empty (NULL) selection gives NULL, which
        // COALESCE turns into 0: a skipped question is marked wrong, not left unmarked.
        c.execute("UPDATE questions SET correct_option = ? WHERE id = ?", chosen, current.questionId);
        // Marks made while checking an answer in study mode follow the key too; unmarked rows of
        // papers in progress stay unmarked until submitted.
        c.execute("UPDATE session_answers SET is_correct = COALESCE(selected_option = ?, 0) "
                  "WHERE question_id = ? AND (is_correct IS NOT NULL OR session_id IN "
                  "(SELECT id FROM exam_sessions WHERE status = ?))",
                  chosen, current.questionId, sessionstatus::completed);
        // Runs after the marks are rewritten, so the recount works from the new ones. The filter
        // limits it to completed papers with a row for this question.
        return rescoring::recountCorrectAnswers(
            c, "status = ? AND id IN (SELECT session_id FROM session_answers WHERE question_id = ?)",
            sessionstatus::completed, current.questionId);
    });
}

} // namespace orvane
