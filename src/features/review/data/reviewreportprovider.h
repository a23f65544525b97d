#pragma once

#include "features/exam/data/examrepository.h"
#include "reviewreport.h"

#include <QFuture>
#include <QHash>

#include <optional>

namespace orvane {

// The review report of a session, computed on first request and kept. Only the report of a
// completed paper (whose status no longer changes) and a failure are kept; a paper still in
// progress, or no paper, is read again on the next request, so a kept report never outlives
// a change of status. Used from one thread.
class ReviewReportProvider {
public:
    explicit ReviewReportProvider(ExamRepository &repository) : m_repository(repository) {}

    // Nothing when no session has that id; a load failure is the future's exception.
    QFuture<std::optional<ReviewReport>> report(const QString &sessionId);
    // Drops what is kept for the id (also a failure), so the next request computes again.
    void invalidate(const QString &sessionId) { m_kept.remove(sessionId); }
    // Drops every kept report: a changed answer key re-scores papers that are already completed.
    void invalidateAll() { m_kept.clear(); }

private:
    ExamRepository &m_repository;
    QHash<QString, QFuture<std::optional<ReviewReport>>> m_kept;
};

} // namespace orvane
