// Packs in the console: a results pack from another lab computer imported in the class results
// tab, its new student marked in the Students tab, and the pack buttons of the Question Banks tab.

#include "support/screenharness.h"

#include "features/admin/data/adminrepository.h"
#include "features/admin/data/resultspack.h"
#include "features/admin/presentation/packtransfercontroller.h"

#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Another computer's results pack: one sample bank and Kemi's completed paper on it.
QString makePack(const QString &folder)
{
    // A separate database file in the test's folder plays the other computer. It is local to this
    // function, so it is closed again before the pack is imported.
    db::AppDatabase other(folder + QStringLiteral("/other.sqlite"));
    // Each step blocks until it is done: the samples need the seeded tables, and the SQL below
    // selects from the imported samples.
    other.ensureSeeded().waitForFinished();
    AdminRepository(other).importBundledSamples().waitForFinished();
    other.run([](db::Connection &c) {
             // The bank is found by its source file name because its id comes from the import, and
             // the same id is written into bank_ids_json as a one-element array. LIMIT 2 matches
             // total_questions, and both answers are A, marked by comparison with the stored key.
             c.execScript(R"(
                 INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
                 VALUES ('k1', 'kemi.ade', 'Kemi Ade', 'JSS 1', 'secret-hash', 0);
                 INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, bank_ids_json,
                     year_label, exam_look, practice_mode, status, total_questions, correct_count, duration_seconds,
                     remaining_seconds, started_at, completed_at, updated_at)
                 SELECT 'kemi-1', 'k1', exam_level_id, subject_id, 'Mathematics', '["' || id || '"]', '2025', 'waec',
                     'timedExam', 'completed', 2, 1, 600, 0, 1700000000, 1700000500, 1700000500
                 FROM question_banks WHERE source_file_name = 'junior_waec_mathematics_2025.json';
                 INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_correct)
                 SELECT 'kemi-1', id, order_index, 'A', correct_option = 'A' FROM questions
                 WHERE bank_id = (SELECT id FROM question_banks WHERE source_file_name = 'junior_waec_mathematics_2025.json')
                 ORDER BY order_index LIMIT 2;
             )");
         })
        .waitForFinished();
    pack::ExportRequest request;
    request.computerName = QStringLiteral("LAB-PC-03");
    request.now = QDateTime::currentDateTime();
    const QByteArray bytes = pack::exportPack(other, request).result().bytes;
    QFile file(folder + QStringLiteral("/lab-pc-03.orvpack"));
    // A short write counts as a failure too. The empty string tells the caller, which checks it
    // before using the path; on success the file is flushed and closed when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return file.fileName();
}

// Opens the bar's file dialog with its button and answers it with path.
void importThroughDialog(Screen &screen, const QString &button, const QString &path)
{
    // The function returns void because the QVERIFY macros leave it with a plain return.
    screen.click(button);
    auto *dialog = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("packOpenDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    // Searched from the dialog's parent, so the controller belongs to the same bar as the dialog
    // that has just opened.
    auto *packs = dialog->parent()->findChild<PackTransferController *>();
    QVERIFY(packs);
    QVERIFY(!screen.enabled(button)); // one piece of work at a time
    // Passes the path directly, as a file picked in the dialog would be, and starts the import
    // before the dialog is dismissed.
    packs->importFrom(QUrl::fromLocalFile(path));
    QMetaObject::invokeMethod(dialog, "reject");
    // The button is enabled again when the work is over, so a caller can start another import
    // right after this returns.
    QTRY_VERIFY(screen.enabled(button));
}

} // namespace

// Both tests move packs through real files and two databases: the first reads a pack made
// elsewhere into the console, the second writes one from the console and reads it into an empty
// database.
class PackTransferTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void resultsTabImportsAPack()
    {
        Screen screen;
        QTemporaryDir folder;
        // Built before the console is opened. The screen's own database has no sample banks at
        // this point, which is why the import below reports one bank as added.
        const QString pack = makePack(folder.path());
        QVERIFY(!pack.isEmpty());
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        screen.view()->resize(1280, 720);
        screen.click(QStringLiteral("railTab4"));
        // The zero is the starting point for the count of 1 expected after the import.
        QTRY_COMPARE(screen.text("resultsHeading"), QStringLiteral("Class Results & Export (0)"));
        QVERIFY(screen.shown("exportResultsPackButton"));
        screen.grab(QStringLiteral("pack_results_1280_before"));

        // Kept as a reference so that each retry of QTRY_COMPARE reads the current text.
        const Notices &notices = *screen.context()->notices();
        importThroughDialog(screen, QStringLiteral("importResultsPackButton"), pack);
        // The other database holds all the samples, yet one bank is added: the results pack brings
        // the bank its paper used, not the rest.
        QTRY_COMPARE(notices.text(),
                     QStringLiteral("1 result(s) added, 0 already present, 1 new student account(s), 1 bank(s) added."));
        QTRY_COMPARE(screen.text("resultsHeading"), QStringLiteral("Class Results & Export (1)"));
        QTRY_VERIFY(screen.item("resultCard"));
        QVERIFY(screen.item("resultCard")->property("title").toString().startsWith(QStringLiteral("Kemi Ade")));
        screen.grab(QStringLiteral("pack_results_1280_imported"));

        // Importing the same pack again must be harmless: the result is recognised as present, and
        // no second student or bank is created.
        importThroughDialog(screen, QStringLiteral("importResultsPackButton"), pack);
        QTRY_COMPARE(notices.text(),
                     QStringLiteral("0 result(s) added, 1 already present, 0 new student account(s), 0 bank(s) added."));

        // A file that is no pack: its sentence, nothing else.
        QFile notes(folder.filePath(QStringLiteral("notes.orvpack")));
        // The name has the right extension, so the refusal has to come from the content.
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("marks\n");
        // Closed first, so the text is on disk before the import reads the file.
        notes.close();
        importThroughDialog(screen, QStringLiteral("importResultsPackButton"), notes.fileName());
        QTRY_COMPARE(notices.text(), QStringLiteral("This file is not an Orvane pack; choose a .orvpack file made by "
                                                    "Export Results Pack or Export Banks."));
        // Still 1: neither the repeated pack nor the refused file changed the results.
        QCOMPARE(screen.text("resultsHeading"), QStringLiteral("Class Results & Export (1)"));

        for (const int width : {900, 760, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            // Qt Quick places items in the polish step, after the window size has changed.
            // Measured earlier, the buttons could still report their old positions.
            QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
            for (const char *name : {"exportResultsPackButton", "importResultsPackButton", "resultsHeading"}) {
                QQuickItem *item = screen.item(QLatin1String(name));
                // The rectangle is mapped from item to scene coordinates, so it can be compared
                // with the window. contains() requires the whole item to fit; one that is partly
                // cut off fails and is named in the message.
                const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                QVERIFY2(QRectF(0, 0, width, 720).contains(at), name);
            }
            screen.grab(QStringLiteral("pack_results_%1").arg(width));
        }

        // Kemi came with the pack: marked until a teacher gives her a password here.
        screen.view()->resize(1280, 720);
        // The resize takes effect with a delay, so the width is awaited before the rail is used
        // again.
        QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(1280));
        QTRY_VERIFY(screen.shown("railTab3"));
        screen.click(QStringLiteral("railTab3"));
        QTRY_VERIFY(screen.shown("resetNeededPill"));
        QCOMPARE(screen.text("studentTitle"), QStringLiteral("Kemi Ade"));
        screen.grab(QStringLiteral("pack_students_1280"));
        screen.view()->resize(600, 720);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        screen.grab(QStringLiteral("pack_students_600"));

        // The bank that came with her paper is archived; the banks tab offers the bank pack.
        screen.view()->resize(1280, 720);
        QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(1280));
        QTRY_VERIFY(screen.shown("railTab1"));
        screen.click(QStringLiteral("railTab1"));
        QTRY_VERIFY(screen.shown("archivedPill"));
        QVERIFY(screen.shown("exportBanksButton"));
        QVERIFY(screen.shown("importBankPackButton"));
        screen.grab(QStringLiteral("pack_banks_1280"));
        screen.view()->resize(600, 720);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        screen.grab(QStringLiteral("pack_banks_600"));
    }

    // Export Banks offers every active bank, all chosen; the pack holds the chosen ones only.
    void banksTabExportsTheChosenBanks()
    {
        Screen screen;
        QTemporaryDir folder;
        // result() blocks until the samples are stored, so the tab has banks to list when it
        // opens.
        QVERIFY(screen.context()->adminRepository().importBundledSamples().result() > 0);
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        screen.view()->resize(1280, 720);
        screen.click(QStringLiteral("railTab1"));
        QTRY_VERIFY(screen.shown("exportBanksButton"));
        screen.click(QStringLiteral("exportBanksButton"));
        // Choices are numbered from 0, so bankChoice3 is the fourth and bankChoice4 must not
        // exist.
        QTRY_VERIFY(screen.shown("bankChoice3"));
        QVERIFY(!screen.item("bankChoice4")); // the four samples, nothing else
        QCOMPARE(screen.text("exportChosenBanksButton"), QStringLiteral("Export 4 Banks\u2026"));
        screen.click(QStringLiteral("bankChoice1"));
        // One click clears one choice, and the button's label follows: 4 becomes 3.
        QTRY_COMPARE(screen.text("exportChosenBanksButton"), QStringLiteral("Export 3 Banks\u2026"));
        QVERIFY(!screen.item("bankChoice1")->property("checked").toBool());
        // The label of the bank left out is kept for the comparison at the end, once the dialog is
        // gone.
        const QString left = screen.text("bankChoice1");
        screen.grab(QStringLiteral("pack_bank_choice_1280"));
        screen.view()->resize(600, 720);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        screen.grab(QStringLiteral("pack_bank_choice_600"));

        // The popup settles in the narrower window a frame after the resize.
        QTRY_VERIFY([&] {
            // The lambda measures the button again on each retry. Clicking before it lies fully
            // inside the window could miss it.
            QQuickItem *button = screen.item(QStringLiteral("exportChosenBanksButton"));
            const QRectF at = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            return QRectF(QPointF(), QSizeF(screen.view()->size())).contains(at);
        }());
        screen.click(QStringLiteral("exportChosenBanksButton"));
        auto *dialog = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("packSaveDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        auto *packs = dialog->parent()->findChild<PackTransferController *>();
        QVERIFY(packs);
        const QString file = folder.filePath(QStringLiteral("banks.orvpack"));
        packs->saveTo(QUrl::fromLocalFile(file));
        QMetaObject::invokeMethod(dialog, "reject");
        // Only the start is compared, since the rest of the notice depends on the temporary
        // folder.
        QTRY_VERIFY(screen.context()->notices()->text().startsWith(QStringLiteral("Bank pack saved to")));

        // A newly seeded database has none of these banks, so each bank in the pack is counted as
        // added and banksAdded shows what the file really holds.
        db::AppDatabase fresh(folder.filePath(QStringLiteral("fresh.sqlite")));
        fresh.ensureSeeded().waitForFinished();
        const pack::MergeSummary merged = pack::importPack(fresh, file, QDateTime::currentDateTime()).result();
        // Four samples less the one cleared.
        QCOMPARE(merged.banksAdded.size(), 3);
        // A choice's label begins with its bank's title, so a title that starts the kept label
        // would mean the cleared bank was exported after all.
        for (const QString &title : merged.banksAdded) QVERIFY2(!left.startsWith(title), qPrintable(title));
    }
};

QTEST_MAIN(PackTransferTest)
#include "tst_packtransfer.moc"
