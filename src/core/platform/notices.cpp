/*
 * Holds one notice and its timer. Both show methods go through present(), which overwrites the
 * previous notice, and the timeout and the action both close it through dismiss().
 */
#include "notices.h"

namespace orvane {

Notices::Notices(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(durationMs);
    connect(&m_timer, &QTimer::timeout, this, &Notices::dismiss);
}

void Notices::show(const QString &text, const QString &actionText, std::function<void()> action)
{
    present(text, actionText, std::move(action), false);
}

void Notices::showPersistent(const QString &text, const QString &actionText, std::function<void()> action)
{
    present(text, actionText, std::move(action), true);
}

void Notices::present(const QString &text, const QString &actionText, std::function<void()> action,
                      bool persistent)
{
    m_text = text;
    m_actionText = actionText;
    m_action = std::move(action);
    m_persistent = persistent;
    m_visible = true;
    // Stopping keeps an earlier notice's timer from closing a persistent one; starting a running
    // timer begins the 4 seconds anew.
    if (persistent)
        m_timer.stop();
    else
        m_timer.start();
    emit changed();
}

void Notices::dismiss()
{
    m_timer.stop();
    if (!m_visible) return;
    m_visible = false;
    // Releases whatever the action captured; the text stays set.
    m_action = nullptr;
    emit changed();
}

void Notices::triggerAction()
{
    // Taken out first because dismiss() clears it, and run last so that a notice the action shows
    // is not closed at once.
    auto action = std::move(m_action);
    dismiss();
    if (action) action();
}

} // namespace orvane
