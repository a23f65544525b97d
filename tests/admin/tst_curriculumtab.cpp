// The console's Subjects tab: its lists follow the database row by row, and in a real
// offscreen window a switch keeps its row, focus and scroll position, and the "Add Custom
// Subject" dialog's exam-level drop-down is the app's shared drop-down, in the look of the
// fields around it.

#include "support/screenharness.h"

#include "features/admin/presentation/curriculumtabcontroller.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// The role is found by its QML name. A name the model does not know gives key 0, which is
// Qt::DisplayRole, so a misspelt role reads another value instead of failing.
QVariant cell(const QAbstractItemModel *model, int row, const QByteArray &role)
{
    return model->data(model->index(row, 0), model->roleNames().key(role));
}

// Gives one role of all rows as text, in row order, so that a whole list can be compared or
// searched at once.
QStringList column(const QAbstractItemModel *model, const QByteArray &role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row) values << cell(model, row, role).toString();
    return values;
}

} // namespace

// The first test watches the controller's models through their signals; the other two look at what
// those models become in a window, first the switches on the scrolled page and then the dialog.
class CurriculumTabTest : public QObject {
    Q_OBJECT

private slots:
    // Set anew before each test function, since Qt Test drops the patterns when a function ends.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    // Toggles, a new subject and another level reach the lists as changes of their rows, never
    // as new lists; each property signals on its own.
    void listsFollowTheDatabaseRowByRow()
    {
        // Declared before the tab, so it is destroyed after it: the controller uses this screen's
        // services for as long as it lives.
        Screen screen;
        CurriculumTabController tab; // on the screen's services
        // The testers check each model's structure whenever it signals a change, so a wrong row
        // range fails here even where no comparison below looks at it.
        QAbstractItemModelTester levelsTester(tab.examLevels());
        QAbstractItemModelTester subjectsTester(tab.subjects());
        // Both lists fill later than the constructor. Waiting for at least one subject also keeps
        // the comparison of the level column below from passing on an empty list.
        QTRY_VERIFY(!tab.examLevels()->loading() && tab.subjects()->count() > 0);
        QCOMPARE(column(tab.examLevels(), "levelId"), (QStringList{"junior_waec", "senior_waec", "jamb_utme"}));
        QVERIFY(tab.canAddSubject());
        QCOMPARE(tab.addDialogLevelIndex(), 0);
        // The expected list repeats junior_waec once for each row, so a single subject of another
        // level would make it fail.
        QCOMPARE(column(tab.subjects(), "examLevelId"), QStringList(tab.subjects()->count(), QStringLiteral("junior_waec")));
        // The row is looked up and not assumed; indexOf gives -1 for a missing subject, which the
        // next check catches.
        const int english = int(column(tab.subjects(), "subjectId").indexOf(QStringLiteral("jw_eng")));
        QVERIFY(english >= 0);

        // The spies start only after the first load, so filling the lists is not counted among the
        // changes.
        QSignalSpy levelRows(tab.examLevels(), &QAbstractItemModel::dataChanged);
        QSignalSpy subjectRows(tab.subjects(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(tab.subjects(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(tab.subjects(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(tab.subjects(), &QAbstractItemModel::modelReset);
        QSignalSpy levelsReset(tab.examLevels(), &QAbstractItemModel::modelReset);
        QSignalSpy level(&tab, &CurriculumTabController::selectedLevelIdChanged);
        QSignalSpy canAdd(&tab, &CurriculumTabController::canAddSubjectChanged);
        QSignalSpy dialogLevel(&tab, &CurriculumTabController::addDialogLevelIndexChanged);

        tab.toggleSubject(QStringLiteral("jw_eng"), false);
        QTRY_COMPARE(subjectRows.size(), 1);
        // The first two arguments of dataChanged are the first and the last changed row. Both
        // being english means that one row was reported and not the whole list.
        QCOMPARE(subjectRows[0][0].toModelIndex().row(), english);
        QCOMPARE(subjectRows[0][1].toModelIndex().row(), english);
        QVERIFY(!cell(tab.subjects(), english, "isActive").toBool());
        tab.toggleExamLevel(QStringLiteral("junior_waec"), false);
        QTRY_COMPARE(levelRows.size(), 1);
        QCOMPARE(levelRows[0][0].toModelIndex().row(), 0);
        QVERIFY(!cell(tab.examLevels(), 0, "isEnabled").toBool());
        // A level switched off keeps its subjects listed.
        QVERIFY(column(tab.subjects(), "subjectId").contains(QStringLiteral("jw_eng")));
        QCOMPARE(inserted.size() + removed.size(), 0);

        // The signals and the new rows are checked without waiting, so the change of level has to
        // be complete when selectLevel returns. The dialog's index goes from 0 to 1, the place of
        // senior_waec in the level list.
        tab.selectLevel(QStringLiteral("senior_waec"));
        QCOMPARE(level.size(), 1);
        QCOMPARE(dialogLevel.size(), 1);
        QCOMPARE(tab.addDialogLevelIndex(), 1);
        QCOMPARE(column(tab.subjects(), "examLevelId"), QStringList(tab.subjects()->count(), QStringLiteral("senior_waec")));
        // Changing the level exchanges the subjects by removing and inserting rows; the check at
        // the end makes sure that no reset did it.
        QVERIFY(removed.size() > 0 && inserted.size() > 0);
        const int seniorCount = tab.subjects()->count();

        // A subject of another level leaves the list alone; one of the chosen level is inserted.
        const qsizetype insertsBefore = inserted.size();
        tab.openAddDialog();
        tab.addSubject(QStringLiteral("jamb_utme"), QStringLiteral("Data Science"), QStringLiteral("DS"),
                       QStringLiteral("45"), QStringLiteral("Elective"));
        // The dialog closes some time after addSubject is called, so the second subject waits for
        // that; otherwise the two additions would overlap.
        QTRY_VERIFY(!tab.addDialogOpen());
        tab.openAddDialog();
        tab.addSubject(QStringLiteral("senior_waec"), QStringLiteral("Robotics"), QStringLiteral("ROB"),
                       QStringLiteral("45"), QStringLiteral("Elective"));
        QTRY_VERIFY(!tab.addDialogOpen());
        // The count is one higher although two subjects were added, because Data Science went to
        // jamb_utme. The inserts are compared with insertsBefore since the change of level has
        // already caused some.
        QTRY_COMPARE(tab.subjects()->count(), seniorCount + 1);
        QCOMPARE(inserted.size(), insertsBefore + 1);
        QVERIFY(column(tab.subjects(), "title").contains(QStringLiteral("Robotics (ROB)")));
        QVERIFY(!column(tab.subjects(), "title").contains(QStringLiteral("Data Science (DS)")));
        // None of these sizes can be negative, so a sum of 0 means that each is 0. canAdd belongs
        // here too: nothing above may signal a change that did not happen.
        QCOMPARE(reset.size() + levelsReset.size() + canAdd.size(), 0);
    }

    // Flipping a subject's switch low on the scrolled page keeps that row, its focus and the
    // page where it was.
    void toggleKeepsRowFocusAndScroll()
    {
        Screen screen;
        // The console is unlocked before its route is opened.
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        screen.view()->resize(1280, 720);
        screen.click(QStringLiteral("railTab2"));
        QTRY_VERIFY(screen.shown(QStringLiteral("subjectSwitch_jw_eng")));
        auto *tab = screen.view()->rootObject()->findChild<CurriculumTabController *>();
        QVERIFY(tab);
        // The last subject is the one lowest on the page, so its switch is only reached after
        // scrolling, and a jump back to the top would show.
        const int lastRow = tab->subjects()->count() - 1;
        const QString last = cell(tab->subjects(), lastRow, "subjectId").toString();
        const QString name = QStringLiteral("subjectSwitch_") + last;

        QQuickItem *page = screen.item(QStringLiteral("curriculumPage"));
        // Layouts settle when the window is polished; contentHeight read earlier could still be
        // too small.
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        // The furthest the page can scroll: with content 1500 high in a page of 600, contentY ends
        // at 900.
        const qreal bottom = page->property("contentHeight").toReal() - page->height();
        QVERIFY2(bottom > 0, "the page scrolls at this size");
        page->setProperty("contentY", bottom);
        screen.grab(QStringLiteral("curriculum_scrolled_before"));

        // A QPointer turns null when its item is destroyed, so these three tell a row that was
        // kept from one that was rebuilt under the same name.
        const QList<QPointer<QQuickItem>> rows{screen.item(name), screen.item(QStringLiteral("subjectSwitch_jw_eng")),
                                               screen.item(QStringLiteral("levelSwitch_junior_waec"))};
        QVERIFY(rows[0] && rows[0]->property("checked").toBool());
        screen.click(name);
        QTRY_VERIFY(!cell(tab->subjects(), lastRow, "isActive").toBool());
        // Items given up with deleteLater are destroyed now. Without this a replaced switch could
        // still be alive, and its pointer would not be null yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QQuickTest::qWaitForPolish(screen.view()));
        // The old item must be alive and also be the one now found under the name, which rules out
        // a second switch beside it.
        QVERIFY(rows[0] && rows[0] == screen.item(name));
        QVERIFY(!rows[0]->property("checked").toBool());
        QVERIFY(rows[1] && rows[1] == screen.item(QStringLiteral("subjectSwitch_jw_eng")));
        QVERIFY(rows[2] && rows[2] == screen.item(QStringLiteral("levelSwitch_junior_waec")));
        QVERIFY(rows[0]->hasActiveFocus());
        QCOMPARE(page->property("contentY").toReal(), bottom);
        screen.grab(QStringLiteral("curriculum_scrolled_after"));

        // These sizes are only captured, not compared. The page goes back to the top each time, as
        // the test left it at the bottom.
        for (const int width : {1280, 900, 760, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            page->setProperty("contentY", 0);
            screen.grab(QStringLiteral("curriculum_%1").arg(width));
        }
    }

    void addDialogDropDownMatchesTheFields()
    {
        Screen screen;
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        screen.click(QStringLiteral("railTab2"));
        // The button is waited for until it is enabled, since a click on a disabled one would open
        // nothing.
        QTRY_VERIFY(screen.enabled(QStringLiteral("addSubjectButton")));
        screen.click(QStringLiteral("addSubjectButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("addSubjectDialog")));

        QQuickItem *box = screen.item(QStringLiteral("addSubjectLevel"));
        QQuickItem *field = screen.input(QStringLiteral("addSubjectName"));
        QVERIFY(box && field);
        // Only the start of the class name is compared, because the QML engine adds a suffix of
        // its own to the names of types defined in QML.
        QVERIFY2(QString::fromUtf8(box->metaObject()->className()).startsWith(QLatin1String("AppComboBox")),
                 box->metaObject()->className());
        // Same height, outline colour and corner as the text fields of the dialog.
        QTRY_COMPARE(box->height(), field->height());
        // Both frames are read through the background property. The border is an object with
        // properties of its own, so its colour takes one more step than the radius.
        auto *boxFrame = box->property("background").value<QQuickItem *>();
        auto *fieldFrame = field->property("background").value<QQuickItem *>();
        QVERIFY(boxFrame && fieldFrame);
        QCOMPARE(boxFrame->property("radius"), fieldFrame->property("radius"));
        QCOMPARE(boxFrame->property("border").value<QObject *>()->property("color"),
                 fieldFrame->property("border").value<QObject *>()->property("color"));

        for (const int width : {1280, 900, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("add_subject_%1").arg(width));
        }
        screen.click(box);
        // The list of a drop-down is a popup and not a child item of the box, so its visibility is
        // read from the popup object.
        QTRY_VERIFY(box->property("popup").value<QObject *>()->property("visible").toBool());
        screen.grab(QStringLiteral("add_subject_open"));
    }
};

// Provides main(); the .moc file below it holds the meta-object code for the class declared in
// this .cpp file.
QTEST_MAIN(CurriculumTabTest)
#include "tst_curriculumtab.moc"
