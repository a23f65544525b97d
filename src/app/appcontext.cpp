/*
 * Builds the app-wide objects of one run in dependency order and hands out the current instance to
 * C++ and QML. The repositories work on the one database and clock held here, and the shared lists
 * get factories that start a repository query for a given owner. The admin PIN provider and the
 * exam controller holder are made on first request. Destruction deletes the child objects while
 * the database still exists.
 */
#include "appcontext.h"

namespace orvane {

namespace {
AppContext *s_instance = nullptr;
}

// The database must not be null, as it is dereferenced at once; a null clock is replaced by the
// system clock. Members are initialised in the order the header declares them, so the database,
// clock and repositories have to stay above whatever takes them by reference.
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
      m_settings(new SettingsProviders(*m_database, this)),
      m_accessibility(new AccessibilitySettings(*m_settings, m_adminRepository, m_notices, this)),
      m_totalQuestions(this, [this](int, QObject *owner) {
          return m_practiceRepository.watchTotalImportedQuestionsCount(owner);
      }),
      m_enabledExamLevels(this,
                          [this](int, QObject *owner) { return m_practiceRepository.watchEnabledExamLevels(owner); }),
      m_subjectAvailability(this,
                            [this](const QString &level, QObject *owner) {
                                // Two queries for the same level feed one provider, and the
                                // provider is what gets the owner.
                                return new SubjectAvailabilityProvider(
                                    m_practiceRepository.watchActiveSubjects(level),
                                    m_practiceRepository.watchBanksByExamLevel(level), owner);
                            }),
      m_studentSessions(this,
                        [this](const QString &student, QObject *owner) {
                            return m_practiceRepository.watchSessionsForStudent(student, owner);
                        }),
      m_questionBanks(this, [this](int, QObject *owner) { return m_adminRepository.watchQuestionBanks(owner); }),
      m_allSubjects(this, [this](int, QObject *owner) { return m_adminRepository.watchSubjects(owner); }),
      m_examLevels(this, [this](int, QObject *owner) { return m_adminRepository.watchExamLevels(owner); }),
      m_completedResults(this,
                         [this](int, QObject *owner) { return m_adminRepository.watchCompletedResults(owner); }),
      m_allStudents(this, [this](int, QObject *owner) { return m_adminRepository.watchAllStudents(owner); })
{
    // Set last, so instance() never hands out this context before its members are built.
    s_instance = this;
}

// Left to the QObject base, the children would be deleted only after the members, the database
// among them, were gone.
AppContext::~AppContext()
{
    // Live queries are children of this object; delete them before the database stops.
    qDeleteAll(findChildren<QObject *>(Qt::FindDirectChildrenOnly));
    // A context created later has already replaced the pointer and keeps it.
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

HasAdminPinProvider *AppContext::hasAdminPinProvider()
{
    if (!m_hasAdminPin)
        m_hasAdminPin = new HasAdminPinProvider([this] { return m_adminRepository.hasAdminPin(); }, this);
    // Runs on every request, not just the first.
    m_hasAdminPin->load();
    return m_hasAdminPin;
}

ExamControllerHolder *AppContext::examControllerProvider()
{
    // Being a child of the context, the holder is deleted in the destructor's sweep, before the
    // repository and clock it was given.
    if (!m_examControllers)
        m_examControllers = new ExamControllerHolder(m_examRepository, *m_clock, ExamController::Ticks::timer, this);
    return m_examControllers;
}

} // namespace orvane
