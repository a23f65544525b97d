/*
 * Checks navigation from the bare rules up to the screens on display. Two table-driven tests call
 * the static redirect and match functions, which need no router object. A third drives a router
 * together with its student and admin state, where a change of either can move the location by
 * itself. The last one starts the whole application on a temporary database, loads the QML root
 * and compares the screen stack with the router after each move.
 */
#include "app/entry.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

// Qt Test runs the private slots as tests and calls a slot with the suffix _data first, to fill
// the table for the slot of the same name.
class RouterTest : public QObject {
    Q_OBJECT

private slots:
    void redirectRule_data();
    void redirectRule();
    void matchesRoutes_data();
    void matchesRoutes();
    void guardsAndHistory();
    void viewFollowsTheRouter();

private:
    // Holds the database file of the view test. It is deleted with the test object, after the
    // Entry local to that test has gone.
    QTemporaryDir m_dir;
};

void RouterTest::redirectRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("redirect");
    // An empty redirect means that the path may be shown as asked.
    QTest::newRow("admin locked") << "/admin" << false << false << "/admin/gate";
    QTest::newRow("admin unlocked") << "/admin" << true << false << "";
    QTest::newRow("student signed out") << "/student" << false << false << "/auth";
    QTest::newRow("student signed in") << "/student" << false << true << "";
    QTest::newRow("gate when unlocked") << "/admin/gate" << true << true << "";
    QTest::newRow("auth when signed in") << "/auth" << false << true << "";
    // The guard compares the whole path and not a prefix, so a new page below /admin is not
    // protected until the rule names it.
    QTest::newRow("admin subpath is not guarded") << "/admin/x" << false << false << "";
    QTest::newRow("guest practice") << "/practice/setup" << false << false << "";
    QTest::newRow("guest exam") << "/exam/abc" << false << false << "";
    QTest::newRow("home") << "/" << false << false << "";
}

void RouterTest::redirectRule()
{
    QFETCH(QString, path);
    QFETCH(bool, unlocked);
    QFETCH(bool, signedIn);
    QFETCH(QString, redirect);
    QCOMPARE(Router::redirectFor(path, unlocked, signedIn), redirect);
}

void RouterTest::matchesRoutes_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("sessionId");
    QTest::newRow("home") << "/" << "HomeScreen" << "";
    QTest::newRow("auth") << "/auth" << "AuthScreen" << "";
    // The query must be cut off before the path is compared, or this would end as NotFound.
    QTest::newRow("student with query") << "/student?tab=1" << "StudentDashboardScreen" << "";
    QTest::newRow("setup") << "/practice/setup" << "PracticeSetupScreen" << "";
    QTest::newRow("exam") << "/exam/0f8e-11" << "ExamScreen" << "0f8e-11";
    QTest::newRow("review") << "/review/s1" << "ReviewScreen" << "s1";
    QTest::newRow("gate") << "/admin/gate" << "AdminGateScreen" << "";
    QTest::newRow("console") << "/admin" << "AdminDashboardScreen" << "";
    // The id is a required part of the route, so /exam alone is no exam screen with an empty id.
    QTest::newRow("exam without id") << "/exam" << "NotFound" << "";
    QTest::newRow("unknown") << "/nowhere/at/all" << "NotFound" << "";
}

void RouterTest::matchesRoutes()
{
    QFETCH(QString, location);
    QFETCH(QString, screen);
    QFETCH(QString, sessionId);
    const RouteMatch m = Router::match(location);
    QCOMPARE(m.screen, screen);
    QCOMPARE(m.params.value("sessionId").toString(), sessionId);
}

void RouterTest::guardsAndHistory()
{
    // Both notifiers are declared before the router that is built on them, so they also outlive
    // it.
    CurrentStudentNotifier student;
    AdminUnlockedNotifier admin;
    Router router(student, admin);
    QCOMPARE(router.location(), QString("/"));

    router.push("/student");
    QCOMPARE(router.location(), QString("/auth"));
    // The history holds the page that was shown, not the one asked for. With /student in it, going
    // back would run into the guard again.
    QCOMPARE(router.history(), QStringList({"/", "/auth"}));
    router.back();
    QCOMPARE(router.location(), QString("/"));

    student.setValue(AuthUser{"u1", "ada", "Ada Obi", "JSS 2"});
    router.go("/student");
    QCOMPARE(router.location(), QString("/student"));
    // go() replaces the history where push() adds to it, so nothing is left to return to.
    QVERIFY(!router.canGoBack());
    // Signing out elsewhere moves the student dashboard to the sign-in screen.
    student.signOut();
    QCOMPARE(router.location(), QString("/auth"));

    router.go("/admin");
    QCOMPARE(router.location(), QString("/admin/gate"));
    QCOMPARE(admin.unlock(), true);
    router.go("/admin");
    QCOMPARE(router.location(), QString("/admin"));
    router.push("/admin/gate"); // shown even when unlocked
    QCOMPARE(router.location(), QString("/admin/gate"));
    // Back on /admin first, so that the lock() below has a guarded page to leave. The router then
    // moves to the gate without any call to it.
    router.back();
    QCOMPARE(admin.lock(), false);
    QCOMPARE(router.location(), QString("/admin/gate"));

    // Back with nothing to return to goes home.
    router.back();
    QCOMPARE(router.location(), QString("/"));
}

void RouterTest::viewFollowsTheRouter()
{
    // Set before anything is loaded, so that a QML warning, such as a failed binding, fails the
    // test from the first screen on.
    QTest::failOnWarning(QRegularExpression(".*"));
    Entry entry;
    QVERIFY(entry.start(m_dir.filePath("router.sqlite")));
    // Declared after entry and therefore destroyed first, so the QML engine is gone before the
    // objects that entry prepared for it.
    QQuickView view;
    // Must come before setSource(), which loads the root QML and creates its objects at once.
    entry.prepareEngine(*view.engine());
    view.resize(1280, 720);
    view.setSource(Entry::rootUrl());
    QCOMPARE(view.status(), QQuickView::Ready);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *root = view.rootObject();
    auto *stack = root->findChild<QObject *>("screenStack");
    QVERIFY(stack);
    // Looks up the item anew on every call, because navigation replaces it and a stored pointer
    // could refer to a destroyed screen.
    auto current = [&] { return stack->property("currentItem").value<QQuickItem *>(); };
    QCOMPARE(current()->objectName(), QString("homeScreen"));

    Router *router = entry.context()->router();
    router->push("/practice/setup");
    // Checked without running the event loop, so the stack has to change its current item within
    // the push() call itself.
    QCOMPARE(current()->objectName(), QString("practiceSetupScreen"));
    QCOMPARE(stack->property("depth").toInt(), 2);
    router->back();
    QCOMPARE(router->location(), QString("/"));
    QCOMPARE(stack->property("depth").toInt(), 1);
    QCOMPARE(current()->objectName(), QString("homeScreen"));

    router->go("/no/such/page");
    QCOMPARE(current()->objectName(), QString("notFoundScreen"));
    // go() swaps the screen instead of stacking it, so the depth stays 1 where the push above made
    // it 2.
    QCOMPARE(stack->property("depth").toInt(), 1);
    auto *home = current()->findChild<QQuickItem *>("homeButton");
    QVERIFY(home);
    // Emits the button's signal by name, which needs no mouse position and tests only what the
    // screen does on a click.
    QMetaObject::invokeMethod(home, "clicked");
    QCOMPARE(router->location(), QString("/"));
    QCOMPARE(current()->objectName(), QString("homeScreen"));

    // The exam route passes its parameter to the screen.
    router->go("/exam/s-42");
    QCOMPARE(current()->property("sessionId").toString(), QString("s-42"));
}

// Supplies main() with an application object, which the view needs. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(RouterTest)
#include "tst_router.moc"
