#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminUnlockedNotifier;
class Router;

// The console frame: which of its six tabs is shown, the labels of the rail (wide windows)
// and of the bottom bar (narrow ones), and the two ways out.
class AdminDashboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QStringList wideLabels READ wideLabels CONSTANT)
    Q_PROPERTY(QStringList narrowLabels READ narrowLabels CONSTANT)

public:
    // Windows at least this wide get the rail; narrower ones the bottom bar.
    static constexpr qreal railMinWidth = 840;

    explicit AdminDashboardController(QObject *parent = nullptr);
    struct Services {
        Router &router;
        AdminUnlockedNotifier &unlocked;
    };
    AdminDashboardController(Services services, QObject *parent = nullptr);

    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] static QStringList wideLabels();
    [[nodiscard]] static QStringList narrowLabels();

    Q_INVOKABLE bool isWide(qreal width) const { return width >= railMinWidth; }
    // Out-of-range indexes are ignored.
    Q_INVOKABLE void selectTab(int index);
    // Leaves the console unlocked, so it opens again without the PIN.
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void lockAndExit();

signals:
    void currentIndexChanged();

private:
    Services m_services;
    int m_currentIndex = 0; // the Import tab, each time the console opens
};

} // namespace orvane
