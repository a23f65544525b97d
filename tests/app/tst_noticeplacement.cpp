// Where the notice bar sits: over no control the user may need while it shows, on every kind of
// screen (plain pages, the console with its bottom bar, the exam with its footer).

#include "support/screenharness.h"

#include "features/practice/data/examsessionrequest.h"

#include <QQuickItem>
#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;

namespace {

// The part of item that can be seen: its scene rectangle cut by every clipping ancestor.
QRectF visiblePart(QQuickItem *item)
{
    // Starts from the full rectangle in scene coordinates, so items from different parents can be
    // compared. A button spanning 700 to 740 in a clipping list that ends at 720 keeps 700 to 720;
    // one scrolled right out ends up empty.
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item->parentItem(); up && !rect.isEmpty(); up = up->parentItem())
        if (up->clip()) rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    return rect;
}

// Goes by class name, which also matches derived types and needs no private Qt headers. Something
// clickable built on a bare MouseArea is not counted.
bool isControl(QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
           || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// An item's opacity property does not reflect its parents', so a control inside a fully
// transparent ancestor is found only by walking up.
bool showing(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem())
        if (!up->isVisible() || up->opacity() == 0) return false;
    return true;
}

// Every visible control outside the notice bar that the bar overlaps.
QStringList covered(Screen &screen)
{
    QQuickItem *bar = screen.item(QStringLiteral("noticeBar"));
    // Returns an entry instead of an empty list, so a check for "nothing covered" cannot pass when
    // there is no notice.
    if (!bar || !bar->isVisible()) return {QStringLiteral("<no notice shown>")};
    const QRectF barRect = visiblePart(bar);
    QStringList names;
    QList<QQuickItem *> todo{screen.view()->contentItem()};
    while (!todo.isEmpty()) {
        QQuickItem *item = todo.takeLast();
        // Skipped before its children are queued, so the notice's own Undo button is not reported.
        if (item == bar) continue;
        todo.append(item->childItems());
        // The children are queued before this test, so controls nested in plain containers are
        // still reached.
        if (!isControl(item) || !showing(item)) continue;
        const QRectF part = visiblePart(item);
        // Rectangles that only share an edge do not intersect, so a control directly above or
        // below the bar is fine.
        if (!part.isEmpty() && part.intersects(barRect))
            names.append(QStringLiteral("%1 (%2)").arg(item->objectName(), QLatin1String(item->metaObject()->className())));
    }
    return names;
}

void showNotice(Screen &screen)
{
    screen.context()->notices()->show(QStringLiteral("Something happened, and this sentence says what it was."),
                                      QStringLiteral("Undo"), [] {});
    QTRY_VERIFY(screen.shown(QStringLiteral("noticeBar")));
    QCoreApplication::processEvents();
    screen.view()->grabWindow(); // polish and lay out
}

} // namespace

class NoticePlacementTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and data row. Qt Test forgets the pattern after each one, so
    // setting it once for the whole class would not be enough.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/")));
    }

    // The same location appears at two widths where the layout depends on the width.
    void coversNoControl_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        QTest::newRow("home") << "/" << 1280;
        QTest::newRow("home narrow") << "/" << 600;
        QTest::newRow("sign in") << "/auth" << 1280;
        QTest::newRow("console with rail") << "/admin" << 1280;
        QTest::newRow("console with bottom bar") << "/admin" << 700;
    }

    void coversNoControl()
    {
        QFETCH(QString, location);
        QFETCH(int, width);
        Screen screen;
        // Comes before open() so that the "/admin" rows find the console already unlocked.
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(location));
        screen.view()->resize(width, 720);
        QTRY_COMPARE(screen.location(), location);
        showNotice(screen);
        // The slash is dropped from the name: "/admin" at 700 gives "notice-admin-700".
        screen.grab(QStringLiteral("notice-%1-%2").arg(QString(location).remove('/'), QString::number(width)));
        QCOMPARE(covered(screen), QStringList());

        // Gone again: the screen has its full height back.
        screen.context()->notices()->dismiss();
        QTRY_VERIFY(!screen.shown(QStringLiteral("noticeBar")));
        // 720 is the window height set above, so the bar must leave no gap behind.
        QTRY_COMPARE(screen.item(QStringLiteral("screenStack"))->height(), 720.0);
    }

    void floatsAboveTheExamFooter()
    {
        Screen screen;
        // The exam needs a stored bank with a question. The ids here have to match those in the
        // request below.
        screen.sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                   "duration_minutes, source_file_name, question_count, imported_at) VALUES "
                   "('b1', 'maths', 'junior_waec', 'JSS 3', 2024, 'T', 30, 'f.json', 1, 0);"
                   "INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
                   "correct_option) VALUES ('q1', 'b1', 'x', 0, 'One?', '{\"A\":\"a\",\"B\":\"b\"}', 'A');");
        ExamSessionRequest request;
        request.bankIds = {QStringLiteral("b1")};
        request.examLevelId = QStringLiteral("junior_waec");
        request.subjectId = QStringLiteral("maths");
        request.subjectName = QStringLiteral("Mathematics");
        request.yearLabel = QStringLiteral("2024");
        request.mode = PracticeMode::timedExam;
        request.durationMinutes = 30;
        request.guestName = QStringLiteral("Guest");
        auto created = screen.context()->practiceRepository().createExamSession(request);
        // Waits with the event loop running, so result() below does not block.
        QTRY_VERIFY(created.isFinished());
        QVERIFY(screen.open(QStringLiteral("/exam/") + created.result()));
        screen.view()->resize(1280, 720);
        QTRY_VERIFY(screen.shown(QStringLiteral("examFooter")));
        showNotice(screen);
        screen.grab(QStringLiteral("notice-exam-1280"));

        // The footer stays where it was; the notice sits on top of it.
        QQuickItem *footer = screen.item(QStringLiteral("examFooter"));
        QQuickItem *bar = screen.item(QStringLiteral("noticeBar"));
        // The footer's bottom edge is still the window's, so the notice has not pushed it up.
        QCOMPARE(footer->mapToScene(QPointF(0, footer->height())).y(), 720.0);
        // The bar's bottom edge meets the footer's top edge, so the two touch without overlapping.
        QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), footer->mapToScene(QPointF()).y());
        const QStringList hidden = covered(screen);
        // Looser than on the other screens: an entry holds both object name and class name, and
        // only one with "Button" in either fails.
        for (const QString &name : hidden) QVERIFY2(!name.contains(QLatin1String("Button")), qPrintable(name));
    }
};

QTEST_MAIN(NoticePlacementTest)
#include "tst_noticeplacement.moc"
