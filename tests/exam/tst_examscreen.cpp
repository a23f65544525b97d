// The exam screen and its calculator in a real offscreen window over a real database file.

#include "support/futurewait.h"
#include "support/screenharness.h"

#include "features/exam/presentation/examscreencontroller.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace std::chrono_literals;
using namespace orvane;
using orvane::test::wait;
using orvane::test::Screen;

namespace {

// A four-question bank (correct options A, B, C, D; the first with a passage and a section,
// every one with an explanation) and papers drawn from it.
class ExamFixture {
public:
    // The size is only remembered here. open() applies it once the window exists.
    explicit ExamFixture(QSize size = {1280, 800}) : m_size(size)
    {
        screen.sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                   "instructions, duration_minutes, source_file_name, question_count, imported_at) VALUES "
                   "('b1', 'maths', 'junior_waec', 'JSS 3', 2024, 'T', 'Answer all questions.', 30, 'f.json', 4, 0)");
        for (int i = 0; i < 4; ++i) {
            const char correct = char('A' + i);
            // arg() replaces the lowest number left, so the order of the calls matters: the index
            // fills every %1, the next call fills %2 and %3, and the last puts the letter into
            // both places of %4. Section and passage bring their own quotes so that NULL can stand
            // bare. For i = 0 this gives q0 with 'Section A', correct option A and 'Because A.'.
            screen.sql(QStringLiteral(
                           "INSERT INTO questions (id, bank_id, external_id, order_index, section, passage, "
                           "question_text, options_json, correct_option, explanation) VALUES ('q%1', 'b1', 'x', %1, "
                           "%2, %3, 'Question text %1', '{\"A\":\"alpha\",\"B\":\"beta\",\"C\":\"gamma\",\"D\":\"delta\"}', "
                           "'%4', 'Because %4.')")
                           .arg(i)
                           .arg(i == 0 ? QStringLiteral("'Section A'") : QStringLiteral("NULL"),
                                i == 0 ? QStringLiteral("'Read this passage.'") : QStringLiteral("NULL"))
                           .arg(QChar::fromLatin1(correct))
                           .toStdString());
        }
    }

    // Papers are made through the application's own repository, so the screen finds them in its
    // database. With neither a student nor a guest name the header shows "Guest Candidate".
    QString createPaper(PracticeMode mode, ExamLook look = ExamLook::waec, int minutes = 30, bool feedback = false,
                        std::optional<QString> studentId = {}, std::optional<QString> guestName = {})
    {
        ExamSessionRequest request;
        request.bankIds = {"b1"};
        request.examLevelId = "junior_waec";
        request.subjectId = "maths";
        request.subjectName = "Mathematics";
        request.yearLabel = "2024";
        request.mode = mode;
        request.look = look;
        request.durationMinutes = minutes;
        request.instantFeedback = feedback;
        request.studentId = studentId;
        request.guestName = guestName;
        return wait(screen.context()->practiceRepository().createExamSession(request));
    }

    // True means that the screen has settled on either the exam or its problem page, so tests of
    // missing and unreadable papers can use it too. A completed paper shows neither and would run
    // into the ten-second limit.
    bool open(const QString &sessionId)
    {
        if (!screen.open(QStringLiteral("/exam/") + sessionId)) return false;
        screen.view()->resize(m_size);
        return QTest::qWaitFor([&] { return examFocused() || screen.shown("examProblemPage"); }, 10000);
    }
    // The exam view is up and its focus node has the keys.
    bool examFocused() const
    {
        QQuickItem *node = screen.item(QStringLiteral("ExamShortcutFocus"));
        return node && node->isVisible() && node->hasActiveFocus();
    }

    // This only looks the controller up and takes no share in it, so calling it does not keep the
    // controller alive. The result is null once the screen has released it.
    ExamController *controller(const QString &sessionId) const
    {
        return screen.context()->examControllerProvider()->find(sessionId);
    }

    // One column of a stored row after the writes in flight have finished.
    QVariant stored(const QString &query, const QString &arg)
    {
        // The flush makes the read see what a key press or click has just caused. Values come back
        // as text whatever the column type, so numbers are compared as "1" or "3", and a missing
        // value reads as "<null>" to keep it apart from an empty string.
        wait(screen.context()->database().flush());
        return wait(screen.context()->database().run([=](db::Connection &c) {
            return c.scalar<QString>(query.toStdString(), arg).value_or(QStringLiteral("<null>"));
        }));
    }
    QString answer(const QString &sessionId, int order, const char *column)
    {
        // Column and position are spliced into the SQL, and only the session id is bound. The
        // position counts from 0, while the names of the navigator cells count from 1.
        return stored(QStringLiteral("SELECT %1 FROM session_answers WHERE session_id = ? AND order_index = %2")
                          .arg(QLatin1String(column))
                          .arg(order),
                      sessionId)
            .toString();
    }
    QString session(const QString &sessionId, const char *column)
    {
        return stored(QStringLiteral("SELECT %1 FROM exam_sessions WHERE id = ?").arg(QLatin1String(column)), sessionId)
            .toString();
    }

    // The key goes to the window and from there to whatever holds the focus. Sending it this way
    // also tests that dialogs take the keys and give them back.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(screen.view(), key, modifiers);
    }
    void autoRepeat(Qt::Key key)
    {
        // keyClick produces a press and release that are not marked as repeats, so the event is
        // built by hand with its auto-repeat argument set to true.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QGuiApplication::sendEvent(screen.view(), &press);
    }
    QColor color(const QString &name) const
    {
        QQuickItem *found = screen.item(name);
        // A missing item gives an invalid colour, which makes the comparison fail instead of
        // dereferencing null.
        return found ? found->property("color").value<QColor>() : QColor();
    }
    // Whether the popup with this name has finished opening.
    bool popupOpened(const QString &name) const
    {
        // A Qt Quick popup is not an item itself, so it is searched for among the objects. Its
        // opened property turns true only after the opening transition, whereas its content can be
        // visible earlier.
        QObject *popup = screen.view()->rootObject()->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }
    QString badge() const { return screen.text("questionBadge"); }

    Screen screen;

private:
    QSize m_size;
};

} // namespace

class ExamScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function and drops the pattern after each one, so it
    // has to be set here again. A warning that mentions the application's own QML or IconItem then
    // fails the test even when all its checks pass.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void clockTextFormats_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // The hours appear only from 3600 seconds on. 36061 is 10 hours with 61 seconds left over,
        // hence 10:01:01.
        QTest::newRow("zero") << 0 << "00:00";
        QTest::newRow("65 s") << 65 << "01:05";
        QTest::newRow("just under an hour") << 3599 << "59:59";
        QTest::newRow("one hour") << 3600 << "01:00:00";
        QTest::newRow("hours") << 36061 << "10:01:01";
    }
    void clockTextFormats()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(ExamScreenController::formatSeconds(seconds), text);
    }

    void answeringMovingAndFlaggingByMouseAndKeys()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam, ExamLook::jamb, 30, false, {}, QStringLiteral("Ada"));
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;

        QCOMPARE(screen.text("lookBadgeText"), QStringLiteral("JAMB UTME CBT"));
        QCOMPARE(exam.color("headerAccent"), QColor(0x60, 0xA5, 0xFA));
        QCOMPARE(screen.text("headerTitle"), QStringLiteral("Mathematics (2024)"));
        QCOMPARE(screen.text("headerSubtitle"), QStringLiteral("Orvane Practice Centre • Junior WAEC • Ada"));
        QCOMPARE(screen.text("clockPill"), QStringLiteral("30:00"));
        QCOMPARE(screen.text("instructionsText"), QStringLiteral("Answer all questions."));
        QCOMPARE(exam.badge(), QStringLiteral("Question 1 of 4"));
        QCOMPARE(screen.text("sectionChip"), QStringLiteral("Section A"));
        QCOMPARE(screen.text("passageText"), QStringLiteral("Read this passage."));
        QCOMPARE(screen.text("questionText"), QStringLiteral("Question text 0"));
        // There is nothing before the first question, so the button is disabled.
        QVERIFY(!screen.enabled("previousButton"));
        QVERIFY(exam.examFocused());
        screen.grab(QStringLiteral("exam_jamb"));

        // A click answers and gives the keys back to the exam.
        screen.click(QStringLiteral("option_B"));
        QCOMPARE(exam.color("option_B"), QColor(0xE8, 0xF0, 0xFE)); // the JAMB tint
        QCOMPARE(exam.answer(id, 0, "selected_option"), QStringLiteral("B"));
        QVERIFY(exam.examFocused());
        screen.click(QStringLiteral("hideInstructionsButton"));
        QVERIFY(!screen.shown("instructionsBanner"));

        // The keyboard map.
        exam.key(Qt::Key_N);
        QCOMPARE(exam.badge(), QStringLiteral("Question 2 of 4"));
        QVERIFY(!screen.shown("passageBox"));
        // Right does the same as N and Left the same as P. From question 2, Right leads to 3, then
        // Left to 2 and P to 1.
        exam.key(Qt::Key_Right);
        QCOMPARE(exam.badge(), QStringLiteral("Question 3 of 4"));
        exam.key(Qt::Key_Left);
        exam.key(Qt::Key_P);
        QCOMPARE(exam.badge(), QStringLiteral("Question 1 of 4"));
        exam.key(Qt::Key_N);
        exam.key(Qt::Key_D);
        // The stored answer has to remain the D chosen just before, so a letter without an option
        // neither replaces nor clears a choice.
        exam.key(Qt::Key_E); // no option E: nothing
        QCOMPARE(exam.answer(id, 1, "selected_option"), QStringLiteral("D"));
        exam.key(Qt::Key_F);
        // The footer and the question card each have a flag button, and both must follow the one
        // flag, whether it was changed by key or by click.
        QCOMPARE(screen.text("footerFlagButton"), QStringLiteral("Unflag (F)"));
        QCOMPARE(screen.text("cardFlagButton"), QStringLiteral("Flagged"));
        QCOMPARE(exam.answer(id, 1, "is_flagged"), QStringLiteral("1"));
        screen.click(QStringLiteral("cardFlagButton"));
        QCOMPARE(screen.text("footerFlagButton"), QStringLiteral("Flag (F)"));
        QCOMPARE(exam.answer(id, 1, "is_flagged"), QStringLiteral("0"));
        // Flagged once more, because the navigator checks below need question 2 to be answered and
        // flagged at the same time.
        exam.key(Qt::Key_F);

        // Held modifiers and auto-repeat do nothing.
        exam.key(Qt::Key_N, Qt::ControlModifier);
        exam.key(Qt::Key_N, Qt::AltModifier);
        exam.autoRepeat(Qt::Key_N);
        exam.key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(exam.badge(), QStringLiteral("Question 2 of 4"));
        QVERIFY(!screen.shown("submitDialog"));

        // The navigator: colours by state, a click jumps there.
        QCOMPARE(screen.text("paletteSummary"), QStringLiteral("Answered: 2/4 • Left: 2 • Flagged: 1"));
        QCOMPARE(exam.color("paletteCell_1"), QColor(0x16, 0xA3, 0x4A)); // answered
        QCOMPARE(exam.color("paletteCell_2"), QColor(0x1B, 0x4F, 0x9C)); // current wins over flagged
        QCOMPARE(exam.color("paletteCell_3"), QColor(Qt::white));
        screen.click(QStringLiteral("paletteCell_4"));
        QCOMPARE(exam.badge(), QStringLiteral("Question 4 of 4"));
        // Question 2 is answered as well, so with it no longer current the order shows in full:
        // current goes before flagged, and flagged before answered.
        QCOMPARE(exam.color("paletteCell_2"), QColor(0x7E, 0x22, 0xCE)); // flagged
        QCOMPARE(screen.text("nextButton"), QStringLiteral("Finish & Submit (S)"));
        // The stored index counts from 0, so question 4 is saved as 3.
        QCOMPARE(exam.session(id, "current_index"), QStringLiteral("3"));
        QVERIFY(exam.examFocused());
    }

    // Answering, moving and flagging change only the cells they touch: no reset, no rebuilt
    // cells, one dataChanged per touched row.
    void paletteChangesOnlyTheCellsTouched()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        auto *ui = screen.view()->rootObject()->findChild<ExamScreenController *>();
        QVERIFY(ui);
        LiveListModel *cells = ui->paletteCells();
        // The tester watches the model through the whole test and reports an inconsistent signal
        // or index as a test failure.
        QAbstractItemModelTester tester(cells, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(cells->count(), 4);
        QSignalSpy changed(cells, &QAbstractItemModel::dataChanged);
        // Counts every change of structure. It has to stay 0, since a reset or an insertion would
        // make the view rebuild cells where a dataChanged is enough.
        int structural = 0;
        const auto count = [&] { ++structural; };
        connect(cells, &QAbstractItemModel::modelReset, this, count);
        connect(cells, &QAbstractItemModel::rowsInserted, this, count);
        connect(cells, &QAbstractItemModel::rowsRemoved, this, count);
        connect(cells, &QAbstractItemModel::rowsMoved, this, count);
        // Two live cells are remembered so that the end of the test can compare them. A rebuilt
        // cell would leave a null pointer or a different item under the same name.
        const QPointer<QQuickItem> first = screen.item("paletteCell_1");
        const QPointer<QQuickItem> last = screen.item("paletteCell_4");
        QVERIFY(first && last);

        // Each step names the rows that must report a change, in order, and the one role that may
        // be in the signal. Moving from question 1 to 2 touches two rows, since the first loses
        // the current mark and the second gains it.
        const struct {
            std::function<void()> act;
            QList<int> rows;
            QList<QByteArray> roles;
        } steps[] = {
            {[&] { screen.click(QStringLiteral("option_B")); }, {0}, {"answered"}},
            {[&] { exam.key(Qt::Key_C); }, {}, {}}, // a changed answer is still an answer
            {[&] { exam.key(Qt::Key_N); }, {0, 1}, {"current"}},
            {[&] { exam.key(Qt::Key_F); }, {1}, {"flagged"}},
            {[&] { exam.key(Qt::Key_A); }, {1}, {"answered"}},
        };
        const QHash<int, QByteArray> names = cells->roleNames();
        for (const auto &step : steps) {
            // Emptied before each step, so that signals of the previous one are not counted again.
            changed.clear();
            step.act();
            wait(screen.context()->database().flush()); // the save's own state change comes in too
            QCoreApplication::processEvents();
            QList<int> rows;
            for (const QList<QVariant> &signal : std::as_const(changed)) {
                const auto top = signal.at(0).value<QModelIndex>(), bottom = signal.at(1).value<QModelIndex>();
                QCOMPARE(top.row(), bottom.row());
                rows << top.row();
                QList<QByteArray> roles;
                for (int role : signal.at(2).value<QList<int>>()) roles << names.value(role);
                QCOMPARE(roles, step.roles);
            }
            // For the changed answer no signal is expected, so the loop above checks nothing and
            // this empty list is the whole test of that step.
            QCOMPARE(rows, step.rows);
        }
        QCOMPARE(structural, 0);
        QVERIFY(first == screen.item("paletteCell_1") && last == screen.item("paletteCell_4"));
        QCOMPARE(exam.answer(id, 1, "selected_option"), QStringLiteral("A"));
    }

    void layoutFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("keyboardToggle");
        QTest::addColumn<QString>("exitText");
        QTest::addColumn<QString>("subtitle");
        const QString full = QStringLiteral("Orvane Practice Centre • Junior WAEC • Guest Candidate");
        // The three widths stand for three layouts. At 1280 everything is shown, at 800 the side
        // navigator gives way to a button, and at 700 the keyboard toggle, the long exit text and
        // the school name go as well.
        QTest::newRow("1280") << 1280 << true << true << "Leave Exam" << full;
        QTest::newRow("800") << 800 << false << true << "Leave Exam" << full;
        QTest::newRow("700") << 700 << false << false << "Exit" << "Junior WAEC • Guest Candidate";
    }
    void layoutFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(bool, keyboardToggle);
        QFETCH(QString, exitText);
        QFETCH(QString, subtitle);
        ExamFixture exam({width, 800});
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        // The new size reaches the QML scene through the event loop. Reading the layout earlier
        // could still find the old one.
        QTRY_COMPARE(screen.item("examScreen")->width(), qreal(width));

        QCOMPARE(screen.text("headerSubtitle"), subtitle);
        QCOMPARE(screen.text("exitButton"), exitText);
        QCOMPARE(screen.shown("keyboardToggle"), keyboardToggle);
        QCOMPARE(screen.shown("sidePalette"), wide);
        QCOMPARE(screen.shown("footerFlagButton"), wide);
        QCOMPARE(screen.shown("shortcutStrip"), wide);
        QCOMPARE(screen.shown("paletteButton"), !wide);
        QCOMPARE(screen.text("lookBadgeText"), QStringLiteral("WAEC / BECE CBT"));
        screen.grab(QStringLiteral("exam_width_%1").arg(width));
        // With the side navigator there is no sheet to test, so the wide case ends after switching
        // the shortcut strip off.
        if (wide) {
            screen.click(QStringLiteral("keyboardToggle"));
            QVERIFY(!screen.shown("shortcutStrip"));
            return;
        }
        // The navigator as a sheet: it closes on a jump.
        QCOMPARE(screen.text("paletteButton"), QStringLiteral("0/4"));
        screen.click(QStringLiteral("paletteButton"));
        QTRY_VERIFY(exam.popupOpened(QStringLiteral("paletteSheet")));
        QTRY_VERIFY(screen.item("sheetCell_3")->x() > 0); // the grid has laid out its cells
        screen.grab(QStringLiteral("exam_sheet_%1").arg(width));
        screen.click(QStringLiteral("sheetCell_3"));
        // The sheet needs no separate close: choosing a cell both jumps and closes it, after which
        // the exam gets its keys back.
        QTRY_VERIFY(!screen.shown("sheetCell_3"));
        QCOMPARE(exam.badge(), QStringLiteral("Question 3 of 4"));
        exam.key(Qt::Key_A); // the keys work again
        QCOMPARE(screen.text("paletteButton"), QStringLiteral("1/4"));
    }

    void submitDialogThenTheReview()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        exam.key(Qt::Key_A);

        // S twice opens one dialog; the exam keys rest while it is up; Escape returns.
        exam.key(Qt::Key_S);
        exam.key(Qt::Key_S);
        QTRY_VERIFY(screen.shown("submitDialog"));
        QCOMPARE(screen.text("submitAnsweredText"), QStringLiteral("Answered: 1 of 4"));
        QCOMPARE(screen.text("submitLeftText"), QStringLiteral("You still have 3 unanswered question(s)."));
        screen.grab(QStringLiteral("exam_submit_dialog"));
        // Sent while the dialog is open. The badge is compared after Escape and must still show
        // question 1, so the key was not passed through or kept for later.
        exam.key(Qt::Key_N);
        exam.key(Qt::Key_Escape);
        QTRY_VERIFY(!screen.shown("submitDialog"));
        QCOMPARE(exam.badge(), QStringLiteral("Question 1 of 4"));
        QCOMPARE(exam.session(id, "status"), QStringLiteral("in_progress"));
        exam.key(Qt::Key_N);
        QCOMPARE(exam.badge(), QStringLiteral("Question 2 of 4"));

        // R returns as well; the header button opens it again and Y submits.
        screen.click(QStringLiteral("headerSubmitButton"));
        QTRY_VERIFY(screen.shown("submitDialog"));
        // R and Escape only close the dialog, while Y submits. These letters have this meaning
        // only while the dialog is up.
        exam.key(Qt::Key_R);
        QTRY_VERIFY(!screen.shown("submitDialog"));
        screen.click(QStringLiteral("headerSubmitButton"));
        QTRY_VERIFY(screen.shown("submitDialog"));
        exam.key(Qt::Key_Y);
        QTRY_COMPARE(screen.location(), QStringLiteral("/review/") + id);
        QCOMPARE(exam.session(id, "status"), QStringLiteral("completed"));
        QCOMPARE(exam.session(id, "answered_count"), QStringLiteral("1"));
    }

    void failedSubmissionOffersRetry()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        // An answer whose write fails stays chosen, with a warning.
        screen.sql("CREATE TRIGGER refuse_answer BEFORE UPDATE OF selected_option ON session_answers "
                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        exam.key(Qt::Key_A);
        QTRY_VERIFY(screen.shown("saveWarningBanner"));
        QCOMPARE(screen.text("saveWarningText"), ExamController::answerNotSavedMessage);
        // The refused answer counts as answered on screen, because the choice is kept in the
        // controller.
        QCOMPARE(screen.text("paletteSummary"), QStringLiteral("Answered: 1/4 • Left: 3 • Flagged: 0"));
        screen.sql("DROP TRIGGER refuse_answer");

        screen.sql("CREATE TRIGGER refuse BEFORE UPDATE OF status ON exam_sessions "
                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        // From question 1 this gives B to questions 2, 3 and 4 and ends on the last one. Only
        // question 2 has B as its correct option.
        for (int i = 0; i < 3; ++i) {
            exam.key(Qt::Key_N);
            exam.key(Qt::Key_B);
        }
        screen.click(QStringLiteral("nextButton")); // "Finish & Submit (S)"
        QTRY_VERIFY(screen.shown("submitDialog"));
        QCOMPARE(screen.text("submitAnsweredText"), QStringLiteral("Answered: 4 of 4"));
        QCOMPARE(screen.text("submitLeftText"), QStringLiteral("All questions have been answered."));
        screen.click(QStringLiteral("submitConfirmButton"));
        QTRY_COMPARE(screen.text("noticeText"), ExamController::submitFailedMessage);
        QCOMPARE(screen.text("noticeAction"), QStringLiteral("Retry"));
        // The notice has to stay until it is acted on, since it carries the Retry button.
        QVERIFY(screen.context()->notices()->persistent());
        QCOMPARE(screen.location(), QStringLiteral("/exam/") + id);
        QCOMPARE(exam.session(id, "status"), QStringLiteral("in_progress"));

        // A Retry that fails again shows the notice again.
        Notices *notices = screen.context()->notices();
        // The second failure shows the very same text, so comparing the text could not tell a new
        // notice from the old one. Counting the changes does: one for closing and one for showing
        // it again.
        QSignalSpy noticeChanges(notices, &Notices::changed);
        screen.click(QStringLiteral("noticeAction"));
        QTRY_VERIFY(noticeChanges.count() >= 2 && notices->visible()); // closed, then shown again
        QCOMPARE(notices->text(), ExamController::submitFailedMessage);

        // Leaving takes the notice away with the screen; the paper reopens as it was.
        screen.click(QStringLiteral("exitButton"));
        // The test waits for the opening transition to end and not merely for visible content, so
        // the click reaches the button at its final place.
        QTRY_VERIFY(exam.popupOpened(QStringLiteral("leaveDialog")));
        screen.click(QStringLiteral("leaveConfirmButton"));
        QTRY_COMPARE(screen.location(), QStringLiteral("/"));
        QTRY_VERIFY(!notices->visible());
        // Removed before the paper is opened again, or the last submission would be refused like
        // the earlier ones.
        screen.sql("DROP TRIGGER refuse");
        screen.context()->router()->go(QStringLiteral("/exam/") + id);
        QTRY_VERIFY(exam.examFocused());
        // Leaving saved the position, so the paper comes back on question 4, where the failed
        // submission had left it.
        QCOMPARE(exam.badge(), QStringLiteral("Question 4 of 4"));
        exam.key(Qt::Key_S);
        QTRY_VERIFY(exam.popupOpened(QStringLiteral("submitDialog")));
        exam.key(Qt::Key_Y);
        QTRY_COMPARE(screen.location(), QStringLiteral("/review/") + id);
        QCOMPARE(exam.session(id, "status"), QStringLiteral("completed"));
        // The answer whose first write failed is part of the score.
        QCOMPARE(exam.answer(id, 0, "selected_option"), QStringLiteral("A"));
        // A is right for question 1 and B for question 2, while B is wrong for the other two. The
        // result is 2 only if the answer first refused is scored too.
        QCOMPARE(exam.session(id, "correct_count"), QStringLiteral("2"));
    }

    void unreadablePaperOffersRetry()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam);
        // One unreadable question is enough to keep the whole paper from opening, even though the
        // first question, the one to be shown, is intact.
        exam.screen.sql("UPDATE questions SET options_json = 'not json' WHERE id = 'q2'");
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        QCOMPARE(screen.text("examProblemText"), QStringLiteral("Could not open this CBT session."));
        QVERIFY(screen.shown("retryButton"));

        screen.sql("UPDATE questions SET options_json = '{\"A\":\"a\",\"B\":\"b\"}' WHERE id = 'q2'");
        // Retry loads the paper again in place. The answer given below shows that the exam is then
        // fully usable, with the keys on it.
        screen.click(QStringLiteral("retryButton"));
        QTRY_VERIFY(exam.examFocused());
        QCOMPARE(exam.badge(), QStringLiteral("Question 1 of 4"));
        exam.key(Qt::Key_B);
        QCOMPARE(exam.answer(id, 0, "selected_option"), QStringLiteral("B"));
    }

    void leavingSavesProgress()
    {
        ExamFixture exam;
        const QString timed = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(timed));
        Screen &screen = exam.screen;

        // A window that goes inactive saves the running clock.
        ExamController *controller = exam.controller(timed);
        // The test does not advance the clock here. It waits for the screen's own tick to count at
        // least one second, so that there is something to save.
        QTRY_VERIFY(controller->elapsedSeconds() >= 1);
        const int elapsed = controller->elapsedSeconds();
        // Progress is also saved every fifth second. Beyond that point the row could hold this
        // value without the inactive state having done anything.
        QVERIFY(elapsed < 5); // before the periodic save
        // The signal is emitted by hand, which runs the same handlers as a real loss of focus
        // without depending on the platform's window handling.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        // At least, not exactly: another tick may arrive between reading the controller and the
        // save.
        QVERIFY(exam.session(timed, "elapsed_seconds").toInt() >= elapsed);

        // Two steps forward reach question 3 and the P after the dialog goes back to question 2,
        // so the index stored on leaving is 1.
        exam.key(Qt::Key_N);
        exam.key(Qt::Key_N);
        screen.click(QStringLiteral("exitButton"));
        QTRY_VERIFY(screen.shown("leaveDialog"));
        QCOMPARE(screen.text("dialogTitle"), QStringLiteral("Leave Timed Exam?"));
        QCOMPARE(screen.text("leaveText"),
                 QStringLiteral("Your selected answers are saved, but the timed exam clock continues running in "
                                "real time and auto-submits when time expires."));
        screen.click(QStringLiteral("stayButton"));
        QTRY_VERIFY(!screen.shown("leaveDialog"));
        QCOMPARE(screen.location(), QStringLiteral("/exam/") + timed);
        exam.key(Qt::Key_P); // focus is back on the exam
        QCOMPARE(exam.badge(), QStringLiteral("Question 2 of 4"));
        screen.click(QStringLiteral("exitButton"));
        QTRY_VERIFY(screen.shown("leaveDialog"));
        screen.click(QStringLiteral("leaveConfirmButton"));
        QTRY_COMPARE(screen.location(), QStringLiteral("/")); // a guest
        QCOMPARE(exam.session(timed, "current_index"), QStringLiteral("1"));
        QCOMPARE(exam.session(timed, "status"), QStringLiteral("in_progress"));
        QTRY_VERIFY(!exam.controller(timed)); // released with the screen

        // A signed-in student's study paper leaves without asking, to the dashboard.
        screen.sql("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                   "VALUES ('s1', 'ada', 'Ada Obi', 'JSS 3', 'x', 0)");
        // The header takes the name and class from the signed-in student, so this has to be set in
        // addition to the row in the table.
        screen.context()->currentStudent()->setValue(AuthUser{"s1", "ada", "Ada Obi", "JSS 3"});
        const QString study = exam.createPaper(PracticeMode::untimedPractice, ExamLook::waec, 0, false, "s1");
        screen.context()->router()->go(QStringLiteral("/exam/") + study);
        QTRY_VERIFY(exam.examFocused());
        QCOMPARE(screen.text("headerSubtitle"), QStringLiteral("Orvane Practice Centre • Junior WAEC • Ada Obi (JSS 3)"));
        QCOMPARE(screen.text("exitButton"), QStringLiteral("Save & Exit"));
        exam.key(Qt::Key_N);
        // A study paper has no running deadline to warn about, so the exit button saves and leaves
        // at once with no dialog.
        screen.click(QStringLiteral("exitButton"));
        QTRY_COMPARE(screen.location(), QStringLiteral("/student"));
        QCOMPARE(exam.session(study, "current_index"), QStringLiteral("1"));
    }

    void timeWarningsThenAutomaticSubmission()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam, ExamLook::waec, 10);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        // The normal colour is remembered rather than written out, because the check at exactly
        // 300 seconds is that nothing has changed yet.
        const QColor translucent = exam.color("clockPill");

        exam.screen.clock().advance(5min); // 300 s left: the notice, not yet amber
        QTRY_COMPARE(screen.text("clockPill"), QStringLiteral("05:00"));
        QTRY_COMPARE(screen.text("noticeText"), ExamScreenController::fiveMinuteWarning);
        QCOMPARE(exam.color("clockPill"), translucent);
        // At 299 seconds the pill turns amber. The notice comes at the five-minute mark itself,
        // while the colour needs less than that.
        exam.screen.clock().advance(1s);
        QTRY_COMPARE(exam.color("clockPill"), QColor(0xD9, 0x77, 0x06));

        exam.screen.clock().advance(240s); // 59 s left
        QTRY_COMPARE(screen.text("noticeText"), ExamScreenController::oneMinuteWarning);
        QCOMPARE(exam.color("clockPill"), QColor(0xB9, 0x1C, 0x1C));

        // 59 seconds were left, so this passes the deadline by one. The paper submits itself and
        // the stored remaining time is 0, not -1.
        exam.screen.clock().advance(60s);
        QTRY_COMPARE(screen.location(), QStringLiteral("/review/") + id);
        QCOMPARE(exam.session(id, "status"), QStringLiteral("completed"));
        QCOMPARE(exam.session(id, "remaining_seconds"), QStringLiteral("0"));
    }

    // A warning marks the clock crossing its mark on screen; a paper resumed past a mark
    // does not announce it again.
    void resumedPapersWarnOnlyOfMarksCrossedOnScreen()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam, ExamLook::waec, 10);
        QStringList shown;
        Notices *notices = exam.screen.context()->notices();
        // Connected before the paper is opened, so that a notice raised during loading is recorded
        // too. Only changes that leave a notice visible are kept; closing one adds nothing.
        const auto connection = connect(notices, &Notices::changed, this, [&] {
            if (notices->visible()) shown.append(notices->text());
        });
        Screen &screen = exam.screen;

        screen.clock().advance(6min); // resumed with 4 minutes left
        QVERIFY(exam.open(id));
        QTRY_COMPARE(screen.text("clockPill"), QStringLiteral("04:00"));
        // A wrong warning would come with a tick, so the test lets more than one second of real
        // time pass before it claims that none was shown.
        QTest::qWait(1200); // a tick and the notices it might schedule
        QCOMPARE(shown, QStringList());

        // 240 - 190 leaves 50 seconds, so the one-minute mark is passed while the exam is on
        // screen.
        screen.clock().advance(3min + 10s); // the one-minute mark is crossed on screen
        QTRY_COMPARE(shown, QStringList{ExamScreenController::oneMinuteWarning});
        // The notice sits above the footer's buttons, not over them.
        QTRY_VERIFY(screen.shown("noticeBar"));
        QQuickItem *bar = screen.item("noticeBar");
        // In scene coordinates the lower edge of the notice may not be below the upper edge of the
        // footer. The half pixel allows for rounding in the layout.
        QTRY_VERIFY(bar->mapToScene(QPointF(0, bar->height())).y() <=
                    screen.item("examFooter")->mapToScene(QPointF(0, 0)).y() + 0.5);
        screen.grab(QStringLiteral("exam_notice_above_footer"));

        // Leaving and coming back in the last minute: no warning again.
        screen.context()->router()->go(QStringLiteral("/"));
        // The screen has to be gone before the paper is opened again. Only then does the second
        // visit start with fresh warning state, at 40 seconds.
        QTRY_VERIFY(!screen.item("examScreen"));
        screen.clock().advance(10s);
        screen.context()->router()->go(QStringLiteral("/exam/") + id);
        QTRY_VERIFY(exam.examFocused());
        QTRY_COMPARE(screen.text("clockPill"), QStringLiteral("00:40"));
        QTest::qWait(1200);
        QCOMPARE(shown, QStringList{ExamScreenController::oneMinuteWarning});
        // The lambda refers to the local list, which is destroyed before the fixture. Without
        // this, a notice changing while the screen is taken down would write to a dead list.
        disconnect(connection);
    }

    // Moving to another question shows it from its top.
    void everyQuestionOpensAtItsTop()
    {
        // The low window makes the long passage overflow, since a question that fits has nothing
        // to scroll.
        ExamFixture exam({1280, 480});
        QString passage;
        for (int i = 0; i < 60; ++i) passage += QStringLiteral("A long line of the passage, number %1. ").arg(i);
        // Both questions get the long passage. If the second were short, it would sit at its top
        // anyway and the test would prove nothing.
        exam.screen.sql(QStringLiteral("UPDATE questions SET passage = '%1' WHERE id IN ('q0', 'q1')")
                            .arg(passage)
                            .toStdString());
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        QQuickItem *scroll = screen.item("questionScroll");
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->property("contentHeight").toReal() > scroll->height() + 200);

        const auto scrollDown = [&] {
            // The position is set directly and read back, so that the later 0 is known to come
            // from the move to another question.
            scroll->setProperty("contentY", 300);
            QCOMPARE(scroll->property("contentY").toReal(), 300.0);
        };
        scrollDown();
        exam.key(Qt::Key_N);
        QCOMPARE(exam.badge(), QStringLiteral("Question 2 of 4"));
        QTRY_COMPARE(scroll->property("contentY").toReal(), 0.0);
        scrollDown();
        screen.click(QStringLiteral("previousButton"));
        QCOMPARE(exam.badge(), QStringLiteral("Question 1 of 4"));
        QTRY_COMPARE(scroll->property("contentY").toReal(), 0.0);
        scrollDown();
        exam.key(Qt::Key_A); // answering keeps the place
        QCOMPARE(scroll->property("contentY").toReal(), 300.0);
    }

    // The footer is as tall as its buttons at every width, with or without the key hints,
    // and the hints it shows stay inside it.
    void footerKeepsOneHeight()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        QQuickItem *footer = screen.item("examFooter");
        QVERIFY(footer);
        const qreal height = footer->height();
        // The limit is the height of the button with 12 pixels above and below. A second line of
        // key hints would break it.
        QVERIFY(height <= screen.item("nextButton")->height() + 2 * 12);
        // The screen publishes the footer's height as the space a notice must keep clear, so the
        // two have to stay equal.
        QCOMPARE(screen.item("examScreen")->property("noticeClearance").toReal(), height);

        // The same window is resized through all widths, from the full layout down to the
        // narrowest, and compared each time with the height measured at the start.
        for (int width : {1280, 1100, 1024, 900, 760, 700, 599, 480}) {
            screen.view()->resize(width, 800);
            QTRY_COMPARE(screen.item("examScreen")->width(), qreal(width));
            QCOMPARE(footer->height(), height);
            if (width == 1024 || width == 599) screen.grab(QStringLiteral("exam_footer_%1").arg(width));
            const QRectF strip = footer->mapRectToScene(QRectF(0, 0, footer->width(), footer->height()));
            for (int i = 0; i < 6; ++i) {
                QQuickItem *hint = screen.item(QStringLiteral("shortcutHint_%1").arg(i));
                // Narrow layouts drop or hide hints, singly or with their row, and those have no
                // place to check.
                if (!hint || !hint->isVisible() || !hint->parentItem()->isVisible()) continue;
                const QRectF at = hint->mapRectToScene(QRectF(0, 0, hint->width(), hint->height()));
                // A hint that does not fit wraps to a line below the visible one. It starts in the
                // bottom padding or lower, so it is told apart by its top edge.
                if (at.top() >= strip.bottom() - 12) continue; // wrapped out of sight
                QVERIFY2(strip.contains(at), qPrintable(QStringLiteral("hint %1 at %2").arg(i).arg(width)));
            }
            for (const char *button : {"previousButton", "nextButton"}) {
                QQuickItem *b = screen.item(QLatin1String(button));
                const QRectF at = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
                QVERIFY2(at.left() >= 0 && at.right() <= width, button);
            }
            // The toggle is tried once, at the widest layout. It is pressed twice so that the
            // following widths start with the hints switched on again.
            if (width == 1280) {
                screen.click(QStringLiteral("keyboardToggle"));
                QVERIFY(!screen.shown("shortcutStrip"));
                QCOMPARE(footer->height(), height);
                screen.click(QStringLiteral("keyboardToggle"));
                QVERIFY(screen.shown("shortcutStrip"));
            }
        }
    }

    // The "Select Option" key hint names the letters of the question on screen.
    void optionKeyHintFollowsTheQuestion()
    {
        ExamFixture exam;
        // The first question gets five options and the second two, while the third keeps the
        // fixture's four. The hint therefore has to change at every move below.
        exam.screen.sql("UPDATE questions SET options_json = "
                        "'{\"A\":\"a\",\"B\":\"b\",\"C\":\"c\",\"D\":\"d\",\"E\":\"e\"}' WHERE id = 'q0'");
        exam.screen.sql("UPDATE questions SET options_json = '{\"A\":\"true\",\"B\":\"false\"}' WHERE id = 'q1'");
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        const QString dash = QString::fromUtf8(" \u2013 ");
        QCOMPARE(screen.text("shortcutKey_0"), "A" + dash + "E");
        // With five options E is a real choice. On a four-option question the same key does
        // nothing.
        exam.key(Qt::Key_E);
        QCOMPARE(exam.answer(id, 0, "selected_option"), QStringLiteral("E"));
        exam.key(Qt::Key_N);
        QCOMPARE(screen.text("shortcutKey_0"), "A" + dash + "B");
        exam.key(Qt::Key_N);
        QCOMPARE(screen.text("shortcutKey_0"), "A" + dash + "D");
    }

    // At every width the paper's title comes first, the school and exam part is cut before
    // the candidate, and the candidate is never cut away.
    void headerKeepsTheTitleAndTheCandidate_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("titleWhole");
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("800") << 800 << true;
        QTest::newRow("760") << 760 << true;
        QTest::newRow("700") << 700 << true;
        // At 600 pixels the title itself may be shortened, so only the widths above it demand that
        // it is shown whole.
        QTest::newRow("600") << 600 << false;
    }
    void headerKeepsTheTitleAndTheCandidate()
    {
        QFETCH(int, width);
        QFETCH(bool, titleWhole);
        ExamFixture exam({width, 720});
        Screen &screen = exam.screen;
        screen.sql("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                   "VALUES ('s1', 'chinedu', 'Chinedu Okonkwo-Adeyemi', 'JSS 3', 'x', 0)");
        screen.context()->currentStudent()->setValue(
            AuthUser{"s1", "chinedu", "Chinedu Okonkwo-Adeyemi", "JSS 3"});
        const QString id = exam.createPaper(PracticeMode::timedExam, ExamLook::waec, 30, false, "s1");
        // The long subject is written into the session before the paper is opened, to make title
        // and candidate compete for the same line.
        screen.sql(QStringLiteral("UPDATE exam_sessions SET subject_name = 'Basic Science and Technology' "
                                  "WHERE id = '%1'")
                       .arg(id)
                       .toStdString());
        QVERIFY(exam.open(id));
        QTRY_COMPARE(screen.item("examScreen")->width(), qreal(width));
        QCOMPARE(screen.text("headerTitle"), QStringLiteral("Basic Science and Technology (2024)"));
        screen.grab(QStringLiteral("exam_header_%1").arg(width));
        if (titleWhole) QVERIFY(!screen.item("headerTitle")->property("truncated").toBool());

        QQuickItem *candidate = screen.item("headerCandidate");
        QVERIFY(candidate && candidate->isVisible());
        // At least 40 pixels must remain for the candidate, so that being visible does not come
        // down to a sliver.
        QVERIFY(candidate->width() >= 40);
        // The candidate is cut only when the school and exam part has already gone.
        if (candidate->property("truncated").toBool()) QVERIFY(!screen.shown("headerContext"));
        QQuickItem *submit = screen.item("headerSubmitButton");
        // The right edge of the submit button must stay within the window. It would be the first
        // to be pushed out if the texts did not give way.
        QVERIFY(submit->mapToScene(QPointF(submit->width(), 0)).x() <= width);

        // A 200-character name takes the line from the school and exam, and no more.
        const QString longName = QString(200, QLatin1Char('N'));
        // The student is replaced while the screen is open, and the header has to follow without
        // the paper being loaded again.
        screen.context()->currentStudent()->setValue(AuthUser{"s1", "chinedu", longName, "JSS 3"});
        // headerSubtitle still reports the full text with all 200 letters. What is cut on screen
        // is checked through the item's truncated property.
        QTRY_VERIFY(screen.text("headerSubtitle").endsWith(longName + " (JSS 3)"));
        QTRY_VERIFY(!screen.shown("headerContext"));
        QVERIFY(candidate->property("truncated").toBool());
        QVERIFY(candidate->width() >= 40);
        // The candidate must end before the clock begins, so the long name is shortened and does
        // not run under it.
        QVERIFY(candidate->mapToScene(QPointF(candidate->width(), 0)).x() <=
                screen.item("clockPill")->mapToScene(QPointF(0, 0)).x());
        QVERIFY(submit->mapToScene(QPointF(submit->width(), 0)).x() <= width);
        QCOMPARE(screen.text("headerTitle"), QStringLiteral("Basic Science and Technology (2024)"));
        if (titleWhole) QVERIFY(!screen.item("headerTitle")->property("truncated").toBool());
        screen.grab(QStringLiteral("exam_header_long_name_%1").arg(width));
    }

    void studyModeRevealsTheResult()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::untimedPractice, ExamLook::waec, 0, true);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        // Only the beginning is compared, because the study clock runs upwards and may have
        // counted a few seconds already.
        QVERIFY(screen.text("clockPill").startsWith(QStringLiteral("Study 00:0")));
        // Without a chosen option there is nothing to check, so the button appears only after the
        // key press below.
        QVERIFY(!screen.shown("checkAnswerButton"));

        exam.key(Qt::Key_C);
        screen.click(QStringLiteral("checkAnswerButton"));
        QTRY_VERIFY(screen.shown("feedbackBox"));
        QCOMPARE(screen.text("feedbackText"), QStringLiteral("Not quite — the correct option is A."));
        screen.grab(QStringLiteral("exam_study_feedback"));
        QCOMPARE(screen.text("explanationText"), QStringLiteral("Because A."));
        const QColor amber = exam.color("feedbackBox");
        // After the check the correct option turns green and the wrong choice red, so the student
        // sees both. The amber of the feedback box is kept for comparison with the green one of a
        // right answer.
        QCOMPARE(exam.color("option_A"), QColor(0xDC, 0xFC, 0xE7));
        QCOMPARE(exam.color("option_C"), QColor(0xFE, 0xE2, 0xE2));
        QCOMPARE(exam.answer(id, 0, "is_correct"), QStringLiteral("0"));

        // A new choice hides the result until it is checked again.
        screen.click(QStringLiteral("option_A"));
        // Although A is right, choosing it reveals nothing yet. The result of C must vanish first
        // and A be checked for itself.
        QVERIFY(!screen.shown("feedbackBox"));
        QVERIFY(screen.shown("checkAnswerButton"));
        screen.click(QStringLiteral("checkAnswerButton"));
        QTRY_COMPARE(screen.text("feedbackText"), QStringLiteral("Correct! Option A is right."));
        QCOMPARE(exam.color("feedbackBox"), QColor(0xDC, 0xFC, 0xE7));
        QVERIFY(amber != exam.color("feedbackBox"));
        QCOMPARE(exam.answer(id, 0, "is_checked"), QStringLiteral("1"));
        QCOMPARE(exam.answer(id, 0, "is_correct"), QStringLiteral("1"));
        // Clicks on an option and on the check button must hand the focus back, or the keys would
        // stop working in the middle of the paper.
        QVERIFY(exam.examFocused());
    }

    void missingAndCompletedPapers()
    {
        ExamFixture exam;
        QVERIFY(exam.open(QStringLiteral("no-such-session")));
        Screen &screen = exam.screen;
        QCOMPARE(screen.text("examProblemText"), QStringLiteral("Exam session not found or empty."));
        // Loading again could not bring up a paper that does not exist, so unlike the unreadable
        // one this page offers only the way home.
        QVERIFY(!screen.shown("retryButton"));
        screen.click(QStringLiteral("returnHomeButton"));
        QTRY_COMPARE(screen.location(), QStringLiteral("/"));

        // A completed paper moves straight on to its review.
        const QString id = exam.createPaper(PracticeMode::timedExam);
        // Submitted through the repository without any screen, so the paper is already completed
        // when the route opens it. No unsaved answers are passed along.
        wait(screen.context()->examRepository().submitSession(id, {.currentIndex = 0, .elapsedSeconds = 10, .remainingSeconds = 1790}));
        // The router is used directly, because the fixture's open() waits for an exam or a problem
        // page and a completed paper shows neither.
        screen.context()->router()->go(QStringLiteral("/exam/") + id);
        QTRY_COMPARE(screen.location(), QStringLiteral("/review/") + id);
    }

    void calculatorKeysAndErrors()
    {
        ExamFixture exam;
        const QString id = exam.createPaper(PracticeMode::timedExam);
        QVERIFY(exam.open(id));
        Screen &screen = exam.screen;
        const auto press = [&](const QStringList &keys) {
            for (const QString &k : keys) screen.click(QStringLiteral("calcKey_") + k);
        };

        screen.click(QStringLiteral("calculatorButton"));
        QTRY_VERIFY(screen.shown("calculatorDialog"));
        QCOMPARE(screen.text("calculatorDisplay"), QStringLiteral("0"));
        // The keys are worked off from left to right without precedence: 2 + 3 gives 5 as soon as
        // × is pressed, and 5 × 4 gives 20, not 14. The history therefore shows only the last
        // step.
        press({"2", "+", "3", "×", "4", "="});
        QCOMPARE(screen.text("calculatorDisplay"), QStringLiteral("20"));
        QCOMPARE(screen.text("calculatorHistory"), QStringLiteral("5 × 4 ="));
        screen.grab(QStringLiteral("exam_calculator"));
        // Dividing by zero shows Error and leaves the unfinished 7 ÷ in the history. No clearing
        // is needed afterwards: the 9 below starts a new number and its root is 3.
        press({"C", "7", "÷", "0", "="});
        QCOMPARE(screen.text("calculatorDisplay"), QStringLiteral("Error"));
        QCOMPARE(screen.text("calculatorHistory"), QStringLiteral("7 ÷"));
        press({"9", "√"});
        QCOMPARE(screen.text("calculatorDisplay"), QStringLiteral("3"));
        // The sign key turns the 3 into -3, which has no real root. This error leaves the history
        // empty, since no operation was pending.
        press({"±", "√"});
        QCOMPARE(screen.text("calculatorDisplay"), QStringLiteral("Error"));
        QCOMPARE(screen.text("calculatorHistory"), QString());
        exam.key(Qt::Key_N); // the exam keys rest while it is open
        QCOMPARE(exam.badge(), QStringLiteral("Question 1 of 4"));

        // Closing gives the keys back; the next opening starts afresh.
        press({"8"});
        screen.click(QStringLiteral("calculatorCloseButton"));
        QTRY_VERIFY(!screen.shown("calculatorDialog"));
        exam.key(Qt::Key_N);
        QCOMPARE(exam.badge(), QStringLiteral("Question 2 of 4"));
        screen.click(QStringLiteral("calculatorButton"));
        QTRY_VERIFY(screen.shown("calculatorDialog"));
        QCOMPARE(screen.text("calculatorDisplay"), QStringLiteral("0"));
        QCOMPARE(screen.text("calculatorHistory"), QString());
    }
};

QTEST_MAIN(ExamScreenTest)
#include "tst_examscreen.moc"
