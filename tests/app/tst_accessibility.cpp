// The program without a mouse and through a screen reader: on every screen each control has
// a role and a name, and the student's and the teacher's main journeys work by keyboard alone.

#include "support/screenharness.h"

#include "features/admin/presentation/resultstabcontroller.h"
#include "features/review/presentation/reviewscreencontroller.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>

using namespace orvane;
using orvane::test::Screen;

namespace {

template <class T> T await(QFuture<T> future)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000); }();
    return future.result();
}

// Roles of things a user acts on: each must say what it is.
bool actedOn(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

QString describe(QObject *object)
{
    if (!object) return QStringLiteral("<no object>");
    const QString type = QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0);
    return QStringLiteral("%1 '%2'").arg(type, object->objectName());
}

void walk(QAccessibleInterface *node, QStringList &problems, QSet<QObject *> &inTree)
{
    if (!node || !node->isValid() || node->state().invisible) return;
    if (QObject *object = node->object()) inTree.insert(object);
    // Qt Quick reports a password field's description in place of its name; screen readers
    // announce that.
    const QString name = node->text(node->state().passwordEdit ? QAccessible::Description : QAccessible::Name);
    if (actedOn(node->role()) && name.trimmed().isEmpty())
        problems << describe(node->object()) + QStringLiteral(" (role %1) has no name").arg(int(node->role()));
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), problems, inTree);
}

// What a screen reader would miss in the window as shown: controls without a name, and
// controls the Tab key reaches that are not in the accessibility tree at all (no role).
QStringList unnamedControls(QQuickWindow *window)
{
    QAccessible::setActive(true); // controls made since the last call join the tree
    QStringList problems;
    QSet<QObject *> inTree;
    walk(QAccessible::queryAccessibleInterface(window), problems, inTree);
    std::function<void(QQuickItem *)> tabStops = [&](QQuickItem *item) {
        if (!item->isVisible()) return;
        if (item->activeFocusOnTab() && item->isEnabled() && !inTree.contains(item))
            problems << describe(item) + QStringLiteral(" takes the Tab focus but has no accessible role");
        for (QQuickItem *child : item->childItems()) tabStops(child);
    };
    tabStops(window->contentItem());
    return problems;
}

QString accessibleName(QQuickItem *item)
{
    QAccessible::setActive(true);
    QAccessibleInterface *node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return node ? node->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

void importSamples(Screen &screen)
{
    QCOMPARE(await(screen.context()->adminRepository().importBundledSamples()), 4);
}

// The bundled samples, a signed-in student, a running timed paper ("running") and a
// finished one ("finished").
struct Papers {
    QString running;
    QString finished;
};
Papers seedPapers(Screen &screen)
{
    importSamples(screen);
    const AuthUser user = await(screen.context()->authRepository().signUp(
        {QStringLiteral("ada"), QStringLiteral("Ada Obi"), QStringLiteral("pass1"), QStringLiteral("JSS 2")}));
    screen.context()->currentStudent()->setValue(user);
    const auto bank = await(screen.context()->database().run([](db::Connection &c) {
        return c.scalar<QString>("SELECT id FROM question_banks WHERE year = 2024");
    }));
    ExamSessionRequest request;
    request.bankIds = {bank.value_or(QString())};
    request.examLevelId = QStringLiteral("junior_waec");
    request.subjectId = QStringLiteral("jw_eng");
    request.subjectName = QStringLiteral("English Studies");
    request.yearLabel = QStringLiteral("2024");
    request.durationMinutes = 45;
    request.studentId = user.id;
    Papers papers;
    papers.running = await(screen.context()->practiceRepository().createExamSession(request));
    papers.finished = await(screen.context()->practiceRepository().createExamSession(request));
    screen.sql(QStringLiteral("UPDATE session_answers SET selected_option = 'A' WHERE session_id = '%1';"
                              "UPDATE exam_sessions SET status = 'completed', completed_at = updated_at, "
                              "remaining_seconds = 0 WHERE id = '%1'")
                   .arg(papers.finished)
                   .toStdString());
    return papers;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void everyScreenNamesItsControls_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("keys"); // pressed before looking: "Tab:name" moves there, "Key:name" then presses Space
        QTest::newRow("home") << "/" << QStringList();
        QTest::newRow("sign in") << "/auth" << QStringList();
        QTest::newRow("create account") << "/auth" << QStringList{"segment_1"};
        QTest::newRow("dashboard") << "/student" << QStringList();
        QTest::newRow("setup") << "/practice/setup" << QStringList{"subject_jw_eng"};
        QTest::newRow("exam") << "/exam/running" << QStringList();
        QTest::newRow("exam calculator") << "/exam/running" << QStringList{"calculatorButton"};
        QTest::newRow("review") << "/review/finished" << QStringList();
        QTest::newRow("admin gate") << "/admin/gate" << QStringList();
        const QStringList tabs{"import", "banks", "curriculum", "students", "results", "settings"};
        for (int i = 0; i < tabs.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("console ") + tabs[i]))
                << "/admin" << (i == 0 ? QStringList() : QStringList{QStringLiteral("railTab%1").arg(i)});
        QTest::newRow("console paste dialog") << "/admin" << QStringList{"pasteButton"};
    }
    void everyScreenNamesItsControls()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, keys);
        Screen screen;
        const Papers papers = seedPapers(screen);
        location.replace(QLatin1String("running"), papers.running).replace(QLatin1String("finished"), papers.finished);
        if (location == QLatin1String("/admin")) screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(location));
        screen.view()->resize(1280, 720);
        QTRY_VERIFY(screen.focused() != nullptr);
        // Each named control is reached with Tab and pressed with Space.
        for (const QString &name : keys) {
            QTRY_VERIFY2(screen.shown(name), qPrintable(name));
            screen.tabTo(name);
            screen.press(Qt::Key_Space);
        }
        QTest::qWait(50);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        const QStringList problems = unnamedControls(screen.view());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The focus ring after the key presses, wide and narrow.
        screen.grab(QStringLiteral("a11y_%1_1280").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        screen.view()->resize(760, 720);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        screen.grab(QStringLiteral("a11y_%1_760").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
    }

    // A student with the keyboard alone: signs up, sets up a paper, answers, flags, opens the
    // calculator, moves in the palette, submits, and exports the slip from the review.
    void studentJourneyByKeyboard()
    {
        Screen screen;
        importSamples(screen);
        QTemporaryDir out;
        QVERIFY(screen.open(QStringLiteral("/")));
        screen.view()->resize(1280, 720);
        screen.tabTo(QStringLiteral("cardButton_signIn"));
        screen.grab(QStringLiteral("keyboard_home_focus"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(screen.location(), QStringLiteral("/auth"));
        QTRY_VERIFY2(screen.focusIn(QStringLiteral("usernameField")), qPrintable(screen.focusPath()));

        // The mode switch: arrow keys move between its segments, Space picks one.
        screen.tabTo(QStringLiteral("segment_0"), true);
        screen.press(Qt::Key_Right);
        QVERIFY2(screen.focusIn(QStringLiteral("segment_1")), qPrintable(screen.focusPath()));
        screen.press(Qt::Key_Space);
        QTRY_VERIFY(screen.shown(QStringLiteral("fullNameField")));
        screen.grab(QStringLiteral("keyboard_auth_segment_focus"));

        // The fields in reading order; Enter in the last one creates the account.
        const QList<std::pair<QString, QString>> fields{{"usernameField", "kemi"},
                                                        {"fullNameField", "Kemi Ade"},
                                                        {"classLevelField", ""},
                                                        {"passwordField", "pass1"},
                                                        {"confirmPasswordField", "pass1"}};
        screen.press(Qt::Key_Tab);
        for (const auto &[field, text] : fields) {
            QVERIFY2(screen.focusIn(field), qPrintable(field + QStringLiteral(": ") + screen.focusPath()));
            screen.typeText(text);
            if (field != fields.last().first) screen.press(Qt::Key_Tab);
        }
        screen.pressEnter();
        QTRY_COMPARE(screen.location(), QStringLiteral("/student"));

        screen.tabTo(QStringLiteral("startPracticeButton"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(screen.location(), QStringLiteral("/practice/setup"));

        // Arrow keys move along the level chips; Space chooses the subject and the years.
        QTRY_VERIFY(screen.shown(QStringLiteral("level_junior_waec")));
        screen.tabTo(QStringLiteral("level_junior_waec"));
        screen.press(Qt::Key_Right);
        QVERIFY2(!screen.focusIn(QStringLiteral("level_junior_waec")) && screen.focused()->objectName().startsWith("level_"),
                 qPrintable(screen.focusPath()));
        screen.press(Qt::Key_Left);
        QVERIFY(screen.focusIn(QStringLiteral("level_junior_waec")));
        screen.tabTo(QStringLiteral("subject_jw_eng"));
        screen.press(Qt::Key_Space);
        QTRY_VERIFY(screen.shown(QStringLiteral("randomMixChip")));
        screen.tabTo(QStringLiteral("randomMixChip"));
        screen.press(Qt::Key_Space);
        screen.tabTo(QStringLiteral("startButton"));
        screen.grab(QStringLiteral("keyboard_setup_start_focus"));
        QTRY_VERIFY(screen.enabled(QStringLiteral("startButton")));
        screen.press(Qt::Key_Return);
        QTRY_VERIFY(screen.location().startsWith(QLatin1String("/exam/")));

        // The exam: keys answer and flag; the clock and the palette say so.
        QTRY_VERIFY2(screen.focusIn(QStringLiteral("ExamShortcutFocus")), qPrintable(screen.focusPath()));
        QTRY_VERIFY(accessibleName(screen.item(QStringLiteral("clockPill"))).startsWith(QLatin1String("Time remaining 45 minutes")));
        screen.press(Qt::Key_B);
        screen.press(Qt::Key_F);
        QTRY_COMPARE(accessibleName(screen.item(QStringLiteral("paletteCell_1"))),
                     QStringLiteral("Question 1, answered, flagged, current"));

        // The calculator opens from its button and Escape gives the keys back to that button.
        screen.tabTo(QStringLiteral("calculatorButton"));
        screen.press(Qt::Key_Return);
        QTRY_VERIFY(screen.shown(QStringLiteral("calculatorDialog")));
        screen.grab(QStringLiteral("keyboard_exam_calculator"));
        screen.press(Qt::Key_Escape);
        QTRY_VERIFY(!screen.shown(QStringLiteral("calculatorDialog")));
        QVERIFY2(screen.focusIn(QStringLiteral("ExamShortcutFocus")), qPrintable(screen.focusPath()));

        // The palette: Tab reaches a cell, arrows move, Enter opens that question.
        screen.tabTo(QStringLiteral("paletteCell_2"));
        screen.press(Qt::Key_Right);
        QVERIFY2(screen.focusIn(QStringLiteral("paletteCell_3")), qPrintable(screen.focusPath()));
        screen.grab(QStringLiteral("keyboard_exam_palette_focus"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(accessibleName(screen.item(QStringLiteral("paletteCell_3"))),
                     QStringLiteral("Question 3, not answered, current"));

        screen.press(Qt::Key_S);
        QTRY_VERIFY(screen.shown(QStringLiteral("submitDialog")));
        screen.press(Qt::Key_Y);
        QTRY_VERIFY_WITH_TIMEOUT(screen.location().startsWith(QLatin1String("/review/")), 10000);

        // The slip: Tab to the export button, Enter, and the save dialog's answer.
        QTRY_VERIFY(screen.shown(QStringLiteral("exportSlipButton")));
        auto *review = screen.item(QStringLiteral("reviewScreen"))->findChild<ReviewScreenController *>();
        QVERIFY(review);
        QSignalSpy asked(review, &ReviewScreenController::saveDialogRequested);
        screen.tabTo(QStringLiteral("exportSlipButton"));
        screen.grab(QStringLiteral("keyboard_review_export_focus"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(asked.size(), 1);
        const QString slip = out.filePath(QStringLiteral("slip.pdf"));
        review->saveSlipTo(QUrl::fromLocalFile(slip));
        QMetaObject::invokeMethod(screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("slipSaveDialog")), "reject");
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("PDF Result Slip saved to %1").arg(slip));
        QVERIFY(QFileInfo(slip).size() > 0);
    }

    // A teacher with the keyboard alone: creates the PIN, pastes and imports a bank, filters
    // the results and exports them as CSV.
    void teacherJourneyByKeyboard()
    {
        Screen screen;
        seedPapers(screen);
        screen.context()->currentStudent()->signOut();
        QTemporaryDir out;
        QVERIFY(screen.open(QStringLiteral("/")));
        screen.view()->resize(1280, 720);
        screen.tabTo(QStringLiteral("adminButton"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(screen.location(), QStringLiteral("/admin/gate"));
        QTRY_VERIFY2(screen.focusIn(QStringLiteral("pinField")), qPrintable(screen.focusPath()));
        screen.typeText(QStringLiteral("2468"));
        screen.press(Qt::Key_Tab);
        QVERIFY2(screen.focusIn(QStringLiteral("confirmPinField")), qPrintable(screen.focusPath()));
        screen.typeText(QStringLiteral("2468"));
        screen.pressEnter();
        // The recovery code is shown once; its button is reached and pressed by keyboard.
        QTRY_VERIFY(screen.shown(QStringLiteral("recoveryCodeDialog")));
        screen.tabTo(QStringLiteral("savedCodeButton"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(screen.location(), QStringLiteral("/admin"));

        // A pasted bank: Tab leaves the text box for the dialog's buttons.
        QTRY_VERIFY(screen.shown(QStringLiteral("pasteButton")));
        screen.tabTo(QStringLiteral("pasteButton"));
        screen.press(Qt::Key_Return);
        QTRY_VERIFY2(screen.focusIn(QStringLiteral("pasteField")), qPrintable(screen.focusPath()));
        screen.typeText(QStringLiteral(
            R"({"examLevel": "junior_waec", "classLevel": "JSS 2", "subject": "English Studies", "year": 2021, )"
            R"("durationMinutes": 40, "questions": [{"id": "q1", "question": "Pick B", )"
            R"("options": {"A": "One", "B": "Two"}, "answer": "B", "explanation": "Because."}]})"));
        screen.press(Qt::Key_Tab);
        QVERIFY2(screen.focusIn(QStringLiteral("pasteCancel")), qPrintable(screen.focusPath()));
        screen.press(Qt::Key_Tab);
        screen.press(Qt::Key_Return);
        QTRY_VERIFY(screen.shown(QStringLiteral("stagedChip0")));
        QVERIFY2(screen.focusIn(QStringLiteral("pasteButton")), qPrintable(screen.focusPath())); // back to the opener
        screen.tabTo(QStringLiteral("importButton"));
        QTRY_VERIFY(screen.enabled(QStringLiteral("importButton")));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Successfully imported 1 question bank(s)!"));

        // The results: the rail's tab, the search box, the CSV export.
        screen.tabTo(QStringLiteral("railTab4"));
        screen.press(Qt::Key_Return);
        QTRY_VERIFY(screen.shown(QStringLiteral("resultsSearchField")));
        auto *results = screen.item(QStringLiteral("resultsTab"))->findChild<ResultsTabController *>();
        QVERIFY(results);
        QTRY_COMPARE(results->shownRows().size(), 1);
        screen.tabTo(QStringLiteral("resultsSearchField"));
        screen.typeText(QStringLiteral("nobody"));
        QTRY_COMPARE(results->shownRows().size(), 0);
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.typeText(QStringLiteral("ada"));
        QTRY_COMPARE(results->shownRows().size(), 1);
        QSignalSpy asked(results, &ResultsTabController::saveDialogRequested);
        screen.tabTo(QStringLiteral("exportCsvButton"), true);
        screen.grab(QStringLiteral("keyboard_results_export_focus"));
        screen.press(Qt::Key_Return);
        QTRY_COMPARE(asked.size(), 1);
        const QString csv = out.filePath(QStringLiteral("results.csv"));
        results->saveTo(QUrl::fromLocalFile(csv));
        QTRY_VERIFY(!results->exporting());
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("Ada Obi"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
