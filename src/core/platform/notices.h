#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace orvane {

// The short message shown at the bottom of the window: 4 seconds, at most one action,
// or kept until dismissed. A new notice replaces the one on screen.
class Notices : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    Q_PROPERTY(bool persistent READ persistent NOTIFY changed)

public:
    static constexpr int durationMs = 4000;

    explicit Notices(QObject *parent = nullptr);

    void show(const QString &text, const QString &actionText = {}, std::function<void()> action = {});
    // Stays until dismissed or replaced.
    void showPersistent(const QString &text, const QString &actionText = {},
                        std::function<void()> action = {});
    Q_INVOKABLE void showText(const QString &text) { show(text); }
    Q_INVOKABLE void dismiss();
    // Runs the action (if any) and closes the notice.
    Q_INVOKABLE void triggerAction();

    [[nodiscard]] bool visible() const { return m_visible; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QString actionText() const { return m_actionText; }
    [[nodiscard]] bool persistent() const { return m_persistent; }

signals:
    void changed();

private:
    void present(const QString &text, const QString &actionText, std::function<void()> action,
                 bool persistent);

    QTimer m_timer;
    bool m_visible = false;
    bool m_persistent = false;
    QString m_text;
    QString m_actionText;
    std::function<void()> m_action;
};

} // namespace orvane
