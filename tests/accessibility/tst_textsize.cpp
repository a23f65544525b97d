// The exam, setup, review and results screens at 150 % text in a 1280 x 720 window: no text
// is cut or spills out of its place, and the controls that matter stay in the window.

#include "support/futurewait.h"
#include "support/screenharness.h"

#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;
using orvane::test::wait;

namespace {

struct Place {
    QRectF visible;             // what the clipping items above leave of the window
    bool scrollsDown = false;   // inside a vertically scrolling view
    bool scrollsAcross = false; // inside a view wider than itself
};

QString describe(QQuickItem *item)
{
    const QString text = item->property("text").toString().simplified().left(40);
    return QStringLiteral("'%1' (%2)").arg(text, item->objectName());
}

// Every shown text under item fits its box (or ends in an ellipsis), and the box is wholly in
// view: not cut by the window or by a clipping item, unless a view scrolls it there. A text
// clipped away entirely (a hint that did not fit its line) is not shown at all.
void checkTexts(QQuickItem *item, Place place, QStringList &faults)
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity())) return;
    if (item->inherits("QQuickFlickable")) {
        place.scrollsDown = place.scrollsDown || item->property("contentHeight").toReal() > item->height() + 1;
        place.scrollsAcross = place.scrollsAcross || item->property("contentWidth").toReal() > item->width() + 1;
    }
    if (item->clip())
        place.visible = place.visible.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
        const qreal needWidth = item->property("contentWidth").toReal();
        const qreal needHeight = item->property("contentHeight").toReal();
        if (!item->property("truncated").toBool() && (needWidth > item->width() + 1 || needHeight > item->height() + 1))
            faults << QStringLiteral("%1 needs %2 x %3 but has %4 x %5")
                          .arg(describe(item))
                          .arg(needWidth)
                          .arg(needHeight)
                          .arg(item->width())
                          .arg(item->height());
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF in = place.visible.adjusted(-1, -1, 1, 1);
        if (box.intersects(place.visible)) {
            if (!place.scrollsAcross && (box.left() < in.left() || box.right() > in.right()))
                faults << QStringLiteral("%1 is cut at the side").arg(describe(item));
            if (!place.scrollsDown && (box.top() < in.top() || box.bottom() > in.bottom()))
                faults << QStringLiteral("%1 is cut at the top or bottom").arg(describe(item));
        }
    }
    for (QQuickItem *child : item->childItems()) checkTexts(child, place, faults);
}

// The ~37 question papers of the bundled samples; one paper to sit, one submitted.
class Papers {
public:
    Papers()
    {
        screen.context()->accessibility()->setTextSizeIndex(2); // 150 %
        QCOMPARE_NE(wait(screen.context()->adminRepository().importBundledSamples()), 0);
        const QString bank = wait(screen.context()->database().run([](db::Connection &c) {
                                 return c.scalar<QString>("SELECT id FROM question_banks WHERE subject_id = 'jw_eng' "
                                                          "ORDER BY year DESC LIMIT 1");
                             })).value_or(QString());
        QVERIFY(!bank.isEmpty());
        ExamSessionRequest request;
        request.bankIds = {bank};
        request.examLevelId = QStringLiteral("junior_waec");
        request.subjectId = QStringLiteral("jw_eng");
        request.subjectName = QStringLiteral("English Studies");
        request.yearLabel = QStringLiteral("2025");
        request.mode = PracticeMode::timedExam;
        request.durationMinutes = 30;
        request.guestName = QStringLiteral("Oluwaseun Adebayo-Okonkwo");
        running = wait(screen.context()->practiceRepository().createExamSession(request));
        request.look = ExamLook::jamb;
        jambLook = wait(screen.context()->practiceRepository().createExamSession(request));
        request.look = ExamLook::waec;
        submitted = wait(screen.context()->practiceRepository().createExamSession(request));
        wait(screen.context()->examRepository().submitSession(submitted, {.currentIndex = 0, .elapsedSeconds = 90}));
    }

    // Opens location, brings it to 1280 x 720 and waits for ready; false when it never is.
    bool open(const QString &location, const QString &ready)
    {
        if (!screen.open(location)) return false;
        screen.view()->resize(1280, 720);
        return QTest::qWaitFor(
            [&] { return screen.shown(ready) && qFuzzyCompare(screen.view()->rootObject()->width(), 1280); }, 10000);
    }

    // What is wrong with the window as it is shown now; empty when nothing is.
    QStringList faults(const QStringList &controls)
    {
        [&] { QVERIFY(QQuickTest::qWaitForPolish(screen.view())); }();
        QStringList out;
        const QSizeF window = screen.view()->size();
        checkTexts(screen.view()->contentItem(), {QRectF(QPointF(), window)}, out);
        for (const QString &name : controls) {
            QQuickItem *control = screen.item(name);
            if (!control || !control->isVisible()) {
                out << name + QStringLiteral(" is not shown");
                continue;
            }
            const QRectF box = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
            if (!QRectF(QPointF(), window).adjusted(-1, -1, 1, 1).contains(box))
                out << name + QStringLiteral(" is not wholly in the window");
        }
        return out;
    }

    Screen screen;
    QString running;
    QString jambLook;
    QString submitted;
};

} // namespace

class TextSizeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem"))); }

    void examScreen()
    {
        Papers papers;
        QVERIFY(papers.open(QStringLiteral("/exam/") + papers.running, QStringLiteral("questionText")));
        QTRY_VERIFY(papers.screen.shown("sidePalette")); // the wide layout
        QStringList faults = papers.faults({"headerSubmitButton", "exitButton", "clockPill", "previousButton",
                                            "nextButton", "calculatorButton"});
        papers.screen.grab(QStringLiteral("textsize150_exam"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

        // The navigator as a sheet, in a narrower window.
        papers.screen.view()->resize(900, 720);
        QTRY_VERIFY(papers.screen.shown("paletteButton"));
        faults = papers.faults({"headerSubmitButton", "exitButton", "nextButton", "paletteButton"});
        papers.screen.grab(QStringLiteral("textsize150_exam_900"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void setupScreen()
    {
        Papers papers;
        QVERIFY(papers.open(QStringLiteral("/practice/setup"), QStringLiteral("subject_jw_eng")));
        papers.screen.click(QStringLiteral("subject_jw_eng"));
        QTRY_VERIFY(papers.screen.shown("startButton"));
        const QStringList faults = papers.faults({});
        papers.screen.grab(QStringLiteral("textsize150_setup"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void reviewScreen()
    {
        Papers papers;
        QVERIFY(papers.open(QStringLiteral("/review/") + papers.submitted, QStringLiteral("summaryBanner")));
        const QStringList faults = papers.faults({});
        papers.screen.grab(QStringLiteral("textsize150_review"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // High contrast draws stronger borders; the same screens still fit, in both exam looks.
    void highContrast_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("ready");
        QTest::newRow("exam, national look") << "running" << "questionText";
        QTest::newRow("exam, university look") << "jambLook" << "questionText";
        QTest::newRow("review") << "submitted" << "summaryBanner";
    }
    void highContrast()
    {
        QFETCH(QString, place);
        QFETCH(QString, ready);
        Papers papers;
        papers.screen.context()->accessibility()->setHighContrast(true);
        const QString location = place == QLatin1String("submitted") ? QStringLiteral("/review/") + papers.submitted
                               : QStringLiteral("/exam/") + (place == QLatin1String("jambLook") ? papers.jambLook : papers.running);
        QVERIFY(papers.open(location, ready));
        const QStringList faults = papers.faults({});
        papers.screen.grab(QStringLiteral("textsize150_high_contrast_") + place);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void resultsTab()
    {
        Papers papers;
        papers.screen.context()->adminUnlocked()->unlock();
        QVERIFY(papers.open(QStringLiteral("/admin"), QStringLiteral("adminDashboardScreen")));
        papers.screen.click(QStringLiteral("railTab4"));
        QTRY_VERIFY(papers.screen.shown("resultsHeading"));
        const QStringList faults = papers.faults({"exportCsvButton", "exportPdfButton", "lockExitButton"});
        papers.screen.grab(QStringLiteral("textsize150_results"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(TextSizeTest)
#include "tst_textsize.moc"
