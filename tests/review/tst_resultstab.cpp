// The console's class results tab in a real offscreen window over a real database file.

#include "support/screenharness.h"

#include "core/constants/nigeriangrading.h"
#include "core/export/resultexporter.h"
#include "features/admin/presentation/resultstabcontroller.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Five completed papers, newest first: s5 (guest " Ada ", English), s4 (chidi, JSS 2,
// Mathematics, senior level), s3 (blank guest name, Mathematics), s2 (ada.obi, JSS 3,
// Basic Science), s1 (ada.obi, JSS 3, Mathematics); s0 is still running.
void seedResults(Screen &screen)
{
    // Started_at is 0 throughout, so the newest-first order rests on completed_at, which runs from
    // 1000 for s1 to 5000 for s5. The running paper s0 has a null completed_at but the latest
    // updated_at, 6000, so a list that chose or ordered its papers by updated_at would put it
    // first and fail the tests. Paper s3 has 20 questions where the others have 10 or 4, which
    // tells an average of percentages apart from an average of marks.
    screen.sql(R"(
        INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
        VALUES ('u1', 'ada.obi', 'Ada Obi', 'JSS 3', 'h', 0), ('u2', 'chidi', 'Chidi Okeke', 'JSS 2', 'h', 0);
        INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, bank_ids_json,
                                   year_label, exam_look, practice_mode, status, total_questions, correct_count,
                                   elapsed_seconds, duration_seconds, remaining_seconds, started_at, completed_at,
                                   updated_at)
        VALUES ('s1', 'u1', NULL, 'junior_waec', 'm', 'Mathematics', '[]', '2019', 'waec', 'timedExam', 'completed',
                10, 8, 60, 600, 0, 0, 1000, 1000),
               ('s2', 'u1', NULL, 'junior_waec', 'b', 'Basic Science', '[]', '2020', 'waec', 'timedExam', 'completed',
                10, 4, 60, 600, 0, 0, 2000, 2000),
               ('s3', NULL, '   ', 'junior_waec', 'm', 'Mathematics', '[]', '2019', 'waec', 'timedExam', 'completed',
                20, 10, 60, 600, 0, 0, 3000, 3000),
               ('s4', 'u2', NULL, 'senior_waec', 'm', 'Mathematics', '[]', '2021', 'waec', 'timedExam', 'completed',
                10, 3, 60, 600, 0, 0, 4000, 4000),
               ('s5', NULL, ' Ada ', 'junior_waec', 'e', 'English', '[]', '2018', 'waec', 'timedExam', 'completed',
                4, 4, 60, 600, 0, 0, 5000, 5000),
               ('s0', 'u1', NULL, 'junior_waec', 'm', 'Mathematics', '[]', '2019', 'waec', 'timedExam', 'in_progress',
                10, 0, 0, 600, 600, 0, NULL, 6000);
    )");
}

// Reads the controller's filtered rows and not the cards on screen, so it also serves the tests
// that never open a window. The order is kept, so a comparison checks both which papers show and
// how they are sorted.
QStringList shownSessions(const ResultsTabController &tab)
{
    QStringList ids;
    for (const SessionResultRow &row : tab.shownRows()) ids << row.sessionId;
    return ids;
}

// A field of a shown card, by its role name.
QVariant cell(const QAbstractItemModel &model, int row, const QByteArray &role)
{
    // The role number is looked up backwards from its name. The explicit -1 matters: without it an
    // unknown name would give 0, which is Qt::DisplayRole, and a misspelt role could quietly read
    // another field.
    return model.data(model.index(row, 0), model.roleNames().key(role, -1));
}

// The figures as displayed, in tile order. For the five seeded papers the average is (100 + 30 +
// 50 + 40 + 80) / 5 = 60.0%; pooling the marks would give 29 of 54, or 53.7%, so the expected
// value settles which of the two is meant. The tiles must already exist, since the items are used
// without a null check.
QStringList tileValues(const Screen &screen)
{
    QStringList values;
    for (int i = 0; i < 4; ++i)
        values << screen.item(QStringLiteral("resultsTile%1").arg(i))->property("value").toString();
    return values;
}

// Needs the pdftotext program on the path. The last argument, a dash, sends the text to standard
// output, and simplified() folds line breaks and column padding into single spaces, so a phrase
// can be found however the page was laid out.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The result is not looked at: if the program cannot start, the text comes back empty and the
    // caller's contains() check fails.
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Whether the whole item can be seen: inside the window and inside every clipping ancestor
// (a list scrolled so that its header sits under the filters is not seen).
bool inView(QQuickItem *item)
{
    // Scene coordinates are the common ground here: the item, the window and the ancestors are
    // compared in them, whatever scrolling or nesting lies between.
    const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Touching an edge still counts as inside, while one pixel beyond it does not. The item must
    // belong to a window, because window() is dereferenced.
    if (!QRectF(QPointF(), QSizeF(item->window()->size())).contains(at)) return false;
    // Ancestors that do not clip are passed over, since a child may be drawn outside them and
    // still be seen.
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip() && !up->mapRectToScene(QRectF(0, 0, up->width(), up->height())).contains(at)) return false;
    return true;
}

// The fixed size gives the list the same viewport on each run, which the scrolling test depends
// on. The tab makes its own controller, which the tests then find among the children of the root
// object.
const QByteArray tabQml = "import QtQuick\nimport Orvane\nResultsTab { width: 1000; height: 900 }\n";

} // namespace

// The tests share no data: each one builds a Screen with its own papers. Some load the tab in QML
// and work through its fields, others make a controller directly to watch its signals. In the
// second kind the Screen is declared first, so the controller, which uses the screen's services,
// is destroyed before them.
class ResultsTabTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. It has to be repeated there because the
    // patterns given to failOnWarning last for one test function.
    void init()
    {
        // The expression is not anchored, so a warning fails the test if it contains one of the
        // three alternatives anywhere, such as a binding error reported with the path of an Orvane
        // QML file.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
    }

    // Goes from the full list to narrower ones and ends with no match at all, so each step starts
    // from the filters the previous one left behind.
    void listsFiltersAndFigures()
    {
        Screen screen;
        seedResults(screen);
        QVERIFY(screen.show(tabQml));
        auto *tab = screen.view()->rootObject()->findChild<ResultsTabController *>();
        QVERIFY(tab);
        // The results arrive after the window is shown, so the heading is polled. Once it says 5
        // the rows are in, and the checks that follow can compare at once.
        QTRY_COMPARE(screen.text("resultsHeading"), QStringLiteral("Class Results & Export (5)"));
        QCOMPARE(shownSessions(*tab), QStringList({"s5", "s4", "s3", "s2", "s1"}));
        // 100, 30, 50, 40, 80 %.
        QCOMPARE(tileValues(screen), QStringList({"5", "60.0%", "100.0%", "60%"}));

        // Guest rows: the trimmed name, else "Guest Candidate"; the level's short name.
        QTRY_VERIFY(screen.item("resultCard"));
        // Rows() is the filtered model that the list shows, and source() holds the unfiltered rows
        // behind it. Role lookups below go through the filtered one, so row 0 means the first
        // shown paper.
        const LiveListFilter &rows = *tab->rows();
        // The model testers stay attached until the end of the function and check the models again
        // at each change signal, so the filtering below also tests that insertions and removals
        // are announced correctly.
        QAbstractItemModelTester shownTester(tab->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester allTester(rows.source(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(cell(rows, 0, "sessionId").toString(), QStringLiteral("s5"));
        // The seeded name has a space on both sides, and the title must show it without them.
        QCOMPARE(cell(rows, 0, "title").toString(), QString::fromUtf8("Ada \u2022 English (2018)"));
        QVERIFY(cell(rows, 0, "line").toString().startsWith(
            QString::fromUtf8("Guest \u2022 Junior WAEC \u2022 Score: 4/4 (100.0%) \u2022 ")));
        // The expected code and colours are taken from the grading table itself, so this checks
        // that the card passes them on, not where the grade limits lie.
        const NigerianGrade top = NigerianGrading::gradeForPercentage(100);
        QCOMPARE(cell(rows, 0, "gradeCode").toString(), top.code);
        QCOMPARE(cell(rows, 0, "gradeColor").value<QColor>(), top.color);
        QCOMPARE(cell(rows, 0, "gradeBackground").value<QColor>(), QColor(top.backgroundColor));
        QCOMPARE(cell(rows, 2, "title").toString(), QString::fromUtf8("Guest Candidate \u2022 Mathematics (2019)"));
        // Takes the first two fields between bullets, the class and the level, and leaves the
        // score and what follows it out of the comparison.
        QCOMPARE(cell(rows, 1, "line").toString().section(QString::fromUtf8(" \u2022 "), 0, 1),
                 QString::fromUtf8("JSS 2 \u2022 Senior WAEC"));
        // The first card on screen shows the first row.
        QTRY_COMPARE(screen.item("resultCard")->property("title").toString(), cell(rows, 0, "title").toString());

        // The drop-downs and the search field, as a teacher uses them.
        QQuickItem *classBox = screen.item("classFilter")->property("box").value<QQuickItem *>();
        // Entry 0 removes the class filter and entry 7, the last of the eight, selects guests. A
        // new class in the drop-down would move these positions.
        QCOMPARE(classBox->property("count").toInt(), 8);
        // Invoking the signal by name emits it with the index, as a choice by the user would,
        // without opening the popup.
        QMetaObject::invokeMethod(classBox, "activated", Q_ARG(int, 7)); // Guest
        // Both papers without a student account count as guests, including s3, whose guest name is
        // blank.
        QTRY_COMPARE(shownSessions(*tab), QStringList({"s5", "s3"}));
        QMetaObject::invokeMethod(classBox, "activated", Q_ARG(int, 0));
        QTRY_COMPARE(shownSessions(*tab).size(), 5);

        // The search ignores case and looks at the class as well as the names: "jss 2" finds s4 by
        // chidi's class, and "A.OB" finds ada.obi's papers by username but not the guest Ada,
        // whose name has no such run of letters.
        screen.type(QStringLiteral("resultsSearchField"), QStringLiteral("jss 2"));
        QCOMPARE(screen.fieldText("resultsSearchField"), QStringLiteral("jss 2"));
        QTRY_COMPARE(shownSessions(*tab), QStringList({"s4"}));
        screen.type(QStringLiteral("resultsSearchField"), QStringLiteral("A.OB"));
        QTRY_COMPARE(shownSessions(*tab), QStringList({"s2", "s1"}));

        // Nothing matches: zero figures, the empty card, both exports off.
        screen.type(QStringLiteral("resultsSearchField"), QStringLiteral("nobody"));
        QTRY_COMPARE(screen.text("resultsHeading"), QStringLiteral("Class Results & Export (0)"));
        // With no rows there is nothing to average, so the figures must read as zeros instead of
        // the result of a division by zero.
        QCOMPARE(tileValues(screen), QStringList({"0", "0.0%", "0.0%", "0%"}));
        QVERIFY(screen.shown("resultsEmptyCard"));
        QVERIFY(!screen.enabled("exportCsvButton"));
        QVERIFY(!screen.enabled("exportPdfButton"));
        screen.grab(QStringLiteral("results_empty"));
    }

    // Uses the controller without a window and changes the database underneath it, to show that
    // the list follows completed and deleted papers with no reload call.
    void listStaysLiveAndTheSubjectFallsBack()
    {
        Screen screen;
        seedResults(screen);
        ResultsTabController tab; // on the screen's services
        QAbstractItemModelTester shownTester(tab.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester allTester(tab.rows()->source(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(tab.shownRows().size(), 5);
        // The choices are distinct subject names, so three Mathematics papers add one entry.
        QCOMPARE(tab.subjectChoices().size(), 4); // all + Basic Science, English, Mathematics
        tab.setSubjectFilter(QStringLiteral("English"));
        // Compared without polling: a filter acts at once on rows already loaded. A database
        // change takes time to arrive, so the checks after the SQL below poll.
        QCOMPARE(shownSessions(tab), QStringList({"s5"}));

        // S0 finishes at 9000, later than the others, and so must appear at the top. The English
        // filter is still on at this moment, so the new row enters the unfiltered rows while it is
        // hidden.
        screen.sql("UPDATE exam_sessions SET status = 'completed', completed_at = 9000 WHERE id = 's0'");
        tab.setSubjectFilter(QStringLiteral("Mathematics"));
        QTRY_COMPARE(shownSessions(tab), QStringList({"s0", "s4", "s3", "s1"}));

        // Removes the chosen subject from the choices. If the filter stayed on Mathematics, the
        // list would be empty under a choice that no longer exists; falling back to "all" shows
        // the two papers left.
        screen.sql("DELETE FROM exam_sessions WHERE subject_name = 'Mathematics'");
        QTRY_COMPARE(tab.subjectFilter(), QStringLiteral("all"));
        QCOMPARE(shownSessions(tab), QStringList({"s5", "s2"}));
        QCOMPARE(tab.rows()->count(), 2);
    }

    // Typing and the drop-downs only change which rows show: the rows are not built again,
    // the view hears of the rows that come and go, and each figure is announced on its own.
    void filtersLeaveTheRowsAlone()
    {
        Screen screen;
        seedResults(screen);
        ResultsTabController tab; // on the screen's services
        // The spies below are attached after loading has ended, so the rows of the first load are
        // not counted.
        QTRY_VERIFY(!tab.loading());
        LiveListModel *all = tab.rows()->source();
        QAbstractItemModelTester shownTester(tab.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester allTester(all, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies on the unfiltered rows and the one for resets must stay silent. ShownRemoved
        // is the exception, since rows leaving the filtered model is how the view learns of a
        // narrower search.
        QSignalSpy allInserted(all, &QAbstractItemModel::rowsInserted), allRemoved(all, &QAbstractItemModel::rowsRemoved),
            allChanged(all, &QAbstractItemModel::dataChanged), allReset(all, &QAbstractItemModel::modelReset),
            shownReset(tab.rows(), &QAbstractItemModel::modelReset),
            shownRemoved(tab.rows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy search(&tab, &ResultsTabController::searchTextChanged),
            heading(&tab, &ResultsTabController::headingChanged), tiles(&tab, &ResultsTabController::tilesChanged),
            subjects(&tab, &ResultsTabController::subjectChoicesChanged),
            levels(&tab, &ResultsTabController::levelChoicesChanged),
            classFilter(&tab, &ResultsTabController::classFilterChanged);

        // Three assignments stand for three keystrokes, and each one must announce the search text
        // even where the rows do not change.
        for (const QString &typed : {"a", "ad", "ada"}) tab.setSearchText(typed);
        QCOMPARE(shownSessions(tab), QStringList({"s5", "s2", "s1"}));
        QCOMPARE(tab.heading(), QStringLiteral("Class Results & Export (3)"));
        tab.setClassFilter(QStringLiteral("JSS 3"));
        QCOMPARE(shownSessions(tab), QStringList({"s2", "s1"}));
        // Clearing the search while the class is still JSS 3 leaves s2 and s1, so the heading
        // stays at 2. Opening the class filter then brings back five rows.
        tab.setSearchText(QString());
        tab.setClassFilter(QStringLiteral("all"));
        QCOMPARE(shownSessions(tab), QStringList({"s5", "s4", "s3", "s2", "s1"}));

        // Four search changes are the three keystrokes and the clearing; two class changes are the
        // choice and its reset.
        QCOMPARE(search.size(), 4);
        QCOMPARE(classFilter.size(), 2);
        QCOMPARE(heading.size(), 3); // 5 -> 3 -> 2 -> 5 rows
        // The tiles are announced once per change of figures: the averages go 60.0, then 220 / 3 =
        // 73.3, then 60.0 for two papers and 60.0 for five. The last two share an average but not
        // a count, so they still differ.
        QCOMPARE(tiles.size(), 3);
        QVERIFY(shownRemoved.size() > 0);
        for (const QSignalSpy *quiet : {&allInserted, &allRemoved, &allChanged, &allReset, &shownReset, &subjects, &levels})
            QCOMPARE(quiet->size(), 0);
    }

    // A paper completed while the teacher has scrolled down, and a search typed and cleared,
    // leave the list where it was instead of jumping back to its top.
    void listKeepsItsPlace()
    {
        Screen screen;
        // p40 ... p37 are a visitor's papers, p36 ... p01 Kemi's, newest first.
        screen.sql(R"(
            INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
            VALUES ('u1', 'kemi.ade', 'Kemi Ade', 'JSS 1', 'h', 0);
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
            INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name,
                                       bank_ids_json, year_label, exam_look, practice_mode, status, total_questions,
                                       correct_count, elapsed_seconds, duration_seconds, remaining_seconds, started_at,
                                       completed_at, updated_at)
            SELECT printf('p%02d', i), CASE WHEN i > 36 THEN NULL ELSE 'u1' END,
                   CASE WHEN i > 36 THEN 'Visitor' END, 'junior_waec', 'm', 'Mathematics', '[]', '2019', 'waec',
                   'timedExam', 'completed', 10, i % 11, 60, 600, 0, 0, 1000 + i * 100, 1000 + i * 100 FROM n;
        )");
        QVERIFY(screen.show(tabQml));
        auto *tab = screen.view()->rootObject()->findChild<ResultsTabController *>();
        QQuickItem *list = screen.item("resultsList");
        QVERIFY(tab && list);
        QTRY_COMPARE(list->property("count").toInt(), 40);
        // Positions are assigned when the window polishes its items, so reading them right after
        // the count changes could give the old layout.
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));

        // Dragged down by hand twice and let go at rest, so that the list stops where it was left,
        // with the visitor's papers well above the view.
        const QPoint from = list->mapToScene(QPointF(list->width() * 0.15, list->height() * 0.9)).toPoint();
        for (int drag = 0; drag < 2; ++drag) {
            QTest::mousePress(screen.view(), Qt::LeftButton, {}, from);
            // Twenty steps of 20 pixels move the pointer up by 400 in all, 15 ms apart, so the
            // list sees a drag and not a single jump.
            for (int step = 1; step <= 20; ++step) QTest::mouseMove(screen.view(), from - QPoint(0, step * 20), 15);
            // The 300 ms pass before the release, with the pointer still, so no speed is left to
            // become a flick.
            QTest::mouseRelease(screen.view(), Qt::LeftButton, {}, from - QPoint(0, 400), 300);
            QTRY_VERIFY(!list->property("moving").toBool());
        }
        QVERIFY(list->property("scrolledDown").toBool());
        // The card in the middle of the view, and how far below the view's top it sits.
        const auto middleCard = [&] {
            // IndexAt works in content coordinates, so the scroll position is added to half the
            // view's height. The answer is -1 when the point falls between two cards.
            int row = -1;
            const qreal top = list->property("contentY").toReal();
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list->width() / 2),
                                      Q_ARG(qreal, top + list->height() / 2));
            return row;
        };
        // Searches by session id because row numbers shift as papers come and go. The result is
        // the card's distance from the top of the view, which must stay equal for the list to look
        // still.
        const auto offsetOf = [&](const QString &sessionId) {
            for (int row = 0; row < tab->rows()->count(); ++row) {
                if (cell(*tab->rows(), row, "sessionId").toString() != sessionId) continue;
                QQuickItem *card = nullptr;
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, row));
                // The view has no item for a row it has not created. The huge negative value
                // cannot pass for a real offset, so a card that was scrolled far away fails the
                // comparison.
                return card ? card->y() - list->property("contentY").toReal() : -1e6;
            }
            return -1e6;
        };
        QVERIFY(middleCard() >= 0);
        const QString kept = cell(*tab->rows(), middleCard(), "sessionId").toString();
        const qreal offset = offsetOf(kept);
        // Below the visitor's papers, so the search for Kemi keeps it.
        QVERIFY2(kept < QStringLiteral("p30") && offset > 0, qPrintable(kept));
        screen.grab(QStringLiteral("results_scrolled"));

        // P41 ends at 9000, after p40 at 1000 + 40 * 100 = 5000, so it is inserted at the very
        // top, above the view. The cards below move down by one place, and the list has to scroll
        // by the same amount for the kept card to stay put.
        screen.sql("INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, bank_ids_json, "
                   "year_label, exam_look, practice_mode, status, total_questions, correct_count, elapsed_seconds, "
                   "duration_seconds, remaining_seconds, started_at, completed_at, updated_at) VALUES ('p41', 'u1', "
                   "'junior_waec', 'm', 'Mathematics', '[]', '2019', 'waec', 'timedExam', 'completed', 10, 9, 60, 600, "
                   "0, 0, 9000, 9000)");
        QTRY_COMPARE(list->property("count").toInt(), 41);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        QCOMPARE(offsetOf(kept), offset);

        screen.type(QStringLiteral("resultsSearchField"), QStringLiteral("kemi"));
        // Kemi has 36 seeded papers and p41. The visitor's four papers, which lie above the view,
        // drop out, so this tests removal above the view as the insertion tested growth.
        QTRY_COMPARE(list->property("count").toInt(), 37);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        QCOMPARE(offsetOf(kept), offset);
        screen.type(QStringLiteral("resultsSearchField"), QString());
        QTRY_COMPARE(list->property("count").toInt(), 41);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        QCOMPARE(offsetOf(kept), offset);
        screen.grab(QStringLiteral("results_scrolled_after"));
    }

    void exportsWriteWhatIsShown()
    {
        Screen screen;
        seedResults(screen);
        QTemporaryDir out;
        ResultsTabController tab; // on the screen's services
        QTRY_COMPARE(tab.shownRows().size(), 5);
        QSignalSpy asked(&tab, &ResultsTabController::saveDialogRequested);

        // Leaves s2 and s1, so an export that ignored the filters would differ from the expected
        // file.
        tab.setClassFilter(QStringLiteral("JSS 3"));
        tab.exportCsv();
        tab.exportPdf(); // one export at a time
        QVERIFY(tab.exporting());
        QVERIFY(!tab.canExport());
        // One request after two calls shows that the PDF export was refused, not queued. The
        // request comes later than the call, hence the polling.
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked[0], QVariantList({"Export Class CBT Results (CSV)", "orvane_class_results_20250314_0930.csv", "csv"}));
        const QString csv = out.filePath(QStringLiteral("class.csv"));
        // Stands for the user's answer to the save dialog. The export counts as running from the
        // call to exportCsv until this write has ended.
        tab.saveTo(QUrl::fromLocalFile(csv));
        QTRY_VERIFY(!tab.exporting());
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The expected bytes come from the same exporter, so this checks which rows are written
        // and their UTF-8 encoding, not the CSV layout.
        QCOMPARE(written.readAll(), ResultExporter::buildClassResultsCsv(tab.shownRows()).toUtf8());
        QCOMPARE(tab.shownRows().size(), 2);

        // The PDF's sub-line describes the filters: level, class, then the search text.
        tab.setLevelFilter(QStringLiteral("junior_waec"));
        // The padding is deliberate: the sub-line must quote the search as "ada".
        tab.setSearchText(QStringLiteral("  ada "));
        tab.exportPdf();
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked[1], QVariantList({"Export Printable Class Results Sheet (PDF)",
                                         "orvane_class_results_20250314_0930.pdf", "pdf"}));
        const QString pdf = out.filePath(QStringLiteral("class.pdf"));
        tab.saveTo(QUrl::fromLocalFile(pdf));
        QTRY_VERIFY(!tab.exporting());
        QVERIFY2(pdfText(pdf).contains(QStringLiteral("Level: Junior WAEC | Class: JSS 3 | Search: \"ada\"")),
                 qPrintable(pdfText(pdf)));

        // Cancelling writes nothing.
        tab.exportCsv();
        QTRY_COMPARE(asked.size(), 3);
        tab.cancelSave();
        // Cancelling frees the export at once, with no write to wait for.
        QVERIFY(!tab.exporting());
        QVERIFY(tab.canExport());
    }

    // The headline tiles lay out again on every width change, in the console as teachers use it
    // (the rail takes part of the width, so the grid switches between four and two columns).
    void tilesFollowEveryWidth()
    {
        Screen screen;
        seedResults(screen);
        // The console is unlocked before it is opened.
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        screen.view()->resize(1280, 720);
        screen.click(QStringLiteral("railTab4"));
        QTRY_VERIFY(screen.item("resultsTile0"));

        // The widths go down and up again, with 1280 reached from 840, 760 and 600 in turn, so the
        // grid has to recover its wide layout as well as give it up.
        for (const int width : {1280, 900, 840, 1280, 760, 900, 600, 1280}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            QTest::qWait(20); // let the grid settle
            // Starts empty at each width. Each tile is compared with those placed before it, which
            // covers all six pairs of the four.
            QList<QRectF> placed;
            for (int i = 0; i < 4; ++i) {
                const QString name = QStringLiteral("resultsTile%1").arg(i);
                QQuickItem *tile = screen.item(name);
                QVERIFY2(tile && tile->isVisible(), qPrintable(QStringLiteral("%1 hidden at %2").arg(name).arg(width)));
                const QRectF at = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
                // The minimum size catches a tile squeezed to almost nothing, which would neither
                // overlap a neighbour nor leave the window.
                QVERIFY2(at.width() > 40 && at.height() > 20 && inView(tile),
                         qPrintable(QStringLiteral("%1 at %2: %3,%4 %5x%6").arg(name).arg(width)
                                        .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
                for (const QRectF &other : placed)
                    QVERIFY2(!other.intersects(at), qPrintable(QStringLiteral("%1 overlaps at %2").arg(name).arg(width)));
                placed << at;
            }
            screen.grab(QStringLiteral("results_tiles_%1").arg(width));
        }
    }

    void inspectOpensTheReviewOnTop()
    {
        Screen screen;
        seedResults(screen);
        ResultsTabController tab; // on the screen's services
        screen.context()->adminUnlocked()->unlock();
        // Puts the console in the history first. Inspect must add the review on top of it: if it
        // replaced the entry, going back would not return here.
        screen.context()->router()->go(QStringLiteral("/admin"));
        tab.inspect(QStringLiteral("s2"));
        QCOMPARE(screen.location(), QStringLiteral("/review/s2"));
        // Back from the review returns to the console.
        screen.context()->router()->back();
        QCOMPARE(screen.location(), QStringLiteral("/admin"));
    }
};

// The test class is declared in a .cpp file, so its generated moc code is included after it;
// without that the class would not link.
QTEST_MAIN(ResultsTabTest)
#include "tst_resultstab.moc"
