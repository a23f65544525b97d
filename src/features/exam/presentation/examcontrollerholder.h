#pragma once

#include "core/utils/clock.h"
#include "examcontroller.h"
#include "features/exam/data/examrepository.h"

#include <QHash>
#include <QObject>

namespace orvane {

// One ExamController per session id, shared by every screen showing that session: created
// and loaded on the first acquire, disposed (its clock stopped) when the last user releases it.
class ExamControllerHolder : public QObject {
    Q_OBJECT

public:
    ExamControllerHolder(ExamRepository &repository, const Clock &clock,
                         ExamController::Ticks ticks = ExamController::Ticks::timer, QObject *parent = nullptr);

    ExamController *acquire(const QString &sessionId);
    void release(const QString &sessionId);
    // The live controller of the session, or null.
    [[nodiscard]] ExamController *find(const QString &sessionId) const;

private:
    struct Entry {
        ExamController *controller;
        int users;
    };

    ExamRepository &m_repository;
    const Clock &m_clock;
    ExamController::Ticks m_ticks;
    QHash<QString, Entry> m_entries;
};

} // namespace orvane
