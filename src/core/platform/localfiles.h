#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

// Local file reads and writes off the interface thread. A write replaces any file at the
// path only once every byte is on disk, so a failed export never leaves half a document;
// a failure is the future's exception (UserError) with a sentence naming the path.

// The user's Documents folder, where the open and save dialogs start.
QUrl documentsFolderUrl();

// Writes the bytes to a temporary file beside path, checks every write, the flush and the
// sync, then puts it in place of path in one step. On any failure the previous file is
// untouched, no partial file is left, and UserError says why.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// The file's bytes, or nothing when no file exists there.
QFuture<std::optional<QByteArray>> readLocalFileBytes(const QString &path);
// Written off the interface thread with writeFileAtomically; a failure is the future's UserError.
QFuture<void> writeLocalFileBytes(const QString &path, const QByteArray &bytes);
// The text as UTF-8 without a byte-order mark.
QFuture<void> writeLocalFileString(const QString &path, const QString &text);

} // namespace orvane
