// The Settings tab's branding, default-look and Admin PIN cards, in a real offscreen window
// over a real database file.

#include "support/screenharness.h"

#include "features/admin/presentation/settingscontroller.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;

namespace {

// The root document handed to Screen::show(). Tests that check the tab resize its window
// afterwards where the width matters.
const QByteArray tabQml = "import QtQuick\nimport Orvane\nSettingsTab { width: 1000; height: 900 }\n";

// Reads through a connection of its own, which sees committed rows and not the app's live copy of
// the settings. A value found here has therefore reached the database file; nullopt means the key
// has no value there.
std::optional<QString> stored(Screen &screen, const char *key)
{
    db::Connection c(screen.context()->database().path(), true);
    return c.scalar<QString>("SELECT \"value\" FROM app_settings WHERE \"key\" = ?", QString::fromLatin1(key));
}

// A picture of one flat colour, which PNG packs into very few bytes. Even 5000 pixels of width
// stay far below the size limit, so width and file size can be tested apart.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The future's value once it is ready; its continuations run on this thread meanwhile.
template <class T> T settled(QFuture<T> future)
{
    QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
    // A void future has no result() to return, hence the two branches. Both wait on if the ten
    // seconds ran out, and both rethrow an exception the operation ended with.
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Null until the QML has created the controller, so tests that need it early ask again until it is
// there.
SettingsController *controller(Screen &screen)
{
    return screen.view()->rootObject()->findChild<SettingsController *>();
}

// The notice shown last, waited for; cleared afterwards so the next one can be told apart.
QString nextNotice(Screen &screen)
{
    Notices *notices = screen.context()->notices();
    // A missing notice becomes ordinary text after five seconds, so the caller's comparison fails
    // with something readable.
    if (!QTest::qWaitFor([notices] { return notices->visible(); }, 5000)) return QStringLiteral("<no notice>");
    const QString text = notices->text();
    notices->dismiss();
    return text;
}

} // namespace

// Each test builds its own Screen with its own stored settings, so none depends on another having
// run. Most act through the fields and buttons and then check three places: the notice, the live
// settings and the database file. The upload and lockout tests also call the controller directly,
// where a file dialog or many repeated attempts would be in the way.
class SettingsTabTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test drops these patterns after each test function, so they are set again before
        // every one. A warning that matches any of the three alternatives fails the test; other
        // warnings do not.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
    }

    void brandingIsFilledOnceSavedAndSeenEverywhere()
    {
        Screen screen;
        // Stored before the tab is shown, because the fields are filled from the store once.
        // REPLACE covers a key that already has a row.
        screen.sql("INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES "
                   "('school_name', 'Kings College', 0), ('school_motto', 'Lagos', 0);");
        QVERIFY(screen.show(tabQml));
        QTRY_COMPARE(screen.fieldText("schoolNameField"), QStringLiteral("Kings College"));
        QCOMPARE(screen.fieldText("schoolMottoField"), QStringLiteral("Lagos"));
        QVERIFY(screen.shown("aboutCard"));
        QCOMPARE(screen.text("aboutTitle"), QString::fromUtf8("Orvane Offline Platform \u2022 v1.0.0"));
        // No picture is compared here. Drawing the tab wide and narrow gives the warning patterns
        // from init() a chance to catch layout trouble.
        for (int width : {1280, 560}) {
            screen.view()->resize(width, 720);
            screen.grab(QStringLiteral("settings-%1").arg(width));
        }

        // A change stored elsewhere does not overwrite what is being typed.
        screen.type("schoolNameField", "Queens College");
        screen.sql("UPDATE app_settings SET value = 'Elsewhere' WHERE key = 'school_name';");
        // Waits until the change has reached the live settings. Without this the next check could
        // pass simply because the change had not arrived yet.
        QTRY_COMPARE(screen.context()->settings()->schoolNameProvider(), QStringLiteral("Elsewhere"));
        QCOMPARE(screen.fieldText("schoolNameField"), QStringLiteral("Queens College"));

        // Saved: the live branding every screen and document reads changes at once; a motto of
        // spaces removes the stored one.
        screen.type("schoolMottoField", "   ");
        screen.click("saveBrandingButton");
        QCOMPARE(nextNotice(screen), QStringLiteral("School branding saved."));
        QTRY_COMPARE(screen.context()->settings()->schoolNameProvider(), QStringLiteral("Queens College"));
        QCOMPARE(screen.context()->settings()->schoolBrandingProvider().motto, QString());
        QCOMPARE(stored(screen, "school_motto"), std::nullopt);

        // A blank name is refused and nothing is stored.
        screen.type("schoolNameField", "  ");
        // A valid motto beside the blank name shows that saving is all or nothing: Ikeja must not
        // be stored on its own.
        screen.type("schoolMottoField", "Ikeja");
        screen.click("saveBrandingButton");
        QCOMPARE(nextNotice(screen), QStringLiteral("School name cannot be empty."));
        QCOMPARE(stored(screen, "school_name"), QStringLiteral("Queens College"));
        QCOMPARE(stored(screen, "school_motto"), std::nullopt);
    }

    void defaultLookIsStoredWhenChosen()
    {
        Screen screen;
        // A stored look the app does not know falls back to WAEC Look when shown.
        screen.sql("INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES ('default_exam_look', 'nonsense', 0);");
        QVERIFY(screen.show(tabQml));
        QQuickItem *box = screen.item("defaultLookBox");
        QVERIFY(box);
        QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("WAEC Look"));

        // Chosen with the keyboard, as a teacher would: stored without "Save Branding".
        screen.click(box);
        // "opened" turns true when the popup has finished opening. Keys sent before that could
        // miss the list.
        QTRY_VERIFY(box->property("popup").value<QObject *>()->property("opened").toBool());
        QTest::keyClick(screen.view(), Qt::Key_Down);
        QTest::keyClick(screen.view(), Qt::Key_Return);
        QTRY_COMPARE(stored(screen, "default_exam_look"), QStringLiteral("jamb"));
        QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("JAMB Look"));
        // The choice is stored silently; the notice belongs to the Save Branding button.
        QVERIFY(!screen.context()->notices()->visible());
    }

    void logoUploadChecksEachFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("storedAfter");

        QByteArray exact = png(64, 64);
        // Zero bytes fill the file up to exactly maxLogoBytes. They follow the PNG's end chunk, so
        // the picture still decodes. This size is accepted and the next row, one byte longer, is
        // refused, which pins the limit as inclusive.
        exact.append(QByteArray(AdminRepository::maxLogoBytes - exact.size(), '\0')); // after IEND
        // The test writes every row's bytes to logo.png, so the file name cannot tell a GIF from a
        // PNG; the contents must.
        const QByteArray gif = QByteArray("GIF89a") + QByteArray(40, '\1');
        QTest::newRow("small png") << png(40, 30) << "School logo updated." << true;
        QTest::newRow("exactly 1 MB") << exact << "School logo updated." << true;
        QTest::newRow("one byte over") << exact + '\0' << "Logo image must be 1 MB or smaller." << false;
        QTest::newRow("gif named .png") << gif << "Logo must be a valid PNG or JPEG image." << false;
        QTest::newRow("empty") << QByteArray() << "Selected logo file is empty." << false;
        // Twelve bytes hold the 8-byte PNG signature and the start of the first chunk. A check of
        // the signature alone would accept them.
        QTest::newRow("png magic, no picture")
            << png(8, 8).left(12) << "Logo must be a valid PNG or JPEG image." << false;
        // Small in bytes but 5000 wide, over the 4096 limit, so the picture's dimensions are what
        // gets it refused.
        QTest::newRow("huge picture in a small file")
            << png(5000, 8) << QString::fromUtf8("Logo picture must be at most 4096 \u00d7 4096 pixels; this one is 5000 \u00d7 8.")
            << false;
    }

    void logoUploadChecksEachFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, notice);
        QFETCH(bool, storedAfter);
        Screen screen;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("logo.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closed first, so all bytes are on disk when the controller reads the file.
        file.close();
        QVERIFY(screen.show(tabQml));
        QTRY_VERIFY(screen.shown("uploadLogoButton"));
        QVERIFY(!screen.shown("removeLogoButton"));

        // The button waits while the dialog is open.
        screen.click("uploadLogoButton");
        QObject *dialog = screen.view()->rootObject()->findChild<QObject *>("logoOpenDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(screen.text("uploadLogoButton"), QStringLiteral("Uploading..."));
        QVERIFY(!screen.enabled("uploadLogoButton"));
        // The file goes straight to the controller in place of a pick in the dialog. The dialog is
        // rejected afterwards just to close it, once the upload has begun, and the notice that
        // follows must still be the upload's.
        controller(screen)->uploadLogoFrom(QUrl::fromLocalFile(file.fileName()));
        QMetaObject::invokeMethod(dialog, "reject");

        QCOMPARE(nextNotice(screen), notice);
        QTRY_COMPARE(screen.text("uploadLogoButton"), QStringLiteral("Upload Logo (PNG/JPG)"));
        QVERIFY(screen.enabled("uploadLogoButton"));
        // Refused files end here: the button is usable again and nothing was stored.
        if (!storedAfter) {
            QCOMPARE(stored(screen, "school_logo_base64"), std::nullopt);
            return;
        }
        // The file is stored byte for byte, padding included, and not encoded anew.
        QCOMPARE(stored(screen, "school_logo_base64"), QString::fromLatin1(bytes.toBase64()));
        QTRY_VERIFY(screen.shown("removeLogoButton"));
        QTRY_COMPARE(screen.item("brandingLogo")->property("picture").toString(), QStringLiteral("logo"));

        screen.click("removeLogoButton");
        QCOMPARE(nextNotice(screen), QStringLiteral("School logo removed."));
        QCOMPARE(stored(screen, "school_logo_base64"), std::nullopt);
        QTRY_VERIFY(!screen.shown("removeLogoButton"));
    }

    void logoUploadCancelledOrUnreadable()
    {
        Screen screen;
        QVERIFY(screen.show(tabQml));
        SettingsController *settings = nullptr;
        // The assignment inside the condition is repeated until the controller exists; the extra
        // parentheses mark it as intended.
        QTRY_VERIFY((settings = controller(screen)));

        // The uploading flag changes within the call itself, so it is checked without waiting.
        // Cancelling clears it and shows no notice.
        settings->uploadLogo();
        QVERIFY(settings->uploading());
        settings->cancelUpload();
        QVERIFY(!settings->uploading());
        QVERIFY(!screen.context()->notices()->visible());

        settings->uploadLogo();
        settings->uploadLogoFrom(QUrl::fromLocalFile(QStringLiteral("/nonexistent/logo.png")));
        QCOMPARE(nextNotice(screen), QStringLiteral("Could not read the selected image."));
        // A file that cannot be read also has to clear the flag, or the button would stay on
        // "Uploading...".
        QVERIFY(!settings->uploading());
    }

    void adminPinChangesOnlyWithTheCurrentPin()
    {
        Screen screen;
        settled(screen.context()->adminRepository().setAdminPin(QStringLiteral("1234")));
        QVERIFY(screen.show(tabQml));
        QTRY_VERIFY(screen.shown("adminPinCard"));
        // Asks the repository and not the screen, so it tells which PIN is really in force.
        auto verify = [&](const char *pin) {
            return settled(screen.context()->adminRepository().verifyAdminPin(QString::fromLatin1(pin)));
        };

        // Digits only, at most eight.
        screen.type("currentPinField", "12ab345678901");
        // Without a and b the typed text is 12345678901, and its first eight digits remain.
        QCOMPARE(screen.fieldText("currentPinField"), QStringLiteral("12345678"));

        // Each refused step has one thing wrong, so its notice has one possible cause. The order
        // matters: the last step works only if the two before it left 1234 in force.
        const struct {
            const char *current;
            const char *next;
            const char *notice;
        } steps[] = {
            {"9999", "5678", "Current Admin PIN is incorrect."},
            {"1234", "123", "New PIN must be 4 to 8 digits."},
            {"1234", "5678", "Admin PIN updated."},
        };
        for (const auto &step : steps) {
            screen.type("currentPinField", QString::fromLatin1(step.current));
            screen.type("newPinField", QString::fromLatin1(step.next));
            screen.click("updatePinButton");
            QCOMPARE(nextNotice(screen), QString::fromLatin1(step.notice));
        }
        QVERIFY(verify("5678"));
        QVERIFY(!verify("1234"));
        // Both fields are emptied after a successful change.
        QTRY_COMPARE(screen.fieldText("currentPinField"), QString());
        QCOMPARE(screen.fieldText("newPinField"), QString());
    }

    void guessingTheCurrentPinLocksLikeTheGate()
    {
        Screen screen;
        settled(screen.context()->adminRepository().setAdminPin(QStringLiteral("1234")));
        QVERIFY(screen.show(tabQml));
        SettingsController *settings = nullptr;
        QTRY_VERIFY((settings = controller(screen)));
        // Set once; the refused attempts leave it in place for the change that succeeds at the
        // end.
        settings->setNewPin(QStringLiteral("5678"));

        // Runs one attempt short of the threshold, each an ordinary refusal. The attempt after the
        // loop is the one that reaches it and locks.
        for (int attempt = 1; attempt < AuthThrottle::failureThreshold; ++attempt) {
            settings->setCurrentPin(QStringLiteral("0000"));
            settings->updatePin();
            QCOMPARE(nextNotice(screen), QStringLiteral("Current Admin PIN is incorrect."));
        }
        settings->setCurrentPin(QStringLiteral("0000"));
        settings->updatePin();
        QCOMPARE(nextNotice(screen), QStringLiteral("Too many incorrect PIN attempts. Locked for 30s."));

        // Locked for the gate too, and the right PIN is not even tried until the lock ends.
        QVERIFY(screen.context()->authThrottle().remainingLockout(AuthThrottle::adminPinKey));
        settings->setCurrentPin(QStringLiteral("1234"));
        settings->updatePin();
        QCOMPARE(nextNotice(screen), QStringLiteral("Too many incorrect PIN attempts. Wait 31s and try again."));
        // The screen's clock is moved by hand, so the lock ends without real waiting. 31 seconds
        // is the wait the notice named, and the right PIN is still in the controller from the
        // locked attempt.
        screen.clock().advance(std::chrono::seconds(31));
        settings->updatePin();
        QCOMPARE(nextNotice(screen), QStringLiteral("Admin PIN updated."));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below, after the
// class.
QTEST_MAIN(SettingsTabTest)
#include "tst_settingstab.moc"
