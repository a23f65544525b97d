// The home screen in a real offscreen window over a real database file: what the user
// reads and where the buttons lead.

#include "app/components/iconitem.h"
#include "app/entry.h"
#include "core/widgets/schoollogowidget.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvane;

namespace {

// One run of the app: a seeded database in a temporary folder and the root view on it.
class App {
public:
    // Only the entry and its database start here. The view waits for load(), so a test can sign a
    // student in or save settings before any QML exists. A failed start ends the whole run through
    // qFatal, because a constructor cannot hand back a failure and each later step needs the
    // context.
    explicit App(QSize size = {1280, 1100}) : m_size(size)
    {
        if (!m_entry.start(m_dir.filePath(QStringLiteral("home.sqlite"))))
            qFatal("start-up failed: %s", qPrintable(m_entry.errorText()));
    }

    // Loads the root; until show() no queued result (such as the live count) is delivered.
    bool load()
    {
        // The order matters: the engine has to be prepared before setSource() loads QML with it.
        // SizeRootObjectToView makes the root follow the window, so the size given to App is the
        // width the layouts respond to. Errors in the QML leave the status other than Ready, and
        // the caller gets false.
        m_view = std::make_unique<QQuickView>();
        m_entry.prepareEngine(*m_view->engine());
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(m_size);
        m_view->setSource(Entry::rootUrl());
        return m_view->status() == QQuickView::Ready;
    }

    bool show()
    {
        // Loads only when the test has not already done so. A test that wants to see the state
        // before the first delivery calls load() itself, checks, and then calls show().
        if (!m_view && !load()) return false;
        m_view->show();
        return QTest::qWaitForWindowExposed(m_view.get());
    }

    // Runs pending deliveries, then polishes and renders so layouts have settled.
    QImage settle()
    {
        QCoreApplication::processEvents();
        return m_view->grabWindow();
    }

    void resize(int width) { m_view->resize(width, m_size.height()); }

    // Runs one statement and returns when it has finished. A null arg, the default, means the
    // statement has no placeholder; an empty but non-null string is still bound. The statement is
    // copied into a std::string because the job must not depend on the caller's pointer.
    void sql(const char *statement, const QString &arg = {})
    {
        const std::string text = statement;
        auto done = m_entry.context()->database().run([text, arg](db::Connection &c) {
            if (arg.isNull())
                c.execute(text);
            else
                c.execute(text, arg);
        });
        // Waiting this way keeps the event loop turning, so other queued results may be delivered
        // to the screen meanwhile.
        QTRY_VERIFY(done.isFinished());
        done.waitForFinished(); // rethrows a failed statement
    }

    void addBank(const char *id, int questions, bool archived)
    {
        // The values are spliced into the text, so the id must hold no quote or percent sign. For
        // example, addBank("maths", 40, false) ends in "40, 0, 0": the count, not archived, and
        // the import time. The temporary behind c_str() lives until sql() returns, which is long
        // enough.
        sql(QStringLiteral("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                           "duration_minutes, source_file_name, question_count, is_archived, imported_at) "
                           "VALUES ('%1', 'mathematics', 'junior_waec', 'JSS 3', 2023, 'Mathematics 2023', 60, "
                           "'maths.json', %2, %3, 0)")
                .arg(QLatin1String(id))
                .arg(questions)
                .arg(archived ? 1 : 0)
                .toStdString()
                .c_str());
    }

    void saveSetting(const QString &key, const QString &value)
    {
        // The key is spliced in, but the value is bound, so it may hold quotes or a long base64
        // string. Pass a non-null value, since a null one takes the branch of sql() that binds
        // nothing. Saving a key again replaces its row.
        sql(QStringLiteral("INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES ('%1', ?, 0)")
                .arg(key)
                .toUtf8()
                .constData(),
            value);
    }

    [[nodiscard]] AppContext *context() const { return m_entry.context(); }
    [[nodiscard]] QQuickView *view() const { return m_view.get(); }

    // The item with this objectName anywhere in the visual tree; null when there is none.
    [[nodiscard]] QQuickItem *item(const QString &name) const { return find(m_view->contentItem(), name); }
    // A missing item yields its own name, such as "<no countPill>", so a failed comparison says
    // what was not found. The text is read whether or not the item is visible.
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    // False both for a hidden item and for one that does not exist. isVisible() also takes the
    // parents into account, so an item inside a hidden container counts as not shown. To prove
    // that an item is gone altogether, test item() for null.
    [[nodiscard]] bool shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }

    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        // The centre of the item in scene coordinates, which are also the window's. Nothing is
        // scrolled into view, so a target below the window's edge fails the next check instead of
        // being clicked where nobody could reach it.
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QVERIFY2(QRect(QPoint(), m_view->size()).contains(at), qPrintable(name + " is outside the window"));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, at);
    }

private:
    // Searches depth first, the item itself before its children, and returns the first match, so
    // names looked up here should be unique on the screen. It walks childItems(), the visual tree,
    // and therefore finds delegates whose QObject parent is something else. Hidden items are found
    // too.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name) return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = find(child, name)) return found;
        return nullptr;
    }

    QSize m_size;
    // Members are destroyed in reverse order, so the folder, declared before the entry, is removed
    // only after the entry that opened a database in it is gone.
    QTemporaryDir m_dir;
    Entry m_entry;
    std::unique_ptr<QQuickView> m_view; // destroyed before the context it shows
};

// Puts items with different parents into one coordinate system, so their edges can be compared
// directly.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// One opaque colour throughout, so scaling the picture cannot change the colour of a pixel sampled
// inside it. The buffer writes straight into the byte array that is returned.
QByteArray pngOfColor(const QColor &color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test builds its own App and so starts with a fresh database, router and window. The app
// icon path of SchoolLogoWidget is the exception: it is set on the class and outlives a single
// App.
class HomeScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. The patterns last only for
    // the test that set them, so this cannot move to initTestCase().
    void init()
    {
        // Any warning from the shell, the components or the home screen's QML (binding loops,
        // undefined values, missing icons) fails; the screens it leads to have their own tests.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(
            "qrc:/qt/qml/Orvane/(app/|features/auth/presentation/"
            "(HomeScreen|HomeTopBar|HeroBanner|EmptyBanksCallout|ActionCard|HighlightsStrip)\\.qml)|IconItem")));
    }

    void countPillFollowsTheLiveCount()
    {
        App app;
        QVERIFY(app.load());
        // The screen exists before the count's first result has been delivered.
        QCOMPARE(app.text("countPill"), QStringLiteral("Checking question bank..."));
        // An unknown count is not treated as zero: the callout stays hidden until a result of 0
        // has really arrived.
        QVERIFY(!app.shown("setupCallout"));

        QVERIFY(app.show());
        QTRY_COMPARE(app.text("countPill"), QStringLiteral("0 Questions Available Offline"));
        QVERIFY(app.shown("setupCallout"));
        QCOMPARE(app.text("setupCalloutHeading"), QStringLiteral("First-Time School Setup Required"));

        // Archived banks do not count.
        app.addBank("archived", 99, true);
        // With 99 archived and 40 active questions the pill must read 40, not 139. No reload is
        // asked for; the screen has to follow the table by itself.
        app.addBank("maths", 40, false);
        QTRY_COMPARE(app.text("countPill"), QStringLiteral("40 Questions Available Offline"));
        QVERIFY(!app.shown("setupCallout"));
    }

    // Covers both widths in both sign-in states. The rows fix the bar at 1280 and at 600 only, and
    // leave open at which width between them it changes.
    void topBar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("buttonText");

        QTest::newRow("wide, signed out") << 1280 << false << true << "adminButton" << "Admin Setup";
        QTest::newRow("compact, signed out") << 600 << false << false << "adminButton" << "Admin";
        QTest::newRow("wide, signed in") << 1280 << true << true << "studentButton" << "Ada Obi";
        QTest::newRow("compact, signed in") << 600 << true << false << "studentButton" << "Dashboard";
    }

    void topBar()
    {
        QFETCH(int, width);
        QFETCH(bool, signedIn);
        QFETCH(bool, wide);
        QFETCH(QString, button);
        QFETCH(QString, buttonText);

        App app({width, 900});
        // Set before the window exists, so the bar is built for a signed-in student from the
        // start. Switching while the screen is open is tested in
        // signingInAndOutSwitchesTheSecondCard().
        if (signedIn) app.context()->currentStudent()->setValue(AuthUser{"s1", "ada", "Ada Obi", "JSS 2"});
        QVERIFY(app.show());
        app.settle();

        QCOMPARE(app.shown("topBarSubtitle"), wide);
        QCOMPARE(app.shown("offlinePill"), wide);
        // Holds for the compact rows too, where the pill is hidden, because text() does not look
        // at visibility.
        QCOMPARE(app.text("offlinePill"), QStringLiteral("100% Offline"));
        QCOMPARE(app.text("topBarSchoolName"), QStringLiteral("Orvane Practice Centre"));
        QCOMPARE(app.shown("adminButton"), !signedIn);
        QCOMPARE(app.shown("studentButton"), signedIn);
        QCOMPARE(app.shown("signOutButton"), signedIn);
        QCOMPARE(app.text(button), buttonText);
        // Everything in the bar stays inside the window.
        QVERIFY(sceneRect(app.item(button)).right() <= width);
    }

    void subtitleShowsTheMottoOnceSaved()
    {
        App app;
        QVERIFY(app.show());
        QTRY_COMPARE(app.text("topBarSubtitle"), QStringLiteral("Offline Nigerian School CBT Platform"));
        app.saveSetting(QStringLiteral("school_name"), QStringLiteral("Kings College Lagos"));
        app.saveSetting(QStringLiteral("school_motto"), QStringLiteral("Knowledge is Power"));
        // The motto is saved last, so this waits for the later of the two settings. The name saved
        // before it is then compared without another wait.
        QTRY_COMPARE(app.text("topBarSubtitle"), QStringLiteral("Knowledge is Power"));
        QCOMPARE(app.text("topBarSchoolName"), QStringLiteral("Kings College Lagos"));
        QVERIFY(app.text("welcomeText").startsWith(QStringLiteral("Welcome to Kings College Lagos. Build")));
    }

    void signingInAndOutSwitchesTheSecondCard()
    {
        App app;
        QVERIFY(app.show());
        app.settle();
        QCOMPARE(app.text("cardTitle_signIn"), QStringLiteral("Student Sign In / Sign Up"));
        QCOMPARE(app.text("cardButton_signIn"), QStringLiteral("Sign In or Register"));

        app.context()->currentStudent()->setValue(AuthUser{"s1", "ada", "Ada Obi", "JSS 2"});
        app.settle();
        // The card must be gone from the tree, not just hidden: the sign-in and dashboard cards
        // replace each other.
        QVERIFY(!app.item("card_signIn"));
        QCOMPARE(app.text(QStringLiteral("cardBadge_dashboard")), QString::fromUtf8("JSS 2 \u2022 Signed In"));
        QCOMPARE(app.text("cardTitle_dashboard"), QStringLiteral("Student Dashboard"));
        QVERIFY(app.text("cardDescription_dashboard").startsWith(QStringLiteral("Signed in as Ada Obi. Resume")));
        QCOMPARE(app.item("signOutButton")->property("toolTipText").toString(), QStringLiteral("Sign Out"));

        app.click(QStringLiteral("signOutButton"));
        app.settle();
        QVERIFY(!app.context()->currentStudent()->signedIn());
        // Signing out stays on the home screen and adds nothing to the history.
        QCOMPARE(app.context()->router()->history(), QStringList{"/"});
        QVERIFY(app.shown("card_signIn"));
        QVERIFY(!app.item("card_dashboard"));
        QVERIFY(app.shown("adminButton"));
    }

    void cardsLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("1280: side by side") << 1280 << true;
        QTest::newRow("700: stacked") << 700 << false;
    }

    void cardsLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);

        App app({width, 900});
        QVERIFY(app.show());
        app.settle();
        // The content is capped at 1100 and centred. At a width of 1280 its centre must lie at
        // 640, at 700 it must lie at 350.
        const QRectF content = sceneRect(app.item("homeContent"));
        QVERIFY(content.width() <= 1100);
        QCOMPARE(content.center().x(), width / 2.0);

        QList<QRectF> cards;
        // Nobody is signed in here, so the second card is "signIn". The list is in visual order,
        // which the neighbour checks below rely on.
        for (const char *kind : {"guest", "signIn", "admin"}) {
            QQuickItem *card = app.item(QStringLiteral("card_") + QLatin1String(kind));
            QVERIFY2(card, kind);
            cards << sceneRect(card);
            // Nothing inside a card spills out of it.
            QVERIFY(sceneRect(app.item(QStringLiteral("cardButton_") + QLatin1String(kind))).bottom()
                    <= cards.last().bottom());
        }
        // Starts at 1 because the first card is the reference. Side by side, the cards share top,
        // width and height; stacked, each spans the full content width. The strict comparisons
        // with the previous card demand a gap in both cases.
        for (int i = 1; i < cards.size(); ++i) {
            if (sideBySide) {
                QCOMPARE(cards[i].top(), cards[0].top());
                QCOMPARE(cards[i].width(), cards[0].width());
                QCOMPARE(cards[i].height(), cards[0].height());
                QVERIFY(cards[i].left() > cards[i - 1].right());
            } else {
                QCOMPARE(cards[i].left(), content.left());
                QCOMPARE(cards[i].width(), content.width());
                QVERIFY(cards[i].top() > cards[i - 1].bottom());
            }
        }
        // Together with the equal widths, this shows that the row of cards reaches the content's
        // right edge.
        QCOMPARE(cards.last().right(), content.right());
    }

    void buttonsPushTheirScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("location");
        QTest::newRow("guest card") << "cardButton_guest" << "/practice/setup";
        QTest::newRow("sign-in card") << "cardButton_signIn" << "/auth";
        QTest::newRow("admin card") << "cardButton_admin" << "/admin/gate";
        QTest::newRow("setup callout") << "setupCalloutButton" << "/admin/gate";
        QTest::newRow("top bar") << "adminButton" << "/admin/gate";
    }

    void buttonsPushTheirScreen()
    {
        QFETCH(QString, button);
        QFETCH(QString, location);

        App app;
        QVERIFY(app.show());
        // The callout is itself one of the targets and appears only once the count of 0 has been
        // delivered. Settling afterwards gives click() final positions to work from.
        QTRY_VERIFY(app.shown("setupCallout"));
        app.settle();
        app.click(button);
        // The new screen is pushed on top of "/", not put in its place, so going back leads home.
        QCOMPARE(app.context()->router()->history(), (QStringList{"/", location}));
    }

    // Three kinds of logo, each with and without the app icon. A logo that decodes wins; otherwise
    // the app icon is used, and the fallback only when that is missing as well. Rows expecting the
    // icon check no pixel.
    void schoolLogoPicture_data()
    {
        QTest::addColumn<QByteArray>("logo");
        QTest::addColumn<bool>("appIconMissing");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QColor>("pixel"); // at the logo's left middle; invalid: not checked

        const QByteArray red = pngOfColor(Qt::red);
        QTest::newRow("no logo") << QByteArray() << false << "icon" << QColor();
        QTest::newRow("undecodable logo") << QByteArray("not an image") << false << "icon" << QColor();
        QTest::newRow("png logo") << red << false << "logo" << QColor(Qt::red);
        QTest::newRow("no logo, no app icon") << QByteArray() << true << "fallback" << QColor(0x0D, 0x2B, 0x52);
        QTest::newRow("undecodable logo, no app icon")
            << QByteArray("not an image") << true << "fallback" << QColor(0x0D, 0x2B, 0x52);
        QTest::newRow("png logo, no app icon") << red << true << "logo" << QColor(Qt::red);
    }

    void schoolLogoPicture()
    {
        QFETCH(QByteArray, logo);
        QFETCH(bool, appIconMissing);
        QFETCH(QString, picture);
        QFETCH(QColor, pixel);

        SchoolLogoWidget::setAppIconPath(appIconMissing ? QStringLiteral(":/assets/images/missing.png")
                                                        : QStringLiteral(":/assets/images/app_icon.png"));
        App app;
        // The "no logo" rows write no setting at all, so they cover an absent key, not an empty
        // value.
        if (!logo.isEmpty())
            app.saveSetting(QStringLiteral("school_logo_base64"), QString::fromLatin1(logo.toBase64()));
        QVERIFY(app.show());
        QQuickItem *widget = app.item("topBarLogo");
        QVERIFY(widget);
        // The logo comes out of the database, so the widget may show another picture first; hence
        // the wait.
        QTRY_COMPARE(widget->property("picture").toString(), picture);
        if (pixel.isValid()) {
            const QImage shot = app.settle();
            // Three units in from the left edge and halfway down. The scene point is used directly
            // as a pixel position in the screenshot, which assumes a device pixel ratio of 1.
            const QPointF at = widget->mapToScene(QPointF(3, widget->height() / 2));
            QCOMPARE(shot.pixelColor(at.toPoint()).rgb(), pixel.rgb());
        }
        SchoolLogoWidget::setAppIconPath(QStringLiteral(":/assets/images/app_icon.png"));
    }

    // Paints each icon straight into an image, without a window or QML. A warning that mentions
    // IconItem also fails the test, through the pattern set in init().
    void everyIconDrawsSomething()
    {
        QStringList names = IconItem::names();
        QVERIFY(names.contains(QStringLiteral("settings")));
        names << QString(); // no name: nothing drawn
        for (const QString &name : std::as_const(names)) {
            IconItem icon;
            icon.setSize(QSizeF(24, 24));
            icon.setName(name);
            icon.setColor(Qt::black);
            QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            icon.paint(&painter);
            painter.end();
            // Black on a transparent ground lets alpha alone tell what was drawn. Pixels of 128 or
            // less, such as faint smoothed edges, do not count. A named icon needs more than 20 of
            // the 576 pixels, and the empty name must leave none.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(name.isEmpty() ? inked == 0 : inked > 20, qPrintable(name));
        }
    }
};

QTEST_MAIN(HomeScreenTest)
#include "tst_homescreen.moc"
