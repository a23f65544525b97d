#pragma once

// Waiting for a database or worker job in Qt Test cases, with events processed meanwhile.

#include <QFuture>
#include <QTest>

#include <type_traits>

namespace orvane::test {

template <class T> T wait(QFuture<T> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000)) qFatal("a database job did not finish");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace orvane::test
