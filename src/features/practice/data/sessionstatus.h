#pragma once

#include <QString>

// The values of exam_sessions.status: in progress from creation until scored, then completed.
namespace orvane::sessionstatus {
inline const QString inProgress = QStringLiteral("in_progress");
inline const QString completed = QStringLiteral("completed");
} // namespace orvane::sessionstatus
