// Files dragged onto the application's window from the file manager: the window's drop
// filter turns Qt's drag events into calls on the "orvane/file_drop" channel, and the
// Import JSON tab stages what arrives.

#include "support/screenharness.h"

#include "core/platform/filedropservice.h"
#include "core/utils/bankfiles.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/presentation/importtabcontroller.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// "http..." stays a web address; anything else is a local path.
QList<QUrl> urls(const QStringList &entries)
{
    QList<QUrl> list;
    for (const QString &e : entries)
        list << (e.startsWith(QLatin1String("http")) ? QUrl(e) : QUrl::fromLocalFile(e));
    return list;
}

// Turns the recorded signals into their first argument, in the order sent, so that a whole drag
// can be compared as one list such as true, false.
QList<bool> states(const QSignalSpy &spy)
{
    QList<bool> list;
    for (const QList<QVariant> &args : spy) list << args[0].toBool();
    return list;
}

// What the platform sends for a drag from the file manager, one event at a time.
struct Dragging {
    // The window is not owned. The mime data is, because the events carry only a pointer to it, so
    // this object has to outlive each event it sends.
    QWindow *window;
    QMimeData data;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    Dragging(QWindow *w, const QStringList &entries) : window(w) { data.setUrls(urls(entries)); }

    template <class Event> bool send()
    {
        // Enter, move and drop events take the same constructor arguments, which lets one template
        // build all three. The point is the middle of the window, and both copy and move are
        // offered, as a file manager may do.
        Event e(QPoint(window->width() / 2, window->height() / 2), Qt::CopyAction | Qt::MoveAction, &data,
                Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(window, &e);
        return e.isAccepted();
    }
    // A refused enter ends here: the move is sent only when the enter was accepted, and both must
    // be accepted for true.
    bool enter() { return send<QDragEnterEvent>() && send<QDragMoveEvent>(); }
    bool drop() { return send<QDropEvent>(); }
    void leave()
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(window, &e);
    }
};

} // namespace

// The first two tests send events to one plain window and watch FileDropService. The last two
// attach the filter to the full application's window and follow the files on to the chips of the
// import tab.
class FileDropTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> m_window;

private slots:
    // One window serves the tests that need no screen. Entry is a temporary that is gone after its
    // statement, so the filter must work without it.
    void initTestCase()
    {
        m_window = std::make_unique<QQuickView>();
        Entry().attachWindow(*m_window);
        m_window->resize(400, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Runs before each data row as well as each plain test, so the patterns, which Qt Test clears
    // afterwards, are in force for all of them.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem"))); }

    // Accepted and forwarded are separate columns because they differ: a lone photo.png is
    // accepted as a local file but forwards nothing, while a web address alone is refused from the
    // start.
    void dropForwardsJsonFilesInOrder_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("forwarded");

        // Of seven paths four remain, in the order dropped. Upper-case endings count too, the .png
        // and .docx files fall out, and so does the file named csv, since it has no dot.
        QTest::newRow("banks among others")
            << QStringList{"/tmp/x/a.json", "/tmp/x/notes.txt", "/tmp/x/photo.png", "/tmp/x/B.JSON", "/tmp/x/marks.CSV",
                           "/tmp/x/report.docx", "/tmp/x/csv"}
            << true << QStringList{"/tmp/x/a.json", "/tmp/x/notes.txt", "/tmp/x/B.JSON", "/tmp/x/marks.CSV"};
        QTest::newRow("no bank") << QStringList{"/tmp/x/photo.png"} << true << QStringList{};
        QTest::newRow("bare .json") << QStringList{"/tmp/x/.json"} << true << QStringList{"/tmp/x/.json"};
        QTest::newRow("json without dot") << QStringList{"/tmp/x/json"} << true << QStringList{};
        QTest::newRow("non-ASCII name") << QStringList{QStringLiteral("/tmp/x/Ṣadé ìbéèrè.json")} << true
                                        << QStringList{QStringLiteral("/tmp/x/Ṣadé ìbéèrè.json")};
        QTest::newRow("web address skipped") << QStringList{"https://example.com/web.json", "/tmp/x/c.json"} << true
                                             << QStringList{"/tmp/x/c.json"};
        QTest::newRow("web address only") << QStringList{"https://example.com/web.json"} << false << QStringList{};
    }

    void dropForwardsJsonFilesInOrder()
    {
        QFETCH(QStringList, dropped);
        QFETCH(bool, accepted);
        QFETCH(QStringList, forwarded);
        // The service is shared by the whole process, so the spies are made anew for each row and
        // count only what that row causes.
        FileDropService *service = FileDropService::instance();
        QSignalSpy drags(service, &FileDropService::dragStateChanged);
        QSignalSpy drops(service, &FileDropService::filesDropped);

        Dragging drag(m_window.get(), dropped);
        QCOMPARE(drag.enter(), accepted);
        // The drop is sent even after a refused enter and must then be refused as well.
        QCOMPARE(drag.drop(), accepted);

        // An accepted drag reports true once, although a move follows the enter, and false at the
        // drop. A refused one reports nothing.
        QCOMPARE(states(drags), accepted ? (QList<bool>{true, false}) : QList<bool>{});
        // With no file to forward the signal is not sent at all, instead of being sent with an
        // empty list.
        QCOMPARE(drops.size(), forwarded.isEmpty() ? 0 : 1);
        if (!forwarded.isEmpty()) {
            // The service hands out paths with the platform's separators: /tmp/x/a.json stays as
            // it is on Unix and gets backslashes on Windows.
            for (QString &path : forwarded) path = QDir::toNativeSeparators(path);
            QCOMPARE(drops[0][0].toStringList(), forwarded);
        }
    }

    void dragStateFollowsEnterAndLeaveAndNeverOffersMove()
    {
        QSignalSpy drags(FileDropService::instance(), &FileDropService::dragStateChanged);
        Dragging drag(m_window.get(), {"/tmp/x/a.json"});
        drag.modifiers = Qt::ShiftModifier; // the file manager's "move" gesture

        // Built by hand because Dragging::send returns only whether the event was accepted, and
        // here its drop action has to be read afterwards.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &drag.data, Qt::LeftButton,
                              drag.modifiers);
        // Makes sure that Shift really proposes a move; without that, the copy found below would
        // prove nothing.
        QCOMPARE(enter.proposedAction(), Qt::MoveAction);
        QCoreApplication::sendEvent(m_window.get(), &enter);
        QVERIFY(enter.isAccepted());
        // A source told "moved" may delete its file; the import only reads it.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QCOMPARE(states(drags), QList<bool>{true});

        drag.leave();
        drag.leave(); // a second leave has nothing to end
        QCOMPARE(states(drags), (QList<bool>{true, false}));
    }

    void importTabStagesDropsOnlyWhileOpen()
    {
        const QString template_ = JsonBankParser::sampleTemplateJson();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ṣadé English.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(template_.toUtf8()) > 0);
        file.close();
        // The number of questions comes from the parser itself, so the chip's label is still right
        // when the sample template changes.
        const auto count = JsonBankParser::parseString(template_, path).questions.size();
        QVERIFY(count > 0);

        Screen screen;
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        // This view is not the window from initTestCase, so it gets a drop filter of its own.
        Entry().attachWindow(*screen.view());
        QTRY_VERIFY(screen.shown(QStringLiteral("importTab")));

        Dragging drag(screen.view(), {path});
        QVERIFY(drag.enter());
        QTRY_COMPARE(screen.text(QStringLiteral("dropZoneText")), QStringLiteral("Release to stage question bank file(s)"));
        QVERIFY(drag.drop());
        QTRY_VERIFY(screen.shown(QStringLiteral("stagedChip0")));
        QCOMPARE(screen.child(QStringLiteral("stagedChip0"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("Ṣadé English.json (%1)").arg(count));
        QCOMPARE(screen.text(QStringLiteral("dropZoneText")),
                 QStringLiteral("Drag & drop .json, .txt or .csv question bank files here"));

        // Away from the tab the drop still goes out, but nobody stages it, then or later.
        screen.click(QStringLiteral("railTab1"));
        QTRY_VERIFY(screen.shown(QStringLiteral("banksTab")));
        // Waits until the controller is destroyed and not just hidden; one that still lived could
        // stage the next drop.
        QTRY_VERIFY(screen.view()->rootObject()->findChildren<ImportTabController *>().isEmpty());
        QSignalSpy drops(FileDropService::instance(), &FileDropService::filesDropped);
        QVERIFY(drag.enter());
        QVERIFY(drag.drop());
        // The service announces the drop whether or not a tab is there to take it.
        QCOMPARE(drops.size(), 1);
        screen.click(QStringLiteral("railTab0"));
        QTRY_VERIFY(screen.shown(QStringLiteral("importTab")));
        // Coming back creates a new controller. Its empty list shows that the drop was not kept
        // for it in the meantime.
        auto *tab = screen.view()->rootObject()->findChild<ImportTabController *>();
        QVERIFY(tab);
        QVERIFY(tab->staged().isEmpty());
        QVERIFY(!screen.shown(QStringLiteral("stagedChips")));
    }

    // A plain-text and a spreadsheet bank dropped together are staged in drop order, each
    // inspected with its format; the layouts are looked at from wide to narrow.
    void importTabStagesTextAndSpreadsheetBanks()
    {
        QTemporaryDir dir;
        // Returns the full path. The file is a local variable, so it is closed and its bytes are
        // written out by the time the caller has the path.
        const auto write = [&dir](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            return file.fileName();
        };
        const QString text = write(QStringLiteral("english_2025.txt"), BankFiles::sampleTemplate(BankFormat::Text).toUtf8());
        // A spreadsheet saved on Windows: semicolons, Windows-1252, one row with a bad answer.
        const QString csv = write(QStringLiteral("maths 2024.csv"),
                                  "sep=;\r\nQuestion;A;B;Answer;Explanation\r\nCaf\xE9 bill, 2 + 2?;4;5;A;Add.\r\n"
                                  "3 x 3?;9;6;C;Multiply.\r\n");

        Screen screen;
        screen.context()->adminUnlocked()->unlock();
        QVERIFY(screen.open(QStringLiteral("/admin")));
        Entry().attachWindow(*screen.view());
        QTRY_VERIFY(screen.shown(QStringLiteral("importTab")));
        // notes.docx is never created: its ending alone keeps it out, so the spreadsheet, third in
        // the drop, becomes stagedChip1.
        Dragging drag(screen.view(), {text, dir.filePath(QStringLiteral("notes.docx")), csv});
        QVERIFY(drag.enter());
        QVERIFY(drag.drop());
        QTRY_VERIFY(screen.shown(QStringLiteral("stagedChip1")));
        QCOMPARE(screen.child(QStringLiteral("stagedChip0"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("english_2025.txt (3)"));
        // The number in brackets counts the valid questions only: two rows, one of them with a bad
        // answer, give 1.
        QCOMPARE(screen.child(QStringLiteral("stagedChip1"), QStringLiteral("chipLabel"))->property("text").toString(),
                 QStringLiteral("maths 2024.csv (1)"));

        // The last one dropped is selected.
        QCOMPARE(screen.text(QStringLiteral("inspectorFormat")), QStringLiteral("Format: CSV spreadsheet"));
        QCOMPARE(screen.text(QStringLiteral("inspectorStatus")), QStringLiteral("Validation failed (1 error(s))."));
        // The bank has columns A and B only, so the answer C fits neither. The row is counted from
        // the header line, with the "sep=;" line left out: header 1, first question 2, second
        // question 3.
        QCOMPARE(screen.text(QStringLiteral("inspectorError0")),
                 QString::fromUtf8("\u2022 Question #2 has invalid \"answer\" (\"C\"). Expected one of A, B (row 3)."));
        // The byte E9 is an é in Windows-1252 but, followed by a space, is not valid UTF-8. That
        // is what brings up the note.
        QVERIFY(screen.text(QStringLiteral("inspectorWarning")).startsWith(QStringLiteral("Note: File was not UTF-8")));
        // Waits for the root item to take the new width, so that the picture does not show the old
        // layout.
        for (const int width : {1280, 900, 760, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("import_dropped_csv_%1").arg(width));
        }

        // Choosing the other chip must replace the format and the status of the spreadsheet with
        // those of the text file.
        screen.click(QStringLiteral("stagedChip0"));
        QTRY_COMPARE(screen.text(QStringLiteral("inspectorFormat")), QStringLiteral("Format: Plain text"));
        QCOMPARE(screen.text(QStringLiteral("inspectorStatus")),
                 QStringLiteral("3 valid questions detected in english_2025.txt."));
        QCOMPARE(screen.text(QStringLiteral("subjectField")), QStringLiteral("English Studies"));
        for (const int width : {1280, 600}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            screen.grab(QStringLiteral("import_dropped_txt_%1").arg(width));
        }
    }
};

// The tests send their drag events themselves, so this main needs no file manager, only a window
// that can be exposed.
QTEST_MAIN(FileDropTest)
#include "tst_filedrop.moc"
