#pragma once

#include "core/database/usererror.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace orvane {

// Hands the outcome of background work to a receiver on the interface thread: done(receiver,
// result) after success, failed(receiver, sentence) after a failure, nothing when the receiver
// is gone by then. Never before whenDone has returned.
//
// The continuation's context is the application object, never the receiver: in Qt 6.4 a
// continuation whose context is destroyed first never runs and leaves its future unfinished,
// which would strand whoever waits on it. The QPointer is what drops a late answer.
template <class T, class Receiver, class Done, class Failed>
void whenDone(QFuture<T> future, Receiver *receiver, Done done, Failed failed)
{
    future.then(QCoreApplication::instance(),
                [self = QPointer<Receiver>(receiver), done = std::move(done),
                 failed = std::move(failed)](QFuture<T> finished) mutable {
                    // Work that is already finished would otherwise be answered inside the call
                    // that started it, before the caller has set its own state: always queued.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, done = std::move(done), failed = std::move(failed), finished]() mutable {
                            if (!self) return;
                            using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
                            std::optional<Stored> result;
                            try {
                                finished.waitForFinished(); // rethrows the work's failure
                                if constexpr (std::is_void_v<T>) {
                                    result = true;
                                } else {
                                    if (finished.resultCount() == 0)
                                        throw std::runtime_error("The work was cancelled.");
                                    result = finished.result();
                                }
                            } catch (...) {
                                std::invoke(failed, self.data(), errorMessage(std::current_exception()));
                                return;
                            }
                            // Outside the try: a fault in the receiver is not the work's failure.
                            if constexpr (std::is_void_v<T>)
                                std::invoke(done, self.data());
                            else
                                std::invoke(done, self.data(), std::move(*result));
                        },
                        Qt::QueuedConnection);
                });
}

// For an outcome that matters even when whoever started the work is gone (a restore staged,
// a failed attempt counted): done(result) and failed(sentence) run on the interface thread
// whatever happens to the screen; they guard what they touch themselves.
template <class T, class Done, class Failed> void whenDoneAnyway(QFuture<T> future, Done done, Failed failed)
{
    whenDone(
        std::move(future), QCoreApplication::instance(),
        [done = std::move(done)](QCoreApplication *, auto &&...result) mutable {
            std::invoke(done, std::forward<decltype(result)>(result)...);
        },
        [failed = std::move(failed)](QCoreApplication *, const QString &error) mutable { std::invoke(failed, error); });
}

} // namespace orvane
