#pragma once

#include "app/accessibility/accessibilitysettings.h"
#include "app/accessibility/speech.h"
#include "app/router/router.h"
#include "core/database/appdatabase.h"
#include "core/database/settings.h"
#include "core/platform/notices.h"
#include "core/security/auththrottle.h"
#include "core/utils/clock.h"
#include "core/utils/sharedobjects.h"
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
    [[nodiscard]] AccessibilitySettings *accessibility() { return m_accessibility; }
    // The voice of the spoken time warnings; a test may put its own in before a screen uses it.
    [[nodiscard]] Speech *speech() { return m_speech.get(); }
    void setSpeech(std::unique_ptr<Speech> speech) { m_speech = std::move(speech); }

    // Live lists shared by the screens that show them: each query runs while someone holds
    // it and stops when the last holder lets go (keyed ones once per key).
    template <class T> using Shared = std::shared_ptr<db::LiveQuery<T>>;
    // Total of questions in banks that are not archived.
    Shared<qint64> totalImportedQuestions() { return m_totalQuestions.acquire(); }
    Shared<QList<db::ExamLevel>> enabledExamLevels() { return m_enabledExamLevels.acquire(); }
    std::shared_ptr<SubjectAvailabilityProvider> subjectAvailability(const QString &examLevelId)
    {
        return m_subjectAvailability.acquire(examLevelId);
    }
    Shared<QList<db::ExamSession>> studentSessions(const QString &studentId)
    {
        return m_studentSessions.acquire(studentId);
    }
    Shared<QList<BankSummary>> questionBanks() { return m_questionBanks.acquire(); }
    Shared<QList<db::Subject>> allSubjects() { return m_allSubjects.acquire(); }
    Shared<QList<db::ExamLevel>> examLevels() { return m_examLevels.acquire(); }
    // Completed papers, newest first.
    Shared<QList<SessionResultRow>> completedResults() { return m_completedResults.acquire(); }
    // Every student account by display name.
    Shared<QList<db::StudentUser>> allStudents() { return m_allStudents.acquire(); }

    // Whether an Admin PIN exists; read on first use, read again when invalidated.
    HasAdminPinProvider *hasAdminPinProvider();
    // One exam controller per session id, disposed when no screen uses it.
    ExamControllerHolder *examControllerProvider();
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
    AccessibilitySettings *m_accessibility;
    std::unique_ptr<Speech> m_speech = makeSystemSpeech();
    template <class T, class Key = int> using Queries = SharedObjects<db::LiveQuery<T>, Key>;
    Queries<qint64> m_totalQuestions;
    Queries<QList<db::ExamLevel>> m_enabledExamLevels;
    SharedObjects<SubjectAvailabilityProvider, QString> m_subjectAvailability;
    Queries<QList<db::ExamSession>, QString> m_studentSessions;
    Queries<QList<BankSummary>> m_questionBanks;
    Queries<QList<db::Subject>> m_allSubjects;
    Queries<QList<db::ExamLevel>> m_examLevels;
    Queries<QList<SessionResultRow>> m_completedResults;
    Queries<QList<db::StudentUser>> m_allStudents;
    HasAdminPinProvider *m_hasAdminPin = nullptr;
    ExamControllerHolder *m_examControllers = nullptr;
    ReviewReportProvider m_reviewReports{m_examRepository};
};

} // namespace orvane
