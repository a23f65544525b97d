/*
 * Hands out one controller per session id and counts its users: acquire creates or reuses, release
 * counts down and retires the controller at zero, so each acquire needs one matching release.
 */
#include "examcontrollerholder.h"

namespace orvane {

ExamControllerHolder::ExamControllerHolder(ExamRepository &repository, const Clock &clock,
                                           ExamController::Ticks ticks, QObject *parent)
    : QObject(parent), m_repository(repository), m_clock(clock), m_ticks(ticks)
{
}

ExamController *ExamControllerHolder::acquire(const QString &sessionId)
{
    auto it = m_entries.find(sessionId);
    if (it != m_entries.end()) {
        ++it->users;
        return it->controller;
    }
    auto *controller = new ExamController(sessionId, m_repository, m_clock, m_ticks, this);
    m_entries.insert(sessionId, {controller, 1});
    controller->load();
    return controller;
}

void ExamControllerHolder::release(const QString &sessionId)
{
    auto it = m_entries.find(sessionId);
    // An unknown id is ignored. With two users the first release leaves 1 and stops here; the
    // second reaches 0 and goes on to dispose.
    if (it == m_entries.end() || --it->users > 0) return;
    ExamController *controller = it->controller;
    m_entries.erase(it);
    controller->dispose();
    controller->deleteLater(); // a binding may still read it during this event
}

ExamController *ExamControllerHolder::find(const QString &sessionId) const
{
    const auto it = m_entries.constFind(sessionId);
    return it == m_entries.cend() ? nullptr : it->controller;
}

} // namespace orvane
