#include "reviewreportprovider.h"

#include "features/practice/data/sessionstatus.h"

namespace orvane {

namespace {
// A finished future whose value may change later (nothing yet, or a paper in progress).
bool mayChange(const QFuture<std::optional<ReviewReport>> &future)
{
    if (!future.isFinished()) return false;
    try {
        const std::optional<ReviewReport> &value = future.result();
        return !value || value->bundle.session.status != sessionstatus::completed;
    } catch (...) {
        return false; // a failure is kept until invalidated
    }
}
} // namespace

QFuture<std::optional<ReviewReport>> ReviewReportProvider::report(const QString &sessionId)
{
    auto it = m_kept.find(sessionId);
    if (it != m_kept.end() && !mayChange(*it)) return *it;
    QFuture<std::optional<ReviewReport>> future =
        m_repository.loadSession(sessionId).then([](const std::optional<ExamSessionBundle> &bundle) {
            return bundle ? std::optional<ReviewReport>(ReviewReport::build(*bundle)) : std::nullopt;
        });
    m_kept.insert(sessionId, future);
    return future;
}

} // namespace orvane
