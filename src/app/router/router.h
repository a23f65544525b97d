#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class CurrentStudentNotifier;
class AdminUnlockedNotifier;

// A location resolved against the route table.
struct RouteMatch {
    QString screen;     // e.g. "HomeScreen"; "NotFound" when no route matches
    QVariantMap params; // path parameters, e.g. {"sessionId": "..."}
    bool operator==(const RouteMatch &) const = default;
};

// The route table, the two guards and the history. go replaces the history, push stacks a
// location on it, back pops it. The guards run before every navigation and again whenever
// the signed-in student or the unlocked state changes.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppContext.")
    Q_PROPERTY(QString location READ location NOTIFY navigated)
    Q_PROPERTY(QString screen READ screen NOTIFY navigated)
    Q_PROPERTY(QVariantMap params READ params NOTIFY navigated)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navigated)

public:
    enum class Change { Go, Push, Pop };
    Q_ENUM(Change)

    static constexpr int maxRedirects = 5;

    Router(CurrentStudentNotifier &student, AdminUnlockedNotifier &admin, QObject *parent = nullptr);

    // Where the guards send a path, or an empty text when they let it through.
    static QString redirectFor(const QString &path, bool adminUnlocked, bool studentSignedIn);
    static RouteMatch match(const QString &location);
    static QString pathOf(const QString &location);

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location);
    // Returns to the previous location; with nothing to return to, goes to "/".
    Q_INVOKABLE void back();

    [[nodiscard]] QString location() const { return m_history.last(); }
    [[nodiscard]] QString screen() const { return match(location()).screen; }
    [[nodiscard]] QVariantMap params() const { return match(location()).params; }
    [[nodiscard]] bool canGoBack() const { return m_history.size() > 1; }
    [[nodiscard]] QStringList history() const { return m_history; }

signals:
    // What the view must do: show one screen alone (Go), stack it (Push) or pop (Pop).
    void navigated(orvane::Router::Change change, const QString &screen, const QVariantMap &params);

private:
    QString resolve(const QString &location) const;
    void refresh();
    void emitChange(Change change);

    CurrentStudentNotifier &m_student;
    AdminUnlockedNotifier &m_admin;
    QStringList m_history{QStringLiteral("/")};
};

} // namespace orvane
