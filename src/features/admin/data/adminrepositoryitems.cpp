#include "adminrepository.h"

#include "core/database/usererror.h"
#include "features/practice/data/sessionstatus.h"

#include <QHash>

#include <nlohmann/json.hpp>

namespace orvane {

namespace {

void requireBank(db::Connection &c, const QString &bankId)
{
    if (!c.scalar<qint64>("SELECT 1 FROM question_banks WHERE id = ?", bankId))
        throw UserError(QStringLiteral("There is no question bank with the id \"%1\".").arg(bankId));
}

// The option letters of a question in stored order; none when they cannot be read.
QStringList lettersOf(const QString &optionsJson)
{
    QStringList letters;
    try {
        const auto object = nlohmann::ordered_json::parse(optionsJson.toStdString());
        if (object.is_object())
            for (const auto &entry : object.items()) letters << QString::fromStdString(entry.key());
    } catch (const nlohmann::json::exception &) {
    }
    return letters;
}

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

int completedPapersHolding(db::Connection &c, const QString &questionId)
{
    return int(c.scalar<qint64>("SELECT COUNT(DISTINCT sa.session_id) FROM session_answers sa "
                                "JOIN exam_sessions es ON es.id = sa.session_id "
                                "WHERE sa.question_id = ? AND es.status = ?",
                                questionId, sessionstatus::completed)
                   .value_or(0));
}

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
        QHash<QString, int> itemOf;
        itemOf.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) itemOf.insert(items[i].questionId, int(i));

        // The one read of the answer rows: every row of a completed paper on a question of the
        // bank, grouped by paper in id order.
        std::vector<itemstats::Paper> papers;
        std::vector<itemstats::Answer> answers;
        auto st = c.prepare("SELECT es.rowid, es.id, es.correct_count, es.total_questions, sa.question_id, "
                            "sa.selected_option FROM exam_sessions es JOIN session_answers sa ON sa.session_id = es.id "
                            "WHERE es.status = ? AND sa.question_id IN (SELECT id FROM questions WHERE bank_id = ?) "
                            "ORDER BY es.id");
        st.bindAll(sessionstatus::completed, bankId);
        qint64 lastPaper = -1;
        while (st.step()) {
            const qint64 paperRow = st.get<qint64>(0);
            if (papers.empty() || paperRow != lastPaper) {
                papers.push_back({st.get<QString>(1), int(st.get<qint64>(2)), int(st.get<qint64>(3))});
                lastPaper = paperRow;
            }
            const auto item = itemOf.constFind(st.get<QString>(4));
            if (item == itemOf.cend()) continue;
            const itemstats::Item &question = items[*item];
            itemstats::Answer answer;
            answer.paper = int(papers.size()) - 1;
            answer.item = *item;
            if (st.isNull(5)) {
                answer.choice = itemstats::Answer::noChoice;
            } else {
                const QString chosen = st.get<QString>(5);
                const qsizetype letter = question.letters.indexOf(chosen);
                answer.choice = letter >= 0 ? int(letter) : itemstats::Answer::otherText;
                answer.correct = chosen == question.key;
            }
            answers.push_back(answer);
        }
        itemstats::BankStatistics statistics = itemstats::compute(bankId, items, papers, answers);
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

QFuture<int> AdminRepository::changeAnswerKey(const QString &bankId, int number, const QString &letter)
{
    return m_database.transaction([bankId, number, letter](db::Connection &c) {
        const AnswerKey current = readAnswerKey(c, bankId, number);
        QString chosen = letter.trimmed();
        if (!current.letters.contains(chosen) && current.letters.contains(chosen.toUpper())) chosen = chosen.toUpper();
        if (!current.letters.contains(chosen))
            throw UserError(QStringLiteral("\"%1\" is not an option of question %2; choose one of %3.")
                                .arg(letter.trimmed(), QString::number(number), current.letters.join(QStringLiteral(", "))));
        if (chosen == current.key)
            throw UserError(QStringLiteral("%1 is already the answer key of question %2.").arg(chosen).arg(number));

        c.execute("UPDATE questions SET correct_option = ? WHERE id = ?", chosen, current.questionId);
        // Marks made while checking an answer in study mode follow the key too; unmarked rows of
        // papers in progress stay unmarked until submitted.
        c.execute("UPDATE session_answers SET is_correct = COALESCE(selected_option = ?, 0) "
                  "WHERE question_id = ? AND (is_correct IS NOT NULL OR session_id IN "
                  "(SELECT id FROM exam_sessions WHERE status = ?))",
                  chosen, current.questionId, sessionstatus::completed);
        // Scored as a submission scores: the rows whose question exists, choice equal to key.
        c.execute("UPDATE exam_sessions SET correct_count = (SELECT COUNT(*) FROM session_answers sa "
                  "JOIN questions q ON q.id = sa.question_id "
                  "WHERE sa.session_id = exam_sessions.id AND sa.selected_option = q.correct_option) "
                  "WHERE status = ? AND id IN (SELECT session_id FROM session_answers WHERE question_id = ?)",
                  sessionstatus::completed, current.questionId);
        return c.changes();
    });
}

} // namespace orvane
