/*
 * Turns the host's method calls into Qt signals: the method name picks the signal, and the loosely
 * typed argument is converted before it is emitted.
 */
#include "filedropservice.h"

#include <QCoreApplication>

namespace orvane {

FileDropService *FileDropService::instance()
{
    // Owned by the application object so it goes with the run.
    static FileDropService *service = new FileDropService(QCoreApplication::instance());
    return service;
}

QVariant FileDropService::handleMethodCall(const QString &method, const QVariant &argument)
{
    if (method == QLatin1String("onDragStateChanged")) {
        // A missing argument counts as no drag.
        emit dragStateChanged(argument.isValid() && argument.toBool());
    } else if (method == QLatin1String("onFilesDropped")) {
        QStringList paths;
        // The paths may come as a string list or as a list of variants; a null argument gives no
        // paths and so no signal.
        if (argument.typeId() == QMetaType::QStringList)
            paths = argument.toStringList();
        else
            for (const QVariant &path : argument.toList()) paths << path.toString();
        if (!paths.isEmpty()) emit filesDropped(paths);
    }
    return {};
}

} // namespace orvane
