/*
 * Feeds the practice setup with live lists and creates, deletes, discards and restores exam
 * sessions. Creating one reads a small record per candidate question, lets drawPositions choose
 * and order them, then writes the session and its answer rows in one transaction. The draw sees
 * only positions and keys, so selectQuestionsForSession can run the same draw over questions in
 * memory. discardSession returns the rows it removes, in the form restoreSession needs to write
 * them back.
 */
#include "practicerepository.h"

#include "core/database/passagekeys.h"
#include "core/database/usererror.h"
#include "sessionstatus.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <tuple>
#include <vector>

namespace orvane {

namespace {

// Gives the caller an already finished future that holds the UserError, so a refusal does not
// leave the call as a direct exception.
template <class T> QFuture<T> refuse(const QString &message)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(UserError(message)));
}

// The paper order as positions into n questions (ordered by order index). bankOf(i) is any
// hashable key of question i's bank; passageOf(i) is nothing when question i has no passage,
// else a hashable key equal for exactly the questions of its bank sharing that passage.
template <class BankOf, class PassageOf>
std::vector<qsizetype> drawPositions(qsizetype n, BankOf bankOf, PassageOf passageOf, bool spread, int count,
                                     bool shuffle, UniformRandom &random)
{
    // A count of 0, or one that is not below n, keeps every question: with n = 50, a count of 40
    // trims and 50 does not.
    const bool trim = count > 0 && count < n;
    std::vector<qsizetype> paper;
    // Unshuffled papers are simply the leading positions: spread has no effect here, the random
    // generator is not used, and the cut at count takes no notice of passage groups.
    if (!shuffle) {
        paper.resize(size_t(trim ? count : n));
        for (size_t i = 0; i < paper.size(); ++i) paper[i] = qsizetype(i);
        return paper;
    }

    // Units: a single question or a whole passage group of one bank, numbered as they appear.
    using BankKey = std::decay_t<decltype(bankOf(0))>;
    // The stored value is the bank's index into both bankUnits and bankPassages, which therefore
    // have to grow together.
    QHash<BankKey, qsizetype> bankPosition; // banks in order of first appearance
    std::vector<std::vector<qsizetype>> bankUnits;
    using PassageKey = typename std::decay_t<decltype(passageOf(0))>::value_type;
    // One map per bank, so the same passage key in two banks makes two units and a group never
    // crosses banks.
    std::vector<QHash<PassageKey, qsizetype>> bankPassages; // passage -> its unit, per bank
    std::vector<qsizetype> unitOf(static_cast<size_t>(n));
    qsizetype units = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto bankIt = bankPosition.constFind(bankOf(i));
        qsizetype bank = 0;
        if (bankIt == bankPosition.cend()) {
            bank = qsizetype(bankUnits.size());
            bankPosition.insert(bankOf(i), bank);
            bankUnits.emplace_back();
            bankPassages.emplace_back();
        } else {
            bank = *bankIt;
        }
        // Example: questions 0 to 2 are from bank A with passages p, none, p, and question 3 is
        // from bank B with p. They get units 0, 1, 0 and 2, so bankUnits becomes {0, 1} and {2}.
        if (const auto passage = passageOf(i)) {
            const auto known = bankPassages[size_t(bank)].constFind(*passage);
            if (known != bankPassages[size_t(bank)].cend()) {
                unitOf[size_t(i)] = *known;
                // The unit is already in its bank's list; adding it again would put the whole
                // group on the paper twice.
                continue;
            }
            bankPassages[size_t(bank)].insert(*passage, units);
        }
        bankUnits[size_t(bank)].push_back(units);
        unitOf[size_t(i)] = units++;
    }
    // Each unit's questions, in order index order.
    std::vector<qsizetype> unitStart(size_t(units) + 1, 0);
    // A counting sort. The counts are kept one slot to the right, so the running sum turns them
    // into start offsets: units 0, 1, 0, 2 give {0, 2, 1, 1} and then {0, 2, 3, 4}. Unit u owns
    // the slots from unitStart[u] up to unitStart[u + 1].
    for (qsizetype u : unitOf) ++unitStart[size_t(u) + 1];
    for (size_t u = 1; u < unitStart.size(); ++u) unitStart[u] += unitStart[u - 1];
    std::vector<qsizetype> members(static_cast<size_t>(n));
    // The next free slot of each unit. It is a copy because unitStart must stay intact for
    // unitSize below. In the example members becomes {0, 2, 1, 3}.
    std::vector<qsizetype> filled(unitStart.begin(), unitStart.end() - 1);
    for (qsizetype i = 0; i < n; ++i) members[size_t(filled[size_t(unitOf[size_t(i)])]++)] = i;

    std::vector<qsizetype> ordered;
    ordered.reserve(size_t(units));
    // With a single bank there is nothing to interleave, so even a spread draw takes the plain
    // shuffle.
    if (spread && bankUnits.size() >= 2) {
        // The first shuffle decides which units of a bank come early, the second which bank leads
        // each round.
        for (auto &list : bankUnits) shuffleInPlace(list, random);
        shuffleInPlace(bankUnits, random);
        // Round-robin over the shuffled banks, so years interleave while they last.
        for (size_t round = 0;; ++round) {
            bool took = false;
            for (const auto &list : bankUnits) {
                // A bank that has run out is passed over while the others go on: lists {0, 1} and
                // {2} give 0, 2, 1, and the third round takes nothing and ends the loop.
                if (round >= list.size()) continue;
                ordered.push_back(list[round]);
                took = true;
            }
            if (!took) break;
        }
    } else {
        for (const auto &list : bankUnits) ordered.insert(ordered.end(), list.begin(), list.end());
        shuffleInPlace(ordered, random);
    }

    const auto unitSize = [&](qsizetype u) { return unitStart[size_t(u) + 1] - unitStart[size_t(u)]; };
    const auto addUnit = [&](qsizetype u, qsizetype limit) {
        // The members are added in their original order, so a passage group stays together and
        // unshuffled; a limit of 0 adds nothing.
        for (qsizetype k = 0; k < std::min(unitSize(u), limit); ++k)
            paper.push_back(members[size_t(unitStart[size_t(u)] + k)]);
    };
    if (!trim) {
        paper.reserve(size_t(n));
        for (qsizetype u : ordered) addUnit(u, n);
        return paper;
    }
    paper.reserve(size_t(count));
    std::vector<qsizetype> setAside;
    // Whole units go in while they fit, and one that is too large is put aside so that smaller
    // ones behind it can still fill the gap. With count 5 and unit sizes 3, 4, 1, 1, the 4 is set
    // aside and the others make exactly 5.
    for (qsizetype u : ordered) {
        const qsizetype room = count - qsizetype(paper.size());
        if (room <= 0) break;
        if (unitSize(u) <= room)
            addUnit(u, room);
        else
            setAside.push_back(u);
    }
    // Only here is a passage group cut, and only to fill the paper exactly.
    for (qsizetype u : setAside) addUnit(u, count - qsizetype(paper.size()));
    return paper;
}

// What the draw needs of each candidate, all held by one index: the question rows (and their
// passages) of twenty large banks are never read to keep sixty of them.
struct DrawCandidate {
    int orderIndex;
    int bankPosition; // in the chosen list
    // Lets createExamSession look up the question's id when it writes the answer row, so the id is
    // not read for every candidate.
    qint64 rowId;
    qint64 passageKey; // 0: no passage
};

std::vector<DrawCandidate> readDrawCandidates(db::Connection &c, const QString &bankIdsJson)
{
    std::vector<DrawCandidate> candidates;
    bool unkeyed = false;
    // A second read happens only when the first one met a question without a key; it picks up the
    // keys filled in between.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // GROUP BY makes a bank that was chosen twice count once, at its first place: ["a", "b",
        // "a"] gives a 0 and b 1. INDEXED BY makes SQLite reject the statement if that index is
        // gone or cannot be used, so a schema change to it must be matched here.
        auto st = c.prepare("SELECT q.rowid, q.order_index, chosen.position, q.passage_key "
                            "FROM (SELECT value AS bank_id, MIN(key) AS position FROM json_each(?) GROUP BY value) "
                            "chosen JOIN questions q INDEXED BY idx_questions_draw ON q.bank_id = chosen.bank_id");
        st.bind(1, bankIdsJson);
        // Without this the second read would add every candidate again.
        candidates.clear();
        unkeyed = false;
        while (st.step()) {
            unkeyed = unkeyed || st.isNull(3);
            candidates.push_back({st.get<int>(1), st.get<int>(2), st.get<qint64>(0), st.get<qint64>(3)});
        }
        if (!unkeyed) break;
        // Questions written without keys (by hand, or by an older version): key their banks once.
        auto banks = c.prepare("SELECT DISTINCT value FROM json_each(?)");
        banks.bind(1, bankIdsJson);
        // The ids are collected first, so fill does not run while this statement is still being
        // stepped.
        QStringList bankIds;
        while (banks.step()) bankIds << banks.get<QString>(0);
        for (const QString &bankId : bankIds) db::passagekeys::fill(c, bankId);
    }
    // Order index first; questions of different banks with the same index follow the chosen order.
    std::sort(candidates.begin(), candidates.end(), [](const auto &a, const auto &b) {
        // The row id settles the remaining ties. The order is then fully determined, and the same
        // random sequence draws the same paper from the same rows.
        return std::tie(a.orderIndex, a.bankPosition, a.rowId) < std::tie(b.orderIndex, b.bankPosition, b.rowId);
    });
    return candidates;
}

} // namespace

db::LiveQuery<QList<db::ExamLevel>> *PracticeRepository::watchEnabledExamLevels(QObject *parent)
{
    return m_database.watch<QList<db::ExamLevel>>(
        [](db::Connection &c) {
            return db::tables::examLevels.select(c, "WHERE is_enabled = 1 ORDER BY sort_order ASC");
        },
        parent);
}

db::LiveQuery<QList<db::Subject>> *PracticeRepository::watchActiveSubjects(const QString &examLevelId,
                                                                             QObject *parent)
{
    // The level id is captured by value because the query object outlives this call.
    return m_database.watch<QList<db::Subject>>(
        [examLevelId](db::Connection &c) {
            return db::tables::subjects.select(
                c, "WHERE exam_level_id = ? AND is_active = 1 ORDER BY is_core DESC, name ASC", examLevelId);
        },
        parent);
}

db::LiveQuery<QList<db::QuestionBank>> *PracticeRepository::watchBanksByExamLevel(const QString &examLevelId,
                                                                                    QObject *parent)
{
    return m_database.watch<QList<db::QuestionBank>>(
        [examLevelId](db::Connection &c) {
            // The row id puts the later row first when year and import time are equal, so such
            // banks do not change places between reads.
            return db::tables::questionBanks.select(
                c, "WHERE exam_level_id = ? AND is_archived = 0 ORDER BY year DESC, imported_at DESC, rowid DESC",
                examLevelId);
        },
        parent);
}

db::LiveQuery<qint64> *PracticeRepository::watchTotalImportedQuestionsCount(QObject *parent)
{
    return m_database.watch<qint64>(
        [](db::Connection &c) {
            // Adds up the counts stored with the banks instead of counting questions. SUM over no
            // rows is null, which COALESCE turns into 0.
            return c.scalar<qint64>("SELECT COALESCE(SUM(question_count), 0) FROM question_banks "
                                    "WHERE is_archived = 0")
                .value_or(0);
        },
        parent);
}

db::LiveQuery<QList<db::ExamSession>> *PracticeRepository::watchSessionsForStudent(const QString &studentId,
                                                                                     QObject *parent)
{
    return m_database.watch<QList<db::ExamSession>>(
        [studentId](db::Connection &c) {
            return db::tables::examSessions.select(c, "WHERE student_id = ? ORDER BY updated_at DESC, rowid DESC",
                                                   studentId);
        },
        parent);
}

QList<SubjectAvailability> PracticeRepository::combineSubjectsAndBanks(const QList<db::Subject> &subjects,
                                                                       const QList<db::QuestionBank> &banks)
{
    QHash<QString, QList<db::QuestionBank>> bySubject;
    // Each list keeps the order in which the banks came in. Banks whose subject is not in subjects
    // are grouped too but reach no entry.
    for (const db::QuestionBank &bank : banks) bySubject[bank.subjectId].append(bank);

    QList<SubjectAvailability> result;
    result.reserve(subjects.size());
    for (const db::Subject &subject : subjects) {
        // A subject without banks gets an empty list and a total of 0, so it stays in the result.
        SubjectAvailability entry{subject, bySubject.value(subject.id), 0};
        for (const db::QuestionBank &bank : entry.banks) entry.totalQuestions += bank.questionCount;
        result.append(std::move(entry));
    }
    // Subjects with questions come first, then core subjects, then by name. Names are compared by
    // code unit, so "Zoology" comes before "art"; full ties keep the incoming order.
    std::stable_sort(result.begin(), result.end(), [](const SubjectAvailability &a, const SubjectAvailability &b) {
        if (a.hasQuestions() != b.hasQuestions()) return a.hasQuestions();
        if (a.subject.isCore != b.subject.isCore) return a.subject.isCore;
        return a.subject.name < b.subject.name; // QString compares UTF-16 code units
    });
    return result;
}

// The questions must already be in paper order, since the draw treats their positions as that
// order and does not sort them.
QList<db::Question> PracticeRepository::selectQuestionsForSession(const QList<db::Question> &questions, bool spread,
                                                                  int count, bool shuffle, UniformRandom &random)
{
    const std::vector<qsizetype> order = drawPositions(
        questions.size(), [&](qsizetype i) -> const QString & { return questions[i].bankId; },
        [&](qsizetype i) {
            // White space around a passage does not make it another passage.
            const std::optional<QString> &passage = questions[i].passage;
            // A blank passage counts as none; otherwise all such questions of a bank would be tied
            // together as one group.
            const QString trimmed = passage ? passage->trimmed() : QString();
            return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        },
        spread, count, shuffle, random);
    QList<db::Question> paper;
    paper.reserve(qsizetype(order.size()));
    for (qsizetype i : order) paper.append(questions[i]);
    return paper;
}

QFuture<QString> PracticeRepository::createExamSession(const ExamSessionRequest &request)
{
    if (request.bankIds.isEmpty()) return refuse<QString>(QStringLiteral("Select at least one question bank year."));

    // Read once, so that the start, the last update and the deadline all rest on the same moment.
    const QDateTime now = m_clock.now();
    const QString bankIdsJson =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(request.bankIds)).toJson(QJsonDocument::Compact));
    // Captured by reference below, so the generator must live until the transaction has run. The
    // request and the JSON text are copied into it.
    UniformRandom &random = m_random;
    return m_database.transaction([request, now, bankIdsJson, &random](db::Connection &c) {
        const std::vector<DrawCandidate> entries = readDrawCandidates(c, bankIdsJson);
        // The banks may be empty or gone; stopping here keeps a session without questions from
        // being written.
        if (entries.empty()) throw UserError(QStringLiteral("No questions found in the selected question banks."));

        // Two chosen banks are enough to interleave, even when mixYears is not set.
        const bool spread = request.mixYears || request.bankIds.size() >= 2;
        const std::vector<qsizetype> paper = drawPositions(
            qsizetype(entries.size()), [&](qsizetype i) { return entries[size_t(i)].bankPosition; },
            [&](qsizetype i) {
                const qint64 key = entries[size_t(i)].passageKey;
                return key == 0 ? std::nullopt : std::optional<qint64>(key);
            },
            spread, request.questionCount, request.shuffle, random);

        const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const bool timed = request.mode == PracticeMode::timedExam;
        // Minutes are held within 1 to 300 before the conversion: 0 becomes 60 seconds and 500
        // becomes 18000. Study papers store 0.
        const int durationSeconds = timed ? std::clamp(request.durationMinutes, 1, 300) * 60 : 0;
        // A name of only white space is stored as no name.
        const QString guestName = request.guestName.value_or(QString()).trimmed();

        db::ExamSessionsCompanion session;
        session.id = sessionId;
        session.studentId = request.studentId;
        session.guestName = guestName.isEmpty() ? std::nullopt : std::optional<QString>(guestName);
        session.examLevelId = request.examLevelId;
        session.subjectId = request.subjectId;
        session.subjectName = request.subjectName;
        session.bankIdsJson = bankIdsJson;
        session.yearLabel = request.yearLabel;
        session.examLook = request.look.id();
        session.practiceMode = request.mode.id();
        // A timed paper stores false even when the request asks for instant feedback.
        session.instantFeedback = !timed && request.instantFeedback;
        session.status = sessionstatus::inProgress;
        // The size of the paper drawn, not the number asked for: a request for 60 from banks
        // holding 45 stores 45.
        session.totalQuestions = int(paper.size());
        session.answeredCount = 0;
        session.correctCount = 0;
        session.durationSeconds = durationSeconds;
        session.remainingSeconds = durationSeconds;
        session.elapsedSeconds = 0;
        session.currentIndex = 0;
        session.startedAt = now;
        session.updatedAt = now;
        // A fixed point in time, separate from the remaining seconds stored above; study papers
        // have none.
        session.deadlineAt = timed ? std::optional<QDateTime>(now.addSecs(durationSeconds)) : std::nullopt;
        session.completedAt = std::optional<QDateTime>();
        db::tables::examSessions.insert(c, session);

        // order_index is the place on this paper, not the question's place in its bank. If the
        // draw gives candidates 7 and 2, they are stored with 0 and 1.
        for (size_t i = 0; i < paper.size(); ++i)
            c.execute("INSERT INTO session_answers (session_id, question_id, order_index) "
                      "SELECT ?, id, ? FROM questions WHERE rowid = ?",
                      sessionId, int(i), entries[size_t(paper[i])].rowId);
        return sessionId;
    });
}

// Keeps no copy for restoreSession, unlike discardSession. An id that matches no row deletes
// nothing and is not an error.
QFuture<void> PracticeRepository::deleteSession(const QString &sessionId)
{
    return m_database.run(
        [sessionId](db::Connection &c) { c.execute("DELETE FROM exam_sessions WHERE id = ?", sessionId); });
}

QFuture<std::optional<PracticeRepository::DiscardedSession>>
PracticeRepository::discardSession(const QString &sessionId)
{
    // Reading and deleting share one transaction, so the returned copy is exactly what was
    // removed.
    return m_database.transaction([sessionId](db::Connection &c) -> std::optional<DiscardedSession> {
        const QList<db::ExamSession> sessions = db::tables::examSessions.select(c, "WHERE id = ?", sessionId);
        // An unknown session gives an empty result rather than an error, and nothing is deleted.
        if (sessions.isEmpty()) return std::nullopt;
        DiscardedSession discarded{sessions.first(),
                                   db::tables::sessionAnswers.select(c, "WHERE session_id = ? ORDER BY id", sessionId)};
        // The answers go before their session, and restoreSession inserts in the reverse order, so
        // no answer row is ever left without its session on the way.
        c.execute("DELETE FROM session_answers WHERE session_id = ?", sessionId);
        c.execute("DELETE FROM exam_sessions WHERE id = ?", sessionId);
        return discarded;
    });
}

namespace {
// Every column of a stored row, for writing it back as it was.
db::ExamSessionsCompanion wholeRow(const db::ExamSession &row)
{
    db::ExamSessionsCompanion out;
// The column list applies this macro to each of its columns, so a column added to the list is
// copied without a change here. The answer overload below uses the same macro, which is why it is
// undefined only after that.
#define ORVANE_COPY_FIELD(type, field, column, required) out.field = row.field;
    ORVANE_EXAM_SESSIONS_COLUMNS(ORVANE_COPY_FIELD)
    return out;
}
db::SessionAnswersCompanion wholeRow(const db::SessionAnswer &row)
{
    db::SessionAnswersCompanion out;
    ORVANE_SESSION_ANSWERS_COLUMNS(ORVANE_COPY_FIELD)
#undef ORVANE_COPY_FIELD
    return out;
}
} // namespace

QFuture<void> PracticeRepository::restoreSession(const DiscardedSession &discarded)
{
    // One transaction for all rows, so a failed insert does not leave a session with part of its
    // answers. The copy is captured by value because the work may run after the caller's object is
    // gone.
    return m_database.transaction([discarded](db::Connection &c) {
        db::tables::examSessions.insert(c, wholeRow(discarded.session));
        for (const db::SessionAnswer &answer : discarded.answers)
            db::tables::sessionAnswers.insert(c, wholeRow(answer));
    });
}

} // namespace orvane
