#pragma once

// One run of the app for screen tests: a seeded database in a temporary folder, a clock
// moved by hand, and the root view in an offscreen window.

#include "app/appcontext.h"
#include "app/entry.h"
#include "support/fakeclock.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <memory>

namespace orvane::test {

class Screen {
public:
    Screen()
    {
        auto database = std::make_unique<db::AppDatabase>(m_dir.filePath(QStringLiteral("screen.sqlite")));
        database->ensureSeeded().waitForFinished();
        auto clock = std::make_unique<FakeClock>();
        m_clock = clock.get();
        m_context = std::make_unique<AppContext>(std::move(database), std::move(clock));
    }

    // Shows the root and pushes location on top of home, as the home screen's buttons do.
    bool open(const QString &location)
    {
        m_view = std::make_unique<QQuickView>();
        m_entry.prepareEngine(*m_view->engine());
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1000, 900);
        m_view->setSource(Entry::rootUrl());
        if (m_view->status() != QQuickView::Ready) return false;
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get())) return false;
        m_context->router()->push(location);
        QCoreApplication::processEvents();
        return true;
    }

    // Shows one QML item of the app (a console tab, say) on its own instead of the whole app.
    bool show(const QByteArray &qml)
    {
        QFile file(m_dir.filePath(QStringLiteral("shown.qml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size()) return false;
        file.close();
        m_view = std::make_unique<QQuickView>();
        m_entry.prepareEngine(*m_view->engine());
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1000, 900);
        m_view->setSource(QUrl::fromLocalFile(file.fileName()));
        if (m_view->status() != QQuickView::Ready) return false;
        m_view->show();
        return QTest::qWaitForWindowExposed(m_view.get());
    }

    [[nodiscard]] AppContext *context() const { return m_context.get(); }
    [[nodiscard]] FakeClock &clock() const { return *m_clock; }
    [[nodiscard]] QQuickView *view() const { return m_view.get(); }
    [[nodiscard]] QString location() const { return m_context->router()->location(); }

    // Runs a statement on the database worker and waits for it.
    void sql(const std::string &statement)
    {
        auto done = m_context->database().run([statement](db::Connection &c) { c.execScript(statement); });
        QTRY_VERIFY(done.isFinished());
        done.waitForFinished();
    }

    // The shown item with this objectName (hidden screens under the current one are skipped);
    // null when there is none.
    [[nodiscard]] QQuickItem *item(const QString &name) const
    {
        QQuickItem *hidden = nullptr;
        QQuickItem *shown = find(m_view->contentItem(), name, hidden);
        if (shown) return shown;
        // A dialog (a Popup, not an item itself): the item that shows it.
        for (QObject *popup : m_view->rootObject()->findChildren<QObject *>(name)) {
            auto *content = popup->property("contentItem").value<QQuickItem *>();
            if (content && content->parentItem() && (content->parentItem()->isVisible() || !hidden))
                hidden = content->parentItem();
        }
        return hidden;
    }
    // The text input inside an AppTextField.
    [[nodiscard]] QQuickItem *input(const QString &field) const { return child(field, QStringLiteral("fieldInput")); }
    [[nodiscard]] QQuickItem *child(const QString &parent, const QString &name) const
    {
        QQuickItem *outer = item(parent);
        if (!outer) return nullptr;
        QQuickItem *hidden = nullptr;
        QQuickItem *shown = find(outer, name, hidden);
        return shown ? shown : hidden;
    }

    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    [[nodiscard]] QString fieldText(const QString &field) const
    {
        QQuickItem *found = input(field);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(field);
    }
    // The message under a field; empty when none is shown.
    [[nodiscard]] QString fieldError(const QString &field) const
    {
        QQuickItem *error = child(field, QStringLiteral("fieldError"));
        return error && error->isVisible() ? error->property("text").toString() : QString();
    }
    [[nodiscard]] bool shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    [[nodiscard]] bool enabled(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isEnabled();
    }

    void clickAt(QPoint at) { QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, at); }
    void click(QQuickItem *target)
    {
        QVERIFY(target && target->isVisible());
        // A layout changed by the previous step is placed at the next polish; click where it lands.
        QVERIFY(QQuickTest::qWaitForPolish(m_view.get()));
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QVERIFY2(QRect(QPoint(), m_view->size()).contains(at), qPrintable(target->objectName() + " is outside"));
        clickAt(at);
    }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        click(target);
    }
    // Clicks into the field, selects what it holds and types text over it.
    void type(const QString &field, const QString &text)
    {
        QQuickItem *target = input(field);
        QVERIFY2(target, qPrintable(field));
        // A field that has just appeared may still be moving into place: click again
        // until it takes the focus (a field that never does still fails here).
        click(target);
        for (int i = 0; i < 20 && !target->hasActiveFocus(); ++i) {
            QTest::qWait(25);
            click(target);
        }
        QVERIFY2(target->hasActiveFocus(), qPrintable(field));
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        typeText(text);
    }
    // Types into whatever has the focus.
    void typeText(const QString &text)
    {
        for (QChar ch : text) QTest::keyClick(m_view.get(), ch.toLatin1());
    }
    void pressEnter() { QTest::keyClick(m_view.get(), Qt::Key_Return); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_view.get(), key, modifiers);
    }

    // The keyboard focus, and whether it is on the named item (a dialog counts by its name) or
    // inside it.
    [[nodiscard]] QQuickItem *focused() const { return m_view->activeFocusItem(); }
    [[nodiscard]] bool focusIn(const QString &name) const
    {
        QQuickItem *target = item(name);
        for (QQuickItem *at = focused(); target && at; at = at->parentItem())
            if (at == target) return true;
        return false;
    }
    // Where the focus is, for failure messages: the focused item and its named ancestors.
    [[nodiscard]] QString focusPath() const
    {
        QStringList path;
        for (QQuickItem *at = focused(); at; at = at->parentItem())
            if (!at->objectName().isEmpty() || at == focused())
                path << (at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName());
        return path.isEmpty() ? QStringLiteral("<nothing>") : path.join(QStringLiteral(" < "));
    }
    // Presses Tab (Shift+Tab backwards) until the named item has the focus; fails when the focus
    // has gone round the whole window without reaching it.
    void tabTo(const QString &name, bool backwards = false)
    {
        QVERIFY(QQuickTest::qWaitForPolish(m_view.get()));
        QList<QQuickItem *> visited;
        for (int i = 0; i < 150 && !focusIn(name); ++i) {
            if (visited.count(focused()) > 1) break; // the second round without it
            visited << focused();
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QVERIFY2(focusIn(name), qPrintable(QStringLiteral("Tab never reached %1; the focus is on %2").arg(name, focusPath())));
    }

    // Saves what the window shows into $ORVANE_SCREENSHOTS (when set), for looking at it.
    void grab(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QCoreApplication::processEvents();
        m_view->grabWindow().save(QStringLiteral("%1/%2.png").arg(folder, name));
    }

private:
    static QQuickItem *find(QQuickItem *root, const QString &name, QQuickItem *&hidden)
    {
        if (root->objectName() == name) {
            if (root->isVisible()) return root;
            if (!hidden) hidden = root;
        }
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = find(child, name, hidden)) return found;
        return nullptr;
    }

    QTemporaryDir m_dir;
    Entry m_entry;
    FakeClock *m_clock = nullptr;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QQuickView> m_view; // destroyed before the context it shows
};

} // namespace orvane::test
