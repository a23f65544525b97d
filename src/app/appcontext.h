#pragma once

#include "app/router/router.h"
#include "core/database/appdatabase.h"
#include "core/database/settings.h"
#include "core/platform/notices.h"
#include "core/security/auththrottle.h"
#include "core/utils/clock.h"
#include "features/admin/data/adminrepository.h"
#include "features/admin/data/hasadminpinprovider.h"
#include "features/auth/data/adminunlockednotifier.h"
#include "features/auth/data/authrepository.h"
#include "features/auth/data/currentstudentnotifier.h"
#include "features/exam/data/examrepository.h"
#include "features/exam/presentation/examcontrollerholder.h"
#include "features/practice/data/practicerepository.h"
#include "features/practice/data/subjectavailabilityprovider.h"
#include "features/review/data/reviewreportprovider.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

namespace orvane {

// Everything app-wide for one run: the database and repositories, the session state, the
// live settings and totals, the router, notices and the clock. Created by start-up after
// seeding; QML reaches it as the AppContext singleton.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(orvane::CurrentStudentNotifier *currentStudent READ currentStudent CONSTANT)
    Q_PROPERTY(orvane::AdminUnlockedNotifier *adminUnlocked READ adminUnlocked CONSTANT)
    Q_PROPERTY(orvane::Router *router READ router CONSTANT)
    Q_PROPERTY(orvane::Notices *notices READ notices CONSTANT)
    Q_PROPERTY(orvane::SettingsProviders *settings READ settings CONSTANT)

public:
    AppContext(std::unique_ptr<db::AppDatabase> database, std::unique_ptr<Clock> clock = nullptr,
               QObject *parent = nullptr);
    ~AppContext() override;

    // The one instance of this run (set by the constructor).
    static AppContext *instance();
    static AppContext *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] db::AppDatabase &database() { return *m_database; }
    [[nodiscard]] const Clock &clock() const { return *m_clock; }
    [[nodiscard]] AdminRepository &adminRepository() { return m_adminRepository; }
    [[nodiscard]] PracticeRepository &practiceRepository() { return m_practiceRepository; }
    [[nodiscard]] ExamRepository &examRepository() { return m_examRepository; }
    [[nodiscard]] AuthRepository &authRepository() { return m_authRepository; }
    // Failed sign-in and PIN attempts of this run.
    [[nodiscard]] AuthThrottle &authThrottle() { return m_authThrottle; }

    [[nodiscard]] CurrentStudentNotifier *currentStudent() { return &m_currentStudent; }
    [[nodiscard]] AdminUnlockedNotifier *adminUnlocked() { return &m_adminUnlocked; }
    [[nodiscard]] Router *router() { return &m_router; }
    [[nodiscard]] Notices *notices() { return &m_notices; }
    [[nodiscard]] SettingsProviders *settings() { return m_settings; }

    // Live total of questions in banks that are not archived; created on first use.
    db::LiveQuery<qint64> *totalImportedQuestionsCountProvider();
    // Whether an Admin PIN exists; read on first use, read again when invalidated.
    HasAdminPinProvider *hasAdminPinProvider();
    // Practice catalogue holders, created on first use (keyed ones once per key).
    db::LiveQuery<QList<db::ExamLevel>> *enabledExamLevelsProvider();
    SubjectAvailabilityProvider *subjectAvailabilityProvider(const QString &examLevelId);
    db::LiveQuery<QList<db::ExamSession>> *studentSessionsProvider(const QString &studentId);
    // One exam controller per session id, disposed when no screen uses it.
    ExamControllerHolder *examControllerProvider();
    // Live catalogue lists for the console and the practice screens; created on first use.
    db::LiveQuery<QList<BankSummary>> *questionBanksStreamProvider();
    db::LiveQuery<QList<db::Subject>> *allSubjectsStreamProvider();
    db::LiveQuery<QList<db::ExamLevel>> *examLevelsStreamProvider();
    // Completed papers for the results tab, newest first; created on first use.
    db::LiveQuery<QList<SessionResultRow>> *completedResultsStreamProvider();
    // Every student account by display name; created on first use.
    db::LiveQuery<QList<db::StudentUser>> *allStudentsStreamProvider();
    // Review reports keyed by session id.
    [[nodiscard]] ReviewReportProvider &reviewReportProvider() { return m_reviewReports; }

private:
    std::unique_ptr<db::AppDatabase> m_database;
    std::unique_ptr<Clock> m_clock;
    AdminRepository m_adminRepository;
    PracticeRepository m_practiceRepository;
    ExamRepository m_examRepository;
    AuthRepository m_authRepository;
    CurrentStudentNotifier m_currentStudent;
    AdminUnlockedNotifier m_adminUnlocked;
    Router m_router;
    Notices m_notices;
    AuthThrottle m_authThrottle;
    SettingsProviders *m_settings;
    db::LiveQuery<qint64> *m_totalQuestions = nullptr;
    HasAdminPinProvider *m_hasAdminPin = nullptr;
    db::LiveQuery<QList<db::ExamLevel>> *m_enabledExamLevels = nullptr;
    QHash<QString, SubjectAvailabilityProvider *> m_subjectAvailability;
    QHash<QString, db::LiveQuery<QList<db::ExamSession>> *> m_studentSessions;
    ExamControllerHolder *m_examControllers = nullptr;
    db::LiveQuery<QList<BankSummary>> *m_questionBanks = nullptr;
    db::LiveQuery<QList<db::Subject>> *m_allSubjects = nullptr;
    db::LiveQuery<QList<db::ExamLevel>> *m_examLevels = nullptr;
    db::LiveQuery<QList<SessionResultRow>> *m_completedResults = nullptr;
    db::LiveQuery<QList<db::StudentUser>> *m_allStudents = nullptr;
    ReviewReportProvider m_reviewReports{m_examRepository};
};

} // namespace orvane
