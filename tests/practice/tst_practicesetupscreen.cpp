// The practice setup screen in a real offscreen window over a real database file.

#include "support/screenharness.h"

#include "features/practice/data/sessionstatus.h"
#include "features/practice/presentation/practicesetupcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;

namespace {

// The QTRY macros leave the enclosing function with a plain return, which a function returning a
// value does not allow, so the check runs in a lambda. It keeps the event loop turning while it
// waits. After a timeout the test is marked as failed, but result() still blocks until the future
// finishes.
template <class T> T await(QFuture<T> future)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000); }();
    return future.result();
}
// Futures without a result need their own overload, as there is no value to return.
// waitForFinished() passes on an exception stored in the future.
void await(QFuture<void> future)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000); }();
    future.waitForFinished();
}

// The bundled samples: English Studies 2025 (35) and 2024 (36), Mathematics 2025 (36) and
// Basic Science 2025 (35), all Junior WAEC.
void importSamples(Screen &screen)
{
    // Needs all four banks, because later counts such as 71 = 35 + 36 for English rest on them. A
    // mismatch marks the test as failed but returns only from this helper, so the caller goes on.
    QCOMPARE(await(screen.context()->adminRepository().importBundledSamples()), 4);
}

QString bankId(Screen &screen, const char *subjectId, int year)
{
    // Bank ids are looked up by subject and year, since the import sets them. The captured
    // character pointer stays valid because the job is awaited before this function returns. No
    // match gives an empty string.
    auto id = screen.context()->database().run([=](db::Connection &c) {
        return c.scalar<QString>("SELECT id FROM question_banks WHERE subject_id = ? AND year = ?",
                                 QString::fromLatin1(subjectId), year);
    });
    return await(id).value_or(QString());
}

// The session the screen opened, read back from the store.
db::ExamSession openedSession(Screen &screen, int expectedQuestions)
{
    // "/exam/" has six characters, so mid(6) leaves the session id: "/exam/abc" gives "abc". The
    // checks sit in lambdas because this function returns a value. If nothing was loaded, a
    // default session is returned, which lets the caller's comparisons fail without dereferencing
    // an empty optional.
    const QString location = screen.location();
    [&] { QVERIFY2(location.startsWith(QLatin1String("/exam/")), qPrintable(location)); }();
    const auto bundle = await(screen.context()->examRepository().loadSession(location.mid(6)));
    [&] {
        QVERIFY(bundle.has_value());
        QCOMPARE(bundle->items.size(), expectedQuestions);
    }();
    return bundle ? bundle->session : db::ExamSession{};
}

// Opens the setup in a window tall enough to show all four steps without scrolling.
bool openSetup(Screen &screen)
{
    // A failed open returns false, so that the QVERIFY in the calling test ends it there. After
    // the resize the pending events are processed, so the layout can take the new size before a
    // test clicks by position.
    if (!screen.open(QStringLiteral("/practice/setup"))) return false;
    screen.view()->resize(1000, 2000);
    QCoreApplication::processEvents();
    return true;
}

QStringList bankIdsOf(const db::ExamSession &session)
{
    // Keeps the stored order, which the tests compare: ["a","b"] gives a, then b. Text that is not
    // a JSON array gives an empty list.
    QStringList out;
    for (const auto &v : QJsonDocument::fromJson(session.bankIdsJson.toUtf8()).array()) out << v.toString();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before every one and before every data
// row. Each test makes its own Screen, so choices, sign-in and stored rows do not pass from one
// test to the next.
class PracticeSetupScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt forgets these patterns at the end of each test function, so they must be set in
        // init() and not once for the whole class. A QML warning from the application's own
        // module, or one naming IconItem, then fails the test that caused it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void guestComposesAStudyPaper()
    {
        Screen screen;
        importSamples(screen);
        QVERIFY(openSetup(screen));
        // The button depends on data that arrives asynchronously, so it is polled. The plain
        // checks that follow rely on this wait.
        QTRY_VERIFY(screen.shown("startButton"));
        QCOMPARE(screen.text("appBarTitle"), QStringLiteral("Configure Practice / Mock Exam"));
        QVERIFY(screen.shown("candidateCard"));
        QVERIFY(screen.item("level_junior_waec")->property("checked").toBool());
        // Subjects with questions only, core first then by name; the first is chosen.
        QVERIFY(screen.item("subject_jw_bsc")->property("selected").toBool());
        // The card adds up both years of the subject: 35 + 36 = 71.
        QCOMPARE(screen.child("subject_jw_eng", "subjectCount")->property("text").toString(), QStringLiteral("71 Qs"));
        QVERIFY(!screen.item("subject_jw_sos"));
        QCOMPARE(screen.text("startButton"), QStringLiteral("Start Basic Science (WAEC Look)"));

        screen.click(QStringLiteral("subject_jw_eng"));
        const QString y2025 = bankId(screen, "jw_eng", 2025);
        const QString y2024 = bankId(screen, "jw_eng", 2024);
        QCOMPARE(screen.text("bank_" + y2025), QString::fromUtf8("2025 (35 Qs \u2022 JSS 3)"));
        // Both years start out chosen, which is why the "all" chip offers 71 questions and the
        // next click removes a year instead of adding one.
        QVERIFY(screen.item("bank_" + y2024)->property("checked").toBool());
        QCOMPARE(screen.text("count_0"), QStringLiteral("All (71)"));
        QCOMPARE(screen.fieldText("durationField"), QStringLiteral("45"));

        screen.click("bank_" + y2024); // deselect: 2025 alone
        QTRY_COMPARE(screen.text("count_0"), QStringLiteral("All (35)"));
        // The only year stays chosen. Clicked through its handler: the chips are still
        // moving after the previous click, so a mouse click could land on its neighbour.
        QMetaObject::invokeMethod(screen.item("bank_" + y2025), "clicked");
        QTRY_VERIFY(screen.item("bank_" + y2025)->property("checked").toBool());
        QTRY_COMPARE(screen.text("count_0"), QStringLiteral("All (35)"));

        screen.click(QStringLiteral("count_10"));
        QVERIFY(screen.item("count_10")->property("checked").toBool());
        // The name is typed with spaces around it, so the stored "Ada Obi" further down also
        // proves that it is trimmed on the way.
        screen.type(QStringLiteral("candidateNameField"), QStringLiteral("  Ada Obi "));
        screen.click(QStringLiteral("mode_untimedPractice"));
        QVERIFY(!screen.shown("durationField"));
        // One click has to turn the feedback off. Untimed papers store the feedback choice as it
        // is, so the false read back below comes from this switch and not from the rule that timed
        // papers have none.
        screen.click(QStringLiteral("instantFeedbackSwitch"));
        screen.click(QStringLiteral("look_jamb"));
        QVERIFY(screen.child("look_jamb", "lookCheck")->isVisible());
        QVERIFY(!screen.child("look_waec", "lookCheck")->isVisible());
        QCOMPARE(screen.text("startButton"), QStringLiteral("Start English Studies (JAMB Look)"));
        screen.grab(QStringLiteral("practice_setup_guest"));

        screen.click(QStringLiteral("startButton"));
        QTRY_VERIFY(screen.location().startsWith(QLatin1String("/exam/")));
        QCOMPARE(screen.context()->router()->history().size(), 1); // go, not push
        const db::ExamSession s = openedSession(screen, 10);
        QCOMPARE(s.guestName.value_or("<none>"), QStringLiteral("Ada Obi"));
        QVERIFY(!s.studentId);
        QCOMPARE(s.examLevelId, QStringLiteral("junior_waec"));
        QCOMPARE(s.subjectId, QStringLiteral("jw_eng"));
        QCOMPARE(s.subjectName, QStringLiteral("English Studies"));
        // Only the id of 2025 may be stored: the year taken out before must not come back through
        // the refused attempt to clear the last one.
        QCOMPARE(bankIdsOf(s), QStringList{y2025});
        QCOMPARE(s.yearLabel, QStringLiteral("2025"));
        QCOMPARE(s.examLook, QStringLiteral("jamb"));
        QCOMPARE(s.practiceMode, QStringLiteral("untimedPractice"));
        QCOMPARE(s.instantFeedback, false);
        // The duration field held 45 before it was hidden, yet an untimed paper stores 0 seconds.
        QCOMPARE(s.durationSeconds, 0);
        QCOMPARE(s.status, sessionstatus::inProgress);
    }

    void signedInStudentStartsATimedRandomMix()
    {
        Screen screen;
        importSamples(screen);
        const AuthUser user = await(screen.context()->authRepository().signUp(
            {QStringLiteral("ada"), QStringLiteral("Ada Obi"), QStringLiteral("pass1"), QStringLiteral("JSS 3")}));
        // Sign-in, the look setting and the subject's duration are all put in place before the
        // screen opens, so the screen has to pick them up as its starting values and not as later
        // changes.
        screen.context()->currentStudent()->setValue(user);
        await(screen.context()->adminRepository().updateSetting(QStringLiteral("default_exam_look"), QStringLiteral("jamb")));
        screen.sql("UPDATE subjects SET default_duration_minutes = 30 WHERE id = 'jw_eng'");
        QVERIFY(openSetup(screen));
        QTRY_VERIFY(screen.shown("startButton"));
        QVERIFY(!screen.shown("candidateCard"));
        // Polled because the look setting is read from the database and may arrive after the
        // button is first shown.
        QTRY_COMPARE(screen.text("startButton"), QStringLiteral("Start Basic Science (JAMB Look)"));
        QCOMPARE(screen.text("randomMixChip"), QStringLiteral("Random Mix")); // one year only

        screen.click(QStringLiteral("subject_jw_eng"));
        QCOMPARE(screen.text("randomMixChip"), QStringLiteral("Random Mix (All Years)"));
        QVERIFY(!screen.shown("randomMixNote"));
        screen.click(QStringLiteral("randomMixChip"));
        QVERIFY(screen.item("randomMixChip")->property("checked").toBool());
        // The mix works only with shuffling on. The table-driven test below shows the other
        // direction, where switching the shuffle off ends the mix.
        QVERIFY(screen.item("shuffleSwitch")->property("checked").toBool());
        QCOMPARE(screen.text("randomMixNote"),
                 QStringLiteral("Draws randomly and evenly across all 2 year(s) while keeping comprehension passages "
                                "together."));
        screen.type(QStringLiteral("durationField"), QStringLiteral("4x")); // not a whole number: the subject's 30
        screen.grab(QStringLiteral("practice_setup_student"));

        screen.click(QStringLiteral("startButton"));
        QTRY_VERIFY(screen.location().startsWith(QLatin1String("/exam/")));
        // The mix without a question limit takes both banks whole, 35 + 36 = 71. The bank ids are
        // stored newest year first, while the year label holds the name of the mix instead of the
        // years.
        const db::ExamSession s = openedSession(screen, 71);
        QCOMPARE(s.studentId.value_or("<none>"), user.id);
        QVERIFY(!s.guestName);
        QCOMPARE(bankIdsOf(s), (QStringList{bankId(screen, "jw_eng", 2025), bankId(screen, "jw_eng", 2024)}));
        QCOMPARE(s.yearLabel, QStringLiteral("Random Mix (All Years)"));
        QCOMPARE(s.examLook, QStringLiteral("jamb"));
        QCOMPARE(s.practiceMode, QStringLiteral("timedExam"));
        // "4x" is rejected as a whole and not read as 4, so the subject's 30 minutes apply and
        // 1800 seconds are stored, not 240.
        QCOMPARE(s.durationSeconds, 30 * 60);
        QVERIFY(s.deadlineAt.has_value());
    }

    // What reaches the store from the year chips, the shuffle switch and the duration field.
    void yearLabelAndDuration_data()
    {
        // The steps are words separated by spaces and are clicked from left to right. The other
        // columns hold the text typed as duration and what the stored session must then contain.
        // In the first row the mix covers both years, and clicking 2024 narrows it to that bank
        // with its 36 questions.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("banks");
        QTest::addColumn<QString>("yearLabel");
        QTest::addColumn<int>("seconds");
        // "mix": Random Mix; "2024": the 2024 chip; "noshuffle": the shuffle switch off.
        QTest::newRow("mix then a year: that year alone") << "mix 2024" << "20" << 1 << "2024" << 20 * 60;
        // "0" is a valid whole number, so it does not fall back to the subject's 25 minutes but is
        // raised to the minimum of one minute, 60 seconds.
        QTest::newRow("shuffle off ends the mix, years stay") << "mix noshuffle" << "0" << 2 << "2025, 2024" << 60;
        // 500 minutes exceed the limit and are cut to 300, that is 300 * 60 = 18000 seconds.
        QTest::newRow("both years picked") << "" << "500" << 2 << "2025, 2024" << 18000;
        QTest::newRow("empty duration: the subject default") << "" << "" << 2 << "2025, 2024" << 25 * 60;
    }
    void yearLabelAndDuration()
    {
        QFETCH(QString, steps);
        QFETCH(QString, duration);
        QFETCH(int, banks);
        QFETCH(QString, yearLabel);
        QFETCH(int, seconds);
        Screen screen;
        importSamples(screen);
        // 25 minutes is not typed in any row, so a stored 1500 seconds can only come from the
        // subject's default.
        screen.sql("UPDATE subjects SET default_duration_minutes = 25 WHERE id = 'jw_eng'");
        QVERIFY(openSetup(screen));
        QTRY_VERIFY(screen.shown("subject_jw_eng"));
        screen.click(QStringLiteral("subject_jw_eng"));
        // Skipping empty parts makes an empty steps text mean no clicks; otherwise it would yield
        // one empty step and be taken for year 0. A word other than the two known ones is read as
        // a year.
        for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("mix")) screen.click(QStringLiteral("randomMixChip"));
            else if (step == QLatin1String("noshuffle")) screen.click(QStringLiteral("shuffleSwitch"));
            else screen.click("bank_" + bankId(screen, "jw_eng", step.toInt()));
        }
        // Holds for every row: in two of them a later step ended the mix, and in the other two it
        // was never chosen.
        QVERIFY(!screen.item("randomMixChip")->property("checked").toBool());
        screen.type(QStringLiteral("durationField"), duration);
        screen.click(QStringLiteral("startButton"));
        QTRY_VERIFY(screen.location().startsWith(QLatin1String("/exam/")));
        // Two banks give all 71 English questions. The only row with one bank keeps 2024, which
        // has 36.
        const db::ExamSession s = openedSession(screen, banks == 2 ? 71 : 36);
        QCOMPARE(bankIdsOf(s).size(), banks);
        QCOMPARE(s.yearLabel, yearLabel);
        QCOMPARE(s.durationSeconds, seconds);
        // No name was typed. The repository would store a blank name as null, so the default name
        // must be filled in before the request reaches it.
        QCOMPARE(s.guestName.value_or("<none>"), QStringLiteral("Guest Candidate"));
    }

    // A choice redraws only what it changes: the cards and chips stay the same objects and
    // only their highlight moves; a repeated choice signals nothing.
    void choicesKeepTheCardsOfOtherSteps()
    {
        Screen screen;
        importSamples(screen);
        QVERIFY(openSetup(screen));
        QTRY_VERIFY(screen.shown("startButton"));
        screen.click(QStringLiteral("subject_jw_eng"));
        const QString y2024 = "bank_" + bankId(screen, "jw_eng", 2024);
        auto *setup = screen.view()->rootObject()->findChild<PracticeSetupController *>();
        QVERIFY(setup);
        // The spies are attached after the subject was chosen, so they count only the signals
        // caused by the choices below.
        QSignalSpy subjectsSpy(setup, &PracticeSetupController::subjectsChanged);
        QSignalSpy modeSpy(setup, &PracticeSetupController::modeIdChanged);

        // A QPointer turns null when its item is destroyed. With a plain pointer, a new item
        // placed at the same address could pass for the old one.
        QHash<QString, QPointer<QQuickItem>> kept;
        for (const QString &name : {QStringLiteral("level_junior_waec"), QStringLiteral("subject_jw_bsc"),
                                    QStringLiteral("subject_jw_eng"), y2024, QStringLiteral("count_10"),
                                    QStringLiteral("mode_untimedPractice"), QStringLiteral("look_jamb")}) {
            kept[name] = screen.item(name);
            QVERIFY2(kept[name], qPrintable(name));
        }
        // Captures the map by reference, so names removed later are no longer checked. An item
        // passes if it still exists and a fresh lookup by name finds that same object. A failure
        // leaves only the lambda, but the test is still marked as failed.
        auto checkKept = [&] {
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                QVERIFY2(it.value() && screen.item(it.key()) == it.value(), qPrintable(it.key() + " was recreated"));
        };

        // Click, then the item whose highlight must follow (property, expected value).
        struct Step { QString click; QString watch; const char *property; bool expected; };
        // The mode is clicked twice on purpose: the highlight must stay, and the mode signal must
        // have come once in total. The last step clicks the mix but watches the 2024 chip, which
        // has to lose its check mark.
        const QList<Step> steps{
            {QStringLiteral("count_10"), QStringLiteral("count_10"), "checked", true},
            {QStringLiteral("mode_untimedPractice"), QStringLiteral("mode_untimedPractice"), "selected", true},
            {QStringLiteral("mode_untimedPractice"), QStringLiteral("mode_untimedPractice"), "selected", true},
            {QStringLiteral("look_jamb"), QStringLiteral("look_jamb"), "selected", true},
            {QStringLiteral("randomMixChip"), y2024, "checked", false},
        };
        for (const Step &step : steps) {
            screen.click(step.click);
            QTRY_COMPARE(screen.item(step.watch)->property(step.property).toBool(), step.expected);
            checkKept();
        }
        QCOMPARE(modeSpy.size(), 1);
        // None of these choices alters which subjects are offered, so the subject list must not
        // signal at all. A signal could make the view rebuild its cards.
        QCOMPARE(subjectsSpy.size(), 0);

        // 2024 alone changes the available count, so only the count chips are new ones.
        screen.click(y2024);
        QTRY_VERIFY(screen.item(y2024)->property("checked").toBool());
        // The available count falls from 71 to 36, so the count chips may be rebuilt. The entry
        // has to go before the next check, or the chip would be reported as recreated.
        kept.remove(QStringLiteral("count_10"));
        checkKept();
        QCOMPARE(screen.text("count_0"), QStringLiteral("All (36)"));

        // Another subject brings other years; the subject cards themselves stay.
        kept.remove(y2024);
        screen.click(QStringLiteral("subject_jw_bsc"));
        QTRY_VERIFY(screen.item("subject_jw_bsc")->property("selected").toBool());
        QVERIFY(!screen.item("subject_jw_eng")->property("selected").toBool());
        checkKept();
        QCOMPARE(subjectsSpy.size(), 0);

        // Takes pictures of a wide and a narrow window, each at the top and scrolled down. Every
        // change waits for the items to be laid out before the picture is taken. The scroll
        // position goes back to 0 so that the next size starts at the top.
        for (const QSize size : {QSize(1280, 720), QSize(700, 720)}) {
            screen.view()->resize(size);
            QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
            screen.grab(QStringLiteral("practice_setup_%1").arg(size.width()));
            screen.item("setupScroll")->setProperty("contentY", 700);
            QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
            screen.grab(QStringLiteral("practice_setup_%1_steps").arg(size.width()));
            screen.item("setupScroll")->setProperty("contentY", 0);
        }
    }

    void levelWithoutQuestionsAndAdminLink()
    {
        Screen screen;
        screen.sql("UPDATE exam_levels SET is_enabled = 0 WHERE id = 'junior_waec'");
        QVERIFY(openSetup(screen));
        // Junior is off: the first enabled level is shown instead.
        QTRY_VERIFY(screen.shown("noBanksNotice"));
        QVERIFY(!screen.item("level_junior_waec"));
        QVERIFY(screen.item("level_senior_waec")->property("checked").toBool());
        QCOMPARE(screen.text("noBanksText"),
                 QStringLiteral("No question banks have been imported for this exam level yet. Ask your school admin "
                                "to import JSON files or load the Junior WAEC samples."));
        // With no subject to choose, the later steps and the start button have nothing to act on
        // and stay hidden.
        QVERIFY(!screen.shown("yearsStep"));
        QVERIFY(!screen.shown("modeStep"));
        QVERIFY(!screen.shown("lookStep"));
        QVERIFY(!screen.shown("startButton"));

        QCOMPARE(screen.text("subjectsToggle"), QStringLiteral("Show All Curriculum Subjects"));
        screen.click(QStringLiteral("subjectsToggle"));
        QCOMPARE(screen.text("subjectsToggle"), QStringLiteral("Hide Empty Subjects"));
        // Once the empty subjects are listed, the notice gives way to their cards. Hiding them
        // again below brings it back.
        QVERIFY(!screen.shown("noBanksNotice"));
        QCOMPARE(screen.child("subject_sw_eng", "subjectCount")->property("text").toString(), QStringLiteral("Empty"));
        QVERIFY(!screen.enabled("subject_sw_eng"));
        screen.click(QStringLiteral("subject_sw_eng")); // cannot be chosen
        QVERIFY(!screen.shown("yearsStep"));
        screen.click(QStringLiteral("subjectsToggle"));
        QVERIFY(screen.shown("noBanksNotice"));

        // An import elsewhere shows up at once; the level stays where it was.
        screen.sql("UPDATE exam_levels SET is_enabled = 1 WHERE id = 'junior_waec'");
        importSamples(screen);
        QTRY_VERIFY(screen.item("level_junior_waec"));
        // Junior comes first again now, but the first enabled level is only a starting choice. It
        // must not replace the level already on screen when the list of levels changes.
        QVERIFY(screen.item("level_senior_waec")->property("checked").toBool());
        screen.click(QStringLiteral("level_junior_waec"));
        QTRY_VERIFY(screen.shown("startButton"));
        screen.click(QStringLiteral("level_senior_waec"));
        QTRY_VERIFY(screen.shown("noBanksNotice"));

        screen.click(QStringLiteral("adminSetupButton"));
        // The admin page is pushed on top of the setup, so going back can return to it, whereas
        // starting a paper leaves a single history entry.
        QCOMPARE(screen.context()->router()->history(), (QStringList{"/", "/practice/setup", "/admin/gate"}));
    }

    void failedStartKeepsTheChoices()
    {
        Screen screen;
        // A bank that claims questions but holds none.
        screen.sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                   "duration_minutes, source_file_name, question_count, is_archived, imported_at) VALUES "
                   "('hollow', 'jw_mth', 'junior_waec', 'JSS 2', 2023, 'Maths', 40, 'm.json', 12, 0, 0)");
        QVERIFY(openSetup(screen));
        // The button appears because the screen goes by the stored count of 12. That no question
        // rows exist comes out only when the paper is drawn, so the failure happens after the
        // click.
        QTRY_VERIFY(screen.shown("startButton"));
        QCOMPARE(screen.fieldText("durationField"), QStringLiteral("40"));
        screen.click(QStringLiteral("count_20"));
        screen.click(QStringLiteral("startButton"));
        QTRY_VERIFY(screen.shown("noticeBar"));
        QCOMPARE(screen.text("noticeText"),
                 QStringLiteral("Could not start session: No questions found in the selected question banks."));
        QCOMPARE(screen.location(), QStringLiteral("/practice/setup"));
        // The button must be usable again after the error, with subject, look and question count
        // unchanged, so that the user can correct the choice and retry.
        QVERIFY(screen.enabled("startButton"));
        QCOMPARE(screen.text("startButton"), QStringLiteral("Start Mathematics (WAEC Look)"));
        QVERIFY(screen.item("count_20")->property("checked").toBool());
        auto sessions = screen.context()->database().run(
            [](db::Connection &c) { return c.scalar<qint64>("SELECT COUNT(*) FROM exam_sessions"); });
        // The refused start must leave no session row behind. The query returns an optional, so
        // the expected 0 is wrapped to match its type.
        QCOMPARE(await(sessions), std::optional<qint64>(0));
    }

    void backGoesToTheDashboardOrHome()
    {
        Screen screen;
        QVERIFY(openSetup(screen));
        screen.click(QStringLiteral("backButton"));
        // For a guest, going back leaves the home page as the only history entry.
        QCOMPARE(screen.context()->router()->history(), QStringList{"/"});

        // The student is set directly, without an account in the database, because here only the
        // presence of a signed-in user decides where the back button leads.
        screen.context()->currentStudent()->setValue(
            AuthUser{QStringLiteral("s1"), QStringLiteral("ada"), QStringLiteral("Ada Obi"), QStringLiteral("JSS 3")});
        screen.context()->router()->push(QStringLiteral("/practice/setup"));
        QCoreApplication::processEvents();
        QVERIFY(!screen.shown("candidateCard"));
        screen.click(QStringLiteral("backButton"));
        // The dashboard replaces the whole history, including the home page below the setup, so
        // nothing is left to go back to from there.
        QCOMPARE(screen.context()->router()->history(), QStringList{"/student"});
    }
};

// The test class is declared in this source file, so the moc file for it has to be included after
// the class, as the line below does.
QTEST_MAIN(PracticeSetupScreenTest)
#include "tst_practicesetupscreen.moc"
