/*
 * Keeps the index of the shown console tab and carries out the two ways of leaving the console.
 * Tab choices come in through selectTab, which announces real changes only. Both exits go to "/"
 * through the router, but only lockAndExit also gives up the unlocked state.
 */
#include "admindashboardcontroller.h"

#include "app/appcontext.h"

namespace orvane {

AdminDashboardController::AdminDashboardController(QObject *parent)
    : AdminDashboardController({*AppContext::instance()->router(), *AppContext::instance()->adminUnlocked()}, parent)
{
}

AdminDashboardController::AdminDashboardController(Services services, QObject *parent)
    : QObject(parent), m_services(services)
{
}

QStringList AdminDashboardController::wideLabels()
{
    // The order must match narrowLabels, because one index selects in both lists.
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
    // The label list sets the range: with six labels, 0 to 5 pass, and -1 or 6 is dropped.
    if (index < 0 || index >= wideLabels().size() || index == m_currentIndex) return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

void AdminDashboardController::goHome()
{
    m_services.router.go(QStringLiteral("/"));
}

void AdminDashboardController::lockAndExit()
{
    // Home first: locking while "/admin" is shown would detour through the PIN gate. Leaving
    // may end this screen, so nothing of it is used afterwards.
    const Services services = m_services;
    services.router.go(QStringLiteral("/"));
    services.unlocked.lock();
}

} // namespace orvane
