// The console's Subjects tab in a real offscreen window: the "Add Custom Subject" dialog's
// exam-level drop-down is the app's shared drop-down, in the look of the fields around it.

#include "support/screenharness.h"

#include <QRegularExpression>

using orvane::test::Screen;

class CurriculumTabTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void addDialogDropDownMatchesTheFields()
    {
        Screen screen;
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        screen.click(QStringLiteral("railTab2"));
        QTRY_VERIFY(screen.enabled(QStringLiteral("addSubjectButton")));
        screen.click(QStringLiteral("addSubjectButton"));
        QTRY_VERIFY(screen.shown(QStringLiteral("addSubjectDialog")));

        QQuickItem *box = screen.item(QStringLiteral("addSubjectLevel"));
        QQuickItem *field = screen.input(QStringLiteral("addSubjectName"));
        QVERIFY(box && field);
        QVERIFY2(QString::fromUtf8(box->metaObject()->className()).startsWith(QLatin1String("AppComboBox")),
                 box->metaObject()->className());
        // Same height, outline colour and corner as the text fields of the dialog.
        QTRY_COMPARE(box->height(), field->height());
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
        QTRY_VERIFY(box->property("popup").value<QObject *>()->property("visible").toBool());
        screen.grab(QStringLiteral("add_subject_open"));
    }
};

QTEST_MAIN(CurriculumTabTest)
#include "tst_curriculumtab.moc"
