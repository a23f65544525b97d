/*
 * Runs one export as a chain of asynchronous steps: start() has the bytes built, pathRequested
 * hands over to the view, and choose() or cancel() takes the chain up again. m_running spans the
 * whole chain, m_awaitingPath only the wait for the view's answer. Success, failure and cancelling
 * all end in finish(), which lets the next export start.
 */
#include "exportflow.h"

#include "core/database/usererror.h"
#include "localfiles.h"
#include "notices.h"
#include "core/utils/continuation.h"

#include <QDir>

namespace orvane {

ExportFlow::ExportFlow(Notices &notices, std::function<bool()> shown, QObject *parent)
    : QObject(parent), m_notices(notices), m_shown(std::move(shown))
{
}

bool ExportFlow::start(const std::function<QFuture<QByteArray>()> &build, Texts texts)
{
    if (m_running) return false;
    m_running = true;
    m_texts = std::move(texts);
    emit runningChanged();
    // build() may throw before it returns a future; uncaught, that would leave m_running set and
    // block later exports.
    try {
        whenDone(
            build(), this,
            [](ExportFlow *self, QByteArray bytes) {
                self->m_bytes = std::move(bytes);
                // Set before the signal, as a directly connected view may answer from inside the
                // emit.
                self->m_awaitingPath = true;
                emit self->pathRequested(self->m_texts.dialogTitle, self->m_texts.fileName);
            },
            [](ExportFlow *self, const QString &error) { self->fail(error); });
    } catch (...) {
        fail(errorMessage(std::current_exception()));
    }
    return true;
}

void ExportFlow::choose(const QUrl &file)
{
    // Reading the flag also clears it, so a second or unasked answer does nothing.
    if (!std::exchange(m_awaitingPath, false)) return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // An empty URL counts as a cancelled choice.
    if (path.isEmpty()) {
        m_bytes.clear();
        finish();
        return;
    }
    whenDone(
        writeLocalFileBytes(path, std::exchange(m_bytes, {})), this,
        [path](ExportFlow *self) {
            if (self->m_shown()) self->m_notices.show(self->m_texts.saved(QDir::toNativeSeparators(path)));
            self->finish();
        },
        [](ExportFlow *self, const QString &error) { self->fail(error); });
}

void ExportFlow::cancel()
{
    if (!std::exchange(m_awaitingPath, false)) return;
    m_bytes.clear();
    finish();
}

void ExportFlow::fail(const QString &error)
{
    m_bytes.clear();
    // Shown before finish(), whose signal may lead a listener to start another export and replace
    // m_texts.
    if (m_shown()) m_notices.show(m_texts.failure.arg(error));
    finish();
}

void ExportFlow::finish()
{
    m_running = false;
    emit runningChanged();
}

} // namespace orvane
