// The review screen in a real offscreen window over a real database file.

#include "support/screenharness.h"

#include "core/constants/nigeriangrading.h"
#include "features/review/presentation/reviewscreencontroller.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Four questions: Algebra answered right, Algebra answered wrong and flagged, Geometry
// skipped, and one without a topic answered right. Plus an empty completed paper, a paper
// still running, and a paper of a student account.
void seedPapers(Screen &screen)
{
    // The rows carry the edge cases: q2 has a blank explanation, q3 is the one with a passage, and
    // q4 has no topic and starts its options at C. S1 is a named guest's paper, s4 has the same
    // picks under an account but no flag, s2 has no questions, and s3 has a single blank answer.
    screen.sql(R"(
        INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, duration_minutes,
                                    source_file_name, question_count, imported_at)
        VALUES ('b1', 'maths', 'junior_waec', 'JSS 3', 2019, 'Maths 2019', 30, 'maths.json', 4, 0);
        INSERT INTO questions (id, bank_id, external_id, order_index, passage, question_text, options_json,
                               correct_option, explanation, topic)
        VALUES ('q1', 'b1', '1', 0, NULL, 'Solve x + 1 = 2.', '{"A":"1","B":"2"}', 'A', 'Subtract 1.', 'Algebra'),
               ('q2', 'b1', '2', 1, NULL, 'Solve 2x = 4.', '{"A":"2","B":"3"}', 'A', '   ', 'Algebra'),
               ('q3', 'b1', '3', 2, 'A square has four equal sides.', 'How many sides?',
                '{"A":"3","B":"5","C":"4"}', 'C', NULL, 'Geometry'),
               ('q4', 'b1', '4', 3, NULL, 'What is 3 + 4?', '{"C":"6","D":"7"}', 'D', NULL, NULL);
        INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
        VALUES ('u1', 'chidi', 'Chidi Okeke', 'JSS 2', 'h', 0);
        INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, bank_ids_json,
                                   year_label, exam_look, practice_mode, status, total_questions, correct_count,
                                   elapsed_seconds, duration_seconds, remaining_seconds, started_at, completed_at,
                                   updated_at)
        VALUES ('s1', NULL, 'Tolu Ade', 'junior_waec', 'maths', 'Mathematics (Core)', '["b1"]', '2019', 'waec',
                'timedExam', 'completed', 4, 2, 125, 1800, 0, 0, 100, 100),
               ('s2', NULL, NULL, 'junior_waec', 'maths', 'Mathematics', '[]', '2019', 'waec',
                'timedExam', 'completed', 0, 0, 0, 1800, 0, 0, 100, 100),
               ('s3', NULL, NULL, 'junior_waec', 'maths', 'Mathematics', '["b1"]', '2019', 'waec',
                'untimedPractice', 'in_progress', 4, 0, 0, 1800, 0, 0, NULL, 100),
               ('s4', 'u1', NULL, 'junior_waec', 'maths', 'Civic Education', '["b1"]', '2019', 'waec',
                'timedExam', 'completed', 4, 2, 125, 1800, 0, 0, 100, 100);
        INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_flagged)
        VALUES ('s1', 'q1', 0, 'A', 0), ('s1', 'q2', 1, 'B', 1), ('s1', 'q3', 2, NULL, 0), ('s1', 'q4', 3, 'D', 0),
               ('s3', 'q1', 0, NULL, 0),
               ('s4', 'q1', 0, 'A', 0), ('s4', 'q2', 1, 'B', 0), ('s4', 'q3', 2, NULL, 0), ('s4', 'q4', 3, 'D', 0);
    )");
}

// Gives null while another screen is shown, such as before the route has loaded. The controller is
// a child object of the screen item, so it lives no longer than that screen.
ReviewScreenController *controllerOf(const Screen &screen)
{
    QQuickItem *item = screen.item(QStringLiteral("reviewScreen"));
    return item ? item->findChild<ReviewScreenController *>() : nullptr;
}

// The texts of the shown question cards' numbers, in order.
QStringList shownQuestionNumbers(const Screen &screen)
{
    QStringList numbers;
    auto *list = screen.item(QStringLiteral("reviewList"));
    if (!list) return numbers;
    QList<QQuickItem *> cards;
    // The delegates sit under the list's contentItem, next to other items, so they are picked by
    // name. Hidden ones are left out because a view may keep delegates that it does not show.
    for (QQuickItem *content : list->property("contentItem").value<QQuickItem *>()->childItems())
        if (content->objectName() == QLatin1String("questionCard") && content->isVisible()) cards << content;
    // The order of the child items follows their creation, not their place on screen, so the cards
    // are sorted from top to bottom.
    std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    for (QQuickItem *card : cards)
        numbers << card->findChild<QQuickItem *>(QStringLiteral("questionNumber"))->property("text").toString();
    return numbers;
}

// Shown items with this name under root (delegates hang off the item tree, not the object tree).
int visibleChildren(QQuickItem *root, const QString &name)
{
    int n = 0;
    // A hidden child ends the search of its branch, because nothing inside it can be seen. The
    // root itself is not counted.
    for (QQuickItem *child : root->childItems())
        if (child->isVisible()) n += (child->objectName() == name ? 1 : 0) + visibleChildren(child, name);
    return n;
}

// Depends on the pdftotext program. Without it the text is empty, and the tests that look for a
// name in the slip fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

// Most of these tests open the review by its route and read the items on screen. One makes a
// controller by itself to look at a state that the screen leaves at once.
class ReviewScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Set again for each test function, because Qt Test forgets the patterns when a function ends.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    // The names are in lower case, and a run of other characters becomes one underscore. In
    // "Mathematics (Core)" the space and bracket give one, and the closing bracket gives another,
    // which meets the one before the year: core__2019. The ç is replaced as well, and " -- "
    // shrinks to a single underscore.
    void slipFileNames_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "Civic Education" << "result_slip_civic_education_2019.pdf";
        QTest::newRow("bracket") << "Mathematics (Core)" << "result_slip_mathematics_core__2019.pdf";
        QTest::newRow("accents and runs") << "Français -- Oral" << "result_slip_fran_ais_oral_2019.pdf";
    }
    void slipFileNames()
    {
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        QCOMPARE(ReviewScreenController::slipFileName(subject, QStringLiteral("2019")), expected);
    }

    // Follows one paper from its summary through the filters to single cards. The steps depend on
    // each other, since each click starts from the filter chosen before.
    void completedPaperShowsFiguresTopicsAndFilters()
    {
        Screen screen;
        seedPapers(screen);
        QVERIFY(screen.open(QStringLiteral("/review/s1")));
        screen.view()->resize(1000, 2400); // room for every card of the paper
        QTRY_VERIFY(screen.shown("summaryBanner"));
        QCOMPARE(screen.text("summaryHeadline"), QString::fromUtf8("Junior WAEC \u2022 Mathematics (Core) (2019)"));
        // The score is 2 of 4, and the outcomes add up to the same four: two correct, one wrong,
        // one skipped. The time comes from 125 seconds.
        QCOMPARE(screen.text("summaryScore"), QStringLiteral("Score: 2 / 4  (50.0%)"));
        QCOMPARE(screen.text("summaryCount0"), QStringLiteral("Correct: 2"));
        QCOMPARE(screen.text("summaryCount1"), QStringLiteral("Wrong: 1"));
        QCOMPARE(screen.text("summaryCount2"), QStringLiteral("Skipped: 1"));
        QCOMPARE(screen.text("summaryCount3"), QStringLiteral("Time: 2m 05s"));
        // The expected grade is read from the grading table, so a change of its limits does not
        // break this test. The remark has a separate junior wording, which is the one a junior
        // paper must show.
        const NigerianGrade half = NigerianGrading::gradeForPercentage(50.0);
        QCOMPARE(screen.text("gradeCode"), half.code);
        QCOMPARE(screen.text("gradeRemark"), half.beceRemark); // a junior paper
        QCOMPARE(screen.item("gradeBox")->property("color").value<QColor>(), QColor(half.backgroundColor));

        // Weakest first; the topic-less question is in no row.
        QVERIFY(screen.shown("topicCard"));
        // Geometry is 0 of 1 and Algebra 1 of 2. The question without a topic is correct, so
        // counting it anywhere would change these figures or add a third row.
        QCOMPARE(screen.child("topicRow0", "topicFigures")->property("text").toString(), QStringLiteral("0/1 (0%)"));
        QCOMPARE(screen.child("topicRow1", "topicFigures")->property("text").toString(), QStringLiteral("1/2 (50%)"));
        QVERIFY(!screen.item("topicRow2"));

        // The first four chips split the paper: 4 = 1 + 2 + 1. Flagged cuts across them, here
        // counting the question that is also incorrect.
        QCOMPARE(screen.text("filterChip0"), QStringLiteral("All (4)"));
        QCOMPARE(screen.text("filterChip1"), QStringLiteral("Incorrect (1)"));
        QCOMPARE(screen.text("filterChip2"), QStringLiteral("Correct (2)"));
        QCOMPARE(screen.text("filterChip3"), QStringLiteral("Skipped (1)"));
        QCOMPARE(screen.text("filterChip4"), QStringLiteral("Flagged (1)"));
        QTRY_COMPARE(shownQuestionNumbers(screen),
                     QStringList({"Question 1", "Question 2", "Question 3", "Question 4"}));
        QVERIFY(!screen.shown("noMatchCard"));
        screen.grab(QStringLiteral("review_all"));

        // A filter only shows and hides cards: the rows stay and the list is never reset.
        LiveListFilter *questions = controllerOf(screen)->questions();
        // One tester watches the filtered list and one the rows behind it, and both check the
        // models at each change made by the clicks below.
        QAbstractItemModelTester shownTester(questions, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester rowsTester(questions->source(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(questions, &QAbstractItemModel::modelReset);
        // Changes are watched on the source, because rows may well come and go in the filtered
        // list; the rows behind it must not.
        QSignalSpy rowsChanged(questions->source(), &QAbstractItemModel::dataChanged);
        QSignalSpy rowsRemoved(questions->source(), &QAbstractItemModel::rowsRemoved);
        struct Case { const char *chip; QStringList numbers; };
        // The flagged chip comes last on purpose: it leaves Question 2 on screen, and the next
        // step moves to another filter that shows the same card.
        for (const Case &c : {Case{"filterChip1", {"Question 2"}}, Case{"filterChip2", {"Question 1", "Question 4"}},
                              Case{"filterChip3", {"Question 3"}}, Case{"filterChip4", {"Question 2"}}}) {
            screen.click(QString::fromLatin1(c.chip));
            QTRY_COMPARE(shownQuestionNumbers(screen), c.numbers);
            QVERIFY(screen.item(QString::fromLatin1(c.chip))->property("checked").toBool());
            // The chips exclude one another, so choosing one must clear "All".
            QVERIFY(!screen.item("filterChip0")->property("checked").toBool());
        }
        // From one filter to another that shows the same card: the card stays the same item.
        const QPointer<QQuickItem> flaggedCard = screen.item("questionCard");
        screen.click("filterChip1");
        QTRY_VERIFY(screen.item("filterChip1")->property("checked").toBool());
        // The guarded pointer turns null if the card is deleted. Comparing it with the item found
        // now shows that the card was kept and not built again.
        QVERIFY(flaggedCard && flaggedCard == screen.item("questionCard"));
        // Covers the clicks since the spies were attached, including the switch between the two
        // filters that share a card.
        QCOMPARE(resets.count() + rowsChanged.count() + rowsRemoved.count(), 0);
        QCOMPARE(questions->source()->count(), 4);

        // The flagged wrong answer: its pick in red, the right option in green, a blank
        // explanation not shown.
        QQuickItem *card = screen.item("questionCard");
        QCOMPARE(card->findChild<QQuickItem *>("outcomePill")->property("text").toString(), QStringLiteral("Incorrect"));
        // The option rows are named after how they are marked. A wrong pick gives one correct row
        // and one wrong row, since q2 has two options.
        QCOMPARE(visibleChildren(card, "optionRow_correct"), 1);
        QCOMPARE(visibleChildren(card, "optionRow_wrong"), 1);
        QCOMPARE(visibleChildren(card, "explanationBox"), 0);

        // The skipped question shows its passage's question with only the right option marked.
        screen.click("filterChip3");
        QTRY_COMPARE(shownQuestionNumbers(screen), QStringList({"Question 3"}));
        // Looked up again after the filter changed, because the earlier pointer belongs to a card
        // that is no longer shown and may be gone.
        card = screen.item("questionCard");
        QCOMPARE(card->findChild<QQuickItem *>("outcomePill")->property("text").toString(), QStringLiteral("Skipped"));
        QCOMPARE(visibleChildren(card, "optionRow_correct"), 1);
        QCOMPARE(visibleChildren(card, "optionRow_wrong"), 0);
        // Q3 has three options and no pick, so apart from the right one two stay plain.
        QCOMPARE(visibleChildren(card, "optionRow_plain"), 2);

        screen.click("filterChip2");
        QTRY_COMPARE(shownQuestionNumbers(screen), QStringList({"Question 1", "Question 4"}));
        // This is the first card found by that name, expected to be Question 1, the one with an
        // explanation to show.
        card = screen.item("questionCard");
        QCOMPARE(card->findChild<QQuickItem *>("explanationText")->property("text").toString(),
                 QStringLiteral("Subtract 1."));
        QCOMPARE(visibleChildren(card, "optionRow_wrong"), 0);

        screen.click("filterChip0");
        // The width is polled because the screen takes it from the window some time after the
        // resize. The two pictures show a wide and a narrow layout of the same paper.
        for (const int width : {1280, 700}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.item("reviewScreen")->width(), qreal(width));
            screen.grab(QStringLiteral("review_%1").arg(width));
        }
    }

    // A completed paper with no questions must still give a summary: 0 of 0 reads as 0.0% and gets
    // the grade for zero, with no division by zero.
    void emptyPaperHasNoTopicsAndNoMatchingQuestions()
    {
        Screen screen;
        seedPapers(screen);
        QVERIFY(screen.open(QStringLiteral("/review/s2")));
        QTRY_VERIFY(screen.shown("summaryBanner"));
        QCOMPARE(screen.text("summaryScore"), QStringLiteral("Score: 0 / 0  (0.0%)"));
        QCOMPARE(screen.text("gradeCode"), NigerianGrading::gradeForPercentage(0).code);
        QVERIFY(!screen.shown("topicCard"));
        QCOMPARE(screen.text("filterChip0"), QStringLiteral("All (0)"));
        QVERIFY(screen.shown("noMatchCard"));
    }

    void missingAndUnfinishedPapers()
    {
        Screen screen;
        seedPapers(screen);
        QVERIFY(screen.open(QStringLiteral("/review/nope")));
        QTRY_VERIFY(screen.shown("reviewNotFound"));
        // With no paper loaded there is no slip to offer.
        QVERIFY(!screen.shown("exportSlipButton"));
        screen.click("returnHomeButton");
        QTRY_COMPARE(screen.location(), QStringLiteral("/"));

        // A running paper: the locked card, then back to the paper, once.
        screen.context()->router()->go(QStringLiteral("/review/s3"));
        // The review of a running paper would give away the answers, so the user ends up at the
        // exam itself.
        QTRY_COMPARE(screen.location(), QStringLiteral("/exam/s3"));
        QCOMPARE(screen.context()->router()->screen(), QStringLiteral("ExamScreen"));
    }

    // No screen is loaded here, so nothing navigates away and the state can be examined. The
    // question list must be empty, not merely hidden, and the slip must not be on offer.
    void inProgressCardHidesTheAnswers()
    {
        Screen screen;
        seedPapers(screen);
        ReviewScreenController controller(screen.context());
        controller.setSessionId(QStringLiteral("s3"));
        QTRY_COMPARE(controller.state(), ReviewScreenController::State::InProgress);
        QCOMPARE(controller.questions()->count(), 0);
        QVERIFY(!controller.canExport());
    }

    // The change comes between 599 and 600 pixels: 600 already has the button with its text.
    // Checking both sides of the limit, and that the other control is hidden each time, catches an
    // error of one pixel.
    void exportControlFollowsTheWidth()
    {
        Screen screen;
        seedPapers(screen);
        QVERIFY(screen.open(QStringLiteral("/review/s1")));
        QTRY_VERIFY(screen.shown("exportSlipButton"));
        screen.view()->resize(599, 800);
        QTRY_VERIFY(screen.shown("exportSlipIconButton"));
        QVERIFY(!screen.shown("exportSlipButton"));
        screen.view()->resize(600, 800);
        QTRY_VERIFY(screen.shown("exportSlipButton"));
        QVERIFY(!screen.shown("exportSlipIconButton"));
    }

    void exportSavesTheSlipOnce()
    {
        Screen screen;
        seedPapers(screen);
        QTemporaryDir out;
        QVERIFY(screen.open(QStringLiteral("/review/s1")));
        QTRY_VERIFY(screen.shown("exportSlipButton") && screen.enabled("exportSlipButton"));
        ReviewScreenController *review = controllerOf(screen);
        QVERIFY(review);
        // Attached before the click, so that the request cannot be missed.
        QSignalSpy asked(review, &ReviewScreenController::saveDialogRequested);

        screen.click("exportSlipButton");
        // Calls the controller directly because the button is disabled by now and would swallow a
        // second click.
        review->exportSlip(); // a second use while the first runs starts nothing
        QCOMPARE(screen.text("exportSlipButton"), QStringLiteral("Exporting..."));
        QVERIFY(!screen.enabled("exportSlipButton"));
        QTRY_COMPARE(asked.size(), 1);
        // The first argument of the request is the title of the dialog and the second the
        // suggested file name.
        QCOMPARE(asked[0][0].toString(), QStringLiteral("Save Candidate PDF Result Slip"));
        QCOMPARE(asked[0][1].toString(), QStringLiteral("result_slip_mathematics_core__2019.pdf"));

        // The screen's save dialog opens on the suggested name; the chosen path comes back
        // to the controller, and closing the dialog afterwards changes nothing.
        QObject *dialog = screen.view()->rootObject()->findChild<QObject *>("slipSaveDialog");
        QVERIFY(dialog);
        // The dialog opens in answer to the same signal the spy has counted, but may take a moment
        // to become visible.
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Save Candidate PDF Result Slip"));
        QCOMPARE(dialog->property("selectedFile").toUrl().fileName(), QStringLiteral("result_slip_mathematics_core__2019.pdf"));
        const QString path = out.filePath(QStringLiteral("slip.pdf"));
        review->saveSlipTo(QUrl::fromLocalFile(path));
        // Closing the dialog after a path was given must not be taken for a cancel. If it were,
        // the running save could be dropped and the notice below would not appear.
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("PDF Result Slip saved to %1").arg(path));
        QTRY_VERIFY(screen.enabled("exportSlipButton"));
        QCOMPARE(screen.text("exportSlipButton"), QStringLiteral("Export PDF Slip"));
        // Still one request, so the second call was refused and did not wait for its turn.
        QCOMPARE(asked.size(), 1);
        // A guest paper with nobody signed in: the guest's name from the paper.
        QVERIFY2(pdfText(path).contains(QStringLiteral("Tolu Ade")), qPrintable(pdfText(path)));
    }

    // Runs three exports in a row on one controller: cancelled, saved and failed. Each must leave
    // it ready for the next.
    void exportNamesTheOwnerAndReportsAFailedWrite()
    {
        Screen screen;
        seedPapers(screen);
        QVERIFY(screen.open(QStringLiteral("/review/s4")));
        QTRY_VERIFY(screen.shown("exportSlipButton") && screen.enabled("exportSlipButton"));
        ReviewScreenController *review = controllerOf(screen);
        QSignalSpy asked(review, &ReviewScreenController::saveDialogRequested);
        // The name and class expected in the slip belong to the student account, so the test waits
        // until the list of students has loaded before it exports.
        QTRY_VERIFY(screen.context()->allStudents()->value().has_value());

        // Cancelling writes nothing and says nothing.
        review->exportSlip();
        QTRY_COMPARE(asked.size(), 1);
        review->cancelSave();
        // Checked without polling, as cancelling ends the export at once.
        QVERIFY(!review->exporting());
        QVERIFY(!screen.context()->notices()->visible());

        QTemporaryDir out;
        review->exportSlip();
        QTRY_COMPARE(asked.size(), 2);
        const QString path = out.filePath(QStringLiteral("slip.pdf"));
        review->saveSlipTo(QUrl::fromLocalFile(path));
        QTRY_VERIFY(!review->exporting());
        const QString text = pdfText(path);
        // The paper has no guest name, so both texts must come from its owner's record.
        QVERIFY2(text.contains(QStringLiteral("Chidi Okeke")) && text.contains(QStringLiteral("JSS 2")), qPrintable(text));

        // A folder that does not exist: the reason, and the control usable again.
        review->exportSlip();
        QTRY_COMPARE(asked.size(), 3);
        // The temporary folder exists but its subfolder does not, and the save must fail instead
        // of creating it.
        const QString bad = out.filePath(QStringLiteral("missing/slip.pdf"));
        review->saveSlipTo(QUrl::fromLocalFile(bad));
        QTRY_VERIFY(!review->exporting());
        // Compares the start of the message, because the reason after the last colon comes from
        // the system and can differ between platforms.
        QVERIFY2(screen.context()->notices()->text().startsWith(
                     QStringLiteral("Could not export PDF slip: The file %1 could not be saved: ").arg(bad)),
                 qPrintable(screen.context()->notices()->text()));
        // A failed save must not leave a file behind.
        QVERIFY(!QFile::exists(bad));
    }
};

// The moc code is included below because the class with Q_OBJECT is defined in this .cpp file and
// not in a header.
QTEST_MAIN(ReviewScreenTest)
#include "tst_reviewscreen.moc"
