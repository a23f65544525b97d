#include "localfiles.h"

#include "core/database/usererror.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

namespace {

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Folders that only allow writing in place (no temporary file beside the target).
    file.setDirectWriteFallback(true);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    throw UserError(QStringLiteral("The file %1 could not be saved: %2.")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

QUrl documentsFolderUrl()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QFuture<std::optional<QByteArray>> readLocalFileBytes(const QString &path)
{
    return QtConcurrent::run([path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.exists()) return std::nullopt;
        if (!file.open(QIODevice::ReadOnly))
            throw UserError(QStringLiteral("The file %1 could not be read: %2.")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
        return file.readAll();
    });
}

QFuture<bool> writeLocalFileBytes(const QString &path, const QByteArray &bytes)
{
    return QtConcurrent::run([path, bytes] { return writeWhole(path, bytes); });
}

QFuture<bool> writeLocalFileString(const QString &path, const QString &text)
{
    return QtConcurrent::run([path, text] { return writeWhole(path, text.toUtf8()); });
}

} // namespace orvane
