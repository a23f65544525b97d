#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvane {

// The application's end of the "orvane/file_drop" channel: the host reports file drags and
// drops over the window as method calls, and listeners present at that moment hear them.
// Nothing is kept for later listeners.
class FileDropService : public QObject {
    Q_OBJECT

public:
    static inline const QString channelName = QStringLiteral("orvane/file_drop");

    // The one instance of this run, created on first use.
    static FileDropService *instance();

    // One call from the host. Every call answers an empty success (a null value); unknown
    // methods are ignored.
    QVariant handleMethodCall(const QString &method, const QVariant &argument = {});

signals:
    void dragStateChanged(bool dragging);
    // The full paths of one drop, in the order the drop lists them; never empty.
    void filesDropped(const QStringList &paths);

private:
    explicit FileDropService(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace orvane
