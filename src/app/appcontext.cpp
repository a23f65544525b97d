#include "appcontext.h"

namespace orvane {

namespace {
AppContext *s_instance = nullptr;
}

AppContext::AppContext(std::unique_ptr<db::AppDatabase> database, std::unique_ptr<Clock> clock,
                       QObject *parent)
    : QObject(parent),
      m_database(std::move(database)),
      m_clock(clock ? std::move(clock) : std::make_unique<SystemClock>()),
      m_adminRepository(*m_database, *m_clock),
      m_practiceRepository(*m_database, *m_clock),
      m_examRepository(*m_database, *m_clock),
      m_authRepository(*m_database, *m_clock),
      m_router(m_currentStudent, m_adminUnlocked),
      m_authThrottle(*m_clock),
      m_settings(new SettingsProviders(*m_database, this))
{
    s_instance = this;
}

AppContext::~AppContext()
{
    // Live queries are children of this object; delete them before the database stops.
    qDeleteAll(findChildren<QObject *>(Qt::FindDirectChildrenOnly));
    if (s_instance == this) s_instance = nullptr;
}

AppContext *AppContext::instance()
{
    return s_instance;
}

AppContext *AppContext::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

db::LiveQuery<qint64> *AppContext::totalImportedQuestionsCountProvider()
{
    if (!m_totalQuestions) m_totalQuestions = m_practiceRepository.watchTotalImportedQuestionsCount(this);
    return m_totalQuestions;
}

HasAdminPinProvider *AppContext::hasAdminPinProvider()
{
    if (!m_hasAdminPin)
        m_hasAdminPin = new HasAdminPinProvider([this] { return m_adminRepository.hasAdminPin(); }, this);
    m_hasAdminPin->load();
    return m_hasAdminPin;
}

db::LiveQuery<QList<db::ExamLevel>> *AppContext::enabledExamLevelsProvider()
{
    if (!m_enabledExamLevels) m_enabledExamLevels = m_practiceRepository.watchEnabledExamLevels(this);
    return m_enabledExamLevels;
}

SubjectAvailabilityProvider *AppContext::subjectAvailabilityProvider(const QString &examLevelId)
{
    SubjectAvailabilityProvider *&provider = m_subjectAvailability[examLevelId];
    if (!provider)
        provider = new SubjectAvailabilityProvider(m_practiceRepository.watchActiveSubjects(examLevelId),
                                                   m_practiceRepository.watchBanksByExamLevel(examLevelId), this);
    return provider;
}

db::LiveQuery<QList<db::ExamSession>> *AppContext::studentSessionsProvider(const QString &studentId)
{
    db::LiveQuery<QList<db::ExamSession>> *&sessions = m_studentSessions[studentId];
    if (!sessions) sessions = m_practiceRepository.watchSessionsForStudent(studentId, this);
    return sessions;
}

ExamControllerHolder *AppContext::examControllerProvider()
{
    if (!m_examControllers)
        m_examControllers = new ExamControllerHolder(m_examRepository, *m_clock, ExamController::Ticks::timer, this);
    return m_examControllers;
}

db::LiveQuery<QList<BankSummary>> *AppContext::questionBanksStreamProvider()
{
    if (!m_questionBanks) m_questionBanks = m_adminRepository.watchQuestionBanks(this);
    return m_questionBanks;
}

db::LiveQuery<QList<db::Subject>> *AppContext::allSubjectsStreamProvider()
{
    if (!m_allSubjects) m_allSubjects = m_adminRepository.watchSubjects(this);
    return m_allSubjects;
}

db::LiveQuery<QList<db::ExamLevel>> *AppContext::examLevelsStreamProvider()
{
    if (!m_examLevels) m_examLevels = m_adminRepository.watchExamLevels(this);
    return m_examLevels;
}

db::LiveQuery<QList<SessionResultRow>> *AppContext::completedResultsStreamProvider()
{
    if (!m_completedResults) m_completedResults = m_adminRepository.watchCompletedResults(this);
    return m_completedResults;
}

db::LiveQuery<QList<db::StudentUser>> *AppContext::allStudentsStreamProvider()
{
    if (!m_allStudents) m_allStudents = m_adminRepository.watchAllStudents(this);
    return m_allStudents;
}

} // namespace orvane
