// The administration console, its Question Banks and Subjects tabs, in a real offscreen
// window over a real database file.

#include "support/screenharness.h"

#include "core/utils/bankfiles.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/presentation/admindashboardcontroller.h"
#include "features/admin/presentation/bankstabcontroller.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// A two-question bank: the first with topic and explanation, the second with neither.
const char *const bankJson = R"({
  "examLevel": "junior_waec",
  "classLevel": "JSS 3",
  "subject": "Basic Science",
  "year": 2025,
  "durationMinutes": 30,
  "questions": [
    {"id": "q1", "question": "Which organ pumps blood?", "options": {"A": "Lung", "B": "Heart"},
     "answer": "B", "topic": "Human Body", "explanation": "The heart pumps blood round the body."},
    {"id": "q2", "question": "Water boils at?", "options": {"A": "100 C", "B": "50 C"}, "answer": "A"}
  ]
})";

// Stores the two questions of bankJson under the given subject, year and file name, so one JSON
// text can stand for many banks. The request's values win over those in the JSON: a call with
// Mathematics and 1999 gives a card titled "Mathematics 1999" although the text says Basic Science
// 2025. The returned row is kept by callers that need its id for later SQL checks.
db::QuestionBank importBank(Screen &screen, const QString &subject, int year, const QString &file)
{
    const JsonBankParseResult parsed = JsonBankParser::parseString(QString::fromUtf8(bankJson), file);
    auto done = screen.context()->adminRepository().importParsedBank(
        parsed, {.examLevelId = QStringLiteral("junior_waec"),
                 .classLevel = QStringLiteral("JSS 3"),
                 .subjectName = subject,
                 .year = year,
                 .durationMinutes = 30,
                 .sourceFileName = file});
    // Blocks until the import is done, so the rows are in the database when the function returns.
    // The window catches up later, which is why callers wait for the cards with QTRY_ macros.
    done.waitForFinished();
    return done.result();
}

// One number read on the database worker.
int scalar(Screen &screen, const std::string &sql)
{
    // The statement is captured by value because the lambda runs on the database worker. A missing
    // row or a NULL comes back as -1, which no count and neither value of a 0/1 flag can equal, so
    // a wrong id fails the comparison instead of passing as 0.
    auto read = screen.context()->database().run(
        [sql](db::Connection &c) { return int(c.scalar<qint64>(sql).value_or(-1)); });
    read.waitForFinished();
    return read.result();
}

// A paper "s1" in that status that drew the first question of the bank of that year.
void drawOneQuestionFrom(Screen &screen, int year, const char *status)
{
    // The bank of that year must be imported first, since both INSERTs select from it and would
    // add nothing without it. bank_ids_json stays '[]', so the session_answers row is the only
    // link between paper and bank. The first arg() fills all three %1 places. With 1999 and
    // "in_progress" the paper has 1800 seconds left; with "completed" it has 0.
    screen.sql(QStringLiteral(
                   "INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label,"
                   " exam_look, practice_mode, status, total_questions, duration_seconds, remaining_seconds,"
                   " started_at, updated_at)"
                   " SELECT 's1', 'junior_waec', subject_id, 'Mathematics', '[]', '%1', 'waec', 'timedExam', '%2', 1,"
                   " 1800, %3, 0, 0 FROM question_banks WHERE year = %1;"
                   "INSERT INTO session_answers (session_id, question_id, order_index)"
                   " SELECT 's1', q.id, 0 FROM questions q JOIN question_banks b ON b.id = q.bank_id"
                   " WHERE b.year = %1 AND q.order_index = 0;")
                   .arg(year)
                   .arg(QLatin1String(status))
                   .arg(qstrcmp(status, "completed") == 0 ? 0 : 1800)
                   .toStdString());
}

// Opens the unlocked console and selects a tab through the rail.
bool openConsole(Screen &screen, int tab)
{
    // Has to come before the route is opened: a locked console sends /admin to /admin/gate, and
    // the dashboard would not be found.
    screen.context()->adminUnlocked()->unlock();
    if (!screen.open(QStringLiteral("/admin"))) return false;
    if (!screen.shown(QStringLiteral("adminDashboardScreen"))) return false;
    // A new console is already on tab 0, so only other tabs need a click. The click goes to the
    // rail, which exists from a width of 840 up; in a narrower window the bar would have to be
    // used. The tab itself is not waited for here, so callers wait for its page.
    if (tab != 0) screen.click(QStringLiteral("railTab%1").arg(tab));
    return true;
}

// Reads the text of a named item inside one card, dialog or entry. A missing item yields a message
// such as "<no bankBadge in bankCard0>", so the comparison fails with the reason printed rather
// than through a null pointer. It does not look at visibility; childShown does that.
QString childText(const Screen &screen, const QString &parent, const QString &name)
{
    // The search starts from the parent because names like bankTitle and deleteButton occur once
    // in each card.
    QQuickItem *found = screen.child(parent, name);
    return found ? found->property("text").toString() : QStringLiteral("<no %1 in %2>").arg(name, parent);
}

// Whether a shown subject row under root carries this title.
bool shownWithText(QQuickItem *root, const QString &text)
{
    // A missing root counts as "not shown", so a negative result proves something only next to a
    // positive one on the same root.
    if (!root) return false;
    for (QQuickItem *child : root->childItems()) {
        // A hidden item hides its children as well, so the whole branch is skipped.
        if (!child->isVisible()) continue;
        // Both the name prefix and the exact title must match; the same words in a label or an
        // input field do not count as a subject row.
        if (child->objectName().startsWith(QLatin1String("subjectSwitch_")) && child->property("text").toString() == text)
            return true;
        // Rows may sit at any depth below the page, so the search goes down each visible branch
        // and stops at the first match.
        if (shownWithText(child, text)) return true;
    }
    return false;
}

// False both for an item that does not exist and for one that is hidden. Where the tests expect
// false, they also check on some card or entry that the same name can be found and shown.
bool childShown(const Screen &screen, const QString &parent, const QString &name)
{
    QQuickItem *found = screen.child(parent, name);
    return found && found->isVisible();
}

} // namespace

// Each test that needs a window builds its own Screen, so banks, switches and the unlocked state
// do not carry over from one test to the next. Actions are followed by QTRY_ waits on what the
// user would see, and the database is read after that to confirm what was stored.
class AdminConsoleTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The warning pattern holds only for the
    // test function in which it is set, so it has to be set again here.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    // Checks that the width alone decides between rail and bottom bar, then walks through the tabs
    // using both.
    void railOrBarByWidthAndTabSwitching()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 0));
        QCOMPARE(screen.text("consoleTitle"), QStringLiteral("Admin & Setup Console"));
        // The console always opens on the Import tab.
        QTRY_VERIFY(screen.shown("importTab"));

        const QStringList wide = AdminDashboardController::wideLabels();
        const QStringList narrow = AdminDashboardController::narrowLabels();
        QCOMPARE(wide, (QStringList{"Import JSON", "Question Banks", "Subjects", "Students", "Results", "Settings"}));
        QCOMPARE(narrow, (QStringList{"Import", "Banks", "Subjects", "Students", "Results", "Settings"}));

        struct Case { int width; bool rail; };
        // 839 and 840 sit on either side of the switch-over. The widths alternate between bar and
        // rail, so each resize must really change the layout and a wait cannot be met by the state
        // left from the step before.
        for (const Case c : {Case{839, false}, Case{840, true}, Case{600, false}, Case{1000, true}}) {
            screen.view()->resize(c.width, 700);
            // Only the rail is waited for. The bar is compared at once afterwards, so the two have
            // to swap together, without a moment in which both or neither is shown.
            QTRY_COMPARE(screen.shown("consoleRail"), c.rail);
            QCOMPARE(screen.shown("consoleBottomBar"), !c.rail);
            const QString prefix = c.rail ? QStringLiteral("railTab") : QStringLiteral("barTab");
            const QStringList &labels = c.rail ? wide : narrow;
            // The same index picks the button and its label: at 839 barTab1 must read "Banks", at
            // 840 railTab1 must read "Question Banks".
            for (int i = 0; i < 6; ++i) QCOMPARE(screen.text(prefix + QString::number(i)), labels[i]);
        }

        // Each destination shows its tab; the others are gone.
        screen.click("railTab1");
        QTRY_VERIFY(screen.shown("banksTab"));
        // Asks for the item itself and not for its visibility: the page that was left must be
        // gone, not merely hidden. The last width of the loop was 1000, so the rail was there to
        // be clicked.
        QVERIFY(!screen.item("importTab"));
        screen.view()->resize(700, 700);
        // The bar must be in place before its buttons can be clicked; the rail buttons used above
        // are no longer shown at this width.
        QTRY_VERIFY(screen.shown("consoleBottomBar"));
        screen.click("barTab2");
        QTRY_VERIFY(screen.shown("curriculumTab"));
        QVERIFY(!screen.item("banksTab"));
        screen.click("barTab4");
        QTRY_VERIFY(screen.shown("resultsTab"));
        QVERIFY(!screen.item("curriculumTab"));
        screen.click("barTab3");
        QTRY_VERIFY(screen.shown("studentsTab"));
        screen.click("barTab5");
        QTRY_VERIFY(screen.shown("settingsTab"));
        QVERIFY(screen.shown("backupsCard"));
        QVERIFY(!screen.item("studentsTab"));
    }

    // The class results (the largest read) run while the Results tab shows them, and no
    // longer once another tab is shown: exam saves elsewhere do not re-run them.
    void resultsQueryRunsOnlyWhileTheTabIsShown()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 4));
        QTRY_VERIFY(screen.shown("resultsTab"));
        // A QPointer does not own the object and turns null when it is destroyed. Holding the
        // shared handle here instead would keep the results alive and the last check could never
        // succeed.
        QPointer<QObject> results = screen.context()->completedResults().get();
        // Waits for the first read to arrive, so the test leaves a tab whose query has really run.
        QTRY_VERIFY(screen.context()->completedResults()->value().has_value());
        QCOMPARE(screen.context()->completedResults().get(), results.data()); // the tab's, shared

        screen.click("railTab5");
        QTRY_VERIFY(screen.shown("settingsTab"));
        // Null means that the results object was destroyed once the tab had gone, and its query
        // with it.
        QTRY_VERIFY(results.isNull());
    }

    // Two ways out of the console that both end on the home page: one leaves it unlocked, the
    // other locks it. The difference shows only in the unlocked flag and in where /admin leads the
    // next time.
    void homeKeepsTheConsoleUnlockedAndLockExitLocksIt()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 2));
        QTRY_VERIFY(screen.shown("curriculumTab"));

        screen.click("backToHomeButton");
        // The flag is read after the navigation has finished, so a lock made on the way out would
        // be noticed.
        QTRY_COMPARE(screen.location(), QStringLiteral("/"));
        QVERIFY(screen.context()->adminUnlocked()->value());
        screen.context()->router()->push(QStringLiteral("/admin"));
        QTRY_VERIFY(screen.shown("adminDashboardScreen"));
        QCOMPARE(screen.location(), QStringLiteral("/admin"));
        // The console was left on the Subjects tab, so finding Import here shows that the earlier
        // one was not brought back.
        QTRY_VERIFY(screen.shown("importTab")); // a fresh console

        screen.click("lockExitButton");
        QTRY_COMPARE(screen.location(), QStringLiteral("/"));
        QVERIFY(!screen.context()->adminUnlocked()->value());
        screen.context()->router()->push(QStringLiteral("/admin"));
        // The same push that opened the dashboard above now ends at the gate, because the route
        // depends on the unlocked state.
        QTRY_COMPARE(screen.location(), QStringLiteral("/admin/gate"));
    }

    // Takes two banks through the card actions in a fixed order: inspect, cancel an archive,
    // archive, restore, then delete. The deletion comes last because it moves the remaining card
    // up and so changes what bankCard0 means.
    void banksListInspectArchiveRestoreAndDelete()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 1));
        QTRY_COMPARE(screen.text("banksMessage"),
                     QStringLiteral("No question banks imported yet. Use the Import JSON tab to add past questions "
                                    "or load Junior WAEC samples."));

        // The 2025 bank becomes bankCard0 and the 1999 bank bankCard1. No paper refers to the
        // first one, so it can be deleted; the second gets a session and can only be archived.
        const db::QuestionBank fresh = importBank(screen, QStringLiteral("Basic Science"), 2025, "science.json");
        const db::QuestionBank used = importBank(screen, QStringLiteral("Mathematics"), 1999, "maths.json");
        // A paper still running drew one question from the 1999 bank.
        drawOneQuestionFrom(screen, 1999, "in_progress");

        // Newest year first, drawn from the live list without any refresh.
        QTRY_VERIFY(screen.shown("bankCard1"));
        QVERIFY(!screen.shown("banksMessage"));
        QCOMPARE(childText(screen, "bankCard0", "bankBadge"), QStringLiteral("25"));
        QCOMPARE(childText(screen, "bankCard1", "bankBadge"), QStringLiteral("99"));
        QCOMPARE(childText(screen, "bankCard0", "bankTitle"), QString::fromUtf8("Basic Science \u2014 2025"));
        QCOMPARE(childText(screen, "bankCard0", "bankSubtitle"),
                 QString::fromUtf8("Junior WAEC \u2022 JSS 3 \u2022 2 questions \u2022 30 min \u2022 File: science.json"));
        QVERIFY(!childShown(screen, "bankCard0", "archivedPill"));
        // Restore belongs to archived cards only; an active card offers Delete in its place, as
        // the checks after archiving show.
        QVERIFY(!childShown(screen, "bankCard0", "restoreButton"));

        // Inspect: every question with its answer, topic and explanation when it has them.
        screen.click(screen.child("bankCard0", "inspectButton"));
        QTRY_VERIFY(screen.shown("inspectDialog"));
        QCOMPARE(screen.child("inspectDialog", "dialogTitle")->property("text").toString(),
                 QStringLiteral("Basic Science 2025 (2 Qs)"));
        // Waits for the last of the two entries, as the questions can arrive after the dialog has
        // opened. Once it is there the first can be read without waiting.
        QTRY_VERIFY(screen.item("inspectEntry1"));
        QCOMPARE(childText(screen, "inspectEntry0", "inspectHeading"), QStringLiteral("Q1. Which organ pumps blood?"));
        QCOMPARE(childText(screen, "inspectEntry0", "inspectAnswer"),
                 QString::fromUtf8("Answer: B \u2022 Topic: Human Body"));
        QCOMPARE(childText(screen, "inspectEntry0", "inspectExplanation"),
                 QStringLiteral("The heart pumps blood round the body."));
        QCOMPARE(childText(screen, "inspectEntry1", "inspectHeading"), QStringLiteral("Q2. Water boils at?"));
        // The second question has no topic, so the line ends after the letter and leaves no bullet
        // or empty "Topic:" behind.
        QCOMPARE(childText(screen, "inspectEntry1", "inspectAnswer"), QStringLiteral("Answer: A"));
        QVERIFY(!childShown(screen, "inspectEntry1", "inspectExplanation"));
        screen.click("inspectCloseButton");
        QTRY_VERIFY(!screen.shown("inspectDialog"));

        // A bank a session drew from is archived, never deleted; cancelling changes nothing.
        screen.click(screen.child("bankCard1", "deleteButton"));
        QTRY_VERIFY(screen.shown("bankConfirmDialog"));
        QCOMPARE(screen.child("bankConfirmDialog", "dialogTitle")->property("text").toString(),
                 QStringLiteral("Archive Question Bank?"));
        // The count of 1 is the session s1 inserted above. It is still in progress, so unfinished
        // papers protect a bank too.
        QCOMPARE(screen.text("bankConfirmText"),
                 QStringLiteral("\"Mathematics 1999\" is used by 1 recorded exam session(s). Archiving hides it from "
                                "new practice setups while preserving past student results and review explanations."));
        QCOMPARE(screen.text("bankConfirmButton"), QStringLiteral("Archive"));
        screen.click("bankConfirmCancel");
        QTRY_VERIFY(!screen.shown("bankConfirmDialog"));
        // One statement is used three times: it gives 0 after cancelling, 1 after archiving and 0
        // again after restoring.
        const std::string archived = "SELECT is_archived FROM question_banks WHERE id = '" + used.id.toStdString() + "'";
        QCOMPARE(scalar(screen, archived), 0);

        screen.click(screen.child("bankCard1", "deleteButton"));
        QTRY_VERIFY(screen.shown("bankConfirmDialog"));
        screen.click("bankConfirmButton");
        // The notice appears when the action has finished, so waiting for it comes before the
        // checks of the card and the database.
        QTRY_COMPARE(screen.text("noticeText"), QStringLiteral("Archived \"Mathematics 1999\" to protect existing exam results."));
        QTRY_VERIFY(childShown(screen, "bankCard1", "archivedPill"));
        QCOMPARE(childText(screen, "bankCard1", "archivedPill"), QStringLiteral("Archived"));
        QVERIFY(childShown(screen, "bankCard1", "restoreButton"));
        QVERIFY(!childShown(screen, "bankCard1", "deleteButton"));
        QCOMPARE(scalar(screen, archived), 1);
        // Archiving must leave both questions in place, since past results and reviews still need
        // them.
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM questions WHERE bank_id = '" + used.id.toStdString() + "'"), 2);

        screen.click(screen.child("bankCard1", "restoreButton"));
        QTRY_COMPARE(screen.text("noticeText"), QStringLiteral("Restored \"Mathematics 1999\"."));
        QTRY_VERIFY(childShown(screen, "bankCard1", "deleteButton"));
        QVERIFY(!childShown(screen, "bankCard1", "archivedPill"));
        QCOMPARE(scalar(screen, archived), 0);

        // An unused bank is deleted with its questions.
        screen.click(screen.child("bankCard0", "deleteButton"));
        QTRY_VERIFY(screen.shown("bankConfirmDialog"));
        QCOMPARE(screen.child("bankConfirmDialog", "dialogTitle")->property("text").toString(),
                 QStringLiteral("Delete Question Bank?"));
        QCOMPARE(screen.text("bankConfirmText"), QStringLiteral("Permanently remove \"Basic Science 2025\" (2 questions)?"));
        QCOMPARE(screen.text("bankConfirmButton"), QStringLiteral("Delete"));
        screen.click("bankConfirmButton");
        QTRY_COMPARE(screen.text("noticeText"), QStringLiteral("Deleted \"Basic Science 2025\"."));
        // With the 2025 bank gone the 1999 bank moves up from card 1 to card 0, so the badge there
        // changes from 25 to 99.
        QTRY_COMPARE(childText(screen, "bankCard0", "bankBadge"), QStringLiteral("99"));
        QVERIFY(!screen.item("bankCard1"));
        // The id was kept from the import because the bank row can no longer be looked up; zero
        // shows that no questions were left behind without a bank.
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM questions WHERE bank_id = '" + fresh.id.toStdString() + "'"), 0);
    }

    // The inspect dialog's Export... writes the bank in the chosen format through a save dialog
    // that offers only that format; what the format cannot carry is refused with a notice.
    void inspectDialogExportsTheBank()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 1));
        importBank(screen, QStringLiteral("Basic Science"), 2025, "science.json");
        QTRY_VERIFY(screen.shown("bankCard0"));
        // The controller is needed because the native file choice cannot be clicked through in the
        // test: the path is given to it directly further down.
        auto *banks = screen.view()->rootObject()->findChild<BanksTabController *>();
        auto *dialog = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("bankExportDialog"));
        QVERIFY(banks && dialog);

        QTemporaryDir folder;
        // choice is the number at the end of the menu entry's name, exportChoice1 for text and
        // exportChoice2 for CSV; suffix and filter are what the save dialog must then offer.
        const struct {
            int choice;
            const char *suffix, *filter;
        } formats[] = {{1, "txt", "Plain text question banks (*.txt)"}, {2, "csv", "CSV spreadsheet question banks (*.csv)"}};
        for (const auto &f : formats) {
            screen.click(screen.child("bankCard0", "inspectButton"));
            QTRY_VERIFY(screen.shown("inspectExportButton"));
            screen.click("inspectExportButton");
            QTRY_VERIFY(screen.shown(QStringLiteral("exportChoice%1").arg(f.choice)));
            if (f.choice == 1) screen.grab(QStringLiteral("banks_export_menu"));
            screen.click(QStringLiteral("exportChoice%1").arg(f.choice));
            QTRY_VERIFY(dialog->property("visible").toBool());
            QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{QLatin1String(f.filter)});
            QCOMPARE(dialog->property("defaultSuffix").toString(), QLatin1String(f.suffix));
            // The suggested name is built from subject, year and class in lower case with
            // underscores: Basic Science, 2025 and JSS 3 give basic_science_2025_jss_3, followed
            // by the suffix of the format.
            QVERIFY(dialog->property("selectedFile").toUrl().toString().endsWith(
                QStringLiteral("/basic_science_2025_jss_3.%1").arg(QLatin1String(f.suffix))));
            // An export counts as running from the moment the save dialog is open, before a path
            // has been chosen.
            QVERIFY(banks->exporting());

            const QString path = folder.filePath(QStringLiteral("out.%1").arg(QLatin1String(f.suffix)));
            // The path goes to the controller as the dialog's onAccepted hands it over; closing
            // the dialog afterwards changes nothing.
            banks->saveExportTo(QUrl::fromLocalFile(path));
            QMetaObject::invokeMethod(dialog, "reject");
            QTRY_COMPARE(screen.text("noticeText"),
                         QStringLiteral("Exported 2 questions to %1").arg(QDir::toNativeSeparators(path)));
            // The flag must be cleared after the save, and the dialog's late rejection must not
            // set it again or replace the notice.
            QVERIFY(!banks->exporting());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The written file is parsed again and compared with the parsed source JSON. This
            // catches a format that writes a file without complaint but loses a field, such as the
            // explanation or the options.
            const JsonBankParseResult back = BankFiles::parseBytes(file.readAll(), path);
            const JsonBankParseResult original = JsonBankParser::parseString(QString::fromUtf8(bankJson), "science.json");
            QCOMPARE(back.errors, QStringList{});
            QCOMPARE(back.subjectName, original.subjectName);
            QCOMPARE(back.durationMinutes, 30);
            QCOMPARE(back.questions.size(), 2);
            QCOMPARE(back.questions[0].explanation, original.questions[0].explanation);
            QCOMPARE(back.questions[1].options, original.questions[1].options);
            // Closes the dialog so that the next format starts from the card again, just like the
            // first.
            screen.click("inspectCloseButton");
            QTRY_VERIFY(!screen.shown("inspectDialog"));
        }

        // An option on two lines has no plain-text form: refused before any dialog opens.
        screen.sql("UPDATE questions SET options_json = '{\"A\":\"Lung\\nand more\",\"B\":\"Heart\"}' WHERE external_id = 'q1'");
        screen.click(screen.child("bankCard0", "inspectButton"));
        QTRY_VERIFY(screen.shown("inspectExportButton"));
        for (const int width : {1280, 760, 600}) {
            screen.view()->resize(width, 720);
            // The resize reaches the QML root a little later; without the wait the picture could
            // show the old width.
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("banks_inspect_%1").arg(width));
        }
        // Only a format is passed, the bank being the one under inspection, so the dialog had to
        // be opened first. The doubled backslash in the SQL above puts a JSON \n into option A,
        // which makes it "Lung" and "and more" on separate lines.
        banks->exportInspected(QStringLiteral("txt"));
        QTRY_COMPARE(screen.text("noticeText"),
                     QStringLiteral("Could not export the question bank: Question #1 cannot be written as plain text "
                                    "without changing it; export it as JSON instead."));
        QVERIFY(!banks->exporting());
        QVERIFY(!dialog->property("visible").toBool());
    }

    // Acting on a card deep in a long list keeps the list where it was and the focus on that
    // card; titles show whole wherever they fit.
    void bankListKeepsItsPlaceAndFocusAcrossActions()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 1));
        screen.view()->resize(1280, 720);
        auto *tab = screen.view()->rootObject()->findChild<BanksTabController *>();
        QVERIFY(tab);
        // Watches the model through all later changes and reports broken row signals or indexes as
        // test failures.
        QAbstractItemModelTester tester(tab->banks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A model reset makes a view drop its delegates, and with them its position and focus. The
        // spy starts before the imports, so the twelve insertions are covered by the count of 0
        // checked below as well.
        QSignalSpy reset(tab->banks(), &QAbstractItemModel::modelReset);
        const char *const subjects[] = {"English Studies", "Cultural and Creative Arts", "Christian Religious Studies",
                                        "Mathematics", "Basic Science", "Business Studies"};
        // Each bank gets its own year, so the order of the cards is fixed: i = 9 gives year 2016
        // and subject 9 % 6 = 3, Mathematics, which ends up as bankCard9.
        for (int i = 0; i < 12; ++i)
            importBank(screen, QString::fromLatin1(subjects[i % 6]), 2025 - i, QStringLiteral("bank%1.json").arg(i));
        // A paper drew from the 2016 bank, the tenth card, so it is archived rather than deleted.
        drawOneQuestionFrom(screen, 2016, "completed");
        QQuickItem *list = screen.item("bankList");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 12);
        // The first four titles are read next, so the fourth card must exist by then.
        QTRY_VERIFY(screen.shown("bankCard3"));
        screen.grab("banks-1280");
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!screen.child(QStringLiteral("bankCard%1").arg(i), "bankTitle")->property("truncated").toBool(),
                     qPrintable(childText(screen, QStringLiteral("bankCard%1").arg(i), "bankTitle")));

        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 8), Q_ARG(int, 1 /* Beginning */));
        // Remembered as the position that must survive both actions. The check that it is above 0
        // matters: a list that had never moved would keep its place without proving anything.
        const qreal scrolled = list->property("contentY").toReal();
        QVERIFY(scrolled > 0);
        QCOMPARE(childText(screen, "bankCard9", "bankTitle"), QString::fromUtf8("Mathematics \u2014 2016"));

        const struct {
            const char *button;
            bool confirm;
            const char *notice;
            bool archived;
        } actions[] = {
            {"deleteButton", true, "Archived \"Mathematics 2016\" to protect existing exam results.", true},
            {"restoreButton", false, "Restored \"Mathematics 2016\".", false},
        };
        // The order counts: Restore is offered only after the first action has archived the bank.
        // It also works without a question, so no dialog is awaited for it.
        for (const auto &action : actions) {
            screen.click(screen.child("bankCard9", QString::fromLatin1(action.button)));
            if (action.confirm) {
                QTRY_VERIFY(screen.shown("bankConfirmDialog"));
                screen.click("bankConfirmButton");
            }
            QTRY_COMPARE(screen.text("noticeText"), QString::fromUtf8(action.notice));
            QTRY_COMPARE(childShown(screen, "bankCard9", "archivedPill"), action.archived);
            // Compared exactly and without waiting, after the card has already been redrawn: the
            // list may not move at all.
            QCOMPARE(list->property("contentY").toReal(), scrolled);
            QCOMPARE(list->property("currentIndex").toInt(), 9);
            // Focus is waited for because the button that was pressed disappears when the card
            // changes state, and the focus has to come back to the card itself.
            QTRY_VERIFY(screen.item("bankCard9")->hasActiveFocus());
            QCOMPARE(reset.count(), 0);
            screen.grab(QStringLiteral("banks-1280-after-%1").arg(QString::fromLatin1(action.button)));
        }
        for (int width : {900, 700, 560}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("banks-%1").arg(width));
        }
    }

    // The badge drops the first two digits of a longer year rather than taking the last two: 2025
    // gives 25, but 950 gives 0 and not 50. A year of two digits such as 42 stays whole.
    void yearBadges_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("badge");
        QTest::newRow("2025") << 2025 << "25";
        QTest::newRow("1999") << 1999 << "99";
        QTest::newRow("three digits") << 950 << "0";
        QTest::newRow("two digits") << 42 << "42";
    }
    void yearBadges()
    {
        QFETCH(int, year);
        QFETCH(QString, badge);
        QCOMPARE(BanksTabController::yearBadge(year), badge);
    }

    // Covers two kinds of control: switches, which write to the database, and chips, which only
    // choose the level whose subjects are listed.
    void levelAndSubjectSwitchesAndChips()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 2));
        QTRY_VERIFY(screen.shown("levelSwitch_jamb_utme"));
        QCOMPARE(screen.text("levelSwitch_junior_waec"), QStringLiteral("Junior WAEC (BECE)"));
        QVERIFY(screen.item("levelChip_junior_waec")->property("checked").toBool());

        // Junior subjects only, with their titles and subtitles.
        QTRY_VERIFY(screen.shown("subjectSwitch_jw_eng"));
        // The senior subject must not exist at all, so the list is filtered by the chosen level
        // and not just scrolled or hidden.
        QVERIFY(!screen.item("subjectSwitch_sw_eng"));
        QCOMPARE(screen.text("subjectSwitch_jw_agr"), QStringLiteral("Agricultural Science (AGR)"));
        QCOMPARE(screen.item("subjectSwitch_jw_agr")->property("secondaryText").toString(),
                 QString::fromUtf8("Pre-Vocational \u2022 Default 45 min"));

        // Switching a level off keeps its subjects listed here.
        screen.click("levelSwitch_junior_waec");
        QTRY_VERIFY(!screen.item("levelSwitch_junior_waec")->property("checked").toBool());
        // Read after the switch has changed on screen, to show that the new state was stored and
        // is not only drawn.
        QCOMPARE(scalar(screen, "SELECT is_enabled FROM exam_levels WHERE id = 'junior_waec'"), 0);
        QVERIFY(screen.shown("subjectSwitch_jw_eng"));

        screen.click("levelChip_senior_waec");
        QTRY_VERIFY(screen.item("subjectSwitch_sw_eng"));
        QVERIFY(!screen.item("subjectSwitch_jw_eng"));
        QVERIFY(screen.item("levelChip_senior_waec")->property("checked").toBool());
        QVERIFY(!screen.item("levelChip_junior_waec")->property("checked").toBool());
        QCOMPARE(screen.item("subjectSwitch_sw_eng")->property("secondaryText").toString(),
                 QString::fromUtf8("Compulsory \u2022 Core \u2022 Default 60 min"));
        screen.click("levelChip_senior_waec"); // pressing the chosen chip keeps it
        // A plain checkable button would turn itself off at the second press and leave the page
        // with no level chosen.
        QVERIFY(screen.item("levelChip_senior_waec")->property("checked").toBool());

        screen.click("subjectSwitch_sw_eng");
        QTRY_VERIFY(!screen.item("subjectSwitch_sw_eng")->property("checked").toBool());
        QCOMPARE(scalar(screen, "SELECT is_active FROM subjects WHERE id = 'sw_eng'"), 0);
        screen.click("subjectSwitch_sw_eng");
        QTRY_VERIFY(screen.item("subjectSwitch_sw_eng")->property("checked").toBool());
        // Switching off and on again must bring the stored value back to 1; only the off state was
        // proved before.
        QCOMPARE(scalar(screen, "SELECT is_active FROM subjects WHERE id = 'sw_eng'"), 1);
    }

    // First tries a blank name, then adds a subject for a level other than the one being listed,
    // so the dialog's own level choice is told apart from the page's.
    void customSubjectDialog()
    {
        Screen screen;
        QVERIFY(openConsole(screen, 2));
        QTRY_VERIFY(screen.enabled("addSubjectButton"));
        screen.click("levelChip_senior_waec");
        QTRY_VERIFY(screen.item("subjectSwitch_sw_eng"));
        // The catalogue already holds subjects, so later counts are compared with this number and
        // not with fixed ones.
        const int subjectsBefore = scalar(screen, "SELECT COUNT(*) FROM subjects");

        screen.click("addSubjectButton");
        QTRY_VERIFY(screen.shown("addSubjectDialog"));
        // The dialog starts with the level of the chosen chip, here Senior WAEC.
        QCOMPARE(screen.item("addSubjectLevel")->property("currentText").toString(), QStringLiteral("Senior WAEC"));
        QCOMPARE(screen.fieldText("addSubjectDuration"), QStringLiteral("45"));
        QCOMPARE(screen.fieldText("addSubjectCategory"), QStringLiteral("Elective"));

        // A blank name keeps the dialog and what was typed, and says why.
        screen.type("addSubjectName", "   ");
        screen.type("addSubjectCode", "ds");
        screen.click("addSubjectConfirm");
        QTRY_COMPARE(screen.fieldError("addSubjectName"), QStringLiteral("Subject name cannot be empty."));
        QVERIFY(screen.shown("addSubjectDialog"));
        QCOMPARE(screen.fieldText("addSubjectCode"), QStringLiteral("ds"));
        // The refused attempt must not have stored anything, not even for a moment before the
        // message.
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM subjects"), subjectsBefore);

        // Added for another level: the senior list stays as it was. A duration that is not
        // a whole number counts as 45.
        screen.item("addSubjectLevel")->setProperty("currentIndex", 2);
        // The spaces around the name are there to be trimmed: the row must hold 'Data Science'.
        screen.type("addSubjectName", " Data Science ");
        screen.type("addSubjectDuration", "4x");
        // Clearing the prefilled "Elective" must not bring it back; an empty category is stored as
        // 'Custom'.
        screen.type("addSubjectCategory", "");
        screen.click("addSubjectConfirm");
        QTRY_VERIFY(!screen.shown("addSubjectDialog"));
        QTRY_COMPARE(scalar(screen, "SELECT COUNT(*) FROM subjects"), subjectsBefore + 1);
        // One query checks all the stored values together, so a count of 1 means a single row
        // meets every condition: level 2 in the box was JAMB, "ds" became 'DS' and "4x" became 45,
        // not 4.
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM subjects WHERE exam_level_id = 'jamb_utme' AND name = "
                                "'Data Science' AND code = 'DS' AND category = 'Custom' AND "
                                "default_duration_minutes = 45 AND id LIKE 'custom_%'"),
                 1);
        QVERIFY(screen.item("levelChip_senior_waec")->property("checked").toBool());
        QVERIFY(!shownWithText(screen.item("curriculumPage"), QStringLiteral("Data Science (DS)")));
        // Backs up the check before it: the page was found and its rows can be matched by title,
        // so the new subject is really absent from the senior list.
        QVERIFY(shownWithText(screen.item("curriculumPage"), QStringLiteral("English Language (ENG)")));

        screen.click("levelChip_jamb_utme");
        QTRY_VERIFY(shownWithText(screen.item("curriculumPage"), QStringLiteral("Data Science (DS)")));
    }
};

// Supplies main() with the application object that the windows need. The moc file is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(AdminConsoleTest)
#include "tst_adminconsole.moc"
