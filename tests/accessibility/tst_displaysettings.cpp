// Text size, high contrast and spoken warnings: the colour pairs of both palettes, the
// settings as stored, and the theme following them at once.

#include "support/futurewait.h"
#include "support/screenharness.h"

#include "core/constants/nigeriangrading.h"
#include "features/exam/presentation/examscreencontroller.h"
#include "features/practice/data/examlookpalette.h"

#include <QAccessible>
#include <QQmlExpression>
#include <QRegularExpression>

#include <cmath>

using namespace orvane;
using orvane::test::Screen;
using orvane::test::wait;

namespace {

// The WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    // Undoes the sRGB curve of one channel, 0 to 1, because luminance is a weighted sum of linear
    // light: 0.5 becomes about 0.214.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text needs 4.5:1, 7:1 in high contrast; indicators 3:1 in high contrast.
double required(bool text, bool highContrast)
{
    if (text) return highContrast ? 7.0 : 4.5;
    // No ratio is below 1, so outside high contrast an indicator passes with any colours.
    return highContrast ? 3.0 : 1.0;
}

// The settings objects over one database file, as a run of the program has them.
struct Run {
    // The body runs once all the members below are built, so the settings objects exist before the
    // seeding is over; loaded() tells when their values are in.
    explicit Run(const QString &path) : database(path) { wait(database.ensureSeeded()); }
    // The order of declaration matters: later members are handed earlier ones by reference, and
    // are destroyed before them.
    db::AppDatabase database;
    SystemClock clock;
    AdminRepository repository{database, clock};
    Notices notices;
    SettingsProviders settings{database};
    AccessibilitySettings access{settings, repository, notices};

    bool loaded()
    {
        // One provider that is still loading is enough for false; tests poll this with QTRY_VERIFY
        // before they trust a value.
        for (const QString &key : {settings::textSizePercent, settings::highContrast, settings::speakTimeWarnings})
            if (settings.appSettingProvider(key)->loading()) return false;
        return true;
    }
    QString stored(const QString &key)
    {
        return wait(database.run([key](db::Connection &c) {
                   return c.scalar<QString>("SELECT \"value\" FROM app_settings WHERE \"key\" = ?", key);
               }))
            .value_or(QStringLiteral("<none>"));
    }
};

// Keeps what would have been said aloud.
class Recorder final : public Speech {
public:
    // The texts go to a list of the test, because the recorder itself is handed over to the
    // context.
    explicit Recorder(QStringList &said) : m_said(said) {}
    void say(const QString &text) override { m_said.append(text); }

private:
    QStringList &m_said;
};

// The root item offers Theme as a property, so that C++ can reach it through rootObject().
const QByteArray themeQml = "import QtQuick\nimport Orvane\nItem { property QtObject theme: Theme }\n";

} // namespace

class DisplaySettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and data row, as Qt Test drops these patterns after each
    // one. A warning that names the application's QML or IconItem then fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem"))); }

    void everyThemePairIsReadable_data()
    {
        QTest::addColumn<bool>("highContrast");
        QTest::newRow("normal") << false;
        QTest::newRow("high contrast") << true;
    }
    void everyThemePairIsReadable()
    {
        QFETCH(bool, highContrast);
        Screen screen;
        QVERIFY(screen.show(themeQml));
        QObject *theme = screen.view()->rootObject()->property("theme").value<QObject *>();
        QVERIFY(theme);
        // Switched after the QML has loaded, so the colours below also prove that a live theme
        // changes.
        screen.context()->accessibility()->setHighContrast(highContrast);
        QCOMPARE(theme->property("highContrast").toBool(), highContrast);

        const QVariantList pairs = theme->property("contrastPairs").toList();
        // An empty or badly shortened list would otherwise pass without measuring much.
        QVERIFY(pairs.size() > 20);
        QStringList failures;
        for (const QVariant &entry : pairs) {
            const QStringList pair = entry.toStringList();
            // An entry holds the property names of the foreground and the background, then the
            // kind; a kind other than "text" is held to the indicator limit.
            QCOMPARE(pair.size(), 3);
            const QColor foreground = theme->property(qPrintable(pair[0])).value<QColor>();
            const QColor background = theme->property(qPrintable(pair[1])).value<QColor>();
            // A misspelt property name gives an invalid colour, which would otherwise be measured
            // as black.
            QVERIFY2(foreground.isValid() && background.isValid(), qPrintable(pair.join(' ')));
            const double ratio = contrastRatio(foreground, background);
            // Failures are gathered and reported together at the end, so one run names every pair
            // that falls short.
            if (ratio < required(pair[2] == QLatin1String("text"), highContrast))
                failures << QStringLiteral("%1 on %2: %3:1").arg(pair[0], pair[1]).arg(ratio, 0, 'f', 2);
        }
        // Grade badges bring their own colours; the theme makes them readable.
        for (double percent = 100; percent >= 0; percent -= 5) {
            // Steps of five visit 21 percentages from 100 to 0; a grade whose range held no
            // multiple of five would be missed.
            const NigerianGrade grade = gradeForPercentage(percent);
            const QColor background = QColor::fromRgba(grade.backgroundColor);
            QVariant shown;
            // An untyped QML function takes and returns QVariant, so both colours and the result
            // are wrapped; with other types the call would not find the method.
            QVERIFY(QMetaObject::invokeMethod(theme, "readable", Q_RETURN_ARG(QVariant, shown),
                                              Q_ARG(QVariant, QColor::fromRgba(grade.color)),
                                              Q_ARG(QVariant, background)));
            // Measures the colour the theme answered with, not the grade's own.
            const double ratio = contrastRatio(shown.value<QColor>(), background);
            if (ratio < required(true, highContrast))
                failures << QStringLiteral("grade %1: %2:1").arg(grade.code).arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    void everyExamLookPairIsReadable()
    {
        QStringList failures;
        for (bool highContrast : {false, true}) {
            for (const ExamLook &look : ExamLook::values()) {
                const ExamLookPalette &palette = ExamLookPalette::of(look, highContrast);
                // Makes sure the palette belongs to the look asked for, so that one look can't be
                // measured in place of another.
                QCOMPARE(palette.look, look);
                for (const ExamLookPalette::Pair &pair : ExamLookPalette::contrastPairs()) {
                    // A pair holds pointers to members, so one list of pairs serves every look in
                    // both contrasts; its names are used just for the failure text.
                    const double ratio = contrastRatio(QColor::fromRgba(palette.*pair.foregroundColour),
                                                       QColor::fromRgba(palette.*pair.backgroundColour));
                    if (ratio < required(pair.kind == ExamLookPalette::Kind::text, highContrast))
                        failures << QStringLiteral("%1%2: %3 on %4: %5:1")
                                        .arg(look.id(), highContrast ? " high contrast" : "", pair.foreground,
                                             pair.background)
                                        .arg(ratio, 0, 'f', 2);
                }
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        // The high-contrast looks are palettes of their own, not the normal ones again.
        QVERIFY(ExamLookPalette::of(ExamLook::waec, true).answeredCell != ExamLookPalette::waec().answeredCell);
        QVERIFY(ExamLookPalette::of(ExamLook::jamb, true).headerBackground != ExamLookPalette::jamb().headerBackground);
    }

    // Each setting is stored under its own key as it changes and read back by the next run.
    void settingsAreStoredAndReadBackAfterReopening()
    {
        // Declared outside the block below, so the file outlives the first run and is still there
        // for the second.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.sqlite"));
        {
            // This run ends with the block, which closes its database before the next one opens
            // the same file.
            Run run(path);
            QTRY_VERIFY(run.loaded());
            QCOMPARE(run.access.textSizePercent(), 100);
            QVERIFY(!run.access.highContrast());
            QVERIFY(!run.access.speakTimeWarnings()); // off until asked for

            run.access.setTextSizeIndex(2);
            run.access.setHighContrast(true);
            run.access.setSpeakTimeWarnings(true);
            // Shown at once, before the writes are in.
            QCOMPARE(run.access.textSizePercent(), 150);
            // The scale is the percentage over 100, so 150 gives 1.5.
            QCOMPARE(run.access.textScale(), 1.5);
            QVERIFY(run.access.highContrast());
            QVERIFY(run.access.speakTimeWarnings());

            // One step at a time, never past the ends.
            run.access.increaseTextSize();
            run.access.increaseTextSize();
            QCOMPARE(run.access.textSizePercent(), 175);
            // The second increase above had no room left. A single decrease leads back to 150, so
            // the surplus step was not counted.
            run.access.decreaseTextSize();
            QCOMPARE(run.access.textSizePercent(), 150);

            // Writes are still under way when the setters return; the table is read after they
            // have been flushed.
            wait(run.database.flush());
            QCOMPARE(run.stored(settings::textSizePercent), QStringLiteral("150"));
            QCOMPARE(run.stored(settings::highContrast), QStringLiteral("true"));
            QCOMPARE(run.stored(settings::speakTimeWarnings), QStringLiteral("true"));
            // Asked again after the writes: the value that was shown early must still stand.
            QTRY_COMPARE(run.access.textSizePercent(), 150);
        }
        // Shares nothing with the first run but the file, so what it reports was stored there.
        Run again(path);
        QTRY_VERIFY(again.loaded());
        QCOMPARE(again.access.textSizePercent(), 150);
        QVERIFY(again.access.highContrast());
        QVERIFY(again.access.speakTimeWarnings());

        // A stored value that is not one of the sizes reads as 100 %.
        wait(again.repository.updateSetting(settings::textSizePercent, QStringLiteral("160")));
        // The repository wrote 160 without going through the text size steps, and the open
        // settings object has to notice the change without a restart.
        QTRY_COMPARE(again.access.textSizePercent(), 100);
    }

    // A change whose write fails goes back to the stored value and says so.
    void aFailedWriteRestoresTheStoredValue()
    {
        QTemporaryDir dir;
        Run run(dir.filePath(QStringLiteral("settings.sqlite")));
        QTRY_VERIFY(run.loaded());
        // The trigger aborts every insert into the settings table while reads go on working. It is
        // added after loading, so just the write under test meets it.
        wait(run.database.run([](db::Connection &c) {
            c.execScript("CREATE TRIGGER refuse BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        }));
        run.access.setHighContrast(true);
        // The new value shows first; the next line then waits for the refused write to undo it.
        QVERIFY(run.access.highContrast());
        QTRY_VERIFY(!run.access.highContrast());
        // Compared without waiting, so the notice must be up by the time the value has gone back.
        QCOMPARE(run.notices.text(), AccessibilitySettings::saveFailedMessage);
        // No row at all: the write left nothing behind, and seeding does not store a default for
        // this key.
        QCOMPARE(run.stored(settings::highContrast), QStringLiteral("<none>"));
    }

    // The exam's time warnings reach screen readers always, and the voice only when asked for;
    // without a speech engine (this machine's system voice) the exam runs on unchanged.
    void timeWarningsAreAnnouncedAndSpokenWhenAskedFor_data()
    {
        QTest::addColumn<bool>("speak");
        // False leaves the context's own speech in place, so that row checks the exam's course and
        // not what was said.
        QTest::addColumn<bool>("recorder");
        QTest::newRow("not asked for") << false << true;
        QTest::newRow("asked for") << true << true;
        QTest::newRow("asked for, system voice") << true << false;
    }
    void timeWarningsAreAnnouncedAndSpokenWhenAskedFor()
    {
        using namespace std::chrono_literals;
        QFETCH(bool, speak);
        QFETCH(bool, recorder);
        Screen screen;
        QStringList said;
        // Replaced before the exam opens, so that no warning can go to another voice.
        if (recorder) screen.context()->setSpeech(std::make_unique<Recorder>(said));
        screen.context()->accessibility()->setSpeakTimeWarnings(speak);
        // One bank with one question is enough to run an exam. The bank goes in first, since the
        // question refers to it by bank_id.
        screen.sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                   "duration_minutes, source_file_name, question_count, imported_at) VALUES "
                   "('b1', 'maths', 'junior_waec', 'JSS 3', 2024, 'T', 10, 'f.json', 1, 0);"
                   "INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
                   "correct_option) VALUES ('q1', 'b1', 'x', 0, 'One?', '{\"A\":\"1\",\"B\":\"2\"}', 'A');");
        ExamSessionRequest request;
        request.bankIds = {QStringLiteral("b1")};
        request.examLevelId = QStringLiteral("junior_waec");
        request.subjectId = QStringLiteral("maths");
        request.subjectName = QStringLiteral("Mathematics");
        request.yearLabel = QStringLiteral("2024");
        request.mode = PracticeMode::timedExam;
        // The clock steps further down are worked out from these 10 minutes.
        request.durationMinutes = 10;
        const QString id = wait(screen.context()->practiceRepository().createExamSession(request));

        QVERIFY(screen.open(QStringLiteral("/exam/") + id));
        // The exam must be on screen before the clock moves.
        QTRY_VERIFY(screen.shown("questionText"));
        // What a screen reader reads from the exam's alert each time it changes.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(screen.item("timeAnnouncement"));
        QVERIFY(alert);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QStringList alerts;
        auto *ui = screen.item("examScreen")->findChild<ExamScreenController *>();
        QVERIFY(ui);
        // Connected before the first step of the clock. The name is read inside the signal, so the
        // list keeps the text as it stood at each change.
        connect(ui, &ExamScreenController::announcementChanged, this,
                [&] { alerts << alert->text(QAccessible::Name); });

        // The test's clock moves by hand: 10 minutes less 5 leaves exactly 5:00, which is enough
        // for the first warning.
        screen.clock().advance(5min);
        QTRY_COMPARE(screen.text("noticeText"), ExamScreenController::fiveMinuteWarning);
        // 300 s and 241 s make 541 of 600, so 59 s are left, just inside the last minute.
        screen.clock().advance(241s);
        QTRY_COMPARE(screen.text("noticeText"), ExamScreenController::oneMinuteWarning);
        QCOMPARE(alert->text(QAccessible::Name), ExamScreenController::oneMinuteWarning);
        // Now 601 s have passed, one more than the exam lasts; it ends and moves to the review by
        // itself.
        screen.clock().advance(60s);
        QTRY_COMPARE(screen.location(), QStringLiteral("/review/") + id);

        const QStringList warnings{ExamScreenController::fiveMinuteWarning, ExamScreenController::oneMinuteWarning,
                                   ExamScreenController::timeUpAnnouncement};
        // The whole list is compared, so a repeated, missing or misplaced announcement fails too.
        QCOMPARE(alerts, warnings);
        // With the system voice nothing reaches the recorder's list, so it is expected to be empty
        // even though speech is on.
        QCOMPARE(said, speak && recorder ? warnings : QStringList());
    }

    // The theme follows the settings on the open window: the Settings tab's controls and the
    // keyboard shortcuts.
    void theThemeFollowsAtOnce()
    {
        Screen screen;
        QVERIFY(screen.open(QStringLiteral("/")));
        screen.view()->resize(1280, 720);
        // The application's own root has no theme property, so the name is evaluated in the root's
        // QML context instead.
        QQmlExpression expression(qmlContext(screen.view()->rootObject()), screen.view()->rootObject(),
                                  QStringLiteral("Theme"));
        QObject *theme = expression.evaluate().value<QObject *>();
        QVERIFY(theme);
        QTRY_COMPARE(theme->property("fontBody").toReal(), 14.0);

        // Ctrl + grows the text one step, up to 175 %; Ctrl - shrinks it; Ctrl 0 resets it.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            // Body text in pixels after the key, from a base of 14: 150 % gives 21, and 175 %
            // gives 24.5, which shows as 25. The second 25 is the step that finds no room.
            qreal fontBody;
        } steps[] = {{Qt::Key_Plus, Qt::ControlModifier, 18},
                     {Qt::Key_Equal, Qt::ControlModifier, 21},
                     {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 25},
                     {Qt::Key_Plus, Qt::ControlModifier, 25},
                     {Qt::Key_Minus, Qt::ControlModifier, 21},
                     {Qt::Key_0, Qt::ControlModifier, 14}};
        for (const auto &step : steps) {
            // The size is compared right after the key without waiting, so the shortcut has to
            // take effect within the click.
            QTest::keyClick(screen.view(), step.key, step.modifiers);
            QCOMPARE(theme->property("fontBody").toReal(), step.fontBody);
        }

        // The Settings tab.
        screen.context()->adminUnlocked()->unlock();
        screen.context()->router()->push(QStringLiteral("/admin"));
        QTRY_VERIFY(screen.shown("adminDashboardScreen"));
        screen.click(QStringLiteral("railTab5"));
        QTRY_VERIFY(screen.shown("accessibilityCard"));
        // The card is the last of the page: scrolled to before every click.
        const auto toEnd = [&] {
            QQuickItem *page = screen.item("settingsPage");
            // A change of text size alters the layout, so contentHeight is read after the pending
            // polish.
            QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
            // The furthest scroll position is the content less the visible height; a page that
            // fits would give a negative number and stays at 0.
            page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toReal() - page->height()));
        };
        toEnd();
        screen.click(QStringLiteral("textSize_2"));
        QCOMPARE(theme->property("fontBody").toReal(), 21.0);
        QCOMPARE(screen.item("aboutTitle")->property("font").value<QFont>().pixelSize(), 24); // 16 px at 150 %
        QVERIFY(screen.item("textSize_2")->property("checked").toBool());
        // At 150 % the page has grown, so the earlier scroll position no longer reaches its end.
        toEnd();
        screen.click(QStringLiteral("highContrastSwitch"));
        QCOMPARE(theme->property("text").value<QColor>(), QColor(Qt::black));
        QVERIFY(screen.item("highContrastSwitch")->property("checked").toBool());
        screen.grab(QStringLiteral("settings_150_high_contrast"));
        toEnd();
        screen.click(QStringLiteral("speakWarningsSwitch"));
        QVERIFY(screen.context()->accessibility()->speakTimeWarnings());

        // The clicks start writes that may still be running, so the table is read after the flush.
        wait(screen.context()->database().flush());
        auto stored = [&](const QString &key) {
            return wait(screen.context()->database().run([key](db::Connection &c) {
                return c.scalar<QString>("SELECT \"value\" FROM app_settings WHERE \"key\" = ?", key);
            }));
        };
        // The keyboard steps ended with the reset to 14 px, so this 150 comes from the click on
        // the card.
        QCOMPARE(stored(settings::textSizePercent), QStringLiteral("150"));
        QCOMPARE(stored(settings::highContrast), QStringLiteral("true"));
        QCOMPARE(stored(settings::speakTimeWarnings), QStringLiteral("true"));
    }
};

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source and not in a header.
QTEST_MAIN(DisplaySettingsTest)
#include "tst_displaysettings.moc"
