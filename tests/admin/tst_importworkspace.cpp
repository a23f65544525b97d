// The console's Import JSON tab: staging, inspection, corrections and import over a real
// database file, and the tab itself in an offscreen window.

#include "support/screenharness.h"

#include "core/platform/filedropservice.h"
#include "features/admin/data/adminrepository.h"
#include "features/admin/presentation/importtabcontroller.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Builds one question object. The number goes in first, then text and explanation together in one
// call, so a percent sign followed by a digit inside the text is not taken for a placeholder. The
// text is inserted without JSON escaping, so it must hold no quotes or backslashes. question(1,
// "First", false) gives id "q1" and no explanation key, which the parser answers with a warning.
QByteArray question(int n, const char *text, bool explained = true)
{
    return QStringLiteral(R"({"id": "q%1", "question": "%2", "options": {"A": "One", "B": "Two", "C": "Three"},
                              "answer": "B"%3})")
        .arg(n)
        .arg(QString::fromUtf8(text), explained ? QStringLiteral(R"(, "explanation": "Because.")") : QString())
        .toUtf8();
}

// Wraps the questions, which the caller has already joined with commas, in a full bank object. The
// subject goes in as raw UTF-8 bytes, and "" gives a present but empty subject. The level, class,
// year 2021 and 40 minutes written here are the values that the tests compare with, so a change
// here must be made there as well.
QByteArray bank(const QByteArray &questions, const char *subject = "English Studies")
{
    // The subject becomes a QByteArray first because two plain char pointers cannot be joined with
    // +.
    return R"({"examLevel": "junior_waec", "classLevel": "JSS 2", "subject": ")" + QByteArray(subject) +
           R"(", "year": 2021, "durationMinutes": 40, "questions": [)" + questions + "]}";
}

// Two good questions.
const QByteArray validBank = bank(question(1, "Pick two") + "," + question(2, "Pick B again"));
// Seven questions without text: seven errors.
QByteArray erroneousBank()
{
    // Seven is more than the five errors the tab lists, so the same file can prove both the full
    // count in the status line and the cut list below it.
    QByteArrayList qs;
    for (int i = 1; i <= 7; ++i) qs << question(i, "");
    return bank(qs.join(','));
}
// Three good questions without explanations: three warnings.
const QByteArray warnedBank =
    bank(question(1, "First", false) + "," + question(2, "Second", false) + "," + question(3, "Third", false));

// Runs a query for one number on the tab's own database and blocks until it is done, so the caller
// can compare the result at once. A query that yields no value gives -1, which cannot be mistaken
// for a count of 0.
int scalar(Screen &screen, const std::string &sql)
{
    auto read = screen.context()->database().run(
        [sql](db::Connection &c) { return int(c.scalar<qint64>(sql).value_or(-1)); });
    read.waitForFinished();
    return read.result();
}

// One role of one row, read through the model as a view reads it.
QVariant cell(const LiveListModel *model, int row, const QByteArray &role)
{
    // Role numbers are the field's position counted from firstRole, so tests can name a role and
    // need not know its number.
    return model->data(model->index(row), LiveListModel::firstRole + model->field(role));
}

// Names come in staging order and repeat when a file is staged twice, so comparing the list checks
// order, duplicates and removals in one step.
QStringList stagedNames(const ImportTabController &tab)
{
    QStringList names;
    for (const StagedJsonFile &f : tab.staged()) names << f.fileName;
    return names;
}

} // namespace

// Each test builds its own Screen before the tab, since the tab works on the screen's services and
// must be destroyed first. Only the folder with the input files is shared: it lives as long as the
// test object, so names such as a.json are used again by later tests.
class ImportWorkspaceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

    // Writes an input file and returns its full path, or an empty string if it cannot be opened or
    // is written short. An existing file of that name is replaced. The QFile closes when the
    // function returns, so the bytes are flushed before the path reaches the tab.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return file.fileName();
    }

    // Drops the paths through the host channel and waits until the tab has staged `expected` files.
    static void drop(ImportTabController &tab, const QStringList &paths, int expected)
    {
        // The service is one object for the whole process, so the call takes the same way as a
        // drop from the window's host. The expected number is the total staged afterwards, not the
        // number of new files: a second drop of one file onto one staged file waits for 2. If the
        // wait times out, the macro leaves only this helper and the calling test runs on.
        FileDropService::instance()->handleMethodCall(QStringLiteral("onFilesDropped"), paths);
        QTRY_COMPARE(tab.staged().size(), expected);
    }

private slots:
    // Checks the receiver alone with signal spies first, then that a tab listens to it. The
    // receiver has to cope with missing arguments and unknown method names, since the calls arrive
    // as a name and a loose variant.
    void dropReceiverBroadcastsChannelCalls()
    {
        FileDropService *service = FileDropService::instance();
        QCOMPARE(service, FileDropService::instance());
        QSignalSpy drags(service, &FileDropService::dragStateChanged);
        QSignalSpy drops(service, &FileDropService::filesDropped);

        // Of these six calls three may signal. A drag call without an argument counts as false,
        // which gives drag states true and false. A file call with an empty list or no argument
        // signals nothing, an unknown method is ignored, and the last call's variant list arrives
        // as a string list. That makes two drag signals and one drop signal.
        QVERIFY(service->handleMethodCall(QStringLiteral("onDragStateChanged"), true).isNull());
        service->handleMethodCall(QStringLiteral("onDragStateChanged"));
        service->handleMethodCall(QStringLiteral("onFilesDropped"), QStringList{});
        service->handleMethodCall(QStringLiteral("onFilesDropped"));
        QVERIFY(service->handleMethodCall(QStringLiteral("onSomethingElse"), QStringList{"x"}).isNull());
        service->handleMethodCall(QStringLiteral("onFilesDropped"),
                                  QVariantList{QStringLiteral("C:\\banks\\a.json"), QStringLiteral("/b.json")});

        QCOMPARE(drags.size(), 2);
        QCOMPARE(drags[0][0].toBool(), true);
        QCOMPARE(drags[1][0].toBool(), false);
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops[0][0].toStringList(), (QStringList{"C:\\banks\\a.json", "/b.json"}));

        // The tab follows the drag state while it exists.
        Screen screen;
        ImportTabController tab; // on the screen's services
        // The state is read straight after the call with no wait, so the signal must reach the tab
        // directly and not through the event loop.
        service->handleMethodCall(QStringLiteral("onDragStateChanged"), true);
        QVERIFY(tab.dragging());
        service->handleMethodCall(QStringLiteral("onDragStateChanged"), false);
        QVERIFY(!tab.dragging());
    }

    // Follows one good file the whole way: what the inspector shows after staging, the state while
    // the import runs, and the rows it leaves in the database.
    void validDropImportsBankWithQuestions()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        drop(tab, {write(QStringLiteral("english.json"), validBank)}, 1);

        // The label is the file name with its number of valid questions in brackets.
        QCOMPARE(cell(tab.files(), 0, "label").toString(), QStringLiteral("english.json (2)"));
        QVERIFY(tab.selectedValid());
        QCOMPARE(tab.statusText(), QStringLiteral("2 valid questions detected in english.json."));
        QCOMPARE(tab.subjectName(), QStringLiteral("English Studies"));
        // The class is exposed as an index into the list of choices, so the test looks the text up
        // instead of fixing a position.
        QCOMPARE(tab.classLevels()[tab.classLevelIndex()], QStringLiteral("JSS 2"));
        QCOMPARE(tab.year(), 2021);
        QCOMPARE(tab.durationMinutes(), 40);
        QCOMPARE(tab.preview().size(), 2);
        // Preview entries are numbered from 1, so index 1 carries "Q2.".
        QCOMPARE(tab.preview()[1].toMap()[QStringLiteral("text")].toString(), QStringLiteral("Q2. Pick B again"));
        QCOMPARE(tab.preview()[1].toMap()[QStringLiteral("answerLine")].toString(),
                 QString::fromUtf8("Options: A, B, C \u2022 Correct Answer: B"));
        QCOMPARE(tab.importLabel(), QStringLiteral("Import Question Bank"));
        QVERIFY(tab.canImport());

        // The tab must turn busy before importValid returns. The two checks that follow run before
        // the event loop gets a turn, so they see the import still in progress; a tab that turned
        // busy later would leave the button open to a second click.
        tab.importValid();
        QCOMPARE(tab.importLabel(), QStringLiteral("Importing..."));
        QVERIFY(!tab.canImport());
        QTRY_VERIFY(!tab.busy());
        // Once busy is false, the notice is set and the imported file has left the staged list, so
        // neither needs a wait of its own.
        QCOMPARE(screen.context()->notices()->text(), QStringLiteral("Successfully imported 1 question bank(s)!"));
        QVERIFY(tab.staged().isEmpty());
        // The metadata belongs in the WHERE clause: a bank stored with a wrong year, class or
        // duration gives 0 instead of 1.
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks WHERE source_file_name = 'english.json' "
                                "AND year = 2021 AND class_level = 'JSS 2' AND duration_minutes = 40"),
                 1);
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM questions"), 2);
    }

    // Errors keep a file from being imported, warnings do not. Both kinds are shortened for
    // display, and the display always concerns the selected file.
    void errorsAndWarningsAreShownAndErrorsBlockImport()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        drop(tab, {write(QStringLiteral("broken.json"), erroneousBank())}, 1);

        // Taken as a copy, so the full error list stays available for comparison with the
        // shortened one.
        const JsonBankParseResult parsed = tab.staged()[0].result;
        QCOMPARE(parsed.errors.size(), 7);
        QVERIFY(!tab.selectedValid());
        QVERIFY(!cell(tab.files(), 0, "isValid").toBool());
        // The status counts all seven errors while the list below stops at the first five, so the
        // user can tell that more exist.
        QCOMPARE(tab.statusText(), QStringLiteral("Validation failed (7 error(s))."));
        QCOMPARE(tab.shownErrors(), parsed.errors.mid(0, 5));
        QCOMPARE(tab.shownErrors()[0], QStringLiteral("Question #1 is missing non-empty \"question\" text."));
        QVERIFY(!tab.canImport());
        // With no valid file staged, the call must return without starting anything: the tab does
        // not turn busy and the file stays for another look.
        tab.importValid();
        QVERIFY(!tab.busy());
        QCOMPARE(tab.staged().size(), 1);

        // The newly staged file becomes the selected one, so the inspector moves from the broken
        // file to this one and its error list empties, although the broken file is still staged at
        // index 0.
        drop(tab, {write(QStringLiteral("warned.json"), warnedBank)}, 2);
        QCOMPARE(tab.selectedIndex(), 1);
        QVERIFY(tab.selectedValid());
        // The note shows the first warning in full and counts the rest: three questions without
        // explanation give one sentence and "(+2 more)".
        QCOMPARE(tab.warningNote(),
                 QStringLiteral("Note: Question #1 has no explanation (optional, recommended for Study Mode). (+2 more)"));
        QVERIFY(tab.shownErrors().isEmpty());
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), 0);
    }

    // Fixes which file is selected after each change to the list, since the inspector edits
    // whatever the selected index points at.
    void stagingOrderSelectionAndRemoval()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        const QStringList paths{write(QStringLiteral("a.json"), validBank),
                                write(QStringLiteral("b.json"), erroneousBank()),
                                write(QStringLiteral("c.json"), warnedBank)};
        drop(tab, paths, 3);
        QCOMPARE(stagedNames(tab), (QStringList{"a.json", "b.json", "c.json"}));
        QCOMPARE(tab.selectedIndex(), 2);
        // Only valid files are counted: a.json and c.json out of three. With a single valid file
        // the button has no number and says "Import Question Bank".
        QCOMPARE(tab.importLabel(), QStringLiteral("Import 2 Valid Banks"));

        // The selection is kept as a position, not as a file. With b.json selected at index 1,
        // removing index 0 leaves [b, c] and index 1, which is now c.json. Removing that one
        // leaves the index past the end, so it falls back to 0.
        tab.select(1);
        tab.remove(0);
        QCOMPARE(stagedNames(tab), (QStringList{"b.json", "c.json"}));
        QCOMPARE(tab.staged()[tab.selectedIndex()].fileName, QStringLiteral("c.json"));
        tab.remove(1);
        QCOMPARE(tab.selectedIndex(), 0);
        tab.clear();
        QVERIFY(tab.staged().isEmpty());
        QVERIFY(!tab.hasSelection());

        // The same file twice, a missing one skipped silently; after the import only the
        // invalid file stays, selected.
        drop(tab, {paths[0], m_files.filePath(QStringLiteral("gone.json")), paths[1], paths[0]}, 3);
        // Four paths give three files in the order of the drop. The two entries of a.json are not
        // merged.
        QCOMPARE(stagedNames(tab), (QStringList{"a.json", "b.json", "a.json"}));
        QVERIFY(!screen.context()->notices()->visible());
        tab.importValid();
        QTRY_VERIFY(!tab.busy());
        // Both copies of a.json are imported as banks of their own, which is why the notice and
        // the table count 2 from one file on disk.
        QCOMPARE(screen.context()->notices()->text(), QStringLiteral("Successfully imported 2 question bank(s)!"));
        QCOMPARE(stagedNames(tab), QStringList{"b.json"});
        QCOMPARE(tab.selectedIndex(), 0);
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), 2);
    }

    // The staged list changes row by row, never as a new list: an edit is a dataChanged of its
    // row with its role, removals take only their rows; each property signals on its own.
    void stagedListChangesRowByRow()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        // The testers check the model's rules on each change and fail the test when a signal and
        // the data disagree. They are attached before anything is staged, so the insertions are
        // checked too.
        QAbstractItemModelTester filesTester(tab.files());
        QAbstractItemModelTester levelsTester(tab.examLevels());
        // The levels load in the background, so the count means something only once loading has
        // ended.
        QTRY_VERIFY(!tab.examLevels()->loading());
        QVERIFY(tab.examLevels()->count() >= 3);
        const QString a = write(QStringLiteral("a.json"), validBank);
        drop(tab, {a, write(QStringLiteral("b.json"), erroneousBank()), a}, 3);
        // The same file staged twice is two rows.
        QCOMPARE(tab.files()->count(), 3);
        // Row keys cannot be the path, as both rows come from the same file. The third row's key
        // is kept to prove later that the row moved up and was not built anew.
        QVERIFY(tab.files()->key(0) != tab.files()->key(2));
        const QString third = tab.files()->key(2);

        // The spies start after staging, so the three insertions are not counted and the zero
        // totals at the end cover only edits, removals and the import.
        QSignalSpy rowsChanged(tab.files(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(tab.files(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(tab.files(), &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(tab.files(), &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(tab.files(), &QAbstractItemModel::modelReset);
        QSignalSpy relaid(tab.files(), &QAbstractItemModel::layoutChanged);
        QSignalSpy subject(&tab, &ImportTabController::subjectNameChanged);
        QSignalSpy year(&tab, &ImportTabController::yearChanged);
        QSignalSpy selection(&tab, &ImportTabController::selectedIndexChanged);
        QSignalSpy status(&tab, &ImportTabController::statusTextChanged);
        QSignalSpy preview(&tab, &ImportTabController::previewChanged);
        QSignalSpy label(&tab, &ImportTabController::importLabelChanged);
        const auto roleOf = [&](const char *role) { return LiveListModel::firstRole + tab.files()->field(role); };

        // Both edits go to the selected row, which is row 2 because the last file staged is
        // selected. They make exactly two dataChanged signals, so ending the edit adds none.
        tab.setSubjectName(QStringLiteral("Civic Education"));
        tab.setYear(QStringLiteral("2019"));
        tab.endEdit();
        QCOMPARE(rowsChanged.size(), 2);
        for (int i : {0, 1}) {
            // First and last index of the changed range are both row 2, so views have no reason to
            // refresh the neighbours.
            QCOMPARE(rowsChanged[i][0].toModelIndex().row(), 2);
            QCOMPARE(rowsChanged[i][1].toModelIndex().row(), 2);
        }
        // The third signal argument lists the changed roles. It must name just the edited one, as
        // an empty list would tell views to read every role again.
        QCOMPARE(rowsChanged[0][2].value<QList<int>>(), QList<int>{roleOf("subjectName")});
        QCOMPARE(rowsChanged[1][2].value<QList<int>>(), QList<int>{roleOf("year")});
        QCOMPARE(cell(tab.files(), 2, "subjectName").toString(), QStringLiteral("Civic Education"));
        // The first row comes from the same file on disk but has its own staged metadata, so it
        // keeps the old subject.
        QCOMPARE(cell(tab.files(), 0, "subjectName").toString(), QStringLiteral("English Studies"));
        QCOMPARE(subject.size(), 1);
        QCOMPARE(year.size(), 1);
        // Sizes cannot be negative, so a sum of 0 proves that each of the four signals stayed
        // silent. Subject and year change neither validity nor questions.
        QCOMPARE(selection.size() + status.size() + preview.size() + label.size(), 0);

        // Another file: the inspector follows, the rows stay as they are.
        tab.select(1);
        QCOMPARE(selection.size(), 1);
        QCOMPARE(status.size(), 1);
        QCOMPARE(preview.size(), 1);
        // The second subject signal comes from the switch itself: the inspector goes from "Civic
        // Education" to the subject of b.json.
        QCOMPARE(subject.size(), 2);
        QCOMPARE(tab.subjectName(), tab.staged()[1].subjectName);
        QCOMPARE(rowsChanged.size(), 2);

        tab.remove(0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 0);
        QCOMPARE(removed[0][2].toInt(), 0);
        // The rows were a, b, a; without row 0 the edited copy stands at index 1 under the key it
        // had at index 2.
        QCOMPARE(tab.files()->key(1), third);
        QCOMPARE(rowsChanged.size(), 2);

        // The import takes the valid file's row away and leaves the invalid one.
        tab.importValid();
        QTRY_VERIFY(!tab.busy());
        // One removal from remove(0) and one from the import. The surviving row is neither moved
        // nor inserted again, so its chip can stay in place.
        QCOMPARE(removed.size(), 2);
        QCOMPARE(stagedNames(tab), QStringList{"b.json"});
        QCOMPARE(inserted.size() + moved.size() + reset.size() + relaid.size(), 0);
    }

    // Staged files are checked together before the first write, so one file without a subject also
    // holds back the good ones.
    void blankSubjectStopsWholeImport()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        drop(tab, {write(QStringLiteral("a.json"), validBank)}, 1);
        // A bare array carries no metadata. The year 2019 is taken from the file name and level
        // and class get defaults, but the subject stays empty even though the name contains
        // "english", so the user has to supply it.
        const QString bare = write(QStringLiteral("english_2019.json"), "[" + question(1, "Bare") + "]");
        drop(tab, {bare}, 2);

        const StagedJsonFile &f = tab.staged()[1];
        QCOMPARE(f.year, 2019);
        QCOMPARE(f.examLevelId, QStringLiteral("junior_waec"));
        QCOMPARE(f.classLevel, QStringLiteral("JSS 3"));
        QCOMPARE(f.subjectName, QString());
        QVERIFY(tab.warningNote().startsWith(QStringLiteral("Note: Bare question array detected")));

        // The refusal comes at once, without a busy phase, and names the file to correct. a.json
        // is complete and could be stored, yet it must wait as well.
        tab.importValid();
        QVERIFY(!tab.busy());
        QCOMPARE(screen.context()->notices()->text(),
                 QStringLiteral("Please enter or pick a Subject for english_2019.json."));
        // Spaces alone count as no subject, so the same notice appears again.
        tab.setSubjectName(QStringLiteral("   "));
        tab.importValid();
        QCOMPARE(screen.context()->notices()->text(),
                 QStringLiteral("Please enter or pick a Subject for english_2019.json."));
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), 0);
        QCOMPARE(tab.staged().size(), 2);
    }

    // Edits each metadata field as its input reports it and checks the stored row at the end. Text
    // that is a number is staged at once; text that is not puts back the value from before the
    // edit. endEdit marks where the next edit begins.
    void correctionsReachTheStoredBank()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        drop(tab, {write(QStringLiteral("english_2019.json"), "[" + question(1, "Bare") + "]")}, 1);

        // The subject menu offers the staged level's subjects.
        QTRY_VERIFY(tab.subjectChoices().contains(QStringLiteral("English Studies")));
        QTRY_VERIFY(tab.examLevelIndex() >= 0);
        QCOMPARE(cell(tab.examLevels(), tab.examLevelIndex(), "levelId").toString(),
                 QStringLiteral("junior_waec"));
        // This name is typed freely rather than picked from the menu; the join at the end checks
        // that it reached the subjects table.
        tab.setSubjectName(QStringLiteral("Civic Education Extra"));
        tab.setClassLevel(QStringLiteral("JSS 1"));
        QCOMPARE(tab.classLevelIndex(), 0);
        // Keystroke by keystroke, as the field reports them: the prefix 20 is not kept.
        for (const char *text : {"2", "20", "20x", "20x9"}) tab.setYear(QString::fromLatin1(text));
        // The edit started at 2019. "2" and "20" are numbers, "20x" and "20x9" are not, so the
        // year returns to 2019 and does not stop at the last number that could be read.
        QCOMPARE(tab.year(), 2019);
        tab.endEdit();
        // Surrounding spaces are ignored. The 5 is staged although no bank may have that year: the
        // range is checked on import, since a year being typed passes through such values.
        tab.setYear(QStringLiteral(" 5 "));
        QCOMPARE(tab.year(), 5);
        tab.endEdit();
        tab.setDuration(QStringLiteral("abc"));
        QCOMPARE(tab.durationMinutes(), 45);
        // The duration follows the same rule: "1" is a number, "1x" puts back the 45 from before
        // the edit.
        for (const char *text : {"1", "1x"}) tab.setDuration(QString::fromLatin1(text));
        QCOMPARE(tab.durationMinutes(), 45);
        tab.setDuration(QStringLiteral("1"));
        QCOMPARE(tab.durationMinutes(), 1);
        tab.endEdit();

        // A year outside 1980-2100 stops the import before anything is written.
        for (const int year : {5, 1979, 2101}) {
            // The values 1979 and 2101 lie just outside the two limits, and 5 is what an
            // unfinished entry looks like. Each is refused before the tab turns busy, with the
            // file still staged for correction.
            tab.setYear(QString::number(year));
            tab.endEdit();
            tab.importValid();
            QVERIFY(!tab.busy());
            QCOMPARE(screen.context()->notices()->text(),
                     QStringLiteral("Year must be between 1980 and 2100 for english_2019.json."));
            QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), 0);
            QCOMPARE(tab.staged().size(), 1);
        }
        // The lowest year allowed, which shows that the limit itself is accepted. The edit is not
        // ended first, so the import must use the value as it stands.
        tab.setYear(QStringLiteral("1980"));
        tab.importValid();
        QTRY_VERIFY(!tab.busy());
        // The staged duration was 1 minute but the stored one is 5, so a very short duration is
        // raised on its way into the database. A change to that minimum has to be made in this
        // query too.
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks b JOIN subjects s ON s.id = b.subject_id "
                                "WHERE s.name = 'Civic Education Extra' AND b.year = 1980 AND b.duration_minutes = 5 "
                                "AND b.class_level = 'JSS 1'"),
                 1);
    }

    // Covers the two other ways into the staged list: pasted text, which gets an invented file
    // name by its format, and files chosen in a dialog.
    void pastedTextAndChosenFiles()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        // Blank text is dropped without an entry, so a click on an empty paste field does not
        // leave a broken file behind.
        tab.stagePastedText(QStringLiteral("  \n\t "));
        QVERIFY(tab.staged().isEmpty());
        tab.stagePastedText(QString::fromUtf8(validBank));
        // Pasted text is staged within the call, so no wait is needed, unlike files that are read
        // from disk.
        QCOMPARE(stagedNames(tab), QStringList{"pasted_bank.json"});
        QVERIFY(tab.selectedValid());
        QCOMPARE(tab.formatText(), QStringLiteral("Format: JSON"));
        // Text that does not open with "{" or "[" is read as the plain-text layout.
        tab.stagePastedText(QStringLiteral("\n1. Pick B\nA. a\nB. b\nAnswer: B\nExplanation: b\n"));
        QCOMPARE(stagedNames(tab), (QStringList{"pasted_bank.json", "pasted_bank.txt"}));
        QVERIFY(tab.selectedValid());
        QCOMPARE(tab.formatText(), QStringLiteral("Format: Plain text"));
        // Takes the plain text entry away so that the chosen file lands at index 1.
        tab.remove(1);

        // A file the user picked by hand and that cannot be read is reported, while a dropped one
        // is skipped in silence. The readable file of the same choice is staged all the same.
        tab.stageChosenFiles({QUrl::fromLocalFile(m_files.filePath(QStringLiteral("missing.json"))),
                              QUrl::fromLocalFile(write(QStringLiteral("chosen.json"), warnedBank))});
        QTRY_COMPARE(tab.staged().size(), 2);
        QCOMPARE(tab.staged()[1].fileName, QStringLiteral("chosen.json"));
        QCOMPARE(screen.context()->notices()->text(), QStringLiteral("Could not read the selected file(s)."));
    }

    // Samples go straight into the database and bypass the staged list. A second load must find
    // them there and add nothing.
    void samplesLoadOnce()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        tab.stagePastedText(QString::fromUtf8(validBank));
        tab.loadSamples();
        // A valid bank is staged, so only the running sample load can be what keeps the import
        // closed.
        QVERIFY(tab.busy());
        QVERIFY(!tab.canImport());
        QTRY_VERIFY(!tab.busy());
        // The expected number is taken from the bundle itself, so adding a sample does not break
        // this test.
        const int count = int(AdminRepository::bundledSamplePaths().size());
        QCOMPARE(screen.context()->notices()->text(),
                 QStringLiteral("Imported %1 Junior WAEC sample question bank(s)!").arg(count));
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), count);
        tab.loadSamples();
        QTRY_VERIFY(!tab.busy());
        QCOMPARE(screen.context()->notices()->text(),
                 QStringLiteral("All bundled Junior WAEC sample banks are already imported."));
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), count);
        // The pasted bank is still staged after both loads: loading samples neither imports nor
        // clears what the user had waiting.
        QCOMPARE(stagedNames(tab), QStringList{"pasted_bank.json"});
    }

    // The controller asks for a save dialog by signal and gets the chosen path back through
    // saveTemplateTo. If the file cannot be written, the template goes to the clipboard, so the
    // user still gets it.
    void templateSavedOrCopied()
    {
        Screen screen;
        ImportTabController tab; // on the screen's services
        QSignalSpy asked(&tab, &ImportTabController::saveDialogRequested);
        // Without an argument the JSON template is meant.
        tab.requestTemplate();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toString(), QStringLiteral("Save Sample Question Bank Template"));
        QCOMPARE(asked[0][1].toString(), QStringLiteral("orvane_sample_template.json"));

        const QString path = m_files.filePath(QStringLiteral("template.json"));
        tab.saveTemplateTo(path);
        // The file is read only after the notice has appeared, because the save may still be
        // running when saveTemplateTo returns.
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Template saved to %1").arg(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), JsonBankParser::sampleTemplateJson());

        // Cleared first, so that the template found there afterwards can only come from the failed
        // save.
        QGuiApplication::clipboard()->clear();
        tab.saveTemplateTo(m_files.filePath(QStringLiteral("no/such/folder/t.json")));
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Sample JSON template copied to clipboard."));
        QCOMPARE(QGuiApplication::clipboard()->text(), JsonBankParser::sampleTemplateJson());

        // The text and spreadsheet templates, each with the dialog's filter and suffix.
        const struct {
            // The format is also the suffix expected in the signal; the last text is the notice
            // after copying.
            const char *format, *fileName, *filter, *copied;
            BankFormat bankFormat;
        } others[] = {
            {"txt", "orvane_sample_template.txt", "Plain text question banks (*.txt)", "Sample text template copied to clipboard.",
             BankFormat::Text},
            {"csv", "orvane_sample_template.csv", "CSV spreadsheet question banks (*.csv)",
             "Sample CSV template copied to clipboard.", BankFormat::Csv},
        };
        for (const auto &o : others) {
            tab.requestTemplate(QLatin1String(o.format));
            // mid(1) leaves out the dialog title and compares the other three arguments: suggested
            // name, filter and suffix.
            QCOMPARE(asked.last().mid(1), (QVariantList{o.fileName, o.filter, o.format}));
            const QString target = m_files.filePath(QLatin1String(o.fileName));
            // Only a path is passed, so the tab has to remember the format of the last request.
            // copyTemplate below relies on the same memory.
            tab.saveTemplateTo(target);
            QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Template saved to %1").arg(target));
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The saved template is read back by the app's own parser. It must give no errors and
            // no warnings, or users would start from a sample that the tab itself complains about.
            const JsonBankParseResult back = BankFiles::parseBytes(file.readAll(), target);
            QVERIFY(back.isValid());
            QCOMPARE(back.warnings, QStringList{});
            tab.copyTemplate();
            QCOMPARE(screen.context()->notices()->text(), QLatin1String(o.copied));
            QCOMPARE(QGuiApplication::clipboard()->text(), BankFiles::sampleTemplate(o.bankFormat));
        }
    }

    // Runs the same flow through the real QML tab: events go in as clicks and typing, and results
    // are read both from the items and from the controller behind them.
    void tabShowsStagedFilesAndImports()
    {
        // Turns matching QML warnings, such as binding errors, into failures. It must come before
        // the scene is loaded, since many of those warnings appear during loading.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
        Screen screen;
        QVERIFY(screen.show("import QtQuick\nimport Orvane\nImportTab { width: 1000; height: 900 }\n"));
        // The controller is created by the QML, so it is looked up in the scene instead of being
        // built here.
        auto *tab = screen.view()->rootObject()->findChild<ImportTabController *>();
        QVERIFY(tab);
        QVERIFY(!screen.shown(QStringLiteral("stagedChips")));
        QVERIFY(!screen.shown(QStringLiteral("stagedFileDetails")));

        FileDropService *service = FileDropService::instance();
        service->handleMethodCall(QStringLiteral("onDragStateChanged"), true);
        QCOMPARE(screen.text(QStringLiteral("dropZoneText")), QStringLiteral("Release to stage question bank file(s)"));
        service->handleMethodCall(QStringLiteral("onDragStateChanged"), false);
        QCOMPARE(screen.text(QStringLiteral("dropZoneText")),
                 QStringLiteral("Drag & drop .json, .txt or .csv question bank files here"));

        drop(*tab, {write(QStringLiteral("a.json"), validBank), write(QStringLiteral("broken.json"), erroneousBank())},
             2);
        QCOMPARE(screen.child(QStringLiteral("stagedChip0"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("a.json (2)"));
        // The number in brackets counts valid questions: all seven in this file fail, so it shows
        // 0.
        QCOMPARE(screen.child(QStringLiteral("stagedChip1"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("broken.json (0)"));
        QCOMPARE(screen.text(QStringLiteral("inspectorStatus")), QStringLiteral("Validation failed (7 error(s))."));
        QCOMPARE(screen.text(QStringLiteral("inspectorError0")),
                 QString::fromUtf8("\u2022 Question #1 is missing non-empty \"question\" text."));
        // Error rows are numbered from 0, so five shown errors end at 4. The sixth must not exist
        // at all, which is why the item is looked up rather than its visibility.
        QVERIFY(screen.shown(QStringLiteral("inspectorError4")));
        QVERIFY(!screen.item(QStringLiteral("inspectorError5")));
        QCOMPARE(screen.text(QStringLiteral("importButton")), QStringLiteral("Import Question Bank"));
        // The selected file is broken, but the button acts on the whole list and a.json is valid,
        // so it stays enabled.
        QVERIFY(screen.enabled(QStringLiteral("importButton")));

        screen.click(QStringLiteral("stagedChip0"));
        QCOMPARE(tab->selectedIndex(), 0);
        QTRY_COMPARE(screen.text(QStringLiteral("inspectorStatus")), QStringLiteral("2 valid questions detected in a.json."));
        QCOMPARE(screen.fieldText(QStringLiteral("subjectField")), QStringLiteral("English Studies"));
        QCOMPARE(screen.fieldText(QStringLiteral("yearField")), QStringLiteral("2021"));
        QCOMPARE(screen.text(QStringLiteral("previewQuestion0")), QStringLiteral("Q1. Pick two"));
        // 20x9 typed into Year never stages its prefix 20, and leaving the field shows the
        // year that stays staged.
        screen.type(QStringLiteral("yearField"), QStringLiteral("20x9"));
        QCOMPARE(tab->staged()[0].year, 2021);
        // The click takes the focus away from Year, which ends that edit and makes the field drop
        // the unreadable text.
        screen.click(QStringLiteral("durationField"));
        QTRY_COMPARE(screen.fieldText(QStringLiteral("yearField")), QStringLiteral("2021"));

        // A year out of range is refused with a sentence naming the file; nothing is imported.
        screen.type(QStringLiteral("yearField"), QStringLiteral("5"));
        QCOMPARE(tab->staged()[0].year, 5);
        screen.click(QStringLiteral("importButton"));
        QTRY_COMPARE(screen.context()->notices()->text(),
                     QStringLiteral("Year must be between 1980 and 2100 for a.json."));
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks"), 0);
        // Both files are still staged after the refusal, so the year can be corrected and the
        // import tried again.
        QVERIFY(screen.item(QStringLiteral("stagedChip1")));

        screen.type(QStringLiteral("yearField"), QStringLiteral("2005"));
        QCOMPARE(tab->staged()[0].year, 2005);
        screen.click(QStringLiteral("importButton"));
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Successfully imported 1 question bank(s)!"));
        // Chip names follow the row, so after a.json has left, broken.json moves from stagedChip1
        // to stagedChip0.
        QTRY_VERIFY(!screen.item(QStringLiteral("stagedChip1")));
        QCOMPARE(screen.child(QStringLiteral("stagedChip0"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("broken.json (0)"));
        // Only an invalid file is left, so there is nothing to import.
        QVERIFY(!screen.enabled(QStringLiteral("importButton")));
        QCOMPARE(scalar(screen, "SELECT COUNT(*) FROM question_banks WHERE year = 2005"), 1);

        screen.click(QStringLiteral("pasteButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("pasteField")));
        // The text is set as a property, which puts the whole bank in at once instead of key by
        // key.
        screen.item(QStringLiteral("pasteField"))->setProperty("text", QString::fromUtf8(validBank));
        screen.click(QStringLiteral("pasteValidate"));
        QTRY_VERIFY(screen.item(QStringLiteral("stagedChip1")));
        QCOMPARE(screen.child(QStringLiteral("stagedChip1"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("pasted_bank.json (2)"));
    }

    // Typing into the inspector changes one row of the staged list: the chips and preview boxes
    // are the same items afterwards, the field keeps the focus and the page its scroll position.
    void editKeepsDelegatesFocusAndScroll()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
        Screen screen;
        QVERIFY(screen.show("import QtQuick\nimport Orvane\nImportTab {}\n"));
        // The QML gives no size, so the tab takes that of the window. This height is low enough
        // for the page to scroll, which the test depends on.
        screen.view()->resize(1280, 720);
        auto *tab = screen.view()->rootObject()->findChild<ImportTabController *>();
        QVERIFY(tab);
        drop(*tab,
             {write(QStringLiteral("a.json"), validBank), write(QStringLiteral("b.json"), erroneousBank()),
              write(QStringLiteral("c.json"), warnedBank)},
             3);
        screen.click(QStringLiteral("stagedChip0"));
        // Waits for the second question of a.json. The file selected before has two preview items
        // as well, so the text, not the mere presence of an item, shows that the switch is
        // complete.
        QTRY_COMPARE(screen.text(QStringLiteral("previewQuestion1")), QStringLiteral("Q2. Pick B again"));

        // Scrolled so that the metadata fields are near the top.
        QQuickItem *page = screen.item(QStringLiteral("importPage"));
        QVERIFY(page);
        // Positions are read only after the layout has settled; before that the field could still
        // move.
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        const auto contentY = [page] { return page->property("contentY").toReal(); };
        // The position is measured within the scrolled content, so it does not depend on where the
        // page stands at the moment.
        const qreal fieldsAt = screen.input(QStringLiteral("subjectField"))
                                   ->mapToItem(page->property("contentItem").value<QQuickItem *>(), QPointF())
                                   .y();
        // Leaves 120 pixels above the field, but never goes past the furthest regular scroll
        // position, from which the page could spring back by itself and spoil the comparison
        // below.
        page->setProperty("contentY",
                          std::min(fieldsAt - 120, page->property("contentHeight").toReal() - page->height()));
        const qreal scrolled = contentY();
        // At position 0 the later comparison would prove little, since a page that jumped back to
        // the top would pass too.
        QVERIFY2(scrolled > 0, "the page scrolls at this size");
        screen.grab(QStringLiteral("import_edit_before"));

        const QStringList names{"stagedChip0", "stagedChip1", "stagedChip2", "previewQuestion0", "previewQuestion1"};
        // A QPointer turns null when its item is destroyed. A plain pointer could match by chance
        // if a new item were created at the old address.
        QList<QPointer<QQuickItem>> items;
        for (const QString &name : names) items << screen.item(name);

        screen.type(QStringLiteral("subjectField"), QStringLiteral("Civic"));
        QVERIFY(screen.input(QStringLiteral("subjectField"))->hasActiveFocus());
        screen.type(QStringLiteral("yearField"), QStringLiteral("2019"));
        QVERIFY(screen.input(QStringLiteral("yearField"))->hasActiveFocus());
        QCOMPARE(tab->staged()[0].subjectName, QStringLiteral("Civic"));
        QCOMPARE(tab->staged()[0].year, 2019);
        // Items released with deleteLater are destroyed here, so that a chip or preview that was
        // replaced has a null pointer when the loop below looks at it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        for (qsizetype i = 0; i < names.size(); ++i)
            QVERIFY2(items[i] && items[i] == screen.item(names[i]), qPrintable(names[i] + " was rebuilt"));
        QCOMPARE(contentY(), scrolled);
        screen.grab(QStringLiteral("import_edit_after"));

        for (const int width : {1280, 900, 760, 600}) {
            screen.view()->resize(width, 720);
            // The root item follows the window with a delay, so its width is awaited before the
            // picture is taken.
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            page->setProperty("contentY", 0);
            screen.grab(QStringLiteral("import_tab_%1").arg(width));
            // The content height depends on the new width, so the layout must be finished before
            // the end of the page is worked out.
            QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
            page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
            screen.grab(QStringLiteral("import_tab_%1_end").arg(width));
        }
    }

    // "Browse JSON File(s)" picks several files at once, lists only JSON files, and stages the
    // ticked ones; the template's save dialog says "Save". Both start in the documents folder.
    void browsePicksSeveralJsonFiles()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
        Screen screen;
        QVERIFY(screen.show("import QtQuick\nimport Orvane\nImportTab { width: 1000; height: 760 }\n"));
        auto *tab = screen.view()->rootObject()->findChild<ImportTabController *>();
        QVERIFY(tab);
        auto *picker = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("filePicker"));
        auto *templateDialog = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("templateSaveDialog"));
        auto *openDialog = screen.view()->rootObject()->findChild<QObject *>(QStringLiteral("importOpenDialog"));
        QVERIFY(picker && templateDialog && openDialog);
        QCOMPARE(templateDialog->property("acceptLabel").toString(), QStringLiteral("Save"));
        QCOMPARE(openDialog->property("acceptLabel").toString(), QStringLiteral("Open"));
        QCOMPARE(picker->property("folder").toUrl(), ImportTabController::documentsFolder());
        QCOMPARE(openDialog->property("currentFolder").toUrl(), ImportTabController::documentsFolder());

        // A folder of its own, because the shared one also holds files from earlier tests and the
        // picker would list them.
        QTemporaryDir folder;
        for (const char *name : {"english.json", "maths.json", "notes.docx"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // All three files get the same valid content, notes.docx too, so its absence from the
            // list can only come from the name filter.
            file.write(validBank);
        }
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("more")));
        // Set before the picker opens, after the check that it starts in the documents folder.
        picker->setProperty("folder", QUrl::fromLocalFile(folder.path()));

        screen.click(QStringLiteral("browseButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("pickerEntry_maths.json")));
        QVERIFY(screen.shown(QStringLiteral("pickerEntry_more")));
        QVERIFY(!screen.item(QStringLiteral("pickerEntry_notes.docx")));
        // Nothing is ticked yet, so there is nothing to open.
        QVERIFY(!screen.enabled(QStringLiteral("pickerOpen")));
        screen.click(QStringLiteral("pickerEntry_maths.json"));
        screen.click(QStringLiteral("pickerEntry_english.json"));
        QTRY_COMPARE(screen.text(QStringLiteral("pickerCount")), QStringLiteral("2 file(s) selected"));
        screen.grab(QStringLiteral("import_file_picker"));
        screen.click(QStringLiteral("pickerOpen"));
        // maths.json was clicked first, yet english.json is staged first: the files are not staged
        // in the order of the clicks.
        QTRY_COMPARE(stagedNames(*tab), (QStringList{"english.json", "maths.json"}));

        // A second choice starts with nothing ticked; a folder opens with a click.
        screen.click(QStringLiteral("browseButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("pickerEntry_more")));
        QVERIFY(!screen.enabled(QStringLiteral("pickerOpen")));
        screen.click(QStringLiteral("pickerEntry_more"));
        // The new folder is empty, so the line that counts the ticked files tells the user so
        // instead.
        QTRY_COMPARE(screen.text(QStringLiteral("pickerCount")), QStringLiteral("No matching files in this folder."));
        screen.click(QStringLiteral("pickerUp"));
        QTRY_VERIFY(screen.shown(QStringLiteral("pickerEntry_maths.json")));
        screen.click(QStringLiteral("pickerCancel"));
        // Cancelling must leave the staged list as it was.
        QCOMPARE(tab->staged().size(), 2);

        // Qt's own save dialog shows the accept button as "Save".
        QTRY_VERIFY(!picker->property("visible").toBool());
        // The picker has to be closed first, or it could take the click meant for the button
        // behind it.
        screen.click(QStringLiteral("templateButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("templateChoice2")));
        QCOMPARE(screen.text(QStringLiteral("templateChoice1")), QStringLiteral("Plain Text Template (.txt)"));
        screen.grab(QStringLiteral("import_template_menu"));
        screen.click(QStringLiteral("templateChoice2"));
        QTRY_VERIFY(templateDialog->property("visible").toBool());
        // The dialog's filter and suffix come from the template just chosen, here CSV.
        QCOMPARE(templateDialog->property("nameFilters").toStringList(),
                 QStringList{"CSV spreadsheet question banks (*.csv)"});
        QCOMPARE(templateDialog->property("defaultSuffix").toString(), QStringLiteral("csv"));
        QStringList buttons;
        // Gathers the texts of the visible buttons through the whole item tree. The button class
        // is private to Qt, so it is recognised by name, and std::function lets the lambda call
        // itself.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->isVisible() && item->inherits("QQuickAbstractButton")) buttons << item->property("text").toString();
            for (QQuickItem *child : item->childItems()) collect(child);
        };
        // The list is cleared and filled again on each try, so it holds what is visible now and
        // not buttons from an earlier attempt. The next check uses the last filling.
        QTRY_VERIFY((buttons.clear(), collect(screen.view()->contentItem()), buttons.contains(QStringLiteral("Save"))));
        QVERIFY2(!buttons.contains(QStringLiteral("Open")), qPrintable(buttons.join(", ")));
        screen.grab(QStringLiteral("import_template_dialog"));
    }

    // In the console as it opens: the subject field has room for its hint and for long names
    // at every width, and the subject menu shows names as stored ("&" is not a mnemonic).
    void inspectorFieldsFitAtEveryWidth()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
        Screen screen;
        // The admin page is behind a lock, so it is opened for this session before going to the
        // route.
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        auto *tab = screen.view()->rootObject()->findChild<ImportTabController *>();
        QVERIFY(tab);
        // One file has a subject with accented letters, the other an empty one, so that the field
        // shows its hint.
        drop(*tab, {write(QStringLiteral("yoruba.json"), bank(question(1, "Pick two"), "Yor\u00f9b\u00e1 Language")),
                    write(QStringLiteral("blank.json"), bank(question(1, "Pick two"), ""))},
             2);
        QTRY_VERIFY(screen.shown(QStringLiteral("subjectMenuButton")));

        // Whether a text item inside the field is cut.
        const auto cut = [](QQuickItem *field, const QString &text) {
            // The hint is drawn by an item inside the field, so the children are searched for this
            // text and asked whether it was shortened.
            for (QQuickItem *part : field->findChildren<QQuickItem *>())
                if (part->property("text").toString() == text && part->property("truncated").toBool()) return true;
            // Text typed into the field is not shortened but scrolls out of view, so its width is
            // compared with the space between the paddings.
            const qreal room = field->width() - field->property("leftPadding").toReal() -
                               field->property("rightPadding").toReal();
            return field->property("text").toString() == text && field->property("contentWidth").toReal() > room;
        };
        for (const int width : {1280, 900, 760, 600}) {
            screen.view()->resize(width, 800);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            for (const int file : {0, 1}) {
                tab->select(file);
                QTRY_COMPARE(tab->selectedIndex(), file);
                QQuickItem *field = screen.input(QStringLiteral("subjectField"));
                const QString shown = file == 0 ? QString::fromUtf8("Yor\u00f9b\u00e1 Language")
                                                : QStringLiteral("e.g. English Studies");
                // Tried repeatedly, since the field may need a moment to follow the new width or
                // file. For the first file the name is read from the tab, for the second the hint
                // is used.
                QTRY_VERIFY2(!cut(field, file == 0 ? tab->subjectName() : shown),
                             qPrintable(QStringLiteral("%1 cut at %2").arg(shown).arg(width)));
            }
            screen.grab(QStringLiteral("import_fields_%1").arg(width));
        }

        screen.click(QStringLiteral("subjectMenuButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("subjectChoiceLabel")));
        QStringList labels;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            // The menu entries share one object name, so a search by name would not tell them
            // apart; walking the tree collects each label.
            if (item->objectName() == QLatin1String("subjectChoiceLabel")) labels << item->property("text").toString();
            for (QQuickItem *child : item->childItems()) collect(child);
        };
        // Popups are drawn in a layer below the window's content item, so the walk starts there
        // and not at the tab.
        collect(screen.view()->contentItem());
        QVERIFY2(labels.contains(QStringLiteral("Cultural & Creative Arts")), qPrintable(labels.join(", ")));
        screen.grab(QStringLiteral("import_subject_menu"));
    }
};

QTEST_MAIN(ImportWorkspaceTest)
#include "tst_importworkspace.moc"
