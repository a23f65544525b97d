#pragma once

#include <QObject>
#include <QStringList>

class QDropEvent;
class QWindow;

namespace orvane {

// Watches one window for files dragged in from the file manager (Explorer, XDND) and reports
// them on the "orvane/file_drop" channel: the drag state, then the question-bank files of the drop.
// It sits in front of the scene, so file drags never reach items; other drags still do.
class WindowFileDrop : public QObject {
    Q_OBJECT

public:
    // Installs itself on the window, which owns it.
    explicit WindowFileDrop(QWindow &window);

    // The full local paths of the drop's .json, .txt and .csv files, in the drop's order, native separators.
    static QStringList bankPaths(const QDropEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDragging(bool dragging);

    bool m_dragging = false;
};

} // namespace orvane
