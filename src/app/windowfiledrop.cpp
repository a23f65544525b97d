/*
 * Filters a window's drag events and forwards file drags to FileDropService. An enter event
 * carrying a local file starts a drag; m_dragging then claims the moves until a leave or drop ends
 * it. Returning true keeps an event from the window, while false lets it continue to the scene.
 */
#include "windowfiledrop.h"

#include "core/platform/droppedfiles.h"
#include "core/platform/filedropservice.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace orvane {

namespace {

bool carriesLocalFiles(const QDropEvent &event)
{
    const QMimeData *data = event.mimeData();
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    // One local file is enough to claim the drag; bankPaths sorts out the rest at the drop.
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

// Copy, never Move: a source that hears "moved" may delete the original, and the import
// only reads the file.
void acceptAsCopy(QDropEvent &event)
{
    if (event.possibleActions() & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.acceptProposedAction();
    }
}

} // namespace

// The window is the QObject parent, so the filter is deleted with it and must not be deleted
// separately.
WindowFileDrop::WindowFileDrop(QWindow &window) : QObject(&window)
{
    window.installEventFilter(this);
}

QStringList WindowFileDrop::bankPaths(const QDropEvent &event)
{
    QStringList paths;
    if (!event.mimeData()) return paths;
    for (const QUrl &url : event.mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        // Must stay a named variable: the string_view points into its bytes and would dangle on a
        // temporary.
        const QByteArray utf8 = path.toUtf8();
        if (isBankFilePath(std::string_view(utf8.constData(), std::size_t(utf8.size())))) paths << path;
    }
    return paths;
}

void WindowFileDrop::setDragging(bool dragging)
{
    m_dragging = dragging;
    FileDropService::instance()->handleMethodCall(QStringLiteral("onDragStateChanged"), dragging);
}

bool WindowFileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        if (!carriesLocalFiles(*enter)) return false; // an in-app drag: the scene's business
        acceptAsCopy(*enter);
        setDragging(true);
        return true;
    }
    case QEvent::DragMove:
        if (!m_dragging) return false;
        // The platform asks again on every move; the scene would refuse it.
        acceptAsCopy(*static_cast<QDragMoveEvent *>(event));
        return true;
    case QEvent::DragLeave:
        if (!m_dragging) return false;
        setDragging(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop of local files is taken even if no enter event was claimed before it.
        if (!m_dragging && !carriesLocalFiles(*drop)) return false;
        acceptAsCopy(*drop);
        const QStringList paths = bankPaths(*drop);
        // The drag state is cleared before the files are reported, so listeners hear the end of
        // the drag first. This also happens when the drop holds no bank files, in which case no
        // onFilesDropped follows.
        setDragging(false);
        if (!paths.isEmpty())
            FileDropService::instance()->handleMethodCall(QStringLiteral("onFilesDropped"), paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace orvane
