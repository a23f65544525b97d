#pragma once

#include "core/database/livequery.h"
#include "core/database/tables.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AppContext;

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
    // Maps with id, title and subtitle.
    Q_PROPERTY(QVariantList unfinished READ unfinished NOTIFY changed)
    // Maps with id, title, subtitle, gradeCode, gradeColor and gradeBackground.
    Q_PROPERTY(QVariantList completed READ completed NOTIFY changed)
    // The discard confirmation: open while a session waits for the answer.
    Q_PROPERTY(bool discardPending READ discardPending NOTIFY changed)
    Q_PROPERTY(QString discardText READ discardText NOTIFY changed)

public:
    explicit StudentDashboardController(QObject *parent = nullptr);
    // For tests: a controller on a given context instead of the app-wide one.
    explicit StudentDashboardController(AppContext *context, QObject *parent = nullptr);

    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString avatarLetter() const;
    [[nodiscard]] QString welcomeText() const;
    [[nodiscard]] QString profileLine() const;
    [[nodiscard]] bool sessionsLoading() const;
    [[nodiscard]] QString sessionsError() const;
    [[nodiscard]] QVariantList unfinished() const;
    [[nodiscard]] QVariantList completed() const;
    [[nodiscard]] bool discardPending() const { return !m_discardId.isEmpty(); }
    [[nodiscard]] QString discardText() const;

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
    // Discarding asks first: requestDiscard opens the confirmation, confirmDiscard deletes.
    Q_INVOKABLE void requestDiscard(const QString &sessionId);
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void cancelDiscard();

signals:
    void changed();

private:
    void followStudent();
    [[nodiscard]] QList<db::ExamSession> sessionsWithStatus(const QString &status) const;

    AppContext *m_context;
    QPointer<db::LiveQuery<QList<db::ExamSession>>> m_sessions;
    QString m_discardId;
};

} // namespace orvane
