#include "admindashboardcontroller.h"

#include "app/appcontext.h"

namespace orvane {

AdminDashboardController::AdminDashboardController(QObject *parent)
    : AdminDashboardController(AppContext::instance(), parent)
{
}

AdminDashboardController::AdminDashboardController(AppContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

QStringList AdminDashboardController::wideLabels()
{
    return {QStringLiteral("Import JSON"), QStringLiteral("Question Banks"), QStringLiteral("Subjects"),
            QStringLiteral("Students"),    QStringLiteral("Results"),        QStringLiteral("Settings")};
}

QStringList AdminDashboardController::narrowLabels()
{
    return {QStringLiteral("Import"),   QStringLiteral("Banks"),   QStringLiteral("Subjects"),
            QStringLiteral("Students"), QStringLiteral("Results"), QStringLiteral("Settings")};
}

void AdminDashboardController::selectTab(int index)
{
    if (index < 0 || index >= wideLabels().size() || index == m_currentIndex) return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

void AdminDashboardController::goHome()
{
    m_context->router()->go(QStringLiteral("/"));
}

void AdminDashboardController::lockAndExit()
{
    // Home first: locking while "/admin" is shown would detour through the PIN gate. Leaving
    // may end this screen, so nothing of it is used afterwards.
    AppContext *context = m_context;
    context->router()->go(QStringLiteral("/"));
    context->adminUnlocked()->lock();
}

} // namespace orvane
