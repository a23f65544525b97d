// The admin gate in a real offscreen window over a real database file.

#include "support/futurewait.h"
#include "support/screenharness.h"

#include "core/database/settings.h"
#include "core/security/auththrottle.h"
#include "core/security/passwordhasher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace std::chrono_literals;
using namespace orvane;
using orvane::test::Screen;
using orvane::test::wait;

// Each test builds its own Screen, opens /admin/gate and drives it by object name with typed text,
// clicks and Enter. The QTRY macros wait for answers that come back through the event loop, while
// plain QCOMPARE and QVERIFY check what must already hold when an input event returns. Where the
// window can't show an outcome, a test reaches through screen.context() to the repository, router
// and throttle behind it. Steps inside a test build on each other: field contents, lock state and
// stored hashes carry over from one block to the next.
class AdminGateScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs init before every test function and clears the patterns after each one, so
        // they have to be set here. A warning that names a QML file of the module or IconItem
        // fails the running test even when all its checks pass.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void setUpShowsTheRecoveryCodeOnceThenOpensTheConsole()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/admin/gate")));
        QCOMPARE(screen.text("appBarTitle"), QStringLiteral("Admin & Setup Access"));
        // The card appears only once the PIN status has been read, hence the wait. With no PIN
        // stored the gate opens in set-up mode, with a confirmation field and without the reset
        // link.
        QTRY_VERIFY(screen.shown("gateCard"));
        QCOMPARE(screen.text("gateHeading"), QStringLiteral("Create Setup Admin PIN"));
        QCOMPARE(screen.child("pinField", "fieldLabel")->property("text").toString(), QStringLiteral("New Admin PIN"));
        QVERIFY(screen.shown("confirmPinField"));
        QVERIFY(!screen.shown("forgotPinButton"));
        QCOMPARE(screen.text("gateSubmitButton"), QStringLiteral("Save PIN & Open Admin Setup"));

        // Digits only, at most 8.
        screen.type(QStringLiteral("pinField"), QStringLiteral("12a3"));
        QCOMPARE(screen.fieldText("pinField"), QStringLiteral("123"));
        // "123" is one digit short of the minimum of 4, so the submit stops at the field check.
        screen.click(QStringLiteral("gateSubmitButton"));
        QCOMPARE(screen.fieldError("pinField"), QStringLiteral("PIN must be 4 to 8 digits."));
        screen.type(QStringLiteral("pinField"), QStringLiteral("123456789"));
        QCOMPARE(screen.fieldText("pinField"), QStringLiteral("12345678"));
        screen.type(QStringLiteral("confirmPinField"), QStringLiteral("1234"));
        screen.click(QStringLiteral("gateSubmitButton"));
        // The eight digits left after the cut are a valid PIN, so the length error must be gone
        // and only the confirmation is at fault.
        QCOMPARE(screen.fieldError("pinField"), QString());
        QCOMPARE(screen.fieldError("confirmPinField"), QStringLiteral("PINs do not match."));
        screen.grab(QStringLiteral("gate_setup_checks"));

        // Enter in the PIN field moves on; Enter in the confirmation submits.
        screen.type(QStringLiteral("pinField"), QStringLiteral("2468"));
        screen.pressEnter();
        QVERIFY(screen.input("confirmPinField")->hasActiveFocus());
        // The confirmation still holds "1234" from the mismatch check. Selecting it all makes the
        // typed digits replace it; otherwise "2468" would join the old text and the PINs would
        // differ again.
        QTest::keyClick(screen.view(), Qt::Key_A, Qt::ControlModifier);
        screen.typeText(QStringLiteral("2468"));
        screen.pressEnter();
        // The busy label has to be there as soon as Enter returns, before the save has finished.
        QCOMPARE(screen.text("gateSubmitButton"), QStringLiteral("Verifying..."));

        QTRY_VERIFY(screen.shown("recoveryCodeDialog"));
        QCOMPARE(screen.child("recoveryCodeDialog", "dialogTitle")->property("text").toString(),
                 QStringLiteral("Save Your Admin Recovery Code"));
        // Kept for the whole test: the clipboard and the stored hash are both compared with this
        // text.
        const QString code = screen.text("recoveryCodeText");
        // The character class leaves out I, O, 0 and 1, which leaves 24 letters and 8 digits. On a
        // mismatch the code itself is printed.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$")).match(code).hasMatch(),
                 qPrintable(code));
        // Behind the dialog the gate has turned to unlock mode; the console is still locked.
        QTRY_COMPARE(screen.text("gateHeading"), QStringLiteral("Enter Admin PIN"));
        QTRY_VERIFY(screen.shown("pinField")); // the heading reads so before the PIN status is in
        // Saving the PIN alone does not unlock anything; that waits for the button which confirms
        // that the code was saved.
        QVERIFY(!screen.context()->adminUnlocked()->value());
        screen.grab(QStringLiteral("gate_recovery_code"));

        // A click beside the dialog does not close it.
        screen.clickAt(QPoint(5, 5));
        QVERIFY(screen.shown("recoveryCodeDialog"));

        screen.click(QStringLiteral("copyRecoveryCodeButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
        QCOMPARE(screen.text("noticeText"), QStringLiteral("Recovery code copied."));
        // The clipboard belongs to the application and not to the Screen, so its content would
        // carry over into later tests.
        QGuiApplication::clipboard()->clear();

        screen.click(QStringLiteral("savedCodeButton"));
        QVERIFY(screen.context()->adminUnlocked()->value());
        // The console is the only entry left, so Back cannot lead to the gate again.
        QCOMPARE(screen.context()->router()->history(), QStringList{"/admin"});

        // Reads the stored value directly, past the repository. The dereference needs the row to
        // exist, which it does once set-up has succeeded.
        const QString recoveryHash = wait(screen.context()->database().run([](db::Connection &c) {
            return *c.scalar<QString>("SELECT value FROM app_settings WHERE key = ?", settings::adminRecoveryHash);
        }));
        // The hash is made from the eight characters without the hyphen, so the shown form must be
        // stripped before it is checked. The copy is needed because remove() changes the string in
        // place.
        QVERIFY(PasswordHasher::verify(QString(code).remove(QLatin1Char('-')), recoveryHash));
        QVERIFY(wait(screen.context()->adminRepository().verifyAdminPin(QStringLiteral("2468"))));
    }

    void leavingDuringSetUpStillRecordsThatAPinExists()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/admin/gate")));
        QTRY_VERIFY(screen.shown("gateCard"));
        screen.type(QStringLiteral("pinField"), QStringLiteral("2468"));
        screen.type(QStringLiteral("confirmPinField"), QStringLiteral("2468"));
        screen.click(QStringLiteral("gateSubmitButton"));
        // Back is clicked with no wait after the submit, so the screen is left while the save is
        // still under way.
        screen.click(QStringLiteral("backButton"));
        QCOMPARE(screen.location(), QStringLiteral("/"));
        // The save outlives the screen that started it, and the shared PIN status must still turn
        // true. Comparing with an engaged optional means that an empty status does not pass.
        QTRY_COMPARE(screen.context()->hasAdminPinProvider()->value(), std::optional(true));
        // A save that ends after the user has left must not open the console.
        QVERIFY(!screen.context()->adminUnlocked()->value());

        screen.context()->router()->push(QStringLiteral("/admin/gate"));
        QTRY_COMPARE(screen.text("gateHeading"), QStringLiteral("Enter Admin PIN"));
        QTRY_VERIFY(screen.shown("pinField")); // the heading reads so before the PIN status is in
    }

    void fiveWrongPinsLockTheGate()
    {
        Screen screen;
        // Stored before the screen opens, so the gate starts in unlock mode with a single PIN
        // field.
        wait(screen.context()->adminRepository().setAdminPin(QStringLiteral("2468")));
        QVERIFY(screen.open(QStringLiteral("/admin/gate")));
        QTRY_COMPARE(screen.text("gateHeading"), QStringLiteral("Enter Admin PIN"));
        QTRY_VERIFY(screen.shown("pinField")); // the heading reads so before the PIN status is in
        QVERIFY(!screen.shown("confirmPinField"));
        QCOMPARE(screen.child("pinField", "fieldLabel")->property("text").toString(), QStringLiteral("Admin PIN"));

        for (int attempt = 1; attempt <= 5; ++attempt) {
            screen.type(QStringLiteral("pinField"), QStringLiteral("1111"));
            screen.pressEnter(); // unlock mode: Enter submits
            // The reset link is off while a check runs, so a reset cannot start in the middle of
            // it.
            QVERIFY(!screen.enabled("forgotPinButton"));
            // Waiting on the button, not on the text, matters: attempts 1 to 4 leave the same
            // sentence, so from the second on a wait for the text could pass on the previous
            // answer.
            QTRY_VERIFY(screen.enabled("gateSubmitButton"));
            // Attempts 1 to 4 get the plain refusal; the fifth starts the lock and names its
            // length at once.
            QCOMPARE(screen.text("errorBoxText"), attempt < 5
                                                      ? QStringLiteral("Incorrect Admin PIN. Please try again.")
                                                      : QStringLiteral("Too many incorrect PIN attempts. Locked for 30s."));
        }
        screen.grab(QStringLiteral("gate_locked"));

        // Within the lock even the right PIN is refused at once, without a check.
        screen.clock().advance(500ms);
        // The lock has 29.5 s left here and the message below still says 30s, so the remaining
        // time is rounded up to whole seconds.
        screen.type(QStringLiteral("pinField"), QStringLiteral("2468"));
        screen.pressEnter();
        QCOMPARE(screen.text("errorBoxText"), QStringLiteral("Too many incorrect PIN attempts. Wait 30s and try again."));
        // No wait here: the button must not have gone busy at all.
        QVERIFY(screen.enabled("gateSubmitButton"));

        screen.clock().advance(30s);
        // The clock is now 30.5 s past the fifth failure, so the lock is over. The field still
        // holds "2468" and Enter submits it as it stands.
        screen.pressEnter();
        QTRY_COMPARE(screen.location(), QStringLiteral("/admin"));
        QVERIFY(screen.context()->adminUnlocked()->value());
        QVERIFY(!screen.context()->authThrottle().remainingLockout(AuthThrottle::adminPinKey));
    }

    void resetWithTheRecoveryCode()
    {
        Screen screen;
        const QString code =
            wait(screen.context()->adminRepository().setupAdminPinWithRecovery(QStringLiteral("2468")));
        // Puts the gate under lock without typing five wrong PINs. The reset below has to work
        // while that lock is in force.
        for (int i = 0; i < 5; ++i) screen.context()->authThrottle().recordFailure(AuthThrottle::adminPinKey);
        QVERIFY(screen.open(QStringLiteral("/admin/gate")));
        QTRY_COMPARE(screen.text("gateHeading"), QStringLiteral("Enter Admin PIN"));
        QTRY_VERIFY(screen.shown("pinField")); // the heading reads so before the PIN status is in
        // Left in the field on purpose, so that the check after the reset can tell a cleared field
        // from one never filled.
        screen.type(QStringLiteral("pinField"), QStringLiteral("99"));

        screen.click(QStringLiteral("forgotPinButton"));
        QTRY_VERIFY(screen.shown("forgotPinDialog"));
        QCOMPARE(screen.child("forgotPinDialog", "dialogTitle")->property("text").toString(),
                 QStringLiteral("Reset Admin PIN"));
        // Submitted empty: both fields report their error in the same pass, not one after the
        // other.
        screen.click(QStringLiteral("resetPinButton"));
        QCOMPARE(screen.fieldError("recoveryCodeField"), QStringLiteral("Enter recovery code."));
        QCOMPARE(screen.fieldError("newPinField"), QStringLiteral("PIN must be 4 to 8 digits."));

        QString wrong = code;
        // Swaps the first character for another letter of the code alphabet, so the code stays
        // well formed and is certain to differ: a leading A becomes B, anything else becomes A.
        wrong[0] = wrong[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        screen.type(QStringLiteral("recoveryCodeField"), wrong);
        screen.type(QStringLiteral("newPinField"), QStringLiteral("13579"));
        screen.type(QStringLiteral("confirmNewPinField"), QStringLiteral("13579"));
        screen.click(QStringLiteral("resetPinButton"));
        QCOMPARE(screen.text("resetPinButton"), QStringLiteral("Resetting..."));
        // While the reset runs the dialog cannot be cancelled either.
        QVERIFY(!screen.enabled("cancelResetButton"));
        QTRY_COMPARE(screen.text("resetErrorText"), QStringLiteral("Recovery code did not match."));
        QVERIFY(screen.enabled("resetPinButton"));
        screen.grab(QStringLiteral("gate_reset_mismatch"));

        // Lower case and without the hyphen.
        screen.type(QStringLiteral("recoveryCodeField"), code.toLower().remove(QLatin1Char('-')));
        // Only the code was typed anew; both PIN fields still hold "13579" from the refused
        // attempt.
        screen.click(QStringLiteral("resetPinButton"));
        QTRY_VERIFY(!screen.shown("forgotPinDialog"));
        QCOMPARE(screen.text("noticeText"), QStringLiteral("Admin PIN reset. Enter your new PIN to unlock."));
        QCOMPARE(screen.fieldText("pinField"), QString());
        QVERIFY(!screen.shown("gateErrorBox"));
        // The test clock has not moved since the five failures, so the lock cannot have run out:
        // the reset lifted it.
        QVERIFY(!screen.context()->authThrottle().remainingLockout(AuthThrottle::adminPinKey));
        // A reset changes the PIN but does not unlock; the new PIN must still be entered.
        QVERIFY(!screen.context()->adminUnlocked()->value());

        // Opened again, the dialog starts empty.
        screen.click(QStringLiteral("forgotPinButton"));
        QTRY_VERIFY(screen.shown("forgotPinDialog"));
        QCOMPARE(screen.fieldText("recoveryCodeField"), QString());
        screen.click(QStringLiteral("cancelResetButton"));
        QTRY_VERIFY(!screen.shown("forgotPinDialog"));

        // The old PIN must be refused before the new one is tried.
        screen.type(QStringLiteral("pinField"), QStringLiteral("2468"));
        screen.pressEnter();
        QTRY_COMPARE(screen.text("errorBoxText"), QStringLiteral("Incorrect Admin PIN. Please try again."));
        screen.type(QStringLiteral("pinField"), QStringLiteral("13579"));
        screen.pressEnter();
        QTRY_COMPARE(screen.location(), QStringLiteral("/admin"));
    }

    void storeFailures()
    {
        Screen screen;
        // The right code is kept so that the reset further down can fail only at the write.
        const QString code =
            wait(screen.context()->adminRepository().setupAdminPinWithRecovery(QStringLiteral("2468")));

        // The status cannot be read: the error card, and Retry reads again.
        screen.sql("ALTER TABLE app_settings RENAME TO app_settings_away");
        QVERIFY(screen.open(QStringLiteral("/admin/gate")));
        QTRY_VERIFY(screen.shown("gateLoadError"));
        QCOMPARE(screen.text("gateLoadErrorText"), QStringLiteral("Could not check Admin PIN status."));
        QVERIFY(!screen.shown("gateCard"));
        screen.grab(QStringLiteral("gate_status_error"));
        // The table is back before Retry, so the second read can succeed.
        screen.sql("ALTER TABLE app_settings_away RENAME TO app_settings");
        screen.click(QStringLiteral("retryButton"));
        QTRY_VERIFY(screen.shown("gateCard"));
        QCOMPARE(screen.text("gateHeading"), QStringLiteral("Enter Admin PIN"));

        // Writing the new PIN fails: the dialog leaves its busy state with an error line.
        screen.sql("CREATE TRIGGER refuse_pin BEFORE UPDATE ON app_settings WHEN NEW.key = 'admin_pin_hash' "
                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        screen.click(QStringLiteral("forgotPinButton"));
        QTRY_VERIFY(screen.shown("forgotPinDialog"));
        screen.type(QStringLiteral("recoveryCodeField"), code);
        screen.type(QStringLiteral("newPinField"), QStringLiteral("1357"));
        screen.type(QStringLiteral("confirmNewPinField"), QStringLiteral("1357"));
        screen.click(QStringLiteral("resetPinButton"));
        // The trigger aborts only updates of the admin_pin_hash row, so the recovery hash can
        // still be read and the code matches. The message is therefore the one for a failed write,
        // not the one for a wrong code.
        QTRY_COMPARE(screen.text("resetErrorText"), QStringLiteral("Could not reset the Admin PIN. Please try again."));
        QCOMPARE(screen.text("resetPinButton"), QStringLiteral("Reset PIN"));
        QVERIFY(screen.enabled("cancelResetButton"));
        QVERIFY(screen.shown("forgotPinDialog"));
        // The aborted update left the old hash in place.
        QVERIFY(wait(screen.context()->adminRepository().verifyAdminPin(QStringLiteral("2468"))));

        // Checking the PIN fails the same way.
        screen.click(QStringLiteral("cancelResetButton"));
        // Renamed only after the gate has loaded, so this time the read behind the PIN check fails
        // and not the status read.
        screen.sql("ALTER TABLE app_settings RENAME TO app_settings_away");
        screen.type(QStringLiteral("pinField"), QStringLiteral("2468"));
        screen.pressEnter();
        // A failed read has its own sentence, so it is not mistaken for a wrong PIN, and the PIN
        // is right here.
        QTRY_COMPARE(screen.text("errorBoxText"), QStringLiteral("Could not verify Admin PIN. Please try again."));
        QVERIFY(screen.enabled("gateSubmitButton"));
        QVERIFY(!screen.context()->adminUnlocked()->value());
    }
};

// Supplies main() and runs the private slots. The .moc include below is needed because a Q_OBJECT
// class defined in a .cpp file has its meta-object code generated into that file.
QTEST_MAIN(AdminGateScreenTest)
#include "tst_admingatescreen.moc"
