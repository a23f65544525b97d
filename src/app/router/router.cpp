/*
 * Turns locations into screens and keeps the history behind them. go and push first pass a
 * location through resolve, which follows the guards' redirects, then store the result and
 * announce it through emitChange. The history starts with "/" and never becomes empty, which
 * location() relies on. A change in either notifier runs refresh on the current location.
 */
#include "router.h"

#include "features/auth/data/adminunlockednotifier.h"
#include "features/auth/data/currentstudentnotifier.h"

#include <QUrl>

#include <array>

namespace orvane {

namespace {

struct Route {
    const char *pattern;
    const char *screen;
};

const std::array<Route, 8> routeTable{{
    {"/", "HomeScreen"},
    {"/auth", "AuthScreen"},
    {"/student", "StudentDashboardScreen"},
    {"/practice/setup", "PracticeSetupScreen"},
    {"/exam/:sessionId", "ExamScreen"},
    {"/review/:sessionId", "ReviewScreen"},
    {"/admin/gate", "AdminGateScreen"},
    {"/admin", "AdminDashboardScreen"},
}};

} // namespace

Router::Router(CurrentStudentNotifier &student, AdminUnlockedNotifier &admin, QObject *parent)
    : QObject(parent), m_student(student), m_admin(admin)
{
    connect(&m_student, &CurrentStudentNotifier::changed, this, &Router::refresh);
    connect(&m_admin, &AdminUnlockedNotifier::changed, this, &Router::refresh);
}

QString Router::redirectFor(const QString &path, bool adminUnlocked, bool studentSignedIn)
{
    if (path == QLatin1String("/admin") && !adminUnlocked) return QStringLiteral("/admin/gate");
    if (path == QLatin1String("/student") && !studentSignedIn) return QStringLiteral("/auth");
    return {};
}

QString Router::pathOf(const QString &location)
{
    // Drops the query and fragment, so guards and patterns see the path alone.
    return QUrl(location).path();
}

// Compares segment by segment, taking the first route that fits. "/exam/42" splits into "exam" and
// "42", matches "/exam/:sessionId" and yields ExamScreen with sessionId 42. "/" has no segments
// and fits only the home pattern.
RouteMatch Router::match(const QString &location)
{
    const QStringList parts = pathOf(location).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const Route &route : routeTable) {
        const QStringList pattern =
            QString::fromLatin1(route.pattern).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pattern.size() != parts.size()) continue;
        // Fresh for each route, so parameters from a failed attempt don't leak into the next.
        QVariantMap params;
        bool ok = true;
        for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
            if (pattern[i].startsWith(QLatin1Char(':')))
                params.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(parts[i].toUtf8()));
            else
                ok = pattern[i] == parts[i];
        }
        if (ok) return {QString::fromLatin1(route.screen), params};
    }
    return {QStringLiteral("NotFound"), {}};
}

QString Router::resolve(const QString &location) const
{
    QString current = location;
    // Redirects are followed until the guards are content: with admin locked, "/admin" becomes
    // "/admin/gate", which has no redirect and ends the loop. The bound stops guards that point at
    // each other from looping forever.
    for (int i = 0; i < maxRedirects; ++i) {
        const QString next = redirectFor(pathOf(current), m_admin.value(), m_student.signedIn());
        if (next.isEmpty()) break;
        current = next;
    }
    return current;
}

void Router::emitChange(Change change)
{
    // Reads the current location, so callers must update the history first.
    const RouteMatch m = match(location());
    emit navigated(change, m.screen, m.params);
}

void Router::go(const QString &location)
{
    m_history = {resolve(location)};
    emitChange(Change::Go);
}

void Router::push(const QString &location)
{
    m_history.append(resolve(location));
    emitChange(Change::Push);
}

void Router::back()
{
    if (!canGoBack()) {
        go(QStringLiteral("/"));
        return;
    }
    m_history.removeLast();
    emitChange(Change::Pop);
}

void Router::refresh()
{
    const QString target = resolve(location());
    // Navigating only on a difference keeps the history and the shown screen when the guards still
    // agree. Signing out on "/student" gives "/auth", which then replaces the whole history.
    if (target != location()) go(target);
}

} // namespace orvane
