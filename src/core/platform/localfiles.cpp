#include "localfiles.h"

#include "core/database/usererror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvane {

namespace {

[[noreturn]] void failWrite(const QString &path, const QString &reason)
{
    throw UserError(QStringLiteral("The file %1 could not be saved: %2.")
                        .arg(QDir::toNativeSeparators(path), reason));
}

// Pushes the written bytes from the system's cache to the disk, so a power cut right after
// the replace cannot leave an empty file behind the new name.
bool syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (target.isDir()) failWrite(path, QStringLiteral("a folder has that name"));
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    if (!temp.open()) failWrite(path, temp.errorString());
    // A temporary file is private to its owner; the document gets ordinary permissions.
    temp.setPermissions(target.exists() ? target.permissions()
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Every step is checked: a buffered write only reports a full disk when it is flushed.
    if (temp.write(bytes) != bytes.size() || !temp.flush() || !syncToDisk(temp))
        failWrite(path, temp.errorString().isEmpty() ? QStringLiteral("the disk refused the data") : temp.errorString());
    temp.close();
    if (temp.error() != QFileDevice::NoError) failWrite(path, temp.errorString());

    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    if (error) failWrite(path, QString::fromLocal8Bit(error.message()));
    temp.setAutoRemove(false); // it has become the target
}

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

QFuture<void> writeLocalFileBytes(const QString &path, const QByteArray &bytes)
{
    return QtConcurrent::run([path, bytes] { writeFileAtomically(path, bytes); });
}

QFuture<void> writeLocalFileString(const QString &path, const QString &text)
{
    return QtConcurrent::run([path, text] { writeFileAtomically(path, text.toUtf8()); });
}

} // namespace orvane
