#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvane {

class Notices;

// One document export at a time: the document is built, the view is asked for a path
// (pathRequested), the bytes are written there and the outcome is told in a notice.
// A cancelled choice writes nothing and says nothing.
class ExportFlow : public QObject {
    Q_OBJECT

public:
    struct Texts {
        QString dialogTitle;
        QString fileName;                          // suggested
        std::function<QString(const QString &)> saved; // the notice for the written path
        QString failure;                           // "Could not export PDF: %1"
    };

    // shown: whether the owner's screen is on display, so late notices are not shown over another.
    ExportFlow(Notices &notices, std::function<bool()> shown, QObject *parent = nullptr);

    [[nodiscard]] bool running() const { return m_running; }
    // Starts unless an export runs (answers whether it started); build makes the bytes.
    bool start(const std::function<QFuture<QByteArray>()> &build, Texts texts);
    // The view's answer to pathRequested.
    void choose(const QUrl &file);
    void cancel();

signals:
    void runningChanged();
    void pathRequested(const QString &title, const QString &fileName);

private:
    void fail(const QString &error);
    void finish();

    Notices &m_notices;
    std::function<bool()> m_shown;
    Texts m_texts;
    QByteArray m_bytes;
    bool m_running = false;
    bool m_awaitingPath = false;
};

} // namespace orvane
