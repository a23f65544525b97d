#pragma once

#include "examcontroller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class ExamControllerHolder;

// A screen's use of the shared controller of one session: the exam screen declares one with
// the route's session id, and the controller lives as long as some handle holds it.
class ExamControllerHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY controllerChanged)
    Q_PROPERTY(orvane::ExamController *controller READ controller NOTIFY controllerChanged)

public:
    explicit ExamControllerHandle(QObject *parent = nullptr);
    // For tests: a handle on a given holder instead of the app-wide one.
    explicit ExamControllerHandle(ExamControllerHolder *holder, QObject *parent = nullptr);
    ~ExamControllerHandle() override;

    [[nodiscard]] QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &sessionId);
    [[nodiscard]] ExamController *controller() const { return m_controller; }

signals:
    void controllerChanged();

private:
    void releaseCurrent();

    QPointer<ExamControllerHolder> m_holder;
    QString m_sessionId;
    ExamController *m_controller = nullptr;
};

} // namespace orvane
