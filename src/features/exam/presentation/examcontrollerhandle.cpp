/*
 * Ties one screen's session id to the controller shared through the holder: setting a new id
 * acquires that session's controller and gives up the old one, and destruction releases whatever
 * is still held.
 */
#include "examcontrollerhandle.h"

#include "app/appcontext.h"
#include "examcontrollerholder.h"

namespace orvane {

ExamControllerHandle::ExamControllerHandle(QObject *parent)
    : ExamControllerHandle(AppContext::instance() ? AppContext::instance()->examControllerProvider() : nullptr,
                           parent)
{
}

ExamControllerHandle::ExamControllerHandle(ExamControllerHolder *holder, QObject *parent)
    : QObject(parent), m_holder(holder)
{
}

ExamControllerHandle::~ExamControllerHandle()
{
    releaseCurrent();
}

void ExamControllerHandle::setSessionId(const QString &sessionId)
{
    if (sessionId == m_sessionId) return;
    ExamController *next = m_holder && !sessionId.isEmpty() ? m_holder->acquire(sessionId) : nullptr;
    // Must run before m_sessionId changes, because it releases under the id still stored there.
    releaseCurrent();
    m_sessionId = sessionId;
    m_controller = next;
    emit controllerChanged();
}

void ExamControllerHandle::releaseCurrent()
{
    if (m_controller && m_holder) m_holder->release(m_sessionId);
    m_controller = nullptr;
}

} // namespace orvane
