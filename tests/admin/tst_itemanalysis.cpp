// The Item Analysis view of the Question Banks tab and the answer-key correction, in a real
// offscreen window over a real database file.

#include "support/screenharness.h"

#include "core/utils/jsonbankparser.h"
#include "features/admin/presentation/itemanalysiscontroller.h"
#include "features/review/data/reviewreportprovider.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Question 1 is keyed B, but the able candidates answer C.
const char *const bankJson = R"({
  "examLevel": "junior_waec", "classLevel": "JSS 3", "subject": "Basic Science", "year": 2025,
  "questions": [
    {"id": "q1", "question": "Which gas do plants take in to make their food in the leaves during the day?",
     "options": {"A": "Oxygen", "B": "Nitrogen", "C": "Carbon dioxide", "D": "Helium"}, "answer": "B"},
    {"id": "q2", "question": "Water boils at?", "options": {"A": "100 C", "B": "50 C", "C": "10 C", "D": "0 C"}, "answer": "A"},
    {"id": "q3", "question": "The unit of force is the?", "options": {"A": "Newton", "B": "Joule", "C": "Watt", "D": "Volt"}, "answer": "A"}
  ]
})";

// Parses the literal above and hands it to the repository, then blocks on the future so that the
// bank and its questions are stored on return. addPapers selects from those rows, so it has to run
// after this. The tests ignore the returned id and reach the bank as bankCard0.
QString importBank(Screen &screen)
{
    const JsonBankParseResult parsed = JsonBankParser::parseString(QString::fromUtf8(bankJson), "science.json");
    auto done = screen.context()->adminRepository().importParsedBank(
        parsed, {.examLevelId = QStringLiteral("junior_waec"), .classLevel = QStringLiteral("JSS 3"),
                 .subjectName = QStringLiteral("Basic Science"), .year = 2025, .durationMinutes = 30,
                 .sourceFileName = QStringLiteral("science.json")});
    done.waitForFinished();
    return done.result().id;
}

// 24 completed papers p00..p23 of the whole bank and seven questions of another bank, ability
// rising with the number, scored as a submission scores them.
void addPapers(Screen &screen)
{
    // The second bank borrows subject, exam level and class from the bank already stored. On an
    // empty question_banks table this SELECT would insert nothing and the seven questions below
    // would have no bank row, hence importBank first.
    std::string sql = "INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title,"
                      " duration_minutes, source_file_name, question_count, imported_at) SELECT 'other', subject_id,"
                      " exam_level_id, class_level, 2024, 'Other', 30, 'other.json', 7, 0 FROM question_banks LIMIT 1;";
    // Seven filler questions o0 to o6, each keyed A. Their answers spread the total scores, so a
    // paper's ability does not rest on the three analysed questions alone.
    for (int k = 0; k < 7; ++k)
        sql += QStringLiteral("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json,"
                              " correct_option) VALUES ('o%1', 'other', 'o%1', %1, 'Other', '{\"A\":\"a\",\"B\":\"b\"}', 'A');")
                   .arg(k)
                   .toStdString();
    for (int i = 0; i < 24; ++i) {
        // Choices for q1, q2 and q3. On q1 papers 12 to 23 choose C, and the lower twelve split
        // into six A and six B. On q2 papers 6 to 23 choose the key A, 18 of 24. On q3 only papers
        // 20 to 23 do, 4 of 24 or about 0.167.
        const char *choices[] = {i >= 12 ? "C" : i % 2 ? "B" : "A", i >= 6 ? "A" : "B", i >= 20 ? "A" : "B"};
        // Padded to two digits, so 7 gives p07 and the ids sort in order of ability.
        const QString id = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        // The total of 10 is the three bank questions plus the seven fillers. bank_ids_json stays
        // an empty list, so the 24 papers expected in the view cannot be found through it.
        // correct_count is left out here and filled by the last UPDATE.
        sql += QStringLiteral("INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json,"
                              " year_label, exam_look, practice_mode, status, total_questions, duration_seconds,"
                              " remaining_seconds, started_at, completed_at, updated_at) VALUES ('%1', 'junior_waec',"
                              " 'bsc', 'Basic Science', '[]', '2025', 'waec', 'timedExam', 'completed', 10, 600, 0, 0, %2,"
                              " 0);")
                   .arg(id)
                   .arg(1000 + i)
                   .toStdString();
        // The question ids come from the import, so each is looked up by its external id: q = 0
        // picks q1. The fillers are named o0 to o6 and cannot match this lookup.
        for (int q = 0; q < 3; ++q)
            sql += QStringLiteral("INSERT INTO session_answers (session_id, question_id, order_index, selected_option)"
                                  " SELECT '%1', id, %2, '%3' FROM questions WHERE external_id = 'q%4';")
                       .arg(id)
                       .arg(q)
                       .arg(QLatin1String(choices[q]))
                       .arg(q + 1)
                       .toStdString();
        // Integer division gives i / 3 right answers: p00 to p02 get none, p20 gets 6 and p23 gets
        // all 7. Order indexes 3 to 9 follow the three bank questions.
        for (int k = 0; k < 7; ++k)
            sql += QStringLiteral("INSERT INTO session_answers (session_id, question_id, order_index, selected_option)"
                                  " VALUES ('%1', 'o%2', %3, '%4');")
                       .arg(id)
                       .arg(k)
                       .arg(3 + k)
                       .arg(k < i / 3 ? QLatin1Char('A') : QLatin1Char('B'))
                       .toStdString();
    }
    // The order matters: the answers are marked against the current key first, and the session
    // totals then sum those marks. For p20, q1 is wrong under key B, q2 and q3 are right and six
    // fillers are right, which makes 8.
    sql += "UPDATE session_answers SET is_correct = (selected_option = (SELECT correct_option FROM questions q"
           " WHERE q.id = question_id));"
           "UPDATE exam_sessions SET correct_count = (SELECT SUM(is_correct) FROM session_answers"
           " WHERE session_id = exam_sessions.id);";
    screen.sql(sql);
}

// Returns false instead of failing by itself, so the caller wraps it in QVERIFY. A true result
// means the tab was clicked, not that its cards have loaded; callers wait for bankCard0.
bool openBanks(Screen &screen)
{
    // Unlocked before the route is opened, because the next lines expect the dashboard straight
    // away and nothing here types a password.
    screen.context()->adminUnlocked()->unlock();
    if (!screen.open(QStringLiteral("/admin"))) return false;
    if (!screen.shown(QStringLiteral("adminDashboardScreen"))) return false;
    screen.click(QStringLiteral("railTab1"));
    return true;
}

// A missing item yields a descriptive text instead of a null access. QTRY_COMPARE can therefore
// keep polling while rows are rebuilt, and a final failure names the item that was not found.
QString childText(const Screen &screen, const QString &parent, const QString &name)
{
    QQuickItem *found = screen.child(parent, name);
    return found ? found->property("text").toString() : QStringLiteral("<no %1 in %2>").arg(name, parent);
}

// The texts of the flag pills under a row.
QStringList flagsOf(const Screen &screen, const QString &row)
{
    // A missing row also gives an empty list, the same as a row without flags. Confirm that the
    // row exists before comparing with an empty list.
    QStringList texts;
    QQuickItem *root = screen.item(row);
    if (!root) return texts;
    // Walks the visual tree breadth first through childItems, since delegates made by a Repeater
    // are visual children and need not be QObject children of the row. Sibling pills keep their
    // child order, which the list comparisons depend on.
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == QLatin1String("flagPill") && item->isVisible()) texts << item->property("text").toString();
        pending += item->childItems();
    }
    return texts;
}

} // namespace

class ItemAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    // Set in init because Qt Test drops these patterns after each test function. A QML warning
    // from the application's own files, or one that mentions IconItem, then fails the running
    // test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem"))); }

    // Without a completed paper the view says so in one sentence.
    void bankWithoutPapersSaysSo()
    {
        Screen screen;
        QVERIFY(openBanks(screen));
        // Imported while the tab is already open, so the card appears only once the list has
        // picked up the new bank; the next line waits for that.
        importBank(screen);
        QTRY_VERIFY(screen.shown("bankCard0"));
        screen.click(screen.child("bankCard0", "inspectButton"));
        QTRY_VERIFY(screen.shown("inspectAnalysisButton"));
        screen.click("inspectAnalysisButton");
        QTRY_COMPARE(screen.text("itemAnalysisMessage"),
                     QStringLiteral("No completed paper has used this bank yet, so there is nothing to analyse."));
        QTRY_VERIFY(screen.shown("itemAnalysisMessage"));
        QVERIFY(!screen.shown("itemAnalysisExportButton"));
        screen.grab(QStringLiteral("itemanalysis_empty"));
    }

    // The table flags the mis-keyed question, sorts by flag, exports its CSV; changing the key
    // re-scores the papers and every view of them follows.
    void analysisFlagsExportsAndCorrectsAKey()
    {
        Screen screen;
        QVERIFY(openBanks(screen));
        importBank(screen);
        addPapers(screen);
        QTRY_VERIFY(screen.shown("bankCard0"));
        // Looked up after bankCard0 is shown, when the tab's QML objects exist.
        auto *analysis = screen.view()->rootObject()->findChild<ItemAnalysisController *>();
        QVERIFY(analysis);
        // Attached before the analysis opens, so the model's signals are checked through loading,
        // sorting and re-scoring. A broken model contract is reported as a failure of this test.
        QAbstractItemModelTester tester(analysis->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // A kept review report and a live results list, to see them follow the new key.
        ReviewReportProvider &reports = screen.context()->reviewReportProvider();
        // Requested before the key changes, so that a report the provider holds on to would still
        // carry the old score of 8 when p20 is asked for again below.
        auto kept = reports.report(QStringLiteral("p20"));
        QTRY_VERIFY(kept.isFinished());
        QCOMPARE(kept.result()->bundle.session.correctCount, 8);
        std::unique_ptr<db::LiveQuery<QList<SessionResultRow>>> results(
            screen.context()->adminRepository().watchCompletedResults());
        // The first value must have arrived before the key changes. The later check dereferences
        // value() and relies on this.
        QTRY_VERIFY(results->value().has_value());

        screen.click(screen.child("bankCard0", "inspectButton"));
        QTRY_VERIFY(screen.shown("inspectAnalysisButton"));
        screen.click("inspectAnalysisButton");
        // Row 2 is the last of three, so once it is shown the rows checked below exist.
        QTRY_VERIFY(screen.shown("analysisRow2"));
        QCOMPARE(screen.text("itemAnalysisSummary").section(QString::fromUtf8(" \u2022 "), 0, 0),
                 QStringLiteral("24 completed paper(s)"));
        QCOMPARE(childText(screen, "analysisRow0", "analysisHeading"), QStringLiteral("Q1"));
        QCOMPARE(childText(screen, "analysisRow0", "analysisCount"), QStringLiteral("n = 24"));
        QCOMPARE(childText(screen, "analysisRow0", "analysisKey"), QStringLiteral("Key B"));
        // Twelve of 24 chose C against six for the key B, and those six are all among the weaker
        // half, so choosing the key goes with a low score.
        QCOMPARE(flagsOf(screen, "analysisRow0"), (QStringList{"Likely wrong key", "Negative discrimination"}));
        // Before sorting, the rows follow question number, so row 2 is Q3 with its 4 right answers
        // in 24.
        QCOMPARE(flagsOf(screen, "analysisRow2"), QStringList{"Too hard"} );

        // Q3 has a flag and moves ahead of Q2, giving Q1, Q3, Q2.
        screen.click("sortByFlags");
        QTRY_COMPARE(childText(screen, "analysisRow1", "analysisHeading"), QStringLiteral("Q3"));
        for (const int width : {1280, 900, 760, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("itemanalysis_%1").arg(width));
        }
        // Back to the wide window, so the clicks that follow do not depend on the narrow layout.
        screen.view()->resize(1280, 720);

        // Export CSV: the same table through a save dialog.
        auto *dialog = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("itemAnalysisExportDialog"));
        QVERIFY(dialog);
        screen.click("itemAnalysisExportButton");
        QTRY_VERIFY(dialog->property("visible").toBool());
        // The suggested name is built from the bank's subject and year in lower case with
        // underscores.
        QVERIFY(dialog->property("selectedFile").toUrl().toString().endsWith("/basic_science_2025_item_analysis.csv"));
        QTemporaryDir folder;
        const QString path = folder.filePath("analysis.csv");
        // The path goes straight to the controller in place of a choice in the dialog, which is
        // then rejected just to close it.
        analysis->saveExportTo(QUrl::fromLocalFile(path));
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_COMPARE(screen.text("noticeText"),
                     QStringLiteral("Exported the analysis of 3 questions to %1").arg(QDir::toNativeSeparators(path)));
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.value(0), QByteArray("\"Question\",\"Stem\",\"N\",\"Facility\",\"Discrimination\",\"Upper-Lower\","
                                            "\"Key\",\"Share A\",\"Share B\",\"Share C\",\"Share D\",\"Share None\",\"Flags\""));
        // Shares of A, B, C, D and no answer on Q1: 6/24, 6/24, 12/24, 0 and 0. The flags share
        // one quoted field, separated by a space.
        QVERIFY2(lines.value(1).startsWith("\"1\",\"Which gas do plants") &&
                     lines.value(1).endsWith(",\"0.250\",\"0.250\",\"0.500\",\"0.000\",\"0.000\","
                                             "\"likely_wrong_key negative_discrimination\""),
                 lines.value(1).constData());
        // Facility and the shares cannot be negative, so a match must come from Discrimination or
        // Upper-Lower.
        QVERIFY2(lines.value(1).contains(",\"-0."), "a negative coefficient stays a number");

        // Change the key of Q1 (first in the flagged order) to C.
        screen.click(screen.child("analysisRow0", "changeKeyButton"));
        QTRY_VERIFY(screen.shown("answerKeyDialog"));
        QCOMPARE(screen.text("answerKeyConfirmText"),
                 QStringLiteral("24 completed paper(s) holding this question will be re-scored with the new key."));
        // Nothing is chosen when the dialog opens, and confirming stays disabled until a key is
        // picked.
        QVERIFY(!screen.enabled("answerKeyConfirm"));
        QVERIFY2(!screen.item("keyChoice_B"), "the present key is not offered");
        screen.click("keyChoice_C");
        QTRY_VERIFY(screen.enabled("answerKeyConfirm"));
        screen.grab(QStringLiteral("itemanalysis_keydialog"));
        screen.click("answerKeyConfirm");
        // The count covers every paper holding the question, not just the twelve whose mark on Q1
        // turns from wrong to right.
        QTRY_COMPARE(screen.text("noticeText"), QStringLiteral("Answer key changed; 24 paper(s) re-scored."));
        QTRY_VERIFY(!screen.shown("answerKeyDialog"));
        // Q1 is no longer flagged: the flagged Q3 comes first, then Q1 and Q2 by number.
        QTRY_COMPARE(childText(screen, "analysisRow1", "analysisKey"), QStringLiteral("Key C"));
        // The order by flags survives the reload. The wait above has already seen the new key, so
        // plain comparisons are enough from here.
        QCOMPARE(childText(screen, "analysisRow0", "analysisHeading"), QStringLiteral("Q3"));
        QCOMPARE(flagsOf(screen, "analysisRow1"), QStringList());

        // p20 chose C, A, A and six of the other seven right: 8 of 10 before, 9 now; the kept
        // report and the live results list follow.
        auto fresh = reports.report(QStringLiteral("p20"));
        // A second request is needed, as the earlier future keeps the result it finished with.
        QTRY_VERIFY(fresh.isFinished());
        QCOMPARE(fresh.result()->bundle.session.correctCount, 9);
        // The predicate runs again on each retry, until the live query delivers a list in which
        // p20 has the new score.
        QTRY_VERIFY(std::any_of(results->value()->cbegin(), results->value()->cend(), [](const SessionResultRow &r) {
            return r.sessionId == QLatin1String("p20") && r.correctCount == 9;
        }));

        // Closing the analysis shows the question preview with the new key.
        screen.click("itemAnalysisCloseButton");
        QTRY_VERIFY(!screen.shown("itemAnalysisDialog"));
        QTRY_VERIFY(screen.item("inspectEntry0"));
        QTRY_COMPARE(childText(screen, "inspectEntry0", "inspectAnswer"), QStringLiteral("Answer: C"));
        // The preview reaches the same dialog for any question.
        screen.click(screen.child("inspectEntry1", "inspectChangeKeyButton"));
        QTRY_VERIFY(screen.shown("answerKeyDialog"));
        QCOMPARE(analysis->keyDialogTitle(), QString::fromUtf8("Change Answer Key \u2014 Q2"));
        // Q2 is keyed A, so the three other options are offered. Cancelling below leaves that key
        // in place.
        QCOMPARE(analysis->keyChoices(), (QStringList{"B", "C", "D"}));
        screen.click("answerKeyCancel");
        QTRY_VERIFY(!screen.shown("answerKeyDialog"));
        for (const int width : {1280, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("itemanalysis_inspect_%1").arg(width));
        }
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in a .cpp file
// and its meta-object code needs the full class definition.
QTEST_MAIN(ItemAnalysisTest)
#include "tst_itemanalysis.moc"
