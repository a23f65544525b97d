// The sign-in screen in a real offscreen window over a real database file.

#include "support/screenharness.h"

#include "core/security/auththrottle.h"

#include <QRegularExpression>

using namespace std::chrono_literals;
using namespace orvane;
using orvane::test::Screen;

namespace {
// TextInput.echoMode values.
constexpr int echoNormal = 0;
constexpr int echoPassword = 2;
} // namespace

// The account "ada" (password "right") exists before the screen opens.
static void signUpAda(orvane::test::Screen &screen)
{
    auto account = screen.context()->authRepository().signUp({QStringLiteral("ada"), QStringLiteral("Ada Obi"),
                                                              QStringLiteral("right"), QStringLiteral("JSS 1")});
    // Keeps the event loop turning while the password is hashed and the row written. On a timeout
    // the macro records the failure and returns from this function, not from the calling test.
    QTRY_VERIFY(account.isFinished());
    // Rethrows what the sign-up threw, so a refused account shows up here and not later as a
    // puzzling sign-in failure.
    account.result();
}

// Each test opens /auth in its own window and switches between signing in (segment_0) and creating
// an account (segment_1). Checks made by the fields themselves show up as field errors as soon as
// the submit returns, while refusals by the account rules arrive later in the error box and need a
// QTRY wait. Success is read from the router and from currentStudent, since the screen itself is
// left behind.
class AuthScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Has to be registered anew before each test, because Qt Test drops the patterns when a
        // test function ends.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void signUpThenSignInWithTheNameInUpperCase()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/auth")));
        QCOMPARE(screen.text("appBarTitle"), QStringLiteral("Student Account (Offline)"));
        QCOMPARE(screen.text("authSchoolName"), QStringLiteral("Orvane Practice Centre"));
        QVERIFY(!screen.shown("authSchoolMotto"));
        // Written while the screen is already open: the motto has to appear by itself, without
        // opening the page again.
        screen.context()->adminRepository().updateSetting(QStringLiteral("school_motto"), QStringLiteral("Knowledge is Power"));
        QTRY_VERIFY(screen.shown("authSchoolMotto"));
        QCOMPARE(screen.text("authSchoolMotto"), QStringLiteral("Knowledge is Power"));
        QCOMPARE(screen.text("authHeading"), QStringLiteral("Sign In to Your Practice Profile"));
        QVERIFY(!screen.shown("fullNameField"));
        screen.grab(QStringLiteral("auth_sign_in"));

        screen.click(QStringLiteral("segment_1"));
        QCOMPARE(screen.text("authHeading"), QStringLiteral("Create Your Offline Student Profile"));
        QCOMPARE(screen.text("submitButton"), QStringLiteral("Create Account & Continue"));
        QVERIFY(screen.shown("fullNameField"));
        QVERIFY(screen.shown("classLevelField"));
        QCOMPARE(screen.child("classLevelField", "classLevelBox")->property("currentText").toString(),
                 QStringLiteral("JSS 3"));

        // Enter moves through the fields and submits from the confirmation.
        screen.type(QStringLiteral("usernameField"), QStringLiteral("  Ada.Obi  "));
        screen.pressEnter();
        QVERIFY(screen.input("fullNameField")->hasActiveFocus());
        screen.typeText(QStringLiteral("Ada Obi"));
        screen.pressEnter();
        // Enter goes from the user name to the full name and then to the class level, whose box
        // must take the focus for the Down key below to reach it.
        QVERIFY(screen.child("classLevelField", "classLevelBox")->hasActiveFocus());
        QTest::keyClick(screen.view(), Qt::Key_Down); // the next level: SSS 1
        // Types into the named field directly, so the way from the class level to the password by
        // Enter is not covered here.
        screen.type(QStringLiteral("passwordField"), QStringLiteral("pass1"));
        screen.pressEnter();
        QVERIFY(screen.input("confirmPasswordField")->hasActiveFocus());
        screen.typeText(QStringLiteral("pass1"));
        screen.grab(QStringLiteral("auth_create_account"));
        screen.pressEnter();
        // Label and button must change before Enter returns; a second Enter could otherwise start
        // another sign-up.
        QCOMPARE(screen.text("submitButton"), QStringLiteral("Please wait..."));
        QVERIFY(!screen.enabled("submitButton"));
        screen.pressEnter(); // ignored while busy: one account is created

        QTRY_COMPARE(screen.location(), QStringLiteral("/student"));
        // The sign-in page is gone from the history, so Back does not return to it after success.
        QCOMPARE(screen.context()->router()->history(), QStringList{"/student"});
        const CurrentStudentNotifier *student = screen.context()->currentStudent();
        // The name was typed as "  Ada.Obi  " and is kept trimmed and in lower case.
        QCOMPARE(student->username(), QStringLiteral("ada.obi"));
        QCOMPARE(student->displayName(), QStringLiteral("Ada Obi"));
        QCOMPARE(student->classLevel(), QStringLiteral("SSS 1"));

        student = nullptr;
        screen.context()->currentStudent()->signOut();
        screen.context()->router()->go(QStringLiteral("/auth"));
        // Lets the events queued by the navigation run before the fields of the page are used.
        QCoreApplication::processEvents();
        screen.type(QStringLiteral("usernameField"), QStringLiteral("ADA.OBI"));
        screen.pressEnter();
        // When signing in, Enter goes straight from the name to the password, and from there it
        // submits.
        QVERIFY(screen.input("passwordField")->hasActiveFocus());
        screen.typeText(QStringLiteral("pass1"));
        screen.pressEnter();
        QTRY_COMPARE(screen.location(), QStringLiteral("/student"));
        QCOMPARE(screen.context()->currentStudent()->username(), QStringLiteral("ada.obi"));
    }

    void fieldChecksAndTheModeSwitch()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/auth")));
        screen.click(QStringLiteral("segment_1"));
        // Both are four characters long and differ only in the last, so the length check passes
        // and the mismatch is reported alone. Name and full name stay empty to trip their own
        // checks in the same submit.
        screen.type(QStringLiteral("passwordField"), QStringLiteral("abcd"));
        screen.type(QStringLiteral("confirmPasswordField"), QStringLiteral("abce"));
        screen.click(QStringLiteral("submitButton"));
        QCOMPARE(screen.fieldError("usernameField"), QStringLiteral("Enter at least 3 characters."));
        QCOMPARE(screen.fieldError("fullNameField"), QStringLiteral("Enter your full name."));
        QCOMPARE(screen.fieldError("passwordField"), QString());
        QCOMPARE(screen.fieldError("confirmPasswordField"), QStringLiteral("Passwords do not match."));
        screen.grab(QStringLiteral("auth_field_checks"));

        // "ab!" passes the field check; the account rules refuse it.
        screen.type(QStringLiteral("usernameField"), QStringLiteral("ab!"));
        // Two characters are enough for the full name, so every field check passes and the request
        // reaches the repository.
        screen.type(QStringLiteral("fullNameField"), QStringLiteral("Ab"));
        screen.type(QStringLiteral("confirmPasswordField"), QStringLiteral("abcd"));
        screen.click(QStringLiteral("submitButton"));
        QTRY_VERIFY(screen.shown("authErrorBox"));
        QCOMPARE(screen.text("errorBoxText"),
                 QStringLiteral("Username may only contain letters, numbers, dots, hyphens, or underscores."));
        // After the refusal the button is back from its busy label and the form can be sent again.
        QCOMPARE(screen.text("submitButton"), QStringLiteral("Create Account & Continue"));

        // Changing the mode drops the error of the last attempt but keeps the typed name, so it
        // need not be entered again.
        screen.click(QStringLiteral("segment_0"));
        QVERIFY(!screen.shown("authErrorBox"));
        QCOMPARE(screen.fieldText("usernameField"), QStringLiteral("ab!"));
        QCOMPARE(screen.text("submitButton"), QStringLiteral("Sign In"));
        QVERIFY(!screen.shown("confirmPasswordField"));
    }

    // At 1280 x 720 the error box of a sign-up sits below the fold: it is scrolled into
    // sight, and so is a field whose check fails further up.
    void errorsAreScrolledIntoView()
    {
        Screen screen;
        // Needed before the screen opens, so that signing up as "ada" below is refused as taken.
        signUpAda(screen);
        QVERIFY(screen.open(QStringLiteral("/auth")));
        screen.view()->resize(1280, 720);
        // The resize reaches the items through the event loop, so wait until the screen has the
        // new height before relying on any position.
        QTRY_COMPARE(screen.item("authScreen")->height(), 720.0);
        QQuickItem *scroll = screen.item("authScroll");
        // Both rectangles are mapped to scene coordinates, because the target sits at some depth
        // inside the scrolled content. contains() asks for the whole target, so a box cut off at
        // the edge does not count, nor does a missing or hidden item.
        const auto inSight = [&](const QString &name) {
            QQuickItem *target = screen.item(name);
            if (!target || !target->isVisible()) return false;
            const QRectF view = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
            const QRectF at = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            return view.contains(at);
        };

        screen.click(QStringLiteral("segment_1"));
        screen.type(QStringLiteral("usernameField"), QStringLiteral("ada"));
        screen.type(QStringLiteral("fullNameField"), QStringLiteral("Another Ada"));
        screen.type(QStringLiteral("passwordField"), QStringLiteral("pass1"));
        screen.type(QStringLiteral("confirmPasswordField"), QStringLiteral("pass1"));
        // The focus is in the confirmation, the last field typed into, where Enter submits.
        screen.pressEnter();
        QTRY_COMPARE(screen.text("errorBoxText"), QStringLiteral("That username is already taken on this computer."));
        // The box may be shown before its layout has placed it: wait for the scroll itself.
        QTRY_VERIFY(scroll->property("contentY").toReal() > 0);
        // Both in one condition: the box and the button must fit into the view at the same time.
        QTRY_VERIFY(inSight(QStringLiteral("authErrorBox")) && inSight(QStringLiteral("submitButton")));
        screen.grab(QStringLiteral("auth_taken_1280x720"));

        // A field check that fails above the view brings its field back.
        screen.type(QStringLiteral("usernameField"), QString(33, QLatin1Char('a')));
        // Lower still, so that the name and the submit button no longer fit into the view
        // together.
        screen.view()->resize(1280, 420);
        QTRY_COMPARE(screen.item("authScreen")->height(), 420.0);
        // The content height minus the visible height is the furthest scroll position, the very
        // bottom of the form.
        scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
        // Without this the last check would prove nothing, as the field might have been in view
        // all along.
        QTRY_VERIFY(!inSight(QStringLiteral("usernameField")));
        screen.click(QStringLiteral("submitButton"));
        QCOMPARE(screen.fieldError("usernameField"), QStringLiteral("Username must be 32 characters or fewer."));
        QTRY_VERIFY(inSight(QStringLiteral("usernameField")));
    }

    // Sign-up caps the name, full name and password, each with its sentence; sign-in
    // leaves the password uncapped for accounts made before the cap.
    void signUpCapsTheFields()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/auth")));
        screen.click(QStringLiteral("segment_1"));
        // One over the cap of 128, and used in both fields so that no mismatch error gets in the
        // way.
        const QString password(129, QLatin1Char('p'));
        screen.type(QStringLiteral("usernameField"), QString(32, QLatin1Char('a')));
        screen.type(QStringLiteral("fullNameField"), QString(81, QLatin1Char('n')));
        screen.type(QStringLiteral("passwordField"), password);
        screen.type(QStringLiteral("confirmPasswordField"), password);
        screen.click(QStringLiteral("submitButton"));
        // Exactly 32 characters is still allowed; the full name with 81 is one too many.
        QCOMPARE(screen.fieldError("usernameField"), QString());
        QCOMPARE(screen.fieldError("fullNameField"), QStringLiteral("Full name must be 80 characters or fewer."));
        QCOMPARE(screen.fieldError("passwordField"), QStringLiteral("Password must be 128 characters or fewer."));
        QCOMPARE(screen.fieldError("confirmPasswordField"), QString());
        QCOMPARE(screen.fieldText("fullNameField").size(), 81); // nothing typed is lost
        screen.grab(QStringLiteral("auth_caps"));

        screen.click(QStringLiteral("segment_0"));
        screen.click(QStringLiteral("submitButton"));
        // The name and the 129-character password were kept through the mode change. Here the
        // length raises no field error, so the request gets as far as the account check, which
        // refuses it because no such account exists.
        QCOMPARE(screen.fieldError("passwordField"), QString());
        QTRY_COMPARE(screen.text("errorBoxText"), QStringLiteral("Invalid username or password."));
    }

    void showHideControlsBothPasswordFields()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/auth")));
        screen.click(QStringLiteral("segment_1"));
        // Reads the property on each call, so every check sees the current state and not a
        // remembered one.
        auto echo = [&](const char *field) { return screen.input(QLatin1String(field))->property("echoMode").toInt(); };
        QCOMPARE(echo("passwordField"), echoPassword);
        QCOMPARE(echo("confirmPasswordField"), echoPassword);
        // Only the password field offers the button; it has to govern the confirmation as well.
        QVERIFY(!screen.child("confirmPasswordField", "revealButton")->isVisible());

        // Both fields contain an item called revealButton, so it is looked up inside its field and
        // not by name alone.
        screen.click(screen.child("passwordField", "revealButton"));
        QCOMPARE(echo("passwordField"), echoNormal);
        QCOMPARE(echo("confirmPasswordField"), echoNormal);
        screen.click(screen.child("passwordField", "revealButton"));
        QCOMPARE(echo("confirmPasswordField"), echoPassword);
    }

    void fifthWrongPasswordLocksTheName()
    {
        Screen screen;
        signUpAda(screen);
        QVERIFY(screen.open(QStringLiteral("/auth")));
        // Fills in both fields every time, so no attempt depends on what the one before left in
        // them.
        auto signIn = [&](const char *name, const char *password) {
            screen.type(QStringLiteral("usernameField"), QLatin1String(name));
            screen.type(QStringLiteral("passwordField"), QLatin1String(password));
            screen.click(QStringLiteral("submitButton"));
        };
        for (int attempt = 1; attempt <= 5; ++attempt) {
            // Attempts 1, 3 and 5 use "ada", 2 and 4 use " ADA ". The lock after five shows that
            // they are counted together.
            signIn(attempt % 2 ? "ada" : " ADA ", "wrong"); // one key for both spellings
            // The sentence is the same for every attempt, so waiting for the text could pass on
            // the old answer; the enabled button marks the end of this one.
            QTRY_VERIFY(screen.enabled("submitButton"));
            // Even the fifth failure gets the plain sentence; the lock is mentioned only when the
            // next attempt is made.
            QCOMPARE(screen.text("errorBoxText"), QStringLiteral("Invalid username or password."));
        }

        // Within the lock: refused at once, without a check (the screen never gets busy).
        screen.clock().advance(800ms);
        // The password is right, but 29.2 s of the lock remain, which the message rounds up to
        // 30s.
        signIn("ada", "right");
        QCOMPARE(screen.text("errorBoxText"),
                 QStringLiteral("Too many failed sign-in attempts. Wait 30s before retrying."));
        QVERIFY(screen.enabled("submitButton"));
        screen.grab(QStringLiteral("auth_locked"));

        // Another name is not locked.
        signIn("bola", "wrong");
        QTRY_VERIFY(screen.enabled("submitButton"));
        QCOMPARE(screen.text("errorBoxText"), QStringLiteral("Invalid username or password."));

        screen.clock().advance(30s);
        // 30.8 s have passed on the test clock since the fifth failure, so the same name and
        // password are now let in.
        signIn("ada", "right");
        QTRY_COMPARE(screen.location(), QStringLiteral("/student"));
        // studentKey gives the throttle key for this name; no lock may be left on it after the
        // sign-in.
        QVERIFY(!screen.context()->authThrottle().remainingLockout(AuthThrottle::studentKey("ada")));
    }

    void guestAndBack()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/auth")));
        screen.click(QStringLiteral("guestButton"));
        // The guest route is put on top of /auth, not in its place, so Back returns to the sign-in
        // page. Home lies below it although the test opened /auth directly.
        QCOMPARE(screen.context()->router()->history(), (QStringList{"/", "/auth", "/practice/setup"}));
        QVERIFY(!screen.context()->currentStudent()->signedIn());

        screen.context()->router()->back();
        // The page has to be there again before its back button can be clicked.
        QCoreApplication::processEvents();
        screen.click(QStringLiteral("backButton"));
        QCOMPARE(screen.context()->router()->history(), QStringList{"/"});
    }
};

// Makes a program of its own out of this class, with a main() that runs each private slot as a
// test; init is the exception and runs before each of them.
QTEST_MAIN(AuthScreenTest)
#include "tst_authscreen.moc"
