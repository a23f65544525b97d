#include "practicerepository.h"

#include "core/database/usererror.h"
#include "sessionstatus.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace orvane {

namespace {

template <class T> QFuture<T> refuse(const QString &message)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(UserError(message)));
}

// Only the columns the draw and the answer rows need: reading whole questions of twenty
// large banks to keep sixty of them would be most of the cost of starting a paper.
QList<db::Question> readDrawCandidates(db::Connection &c, const QString &bankIdsJson)
{
    auto st = c.prepare("SELECT q.id, q.bank_id, q.order_index, q.passage FROM questions q "
                        "JOIN (SELECT value AS bank_id, MIN(key) AS position FROM json_each(?) GROUP BY value) "
                        "chosen ON chosen.bank_id = q.bank_id "
                        "ORDER BY q.order_index, chosen.position, q.rowid");
    st.bind(1, bankIdsJson);
    QList<db::Question> questions;
    while (st.step()) {
        db::Question q;
        q.id = st.get<QString>(0);
        q.bankId = st.get<QString>(1);
        q.orderIndex = st.get<int>(2);
        q.passage = st.get<std::optional<QString>>(3);
        questions.append(std::move(q));
    }
    return questions;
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
    for (const db::QuestionBank &bank : banks) bySubject[bank.subjectId].append(bank);

    QList<SubjectAvailability> result;
    result.reserve(subjects.size());
    for (const db::Subject &subject : subjects) {
        SubjectAvailability entry{subject, bySubject.value(subject.id), 0};
        for (const db::QuestionBank &bank : entry.banks) entry.totalQuestions += bank.questionCount;
        result.append(std::move(entry));
    }
    std::stable_sort(result.begin(), result.end(), [](const SubjectAvailability &a, const SubjectAvailability &b) {
        if (a.hasQuestions() != b.hasQuestions()) return a.hasQuestions();
        if (a.subject.isCore != b.subject.isCore) return a.subject.isCore;
        return a.subject.name < b.subject.name; // QString compares UTF-16 code units
    });
    return result;
}

QList<db::Question> PracticeRepository::selectQuestionsForSession(const QList<db::Question> &questions, bool spread,
                                                                  int count, bool shuffle, UniformRandom &random)
{
    const bool trim = count > 0 && count < questions.size();
    if (!shuffle) return trim ? questions.first(count) : questions;

    // A unit is a single question or a whole passage group: positions into questions.
    using Unit = QList<qsizetype>;
    struct BankUnits {
        QList<Unit> units;
        QHash<QString, qsizetype> passageUnit; // passage text -> its unit in this bank
    };
    QList<BankUnits> banks; // in order of first appearance
    QHash<QString, qsizetype> bankPosition;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const db::Question &question = questions[i];
        auto bankIt = bankPosition.constFind(question.bankId);
        if (bankIt == bankPosition.cend()) {
            bankIt = bankPosition.insert(question.bankId, banks.size());
            banks.append(BankUnits{});
        }
        BankUnits &bank = banks[*bankIt];
        const QString passage = question.passage.value_or(QString()).trimmed();
        if (passage.isEmpty()) {
            bank.units.append(Unit{i});
            continue;
        }
        const auto unitIt = bank.passageUnit.constFind(passage);
        if (unitIt == bank.passageUnit.cend()) {
            bank.passageUnit.insert(passage, bank.units.size());
            bank.units.append(Unit{i});
        } else {
            bank.units[*unitIt].append(i);
        }
    }

    QList<Unit> ordered;
    ordered.reserve(questions.size());
    if (spread && banks.size() >= 2) {
        for (BankUnits &bank : banks) shuffleInPlace(bank.units, random);
        shuffleInPlace(banks, random);
        // Round-robin over the shuffled banks, so years interleave while they last.
        for (qsizetype round = 0;; ++round) {
            bool took = false;
            for (const BankUnits &bank : banks) {
                if (round >= bank.units.size()) continue;
                ordered.append(bank.units[round]);
                took = true;
            }
            if (!took) break;
        }
    } else {
        for (const BankUnits &bank : banks) ordered.append(bank.units);
        shuffleInPlace(ordered, random);
    }

    QList<db::Question> paper;
    if (!trim) {
        paper.reserve(questions.size());
        for (const Unit &unit : ordered)
            for (qsizetype i : unit) paper.append(questions[i]);
        return paper;
    }
    paper.reserve(count);
    QList<const Unit *> setAside;
    for (const Unit &unit : ordered) {
        if (paper.size() >= count) break;
        if (unit.size() <= count - paper.size()) {
            for (qsizetype i : unit) paper.append(questions[i]);
        } else {
            setAside.append(&unit);
        }
    }
    // Only here is a passage group cut, and only to fill the paper exactly.
    for (const Unit *unit : setAside) {
        for (qsizetype i : *unit) {
            if (paper.size() >= count) return paper;
            paper.append(questions[i]);
        }
    }
    return paper;
}

QFuture<QString> PracticeRepository::createExamSession(const ExamSessionRequest &request)
{
    if (request.bankIds.isEmpty()) return refuse<QString>(QStringLiteral("Select at least one question bank year."));

    const QDateTime now = m_clock.now();
    const QString bankIdsJson =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(request.bankIds)).toJson(QJsonDocument::Compact));
    UniformRandom &random = m_random;
    return m_database.transaction([request, now, bankIdsJson, &random](db::Connection &c) {
        const QList<db::Question> candidates = readDrawCandidates(c, bankIdsJson);
        if (candidates.isEmpty()) throw UserError(QStringLiteral("No questions found in the selected question banks."));

        const bool spread = request.mixYears || request.bankIds.size() >= 2;
        const QList<db::Question> paper =
            selectQuestionsForSession(candidates, spread, request.questionCount, request.shuffle, random);

        const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const bool timed = request.mode == PracticeMode::timedExam;
        const int durationSeconds = timed ? std::clamp(request.durationMinutes, 1, 300) * 60 : 0;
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
        session.instantFeedback = !timed && request.instantFeedback;
        session.status = sessionstatus::inProgress;
        session.totalQuestions = int(paper.size());
        session.answeredCount = 0;
        session.correctCount = 0;
        session.durationSeconds = durationSeconds;
        session.remainingSeconds = durationSeconds;
        session.elapsedSeconds = 0;
        session.currentIndex = 0;
        session.startedAt = now;
        session.updatedAt = now;
        session.deadlineAt = timed ? std::optional<QDateTime>(now.addSecs(durationSeconds)) : std::nullopt;
        session.completedAt = std::optional<QDateTime>();
        db::tables::examSessions.insert(c, session);

        for (qsizetype i = 0; i < paper.size(); ++i)
            c.execute("INSERT INTO session_answers (session_id, question_id, order_index) VALUES (?, ?, ?)",
                      sessionId, paper[i].id, int(i));
        return sessionId;
    });
}

QFuture<void> PracticeRepository::deleteSession(const QString &sessionId)
{
    return m_database.run(
        [sessionId](db::Connection &c) { c.execute("DELETE FROM exam_sessions WHERE id = ?", sessionId); });
}

} // namespace orvane
