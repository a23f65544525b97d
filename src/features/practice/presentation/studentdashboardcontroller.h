#pragma once

#include "app/models/livelistmodel.h"
#include "core/database/livequery.h"
#include "core/database/tables.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class CurrentStudentNotifier;
class Notices;
class PracticeRepository;
class Router;

// The signed-in student's home: greeting, unfinished papers (resume or discard) and the
// graded history, all drawn from the live session list.
class StudentDashboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY changed)
    Q_PROPERTY(QString profileLine READ profileLine NOTIFY changed)
    // The session lists: loading, the error line, or the two lists.
    Q_PROPERTY(bool sessionsLoading READ sessionsLoading NOTIFY changed)
    Q_PROPERTY(QString sessionsError READ sessionsError NOTIFY changed)
    // Rows {sessionId, title, subtitle}, most recently updated first.
    Q_PROPERTY(orvane::LiveListModel *unfinished READ unfinished CONSTANT)
    // Rows {sessionId, title, subtitle, gradeCode, gradeColor, gradeBackground}, most recently
    // updated first.
    Q_PROPERTY(orvane::LiveListModel *completed READ completed CONSTANT)

public:
    explicit StudentDashboardController(QObject *parent = nullptr);
    using Sessions = std::shared_ptr<db::LiveQuery<QList<db::ExamSession>>>;
    struct Services {
        PracticeRepository &repository;
        CurrentStudentNotifier &student;
        // The live sessions of one student.
        std::function<Sessions(const QString &studentId)> sessionsOf;
        Router &router;
        Notices &notices;
    };
    StudentDashboardController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString avatarLetter() const;
    [[nodiscard]] QString welcomeText() const;
    [[nodiscard]] QString profileLine() const;
    [[nodiscard]] bool sessionsLoading() const;
    [[nodiscard]] QString sessionsError() const;
    [[nodiscard]] LiveListModel *unfinished() const { return m_unfinished; }
    [[nodiscard]] LiveListModel *completed() const { return m_completed; }

    // The subtitle of an unfinished paper and of a graded one.
    [[nodiscard]] static QString unfinishedSubtitle(const db::ExamSession &session);
    [[nodiscard]] static QString completedSubtitle(const db::ExamSession &session);

    Q_INVOKABLE void goHome();
    Q_INVOKABLE void newPractice();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void guestPractice();
    Q_INVOKABLE void resume(const QString &sessionId);
    Q_INVOKABLE void review(const QString &sessionId);
    // Deletes an unfinished session at once; the notice that follows offers "Undo", which
    // puts the session and its answers back as they were.
    Q_INVOKABLE void discard(const QString &sessionId);

    static inline const QString discardedNotice = QStringLiteral("Session discarded.");
    static inline const QString restoreFailedNotice =
        QStringLiteral("The session could not be restored. It stays discarded.");

signals:
    void changed();

private:
    void followStudent();
    // Brings both lists to the live session list; they keep their rows while it reloads.
    void refreshLists();
    [[nodiscard]] QList<db::ExamSession> sessionsWithStatus(const QString &status) const;

    Services m_services;
    Sessions m_sessions;
    LiveListModel *m_unfinished;
    LiveListModel *m_completed;
};

} // namespace orvane
